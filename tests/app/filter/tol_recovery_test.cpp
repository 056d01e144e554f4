// 过滤回收, 容错助手 and 二奖缩水校验 on the real program, offscreen, each in a
// program folder of its own and opened where the user opens it: the filter
// menu's actions, a condition dialog's 容错助手 button and the result list's
// pop-up menu.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/chip/fra_chip_single.h"
#include "app/common/progress_runner.h"
#include "app/common/zur_list_view.h"
#include "app/filter/frm_flt_callback.h"
#include "app/filter/frm_flt_err_assistant.h"
#include "app/filter/frm_flt_hz_jo.h"
#include "app/filter/frm_validate26.h"
#include "condition_dialog_test_util.h"
#include "engine/chip/chip_file.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"
#include "engine/common/progress.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/pair_check.h"
#include <QTabWidget>
#include <array>
#include <random>
#include "app/main/frm_main_base.h"
#include "app/stat/stat_chart.h"
#include "engine/filter/hz_jo_filter.h"
#include "engine/filter/recovery.h"
#include "engine/filter/tol_assistant.h"
#include "engine/stat/stat_history.h"
#include <QToolButton>

using namespace vek;
using namespace vek::test;

namespace {

// Splits the bet at its blanks and compares whole entries, so the number has to be given with both
// digits: "01" is found in "01 05 12 20 28 33", while "1" is not.
bool HasNumber(const QString& bet, const QString& number) {
    return bet.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(number);
}

// 号码和值 30-50 over the 1716 bets of 01..13: the pass leaves the removed
// bets in ~FltTZ.vek.
void FilterBySum(TfrmMain* w) {
    // Generating comes first because the pass filters the bets lying in the file. Choosing 6 of 13
    // numbers gives the 1716 bets that the callers use as the total of kept and removed.
    GenerateBets(w);
    w->pgcFilter->setCurrentIndex(1);
    auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3"));
    auto* edt = w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"));
    // A failed check here returns from this helper only, and the calling test runs on. The callers
    // therefore check themselves that kept and removed bets are both there and add up.
    QVERIFY(chk && edt);
    // A click toggles the box, so it is sent only while the box is unticked; clicking a ticked one
    // would drop the filter from the pass.
    if (!chk->isChecked()) ClickWidget(chk);
    edt->setText(QStringLiteral("K|YYYYYYY:号码和值:30-50"));
    ClickWidget(w->btnFilter);
}

// Widens the assistant's issue window to `count` draws ending where it ends,
// and refreshes.
void WidenWindow(TfrmFltErrAssistant* dlg, int count) {
    // The index of the last issue is used in the box of the first issue as well, so both boxes
    // have to list the same issues in the same order, with at least count - 1 older issues beyond
    // the last one.
    const int to = dlg->cbxIssueMax->currentIndex();
    // The order of the list is read off its first two entries. The comparison is by text, which
    // works as long as the issue names have the same length.
    const bool ascending = dlg->cbxIssueMin->count() > 1 &&
                           dlg->cbxIssueMin->itemText(0) < dlg->cbxIssueMin->itemText(1);
    // Both ends belong to the window, hence count - 1. For 50 draws, a last issue at index 99 of
    // an ascending list puts the first at 50; at index 0 of a descending list it goes to 49.
    dlg->cbxIssueMin->setCurrentIndex(ascending ? to - (count - 1) : to + (count - 1));
    ClickWidget(dlg->btnQuery);
}

// Takes the draws from the dialog's own history between the two issues shown, so an engine run
// over them sees the same input as the dialog. They come as plain pointers; use them while the
// dialog is open.
std::vector<const TStatDraw*> WindowOf(TfrmFltErrAssistant* dlg) {
    return dlg->History().WindowDraws(dlg->cbxIssueMin->currentText().toStdString(),
                                      dlg->cbxIssueMax->currentText().toStdString());
}

// The chart's trend points as (label, value).
QList<QPair<QString, int>> TrendPoints(TfrmFltErrAssistant* dlg) {
    // Point values are cut to whole numbers because the engine's values are integers. The result
    // has the same form as EnginePoints, so one comparison covers the count, the order, the labels
    // and the values.
    QList<QPair<QString, int>> out;
    for (int k = 0; k < dlg->Chart1->PointCount(0); ++k)
        out.append({dlg->Chart1->PointLabel(0, k), static_cast<int>(dlg->Chart1->PointValue(0, k))});
    return out;
}

// Builds the expected counterpart of TrendPoints from an engine that has already computed: one
// pair per draw, in the engine's order.
QList<QPair<QString, int>> EnginePoints(const TFltErrAssistant& engine) {
    QList<QPair<QString, int>> out;
    for (const TIssueVal& v : engine.IssueVals()) out.append({QString::fromStdString(v.Issue), v.Value});
    return out;
}

// Gives an empty text when the page file cannot be opened, so a missing page shows up as a failed
// content check in the test that reads it.
QString ReadPage() {
    QFile f(TfrmStat::PageFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// Each test starts a main window of its own and registers its dialog callback before triggering
// the action, because a modal dialog holds the trigger until it is closed. A check that fails
// inside a callback leaves just the callback, so flags such as seen and opened are tested
// afterwards to show that the dialog came up at all.
class TolRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots.
    void initTestCase() { RegisterAppWindows(); }

    void recoveryWithoutRemovedBetsListsNothing();
    void recoveryTakesTickedBetsBackOnceAndUndoReturns();
    void recoveryListCommands();
    void tolAssistantFromTheSumParityDialog();
    void totalTolAssistantReplaysTheWholeSet();
    void pairCheckKeepsWhatTheEngineKeeps();
    void pairCheckHistoryLeavesOutADamagedDraw();
    void pairCheckRefusesADamagedBetFile();
};

// The bets are generated but no filter pass is run, so there are no removed bets to list. The
// dialog still has to open, show zeros and turn down a recovery.
void TolRecoveryTest::recoveryWithoutRemovedBetsListsNothing() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY(w);
    GenerateBets(w);
    QAction* act = w->Action(QStringLiteral("actFltCallback"));
    QVERIFY(act && act->isEnabled());
    bool seen = false;
    WhenModal<TfrmFltCallback>([&](TfrmFltCallback* dlg) {
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("过滤回收"));
        QCOMPARE(dlg->lstFilterTZ->count(), 0);
        QCOMPARE(dlg->lblTotal->text(), QStringLiteral("0"));
        QCOMPARE(dlg->lblSelect->text(), QStringLiteral("0"));
        // 回 收 with nothing ticked says so and leaves the file.
        ClickWidget(dlg->btnCallback);
        QCOMPARE(log.Last(), QStringLiteral("对不起，请先选择您想回收的投注！"));
        ClickWidget(dlg->btnClose);
    });
    act->trigger();
    // Without this the test would pass if the action opened nothing, since the checks sit in the
    // callback.
    QVERIFY(seen);
    QCOMPARE(TotalBets(CurTZFile), 1716);
}

// Follows one recovery through the files: a sum filter splits the bets, the removed ones holding
// 01 are taken back, the same recovery is tried again, and one undo returns to the state right
// after the filter pass.
void TolRecoveryTest::recoveryTakesTickedBetsBackOnceAndUndoReturns() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY(w);
    FilterBySum(w);
    const int kept = TotalBets(CurTZFile);
    const std::vector<std::string> keptBets = BetsOf(CurTZFile);
    const std::vector<std::string> removed = BetsOf(FltTZFile);
    QVERIFY(kept > 0 && !removed.empty());
    // The pass has to split the bets without loss: what is not in the current file is in the file
    // of removed bets.
    QCOMPARE(kept + static_cast<int>(removed.size()), 1716);

    // The expected number of hits is counted from the removed-bets file, independently of the
    // dialog. Each true result adds 1 to the sum.
    int withOne = 0;
    for (const std::string& bet : removed) withOne += HasNumber(QString::fromStdString(bet), QStringLiteral("01"));
    QVERIFY(withOne > 0);

    QAction* act = w->Action(QStringLiteral("actFltCallback"));
    int recovered = -1;
    WhenModal<TfrmFltCallback>([&](TfrmFltCallback* dlg) {
        QCOMPARE(dlg->lstFilterTZ->count(), static_cast<int>(removed.size()));
        QCOMPARE(dlg->lblTotal->text(), QString::number(removed.size()));
        QCOMPARE(dlg->lstFilterTZ->item(0)->text().toStdString(), removed[0]);
        // Clicking an entry shows it in the number frame.
        dlg->lstFilterTZ->setCurrentRow(0);
        QCOMPARE(dlg->GetSingleChip().toStdString(), removed[0]);
        // 查询选择 with 01 ** ** ** ** **: every entry with 01.
        dlg->SetSingleChip(QStringLiteral("01"));
        // Positions without a number are filled up with **, which the query below treats as open,
        // so the one given number decides which entries match.
        QCOMPARE(dlg->GetSingleChip(), QStringLiteral("01 ** ** ** ** **"));
        ClickWidget(dlg->btnQuery);
        QCOMPARE(dlg->lblSelect->text(), QString::number(withOne));
        // Compares in both directions: entries with 01 have to be ticked and the others unticked.
        // The total in the label alone would not show a wrongly chosen entry.
        for (int i = 0; i < dlg->lstFilterTZ->count(); ++i)
            QCOMPARE(dlg->lstFilterTZ->item(i)->checkState() == Qt::Checked,
                     HasNumber(dlg->lstFilterTZ->item(i)->text(), QStringLiteral("01")));
        // 清除选择 and a tick by hand.
        ClickWidget(dlg->btnClear);
        QCOMPARE(dlg->lblSelect->text(), QStringLiteral("0"));
        dlg->lstFilterTZ->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(dlg->lblSelect->text(), QStringLiteral("1"));
        // The tick set by hand is taken off again, so that the query's ticks alone make up the
        // number expected from the recovery.
        dlg->lstFilterTZ->item(1)->setCheckState(Qt::Unchecked);
        ClickWidget(dlg->btnQuery);
        Shot(dlg, QStringLiteral("filter-callback.png"));
        ClickWidget(dlg->btnCallback);
        // Stays at -1 if the dialog does not open or an earlier check ends the callback, which the
        // comparison after the trigger then reports.
        recovered = withOne;
        QCOMPARE(log.Last(), QStringLiteral("本次总计回收投注数：%1注").arg(withOne));
        QCOMPARE(dlg->lstFilterTZ->count(), static_cast<int>(removed.size()) - withOne);
        QCOMPARE(dlg->lblTotal->text(), QString::number(removed.size() - withOne));
        QCOMPARE(dlg->lblSelect->text(), QStringLiteral("0"));
        ClickWidget(dlg->btnClose);
    });
    act->trigger();
    QCOMPARE(recovered, withOne);
    QCOMPARE(TotalBets(CurTZFile), kept + withOne);
    // The record count in the file header is read separately from the bets, as it has to grow
    // together with the records appended.
    QCOMPARE(TChipFileView(CurTZFile, TLotteryInfo{}).Header().RecordCount, kept + withOne);
    QCOMPARE(w->lblResultCount->text(), QString::number(kept + withOne));
    // The kept bets first, then the ticked ones from the last to the first.
    std::vector<std::string> expected = keptBets;
    // Walks the removed bets backwards to match the order of appending. If A, B and C were removed
    // and A and C hold 01, the file ends with C, A.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        if (HasNumber(QString::fromStdString(*it), QStringLiteral("01"))) expected.push_back(*it);
    QCOMPARE(BetsOf(CurTZFile), expected);
    // The removed-bets file is left alone.
    QCOMPARE(BetsOf(FltTZFile), removed);

    // The same bets ticked again join nothing: the file holds them already.
    WhenModal<TfrmFltCallback>([&](TfrmFltCallback* dlg) {
        // The list is filled again from the removed-bets file, which the first recovery did not
        // change, so the entries already taken back are offered once more.
        QCOMPARE(dlg->lstFilterTZ->count(), static_cast<int>(removed.size()));
        dlg->SetSingleChip(QStringLiteral("01"));
        ClickWidget(dlg->btnQuery);
        ClickWidget(dlg->btnCallback);
        QCOMPARE(log.Last(), QStringLiteral("本次总计回收投注数：0注"));
        ClickWidget(dlg->btnClose);
    });
    act->trigger();
    QCOMPARE(BetsOf(CurTZFile), expected);
    const std::vector<std::string> now = BetsOf(CurTZFile);
    // A set drops repeated bets, so equal sizes mean that no bet is in the file twice.
    QCOMPARE(std::set<std::string>(now.begin(), now.end()).size(), now.size());

    // 过滤恢复 takes the recovery back.
    QAction* undo = w->Action(QStringLiteral("actUnDo"));
    QVERIFY(undo->isEnabled());
    undo->trigger();
    // One undo is enough although the recovery ran twice: the second run added no bets and must
    // not stand between the user and the state before the first.
    QCOMPARE(BetsOf(CurTZFile), keptBets);
    QCOMPARE(w->lblResultCount->text(), QString::number(kept));
}

// Checks the commands that work on the list alone. The expected lists are built here from the
// removed bets, and the file itself is compared at the end to show that deleting and sorting did
// not reach it.
void TolRecoveryTest::recoveryListCommands() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY(w);
    FilterBySum(w);
    const std::vector<std::string> removed = BetsOf(FltTZFile);
    // Entries 0 and 2 are deleted below, so at least three are needed, and one more so that
    // something is left to sort and save.
    QVERIFY(removed.size() > 3);
    const QString saved = run.TempPath(QStringLiteral("removed.txt"));
    // The list after deleting entries 0 and 2, and sorted with one more.
    TStrArrayChip left = removed;
    // The higher index goes first. From A B C D this leaves A B D and then B D; erasing entry 0
    // first would move the others up, and index 2 would then hit D.
    left.erase(left.begin() + 2);
    left.erase(left.begin());
    TStrArrayChip sorted = left;
    // The added text begins with 33 while the filtered bets use 01 to 13, so sorting has to carry
    // it from the top of the list, where it is inserted, to the end.
    sorted.push_back("33 32 31 30 29 28");
    std::sort(sorted.begin(), sorted.end());
    bool seen = false;
    WhenModal<TfrmFltCallback>([&](TfrmFltCallback* dlg) {
        // A failed check returns from the callback early; closing on the way out lets the modal
        // loop end instead of leaving the test hanging.
        const TCloseOnExit closer{dlg};
        seen = true;
        // 删 除 takes the ticked entries out of the list only.
        dlg->lstFilterTZ->item(0)->setCheckState(Qt::Checked);
        dlg->lstFilterTZ->item(2)->setCheckState(Qt::Checked);
        ClickWidget(dlg->btnDelete);
        QCOMPARE(dlg->Entries(), left);
        QCOMPARE(dlg->lblTotal->text(), QString::number(left.size()));
        QCOMPARE(dlg->lblSelect->text(), QStringLiteral("0"));
        // 排 序 orders the list by text once; an entry taken back later
        // leaves the others in place.
        dlg->lstFilterTZ->insertItem(0, QStringLiteral("33 32 31 30 29 28"));
        ClickWidget(dlg->btnSort);
        QCOMPARE(dlg->Entries(), sorted);
        // 保 存 writes the list as lines of a text file.
        AnswerFileDialog(saved);
        ClickWidget(dlg->btnSave);
        ClickWidget(dlg->btnClose);
    });
    w->Action(QStringLiteral("actFltCallback"))->trigger();
    QVERIFY(seen);
    std::string expected;
    // The last line ends with a line break too, so the expected text has one after each entry.
    for (const std::string& bet : sorted) expected += bet + "\r\n";
    QCOMPARE(ReadAll(saved.toStdString()), expected);
    // The removed-bets file is untouched.
    QCOMPARE(BetsOf(FltTZFile), removed);
}

// Opens the assistant three times from the same condition dialog: once returning a range, once
// just closed, and once with its issues the wrong way round. The dialog's two tolerance boxes show
// what each visit handed back.
void TolRecoveryTest::tolAssistantFromTheSumParityDialog() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY(w);
    const QString conditions = QStringLiteral("K|YYYYYYn:号码和值:偶数\r\nD|YYYnnnn:尾数和值:奇数\r\nK|nnnYYYn:号码和值:奇数");
    TFilterRow& row = RowOf(w, QStringLiteral("和值奇偶过滤"));
    TickRow(row);
    bool opened = false;
    // Filled inside the assistant's callback and compared after it has closed, when the range
    // should have arrived in the condition dialog.
    int lo = -1, hi = -1;
    OpenRowDialog<TfrmFltHzJo>(row, [&](TfrmFltHzJo* dlg) {
        dlg->SetConditionText(conditions);
        QVERIFY(dlg->ErrAssistantButton()->isEnabled());
        // Registered while the condition dialog is itself modal, so the assistant runs as a second
        // modal window on top of it and has to close before the click further down returns.
        WhenModal<TfrmFltErrAssistant>([&](TfrmFltErrAssistant* a) {
            opened = true;
            QCOMPARE(a->windowTitle(), QStringLiteral("容错助手"));
            QCOMPARE(a->Mode(), TFltErrAssistant::kModeFilter);
            QCOMPARE(a->lblFltName->text(), QStringLiteral("和值奇偶过滤 历史容错统计"));
            WidenWindow(a, 50);
            const std::vector<const TStatDraw*> draws = WindowOf(a);
            QCOMPARE(static_cast<int>(draws.size()), 50);
            QCOMPARE(a->grdIssue->rowCount(), 50);

            // The engine alone over the same draws.
            THzJoFilter filter;
            filter.CondText = conditions.toStdString();
            // The filter has to be prepared from its condition text before the engine is given it.
            // Using the main window's own context keeps the lottery settings the same as in the
            // dialog.
            QVERIFY(filter.ResetAndPrepare(w->MakeFilterContext()));
            TFltErrAssistant engine;
            engine.SetFilter(filter, w->MakeFilterContext());
            engine.Compute(draws);
            QCOMPARE(engine.IssueVals().size(), size_t{50});
            // Demands a real spread of values. If the minimum equalled the maximum, swapped bounds
            // would go unnoticed in the range checks below.
            QVERIFY(engine.ValueMax() > engine.ValueMin());
            lo = engine.ValueMin();
            hi = engine.ValueMax();
            QCOMPARE(TrendPoints(a), EnginePoints(engine));
            QCOMPARE(a->lblFltMin->text(), QString::number(engine.ValueMin()));
            QCOMPARE(a->lblFltMax->text(), QString::number(engine.ValueMax()));
            QVERIFY(a->Chart1->Title().startsWith(QStringLiteral("和值奇偶过滤 容错走势")));
            Shot(a, QStringLiteral("tol-assistant-trend.png"));

            // 直方图: one bar per value that occurs.
            ClickWidget(a->btnChartZFT);
            // Each entry pairs a tolerance value with the number of draws that had it: the first
            // becomes the label of the bar, the second its height.
            const auto bars = engine.Histogram();
            QCOMPARE(a->Chart1->PointCount(TStatChart::kBars), static_cast<int>(bars.size()));
            for (int k = 0; k < static_cast<int>(bars.size()); ++k) {
                QCOMPARE(a->Chart1->PointLabel(TStatChart::kBars, k), QString::number(bars[k].first));
                QCOMPARE(static_cast<int>(a->Chart1->PointValue(TStatChart::kBars, k)), bars[k].second);
            }
            // 统计表: a row per draw and the totals.
            ClickWidget(a->btnHtmlTable);
            QVERIFY(!a->ChartShown());
            const QString page = ReadPage();
            QVERIFY(page.contains(QStringLiteral("平均值：") + QString::fromStdString(engine.AverageText())));
            // The red mark has to occur exactly once per draw of the 50 in the window, so a
            // missing or doubled table row changes the count.
            QCOMPARE(page.count(QStringLiteral("<font color=\"#FF0000\">")), 50);
            Shot(a, QStringLiteral("tol-assistant-table.png"));
            // The range is returned from the table view here, with the chart hidden, so returning
            // does not depend on the view shown.
            ClickWidget(a->btnReturn);
        });
        ClickWidget(dlg->ErrAssistantButton());
        QVERIFY(opened);
        // 返回设置 put the range into this level's boxes.
        QCOMPARE(dlg->edtCanErr1->value(), lo);
        QCOMPARE(dlg->edtCanErr2->value(), hi);
        QCOMPARE(dlg->LastRange, QStringLiteral("%1-%2").arg(lo).arg(hi));

        // Closing the assistant changes nothing.
        dlg->edtCanErr1->setValue(0);
        // Sets values of its own before the assistant is opened again, so that a range written on
        // closing would show.
        dlg->edtCanErr2->setValue(9);
        WhenModal<TfrmFltErrAssistant>([&](TfrmFltErrAssistant* a) { ClickWidget(a->btnClose); });
        ClickWidget(dlg->ErrAssistantButton());
        QCOMPARE(dlg->edtCanErr2->value(), 9);

        // A window whose first issue lies after its last: said, no figures,
        // and 返回设置 hands back no range.
        WhenModal<TfrmFltErrAssistant>([&](TfrmFltErrAssistant* a) {
            // The two issues are put in order by text, so the case works whether the box lists
            // oldest or newest first. The later one then becomes the start and the earlier one the
            // end.
            QString lo = a->cbxIssueMin->itemText(0), hi = a->cbxIssueMin->itemText(1);
            if (lo > hi) std::swap(lo, hi);
            a->cbxIssueMin->setCurrentIndex(a->cbxIssueMin->findText(hi));
            a->cbxIssueMax->setCurrentIndex(a->cbxIssueMax->findText(lo));
            log.Texts.clear();
            ClickWidget(a->btnQuery);
            // The start issue comes first in the message, so the later issue fills %1 and the
            // earlier one %2. The log was cleared before the click, which makes this the single
            // message it may hold.
            QCOMPARE(log.Texts, QStringList{QStringLiteral("起始期号 %1 大于结束期号 %2，请重新选择期号范围！").arg(hi, lo)});
            QVERIFY(a->lblFltMin->text().isEmpty());
            QVERIFY(a->lblFltMax->text().isEmpty());
            QCOMPARE(a->grdIssue->rowCount(), 0);
            // 返回设置 is not even offered.
            const bool offered = a->btnReturn->isEnabled();
            ClickWidget(a->btnClose);
            QVERIFY(!offered);
        });
        ClickWidget(dlg->ErrAssistantButton());
        QCOMPARE(dlg->edtCanErr1->value(), 0);
        QCOMPARE(dlg->edtCanErr2->value(), 9);
        dlg->btnClose->click();
    });
    QVERIFY(opened);
}

// Covers the assistant for the total tolerance: first with no filter ticked, then with two filters
// of different kinds, whose tolerances are replayed together and returned to the main window as
// one range.
void TolRecoveryTest::totalTolAssistantReplaysTheWholeSet() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY(w);
    QAction* total = w->Action(QStringLiteral("actTotalTolAssistant"));
    // With no filter ticked there is nothing to total: said, no window.
    {
        bool opened = false;
        // No window is expected here, so a timer looks for one instead. Timers keep running inside
        // a modal loop: should the assistant open, it is rejected within a few milliseconds and
        // the test fails instead of waiting for ever. The timer ends with this block and cannot
        // close the window opened later.
        QTimer guard;
        guard.setInterval(5);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto* a = qobject_cast<TfrmFltErrAssistant*>(QApplication::activeModalWidget())) {
                opened = true;
                a->reject();
            }
        });
        guard.start();
        log.Texts.clear();
        total->trigger();
        guard.stop();
        QVERIFY(!opened);
        QCOMPARE(log.Texts.size(), 1);
        QVERIFY2(log.Texts[0].startsWith(QStringLiteral("当前没有勾选任何过滤条件，无法统计总容错！")),
                 qPrintable(log.Texts[0]));
        QVERIFY(!w->chkTotalErr->isChecked());
    }
    TFilterRow& parity = RowOf(w, QStringLiteral("和值奇偶过滤"));
    TickRow(parity);
    parity.RowEdit->setText(QStringLiteral("K|YYYYYYn:号码和值:偶数\r\nD|YYYnnnn:尾数和值:奇数"));
    if (!parity.TolCheck->isChecked()) ClickWidget(parity.TolCheck);
    w->pgcFilter->setCurrentIndex(1);
    auto* sumChk = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3"));
    auto* sumEdt = w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"));
    if (!sumChk->isChecked()) ClickWidget(sumChk);
    sumEdt->setText(QStringLiteral("K|YYYYYYY:号码和值:90-120"));

    QAction* act = w->Action(QStringLiteral("actTotalTolAssistant"));
    QVERIFY(act && act->isEnabled());
    // The starting state has to be off and locked; otherwise the checks after the return would not
    // show that returning the range switched these controls on.
    QVERIFY(!w->chkTotalErr->isChecked());
    QVERIFY(!w->cbxTotalErr1->isEnabled() && !parity.TolCheck->isEnabled());
    // Setting up the rows may already have marked the plan as changed. Cleared here, the flag
    // tells at the end what the returned range did.
    ProjModified = false;
    QString range;
    WhenModal<TfrmFltErrAssistant>([&](TfrmFltErrAssistant* a) {
        QCOMPARE(a->Mode(), TFltErrAssistant::kModeTotal);
        // Captioned as its menu entry and help topic name it.
        QCOMPARE(a->windowTitle(), QStringLiteral("总容错助手"));
        QCOMPARE(a->lblHeader->text(), QStringLiteral("总容错助手"));
        QCOMPARE(a->StatTitle(), QStringLiteral("总容错"));
        QCOMPARE(a->lblFltName->text(), QStringLiteral("总容错 历史总容错统计"));
        WidenWindow(a, 50);
        // The set must hold exactly the two ticked filters before it serves as the reference,
        // because the engine below replays whatever is in it.
        QVERIFY(FilterFactory && FilterFactory->GetCount() == 2);
        TFltErrAssistant engine;
        engine.SetTotal(*FilterFactory);
        engine.Compute(WindowOf(a));
        QCOMPARE(engine.IssueVals().size(), size_t{50});
        QCOMPARE(TrendPoints(a), EnginePoints(engine));
        // Kept outside the callback, since the main window receives the range after the dialog has
        // closed.
        range = a->RangeText();
        QCOMPARE(range, QString::fromStdString(engine.RangeText()));
        Shot(a, QStringLiteral("total-tol-assistant.png"));
        ClickWidget(a->btnReturn);
    });
    act->trigger();
    QVERIFY(!range.isEmpty());
    QVERIFY(w->chkTotalErr->isChecked());
    // The two bounds are joined again in the min-max form that the assistant gives, so one
    // comparison covers both boxes.
    QCOMPARE(w->cbxTotalErr1->currentText() + QLatin1Char('-') + w->cbxTotalErr2->currentText(), range);
    // As the user's own tick leaves them: both bounds and the ticked rows'
    // tolerance boxes usable, the plan changed.
    QVERIFY(w->cbxTotalErr1->isEnabled() && w->cbxTotalErr2->isEnabled());
    QVERIFY(parity.TolCheck->isEnabled());
    for (const TFilterRow& r : w->SupRows)
        if (r.RowCheck == sumChk) QVERIFY(r.TolCheck->isEnabled());
    QVERIFY(ProjModified);
}

// Runs the engine on copies of a large bet file first, then the dialog on the file itself, and
// expects the same counts and the same remaining bets. Refused and cancelled runs come before the
// real one because they must leave the input as it was.
void TolRecoveryTest::pairCheckKeepsWhatTheEngineKeeps() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY(w);
    QCOMPARE(CurLottery.ACount, 6);
    // 20,000 different bets of 6 from 33.
    std::vector<std::string> bets;
    {
        // A fixed seed with plain remainders gives the same bets on every run, so a failure can be
        // repeated.
        std::mt19937_64 rng(29);
        std::set<uint64_t> seen;
        while (bets.size() < 20000) {
            // Bits 1 to 33 stand for the numbers. Drawing a number twice sets the same bit again,
            // so the loop goes on until six different bits are set.
            uint64_t m = 0;
            while (__builtin_popcountll(m) < 6) m |= uint64_t{1} << (1 + rng() % 33);
            // The insert reports false for a combination already drawn. It is skipped without
            // being counted, so the loop ends with 20,000 different bets.
            if (!seen.insert(m).second) continue;
            std::string text;
            // Going through the bits upwards puts the numbers in ascending order with two digits
            // each: bits 3, 8, 11, 20, 27 and 33 become "03 08 11 20 27 33".
            for (int b = 1; b <= 33; ++b)
                if (m >> b & 1) text += (text.empty() ? "" : " ") + QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0')).toStdString();
            bets.push_back(text);
        }
    }
    SaveChipRecords(CurTZFile, TChipRecords::FromLines(bets));
    // The file was written behind the main window's back, so the result page is shown again to
    // make it read the new bets.
    w->ShowResultPage(std::string(), 1, true);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("20000"));
    // The dialog rewrites the current bet file at the end, so the references are taken from this
    // copy. The quick check gets another copy, since it rewrites the file it is given and the
    // statistics need all the bets.
    const std::string copy = run.TempPath(QStringLiteral("copy.vek")).toStdString();
    CopyFileReplacing(CurTZFile, copy, TLotteryInfo{});

    // The engine alone: counts, hits of one draw, and the quick check 2-4.
    std::vector<std::string> statBets;
    std::vector<int32_t> statCounts;
    std::string error;
    QVERIFY(TPairCheck::PairStatistics(TLotteryInfo{}, copy, 5, nullptr, statBets, statCounts, error));
    const std::string quick = run.TempPath(QStringLiteral("quick.vek")).toStdString();
    CopyFileReplacing(copy, quick, TLotteryInfo{});
    const TPairRunResult engine = TPairCheck::RunQuick(TLotteryInfo{}, quick, 5, 2, 4, nullptr, nullptr);
    QCOMPARE(engine.State, TPairRunResult::Outcome::Done);
    // Some bets have to stay and some have to go; with all or none kept, the comparison with the
    // dialog would say little.
    QVERIFY(engine.Kept > 0 && engine.Kept < 20000);
    const std::vector<std::string> expected = BetsOf(quick);

    QAction* act = w->Action(QStringLiteral("actValidate26"));
    QVERIFY(act && act->isEnabled());
    bool seen = false;
    WhenModal<TfrmValidate26>([&](TfrmValidate26* dlg) {
        const TCloseOnExit closer{dlg};
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("类162注校验选注"));
        QCOMPARE(dlg->pageFlt->count(), 6);
        QCOMPARE(dlg->pageFlt->currentIndex(), TfrmValidate26::kPageStat);
        // All six pages exist, but those before the statistics page are hidden, so the page
        // numbers keep their meaning.
        for (int page = 0; page < 6; ++page)
            QCOMPARE(dlg->pageFlt->isTabVisible(page), page >= TfrmValidate26::kPageStat);
        QCOMPARE(dlg->MatchCount(), 5);
        QCOMPARE(dlg->CombCount->count(), 5);
        QCOMPARE(dlg->lblFastRange->text(), QStringLiteral("命中5个号码范围："));
        QCOMPARE(dlg->edtFastMin->value(), 20);
        QCOMPARE(dlg->edtFastMax->value(), 48);
        QCOMPARE(dlg->lblFastInfo->text(), QString::fromStdString(TPairCheck::ExplanationText(6)));

        // 开始统计: each bet with the number of bets sharing five numbers.
        ClickWidget(dlg->btnStat);
        QCOMPARE(dlg->lblStatCount->text(), QStringLiteral("20000"));
        QCOMPARE(dlg->lvwStat->topLevelItemCount(), 20000);
        QCOMPARE(dlg->lvwStat->headerItem()->text(1), QStringLiteral("[ 匹配5号码个数 ]"));
        bool same = true;
        // Stops at the first difference and reports through one flag. The order has to agree as
        // well, because rows are compared by position.
        for (int i = 0; i < 20000 && same; ++i)
            same = dlg->lvwStat->topLevelItem(i)->text(0).toStdString() == statBets[static_cast<size_t>(i)] &&
                   dlg->lvwStat->topLevelItem(i)->text(1).toInt() == statCounts[static_cast<size_t>(i)];
        QVERIFY(same);
        // Another K follows in the labels.
        dlg->CombCount->setCurrentIndex(1);
        QCOMPARE(dlg->MatchCount(), 4);
        QCOMPARE(dlg->lblFastRange->text(), QStringLiteral("命中4个号码范围："));
        // Set back to five matching numbers, the value the engine's reference results were
        // computed with.
        dlg->CombCount->setCurrentIndex(0);

        // 历史命中统计 of the chosen draw: one row, every bet counted once.
        dlg->pageFlt->setCurrentIndex(TfrmValidate26::kPageHistory);
        QVERIFY(!dlg->lblKjResult->text().isEmpty());
        ClickWidget(dlg->btnHisStat);
        QCOMPARE(dlg->ZurListView1->topLevelItemCount(), 1);
        std::array<int64_t, 8> hits{};
        QVERIFY(TPairCheck::HistoryHits(TLotteryInfo{}, copy, dlg->lblKjResult->text().toStdString(), 5, nullptr, hits,
                                        error));
        int64_t sum = 0;
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(dlg->ZurListView1->topLevelItem(0)->text(c).toLongLong(), hits[static_cast<size_t>(c)]);
            sum += hits[static_cast<size_t>(c)];
        }
        // Each bet falls into exactly one of the eight columns, so together they have to give the
        // number of bets in the file.
        QCOMPARE(sum, int64_t{20000});
        Shot(dlg, QStringLiteral("pair-check-history.png"));

        // Every heading of the history table shows whole: none narrower
        // than its text, none cut by the view's right edge.
        QApplication::processEvents();
        QHeaderView* heads = dlg->ZurListView1->header();
        for (int c = 0; c < dlg->ZurListView1->columnCount(); ++c)
            QVERIFY2(heads->sectionSize(c) >= heads->sectionSizeHint(c),
                     qPrintable(dlg->ZurListView1->headerItem()->text(c)));
        QVERIFY2(heads->length() <= dlg->ZurListView1->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(heads->length()).arg(dlg->ZurListView1->viewport()->width())));

        // A minimum above the maximum is refused naming both; the bets stay.
        dlg->pageFlt->setCurrentIndex(TfrmValidate26::kPageStat);
        dlg->edtFastMin->setValue(48);
        dlg->edtFastMax->setValue(20);
        {
            // The whole file is compared byte by byte, which also notices a rewrite that keeps the
            // same number of bets.
            const std::string unchanged = ReadAll(CurTZFile);
            log.Texts.clear();
            ClickWidget(dlg->btnOK);
            QCOMPARE(log.Texts, QStringList{QStringLiteral("命中5个号码范围的最小值 48 大于最大值 20，请重新设置！")});
            QCOMPARE(ReadAll(CurTZFile), unchanged);
        }

        // A cancelled check leaves the bet file.
        dlg->pageFlt->setCurrentIndex(TfrmValidate26::kPageStat);
        dlg->edtFastMin->setValue(2);
        // The range is made valid again first. With 48 to 20 still set, the run would be refused
        // for the range and the cancelling would not be tested.
        dlg->edtFastMax->setValue(4);
        const std::string before = ReadAll(CurTZFile);
        // Replaces the way long tasks are run: the task is called directly with a progress object
        // that cancels it, and false is returned to report that it did not finish.
        SetLoopRunner([](const std::function<void(IProgress&)>& task, const QString&) {
            CancelAtPollProgress cancel(1);
            task(cancel);
            return !cancel.Cancelled();
        });
        ClickWidget(dlg->btnOK);
        // The replacement is taken out before the next click, since the real run below would
        // otherwise be cancelled as well.
        SetLoopRunner({});
        QCOMPARE(ReadAll(CurTZFile), before);

        // 开始校验选注: the quick check with 2-4.
        ClickWidget(dlg->btnOK);
        QCOMPARE(log.Last(), QStringLiteral("处理后总投注数为：%1注").arg(engine.Kept));
        Shot(dlg, QStringLiteral("pair-check.png"));
        ClickWidget(dlg->btnClose);
    });
    act->trigger();
    QVERIFY(seen);
    QCOMPARE(BetsOf(CurTZFile), expected);
    QCOMPARE(w->lblResultCount->text(), QString::number(engine.Kept));
    // Read with 0 as the fallback, so a setting that was not stored differs from the expected 2
    // and fails.
    QCOMPARE(AppIni->ReadInteger("TfrmValidate26", "edtFastMin", 0), 2);
    QCOMPARE(AppIni->ReadInteger("TfrmValidate26", "edtFastMax", 0), 4);
    QCOMPARE(AppIni->ReadInteger("TfrmValidate26", "pageFlt", 0), TfrmValidate26::kPageStat);

    // 过滤恢复 brings the 20,000 back; the settings come back with the dialog.
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QCOMPARE(TotalBets(CurTZFile), 20000);
    // The page is changed in the settings themselves, so that opening on the history page shows it
    // was read from there and not left over from the last visit.
    AppIni->WriteInteger("TfrmValidate26", "pageFlt", TfrmValidate26::kPageHistory);
    WhenModal<TfrmValidate26>([&](TfrmValidate26* dlg) {
        QCOMPARE(dlg->edtFastMin->value(), 2);
        QCOMPARE(dlg->edtFastMax->value(), 4);
        QCOMPARE(dlg->pageFlt->currentIndex(), TfrmValidate26::kPageHistory);
        // An inverted range is not kept when the dialog closes.
        dlg->edtFastMin->setValue(9);
        dlg->edtFastMax->setValue(3);
        ClickWidget(dlg->btnClose);
    });
    act->trigger();
    // The values 9 and 3 are dropped as a pair, and the last valid range, 2 to 4, stays in the
    // settings.
    QCOMPARE(AppIni->ReadInteger("TfrmValidate26", "edtFastMin", 0), 2);
    QCOMPARE(AppIni->ReadInteger("TfrmValidate26", "edtFastMax", 0), 4);
}

void TolRecoveryTest::pairCheckHistoryLeavesOutADamagedDraw() {
    // A stored draw typed in wrongly is not offered to 历史命中统计 (its hits
    // would be of numbers it never had); it is named once, the others stay.
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY(w);
    TStatHistory history;
    history.Load(*dmLottery, CurLottery);
    const std::string latest = history.GetPrevIssue(CurIssue);
    // Two draws before the latest one: the dialog opens on the latest, so the damaged draw must
    // not be the one chosen at the start.
    const std::string bad = history.GetPrevIssue(history.GetPrevIssue(latest));
    const QString result = QString::fromUtf8(kDamagedDraw);
    QVERIFY(DamageStoredDraw(bad));
    SaveChipRecords(CurTZFile, TChipRecords::FromLines({"01 02 03 04 05 06", "01 02 03 04 05 07"}));
    w->ShowResultPage(std::string(), 1, true);

    bool seen = false;
    WhenModal<TfrmValidate26>([&](TfrmValidate26* dlg) {
        const TCloseOnExit closer{dlg};
        seen = true;
        QVERIFY2(log.Texts.size() == 1, qPrintable(log.Texts.join(QStringLiteral("\n----\n"))));
        QVERIFY2(log.Texts[0].startsWith(QStringLiteral("对不起，第 %1 期开奖结果有误（%2），统计不使用该期！")
                                             .arg(QString::fromStdString(bad), result)),
                 qPrintable(log.Texts[0]));
        QCOMPARE(dlg->cbxIssueMin->findText(QString::fromStdString(bad)), -1);
        // This history was loaded before the draw was damaged and still lists it, hence one issue
        // fewer in the dialog.
        QCOMPARE(dlg->cbxIssueMin->count(), static_cast<int>(history.IssueList().size()) - 1);
        // Opened on the latest draw before the issue bet on, as always.
        QCOMPARE(dlg->cbxIssueMin->currentText(), QString::fromStdString(latest));
        dlg->pageFlt->setCurrentIndex(TfrmValidate26::kPageHistory);
        ClickWidget(dlg->btnHisStat);
        QCOMPARE(dlg->ZurListView1->topLevelItemCount(), 1);
        // The message came while the dialog was opening, and computing the statistics must not
        // repeat it.
        QCOMPARE(log.Texts.size(), 1);
        dlg->reject();
    });
    w->Action(QStringLiteral("actValidate26"))->trigger();
    QVERIFY(seen);
}

// 二奖缩水校验 over a bet file whose bytes 64-127 a power cut zeroed: the
// check names the broken record and leaves the file as it was, instead of
// rewriting it as 210 bets with the zeros turned to blanks.
void TolRecoveryTest::pairCheckRefusesADamagedBetFile() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY(w);
    WritePowerCutBetFile(CurTZFile);
    // Taken after the damage is written, as the reference for the comparison at the end.
    const std::string bytes = ReadAll(CurTZFile);

    bool seen = false;
    WhenModal<TfrmValidate26>([&](TfrmValidate26* dlg) {
        const TCloseOnExit closer{dlg};
        seen = true;
        dlg->pageFlt->setCurrentIndex(TfrmValidate26::kPageStat);
        dlg->edtFastMin->setValue(0);
        // A valid range, so the refusal can come from the broken record and not from the bounds.
        dlg->edtFastMax->setValue(48);
        log.Texts.clear();
        ClickWidget(dlg->btnOK);
        QVERIFY2(log.Last().contains(QStringLiteral("第 2 注投注格式错误：01 02 03 04 05（记录含零字节，文件已损坏）")),
                 qPrintable(log.Texts.join('|')));
        // A count of processed bets would mean that the check had run through in spite of the
        // broken record.
        QVERIFY(!log.Texts.join('|').contains(QStringLiteral("处理后总投注数为")));
        ClickWidget(dlg->btnClose);
    });
    w->Action(QStringLiteral("actValidate26"))->trigger();
    QVERIFY(seen);
    QCOMPARE(ReadAll(CurTZFile), bytes);
}

QTEST_MAIN(TolRecoveryTest)
#include "tol_recovery_test.moc"
