#include "app/filter/frm_flt_shot_num.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/chip/fra_chip_code.h"
#include "app/chip/fra_shot_count.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"
#include "engine/filter/shot_num_filters.h"

namespace vek {

namespace {

QStringList TextLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The lines of a text file of conditions: such a file is small, and one far
// larger is refused before it is read. Throws VekError.
QStringList ConditionTextLines(const QString& file) {
    return TextLines(QString::fromStdString(DecodeText(ReadFileBytes(file.toStdString(), kMaxSettingsFileBytes))));
}

}  // namespace

// ---- TfrmFltCodeMatchBase ------------------------------------------------------

TfrmFltCodeMatchBase::TfrmFltCodeMatchBase(const QString& countCaption, QWidget* parent) : TfrmSupFltBase(parent) {
    SetSimulationVisible(true);
    lblNote->hide();  // each line says itself whether it removes or keeps
    fraChipCode1 = new TfraChipCode(tabSettings);
    fraChipCode1->setObjectName(QStringLiteral("fraChipCode1"));
    fraChipCode1->ApplyNumberRange(CurLottery.ZoneA);
    ControlArea()->addWidget(fraChipCode1);
    auto* row = new QHBoxLayout;
    btnSelectAll = new QPushButton(QStringLiteral("号码全选"), tabSettings);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnClearAll = new QPushButton(QStringLiteral("号码全清"), tabSettings);
    btnClearAll->setObjectName(QStringLiteral("btnClearAll"));
    for (QPushButton* b : {btnSelectAll, btnClearAll}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    ControlArea()->addLayout(row);
    fraShotCount1 = new TfraShotCount(tabSettings);
    fraShotCount1->setObjectName(QStringLiteral("fraShotCount1"));
    fraShotCount1->SetCaption(countCaption);
    ControlArea()->addWidget(fraShotCount1);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { fraChipCode1->SelectAll(true); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { fraChipCode1->SelectAll(false); });
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistantHelp));
}

QString TfrmFltCodeMatchBase::Mark() const { return DeleteButton()->isChecked() ? QStringLiteral("D") : QStringLiteral("K"); }

QString TfrmFltCodeMatchBase::BuildLine() {
    const QString codes = fraChipCode1->GetCodes();
    if (!RequireParams(!codes.trimmed().isEmpty())) return {};
    const QString counts = fraShotCount1->GetValues();
    if (!RequireValues(counts)) return {};
    return Mark() + QLatin1Char('|') + codes + QLatin1Char(':') + counts;
}

void TfrmFltCodeMatchBase::ShowLine(const QString& line) {
    (line.startsWith(QLatin1Char('D')) ? DeleteButton() : KeepButton())->setChecked(true);
    const QString rest = line.mid(2);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 1) return;
    fraChipCode1->SetCodes(rest.left(colon));
    fraShotCount1->SetValues(rest.mid(colon + 1));
}

QStringList TfrmFltCodeMatchBase::LinesOf(const QStringList& texts, const QString& counts) const {
    QStringList lines;
    for (const QString& t : texts) lines << Mark() + QLatin1Char('|') + t + QLatin1Char(':') + counts;
    return lines;
}

int TfrmFltCodeMatchBase::GetValue(const TByteArrayChip& chip) {
    const qsizetype bar = m_assistLine.indexOf(QLatin1Char('|'));
    const qsizetype colon = m_assistLine.indexOf(QLatin1Char(':'), bar + 1);
    const QString codes = m_assistLine.mid(bar + 1, colon < 0 ? -1 : colon - bar - 1).trimmed();
    TByteArrayChip set;
    try {
        set = TVekResult::CodesToBytes(codes.toStdString());
    } catch (const std::exception&) {
        return 0;
    }
    int n = 0;
    for (uint8_t c : chip)
        if (std::find(set.begin(), set.end(), c) != set.end()) ++n;
    return n;
}

// ---- TfrmFltShotNum --------------------------------------------------------------

TfrmFltShotNum::TfrmFltShotNum(QWidget* parent) : TfrmFltCodeMatchBase(QStringLiteral("[匹配个数]"), parent) {
    setObjectName(QStringLiteral("frmFltShotNum"));
    setWindowTitle(QStringLiteral("匹配号码过滤"));
    SetHelpContext(445);
    auto* box = new QGroupBox(QStringLiteral("符合以上条件的投注"), tabSettings);
    auto* boxLayout = new QHBoxLayout(box);
    rdbKeep = new QRadioButton(QStringLiteral("保留"), box);
    rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    rdbDelete = new QRadioButton(QStringLiteral("滤除"), box);
    rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    rdbKeep->setChecked(true);
    boxLayout->addWidget(rdbKeep);
    boxLayout->addWidget(rdbDelete);
    boxLayout->addStretch(1);
    ControlArea()->addWidget(box);
    ControlArea()->addStretch(1);

    btnImport = new QPushButton(QStringLiteral("导入"), tabSettings);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setAutoDefault(false);
    popImport = new QMenu(btnImport);
    mnuImportBets = popImport->addAction(QStringLiteral("导入投注结果"));
    mnuImportBets->setObjectName(QStringLiteral("mnuImportBets"));
    mnuImportStats = popImport->addAction(QStringLiteral("导入统计结果"));
    mnuImportStats->setObjectName(QStringLiteral("mnuImportStats"));
    btnImport->setMenu(popImport);
    HelperArea()->insertWidget(0, btnImport);
    connect(mnuImportBets, &QAction::triggered, this, Guarded([this] { ImportClick(true); }));
    connect(mnuImportStats, &QAction::triggered, this, Guarded([this] { ImportClick(false); }));
}

std::unique_ptr<TFilter> TfrmFltShotNum::CreateFilter() { return std::make_unique<TShotNumFilter>(); }

void TfrmFltShotNum::ShowLine(const QString& line) {
    if (line.size() > 4) TfrmFltCodeMatchBase::ShowLine(line);
}

void TfrmFltShotNum::FltAssistantClick() {
    const int row = SelectedRow();
    if (row < 0) {
        TShareFuncUi::ShowWarning(QStringLiteral("请在右侧过滤条件中选择一项进行助手过滤！"), this);
        return;
    }
    m_assistLine = Lines().value(row);
    RunValueAssistant(*this, QStringLiteral("匹配号码过滤"), m_assistLine);
}

void TfrmFltShotNum::ImportClick(bool bets) {
    const QString file =
        SelectOpenFile(QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.vek)|*.vek|所有文件(*.*)|*.*"),
                       QString::fromStdString(DefaultChipDir));
    if (file.isEmpty() || !QFile::exists(file)) return;
    ImportFile(file, bets);
}

bool TfrmFltShotNum::ImportFile(const QString& file, bool bets) {
    return ImportLinesFrom([&] {
        QStringList texts;
        if (bets) {
            TStrArrayChip list;
            TVekResult(CurLottery).LoadBets(file.toStdString(), list, false);
            for (const std::string& b : list) texts << QString::fromStdString(b);
        } else {
            texts = ConditionTextLines(file);
        }
        return LinesOf(texts, fraShotCount1->GetValues());
    });
}

// ---- TfrmFltCool -----------------------------------------------------------------

TfrmFltCool::TfrmFltCool(QWidget* parent) : TfrmFltCodeMatchBase(QStringLiteral("[冷号个数]"), parent) {
    setObjectName(QStringLiteral("frmFltCool"));
    setWindowTitle(QStringLiteral("冷号过滤"));
    SetHelpContext(446);
    // Cold numbers are chosen among the numbers the user is betting on.
    fraChipCode1->EnableAllCodes(false);
    std::string front, back;
    if (TVekResult::SplitZones(CurChipCode, front, back))
        fraChipCode1->EnableCodes(QString::fromStdString(front), true);

    auto* box = new QGroupBox(QStringLiteral("[过滤操作]"), tabSettings);
    auto* boxLayout = new QHBoxLayout(box);
    radKeep = new QRadioButton(QStringLiteral("保留"), box);
    radKeep->setObjectName(QStringLiteral("radKeep"));
    radDelete = new QRadioButton(QStringLiteral("滤除  符合条件的投注"), box);
    radDelete->setObjectName(QStringLiteral("radDelete"));
    radKeep->setChecked(true);
    boxLayout->addWidget(radKeep);
    boxLayout->addWidget(radDelete);
    boxLayout->addStretch(1);
    ControlArea()->addWidget(box);
    ControlArea()->addStretch(1);

    btnImportText = new QPushButton(QStringLiteral("导入文本"), tabSettings);
    btnImportText->setObjectName(QStringLiteral("btnImportText"));
    btnImportText->setAutoDefault(false);
    HelperArea()->insertWidget(0, btnImportText);
    connect(btnImportText, &QPushButton::clicked, this, Guarded([this] { ImportTextClick(); }));
}

std::unique_ptr<TFilter> TfrmFltCool::CreateFilter() { return std::make_unique<TCoolFilter>(); }

void TfrmFltCool::FltAssistantClick() {
    RunCurrentLineAssistant(*this, windowTitle(), m_assistLine);
}

void TfrmFltCool::ImportTextClick() {
    const QString file = SelectOpenFile(QStringLiteral("文本文件(*.Txt)|*.Txt"), QString());
    if (file.isEmpty()) return;
    ImportTextFile(file);
}

bool TfrmFltCool::ImportTextFile(const QString& file) {
    QStringList texts;
    try {
        texts = ConditionTextLines(file);
    } catch (const VekError&) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
        return false;
    }
    AppendLines(LinesOf(texts, QStringLiteral("0")));
    return true;
}

}  // namespace vek
