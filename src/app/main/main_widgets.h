#pragma once
// Small pieces of the main window's look: the numbered working panels with
// their header bar, the "操作列表" menu buttons and the 33 + n filter rows.

#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vek {

// A working panel: a coloured header bar with the panel's title above a
// content area.
class TWorkPanel : public QFrame {
    Q_OBJECT
public:
    TWorkPanel(const QString& title, QWidget* parent = nullptr);
    QVBoxLayout* Content() const { return m_content; }
    QLabel* Header() const { return m_header; }

private:
    QLabel* m_header;
    QVBoxLayout* m_content;
};

// Widens a button that opens its menu at once so that the menu arrow does not
// cover the end of its caption.
void ReserveMenuArrow(QToolButton* b);

// A flat button that opens its menu at once ("操作列表").
QToolButton* MakeMenuButton(const QString& caption, QMenu* menu, QWidget* parent);

// A command button of the main window's dialogs, named as the form names it;
// Enter does not press it unless it gets the focus.
QPushButton* MakeDialogButton(const QString& caption, const char* name, QWidget* parent);

// One filter row of the filter area: whether the row takes part, the
// condition text of its filter, the button that opens the filter's editor,
// and whether the filter takes part in the total tolerance.
struct TFilterRow {
    QCheckBox* RowCheck = nullptr;
    QLineEdit* RowEdit = nullptr;
    QToolButton* RowButton = nullptr;
    QCheckBox* TolCheck = nullptr;
    QWidget* Line = nullptr;  // the row's container
};

// Builds a row's four controls in a line widget (names are the caller's).
TFilterRow MakeFilterRow(const QString& caption, const QString& hint, QWidget* parent);

}  // namespace vek
