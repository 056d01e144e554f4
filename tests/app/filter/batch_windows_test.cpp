// The batch windows from the main window, offscreen, in a program folder of
// their own: a batch of plans over generated bets, the list files, the batch
// report, a batch of batches and the recovery of what it removed, and
// cancels and missing plans that must leave everything as it was.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <filesystem>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "../main/program_test_util.h"
#include "app/chip/fra_chip_code.h"
#include "app/common/globals.h"
#include "app/common/progress_runner.h"
#include "app/common/share_func_ui.h"
#include "app/filter/frm_base_batch_flt.h"
#include "app/filter/frm_batch_flt_validate.h"
#include "app/main/app_start.h"
#include "app/main/frm_main.h"
#include "app/stat/stat_html_view.h"
#include "engine/chip/chip_file.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/filter/batch_batch.h"
#include "engine/filter/batch_flt.h"
#include "engine/filter/recovery.h"

using namespace vek;
using namespace vek::test;

namespace {

// The engine's run over a copy of the bet file, for comparison with what the
// window did: the kept and the removed bets.
template <class Run>
std::pair<std::vector<std::string>, std::vector<std::string>> EngineRun(const std::string& betFile,
                                                                        const std::string& scratch,
                                                                        const TArrFltProject& entries, bool canErr,
                                                                        int min, int max, Run run) {
    // The kept bets are read back from the file the engine worked on, so it gets a copy in the
    // scratch folder. The program's own bet file is still whole when the window's run starts on
    // it.
    WriteFile(scratch + "/cur.vek", ReadAll(betFile));
    TBatchEnv env;
    env.Context.Lottery = CurLottery;
    env.Context.Issue = CurIssue;
    // A question from the engine is answered No here without any dialog. The plans given to this
    // helper have well-formed rows, so the comparison does not depend on an answer.
    env.Ask = [](const std::string&) { return false; };
    TBatchRunOptions o;
    o.CurTZFile = scratch + "/cur.vek";
    o.FltTZFile = scratch + "/flt.vek";
    o.CanErr = canErr;
    o.CanErrMin = min;
    o.CanErrMax = max;
    o.Lottery = CurLottery;
    const TBatchRunResult r = run(entries, env, o);
    // Any outcome other than Done gives two empty lists. Callers check that both lists hold bets
    // before comparing, so a failed engine run cannot pass as an expected result.
    if (r.State != TBatchRunResult::Outcome::Done) return {};
    return {BetsOf(o.CurTZFile), BetsOf(o.FltTZFile)};
}

}  // namespace

// QtTest runs each private slot as a test of its own, except init and cleanup, which it calls
// before and after each test. The helpers below are plain private methods, not slots, so they are
// not taken for tests.
class BatchWindowsTest : public QObject, private TProgramTestFixture {
    Q_OBJECT
private slots:
    // Message boxes are answered Yes unless a test sets m_answer. A test that sets it to No puts
    // Yes back before the steps that rely on it.
    void init() { BeginTest(QMessageBox::Yes); }
    void cleanup() { EndTest(); }

    void batchOfPlansKeepsWhatTheEngineKeeps();
    void batchReportShowsEachPlansVerdict();
    void batchOfBatchesAndRecovery();
    void cancelLeavesTheBetFile();
    void aDamagedBetFileOrAFolderIsNamedByBothRuns();
    void missingPlanIsNamedAndRemovable();
    void preparationQuestionsAreAskedOnce();

private:
    // 01 to `last`, 普通胆拖: every bet of six (1,716 of 01-13).
    void Generate(TfrmMain* w, int last = 13) {
        // The labels are used from index 1, so label n stands for number n. Choosing `last`
        // numbers gives C(last, 6) bets: 1,716 for 13 and 5,005 for 15.
        for (int n = 1; n <= last; ++n) Click(w->fraChipCode1->CodeLabels[n]);
        Click(w->btnChip);
    }
    // A filter-set file of one common-filter row.
    std::string Scheme(const std::string& name, const std::string& row) {
        // Two calls with the same name write the same path, so the later content replaces the
        // earlier one. Plans that are to be listed side by side need different names.
        const std::string path = m_folder + "/User/" + name;
        WriteFile(path, "[过滤]\r\n常用过滤=" + row + ";\r\n");
        return path;
    }
    std::vector<std::string> ThreeSchemes() {
        // The order counts: callers take the odd-count plan as [0], the sum plan as [1] and the
        // smallest-number plan as [2], and the report's verdict cells are checked in the same
        // order.
        return {Scheme("odd.flt", "奇号个数:2-4"), Scheme("sum.flt", "号码和值:35-55"),
                Scheme("min.flt", "最小号码:1-3")};
    }
    static QStringList Paths(const std::vector<std::string>& files) {
        QStringList out;
        for (const auto& f : files) out << QString::fromStdString(f);
        return out;
    }
};

void BatchWindowsTest::batchOfPlansKeepsWhatTheEngineKeeps() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    // QVERIFY and QCOMPARE return from the function they stand in, so a window that did not start
    // ends the test here before the pointer is used.
    QVERIFY(w);
    Generate(w);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("1716"));
    // The exact bytes are kept, not just the bets, because undo is later expected to bring back
    // the identical file.
    const std::string generated = ReadAll(CurTZFile);
    const std::vector<std::string> schemes = ThreeSchemes();
    TArrFltProject entries;
    // The true flag is the tolerance mark of each plan. It has to match what the btnCheckAll click
    // does in the window, or the two runs would judge by different rules.
    for (const auto& s : schemes) entries.push_back({s, true});
    // The engine has to run before the window does, since the window's run rewrites CurTZFile. The
    // range 1 to 2 is the one entered in the two spin boxes below.
    const auto expected =
        EngineRun(CurTZFile, m_dir->path().toStdString(), entries, true, 1, 2, &TBatchFlt::Run);
    // With bets on both sides, the comparison shows that the window both keeps and removes the
    // right ones. An empty side would prove little.
    QVERIFY(!expected.first.empty() && !expected.second.empty());

    QAction* act = w->Action(QStringLiteral("actBatchFilter"));
    QVERIFY(act->isEnabled());
    const std::string xwb = m_folder + "/User/three.xwb";
    // A failed check inside the handler only returns from the handler, and a handler that is not
    // called checks nothing. The flag is set near its end, so testing it afterwards catches both
    // cases.
    bool ran = false;
    // The handler is set up before the action is triggered, because the code after a modal dialog
    // opens does not go on until it closes. Each handler therefore ends by clicking the close
    // button.
    WhenModal<TfrmBatchFlt>([&](TfrmBatchFlt* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("批量过滤"));
        QCOMPARE(dlg->lstFileList->count(), 0);
        dlg->AddFiles(Paths(schemes));
        QCOMPARE(dlg->lblFileCount->text(), QStringLiteral("0/3"));
        // A file listed already is added again only when the user says so.
        m_answer = QMessageBox::No;
        // The first plan is offered a second time with the answer set to No, so the list must stay
        // at three entries.
        dlg->AddFiles(Paths({schemes[0]}));
        QCOMPARE(dlg->lstFileList->count(), 3);
        QVERIFY(m_messages.last().startsWith(QStringLiteral("该过滤方案文件已经存在，确实需要再次添加吗？")));
        m_answer = QMessageBox::Yes;
        Click(dlg->btnCheckAll);
        // Marking the plans does not switch tolerance on. The range fields stay disabled until
        // chkCanErr is ticked.
        QVERIFY(!dlg->edtCanErr1->isEnabled());
        Click(dlg->chkCanErr);
        QVERIFY(dlg->edtCanErr1->isEnabled());
        dlg->edtCanErr1->setValue(1);
        dlg->edtCanErr2->setValue(2);
        Shot(dlg, QStringLiteral("batch-filter.png"));

        // 保存设置 with the name typed, then the list emptied and 调出设置.
        TypeIntoFileDialog(QString::fromStdString(xwb));
        Click(dlg->btnSaveSet);
        QVERIFY(FileExists(xwb));
        // rfind with position 0 compared to 0 is a starts-with test. The first line carries the
        // range 1-2 just entered. The check stops before the first plan's path, which differs from
        // run to run with the temporary folder.
        QVERIFY(ReadAll(xwb).rfind("E|1-2\r\n@1 1 --- --- ", 0) == 0);
        Click(dlg->btnDelAll);
        QCOMPARE(dlg->lstFileList->count(), 0);
        // This click unticks the box, and the upper limit is then set to 7. With the list empty as
        // well, the checks after loading pass only if the file restores the plans, the tick and
        // the range.
        Click(dlg->chkCanErr);
        dlg->edtCanErr2->setValue(7);
        TypeIntoFileDialog(QString::fromStdString(xwb));
        Click(dlg->btnLoadSet);
        QCOMPARE(dlg->lstFileList->count(), 3);
        QVERIFY(dlg->chkCanErr->isChecked());
        QCOMPARE(dlg->GetCanErrMin(), 1);
        QCOMPARE(dlg->GetCanErrMax(), 2);
        const TArrFltProject listed = dlg->Entries();
        // The sizes are compared first, so the loop cannot index past the end of `entries`. The
        // loop then checks that the order has survived as well as the names and marks.
        QCOMPARE(listed.size(), entries.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            QCOMPARE(listed[i].FileName, entries[i].FileName);
            QVERIFY(listed[i].CanErr);
        }
        // The reloaded list saves to the same bytes.
        dlg->SaveList(QString::fromStdString(m_folder + "/User/again.xwb"));
        // Equal bytes after save, load and save show that the round trip loses nothing the format
        // holds.
        QCOMPARE(ReadAll(m_folder + "/User/again.xwb"), ReadAll(xwb));

        // Messages from the earlier steps, such as the question about the duplicate plan, are
        // dropped so that the count below covers this run alone.
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        QCOMPARE(m_messages.size(), 1);
        // The summary is built from the count before the run and the engine's kept count, so the
        // window's figures are checked against the independent run.
        QCOMPARE(m_messages[0], QString::fromStdString(TBatchFlt::SummaryText(1716, expected.first.size())));
        ran = true;
        Click(dlg->btnClose);
    });
    act->trigger();
    QVERIFY(ran);
    QCOMPARE(BetsOf(CurTZFile), expected.first);
    QCOMPARE(BetsOf(FltTZFile), expected.second);
    // The label belongs to the main window, so this shows that the count there was refreshed and
    // not only the files.
    QCOMPARE(w->lblResultCount->text(), QString::number(expected.first.size()));

    // The run can be undone, and the list is back at the next opening.
    QVERIFY(w->Action(QStringLiteral("actUnDo"))->isEnabled());
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QCOMPARE(ReadAll(CurTZFile), generated);
    bool reopened = false;
    // The same action is opened a second time. Nothing is loaded by hand here, so the three plans,
    // the tick and the limit must come from what the window stored itself.
    WhenModal<TfrmBatchFlt>([&](TfrmBatchFlt* dlg) {
        QCOMPARE(dlg->lstFileList->count(), 3);
        QVERIFY(dlg->chkCanErr->isChecked());
        QCOMPARE(dlg->GetCanErrMax(), 2);
        reopened = true;
        Click(dlg->btnClose);
    });
    act->trigger();
    QVERIFY(reopened);
    // The remembered list uses the same format as a saved one, and undoing the run did not alter
    // it.
    QCOMPARE(ReadAll(LastBatFile), ReadAll(xwb));
}

void BatchWindowsTest::batchReportShowsEachPlansVerdict() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    Generate(w);
    // The report should only read the bets. This copy is compared at the end, after several
    // reports have been made.
    const std::string before = ReadAll(CurTZFile);
    const std::vector<std::string> schemes = ThreeSchemes();
    bool shown = false;
    WhenModal<TfrmBatchFlt>([&](TfrmBatchFlt* dlg) {
        dlg->AddFiles(Paths(schemes));
        // The report opens from within the filter dialog, so its handler is nested and set up
        // before btnValidate is clicked. Closing the report lets the outer handler go on to close
        // the dialog.
        WhenModal<TfrmBatchFltValidate>([&](TfrmBatchFltValidate* report) {
            QCOMPARE(report->windowTitle(), QStringLiteral("批量方案过滤校验"));
            // 02 04 06 08 10 12: no odd number (×), sum 42 (√), smallest 2 (√);
            // with the tolerance off one × removes it.
            report->edtAChip->setText(QStringLiteral("02 04 06 08 10 12"));
            Click(report->btnValidate[0]);
            // The report is also written to FltCheckFile. Reading the page there allows checks on
            // the exact markup, while the checks on web1 show that the window displays it.
            const std::string page = ReadAll(FltCheckFile);
            QVERIFY(page.find("<td width=\"50\">方案3</td>") != std::string::npos);
            // The text is cut at the bet itself, so marks in the heading above it cannot satisfy
            // the search below.
            const std::string row = page.substr(page.find("02 04 06 08 10 12"));
            QVERIFY(row.find("<font color=red>×</font></td><td width=\"50\"><font color=blue>√</font></td>"
                             "<td width=\"50\"><font color=blue>√</font></td><td width=\"50\"><font "
                             "color=red>滤除</font></td><td width=\"50\">1</td>") != std::string::npos);
            QVERIFY(report->web1->toPlainText().contains(QStringLiteral("滤除")));
            QVERIFY(report->web1->toPlainText().contains(QStringLiteral("×")));
            Shot(report, QStringLiteral("batch-filter-validate.png"));
            // 打印 to a PDF file.
            const QString pdf = m_dir->path() + QStringLiteral("/report.pdf");
            // The answer is prepared before the click, since the print dialog is modal and would
            // otherwise wait for a user.
            AnswerPrintDialog(pdf);
            Click(report->btnPrint);
            // A PDF file begins with the characters %PDF, so this proves that a real document was
            // written and not just an empty file.
            QVERIFY(ReadAll(pdf.toStdString()).rfind("%PDF", 0) == 0);
            // The draws of the issue range, one row each.
            QVERIFY(report->cbxFrom->count() > 30);
            // The range is left as the window presets it. The box offers more than 30 issues, so
            // exactly 30 draws shows that the preset picks a part of them.
            Click(report->btnValidate[3]);
            QCOMPARE(report->pageValidate->currentIndex(), 3);
            QCOMPARE(report->Chips().size(), size_t(30));
            const std::string draws = ReadAll(FltCheckFile);
            size_t rows = 0;
            // Each search starts one character after the last hit, so every 160-wide cell is
            // counted once. A total of 30 means one such cell per draw and none in the heading.
            for (size_t at = draws.find("<td width=\"160\">"); at != std::string::npos;
                 at = draws.find("<td width=\"160\">", at + 1))
                ++rows;
            QCOMPARE(rows, size_t(30));
            // No removed-bets file yet: said, and no report.
            QVERIFY(!FileExists(FltTZFile));
            m_messages.clear();
            // This report reads the removed bets. No filter has run in this test, so the file does
            // not exist, and the window must say so with a single message.
            Click(report->btnValidate[2]);
            QCOMPARE(m_messages, QStringList{QStringLiteral("过滤结果为空，请先进行投注和过滤操作！")});
            // An incomplete bet is refused.
            m_messages.clear();
            report->edtAChip->setText(QStringLiteral("02 04"));
            // Two numbers are given where a bet needs six, so the window has to refuse with its
            // own message before judging anything.
            Click(report->btnValidate[0]);
            QCOMPARE(m_messages, QStringList{QStringLiteral("请录入完整的单式投注结果后执行单注校验！")});
            shown = true;
            Click(report->btnClose);
        });
        // This click opens the report handled above and returns once it is closed.
        Click(dlg->btnValidate);
        Click(dlg->btnClose);
    });
    w->Action(QStringLiteral("actBatchFilter"))->trigger();
    QVERIFY(shown);
    QCOMPARE(ReadAll(CurTZFile), before);
}

void BatchWindowsTest::batchOfBatchesAndRecovery() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    // Fifteen numbers instead of thirteen make the report over the bet file long enough to be
    // split into parts, which is checked below.
    Generate(w, 15);  // 5,005 bets
    const std::vector<std::string> generated = BetsOf(CurTZFile);
    const std::vector<std::string> s = ThreeSchemes();
    // Batch 1: odd count and sum, one rejection forgiven; batch 2: smallest number.
    const std::string b1 = m_folder + "/User/b1.xwb", b2 = m_folder + "/User/b2.xwb";
    // Tolerance works on two levels: this range belongs to the plans inside batch 1, while the
    // window's own range of 0-1 counts batches. 06 08 10 12 14 15 has one odd number and sum 65,
    // so both plans reject it and batch 1 fails. Its smallest number, 6, fails batch 2 too. Two
    // failed batches exceed the limit of 1, so the bet goes.
    WriteFile(b1, "E|0-1\r\n@1 1 --- --- " + s[0] + "\r\n@1 1 --- --- " + s[1] + "\r\n");
    WriteFile(b2, "@1 0 --- --- " + s[2] + "\r\n");
    const TArrFltProject batches{{b1, true}, {b2, true}};
    // The same helper is given TBatBatFlt::Run, with batch files as entries in place of plans. The
    // marks and the range 0 to 1 match the clicks made in the window below.
    const auto expected =
        EngineRun(CurTZFile, m_dir->path().toStdString(), batches, true, 0, 1, &TBatBatFlt::Run);
    QVERIFY(!expected.first.empty() && !expected.second.empty());

    bool ran = false;
    WhenModal<TfrmBatBatFlt>([&](TfrmBatBatFlt* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("批量批量方案过滤"));
        dlg->AddFiles(Paths({b1, b2}));
        Click(dlg->btnSelectAll);
        Click(dlg->chkCanErr);
        dlg->edtCanErr1->setValue(0);
        dlg->edtCanErr2->setValue(1);
        Shot(dlg, QStringLiteral("batch-batch-filter.png"));
        // The report over the bet file: a column per batch and the footer rows.
        WhenModal<TfrmBatBatFltValidate>([&](TfrmBatBatFltValidate* report) {
            QCOMPARE(report->windowTitle(), QStringLiteral("批量批量方案过滤校验"));
            Click(report->btnValidate[1]);
            const std::string page = ReadAll(FltCheckFile);
            QVERIFY(page.find("<td width=\"40\">批量2</td>") != std::string::npos);
            QVERIFY(page.find("<td>保留注数</td>") != std::string::npos);
            // 5,005 rows of five cells: read in parts in the window.
            QVERIFY(report->ReportParts() > 1);
            report->edtAChip->setText(QStringLiteral("01 03 05 07 09 11"));
            // A report on one bet must replace the long one completely, so the number of parts
            // falls back to 1.
            Click(report->btnValidate[0]);
            QCOMPARE(report->ReportParts(), 1);
            Shot(report, QStringLiteral("batch-batch-filter-validate.png"));
            Click(report->btnClose);
        });
        Click(dlg->btnValidate);
        // The messages are cleared after the report has closed, so anything said there is not
        // counted as part of the run.
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith(QStringLiteral("过滤前为：5005 注。")));
        ran = true;
        Click(dlg->btnClose);
    });
    w->Action(QStringLiteral("actBatchBatchFilter"))->trigger();
    QVERIFY(ran);
    QCOMPARE(BetsOf(CurTZFile), expected.first);
    QCOMPARE(BetsOf(FltTZFile), expected.second);
    QCOMPARE(w->lblResultCount->text(), QString::number(expected.first.size()));
    // This window remembers its list in a file of its own, apart from the LastBatFile of the
    // single batch window.
    QVERIFY(FileExists(LastBBFile));

    // Every removed bet recovered: the bet file holds each generated bet once.
    const TStrArrayChip removed = TFltCallback::LoadRemovedBets(FltTZFile, CurLottery);
    // The loaded count must equal the engine's removed count. It also sets the length of the
    // selection vector below, in which each true marks a bet to put back.
    QCOMPARE(removed.size(), expected.second.size());
    const TRecoverResult r =
        TFltCallback::Recover(CurTZFile, CurLottery, removed, std::vector<bool>(removed.size(), true), UnDoList);
    QCOMPARE(r.State, TRecoverResult::Outcome::Done);
    // Both lists are sorted before comparing because recovered bets need not return to their old
    // places. Equal sizes and equal sorted lists rule out a lost bet as well as a doubled one.
    std::vector<std::string> now = BetsOf(CurTZFile), all = generated;
    QCOMPARE(now.size(), generated.size());
    std::sort(now.begin(), now.end());
    std::sort(all.begin(), all.end());
    QCOMPARE(now, all);
}

void BatchWindowsTest::cancelLeavesTheBetFile() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    Generate(w);
    // A removed-bets file from an earlier pass, to prove it stays too.
    WriteFile(FltTZFile, ReadAll(CurTZFile));
    // Both files are copied before either run. Each cancelled run has to leave the kept and the
    // removed bets alike.
    const std::string cur = ReadAll(CurTZFile), flt = ReadAll(FltTZFile);
    const std::vector<std::string> s = ThreeSchemes();
    const std::string b1 = m_folder + "/User/b1.xwb";
    WriteFile(b1, "@1 0 --- --- " + s[0] + "\r\n");
    // The runner is replaced only after the bets are generated, so that step is not cancelled. It
    // stays in place for both windows below, and returning false tells the caller that the task
    // did not finish.
    SetLoopRunner([](const std::function<void(IProgress&)>& task, const QString&) {
        CancelAtPollProgress cancel(1);
        task(cancel);
        return !cancel.Cancelled();
    });
    // Each handler adds one at its end, so a total of 2 shows that both windows were opened and
    // passed their checks.
    int runs = 0;
    WhenModal<TfrmBatchFlt>([&](TfrmBatchFlt* dlg) {
        dlg->AddFiles(Paths(s));
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        // The whole message list is compared, so a summary shown next to the cancel notice would
        // fail the test.
        QCOMPARE(m_messages, QStringList{QStringLiteral("批量过滤操作被取消！")});
        ++runs;
        Click(dlg->btnClose);
    });
    w->Action(QStringLiteral("actBatchFilter"))->trigger();
    QCOMPARE(ReadAll(CurTZFile), cur);
    QCOMPARE(ReadAll(FltTZFile), flt);
    WhenModal<TfrmBatBatFlt>([&](TfrmBatBatFlt* dlg) {
        dlg->AddFiles(Paths({b1}));
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        QCOMPARE(m_messages, QStringList{QStringLiteral("批量过滤操作被取消！")});
        ++runs;
        Click(dlg->btnClose);
    });
    w->Action(QStringLiteral("actBatchBatchFilter"))->trigger();
    QCOMPARE(runs, 2);
    QCOMPARE(ReadAll(CurTZFile), cur);
    QCOMPARE(ReadAll(FltTZFile), flt);
    // The count in the main window must still be the generated one, as neither run removed
    // anything.
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("1716"));
}

// 批量方案过滤 and 批量批量方案过滤 over a bet file whose bytes 64-127 a
// power cut zeroed, then over a folder in its place: each run names what is
// wrong instead of judging what it read, and the files stay as they were.
void BatchWindowsTest::aDamagedBetFileOrAFolderIsNamedByBothRuns() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    Generate(w);
    ZeroBlockOf(CurTZFile);
    // The copy is taken after the damage, so the later check demands the damaged bytes themselves.
    // A run may neither repair nor shorten the file.
    const std::string bytes = ReadAll(CurTZFile);
    WriteFile(FltTZFile, ReadAll(CurTZFile));
    const std::string flt = ReadAll(FltTZFile);
    const std::vector<std::string> s = ThreeSchemes();
    const std::string b1 = m_folder + "/User/b1.xwb";
    WriteFile(b1, "@1 0 --- --- " + s[0] + "\r\n");
    const QString damaged = QStringLiteral("第 2 注投注格式错误：");
    const QString folder = QStringLiteral("对不起，这是一个文件夹，不是文件：\r\n") + QString::fromStdString(CurTZFile);
    // The damaged file has to come first, because the second round deletes it to make room for the
    // folder.
    for (const bool inFolder : {false, true}) {
        if (inFolder) {
            // A directory cannot be created while a file of that name exists, so the file is
            // removed first.
            std::filesystem::remove(CurTZFile);
            std::filesystem::create_directory(CurTZFile);
        }
        // The list says it first, as it does when the program starts.
        w->ShowResultPage(std::string(), 1, true);
        // Exactly one message is allowed. The folder message is known in full and compared whole,
        // while the message on damage is only searched for the bet and the zero bytes, as it holds
        // more text.
        const auto said = [&](const QStringList& messages) {
            return messages.size() == 1 && (inFolder ? messages[0] == folder
                                                     : messages[0].contains(damaged) &&
                                                           messages[0].contains(QStringLiteral("记录含零字节")));
        };
        // The messages are carried out of the handlers and judged after the dialogs have closed. A
        // failed check inside a handler would return before the close button is clicked.
        QStringList batch, batchOfBatches;
        WhenModal<TfrmBatchFlt>([&](TfrmBatchFlt* dlg) {
            dlg->AddFiles(Paths(s));
            m_messages.clear();
            Click(dlg->btnBatchFilter);
            batch = m_messages;
            Click(dlg->btnClose);
        });
        w->Action(QStringLiteral("actBatchFilter"))->trigger();
        QVERIFY2(said(batch), qPrintable(batch.join('|')));
        WhenModal<TfrmBatBatFlt>([&](TfrmBatBatFlt* dlg) {
            dlg->AddFiles(Paths({b1}));
            m_messages.clear();
            Click(dlg->btnBatchFilter);
            batchOfBatches = m_messages;
            Click(dlg->btnClose);
        });
        w->Action(QStringLiteral("actBatchBatchFilter"))->trigger();
        QVERIFY2(said(batchOfBatches), qPrintable(batchOfBatches.join('|')));
        // In the second round there are no bytes to compare, so it is enough that the folder is
        // still there.
        if (inFolder)
            QVERIFY(std::filesystem::is_directory(CurTZFile));
        else
            QCOMPARE(ReadAll(CurTZFile), bytes);
        QCOMPARE(ReadAll(FltTZFile), flt);
    }
}

void BatchWindowsTest::missingPlanIsNamedAndRemovable() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    // Without bets the run is refused.
    bool refused = false;
    // This dialog is opened before any bets are generated, so the run must stop with the kNoBets
    // message even though no plan is listed either.
    WhenModal<TfrmBatchFlt>([&](TfrmBatchFlt* dlg) {
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        QCOMPARE(m_messages, QStringList{QString::fromUtf8(TBatchFlt::kNoBets)});
        refused = true;
        Click(dlg->btnClose);
    });
    w->Action(QStringLiteral("actBatchFilter"))->trigger();
    QVERIFY(refused);

    Generate(w);
    const std::string cur = ReadAll(CurTZFile);
    const std::vector<std::string> s = ThreeSchemes();
    const std::string gone = m_folder + "/User/gone.chp";
    const std::string damaged = m_folder + "/User/damaged.chp";
    // A plan whose total tolerance is no range cannot be loaded.
    WriteFile(damaged, "[过滤]\r\n常用过滤=奇号个数:2-4;\r\n[容错]\r\n总容错=Y|x-y\r\n");
    bool done = false;
    WhenModal<TfrmBatchFlt>([&](TfrmBatchFlt* dlg) {
        // The missing file is put between two good ones. That way its selection at row 1 cannot be
        // mistaken for a default choice of the first or last entry.
        dlg->AddFiles(Paths({s[0], gone, s[1]}));
        // A missing file is accepted into the list but shown in red, so the user is warned before
        // any run.
        QCOMPARE(dlg->lstFileList->item(1)->foreground().color(), QColor(Qt::red));
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        QCOMPARE(m_messages, QStringList{QStringLiteral("过滤方案文件不存在，请检查或删除后重试！\r\n") +
                                         QString::fromStdString(gone)});
        QCOMPARE(ReadAll(CurTZFile), cur);
        // The missing plan is the selected entry: 删除文件 takes it out alone.
        QCOMPARE(dlg->lstFileList->currentRow(), 1);
        QVERIFY(dlg->lstFileList->item(1)->isSelected());
        // Only the selected entry goes. The two good plans must remain in their old order.
        Click(dlg->btnDelFile);
        QCOMPARE(dlg->lstFileList->count(), 2);
        QCOMPARE(dlg->Entries()[0].FileName, s[0]);
        QCOMPARE(dlg->Entries()[1].FileName, s[1]);
        // A plan that cannot be read is named the same way.
        dlg->AddFiles(Paths({damaged}));
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].endsWith(QString::fromStdString(damaged)));
        QCOMPARE(ReadAll(CurTZFile), cur);
        // The list is now the odd plan, the sum plan and the damaged one, so the faulty entry is
        // at row 2.
        QCOMPARE(dlg->lstFileList->currentRow(), 2);
        Click(dlg->btnDelFile);
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        // With both faulty plans deleted the run goes through. The starting count of 1716 confirms
        // that the two refused runs took no bets away.
        QVERIFY(m_messages[0].startsWith(QStringLiteral("过滤前为：1716 注。")));
        done = true;
        Click(dlg->btnClose);
    });
    w->Action(QStringLiteral("actBatchFilter"))->trigger();
    QVERIFY(done);

    // A batch of batches whose batch names a plan that is gone is refused
    // the same way, naming the plan and the batch; the bets stay.
    const std::string batch = m_folder + "/User/with-gone.xwb";
    // The good plan stands before the missing one, so the refusal must also cover a batch whose
    // first plan could be run.
    WriteFile(batch, "@1 0 --- --- " + s[0] + "\r\n@1 0 --- --- " + gone + "\r\n");
    bool refusedBatch = false;
    WhenModal<TfrmBatBatFlt>([&](TfrmBatBatFlt* dlg) {
        dlg->AddFiles(Paths({batch}));
        // The bets are read again because the successful run above has already filtered them,
        // which makes `cur` out of date.
        const std::string before = ReadAll(CurTZFile);
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        QCOMPARE(m_messages.size(), 1);
        // The plan's path must follow directly after the text. The batch is only searched for in
        // the rest of the message.
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("过滤方案文件不存在，请检查或删除后重试！\r\n") +
                                          QString::fromStdString(gone)),
                 qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(QString::fromStdString(batch)));
        QCOMPARE(ReadAll(CurTZFile), before);
        refusedBatch = true;
        Click(dlg->btnClose);
    });
    w->Action(QStringLiteral("actBatchBatchFilter"))->trigger();
    QVERIFY(refusedBatch);
}

void BatchWindowsTest::preparationQuestionsAreAskedOnce() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    Generate(w);
    const std::string cur = ReadAll(CurTZFile);
    const std::string bad = m_folder + "/User/bad.flt";
    // This row lacks the colon its filter needs. Unlike the damaged tolerance in the test above,
    // this leads to a question and not to a refusal, so the user can choose to go on.
    WriteFile(bad, "[过滤]\r\n和值奇偶过滤=K|no colon\r\n");
    const std::string odd = Scheme("odd.flt", "奇号个数:2-4");
    bool done = false;
    WhenModal<TfrmBatchFlt>([&](TfrmBatchFlt* dlg) {
        dlg->AddFiles(Paths({odd, bad}));
        // No: the run stops before any bet is judged.
        m_answer = QMessageBox::No;
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        // Two messages are expected after No: the question itself, then the cancel notice naming
        // the plan at fault.
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(m_messages[0].endsWith(QStringLiteral("过滤条件设置错误，忽略并继续吗？")));
        QCOMPARE(m_messages[1], QStringLiteral("过滤条件设置错误，过滤操作被取消！\r\n") + QString::fromStdString(bad));
        QCOMPARE(ReadAll(CurTZFile), cur);
        // Yes: asked once, before the run; the run goes on without that filter.
        m_answer = QMessageBox::Yes;
        m_messages.clear();
        Click(dlg->btnBatchFilter);
        // One question and one summary make two messages. If the question came up while bets were
        // judged, it could appear up to 1,716 times.
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(m_messages[0].endsWith(QStringLiteral("过滤条件设置错误，忽略并继续吗？")));
        QVERIFY(m_messages[1].startsWith(QStringLiteral("过滤前为：1716 注。")));
        done = true;
        Click(dlg->btnClose);
    });
    w->Action(QStringLiteral("actBatchFilter"))->trigger();
    QVERIFY(done);
    // The good plan still has to work when the faulty filter is skipped. 02 04 06 08 10 12, for
    // instance, has no odd number and falls outside 2-4, so the bet file must have changed.
    QVERIFY(ReadAll(CurTZFile) != cur);
}

// The macro supplies main() with an application object for the widgets. The moc file is included
// below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BatchWindowsTest)
#include "batch_windows_test.moc"
