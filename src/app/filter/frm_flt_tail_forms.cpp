#include "app/filter/frm_flt_tail_forms.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

#include "app/chip/fra_shot_count.h"
#include "app/chip/fram_sel_num.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "engine/chip/patterns.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/filter/miss_gw_filter.h"

namespace vek {

namespace {

}  // namespace

// ---------------------------------------------------------------------------
// TfrmFltMantissa

TfrmFltMantissa::TfrmFltMantissa(QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmFltMantissa"));
    setWindowTitle(QStringLiteral("尾数匹配过滤"));
    SetHelpContext(480);
    SetSimulationVisible(true);

    fraSel = new TfraSelMantissa(tabSettings);
    fraSel->setObjectName(QStringLiteral("fraSel"));
    fraSel->SetNumber(std::clamp(CurLottery.ZoneA.CodeCount, 1, 7));
    fraCount = new TfraShotCount(tabSettings);
    fraCount->setObjectName(QStringLiteral("fraCount"));
    fraCount->SetCaption(QStringLiteral("[匹配个数]"));

    auto* op = new QGroupBox(QStringLiteral("[过滤操作]"), tabSettings);
    auto* h = new QHBoxLayout(op);
    radKeep = new QRadioButton(QStringLiteral("保留"), op);
    radKeep->setObjectName(QStringLiteral("radKeep"));
    radDelete = new QRadioButton(QStringLiteral("滤除  符合条件的投注"), op);
    radDelete->setObjectName(QStringLiteral("radDelete"));
    radKeep->setChecked(true);
    h->addWidget(radKeep);
    h->addWidget(radDelete);
    h->addStretch(1);

    auto* selButtons = new QHBoxLayout;
    btnSelectAll = Button(QStringLiteral("号码全选"), tabSettings, "btnSelectAll");
    btnInvert = Button(QStringLiteral("号码反选"), tabSettings, "btnInvert");
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { fraSel->QuickSelectAll(true); });
    connect(btnInvert, &QPushButton::clicked, this, [this] { fraSel->QuickSelectAll(false); });
    selButtons->addWidget(btnSelectAll);
    selButtons->addWidget(btnInvert);
    selButtons->addStretch(1);

    ControlArea()->addWidget(fraSel);
    ControlArea()->addLayout(selButtons);
    ControlArea()->addWidget(fraCount);
    ControlArea()->addWidget(op);

    btnLoadData = Button(QStringLiteral("导入文件"), tabSettings, "btnLoadData");
    connect(btnLoadData, &QPushButton::clicked, this, Guarded([this] { LoadDataClick(); }));
    HelperArea()->insertWidget(0, btnLoadData);
    HelperArea()->insertWidget(1, HisCondButton());
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistantHelp));
}

QString TfrmFltMantissa::BuildLine() {
    // Without a digit at any position every bet matches nothing: the line
    // would keep all bets or none.
    const QString selection = fraSel->GetSelection();
    if (!RequireParams(selection.contains(QRegularExpression(QStringLiteral("[0-9]"))))) return {};
    const QString counts = fraCount->GetValues();
    if (!RequireValues(counts)) return {};
    return (radDelete->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|")) + selection + QLatin1Char(':') +
           counts;
}

void TfrmFltMantissa::ShowLine(const QString& line) {
    if (line.size() <= 4) return;
    (line.startsWith(QLatin1Char('D')) ? radDelete : radKeep)->setChecked(true);
    const QString rest = line.mid(2);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    fraSel->SetSelection(colon < 0 ? rest : rest.left(colon));
    fraCount->SetValues(colon < 0 ? QString() : rest.mid(colon + 1));
}

std::unique_ptr<TFilter> TfrmFltMantissa::CreateFilter() { return std::make_unique<TMantissaFilter>(); }

int TfrmFltMantissa::GetValue(const TByteArrayChip& chip) {
    const qsizetype bar = m_assistLine.indexOf(QLatin1Char('|'));
    if (bar < 0) return 0;
    const qsizetype colon = m_assistLine.indexOf(QLatin1Char(':'), bar);
    const std::string groups = m_assistLine.mid(bar + 1, colon < 0 ? -1 : colon - bar - 1).toStdString();
    return TMantissaFilter::MatchCount(GetTailString(TVekResult::BytesToCodes(chip)), groups);
}

void TfrmFltMantissa::FltAssistantClick() {
    const int row = SelectedRow();
    if (row < 0) {
        TShareFuncUi::ShowWarning(QStringLiteral("请在右侧过滤条件中选择一项进行助手过滤！"), this);
        return;
    }
    m_assistLine = Lines().at(row);
    RunValueAssistant(*this, windowTitle(), m_assistLine);
}

void TfrmFltMantissa::LoadDataClick() {
    const QString file = SelectOpenFile(QStringLiteral("投注结果文件(*.txt)|*.txt|所有文件(*.*)|*.*"),
                                        QString::fromStdString(DefaultChipDir));
    if (file.isEmpty()) return;
    ImportLinesFrom([&] {
        return TMantissaFilter::ImportLines(file.toStdString(), radKeep->isChecked(),
                                            fraCount->GetValues().toStdString(), fraSel->Number());
    });
}

std::string TfrmFltMantissa::FixedPosCond(const std::string& chip, const std::string& posMask) {
    m_hisCond.Delete = radDelete->isChecked();
    return m_hisCond.FixedPosCond(chip, posMask);
}

std::string TfrmFltMantissa::SeqCombCond(const std::string& chip, int count, int total) {
    m_hisCond.Delete = radDelete->isChecked();
    return m_hisCond.SeqCombCond(chip, count, total);
}

std::string TfrmFltMantissa::TypeCombCond(const std::string& chip, const std::string& indicators,
                                          const std::string& valueMask) {
    return m_hisCond.TypeCombCond(chip, indicators, valueMask);
}

// ---------------------------------------------------------------------------
// TfrmFltMissGW

TfrmFltMissGW::TfrmFltMissGW(QWidget* parent) : TfrmSupFlt(parent) {
    setObjectName(QStringLiteral("frmFltMissGW"));
    setWindowTitle(QStringLiteral("遗漏尾数过滤"));
    SetHelpContext(477);
    SetSimulationVisible(true);
    btnBatFlt->hide();
    radDelete->setChecked(true);

    auto* box = new QGroupBox(QStringLiteral("[条件设置]"), tabSettings);
    auto* grid = new QGridLayout(box);
    cbxHisIssue = new QComboBox(box);
    cbxHisIssue->setObjectName(QStringLiteral("cbxHisIssue"));
    lblResult = new QLabel(box);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    grid->addWidget(new QLabel(QStringLiteral("历史期号"), box), 0, 0);
    grid->addWidget(cbxHisIssue, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("开奖结果"), box), 1, 0);
    grid->addWidget(lblResult, 1, 1);
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), box);
    rdbDrawTail = new QRadioButton(QStringLiteral("开奖尾数"), box);
    rdbDrawTail->setObjectName(QStringLiteral("rdbDrawTail"));
    edtDrawTail = new QLineEdit(box);
    edtDrawTail->setObjectName(QStringLiteral("edtDrawTail"));
    edtDrawTail->setValidator(digits);
    rdbMissTail = new QRadioButton(QStringLiteral("遗漏尾数"), box);
    rdbMissTail->setObjectName(QStringLiteral("rdbMissTail"));
    edtMissTail = new QLineEdit(box);
    edtMissTail->setObjectName(QStringLiteral("edtMissTail"));
    edtMissTail->setValidator(digits);
    rdbMissTail->setChecked(true);
    grid->addWidget(rdbDrawTail, 2, 0);
    grid->addWidget(edtDrawTail, 2, 1);
    grid->addWidget(rdbMissTail, 3, 0);
    grid->addWidget(edtMissTail, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("注：可手工输入尾数值。"), box), 4, 0, 1, 2);
    // A container of their own: radio buttons of one parent exclude each other.
    auto* accumBox = new QWidget(box);
    auto* accumRow = new QHBoxLayout(accumBox);
    accumRow->setContentsMargins(0, 0, 0, 0);
    rdbAccum = new QRadioButton(QStringLiteral("累加"), accumBox);
    rdbAccum->setObjectName(QStringLiteral("rdbAccum"));
    rdbNoAccum = new QRadioButton(QStringLiteral("不累加"), accumBox);
    rdbNoAccum->setObjectName(QStringLiteral("rdbNoAccum"));
    rdbAccum->setChecked(true);
    accumRow->addWidget(rdbAccum);
    accumRow->addWidget(rdbNoAccum);
    accumRow->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("重尾计数："), box), 5, 0);
    grid->addWidget(accumBox, 5, 1);
    fraCount = new TfraShotCount(tabSettings);
    fraCount->setObjectName(QStringLiteral("fraCount"));
    fraCount->SetCaption(QStringLiteral("[出尾个数]"));
    ControlArea()->insertWidget(0, box);
    ControlArea()->insertWidget(1, fraCount);

    // The older issues of the draw history, newest first.
    const TFilterContext ctx = DialogFilterContext();
    if (ctx.History)
        for (const THistoryDraw& d : ctx.History->DrawsBefore(ctx.Issue)) {
            cbxHisIssue->addItem(QString::fromStdString(d.Issue));
            m_draws.push_back(d.Result);
        }
    connect(cbxHisIssue, &QComboBox::currentIndexChanged, this, Guarded([this] { HisIssueChange(); }));
    if (cbxHisIssue->count() > 0) cbxHisIssue->setCurrentIndex(0);
    HisIssueChange();
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistant));
}

void TfrmFltMissGW::HisIssueChange() {
    const int i = cbxHisIssue->currentIndex();
    if (i < 0 || i >= static_cast<int>(m_draws.size())) return;
    const std::string& draw = m_draws[i];
    lblResult->setText(QString::fromStdString(draw));
    edtDrawTail->clear();
    edtMissTail->clear();
    TByteArrayChip codes;
    try {
        codes = TVekResult::CodesToBytes(draw);
    } catch (const ConversionError&) {
        // A damaged stored draw: its tails are left empty, so no line is
        // built from it.
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，第%1期的开奖号码格式错误：%2")
                                      .arg(cbxHisIssue->currentText(), QString::fromStdString(draw)),
                                  this);
        return;
    }
    const std::string shown = TVekResult::GetTailDigits(codes);
    edtDrawTail->setText(QString::fromStdString(shown));
    edtMissTail->setText(QString::fromStdString(TVekResult::GetMissingTailDigits(shown)));
}

QString TfrmFltMissGW::BuildBody() {
    // Without reference digits no tail is found: every bet would count 0.
    const QString digits = (rdbDrawTail->isChecked() ? edtDrawTail : edtMissTail)->text().trimmed();
    if (!RequireParams(!digits.isEmpty())) return {};
    const QString counts = fraCount->GetValues();
    if (!RequireValues(counts)) return {};
    return (rdbDrawTail->isChecked() ? QStringLiteral("H") : QStringLiteral("M")) +
           QString::number(std::max(cbxHisIssue->currentIndex(), 0)) +
           (rdbAccum->isChecked() ? QStringLiteral("\\") : QStringLiteral("/")) + digits + QLatin1Char(':') + counts;
}

void TfrmFltMissGW::ShowLine(const QString& line) {
    if (line.size() > 2) TfrmSupFlt::ShowLine(line);
}

void TfrmFltMissGW::ShowBody(const QString& body) {
    if (body.isEmpty()) return;
    (body.startsWith(QLatin1Char('H')) ? rdbDrawTail : rdbMissTail)->setChecked(true);
    qsizetype sep = body.indexOf(QLatin1Char('/'));
    (sep < 0 ? rdbAccum : rdbNoAccum)->setChecked(true);
    if (sep < 0) sep = body.indexOf(QLatin1Char('\\'));
    if (sep < 0) return;
    bool ok = false;
    const int index = body.mid(1, sep - 1).toInt(&ok);
    if (ok && index >= 0 && index < cbxHisIssue->count()) {
        cbxHisIssue->setCurrentIndex(index);
        HisIssueChange();
    } else {
        cbxHisIssue->setCurrentIndex(-1);
    }
    const qsizetype colon = body.indexOf(QLatin1Char(':'), sep);
    (rdbDrawTail->isChecked() ? edtDrawTail : edtMissTail)
        ->setText(colon < 0 ? body.mid(sep + 1) : body.mid(sep + 1, colon - sep - 1));
    fraCount->SetValues(colon < 0 ? QString() : body.mid(colon + 1));
}

std::unique_ptr<TFilter> TfrmFltMissGW::CreateFilter() { return std::make_unique<TMissGWFilter>(); }

QString TfrmFltMissGW::GetAssistantParam() {
    return (rdbDrawTail->isChecked() ? QStringLiteral("开奖尾数个数") : QStringLiteral("遗漏尾数个数")) +
           (rdbAccum->isChecked() ? QStringLiteral("\\") : QStringLiteral("/"));
}

void TfrmFltMissGW::FltAssistantClick() {
    int mn = 0, mx = 0;
    if (RunRangeAssistant(mn, mx)) fraCount->SetRange(mn, mx);
}

}  // namespace vek
