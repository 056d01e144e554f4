#include "app/filter/frm_flt_his_item.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/chip/fra_chip_single.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/flt_indicators.h"
#include "engine/filter/filter.h"
#include "engine/filter/his_item_filter.h"
#include "engine/stat/no_draw_notice.h"

namespace vek {

TfrmFltHisItem::TfrmFltHisItem(QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmFltHisItem"));
    setWindowTitle(QStringLiteral("历史排除过滤"));
    SetHelpContext(474);
    SetSimulationVisible(true);
    btnBatFlt->hide();
    lblNote->hide();

    auto* box = new QGroupBox(QStringLiteral("[条件设置]"), tabSettings);
    auto* v = new QVBoxLayout(box);
    auto* issueRow = new QHBoxLayout;
    issueRow->addWidget(new QLabel(QStringLiteral("滤除与"), box));
    cbxHisIssue = new QComboBox(box);
    cbxHisIssue->setObjectName(QStringLiteral("cbxHisIssue"));
    cbxHisIssue->setMinimumWidth(110);
    cbxHisIssue->setMaxVisibleItems(20);
    issueRow->addWidget(cbxHisIssue);
    issueRow->addWidget(new QLabel(QStringLiteral("期开奖结果："), box));
    issueRow->addStretch(1);
    v->addLayout(issueRow);
    fraChipSingle1 = new TfraChipSingle(box);
    fraChipSingle1->setObjectName(QStringLiteral("fraChipSingle1"));
    fraChipSingle1->BindControls();
    fraChipSingle1->ApplyNumberRange(CurLottery.ZoneA);
    fraChipSingle1->setEnabled(false);  // shows the draw; the issue chooses it
    v->addWidget(fraChipSingle1);
    auto* itemRow = new QHBoxLayout;
    cbxItem = new QComboBox(box);
    cbxItem->setObjectName(QStringLiteral("cbxItem"));
    cbxItem->setMaxVisibleItems(20);
    for (std::string_view name : kIndicatorNames) cbxItem->addItem(QString::fromUtf8(name.data(), name.size()));
    cbxItem->setCurrentIndex(0);
    itemRow->addWidget(cbxItem);
    itemRow->addWidget(new QLabel(QStringLiteral("相同的投注结果"), box));
    itemRow->addStretch(1);
    v->addLayout(itemRow);
    lblInfo = new QLabel(QStringLiteral("注：该过滤条件与所选期号和开奖数据\n    有关，请确保开奖数据完整无误。"), box);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    v->addWidget(lblInfo);
    ControlArea()->addWidget(box);
    ControlArea()->addStretch(1);

    btnAddAllItem = new QPushButton(QStringLiteral("全部 =>"), tabSettings);
    btnAddAllItem->setObjectName(QStringLiteral("btnAddAllItem"));
    btnAddAllItem->setAutoDefault(false);
    HelperArea()->insertWidget(0, btnAddAllItem);
    connect(btnAddAllItem, &QPushButton::clicked, this, Guarded([this] { AddAllItemClick(); }));
    btnHisFlt->setText(QStringLiteral("历史走势"));
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistant));

    // The issues before the one bet on, newest first: index 0 is the
    // previous draw, as the lines count.
    const TFilterContext ctx = DialogFilterContext();
    if (ctx.History) {
        for (const THistoryDraw& d : ctx.History->DrawsBefore(ctx.Issue)) {
            cbxHisIssue->addItem(QString::fromStdString(d.Issue));
            m_draws << QString::fromStdString(d.Result);
        }
    }
    connect(cbxHisIssue, &QComboBox::currentIndexChanged, this, Guarded([this] { HisIssueChange(); }));
    cbxHisIssue->setCurrentIndex(cbxHisIssue->count() > 0 ? 0 : -1);
    HisIssueChange();
    if (const QString why = NoDrawReason(); !why.isEmpty()) {
        lblInfo->setText(why);
        lblInfo->setWordWrap(true);
        lblInfo->setStyleSheet(QStringLiteral("color: maroon;"));
    }
}

QString TfrmFltHisItem::NoDrawReason() const {
    // A line names a draw before the issue bet on: without one it would
    // exclude by a draw that is not there.
    if (cbxHisIssue->count() > 0) return {};
    return QString::fromStdString(NoDrawText(false, {}, {}, "设置历史排除条件"));
}

std::unique_ptr<TFilter> TfrmFltHisItem::CreateFilter() { return std::make_unique<THisItemFilter>(); }

void TfrmFltHisItem::HisIssueChange() {
    fraChipSingle1->SetChip(m_draws.value(cbxHisIssue->currentIndex()));
}

QString TfrmFltHisItem::BuildLine() {
    if (const QString why = NoDrawReason(); !why.isEmpty()) {
        TShareFuncUi::ShowWarning(why, this);
        return {};
    }
    return QStringLiteral("G%1:").arg(std::max(cbxHisIssue->currentIndex(), 0)) + cbxItem->currentText();
}

void TfrmFltHisItem::ShowLine(const QString& line) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 1) return;
    bool ok = false;
    const int index = line.mid(1, colon - 1).toInt(&ok);
    if (ok && index >= 0 && index < cbxHisIssue->count()) cbxHisIssue->setCurrentIndex(index);
    if (const int i = cbxItem->findText(line.mid(colon + 1).trimmed()); i >= 0) cbxItem->setCurrentIndex(i);
}

QString TfrmFltHisItem::GetAssistantParam() { return cbxItem->currentText() + QStringLiteral(":YYYYYYYYYYYYYY"); }

void TfrmFltHisItem::FltAssistantClick() {
    int mn = 0, mx = 0;
    RunRangeAssistant(mn, mx);
}

void TfrmFltHisItem::AddAllItemClick() {
    if (const QString why = NoDrawReason(); !why.isEmpty()) {
        TShareFuncUi::ShowWarning(why, this);
        return;
    }
    const QStringList have = Lines();
    QStringList added;
    for (int i = 0; i < cbxItem->count(); ++i) {
        cbxItem->setCurrentIndex(i);
        const QString line = BuildLine();
        if (!line.isEmpty() && !have.contains(line) && !added.contains(line)) added << line;
    }
    AppendLines(added);
    SelectLine(LineCount() - 1);
}

}  // namespace vek
