#include "app/chip/frm_chip_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/chip/fra_chip_code.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "engine/chip/vek_result.h"

namespace vek {

TfrmBaseChipEdit::TfrmBaseChipEdit(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmBaseChipEdit"));
    setWindowTitle(QStringLiteral("投注编辑"));
    // A single border without maximise: the dialog keeps the size of its content.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_group = new QGroupBox(QStringLiteral("投注编辑(&C)"), this);
    m_group->setObjectName(QStringLiteral("grpEdit"));
    m_editArea = new QVBoxLayout;
    m_editArea->setSpacing(6);
    m_btnSelectAll = new QPushButton(QStringLiteral("号码全选"), m_group);
    m_btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    m_btnSelectAll->setProperty("Tag", 0);
    m_btnClearAll = new QPushButton(QStringLiteral("号码全清"), m_group);
    m_btnClearAll->setObjectName(QStringLiteral("btnClearAll"));
    m_btnClearAll->setProperty("Tag", 1);
    for (QPushButton* b : {m_btnSelectAll, m_btnClearAll}) {
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &TfrmBaseChipEdit::SelectButtonClick);
    }
    auto* selectRow = new QHBoxLayout;
    selectRow->addStretch(1);
    selectRow->addWidget(m_btnSelectAll);
    selectRow->addWidget(m_btnClearAll);
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->setContentsMargins(8, 8, 8, 8);
    groupLayout->addLayout(m_editArea);
    groupLayout->addLayout(selectRow);

    m_btnOK = new QPushButton(QStringLiteral("确 定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("取 消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    connect(m_btnOK, &QPushButton::clicked, this, Guarded([this] { OkClick(); }));
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetCancelButton(m_btnCancel);  // Esc
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);

    m_topArea = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(m_topArea);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmBaseChipEdit::IsValid() {
    return !(CheckHash && GetChip().contains(QLatin1Char('#')));
}

QString TfrmBaseChipEdit::Refusal() {
    return IsValid() ? QString() : QStringLiteral("对不起，请正确设置投注结果！");
}

void TfrmBaseChipEdit::OkClick() {
    const QString why = Refusal();
    if (why.isEmpty()) {
        Cancelled = false;
        accept();
    } else {
        TShareFuncUi::ShowWarning(why, this);
    }
}

void TfrmBaseChipEdit::SelectButtonClick() {
    const auto* button = qobject_cast<QPushButton*>(sender());
    if (button) SelectAllCodes(button->property("Tag").toInt() == 0);
}

// ---------------------------------------------------------------------------

TfrmChipEdit::TfrmChipEdit(QWidget* parent) : TfrmBaseChipEdit(parent) {
    setObjectName(QStringLiteral("frmChipEdit"));
    setProperty("HelpContext", HelpTopic::kChipEdit);
    m_grid = new TfraChipCode(grpEdit());
    m_grid->setObjectName(QStringLiteral("fraChipCode1"));
    EditArea()->addWidget(m_grid);
    m_grid->InitGrid();
    m_grid->ApplyNumberRange(CurLottery.ZoneA);
    m_zoneB = new QLabel(grpEdit());
    m_zoneB->setObjectName(QStringLiteral("lblZoneB"));
    m_zoneB->hide();
    EditArea()->addWidget(m_zoneB);
}

QString TfrmChipEdit::GetChip() const {
    const QString front = m_grid->GetCodes();
    if (front.isEmpty() || m_back.isEmpty()) return front;
    return front + QStringLiteral(" + ") + m_back;
}

void TfrmChipEdit::SetChip(const QString& text) {
    // The zones are split at "+" alone, as every reader of a bet splits them:
    // only the first zone goes on the grid.
    std::string front, back;
    TVekResult::SplitZones(text.toStdString(), front, back);
    m_back = QString::fromStdString(back);
    m_grid->SetCodes(QString::fromStdString(front));
    m_zoneB->setText(QStringLiteral("后区号码：") + m_back);
    m_zoneB->setVisible(!m_back.isEmpty());
}

void TfrmChipEdit::SelectAllCodes(bool select) { m_grid->SelectAll(select); }

// ---------------------------------------------------------------------------

TfrmMediaChipEdit::TfrmMediaChipEdit(QWidget* parent) : TfrmChipEdit(parent) {
    setObjectName(QStringLiteral("frmMediaChipEdit"));
    setWindowTitle(QStringLiteral("媒体推荐投注编辑"));
    setProperty("HelpContext", HelpTopic::kMediaChipEdit);
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("cbxMTName"));
    m_name->setEditable(true);
    m_name->addItems({QStringLiteral("彩民周刊"), QStringLiteral("足彩310"), QStringLiteral("足彩金手指"),
                      QStringLiteral("北京晚报"), QStringLiteral("球报球经"), QStringLiteral("体坛导报"),
                      QStringLiteral("中国体彩网"), QStringLiteral("体育时报"), QStringLiteral("羊城体育")});
    m_name->setCurrentIndex(-1);
    m_name->setMinimumWidth(160);
    m_autoCount = new QCheckBox(QStringLiteral("自动添加注数"), this);
    m_autoCount->setObjectName(QStringLiteral("chkAutoCount"));
    m_autoCount->setChecked(true);
    auto* label = new QLabel(QStringLiteral("媒体名称："), this);
    label->setBuddy(m_name);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_name, 1);
    row->addSpacing(12);
    row->addWidget(m_autoCount);
    TopArea()->addLayout(row);
}

QString TfrmMediaChipEdit::Refusal() {
    QString why = TfrmChipEdit::Refusal();
    // Editing an existing tip keeps its name (the box is disabled then).
    if (why.isEmpty() && m_name->isEnabled() && m_name->currentText().trimmed().isEmpty()) {
        why = QStringLiteral("请输入媒体名称！");
        m_name->setFocus();
    }
    return why;
}

}  // namespace vek
