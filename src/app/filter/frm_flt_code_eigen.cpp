#include "app/filter/frm_flt_code_eigen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/chip/fra_chip_single.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/frm_flt_line_shapes.h"
#include "engine/chip/features.h"
#include "engine/filter/code_eigen_filter.h"
#include "engine/filter/his_cond.h"

namespace vek {

namespace {

struct TEigenKind {
    const char* name;
    const char* choices;  // the position lists' items, one a line
};

// In class order 0..6.
const TEigenKind kKinds[] = {
    {"数字奇偶特征", "任意\n偶号\n奇号"},
    {"数字大小特征", "任意\n小号\n大号"},
    {"数字质合特征", "任意\n合号\n质号(包括01)"},
    {"数字012路特征", "任意\n0路\n1路\n2路"},
    {"尾数大小特征", "任意\n小数\n大数"},
    {"尾数012路特征", "任意\n0路\n1路\n2路"},
    {"尾数质合", "任意\n合数\n质数"},
};

QString Memo(int kind) {
    switch (kind) {
        case 0: return QStringLiteral("奇号：01 03 05 07 09 11 ...\r\n偶号：02 04 06 08 10 12 ...");
        case 1:
            return QStringLiteral("小号：01 - %1\r\n大号：%2 - %3")
                .arg(BigCodeMin - 1, 2, 10, QLatin1Char('0'))
                .arg(BigCodeMin, 2, 10, QLatin1Char('0'))
                .arg(CurLottery.ZoneA.CodeMax, 2, 10, QLatin1Char('0'));
        case 2: return QStringLiteral("质号：01 02 03 05 07 11 ...\r\n合号：04 06 08 09 10 12 ...");
        case 3: return QStringLiteral("0路：(0,3,6,9...)\r\n1路：(1,4,7...)\r\n2路：(2,5,8...)");
        case 4: return QStringLiteral("小数：0 - 4\r\n大数：5 - 9");
        case 5: return QStringLiteral("0路：(0,3,6,9)\r\n1路：(1,4,7)\r\n2路：(2,5,8)");
        default: return QStringLiteral("质数：(1,2,3,5,7)\r\n合数：(0,4,6,8,9)");
    }
}


}  // namespace

TfrmFltCodeEigen::TfrmFltCodeEigen(QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmFltCodeEigen"));
    setWindowTitle(QStringLiteral("数字特征过滤"));
    SetHelpContext(451);
    SetSimulationVisible(true);
    btnBatFlt->hide();

    auto* box = new QGroupBox(QStringLiteral("条件设置(&S)"), tabSettings);
    auto* v = new QVBoxLayout(box);
    auto* typeRow = new QHBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("过滤类型："), box);
    cbxFltType = new QComboBox(box);
    cbxFltType->setObjectName(QStringLiteral("cbxFltType"));
    for (const TEigenKind& k : kKinds) cbxFltType->addItem(QString::fromUtf8(k.name));
    typeLabel->setBuddy(cbxFltType);
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(cbxFltType, 1);
    v->addLayout(typeRow);
    lblMemo = new QLabel(box);
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    lblMemo->setStyleSheet(QStringLiteral("color: navy;"));
    v->addWidget(lblMemo);
    fraChipEigen1 = new TfraChipEigen(box);
    fraChipEigen1->setObjectName(QStringLiteral("fraChipEigen1"));
    fraChipEigen1->ApplyNumberRange(CurLottery.ZoneA);
    v->addWidget(fraChipEigen1);
    ControlArea()->addWidget(box);

    auto* op = KeepDeleteBox(tabSettings, "rdbKeep", "rdbDelete", QStringLiteral("滤除  符合条件的投注"), rdbKeep,
                             rdbDelete);
    ControlArea()->addWidget(op);
    ControlArea()->addStretch(1);
    lblNote->hide();  // each line says itself whether it removes or keeps

    HelperArea()->insertWidget(0, HisCondButton());
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistantHtml));
    connect(cbxFltType, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
    KindChanged();
}

void TfrmFltCodeEigen::KindChanged() {
    const int kind = std::max(0, cbxFltType->currentIndex());
    fraChipEigen1->SetItems(QString::fromUtf8(kKinds[kind].choices));
    lblMemo->setText(Memo(kind));
}

QString TfrmFltCodeEigen::BuildLine() {
    // A pattern of "*" only matches every bet: it would remove all or none.
    const QString pattern = fraChipEigen1->GetPattern();
    if (!RequireParams(pattern.contains(QRegularExpression(QStringLiteral("[0-9]"))))) return {};
    return (rdbDelete->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|")) + cbxFltType->currentText() +
           QLatin1Char(':') + pattern;
}

void TfrmFltCodeEigen::ShowLine(const QString& line) {
    if (line.isEmpty()) return;
    (line.startsWith(QLatin1Char('D')) ? rdbDelete : rdbKeep)->setChecked(true);
    const QString rest = line.mid(2);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 0) return;
    const int kind = cbxFltType->findText(rest.left(colon));
    if (kind >= 0) {
        // The kind change runs even when the kind stays, so the lists start
        // from "任意" before the pattern is shown.
        cbxFltType->blockSignals(true);
        cbxFltType->setCurrentIndex(kind);
        cbxFltType->blockSignals(false);
        KindChanged();
    }
    fraChipEigen1->SetPattern(rest.mid(colon + 1, 100));
}

std::unique_ptr<TFilter> TfrmFltCodeEigen::CreateFilter() { return std::make_unique<TCodeEigenFilter>(); }

bool TfrmFltCodeEigen::Match(const TByteArrayChip& chip, std::string& desc) {
    const QString& line = m_assistLine;
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const int kind = EigenKindOfName(line.mid(bar + 1, colon - bar - 1).toStdString());
    TChipView view;
    view.Assign(chip.data(), static_cast<int>(chip.size()), static_cast<int>(chip.size()));
    desc = kind >= 0 ? TVekFunc::GetFeatureString(view, kind, BigCodeMin) : std::string();
    if (kind < 0 || colon < 0) return false;
    return TVekFunc::MatchFeaturePattern(view, line.mid(colon + 1).toStdString(), kind, BigCodeMin);
}

void TfrmFltCodeEigen::FltAssistantClick() {
    const QString line = GetCurrentLine();
    if (line.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("请在右侧过滤条件列表中选择一个过滤条件进行助手过滤！"), this);
        return;
    }
    m_assistLine = line;
    RunMatchAssistant(*this, windowTitle(), line);
}

std::string TfrmFltCodeEigen::HisParam() const {
    return (rdbKeep->isChecked() ? "K|" : "D|") + cbxFltType->currentText().toStdString();
}

// 历史生成: the feature generator builds the patterns itself from the draws.
void TfrmFltCodeEigen::HisCondClick() {
    RunHisCondGenerator(THisCondKind::Eigen, nullptr, QString::fromStdString(HisParam()), QString());
}

}  // namespace vek
