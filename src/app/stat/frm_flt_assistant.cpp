/*
 * Runs the stat window as a modal dialog that charts a feature of the draws, lists those draws
 * beside it and can hand the feature's minimum and maximum back. The launchers at the end create
 * the dialog on the stack, set its indicator and pass it to RunModal, which draws first and then
 * waits for the user. The range travels through the label texts: ShowStat fills them and sets
 * m_hasRange, and RunModal reads them only when that flag is set and the dialog was accepted.
 * Labels and flag therefore have to be kept in step.
 */
#include "app/stat/frm_flt_assistant.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/common/help_topics.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/stat/stat_chart.h"

namespace vek {

namespace {


QLabel* ValueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(60);
    l->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold;"));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Runs a prepared assistant modally; true with the labels' range when it
// was closed with 返回设置.
bool RunModal(TfrmFltAssistant& w, int32_t& min, int32_t& max) {
    // Drawn before exec, so the labels, the flag and the return button are settled when the dialog
    // opens.
    w.Refresh();
    // min and max are left untouched on this path, so the caller's values survive a cancel.
    if (w.exec() != QDialog::Accepted || !w.HasRange()) return false;
    // toInt gives 0 for text that is not a whole number: "12" becomes 12 but "12.5" becomes 0. The
    // minimum and maximum must therefore stay formatted as whole numbers.
    min = w.lblFltMin->text().toInt();
    max = w.lblFltMax->text().toInt();
    return true;
}

}  // namespace

TfrmFltAssistant::TfrmFltAssistant(QWidget* parent, TdmLottery* dm) : TfrmStat(parent, dm) {
    setObjectName(QStringLiteral("frmFltAssistant"));
    setWindowTitle(QStringLiteral("过滤助手"));
    // 返回设置 is the default here, not 刷 新.
    btnQuery->setDefault(false);
    // Both flags have to go: in a dialog, a button with autoDefault becomes the default again as
    // soon as it has the focus.
    btnQuery->setAutoDefault(false);
    BuildPanel();
    // This and the next two calls write to the labels, the return button and the table, so they
    // must come after BuildPanel.
    ShowLabels(EmptyAssistantLabels());
    SetHasRange(false);
    FillGrid();
    resize(1080, 700);
}

void TfrmFltAssistant::BuildPanel() {
    dbgKJHis = new QTableWidget(this);
    dbgKJHis->setObjectName(QStringLiteral("dbgKJHis"));
    // Every column of the draws; the three a user reads most come first.
    const QStringList heads = {QStringLiteral("期号"),       QStringLiteral("开奖号码"),   QStringLiteral("特码"),
                               QStringLiteral("开奖日期"),   QStringLiteral("销售金额"),   QStringLiteral("一等奖注数"),
                               QStringLiteral("一等奖金额"), QStringLiteral("二等奖注数"), QStringLiteral("二等奖金额"),
                               QStringLiteral("三等奖注数"), QStringLiteral("三等奖金额"), QStringLiteral("奖池")};
    dbgKJHis->setColumnCount(static_cast<int>(heads.size()));
    dbgKJHis->setHorizontalHeaderLabels(heads);
    dbgKJHis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgKJHis->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgKJHis->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgKJHis->verticalHeader()->setVisible(false);
    dbgKJHis->verticalHeader()->setDefaultSectionSize(20);
    dbgKJHis->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only the first columns fit in this width; the others are reached by scrolling sideways.
    dbgKJHis->setFixedWidth(240);
    dbgKJHis->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the next control instead of walking through the cells.
    dbgKJHis->setTabKeyNavigation(false);
    SideLayout()->addWidget(dbgKJHis, 1);

    auto* pnlOneFlt = new QFrame(this);
    pnlOneFlt->setObjectName(QStringLiteral("pnlOneFlt"));
    pnlOneFlt->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(pnlOneFlt);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(16);

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(6);
    figures->setVerticalSpacing(4);
    auto* nameCaption = new QLabel(QStringLiteral("过滤项："), pnlOneFlt);
    lblFltName = new QLabel(pnlOneFlt);
    lblFltName->setObjectName(QStringLiteral("lblFltName"));
    lblFltName->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
    figures->addWidget(nameCaption, 0, 0);
    // The name spans columns 1 to 5, because the rows below need six columns for three pairs of
    // caption and value.
    figures->addWidget(lblFltName, 0, 1, 1, 5);
    lblFltMin = ValueLabel(pnlOneFlt, "lblFltMin");
    lblFltMax = ValueLabel(pnlOneFlt, "lblFltMax");
    lblFltAvg = ValueLabel(pnlOneFlt, "lblFltAvg");
    MinChange = ValueLabel(pnlOneFlt, "MinChange");
    MaxChange = ValueLabel(pnlOneFlt, "MaxChange");
    AvgChange = ValueLabel(pnlOneFlt, "AvgChange");
    // The table copies the label pointers, so the six labels must be made before it. A caption
    // goes into Column and its value into the next one: 0, 2 and 4 are captions, 1, 3 and 5
    // values.
    const struct {
        const char* Caption;
        QLabel* Value;
        int Row, Column;
    } cells[] = {
        {"最小值：", lblFltMin, 1, 0},  {"最大值：", lblFltMax, 1, 2},  {"平均值：", lblFltAvg, 1, 4},
        {"最小震幅：", MinChange, 2, 0}, {"最大震幅：", MaxChange, 2, 2}, {"平均值：", AvgChange, 2, 4},
    };
    for (const auto& c : cells) {
        auto* caption = new QLabel(QString::fromUtf8(c.Caption), pnlOneFlt);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(caption, c.Row, c.Column);
        figures->addWidget(c.Value, c.Row, c.Column + 1);
    }
    row->addLayout(figures);
    row->addStretch(1);

    btnOneFltOk = new QPushButton(QStringLiteral("返回设置"), pnlOneFlt);
    btnOneFltOk->setObjectName(QStringLiteral("btnOneFltOk"));
    btnOneFltOk->setDefault(true);
    btnOneFltCancel = new QPushButton(QStringLiteral("关闭"), pnlOneFlt);
    btnOneFltCancel->setObjectName(QStringLiteral("btnOneFltCancel"));
    btnHelp = new QPushButton(QStringLiteral("帮助"), pnlOneFlt);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);
    btnOneFltCancel->setAutoDefault(false);
    for (QPushButton* b : {btnOneFltOk, btnOneFltCancel, btnHelp}) row->addWidget(b, 0, Qt::AlignBottom);
    InfoLayout()->addWidget(pnlOneFlt);
    SetCancelButton(btnOneFltCancel);

    // Accepting is what tells RunModal to read the range; the other button rejects and the labels
    // are ignored.
    connect(btnOneFltOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOneFltCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { THelpFun::ShowTopic(m_helpContext > 0 ? m_helpContext : HelpTopic::kFltAssistant); });
}

void TfrmFltAssistant::SetIndicator(const QString& name, const QString& param) {
    // The vek:: prefix is needed because the member of the same name hides the free function. That
    // function gets the engine itself, and only the name it returns is used here.
    const TIndicatorSetting s = vek::SetIndicator(Engine(), name.toStdString(), param.toStdString());
    lblFltName->setText(Q(s.FltName));
}

// A negative kind means the one the engine already holds: with StatKind at 11013, ShowStat(-1)
// draws 11013 again. If the engine's kind is negative too, only the grid is filled and no range is
// offered.
void TfrmFltAssistant::ShowStat(int kind) {
    if (kind >= 0) Engine().StatKind = kind;
    kind = Engine().StatKind;
    // Until this window's draws are charted the labels hold no range of it:
    // 返回设置 must not hand a stale or empty one to a filter row.
    SetHasRange(false);
    if (kind >= 0) {
        try {
            TfrmStat::ShowStat(kind);
        } catch (const std::exception&) {
            // The labels may still show earlier numbers after a failure, but the flag is already
            // false, so they cannot be returned. The grid is filled here because the return skips
            // the call at the end.
            FillGrid();
            TShareFuncUi::ShowWarning(Q(kBadHistoryWarning), this);
            return;
        }
        // A result that is neither empty nor a chart leaves the labels alone and the range
        // unavailable.
        if (LastView().NoDraws) {
            // The page says why; no figure of an earlier window stays.
            ShowLabels(EmptyAssistantLabels());
        } else if (LastView().IsChart) {
            ShowLabels(FormatAssistantLabels(LastView().Chart));
            // A chart without values has labels but no range to return, so the button stays
            // disabled.
            SetHasRange(LastView().Chart.ValueCount > 0);
        }
    }
    FillGrid();
}

// The flag and the button change together here; setting m_hasRange elsewhere would let them
// disagree.
void TfrmFltAssistant::SetHasRange(bool has) {
    m_hasRange = has;
    SetReturnEnabled(btnOneFltOk, has);
}

// Another range redraws at once, without waiting for the query button, so the labels follow the
// issues chosen.
void TfrmFltAssistant::IssueRangeChanged() { RunGuarded([this] { Refresh(); }); }

void TfrmFltAssistant::ShowLabels(const TFltAssistantLabels& l) {
    lblFltMin->setText(Q(l.FltMin));
    lblFltMax->setText(Q(l.FltMax));
    lblFltAvg->setText(Q(l.FltAvg));
    MinChange->setText(Q(l.MinChange));
    MaxChange->setText(Q(l.MaxChange));
    AvgChange->setText(Q(l.AvgChange));
}

void TfrmFltAssistant::FillGrid() {
    // The draws come as pointers, which are read at once and not kept after this call.
    const auto draws = History().WindowDraws(Engine().Window().FromIssue(), Engine().Window().ToIssue());
    // The row count must be set first, as setItem needs an existing row. Cells left from an
    // earlier, longer range are removed here, and the others are replaced below.
    dbgKJHis->setRowCount(static_cast<int>(draws.size()));
    int r = 0;
    for (const TStatDraw* d : draws) {
        dbgKJHis->setItem(r, 0, new QTableWidgetItem(Q(d->Issue)));
        dbgKJHis->setItem(r, 1, new QTableWidgetItem(Q(d->ResultA1)));
        dbgKJHis->setItem(r, 2, new QTableWidgetItem(Q(d->ResultA2)));
        // Keeps the date part: "2024-01-15 20:30:00" becomes "2024-01-15". A shorter or empty text
        // is taken as it is.
        dbgKJHis->setItem(r, 3, new QTableWidgetItem(Q(d->EndTime.substr(0, 10))));
        int c = 4;
        // The order must match the headings from the fifth one on: sales, then count and amount
        // for each of three prizes, then the pool.
        for (int64_t figure : {d->Sale, d->Count1, d->Bonus1, d->Count2, d->Bonus2, d->Count3, d->Bonus3, d->Pool}) {
            auto* item = new QTableWidgetItem(QString::number(figure));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbgKJHis->setItem(r, c++, item);
        }
        ++r;
    }
}

QString TfrmFltAssistant::RangeText() const { return lblFltMin->text() + QLatin1Char('-') + lblFltMax->text(); }

// ---------------------------------------------------------------------------
// Launchers

bool TFltAssistant::ExecuteRange(const QString& title, const QString& param, int helpContext, QWidget* parent,
                                 int32_t& min, int32_t& max) {
    // The dialog is destroyed on return, so RunModal copies the range out while it still exists.
    TfrmFltAssistant w(parent);
    w.SetHelpContext(helpContext);
    w.SetIndicator(title, param);
    return RunModal(w, min, max);
}

void TFltAssistant::ShowPositionTrend(const QString& title, const QString& item, int position, QWidget* parent) {
    TfrmFltAssistant w(parent);
    w.SetIndicator(title, item);
    // The menu item names a trend of one position, not a feature.
    w.Engine().StatKind = PositionTrendKind(item.toStdString(), position);
    // Kind and argument are changed after SetIndicator, which is called here for the caption and
    // works on the same engine; in the other order it could overwrite them.
    w.Engine().IndicatorArg.clear();
    // Nobody takes a range from here.
    w.btnOneFltOk->hide();
    // With the return button hidden, Enter has to close the dialog.
    w.btnOneFltCancel->setDefault(true);
    int32_t min = 0, max = 0;
    RunModal(w, min, max);
}

QString TFltAssistant::ExecuteRange(const QString& title, const QString& param, int helpContext, QWidget* parent) {
    int32_t min = 0, max = 0;
    // An empty string tells the caller that the dialog was cancelled or had no range.
    if (!ExecuteRange(title, param, helpContext, parent, min, max)) return {};
    return Q(FormatRangeText(min, max));
}

namespace {

// The launchers with a caller's provider: the value chart or the match
// table of the caller's condition, headed "历史数据分析".
template <class Provider>
bool RunWithProvider(void (TfrmStat::*setProvider)(Provider*), Provider& provider, const QString& caption,
                     const QString& condition, QWidget* parent, int32_t& min, int32_t& max) {
    // The provider is set before RunModal, whose first drawing may already ask it for data. It is
    // held by address, which holds good because the dialog ends before this call returns to the
    // provider's owner.
    TfrmFltAssistant w(parent);
    (w.*setProvider)(&provider);
    w.lblHeader->setText(QStringLiteral("历史数据分析"));
    w.SetIndicator(caption, condition);
    return RunModal(w, min, max);
}

}  // namespace

bool TFltAssistant::ExecuteWithValueCallback(IHelp& provider, const QString& caption, const QString& condition,
                                             QWidget* parent, int32_t& min, int32_t& max) {
    return RunWithProvider(&TfrmStat::SetValueCallback, provider, caption, condition, parent, min, max);
}

bool TFltAssistant::ExecuteWithMatchCallback(IHtml& provider, const QString& caption, const QString& condition,
                                             QWidget* parent, int32_t& min, int32_t& max) {
    return RunWithProvider(&TfrmStat::SetMatchCallback, provider, caption, condition, parent, min, max);
}

void TChipAssistant::ExecuteRange(const QString& name, const QString& param, QWidget* parent) {
    TfrmFltAssistant w(parent);
    w.btnOneFltOk->hide();
    w.btnOneFltCancel->setDefault(true);
    // Replaces the window title set by the constructor, as the same dialog serves here under
    // another name.
    w.setWindowTitle(QStringLiteral("投注助手"));
    w.lblHeader->setText(QStringLiteral("智能选号"));
    w.SetHelpContext(HelpTopic::kSmartChip);
    w.SetIndicator(name, param);
    // Required by RunModal only; this launcher returns nothing, so the values are dropped.
    int32_t min = 0, max = 0;
    RunModal(w, min, max);
}

}  // namespace vek
