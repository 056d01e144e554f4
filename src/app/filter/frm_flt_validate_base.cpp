/*
 * Builds a dialog that gathers bets from one of four sources, has a derived class judge them, and
 * shows the HTML report it writes. Each start button calls RunValidate with its tab index;
 * GatherBets fills m_chips and m_issues, Validate writes the page from them, and ShowReport
 * displays it and remembers its path for saving. The draws and issue lists come from the current
 * lottery, so FillFromLottery has to run again whenever that lottery changes. The single bet is
 * read from the ini file on construction and settled again in done.
 */
#include "app/filter/frm_flt_validate_base.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/stat/stat_html_view.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/flt_validate.h"

namespace vek {

namespace {

}  // namespace

TfrmFltValidateBase::TfrmFltValidateBase(const QString& name, QWidget* parent) : TfrmFileBase(parent) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("过滤校验"));
    setSizeGripEnabled(true);

    // The order of the addTab calls matters: a tab's index is also the kind passed to RunValidate
    // and cast to TValidateKind. A tab inserted in between would shift every kind after it.
    pageValidate = new QTabWidget(this);
    // 单注校验
    auto* one = new QWidget;
    auto* oneLay = new QGridLayout(one);
    edtAChip = new QLineEdit(one);
    edtAChip->setObjectName(QStringLiteral("edtAChip"));
    chkValidateAll = new QCheckBox(QStringLiteral("显示全部校验结果"), one);
    chkValidateAll->setChecked(true);
    btnHistory = Button(QStringLiteral("历史"), one);
    auto* label = new QLabel(QStringLiteral("单式投注："), one);
    label->setBuddy(edtAChip);
    oneLay->addWidget(label, 0, 0);
    oneLay->addWidget(edtAChip, 0, 1);
    oneLay->addWidget(btnHistory, 0, 2);
    oneLay->addWidget(chkValidateAll, 1, 1);
    oneLay->setColumnStretch(1, 1);
    pageValidate->addTab(one, QStringLiteral(" 单注校验 "));
    // 过滤前校验 and 被滤除注校验
    for (const QString& text : {QStringLiteral("过滤前校验：对当前投注结果进行过滤校验。"),
                                QStringLiteral("被滤除注校验：对最近一次被滤除的投注结果进行过滤校验。")}) {
        auto* page = new QWidget;
        auto* lay = new QVBoxLayout(page);
        lay->addWidget(new QLabel(text, page));
        lay->addStretch();
        // The single-bet tab is already in, so count() is 1 on the first pass and 2 on the second;
        // that is what picks the caption.
        pageValidate->addTab(page, pageValidate->count() == 1 ? QStringLiteral(" 过滤前校验 ")
                                                              : QStringLiteral(" 被滤除注校验 "));
    }
    // 历史开奖校验
    auto* his = new QWidget;
    auto* hisLay = new QGridLayout(his);
    cbxFrom = new QComboBox(his);
    cbxTo = new QComboBox(his);
    cbxFrom->setObjectName(QStringLiteral("cbxFrom"));
    cbxTo->setObjectName(QStringLiteral("cbxTo"));
    hisLay->addWidget(new QLabel(QStringLiteral("从"), his), 0, 0);
    hisLay->addWidget(cbxFrom, 0, 1);
    hisLay->addWidget(new QLabel(QStringLiteral("期"), his), 0, 2);
    hisLay->addWidget(new QLabel(QStringLiteral("到"), his), 0, 3);
    hisLay->addWidget(cbxTo, 0, 4);
    hisLay->addWidget(new QLabel(QStringLiteral("期"), his), 0, 5);
    hisLay->addWidget(new QLabel(QStringLiteral("以下开奖数据从上到下由最小期开始排列"), his), 1, 0, 1, 6);
    hisLay->setColumnStretch(6, 1);
    pageValidate->addTab(his, QStringLiteral("历史开奖校验"));
    // One 开始校验 per tab, its kind the tab.
    for (int kind = 0; kind < 4; ++kind) {
        btnValidate[kind] = Button(QStringLiteral("开始校验"), pageValidate->widget(kind));
        btnValidate[kind]->setProperty("Tag", kind);
        btnValidate[kind]->setObjectName(QStringLiteral("btnValidate%1").arg(kind));
        // The first and last pages have a grid, the two middle ones a vertical box. In the grids
        // the button goes under the history button (row 1, column 2) for kind 0, and past the
        // stretching column 6 (row 0, column 7) for kind 3.
        if (auto* grid = qobject_cast<QGridLayout*>(pageValidate->widget(kind)->layout()))
            grid->addWidget(btnValidate[kind], kind == 0 ? 1 : 0, kind == 0 ? 2 : 7);
        else
            static_cast<QVBoxLayout*>(pageValidate->widget(kind)->layout())->insertWidget(1, btnValidate[kind], 0,
                                                                                          Qt::AlignLeft);
        connect(btnValidate[kind], &QPushButton::clicked, this, Guarded([this, kind] { RunValidate(kind); }));
    }
    // Measured only now because the start buttons add to the size hint. The cap leaves any extra
    // window height to the report view.
    pageValidate->setMaximumHeight(pageValidate->sizeHint().height());

    web1 = new TStatHtmlView(this);
    web1->setObjectName(QStringLiteral("web1"));
    web1->setMinimumSize(720, 360);

    btnSave = Button(QStringLiteral("保存"), this);
    btnPrint = Button(QStringLiteral("打印"), this);
    btnPreview = Button(QStringLiteral("预览"), this);
    btnClose = Button(QStringLiteral("关闭"), this);
    btnHelp = Button(QStringLiteral("帮助"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnSave, btnPrint, btnPreview, btnClose, btnHelp}) buttons->addWidget(b);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pageValidate);
    lay->addWidget(web1, 1);
    lay->addLayout(buttons);
    SetCancelButton(btnClose);

    connect(btnHistory, &QPushButton::clicked, this, Guarded([this] { HistoryClick(); }));
    connect(btnSave, &QPushButton::clicked, this, Guarded([this] { SaveClick(); }));
    connect(btnPrint, &QPushButton::clicked, this, Guarded([this] { PrintClick(); }));
    connect(btnPreview, &QPushButton::clicked, this, Guarded([this] { PreviewClick(); }));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { THelpFun::ShowTopic(property("HelpContext").toInt()); });
    EnableByHook(btnHistory, static_cast<bool>(WindowHooks().PickDraw));

    // The stored text has to be in the box before FillFromLottery, which reads it from there and
    // fits it to the current lottery.
    edtAChip->setText(QString::fromStdString(
        AppIni->ReadString(name.toStdString(), "edtAChip", TFltValidate::kDefaultSingleChip)));
    FillFromLottery();
    for (QPushButton* b : {btnSave, btnPrint, btnPreview}) b->setEnabled(false);
}

TfrmFltValidateBase::~TfrmFltValidateBase() = default;

void TfrmFltValidateBase::FillFromLottery() {
    FillIssueRange();
    // The box holds one bet of this lottery: a bet of another length gives
    // way to the default, cut to this lottery's count.
    const std::string kept = edtAChip->text().toStdString();
    // The text was read before this call because QLineEdit cuts its content to a smaller maximum.
    // With a new limit of 5, a kept 1234567 would become 12345 and pass for a bet of this lottery.
    edtAChip->setMaxLength(TFltValidate::SingleChipMaxLength(CurLottery));
    edtAChip->setText(QString::fromStdString(TFltValidate::InitialSingleChip(kept, CurLottery)));
}

void TfrmFltValidateBase::FillIssueRange() {
    // Never the draws of the lottery read before: without the current one's
    // history 历史开奖校验 has no issue to offer.
    m_history.Assign(CurLottery, {});
    // A failed load raises no message: the history is assigned empty once more, dropping whatever
    // Load may have put in, and the window still opens with its other three sources usable.
    try {
        if (dmLottery && dmLottery->Connected() && CurLottery.LotteryID > 0) m_history.Load(*dmLottery, CurLottery);
    } catch (const VekError&) {
        m_history.Assign(CurLottery, {});
    }
    m_window.SetIssues(m_history.IssueList());
    m_window.FillIssueRange(CurIssue, DefaultIssues);
    for (QComboBox* c : {cbxFrom, cbxTo}) {
        c->clear();
        for (const std::string& issue : m_window.Issues()) c->addItem(QString::fromStdString(issue));
    }
    // The boxes were filled in the order of m_window.Issues(), so its indexes fit them directly.
    // Sorting or filtering the items would break that.
    cbxFrom->setCurrentIndex(m_window.FromIndex());
    cbxTo->setCurrentIndex(m_window.ToIndex());
}

std::string TfrmFltValidateBase::GetSingleChip() const {
    return TFltValidate::GetSingleChip(edtAChip->text().toStdString(), CurLottery);
}

void TfrmFltValidateBase::SetSingleChip(const QString& value) { edtAChip->setText(value); }

void TfrmFltValidateBase::RunValidate(int kind) {
    // The number serves as a tab index and as an enum value below, so anything outside 0 to 3 is
    // dropped before either use.
    if (kind < 0 || kind > 3) return;
    pageValidate->setCurrentIndex(kind);
    // The list's bets, and those a pass removed from it, are judged by the
    // current rules: another lottery's are refused.
    if (static_cast<TValidateKind>(kind) == TValidateKind::BetFile && RefusedForeignList("过滤前校验", this)) return;
    if (static_cast<TValidateKind>(kind) == TValidateKind::RemovedBets && RefusedForeignRemoved("被滤除注校验", this))
        return;
    TValidateRequest request;
    request.Kind = static_cast<TValidateKind>(kind);
    request.Lottery = CurLottery;
    request.SingleBet = edtAChip->text().toStdString();
    request.ShowAllTicked = chkValidateAll->isChecked();
    request.CurTZFile = CurTZFile;
    request.FltTZFile = FltTZFile;
    // The draws are passed by pointer to the member that FillIssueRange loaded, while the other
    // fields are taken from the controls and globals at this moment.
    request.History = &m_history;
    request.FromIssue = cbxFrom->currentText().toStdString();
    request.ToIssue = cbxTo->currentText().toStdString();
    bool showAll = true;
    TValidateNotice notice;
    // On failure the notice decides what the user sees: information is shown in any case, a
    // warning only while the window is visible, and any other kind ends the run silently. Nothing
    // is validated then, and m_shownReport keeps its earlier value.
    if (!TFltValidate::GatherBets(request, m_chips, showAll, notice, &m_issues)) {
        if (notice.Kind == TValidateNotice::Box::Information)
            TShareFuncUi::ShowInfo(QString::fromStdString(notice.Text), this);
        else if (notice.Kind == TValidateNotice::Box::Warning && isVisible())
            TShareFuncUi::ShowWarning(QString::fromStdString(notice.Text), this);
        if (notice.FocusSingleBet) edtAChip->setFocus();
        return;
    }
    std::string result;
    // The string has two meanings: a path when Validate returns true, a message when it returns
    // false. A path whose file does not exist also ends in the warning branch, so ShowReport is
    // called only for a file that was found.
    if (Validate(showAll, result) && FileExists(result))
        ShowReport(QString::fromStdString(result));
    else
        TShareFuncUi::ShowWarning(QString::fromStdString(TFltValidate::FailureText(result)), this);
}

void TfrmFltValidateBase::ShowReport(const QString& path) {
    if (!web1->ShowPageFile(path)) {
        TShareFuncUi::ShowWarning(QString::fromStdString(TFltValidate::FailureText(path.toStdString())), this);
        return;
    }
    // Set only after the page was displayed. A non-empty path and enabled save, print and preview
    // buttons go together; ClearReport resets both sides of that pair.
    m_shownReport = path;
    for (QPushButton* b : {btnSave, btnPrint, btnPreview}) b->setEnabled(true);
}

void TfrmFltValidateBase::ClearReport() {
    web1->ShowBlank();
    m_shownReport.clear();
    for (QPushButton* b : {btnSave, btnPrint, btnPreview}) b->setEnabled(false);
}

int TfrmFltValidateBase::ReportParts() const { return web1->PartCount(); }

void TfrmFltValidateBase::HistoryClick() {
    if (!WindowHooks().PickDraw) return;
    std::string draw;
    // Any answer but a confirmed one leaves the box as it was. A confirmed draw is cut to the
    // length of a single bet before it goes in.
    if (WindowHooks().PickDraw(draw) != TDialogAnswer::Confirmed) return;
    edtAChip->setText(QString::fromStdString(TFltValidate::CutToSingleChip(draw, CurLottery)));
}

void TfrmFltValidateBase::SaveClick() {
    if (m_shownReport.isEmpty()) return;
    // The suggested name is the report's own without its tilde, so ~FltCheck.htm is offered as
    // FltCheck.htm. The saved copy is made from the report file's bytes, not from what the view
    // displays.
    const QString file = SelectSaveFile(QStringLiteral("网页文件(*.htm)|*.htm"), QString::fromStdString(DefaultChipDir),
                                        QFileInfo(m_shownReport).fileName().remove(QLatin1Char('~')),
                                        QStringLiteral("htm"));
    if (file.isEmpty()) return;
    try {
        WriteFileAtomic(file.toStdString(), ReadFileBytes(m_shownReport.toStdString()));
    } catch (const VekError&) {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，执行保存操作时出现未知错误！"), this);
    }
}

void TfrmFltValidateBase::PrintClick() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Checked after the dialog because the user may have chosen a different printer in it.
    if (!printer.isValid()) {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！"), this);
        return;
    }
    if (!web1->PrintAll(&printer))
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！"), this);
}

void TfrmFltValidateBase::PreviewClick() {
    QPrintPreviewDialog dialog(this);
    // The preview paints again whenever the paper changes; a page it could
    // not draw is said once, when the preview is closed.
    bool failed = false;
    // The flag can be captured by reference because exec() blocks until the preview is closed, so
    // the painting takes place while this function is still running.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, web1, [this, &failed](QPrinter* printer) {
        if (!web1->PrintAll(printer)) failed = true;
    });
    dialog.exec();
    if (failed) TShareFuncUi::ShowInfo(QStringLiteral("对不起，执行打印预览时出现未知错误！"), this);
}

// The close button arrives here too, since QDialog::reject ends in done. The ini section is the
// object name, the same name the constructor read the bet from.
void TfrmFltValidateBase::done(int r) {
    // Only a bet 单注校验 accepts is kept for next time; a refused one gives
    // way to the bet stored before it, in the ini file and in the box (the
    // window is shown again, not made anew).
    const std::string section = objectName().toStdString();
    const std::string bet = GetSingleChip();
    // Two tests are needed: GetSingleChip returns an empty string for an incomplete bet, and
    // SingleChipFault returns an empty string for a bet without fault. The first must be non-empty
    // and the second empty.
    if (!bet.empty() && TFltValidate::SingleChipFault(bet, CurLottery).empty()) {
        AppIni->WriteString(section, "edtAChip", edtAChip->text().toStdString());
    } else {
        const std::string stored = AppIni->ReadString(section, "edtAChip", TFltValidate::kDefaultSingleChip);
        edtAChip->setText(QString::fromStdString(TFltValidate::InitialSingleChip(stored, CurLottery)));
    }
    // The base class finishes the closing, so the box and the ini file are settled before it is
    // called.
    TfrmFileBase::done(r);
}

}  // namespace vek
