#include "app/filter/frm_flt_free.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/chip/fra_chip_single_gw.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/frm_flt_line_shapes.h"
#include "engine/filter/free_filter.h"
#include "engine/filter/his_cond.h"

namespace vek {

TfrmFltFree::TfrmFltFree(QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmFltFree"));
    setWindowTitle(QStringLiteral("定位过滤"));
    SetHelpContext(447);
    SetSimulationVisible(true);
    btnBatFlt->hide();
    lblNote->hide();  // each line says itself whether it removes or keeps

    auto* box = new QGroupBox(QStringLiteral("[号码选择]"), tabSettings);
    auto* v = new QVBoxLayout(box);
    auto* heading = new QLabel(QStringLiteral("十位数  个位数"), box);
    heading->setIndent(52);
    v->addWidget(heading);
    fraChipSingleGw1 = new TfraChipSingleGw(box);
    fraChipSingleGw1->setObjectName(QStringLiteral("fraChipSingleGw1"));
    fraChipSingleGw1->ApplyNumberRange(CurLottery.ZoneA);
    v->addWidget(fraChipSingleGw1);
    auto* note = new QLabel(QStringLiteral("注： * 为通配符，可代表任意数字"), box);
    note->setStyleSheet(QStringLiteral("color: navy;"));
    v->addWidget(note);
    ControlArea()->addWidget(box);

    auto* op = KeepDeleteBox(tabSettings, "radKeep", "radDelete", QStringLiteral("滤除  符合条件的投注"), radKeep,
                             radDelete);
    ControlArea()->addWidget(op);
    ControlArea()->addStretch(1);

    btnAllAny = new QPushButton(QStringLiteral("全 *"), tabSettings);
    btnAllAny->setObjectName(QStringLiteral("btnAllAny"));
    btnImport = new QPushButton(QStringLiteral("导入文件"), tabSettings);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    for (QPushButton* b : {btnAllAny, btnImport}) b->setAutoDefault(false);
    HelperArea()->insertWidget(0, btnAllAny);
    HelperArea()->insertWidget(1, HisCondButton());
    HelperArea()->insertWidget(2, btnImport);
    connect(btnAllAny, &QPushButton::clicked, this,
            [this] { fraChipSingleGw1->SetChip(QStringLiteral("** ** ** ** ** ** ** ** ** **")); });
    connect(btnImport, &QPushButton::clicked, this, Guarded([this] { ImportFileClick(); }));
}

std::string TfrmFltFree::Mark() const { return radDelete->isChecked() ? "D|" : "K|"; }

QString TfrmFltFree::BuildLine() {
    // A line of "*" only matches every bet: it would remove all or none.
    const QString chip = fraChipSingleGw1->GetChip();
    if (!RequireParams(chip.contains(QRegularExpression(QStringLiteral("[0-9]"))))) return {};
    return QString::fromStdString(Mark()) + chip;
}

void TfrmFltFree::ShowLine(const QString& line) {
    if (line.isEmpty()) return;
    (line.startsWith(QLatin1Char('D')) ? radDelete : radKeep)->setChecked(true);
    fraChipSingleGw1->SetChip(line.mid(2));
}

std::unique_ptr<TFilter> TfrmFltFree::CreateFilter() { return std::make_unique<TFreeFilter>(); }

// 历史生成: the fixed-position generator copies the draws itself (with its
// 码位选择 of whole numbers, units or tens).
void TfrmFltFree::HisCondClick() {
    RunHisCondGenerator(THisCondKind::DisComb, nullptr, QString::fromStdString(Mark()), QString());
}

void TfrmFltFree::ImportFileClick() {
    const QString file = SelectOpenFile(
        QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|所有文件(*.*)|*.*"),
        QString::fromStdString(DefaultChipDir));
    if (file.isEmpty()) return;
    ImportFile(file);
}

bool TfrmFltFree::ImportFile(const QString& file) {
    return ImportLinesFrom([&] {
        return TFreeFilter::ImportLines(file.toStdString(), radKeep->isChecked(), CurLottery.ZoneA.CodeCount);
    });
}

}  // namespace vek
