#include "app/main/main_widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vek {

TWorkPanel::TWorkPanel(const QString& title, QWidget* parent) : QFrame(parent) {
    // No style sheet here: one on the panel puts every widget in it (the
    // filter rows, the number grid, some thousand in all) under the
    // style-sheet style, which made laying out and painting the window
    // several times slower.
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QStringLiteral("WorkPanel"));
    m_header = new QLabel(title, this);
    m_header->setObjectName(QStringLiteral("PanelHeader"));
    m_header->setStyleSheet(QStringLiteral(
        "#PanelHeader { color: white; font-weight: bold; padding: 4px 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f81bd, stop:1 #2c5d9a); }"));
    m_header->setMinimumHeight(24);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    auto* body = new QWidget(this);
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(6, 6, 6, 6);
    m_content->setSpacing(6);
    outer->addWidget(body, 1);
}

void ReserveMenuArrow(QToolButton* b) {
    // The style draws a pop-up button's arrow in its bottom right corner over
    // the caption; the button is widened so that the arrow has room of its own.
    b->setMinimumWidth(b->sizeHint().width() + b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b));
}

QToolButton* MakeMenuButton(const QString& caption, QMenu* menu, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(26);
    ReserveMenuArrow(b);
    return b;
}

QPushButton* MakeDialogButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(28);
    return b;
}

TFilterRow MakeFilterRow(const QString& caption, const QString& hint, QWidget* parent) {
    TFilterRow row;
    row.Line = new QWidget(parent);
    auto* h = new QHBoxLayout(row.Line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    row.RowCheck = new QCheckBox(caption, row.Line);
    row.RowCheck->setFixedWidth(82);
    row.RowEdit = new QLineEdit(row.Line);
    row.RowEdit->setEnabled(false);
    row.RowButton = new QToolButton(row.Line);
    row.RowButton->setText(QStringLiteral("…"));
    row.RowButton->setFixedSize(24, 22);
    row.TolCheck = new QCheckBox(row.Line);
    row.TolCheck->setEnabled(false);
    row.TolCheck->setToolTip(QStringLiteral("参与总容错"));
    for (QWidget* w : {static_cast<QWidget*>(row.RowCheck), static_cast<QWidget*>(row.RowEdit),
                       static_cast<QWidget*>(row.RowButton)}) {
        w->setToolTip(hint);
        w->setProperty("Hint", hint);
    }
    row.TolCheck->setProperty("Hint", hint);
    h->addWidget(row.RowCheck);
    h->addWidget(row.RowEdit, 1);
    h->addWidget(row.RowButton);
    h->addWidget(row.TolCheck);
    return row;
}

}  // namespace vek
