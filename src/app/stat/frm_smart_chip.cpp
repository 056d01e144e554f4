/*
 * Offers two ways of proposing numbers, by golden section or by a spiral with or without the
 * special number, and holds their settings. The start button only accepts the dialog; the numbers
 * are worked out in GetCodes, which reads the controls and therefore needs the form to be still
 * alive. ChipHisClick reads the same controls but passes them on as a text parameter to look at
 * past hits.
 */
#include "app/stat/frm_smart_chip.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "app/stat/frm_flt_assistant.h"
#include "engine/common/errors.h"
#include "engine/data/dm_lottery.h"
#include "engine/stat/flt_assistant.h"
#include "engine/stat/no_draw_notice.h"
#include "engine/stat/smart_chip.h"
#include "engine/stat/stat_history.h"

namespace vek {

// A null dm falls back to the global dmLottery, which may be null itself, so GetCodes tests m_dm
// before it loads.
TfrmSmartChip::TfrmSmartChip(QWidget* parent, TdmLottery* dm) : TfrmBase(parent), m_dm(dm ? dm : dmLottery) {
    setObjectName(QStringLiteral("frmSmartChip"));
    setWindowTitle(QStringLiteral("智能选号"));
    setProperty("HelpContext", HelpTopic::kSmartChip);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(8);

    lblNote = new QLabel(QStringLiteral("注意：智能选号的准确性与您系统的历史开奖记录数据相关，请及时更新该数据！"), this);
    lblNote->setWordWrap(true);
    lblNote->setStyleSheet(QStringLiteral("color: #800000;"));
    root->addWidget(lblNote);

    auto* grpType = new QGroupBox(QStringLiteral("选号方式(&C)"), this);
    auto* types = new QVBoxLayout(grpType);
    rdbChipType1 = new QRadioButton(QStringLiteral("黄金分割选号"), grpType);
    rdbChipType2 = new QRadioButton(QStringLiteral("江恩螺旋选号（含特别码）"), grpType);
    rdbChipType3 = new QRadioButton(QStringLiteral("江恩螺旋选号（不含特别码）"), grpType);
    // Tag 0 marks the way that uses the settings group, tag 1 the two that take nothing from it;
    // ChipTypeClick reads the tag back.
    const struct {
        QRadioButton* Button;
        const char* Name;
        int Tag;
    } radios[] = {{rdbChipType1, "rdbChipType1", 0}, {rdbChipType2, "rdbChipType2", 1}, {rdbChipType3, "rdbChipType3", 1}};
    for (const auto& r : radios) {
        r.Button->setObjectName(QString::fromLatin1(r.Name));
        r.Button->setProperty("Tag", r.Tag);
        types->addWidget(r.Button);
        // Changing the choice emits toggled twice, for the button going off and for the one coming
        // on; only the latter counts.
        connect(r.Button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) ChipTypeClick();
        });
    }
    root->addWidget(grpType);

    grpConfig = new QGroupBox(QStringLiteral("参数设置(&S)"), this);
    grpConfig->setObjectName(QStringLiteral("grpConfig"));
    auto* config = new QVBoxLayout(grpConfig);
    auto* countRow = new QHBoxLayout;
    cbxIssueCount = new QComboBox(grpConfig);
    cbxIssueCount->setObjectName(QStringLiteral("cbxIssueCount"));
    for (int i = 1; i <= 50; ++i) cbxIssueCount->addItem(QString::number(i));
    // The entries run from 1 to 50, so this text is found and selects index 19.
    cbxIssueCount->setCurrentText(QStringLiteral("20"));
    auto* lblCount = new QLabel(QStringLiteral("统计期数："), grpConfig);
    lblCount->setBuddy(cbxIssueCount);
    countRow->addWidget(lblCount);
    countRow->addWidget(cbxIssueCount);
    countRow->addWidget(new QLabel(QStringLiteral("期"), grpConfig));
    countRow->addStretch(1);
    config->addLayout(countRow);
    auto* trackRow = new QHBoxLayout;
    tkbChip1 = new QSlider(Qt::Horizontal, grpConfig);
    tkbChip1->setObjectName(QStringLiteral("tkbChip1"));
    // The position is not itself a count of numbers: GetCodes converts it with PickCountOf, while
    // ChipHisClick passes it on unchanged.
    tkbChip1->setRange(1, 10);
    tkbChip1->setValue(5);
    tkbChip1->setPageStep(1);
    tkbChip1->setTickPosition(QSlider::TicksBelow);
    tkbChip1->setTickInterval(1);
    auto* lblTrack = new QLabel(QStringLiteral("中奖指数："), grpConfig);
    lblTrack->setBuddy(tkbChip1);
    auto* lblTrackValue = new QLabel(QString::number(tkbChip1->value()), grpConfig);
    lblTrackValue->setMinimumWidth(20);
    connect(tkbChip1, &QSlider::valueChanged, lblTrackValue, [lblTrackValue](int v) { lblTrackValue->setNum(v); });
    trackRow->addWidget(lblTrack);
    trackRow->addWidget(tkbChip1, 1);
    trackRow->addWidget(lblTrackValue);
    config->addLayout(trackRow);
    root->addWidget(grpConfig);
    // Checking the button runs ChipTypeClick at once, and that uses grpConfig, so this has to wait
    // until the group exists.
    rdbChipType1->setChecked(true);

    auto* buttons = new QHBoxLayout;
    btnChipHis1 = new QPushButton(QStringLiteral("历史命中"), this);
    btnChipHis1->setObjectName(QStringLiteral("btnChipHis1"));
    // Buttons in a dialog are auto-default, and one holding the focus would take the Return key
    // from btnOK.
    btnChipHis1->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("开始选号"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关 闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnChipHis1);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    SetCancelButton(btnClose);

    connect(btnChipHis1, &QPushButton::clicked, this, Guarded([this] { ChipHisClick(); }));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(380);
}

// The radio buttons share one parent and exclude each other, so at most one passes the test. With
// the first chosen its tag 0 enables the settings; with either spiral choice tag 1 greys them out.
void TfrmSmartChip::ChipTypeClick() {
    for (QRadioButton* r : {rdbChipType1, rdbChipType2, rdbChipType3})
        if (r->isChecked()) grpConfig->setEnabled(r->property("Tag").toInt() == 0);
}

// The history is read anew at each call, so draws added in the meantime count. A lottery without
// draws ends in a VekError, which the caller has to be ready for.
QString TfrmSmartChip::GetCodes() {
    TStatHistory history;
    // Without a database the history gets the lottery and an empty list of draws, which leads to
    // the refusal below.
    if (m_dm) history.Load(*m_dm, CurLottery);
    else history.Assign(CurLottery, {});
    // Without a draw both ways would propose numbers they never counted.
    if (history.AllResultDraws().empty()) throw VekError(NoDrawText(history, {}, {}, "智能选号"));
    std::string codes;
    if (rdbChipType1->isChecked()) {
        std::vector<TIssueText> damaged;
        // Damaged draws do not stop the pick: the codes are returned all the same, after the
        // warning has been shown.
        codes = TSmartChip::GoldenSection(history, CurIssue, cbxIssueCount->currentText().toInt(),
                                          TSmartChip::PickCountOf(tkbChip1->value()), &damaged);
        // The pick leaves such a draw out; the user learns which to correct.
        if (!damaged.empty()) TShareFuncUi::ShowWarning(QString::fromStdString(DamagedDrawWarning("智能选号", damaged)), this);
    } else
        codes = TSmartChip::SpiralHotCodes(history, CurIssue, rdbChipType2->isChecked());
    return QString::fromStdString(codes);
}

// Each way is named by its constant, and its settings travel as one text, built from the same
// controls GetCodes reads. The history shown therefore belongs to the choice now on screen.
void TfrmSmartChip::ChipHisClick() {
    // The names are string views, which need not end in a null character, so the length is passed
    // with the data.
    const auto q = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); };
    if (rdbChipType1->isChecked())
        TChipAssistant::ExecuteRange(
            q(kGoldenSectionName),
            QString::fromStdString(GoldenSectionParam(cbxIssueCount->currentText().toInt(), tkbChip1->value())), this);
    else
        TChipAssistant::ExecuteRange(q(kSpiralHotName), QString::fromStdString(SpiralHotParam(rdbChipType2->isChecked())),
                                     this);
}

}  // namespace vek
