// The win query and the result-set statistics, opened from the real main
// window offscreen after generating 双色球 bets (every 6 of 01-13, 1716 bets):
// F3 and an issue's draw list the winners; one grade limits the list; the
// results are saved; 结果分布统计 and 号码分布统计 count the bets; the long
// runs keep what they counted when cancelled; the bet file stays as it was.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/chip/fra_chip_code.h"
#include "app/chip/loc_select.h"
#include "app/common/globals.h"
#include "app/common/progress_runner.h"
#include "app/common/share_func_ui.h"
#include "app/common/zur_list_view.h"
#include "app/data/frm_lottery_data.h"
#include "app/main/app_start.h"
#include "app/main/frm_main.h"
#include "app/stat/frm_result_stat.h"
#include "app/stat/frm_shot_query.h"
#include "app/stat/stat_chart.h"
#include "app/stat/stat_html_view.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/vek_result.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"

#include "../filter/condition_dialog_test_util.h"

using namespace vek;
using vek::test::AnswerFileDialog;
using vek::test::ReadAll;
using vek::test::WhenModal;
using vek::test::DamageStoredDraw;

namespace {

// Drives the running program's windows for the win query and the result statistics, and compares
// what they show with counts worked out here by combinatorics. The test slots start a program run,
// put bets into the file at CurTZFile by generating or saving them, register a callback for a
// modal dialog and then open that dialog by key or menu action. The checks run inside the
// callback, while the call that opened the dialog is still blocked. Message boxes are collected in
// m_messages and m_icons, so a test clears m_messages before a step whose messages it counts. The
// loop runner is global state: a test that replaces it sets it back with an empty one before the
// next ordinary query.
int64_t Choose(int n, int k) {
    // An impossible choice counts as 0, which the win query test relies on: with only five drawn
    // numbers among 01-13, Choose(5, 6) is 0 and the expected summary leaves out the 二等奖 line.
    if (k < 0 || k > n) return 0;
    int64_t r = 1;
    // Multiplying before dividing keeps every step a whole number, because r is C(n-k+i, i) after
    // step i. Choose(13, 6) runs through 8, 36, 120, 330, 792 and ends at 1716.
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// F3 on the main window, as the user presses it.
void PressF3(QWidget* main) {
    // Shortcuts reach only the active window, so the key has to wait for activation. A QVERIFY
    // that fails in here leaves just this helper, not the calling test; the caller notices through
    // its own check that the dialog was seen.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F3);
}

// A loop runner that cancels at the loop's `poll`-th look at the cancel flag.
void CancelAtPoll(int poll) {
    // The poll number is captured by value because the runner is stored and called after this
    // function has returned. The runner reports false once cancelled, as an interrupted loop
    // would. It stays in force for every later loop until SetLoopRunner({}) is called.
    SetLoopRunner([poll](const std::function<void(IProgress&)>& task, const QString&) {
        CancelAtPollProgress cancel(poll);
        task(cancel);
        return !cancel.Cancelled();
    });
}

// A loop runner whose progress keeps the figures the loop reported.
struct TSeenProgress : NullProgress {
    // Starting at -1 keeps a figure that was never reported apart from a reported 0.
    int64_t Max = -1, Pos = -1, MostPos = -1;
    void SetMax(int64_t value) override { Max = value; }
    void SetPos(int64_t value) override {
        Pos = value;
        // The highest position is kept separately, so a loop that runs past its maximum and then
        // steps back to it is still noticed.
        MostPos = std::max(MostPos, value);
    }
};
void RecordProgress(TSeenProgress& seen) {
    // The runner holds a reference to the caller's object, so that object must live until the
    // runner is replaced.
    SetLoopRunner([&seen](const std::function<void(IProgress&)>& task, const QString&) {
        // Each loop starts from fresh figures, so what is read afterwards belongs to the last loop
        // alone.
        seen = TSeenProgress();
        task(seen);
        return true;
    });
}

// The sum of the counts of a summary message ("… N 个，共 …" per line).
int64_t SummaryCount(const QString& message) {
    // Adds up the number in front of each \" 个，共 \" and ignores the money after it: \"四等奖  8 个，共
    // 1600 元\" adds 8. A message without such a line gives 0. The tests use it on message boxes
    // and on the status line alike, to compare either with the number of rows listed.
    int64_t n = 0;
    static const QRegularExpression count(QStringLiteral("  (\\d+) 个，共 "));
    for (auto it = count.globalMatch(message); it.hasNext();) n += it.next().captured(1).toLongLong();
    return n;
}

// The bars of a chart: their labels and their values.
QStringList Labels(const TStatChart* chart) {
    QStringList out;
    for (int i = 0; i < chart->PointCount(TStatChart::kBars); ++i) out << chart->PointLabel(TStatChart::kBars, i);
    return out;
}
QList<qreal> Values(const TStatChart* chart) {
    QList<qreal> out;
    for (int i = 0; i < chart->PointCount(TStatChart::kBars); ++i) out << chart->PointValue(TStatChart::kBars, i);
    return out;
}

// Reads the displayed text in the model's present row order, so after a sort the result follows
// the sorted order.
QStringList Column(const QAbstractItemModel* m, int column) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, column).data().toString();
    return out;
}

}  // namespace

// Each slot starts its own TProgramRun and shares no bets with the others. Qt Test calls init
// before and cleanup after each slot, also when the slot has failed.
class ResultQueryTest : public QObject, private test::TProgramTestFixture {
    Q_OBJECT
private slots:
    void init() { BeginTest(QMessageBox::Ok); }
    void cleanup() { EndTest(); }

    void winQueryListsWinnersPerGrade();
    void winQueryRefusalsAndDrawSources();
    void winQueryOfALotteryWithTwoSpecialNumbers();
    void resultDistributionByFeatureAndPositions();
    void distributionOfManyValuesAndOfNoBets();
    void codeCountsAndCombinations();
    void codeCountTakesARecordWithoutPlusAsFirstZoneNumbers();

private:
    // Gives null when the program did not start, which the callers must check before using the
    // window. The run belongs to the caller and has to outlive the returned pointer.
    TfrmMain* StartWithBets(TProgramRun& run) {
        TfrmMain* w = StartRun(run);
        if (w) test::GenerateBets(w);
        return w;
    }
    // The wait is skipped unless a screenshot folder is set, so ordinary runs lose no time on it.
    static void Shot(QWidget* w, const QString& name) {
        // Charts lay out their axes on later events.
        if (!qEnvironmentVariableIsEmpty("VEK_SCREENSHOT_DIR")) QTest::qWait(200);
        test::Shot(w, name);
    }
};

// Runs one dialog through a chain of queries, each building on the state the previous one left:
// all grades, one grade, a grade without winners, cancelled runs, a wildcard draw and a damaged
// bet file. The expected numbers all come from m, the count of drawn numbers among 01-13. Steps
// that change the grade or the loop runner put it back before the next step needs it.
void ResultQueryTest::winQueryListsWinnersPerGrade() {
    TProgramRun run;
    TfrmMain* w = StartWithBets(run);
    QVERIFY(w);
    const std::string before = ReadAll(CurTZFile);
    // The file is a 32-byte header followed by records of equal width. Six two-digit numbers with
    // five blanks between them make 17 bytes, so 1716 bets take 32 + 29172 = 29204 bytes. The
    // offsets further down depend on this layout.
    QCOMPARE(before.size(), size_t{32 + 1716 * 17});
    const QString saved = QString::fromStdString(m_folder) + QStringLiteral("/User/winners.txt");

    // A failing QVERIFY inside the callback returns from the callback only. The flag, set as its
    // first action and checked after the dialog has closed, tells that the dialog opened at all,
    // since otherwise none of the checks would have run.
    bool seen = false;
    WhenModal<TfrmShotQuery>([&](TfrmShotQuery* dlg) {
        // Rejects the dialog on every way out of the callback. Without it a check that fails early
        // would leave the modal dialog open and the test waiting for it.
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("中奖查询"));
        QCOMPARE(dlg->cbxFW->count(), 7);
        QCOMPARE(dlg->cbxFW->itemText(0), QStringLiteral("所有奖项"));
        QCOMPARE(dlg->cbxFW->itemText(6), QStringLiteral("六等奖"));
        QVERIFY(dlg->btnQuery->isEnabled());
        // Six base numbers offering ** and 01-33, and the special number
        // offering the blue balls' ** and 01-16.
        auto& combos = dlg->fraKjSingle1->ChipCombos;
        for (int i = 0; i < 7; ++i) QVERIFY(!combos[i]->isHidden());
        QVERIFY(combos[7]->isHidden());
        QCOMPARE(dlg->fraKjSingle1->BitLabels[6]->text(), QStringLiteral("特别码"));
        // The entry \"**\" comes first, so a box holds one item more than its zone has numbers: 33
        // + 1 = 34 and 16 + 1 = 17. It also makes the index of an item equal to its number.
        QCOMPARE(combos[5]->count(), 34);
        QCOMPARE(combos[6]->count(), 17);
        QCOMPARE(combos[6]->itemText(16), QStringLiteral("16"));
        QCOMPARE(combos[0]->currentText(), QStringLiteral("**"));
        // The draw picker is there.
        QVERIFY(dlg->btnComplexInput->isEnabled());

        // An issue whose draw holds at least five of 01-13: winners of two
        // grades at least.
        int m = 0, issueIndex = -1;
        std::string draw;
        for (int i = 0; i < dlg->cbxIssue->count() && issueIndex < 0; ++i) {
            draw = TShotQuery::DrawOfIssue(*dmLottery, 1, dlg->cbxIssue->itemText(i).toStdString());
            m = 0;
            // The k-th number starts at character k * 3, and the size check skips issues whose
            // draw is missing or too short for six numbers. When the loop stops at an issue, m
            // still holds the count for that draw, and the expected winners are computed from it.
            for (int k = 0; k < 6 && draw.size() >= 17; ++k) m += std::stoi(draw.substr(k * 3, 2)) <= 13;
            if (m >= 5) issueIndex = i;
        }
        QVERIFY(issueIndex >= 0);
        dlg->cbxIssue->setCurrentIndex(issueIndex);
        QString shown;
        dlg->GetDrawText(shown);
        QCOMPARE(shown.toStdString(), draw);

        // Bets without a blue number hit "+0": 6+0 二等奖, 5+0 四等奖, 4+0 五等奖.
        const int64_t six = Choose(m, 6), five = Choose(m, 5) * Choose(13 - m, 1),
                      four = Choose(m, 4) * Choose(13 - m, 2);
        m_messages.clear();
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_icons.last(), QMessageBox::Information);
        QString expected = QStringLiteral("本次查询结果如下：\r\n\r\n");
        // Grades without a winner get no line. With m at 5 or 6 the 五等奖 line is certain, so it is
        // added without a condition.
        if (six) expected += QStringLiteral("二等奖  %1 个，共 0 元\r\n").arg(six);
        if (five) expected += QStringLiteral("四等奖  %1 个，共 %2 元\r\n").arg(five).arg(five * 200);
        expected += QStringLiteral("五等奖  %1 个，共 %2 元\r\n").arg(four).arg(four * 10);
        QCOMPARE(m_messages.last(), expected);
        QVERIFY(dlg->stpInfo->text().contains(QStringLiteral("五等奖  %1 个").arg(four)));

        // The model is fetched once and read after every later query, so the checks rely on the
        // grid keeping the same model and refilling it.
        const QAbstractItemModel* grid = dlg->DBGrid1->model();
        QCOMPARE(grid->rowCount(), static_cast<int>(six + five + four));
        QCOMPARE(grid->headerData(2, Qt::Horizontal).toString(), QStringLiteral("中奖类型"));
        QCOMPARE(grid->headerData(3, Qt::Horizontal).toString(), QStringLiteral("中奖金额"));
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString name = grid->index(r, 2).data().toString();
            const QString bonus = grid->index(r, 3).data().toString();
            QVERIFY2((name == QStringLiteral("五等奖") && bonus == QStringLiteral("10")) ||
                         (name == QStringLiteral("四等奖") && bonus == QStringLiteral("200")) ||
                         (name == QStringLiteral("二等奖") && bonus == QStringLiteral("0")),
                     qPrintable(name + bonus));
        }
        // In bet order, each row the bet the file holds at that number.
        const QStringList ids = Column(grid, 0);
        // Strictly rising numbers also prove that no bet is listed twice.
        for (int r = 1; r < ids.size(); ++r) QVERIFY(ids[r - 1].toLongLong() < ids[r].toLongLong());
        const int64_t first = ids[0].toLongLong();
        // Bet numbers start at 1, records at offset 32: bet 3 begins at 32 + 2 * 17 = 66.
        QCOMPARE(grid->index(0, 1).data().toString().toStdString(),
                 Trim(before.substr(32 + static_cast<size_t>(first - 1) * 17, 17)));
        Shot(dlg, QStringLiteral("shot-query.png"));

        // A header click sorts by that column: 中奖金额, largest after the
        // second click.
        QHeaderView* header = dlg->DBGrid1->horizontalHeader();
        // The point lies 10 pixels inside the column, clear of its left edge, where a press would
        // take hold of the resize handle. The click goes to the viewport because that is the
        // widget receiving a header's mouse events.
        const QPoint bonusTitle(header->sectionViewportPosition(3) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, bonusTitle);
        const QString low = grid->index(0, 3).data().toString();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, bonusTitle);
        const QString high = grid->index(0, 3).data().toString();
        // This needs rows with at least two different amounts, the reason for searching a draw
        // with m of 5 or more: with m = 5 the first row shows 10 after one click and 200 after
        // two.
        QVERIFY2(low.toInt() < high.toInt(), qPrintable(low + " " + high));

        // 保存结果: one line per row, fields separated by the character 7.
        AnswerFileDialog(saved);
        test::ClickWidget(dlg->btnSave);
        const std::string text = ReadAll(saved.toStdString());
        QCOMPARE(static_cast<int64_t>(std::count(text.begin(), text.end(), '\n')), six + five + four);
        // The literal is split before 10 because a hex escape takes in all hex digits that follow;
        // written in one piece, \\x0710 would be read as a single character code.
        QVERIFY(text.find("\x07五等奖\x07" "10\r\n") != std::string::npos);

        // One grade: only its winners.
        dlg->cbxFW->setCurrentText(QStringLiteral("五等奖"));
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(m_messages.last(), QStringLiteral("本次查询结果如下：\r\n\r\n五等奖  %1 个，共 %2 元\r\n")
                                        .arg(four)
                                        .arg(four * 10));
        QCOMPARE(grid->rowCount(), static_cast<int>(four));
        const QStringList names = Column(grid, 2);
        QCOMPARE(QSet<QString>(names.begin(), names.end()), QSet<QString>{QStringLiteral("五等奖")});

        // 一等奖 needs the blue number, which no bet holds.
        dlg->cbxFW->setCurrentText(QStringLiteral("一等奖"));
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(m_messages.last(), QStringLiteral("本次查询没有找到符合您的查询条件的投注！"));
        QCOMPARE(grid->rowCount(), 0);
        m_messages.clear();
        test::ClickWidget(dlg->btnSave);
        QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，查询结果为空！")});

        // The progress counts the file's records and ends at the last.
        dlg->cbxFW->setCurrentIndex(0);
        TSeenProgress progress;
        RecordProgress(progress);
        test::ClickWidget(dlg->btnQuery);
        // Takes the recorder out of use while the object it refers to still exists, and lets the
        // next queries run normally.
        SetLoopRunner({});
        QCOMPARE(progress.Max, int64_t{1716});
        QCOMPARE(progress.Pos, int64_t{1716});
        QCOMPARE(progress.MostPos, int64_t{1716});
        QCOMPARE(grid->rowCount(), static_cast<int>(six + five + four));

        // Cancelled at the second poll (bet 400): the winners found until
        // then are listed and summarised, the summary counting the rows the
        // grid lists and saying that the query stopped after 399 bets, and
        // saved as listed.
        CancelAtPoll(2);
        test::ClickWidget(dlg->btnQuery);
        SetLoopRunner({});
        QVERIFY(grid->rowCount() > 0);
        QVERIFY(grid->rowCount() < static_cast<int>(six + five + four));
        // The two cancelled queries here put the polls at bets 200 and 400. The bet at which the
        // cancel is seen is no longer examined, hence 399 in the note and numbers below 400 in the
        // grid.
        for (const QString& id : Column(grid, 0)) QVERIFY(id.toInt() < 400);
        const QString cancelNote = QStringLiteral("查询已被取消，只查询了前 399 注，结果不完整！");
        QVERIFY(m_messages.last().startsWith(QStringLiteral("本次查询结果如下：")));
        // With winners the note comes after the summary, separated by an empty line. Without
        // winners, as checked further down, it stands in front of the \"not found\" sentence.
        QVERIFY2(m_messages.last().endsWith(QStringLiteral("元\r\n\r\n") + cancelNote), qPrintable(m_messages.last()));
        QCOMPARE(SummaryCount(m_messages.last()), static_cast<int64_t>(grid->rowCount()));
        QCOMPARE(SummaryCount(dlg->stpInfo->text()), static_cast<int64_t>(grid->rowCount()));
        QVERIFY(dlg->stpInfo->text().contains(cancelNote));
        const QString savedCut = QString::fromStdString(m_folder) + QStringLiteral("/User/cut.txt");
        AnswerFileDialog(savedCut);
        test::ClickWidget(dlg->btnSave);
        const std::string cut = ReadAll(savedCut.toStdString());
        QCOMPARE(static_cast<int>(std::count(cut.begin(), cut.end(), '\n')), grid->rowCount());
        // The window goes on: the next query lists every winner again.
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(grid->rowCount(), static_cast<int>(six + five + four));
        QCOMPARE(SummaryCount(m_messages.last()), six + five + four);
        // The note of the cancelled run must not linger in the message of a complete one.
        QVERIFY(!m_messages.last().contains(QStringLiteral("取消")));

        // A cancel before the first winner: no list, but the note.
        dlg->cbxFW->setCurrentText(QStringLiteral("一等奖"));
        CancelAtPoll(1);
        test::ClickWidget(dlg->btnQuery);
        SetLoopRunner({});
        QCOMPARE(m_messages.last(), QStringLiteral("查询已被取消，只查询了前 199 注，结果不完整！\r\n"
                                                   "本次查询没有找到符合您的查询条件的投注！"));
        dlg->cbxFW->setCurrentIndex(0);

        // A draw whose special number is left at "**": every bet hits it, and
        // winners of five grades make a long status line, which wraps so
        // that all of it stays in sight.
        dlg->SetDrawText(QStringLiteral("01 02 03 04 05 06 + **"));
        test::ClickWidget(dlg->btnQuery);
        // With the special number hit by every bet, the grade depends only on how many of 01-06 a
        // bet holds. Six, five, four, three and fewer than three hits occur in 1, 42, 315, 700 and
        // 658 bets, which makes five lines and 1716 winners in all.
        QCOMPARE(m_messages.last().count(QStringLiteral(" 个，共 ")), 5);
        QCOMPARE(SummaryCount(dlg->stpInfo->text()), Choose(13, 6));
        // The label gets its new height on later layout events, hence the repeated try. The text
        // is measured wrapped at the label's present width with practically unlimited height. The
        // width is compared too, since a piece that cannot be wrapped would stick out sideways.
        QTRY_VERIFY([&] {
            const QRect room = dlg->stpInfo->contentsRect();
            const QRect need = dlg->stpInfo->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                                        Qt::TextWordWrap, dlg->stpInfo->text());
            return need.height() <= room.height() && need.width() <= room.width();
        }());
        Shot(dlg, QStringLiteral("shot-query-five-grades.png"));

        // A bet file that turns out damaged part way: the message names the
        // record, and neither the list nor the status keeps the last query's
        // winners as if they were this one's.
        const std::string bets = ReadAll(CurTZFile);
        {
            std::string damaged = bets;
            // Overwrites the first two bytes of the record at index 1000, which is bet 1001. The
            // replacement has the same length, so the file size and the position of the other
            // records stay right and only the content of this one is wrong.
            damaged.replace(32 + 1000 * 17, 2, "xx");
            // The temporary stream is closed at the end of the statement, so the whole file is on
            // disk before the query reads it.
            std::ofstream(CurTZFile, std::ios::binary | std::ios::trunc) << damaged;
        }
        m_messages.clear();
        test::ClickWidget(dlg->btnQuery);
        // Restored before any check is made, so that a failing check cannot leave the damaged file
        // behind for the comparison at the end of the test.
        std::ofstream(CurTZFile, std::ios::binary | std::ios::trunc) << bets;
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("第 1001 注")), qPrintable(m_messages[0]));
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(dlg->stpInfo->text().isEmpty());
        m_messages.clear();
        test::ClickWidget(dlg->btnSave);
        QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，查询结果为空！")});
        dlg->btnClose->click();
    });
    // Blocks until the callback has closed the dialog. The callback therefore has to be registered
    // first, and everything it captures by reference is still alive while it runs.
    PressF3(w);
    QVERIFY(seen);
    QCOMPARE(ReadAll(CurTZFile), before);

    // The draw typed last comes back with the next query.
    const std::string last = AppIni->ReadString(TfrmBaseShotQuery::kIniSection, "LastChip", "");
    // The ini entry is read after the dialog has closed. The second dialog is opened through the
    // menu action instead of the key, so both ways to the window are covered.
    QVERIFY(last.find(" + ") != std::string::npos);
    seen = false;
    WhenModal<TfrmShotQuery>([&](TfrmShotQuery* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        QString shown;
        dlg->GetDrawText(shown);
        QCOMPARE(shown.toStdString(), last);
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actQueryWinResult"))->trigger();
    QVERIFY(seen);
}

// Starts without any bets and walks through the reasons for refusing a query: no bet file, an
// impossible draw, and a lottery without grades. The order matters, because the bet file is only
// written after the check that it is missing, and the grades are removed from the database last.
void ResultQueryTest::winQueryRefusalsAndDrawSources() {
    TProgramRun run;
    run.SetShowSplash(false);
    QVERIFY(run.Start(m_folder));
    auto* w = qobject_cast<TfrmMain*>(run.MainWindow());
    QVERIFY(w);

    // 历史记录: the draw picked in the draw maintenance window fills the entry.
    const std::string issue = dmLottery->QueryString(
        "SELECT max(Issue) FROM LotteryIssue WHERE LotteryID = 1 AND Issue < '2020000' AND ResultA1 <> ''", {}, "");
    const std::string draw = TShotQuery::DrawOfIssue(*dmLottery, 1, issue);
    QVERIFY(draw.find(" + ") != std::string::npos);
    bool seen = false;
    WhenModal<TfrmShotQuery>([&](TfrmShotQuery* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        QVERIFY(dlg->btnComplexInput->isEnabled());
        // A second modal dialog opens on top of the first. Its callback is registered within the
        // outer one, just before the button that opens the picker is clicked.
        WhenModal<TfrmLotteryData>([&](TfrmLotteryData* picker) {
            QVERIFY(picker->btnOK->isVisible());
            QVERIFY(picker->SelectIssue(issue));
            test::ClickWidget(picker->btnOK);
        });
        test::ClickWidget(dlg->btnComplexInput);
        QString shown;
        dlg->GetDrawText(shown);
        QCOMPARE(shown.toStdString(), draw);
        // 第 … 期 names the picked draw, and the entry keeps it.
        QCOMPARE(dlg->cbxIssue->currentText().toStdString(), issue);
        dlg->GetDrawText(shown);
        QCOMPARE(shown.toStdString(), draw);
        // A stored draw typed in wrongly is named when chosen, and no part
        // of it is put up to be queried.
        const int other = dlg->cbxIssue->currentIndex() + 1;
        const std::string bad = dlg->cbxIssue->itemText(other).toStdString();
        QVERIFY(DamageStoredDraw(bad));
        m_messages.clear();
        dlg->cbxIssue->setCurrentIndex(other);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(
                     QStringLiteral("对不起，第 %1 期开奖结果有误（06 1x 13 14 20 28").arg(QString::fromStdString(bad))),
                 qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(QStringLiteral("中奖查询不使用该期！")));
        dlg->GetDrawText(shown);
        QVERIFY2(!shown.contains(QRegularExpression(QStringLiteral("\\d"))), qPrintable(shown));
        // No bet file yet.
        m_messages.clear();
        test::ClickWidget(dlg->btnQuery);
        // The entry holds no digit at this point, yet the message is about the missing bets: the
        // bet file is looked for before the draw is examined.
        QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，请先进行投注操作！")});

        // A draw no lottery can make is refused by name, nothing is queried.
        const TVekResult lib(CurLottery);
        // No bets were generated in this run, so the folder for the file may not exist yet. One
        // saved bet is enough to get the query past the missing file and on to the check of the
        // draw.
        std::filesystem::create_directories(std::filesystem::path(CurTZFile).parent_path());
        QVERIFY(lib.SaveBets(CurTZFile, {"05 06 07 08 09 10 + 01"}, 2));
        dlg->SetDrawText(QStringLiteral("05 05 05 05 06 07 + 01"));
        m_messages.clear();
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral(" 05 ")), qPrintable(m_messages[0]));
        QCOMPARE(dlg->DBGrid1->model()->rowCount(), 0);
        QVERIFY(dlg->stpInfo->text().isEmpty());
        std::filesystem::remove(CurTZFile);
        dlg->btnClose->click();
    });
    PressF3(w);
    QVERIFY(seen);

    // A lottery without prize grades cannot be queried.
    QVERIFY(dmLottery->ExecSQL("UPDATE LotteryInfo SET ResultID = 0 WHERE LotteryID = 1"));
    m_messages.clear();
    seen = false;
    WhenModal<TfrmShotQuery>([&](TfrmShotQuery* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        QVERIFY(!dlg->btnQuery->isEnabled());
        QCOMPARE(dlg->cbxFW->count(), 1);
        dlg->btnClose->click();
    });
    PressF3(w);
    QVERIFY(seen);
    QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，兑奖模板错误或丢失，无法执行中奖查询！")});
}

// 大乐透 draws two back numbers, each in a 特别码 box of its own, so the
// draw entry writes "… + 04 + 10". Bets built on its real draw 2026107 hit
// each (front, back) pair once.
void ResultQueryTest::winQueryOfALotteryWithTwoSpecialNumbers() {
    std::filesystem::create_directories(m_folder);
    // The ini file selects the lottery at start, so it must be written before StartRun, and its
    // folder before the file.
    WriteFileAtomic(m_folder + "/vek.ini", "[SYSTEM]\r\nCurLotteryID=2\r\n");
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(CurLottery.LotteryID, 2);
    const std::string issue = "2026107";
    // The stored draw has one plus sign and a blank between the back numbers, while the entry
    // writes a plus sign before each of them. The checks below expect the second form from
    // GetDrawText.
    QCOMPARE(TShotQuery::DrawOfIssue(*dmLottery, 2, issue), std::string("02 05 07 14 22 + 04 10"));
    const std::vector<int> front = {2, 5, 7, 14, 22}, back = {4, 10};
    // None of these numbers is in the draw, so filling a bet up with them adds no hits.
    const std::vector<int> frontMiss = {1, 3, 4, 6, 8}, backMiss = {1, 2};
    // Takes the numbers by value, since it sorts them and the caller's lists must keep their
    // order.
    auto codes = [](std::vector<int> nums) {
        std::sort(nums.begin(), nums.end());
        QStringList out;
        for (int n : nums) out << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        return out.join(QLatin1Char(' '));
    };
    TStrArrayChip bets;
    QStringList hits;
    // Six front counts times three back counts make 18 bets. For h = 3 and b = 1 the front is 02
    // 05 07 filled up with 01 03 and the back is 04 filled up with 01, so the bet reads \"01 02 03
    // 05 07 + 01 04\" and its hits \"3+1\". The two lists grow together, so bet number n has its
    // hits at index n - 1.
    for (int h = 0; h <= 5; ++h) {
        for (int b = 0; b <= 2; ++b) {
            std::vector<int> f(front.begin(), front.begin() + h), k(back.begin(), back.begin() + b);
            f.insert(f.end(), frontMiss.begin(), frontMiss.begin() + (5 - h));
            k.insert(k.end(), backMiss.begin(), backMiss.begin() + (2 - b));
            bets.push_back((codes(f) + QStringLiteral(" + ") + codes(k)).toStdString());
            hits << QStringLiteral("%1+%2").arg(h).arg(b);
        }
    }
    const TVekResult lib(CurLottery);
    std::filesystem::create_directories(std::filesystem::path(CurTZFile).parent_path());
    QVERIFY(lib.SaveBets(CurTZFile, bets, 2));
    // Thirteen of the 18 pairs win. The other five, 0+0, 0+1, 1+0, 1+1 and 2+0, are left out, so
    // the size of the map is the number of rows expected.
    const QMap<QString, QString> grade = {
        {QStringLiteral("5+2"), QStringLiteral("一等奖")}, {QStringLiteral("5+1"), QStringLiteral("二等奖")},
        {QStringLiteral("5+0"), QStringLiteral("三等奖")}, {QStringLiteral("4+2"), QStringLiteral("四等奖")},
        {QStringLiteral("4+1"), QStringLiteral("五等奖")}, {QStringLiteral("3+2"), QStringLiteral("六等奖")},
        {QStringLiteral("4+0"), QStringLiteral("七等奖")}, {QStringLiteral("3+1"), QStringLiteral("八等奖")},
        {QStringLiteral("2+2"), QStringLiteral("八等奖")}, {QStringLiteral("3+0"), QStringLiteral("九等奖")},
        {QStringLiteral("2+1"), QStringLiteral("九等奖")}, {QStringLiteral("1+2"), QStringLiteral("九等奖")},
        {QStringLiteral("0+2"), QStringLiteral("九等奖")}};
    auto choose = [](QComboBox* box, const QString& text) {
        const int at = box->findText(text, Qt::MatchExactly);
        // Searching for the exact text stops the choice when the box does not offer the number,
        // instead of clearing the box with an index of -1.
        QVERIFY2(at >= 0, qPrintable(text));
        box->setCurrentIndex(at);
    };

    bool seen = false;
    WhenModal<TfrmShotQuery>([&](TfrmShotQuery* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        auto& boxes = dlg->fraKjSingle1->ChipCombos;
        // Five front boxes offering 01-35, two 特别码 boxes offering the back
        // zone's 01-12; all at "**".
        for (int i = 0; i < 8; ++i) QCOMPARE(boxes[i]->isHidden(), i >= 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(boxes[i]->currentText(), QStringLiteral("**"));
            QCOMPARE(dlg->fraKjSingle1->BitLabels[i]->text(),
                     i < 5 ? QStringLiteral("号码 %1").arg(i + 1) : QStringLiteral("特别码"));
            QCOMPARE(boxes[i]->count(), i < 5 ? 36 : 13);
            QCOMPARE(boxes[i]->itemText(boxes[i]->count() - 1), i < 5 ? QStringLiteral("35") : QStringLiteral("12"));
        }

        // Nothing chosen yet: no draw to query, and nothing is listed.
        m_messages.clear();
        test::ClickWidget(dlg->btnQuery);
        // The bet file exists here, so the query gets as far as the draw and refuses seven
        // wildcards.
        QCOMPARE(m_messages, QStringList{QString::fromUtf8(kShotNoDraw.data(), kShotNoDraw.size())});
        QCOMPARE(m_icons.last(), QMessageBox::Warning);
        QCOMPARE(dlg->DBGrid1->model()->rowCount(), 0);

        // A draw typed into the boxes.
        const QStringList typed = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                   QStringLiteral("04"), QStringLiteral("20"), QStringLiteral("06"),
                                   QStringLiteral("11")};
        for (int i = 0; i < 7; ++i) choose(boxes[i], typed[i]);
        QString shown;
        dlg->GetDrawText(shown);
        QCOMPARE(shown, QStringLiteral("01 02 03 04 20 + 06 + 11"));
        m_messages.clear();
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_icons.last(), QMessageBox::Information);
        // Only the beginning is compared, as the sentence for found winners and the one for none
        // both start this way.
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("本次查询")), qPrintable(m_messages[0]));

        // The issue chosen from its list: its draw in the boxes, every bet
        // under the grade of its hits.
        const int at = dlg->cbxIssue->findText(QString::fromStdString(issue));
        QVERIFY(at >= 0);
        // Setting the index a combo box already has sends no change signal, and the boxes would
        // keep the typed draw. Moving to the next entry first makes the following line a real
        // change.
        if (dlg->cbxIssue->currentIndex() == at) dlg->cbxIssue->setCurrentIndex(at + 1);
        dlg->cbxIssue->setCurrentIndex(at);
        QStringList inBoxes;
        for (int i = 0; i < 7; ++i) inBoxes << boxes[i]->currentText();
        QCOMPARE(inBoxes.join(QLatin1Char(' ')), QStringLiteral("02 05 07 14 22 04 10"));
        dlg->GetDrawText(shown);
        QCOMPARE(shown, QStringLiteral("02 05 07 14 22 + 04 + 10"));
        m_messages.clear();
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(m_messages, QStringList{QStringLiteral("本次查询结果如下：\r\n\r\n"
                                                        "一等奖  1 个，共 0 元\r\n二等奖  1 个，共 0 元\r\n"
                                                        "三等奖  1 个，共 10000 元\r\n四等奖  1 个，共 3000 元\r\n"
                                                        "五等奖  1 个，共 300 元\r\n六等奖  1 个，共 200 元\r\n"
                                                        "七等奖  1 个，共 100 元\r\n八等奖  2 个，共 30 元\r\n"
                                                        "九等奖  4 个，共 20 元\r\n")});
        const QAbstractItemModel* grid = dlg->DBGrid1->model();
        QCOMPARE(grid->rowCount(), grade.size());
        for (int r = 0; r < grid->rowCount(); ++r) {
            const int bet = grid->index(r, 0).data().toInt();
            QVERIFY(bet >= 1 && bet <= hits.size());
            QCOMPARE(grid->index(r, 1).data().toString().toStdString(), bets[static_cast<size_t>(bet - 1)]);
            // A pair that wins nothing is not in the map and gives an empty name, so a losing bet
            // in the list fails here too.
            QCOMPARE(grid->index(r, 2).data().toString(), grade.value(hits[bet - 1]));
        }
        Shot(dlg, QStringLiteral("shot-query-dlt.png"));

        // "**" in some positions stays a wildcard: the second back box at
        // "**" makes every 5+1 a 5+2 as well.
        choose(boxes[6], QStringLiteral("**"));
        test::ClickWidget(dlg->btnQuery);
        QVERIFY2(m_messages.last().contains(QStringLiteral("一等奖  2 个，共 0 元")), qPrintable(m_messages.last()));
        dlg->btnClose->click();
    });
    PressF3(w);
    QVERIFY(seen);

    // The draw of the last query comes back into its boxes, and is queried
    // as it was.
    seen = false;
    WhenModal<TfrmShotQuery>([&](TfrmShotQuery* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        QString shown;
        dlg->GetDrawText(shown);
        QCOMPARE(shown, QStringLiteral("02 05 07 14 22 + 04 + **"));
        m_messages.clear();
        test::ClickWidget(dlg->btnQuery);
        QVERIFY2(m_messages.last().contains(QStringLiteral("一等奖  2 个，共 0 元")), qPrintable(m_messages.last()));
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actQueryWinResult"))->trigger();
    QVERIFY(seen);
}

// The first part has a block of its own, so its program run is over before the next one starts.
// The second part counts the same 1716 bets with all positions, with the first position only, and
// by another feature.
void ResultQueryTest::resultDistributionByFeatureAndPositions() {
    {
        // Before any bet: the warning, and an empty window.
        TProgramRun run;
        run.SetShowSplash(false);
        QVERIFY(run.Start(m_folder));
        auto* w = qobject_cast<TfrmMain*>(run.MainWindow());
        bool seen = false;
        WhenModal<TfrmResultStat2>([&](TfrmResultStat2* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
            seen = true;
            // The warning may come after the dialog has appeared, so the check is repeated until
            // it is there.
            QTRY_COMPARE(m_messages, QStringList{QStringLiteral("投注结果为空，请先进行投注操作！")});
            QVERIFY(Values(dlg->Chart1).isEmpty());
            dlg->btnClose->click();
        });
        w->Action(QStringLiteral("actResultDistStat"))->trigger();
        QVERIFY(seen);
    }
    m_messages.clear();

    TProgramRun run;
    TfrmMain* w = StartWithBets(run);
    QVERIFY(w);
    const std::string before = ReadAll(CurTZFile);
    bool seen = false;
    WhenModal<TfrmResultStat2>([&](TfrmResultStat2* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        QCOMPARE(dlg->pageStat->count(), 35);
        QCOMPARE(dlg->pageStat->tabText(0), QStringLiteral("号码和值"));
        QCOMPARE(dlg->pageStat->tabText(34), QStringLiteral("尾数组数"));
        // 号码和值 of every 6 of 01-13: 21 to 63, 1716 bets.
        QTRY_VERIFY(!Values(dlg->Chart1).isEmpty());
        // The smallest sum is 1 + 2 + 3 + 4 + 5 + 6 = 21, the largest 8 + 9 + 10 + 11 + 12 + 13 =
        // 63. Only one bet reaches the smallest, hence the first bar of 1.
        QCOMPARE(Labels(dlg->Chart1).first(), QStringLiteral("21"));
        QCOMPARE(Labels(dlg->Chart1).last(), QStringLiteral("63"));
        qreal total = 0;
        for (qreal v : Values(dlg->Chart1)) total += v;
        QCOMPARE(total, 1716.0);
        QCOMPARE(Values(dlg->Chart1).first(), 1.0);
        QVERIFY(dlg->Chart1->Title().startsWith(QStringLiteral("号码和值")));
        const QString page = dlg->WebBrowser1->toPlainText();
        QVERIFY(page.contains(QStringLiteral("结果注数")));
        QVERIFY(page.contains(QStringLiteral("百分比(%)")));
        QVERIFY(page.contains(QStringLiteral("1716")));
        QVERIFY(ReadAll(GetExePath("Soft/~temp.htm")).find("号码和值") != std::string::npos);
        Shot(dlg, QStringLiteral("result-stat2.png"));

        // Only the first position: the smallest number, 1 to 8; 1 is in
        // C(12,5) bets.
        for (int i = 2; i <= 7; ++i) test::ClickWidget(dlg->fraLocSelect->NumBall(i));
        QCOMPARE(dlg->fraLocSelect->GetPosMask(), QStringLiteral("Ynnnnnn"));
        test::ClickWidget(dlg->btnQuery);
        // The first number of a bet is at most 8, because five larger ones up to 13 must follow
        // it. With 1 in front, the other five come from 12 numbers, which makes 792 bets.
        QCOMPARE(Labels(dlg->Chart1), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(Values(dlg->Chart1).first(), static_cast<qreal>(Choose(12, 5)));
        QCOMPARE(dlg->LastDistribution().RecordCount, 1716);

        // Another tab counts its feature at once: 奇号个数 of the first
        // position, 0 or 1.
        for (int i = 2; i <= 7; ++i) test::ClickWidget(dlg->fraLocSelect->NumBall(i));
        dlg->pageStat->setCurrentIndex(12);
        // All positions count again here. The numbers 02 to 12 include exactly six even ones, so a
        // bet without an odd number exists, and the seven odd ones allow up to six.
        QCOMPARE(Labels(dlg->Chart1), (QStringList{"0", "1", "2", "3", "4", "5", "6"}));
        QVERIFY(dlg->WebBrowser1->toPlainText().contains(QStringLiteral("奇号个数")));
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actResultDistStat"))->trigger();
    QVERIFY(seen);
    QCOMPARE(ReadAll(CurTZFile), before);
}

void ResultQueryTest::distributionOfManyValuesAndOfNoBets() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    // One bet for every sum of six numbers of 01-33: 21 to 183.
    std::vector<std::string> bets;
    // Takes numbers from the largest down, each as large as it can be. For a sum of 100 this gives
    // 33 and 32, then 29 because 6 must remain for the last three, then 3, 2 and 1. The upper
    // bound of one below the previous number keeps all six different. The limits are 21 and 28 +
    // 29 + 30 + 31 + 32 + 33 = 183.
    for (int sum = 21; sum <= 183; ++sum) {
        int rest = sum;
        std::vector<int> nums;
        for (int k = 6; k >= 1; --k) {
            // The largest number that leaves the smallest sum for the rest.
            const int below = k - 1, smallest = below * (below + 1) / 2;
            const int top = nums.empty() ? 33 : nums.back() - 1;
            const int n = std::min(top, rest - smallest);
            nums.push_back(n);
            rest -= n;
        }
        std::sort(nums.begin(), nums.end());
        QString bet;
        for (int n : nums) bet += QStringLiteral("%1 ").arg(n, 2, 10, QLatin1Char('0'));
        bets.push_back(bet.trimmed().toStdString());
    }
    const TVekResult lib(CurLottery);
    std::filesystem::create_directories(std::filesystem::path(CurTZFile).parent_path());
    QVERIFY(lib.SaveBets(CurTZFile, bets, 2));
    bool seen = false;
    WhenModal<TfrmResultStat2>([&](TfrmResultStat2* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        // 183 - 21 + 1 = 163 sums, each held by one bet, so no value in between is missing from
        // the chart.
        QTRY_COMPARE(Values(dlg->Chart1).size(), 163);
        QCOMPARE(Labels(dlg->Chart1).first(), QStringLiteral("21"));
        QCOMPARE(Labels(dlg->Chart1).last(), QStringLiteral("183"));
        // A readable handful of captions, no value mark on every bar.
        const QStringList captions = dlg->Chart1->BottomCaptions();
        QVERIFY2(captions.size() >= 5 && captions.size() <= 15, qPrintable(captions.join(QLatin1Char(' '))));
        QCOMPARE(captions.first(), QStringLiteral("21"));
        QVERIFY(!dlg->Chart1->BarValuesShown());
        Shot(dlg, QStringLiteral("result-stat2-sums.png"));
        // A few values: every bar its caption and value mark again.
        dlg->pageStat->setCurrentIndex(12);
        QCOMPARE(dlg->Chart1->BottomCaptions(), Labels(dlg->Chart1));
        QVERIFY(dlg->Chart1->BarValuesShown());
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actResultDistStat"))->trigger();
    QVERIFY(seen);

    // A bet file without a bet: no share of 100%.
    // (what a filter pass that removes every bet leaves)
    SaveChipRecords(CurTZFile, TChipRecords(17));
    m_messages.clear();
    seen = false;
    WhenModal<TfrmResultStat2>([&](TfrmResultStat2* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        QTRY_VERIFY(dlg->WebBrowser1->toPlainText().contains(QStringLiteral("百分比")));
        QVERIFY(!dlg->WebBrowser1->toPlainText().contains(QStringLiteral("100.00")));
        QVERIFY(Values(dlg->Chart1).isEmpty());
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actResultDistStat"))->trigger();
    QVERIFY(seen);
}

// Covers both pages of the code statistics on the same 1716 bets, then the preset row range and
// the missing file. The settings of the first page carry over when the page is changed, so the
// order of the steps is part of the test.
void ResultQueryTest::codeCountsAndCombinations() {
    TProgramRun run;
    TfrmMain* w = StartWithBets(run);
    QVERIFY(w);
    const std::string before = ReadAll(CurTZFile);
    const QString exported = QString::fromStdString(m_folder) + QStringLiteral("/User/pairs.txt");

    // One row selected: every bet is counted.
    w->lstResult->selectRow(0);
    bool seen = false;
    WhenModal<TfrmResultStat>([&](TfrmResultStat* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("投注结果统计"));
        QVERIFY(dlg->rdbSelectAll->isChecked());
        QVERIFY(dlg->rdbCode2->isChecked());
        QVERIFY(dlg->cbxIssueMax->currentIndex() >= 0);
        // The older end of the window stands further down the list, so the list runs from new to
        // old. Both ends are included, which makes the difference one less than the number of
        // issues.
        QCOMPARE(dlg->cbxIssueMin->currentIndex() - dlg->cbxIssueMax->currentIndex(), DefaultIssues - 1);

        // 单码出号统计: each of 01-13 in C(12,5) bets, 14-33 in none.
        test::ClickWidget(dlg->btnQuery);
        const QList<qreal> counts = Values(dlg->Chart1);
        QCOMPARE(counts.size(), 33);
        QCOMPARE(Labels(dlg->Chart1).first(), QStringLiteral("01"));
        // Index 0 is the number 01, so index 12 is 13 and index 13 is 14. A number from 01-13
        // shares its bet with five of the other twelve, in 792 ways.
        QCOMPARE(counts[0], static_cast<qreal>(Choose(12, 5)));
        QCOMPARE(counts[12], static_cast<qreal>(Choose(12, 5)));
        QCOMPARE(counts[13], 0.0);
        QCOMPARE(dlg->edtTotalNum->text(), QStringLiteral("1716"));
        QCOMPARE(dlg->edtTotalMoney->text(), QStringLiteral("3432"));
        QCOMPARE(dlg->edtTotalDS->text(), QStringLiteral("1716"));
        QCOMPARE(dlg->edtTotalFS->text(), QStringLiteral("0"));
        Shot(dlg, QStringLiteral("result-stat-single.png"));

        // Rows 1 to 10, then a range that is no number.
        dlg->rdbSelectFW->setChecked(true);
        dlg->edtStart->setText(QStringLiteral("1"));
        dlg->edtEnd->setText(QStringLiteral("10"));
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(dlg->edtTotalNum->text(), QStringLiteral("10"));
        QCOMPARE(dlg->edtTotalMoney->text(), QStringLiteral("20"));
        dlg->edtEnd->clear();
        m_messages.clear();
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(m_messages, QStringList{QStringLiteral("请输入正确的统计范围！")});
        // The refused query leaves the figures of the previous one in place.
        QCOMPARE(dlg->edtTotalNum->text(), QStringLiteral("10"));

        // The draws of the issue window: six numbers each.
        dlg->RzComboBox1->setCurrentIndex(1);
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(dlg->edtTotalNum->text(), QString::number(DefaultIssues));
        qreal drawn = 0;
        for (qreal v : Values(dlg->Chart1)) drawn += v;
        // The end of the row range is still empty here, yet the query goes through: the range
        // concerns the bets and not the draws.
        QCOMPARE(drawn, 6.0 * DefaultIssues);
        dlg->RzComboBox1->setCurrentIndex(0);

        // 多码组合统计, 二码: every pair of 01-13 is in C(11,4) = 330 bets,
        // 19.23%; the list starts with them.
        dlg->pageStat->setCurrentIndex(1);
        test::ClickWidget(dlg->btnQuery);
        TZurListView* list = dlg->lvwChip;
        // C(33, 2) = 528 pairs, of which C(13, 2) = 78 occur in the bets. The expected 330 of 1716
        // covers the whole file, although the first page still has a row range selected.
        QCOMPARE(list->topLevelItemCount(), 528);
        QVERIFY(list->isColumnHidden(TfrmResultStat::colHidden));
        for (int i = 0; i < 78; ++i) {
            QCOMPARE(list->topLevelItem(i)->text(TfrmResultStat::colCount), QStringLiteral("330"));
            QCOMPARE(list->topLevelItem(i)->text(TfrmResultStat::colPercent), QStringLiteral("19.23"));
        }
        QCOMPARE(list->topLevelItem(78)->text(TfrmResultStat::colCount), QStringLiteral("0"));
        QCOMPARE(list->SortColumn(), static_cast<int>(TfrmResultStat::colPercent));
        QVERIFY(!list->Ascending());
        Shot(dlg, QStringLiteral("result-stat-pairs.png"));

        // Only combinations that occur.
        test::ClickWidget(dlg->chkOnlyShow);
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(list->topLevelItemCount(), 78);

        // 序号重排 numbers the rows in their order.
        dlg->N1Click();
        QCOMPARE(list->topLevelItem(0)->text(TfrmResultStat::colNo), QStringLiteral("1"));
        QCOMPARE(list->topLevelItem(77)->text(TfrmResultStat::colNo), QStringLiteral("78"));

        // 号码导出 writes the selected rows' combinations.
        list->clearSelection();
        for (int i = 0; i < 3; ++i) list->topLevelItem(i)->setSelected(true);
        AnswerFileDialog(exported);
        dlg->findChild<QAction*>(QStringLiteral("N2"))->trigger();
        std::string want;
        for (int i = 0; i < 3; ++i) want += list->topLevelItem(i)->text(TfrmResultStat::colCodes).toStdString() + "\r\n";
        QCOMPARE(ReadAll(exported.toStdString()), want);
        // A pair such as \"01 02\" has five characters, and the line end adds two.
        QCOMPARE(want.size(), size_t{3 * 7});

        // 三码 cancelled at its third poll keeps the first 21 combinations.
        test::ClickWidget(dlg->chkOnlyShow);
        dlg->rdbCode3->setChecked(true);
        CancelAtPoll(3);
        test::ClickWidget(dlg->btnQuery);
        SetLoopRunner({});
        QCOMPARE(list->topLevelItemCount(), 21);
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actCodeDistStat"))->trigger();
    QVERIFY(seen);

    // Several rows selected: their range is preset.
    w->lstResult->selectionModel()->select(
        QItemSelection(w->lstResult->model()->index(4, 0), w->lstResult->model()->index(9, 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    seen = false;
    WhenModal<TfrmResultStat>([&](TfrmResultStat* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        QVERIFY(dlg->rdbSelectFW->isChecked());
        QCOMPARE(dlg->edtStart->text(), QStringLiteral("5"));
        QCOMPARE(dlg->edtEnd->text(), QStringLiteral("10"));
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(dlg->edtTotalNum->text(), QStringLiteral("6"));
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actCodeDistStat"))->trigger();
    QVERIFY(seen);
    QCOMPARE(ReadAll(CurTZFile), before);

    // Without a bet file.
    std::filesystem::remove(CurTZFile);
    m_messages.clear();
    seen = false;
    WhenModal<TfrmResultStat>([&](TfrmResultStat* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        test::ClickWidget(dlg->btnQuery);
        dlg->pageStat->setCurrentIndex(1);
        test::ClickWidget(dlg->btnQuery);
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actCodeDistStat"))->trigger();
    QVERIFY(seen);
    // One message for each of the two pages, with the same wording.
    QCOMPARE(m_messages, QStringList(2, QStringLiteral("对不起，投注结果文件不存在，请先进行投注操作！")));
}

void ResultQueryTest::codeCountTakesARecordWithoutPlusAsFirstZoneNumbers() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    // The case needs a lottery with one second-zone number: only there could seven numbers without
    // a plus sign be mistaken for six and a special one.
    QVERIFY(CurLottery.HasZoneB && CurLottery.BCount == 1);
    const TVekResult lib(CurLottery);
    std::filesystem::create_directories(std::filesystem::path(CurTZFile).parent_path());

    // Seven numbers without "+" are seven red numbers: a compound of 7 bets.
    QVERIFY(lib.SaveBets(CurTZFile, {"01 02 03 04 05 06 07"}, 2));
    bool seen = false;
    WhenModal<TfrmResultStat>([&](TfrmResultStat* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        test::ClickWidget(dlg->btnQuery);
        // Leaving out one of the seven numbers gives C(7, 6) = 7 bets, and at 2 each they cost 14.
        // They go to edtTotalFS, while records of exactly six numbers go to edtTotalDS.
        QCOMPARE(dlg->edtTotalNum->text(), QStringLiteral("7"));
        QCOMPARE(dlg->edtTotalMoney->text(), QStringLiteral("14"));
        QCOMPARE(dlg->edtTotalDS->text(), QStringLiteral("0"));
        QCOMPARE(dlg->edtTotalFS->text(), QStringLiteral("7"));
        const QList<qreal> counts = Values(dlg->Chart1);
        QCOMPARE(counts.size(), 33);
        // The chart counts records and not the bets they unfold into: 01 would be in six of the
        // seven bets but is counted once.
        for (int n = 0; n < 7; ++n) QCOMPARE(counts[n], 1.0);
        QCOMPARE(counts[7], 0.0);

        // 多码组合统计: every pair of 01-07, the six with 07 among them.
        dlg->pageStat->setCurrentIndex(1);
        test::ClickWidget(dlg->chkOnlyShow);
        test::ClickWidget(dlg->btnQuery);
        TZurListView* list = dlg->lvwChip;
        QCOMPARE(list->topLevelItemCount(), 21);
        QStringList withSeven;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QCOMPARE(list->topLevelItem(i)->text(TfrmResultStat::colCount), QStringLiteral("1"));
            const QString codes = list->topLevelItem(i)->text(TfrmResultStat::colCodes);
            // 07 is the largest number here, so it stands last in any pair that contains it.
            if (codes.endsWith(QStringLiteral("07"))) withSeven << codes;
        }
        QCOMPARE(withSeven.size(), 6);
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actCodeDistStat"))->trigger();
    QVERIFY(seen);

    // Lines of 6, 7, 6 and 8 numbers: 1 + 7 + 1 + 28 bets.
    QVERIFY(lib.SaveBets(CurTZFile,
                         {"01 02 03 04 05 06", "01 02 03 04 05 06 07", "02 03 04 05 06 07", "01 02 03 04 05 06 07 08"},
                         2));
    seen = false;
    WhenModal<TfrmResultStat>([&](TfrmResultStat* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        seen = true;
        test::ClickWidget(dlg->btnQuery);
        QCOMPARE(dlg->edtTotalNum->text(), QStringLiteral("37"));
        QCOMPARE(dlg->edtTotalDS->text(), QStringLiteral("2"));
        QCOMPARE(dlg->edtTotalFS->text(), QStringLiteral("35"));
        const QList<qreal> counts = Values(dlg->Chart1);
        // 07 is in the second, third and fourth line, 08 in the fourth alone. A line of several
        // bets again adds one per number.
        QCOMPARE(counts[6], 3.0);  // 07
        QCOMPARE(counts[7], 1.0);  // 08
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actCodeDistStat"))->trigger();
    QVERIFY(seen);
    QVERIFY(m_messages.isEmpty());
}

// The class with Q_OBJECT is defined in this .cpp, so the code moc generates for it has to be
// included here, after the definition, for the test to link.
QTEST_MAIN(ResultQueryTest)
#include "result_query_test.moc"
