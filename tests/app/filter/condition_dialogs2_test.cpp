// Condition dialogs of the counting filters opened from their filter rows:
// 尾数匹配过滤, 遗漏尾数过滤, 余数过滤, 定位余数过滤, 间距个数过滤, 差值组合过滤 / 和值组合过滤, 号码搭配过滤
// and 号码生克过滤. Each dialog: settings → line → settings round trips, its
// messages and helpers, a simulated bet against the engine, 确 定 into the
// row and a filter pass with the row's text.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <utility>
#include <vector>

#include "app/chip/fra_chip_code.h"
#include "app/chip/fra_shot_count.h"
#include "app/chip/fram_sel_num.h"
#include "app/chip/loc_select.h"
#include "app/common/app_windows.h"
#include "app/filter/condition_dialogs.h"
#include "app/filter/frm_flt_cond_forms.h"
#include "app/filter/frm_flt_tail_forms.h"
#include "condition_dialog_test_util.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/code_pair_filters.h"
#include "engine/filter/dis_count_filter.h"
#include "engine/filter/mantissa_filter.h"
#include "engine/filter/miss_gw_filter.h"
#include "engine/filter/mod_filters.h"
#include "engine/filter/sub_comb_filter.h"

using namespace vek;
using namespace vek::test;

namespace {

// The setter runs on the dialog as the case before it left it, with no reset between, so it has to
// set each control its line depends on, including those that must end up empty.
template <class T>
using TCase = std::pair<std::function<void(T*)>, QString>;  // settings, the line they make

// Six ascending numbers for the simulation page. They end in 1, 5, 9, 0, 2 and 3, so no last digit
// repeats. The bet needs no place among the generated bets, which stop at 13; the dialog and the
// engine are simply given the same text.
const QString kBet = QStringLiteral("01 05 09 20 32 33");

// Leaves exactly `values` ticked: the boxes are cleared first, so ticks from an earlier step
// cannot leak into a line. The box index is the count itself. An empty list unticks everything,
// which the tests use to reach the "no count" message.
void TickCounts(TfraShotCount* fra, std::initializer_list<int> values) {
    for (int i = 0; i < TfraShotCount::kValues; ++i) fra->chkValue(i)->setChecked(false);
    for (int v : values) fra->chkValue(v)->setChecked(true);
}

// Takes box positions, not the texts on the boxes. For remainders and gaps the two agree, as box 0
// is 0; in the difference and sum lists box 0 stands for 1, so index 3 yields VAL=04.
void TickItems(TCheckGrid* grid, std::initializer_list<int> indices) {
    grid->TickAll(false);
    for (int i : indices) grid->Box(i)->setChecked(true);
}

// Takes the numbers themselves, counted from 1, and replaces whatever was selected before.
void SelectCodes(TfraChipCode* grid, std::initializer_list<int> numbers) {
    grid->ClearCodes();
    for (int n : numbers) grid->SelectCode(n, true);
}

// Opens the row's dialog, runs `checks` (which may fail early), then adds
// the cases' lines and checks that each shows back into the same settings;
// a simulated bet must give the engine's explanation. 确 定 writes the row
// and a filter pass keeps what the engine keeps.
template <class T>
void CheckDialogFromRow(TfrmMain* w, const QString& name, const std::vector<TCase<T>>& cases,
                        const std::function<void(T*)>& checks, TFilter& engine, const QString& shot) {
    // The filter pass at the end is compared with the engine's count over all 13!/(6!·7!) = 1716
    // bets of 01..13, so the main window has to hold that full set before the row is edited.
    GenerateBets(w);
    const QToolButton* button = RowOf(w, name).RowButton;
    // The tooltip of the button is printed on failure, so a disabled row shows its own text in the
    // test output.
    QVERIFY2(HasConditionDialog(name.toStdString()) && button->isEnabled(), qPrintable(button->toolTip()));
    QStringList expected;
    for (const auto& c : cases) expected << c.second;
    // The trailing `false` drops the demand that the pass removes some bets but not all of them,
    // since a set of cases may keep everything or nothing. The count left must still equal the
    // engine's.
    EditRow<T>(
        w, name, engine,
        [&](T* dlg) {
            // The list of lines has to be empty again when `checks` returns, because the whole
            // list is compared with the cases' lines further down.
            checks(dlg);
            // A failed QCOMPARE inside `checks` returns from that lambda alone. Without this test
            // the steps below would run on a dialog in an unknown state and bury the first failure
            // under others.
            if (QTest::currentTestFailed()) return;
            for (const auto& [set, line] : cases) {
                set(dlg);
                dlg->AddClick();
                // last() may not be called on an empty list, so a refused line is turned into an
                // empty string and shows up as an ordinary mismatch.
                QCOMPARE(dlg->Lines().isEmpty() ? QString() : dlg->Lines().last(), line);
            }
            // Compares the complete list, which also catches lines left over from `checks`, a line
            // added twice or a changed order.
            QCOMPARE(dlg->Lines(), expected);
            // Selecting a line loads it into the controls and BuildLine reads them again, so a
            // part lost in either direction changes the text. The controls still hold the last
            // case here, so with two or more cases the first selection really has to change them.
            for (int i = 0; i < expected.size(); ++i) {
                dlg->SelectLine(i);
                QCOMPARE(dlg->BuildLine(), expected[i]);
            }
            const QStringList lines = Simulate(dlg, kBet);
            // The helper puts a tolerance line in front of the conditions and switches tolerance
            // off, so the engine explains each condition by itself.
            QCOMPARE(lines, EngineExplanation(engine, expected.join(QStringLiteral("\r\n")), kBet));
            // Guards against two empty lists passing as equal: EngineExplanation returns nothing
            // when the engine rejects the text. One result line per condition is expected.
            QCOMPARE(lines.size(), expected.size());
            // Simulate left its own page in front, so the page with the conditions is brought back
            // and the first line selected before Shot is called.
            dlg->pgcFilter->setCurrentIndex(0);
            dlg->SelectLine(0);
            Shot(dlg, shot);
            // This same text is what EditRow reads just before pressing the OK button and later
            // expects in the row: the lines joined by CR LF, with no tolerance line in front.
            QCOMPARE(dlg->GetSettings(), expected.join(QStringLiteral("\r\n")));
        },
        false);
}

}  // namespace

// The slots share no members. Each one builds its message log, fakes and program run as locals and
// opens the dialog from a fresh main window, so the tests do not depend on their order. What they
// do share is process-wide state, which init and cleanup reset.
class ConditionDialogs2Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAppWindows(); }
    // Resetting before as well as after gives the first test the same start as the others. cleanup
    // also runs after a failed test, so an early return leaves nothing behind for the next one.
    void init() { ResetGlobals(); }
    void cleanup() { ResetGlobals(); }
    void tailMatchDialog();
    void missedTailDialog();
    void missedTailDamagedDraw();
    void escapedExceptionIsAMessage();
    void remainderCountDialog();
    void positionalRemainderDialog();
    void gapCountDialog();
    void differenceDialog();
    void sumDialog();
    void pairingDialog();
    void mutualRelationDialog();
};

void ConditionDialogs2Test::tailMatchDialog() {
    TMessageLog log;
    // Confirm stays false, so this assistant records the condition and the value of each draw and
    // then cancels; no range comes back to the dialog.
    TFakeChartAssistant chart({{1, 3, 5, 7, 9, 11}, {2, 4, 6, 8, 10, 12}});
    // Declared after the log and the fake, so it is destroyed before them and the program's
    // windows are gone while both still exist.
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const QString text = run.TempPath(QStringLiteral("tails.txt"));
    WriteFileAtomic(text.toStdString(), "135\r\n0246813579\r\n");
    const QString broken = run.TempPath(QStringLiteral("broken.vek"));
    WriteFileAtomic(broken.toStdString(), "not a bet file");
    const QString all = QStringLiteral("0123456789");
    const std::vector<TCase<TfrmFltMantissa>> cases = {
        {[](TfrmFltMantissa* d) {
             // Positions are separated by commas, digits within one are run together, and # is a
             // position without digits. kBet matches at positions 1, 3, 4 and 5 (last digits 1, 9,
             // 0, 2), which makes 4, outside the counts 0 and 1 of this line.
             d->fraSel->SetSelection(QStringLiteral("13,#,579,0,2,#"));
             TickCounts(d->fraCount, {0, 1});
             d->radDelete->setChecked(true);
         },
         QStringLiteral("D|13,#,579,0,2,#:0,1")},
        {[](TfrmFltMantissa* d) {
             // With all ten digits at each position a six-number bet matches six times whatever
             // its numbers are, so this condition removes none of the generated bets.
             d->btnSelectAll->click();
             TickCounts(d->fraCount, {6});
             d->radKeep->setChecked(true);
         },
         QStringList(6, all).join(QLatin1Char(',')).prepend(QStringLiteral("K|")) + QStringLiteral(":6")},
    };
    TMantissaFilter engine;
    CheckDialogFromRow<TfrmFltMantissa>(
        w, QStringLiteral("尾数匹配过滤"), cases,
        [&](TfrmFltMantissa* dlg) {
            QCOMPARE(dlg->HelpContext(), 480);
            QCOMPARE(dlg->fraSel->Number(), 6);
            QVERIFY(dlg->radKeep->isChecked());
            // 号码全选 / 号码反选 over every position.
            dlg->btnSelectAll->click();
            QCOMPARE(dlg->fraSel->GetSelection(), QStringList(6, all).join(QLatin1Char(',')));
            dlg->btnInvert->click();
            QCOMPARE(dlg->fraSel->GetSelection(), QStringLiteral("#,#,#,#,#,#"));
            // No digit at any position, then no count: refused, as lines
            // that keep all bets or none.
            TickCounts(dlg->fraCount, {0});
            QCOMPARE(dlg->BuildLine(), QString());
            QCOMPARE(log.Last(), QStringLiteral("对不起，请正确设置条件参数！"));
            // One digit is set so that the missing count is the sole reason left for refusing the
            // line.
            dlg->fraSel->SetSelection(QStringLiteral("1,#,#,#,#,#"));
            TickCounts(dlg->fraCount, {});
            QCOMPARE(dlg->BuildLine(), QString());
            QCOMPARE(log.Last(), QStringLiteral("对不起，请至少选择一个以上保留值！"));
            dlg->fraSel->SetSelection(QStringLiteral("#,#,#,#,#,#"));
            // 导入文件: each text line becomes one position per character.
            TickCounts(dlg->fraCount, {3});
            // The answer has to be queued before the click: the click opens a modal dialog and
            // does not return until that dialog is closed.
            AnswerFileDialog(text);
            dlg->btnLoadData->click();
            // The text "135" fills three positions and # pads the other three; of the ten
            // characters in "0246813579" the first six are used. The file holds digits alone: K
            // and the count 3 come from the controls, which is why the count was ticked before the
            // import.
            QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("K|1,3,5,#,#,#:3"), QStringLiteral("K|0,2,4,6,8,1:3")}));
            // A damaged bet file: the message, the list as it was.
            AnswerFileDialog(broken);
            dlg->btnLoadData->click();
            QCOMPARE(log.Last(), QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"));
            QCOMPARE(dlg->LineCount(), 2);
            // 过滤助手 needs a selected line and charts its match count.
            dlg->SelectLine(-1);
            dlg->btnHisFlt->click();
            QCOMPARE(log.Last(), QStringLiteral("请在右侧过滤条件中选择一项进行助手过滤！"));
            dlg->SelectLine(0);
            dlg->btnHisFlt->click();
            QCOMPARE(chart.Condition, QStringLiteral("K|1,3,5,#,#,#:3"));
            // By position the first draw ends in 1, 3, 5 and matches three times. The second ends
            // in 2, 4, 6 and matches nowhere.
            QCOMPARE(chart.Values, (QList<int>{3, 0}));
            // 历史生成: the draw's last digits at the chosen positions.
            QCOMPARE(QString::fromStdString(dlg->FixedPosCond("03 11 25 28 30 31", "YnYnnn")),
                     QStringLiteral("K|3,#,5,#,#,#:0"));
            // Removes the two imported lines, which would otherwise stand in front of the cases'
            // lines and break the comparison of the whole list.
            dlg->ClearClick();
        },
        engine, QStringLiteral("tail-match-dialog.png"));
}

void ConditionDialogs2Test::missedTailDialog() {
    TMessageLog log;
    TFakeRangeAssistant assist(2, 4);
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const std::vector<TCase<TfrmFltMissGW>> cases = {
        {[](TfrmFltMissGW* d) {
             d->rdbMissTail->setChecked(true);
             d->rdbAccum->setChecked(true);
             d->edtMissTail->setText(QStringLiteral("1479"));
             TickCounts(d->fraCount, {2, 3});
             d->radDelete->setChecked(true);
         },
         QStringLiteral("D-M0\\1479:2,3")},
        {[](TfrmFltMissGW* d) {
             // Listing all ten digits makes each number of a bet count. kBet has six different
             // last digits, so it reaches 6 whichever way repeats are treated.
             d->rdbDrawTail->setChecked(true);
             d->rdbNoAccum->setChecked(true);
             d->edtDrawTail->setText(QStringLiteral("0123456789"));
             TickCounts(d->fraCount, {5, 6});
             d->radKeep->setChecked(true);
         },
         QStringLiteral("K-H0/0123456789:5,6")},
    };
    TMissGWFilter engine;
    CheckDialogFromRow<TfrmFltMissGW>(
        w, QStringLiteral("遗漏尾数过滤"), cases,
        [&](TfrmFltMissGW* dlg) {
            QCOMPARE(dlg->HelpContext(), 477);
            QVERIFY(dlg->btnBatFlt->isHidden());
            QVERIFY(dlg->rdbMissTail->isChecked());
            QVERIFY(dlg->rdbAccum->isChecked());
            QVERIFY(dlg->radDelete->isChecked());
            // The issues before the current one, newest first, with their draws.
            const TFilterContext ctx = TfrmFltBase::DialogFilterContext();
            // The context may come without a history; the list of issues is then expected to be
            // empty and the comparisons with the newest draw are skipped.
            const std::vector<THistoryDraw> draws =
                ctx.History ? ctx.History->DrawsBefore(ctx.Issue) : std::vector<THistoryDraw>{};
            QCOMPARE(dlg->cbxHisIssue->count(), static_cast<int>(draws.size()));
            if (!draws.empty()) {
                QCOMPARE(dlg->cbxHisIssue->itemText(0), QString::fromStdString(draws[0].Issue));
                // Both expected texts come from the engine's helpers, and the missing digits are
                // derived from the drawn ones, so the two boxes must fit each other as well as the
                // draw.
                const std::string shown = TVekResult::GetTailDigits(TVekResult::CodesToBytes(draws[0].Result));
                QCOMPARE(dlg->edtDrawTail->text(), QString::fromStdString(shown));
                QCOMPARE(dlg->edtMissTail->text(), QString::fromStdString(TVekResult::GetMissingTailDigits(shown)));
            }
            // The boxes take digits only.
            dlg->edtDrawTail->clear();
            // Typed key by key because a line edit does not validate text given to setText. The
            // letter and the hyphen are dropped and 123 remains.
            QTest::keyClicks(dlg->edtDrawTail, QStringLiteral("1a2-3"));
            QCOMPARE(dlg->edtDrawTail->text(), QStringLiteral("123"));
            // 过滤助手: which digits and how repeats count; the range into the counts.
            dlg->btnHisFlt->click();
            QCOMPARE(assist.Param, QStringLiteral("遗漏尾数个数\\"));
            // The faked range 2-4 becomes the ticked counts 2, 3 and 4.
            QCOMPARE(dlg->fraCount->GetValues(), QStringLiteral("2,3,4"));
            dlg->rdbDrawTail->setChecked(true);
            dlg->rdbNoAccum->setChecked(true);
            dlg->btnHisFlt->click();
            QCOMPARE(assist.Param, QStringLiteral("开奖尾数个数/"));
            // A stored issue beyond the list keeps the stored digits.
            dlg->ShowBody(QStringLiteral("M9999\\258:1"));
            // ShowBody takes the line without its leading "D-" or "K-". Index 9999 lies past the
            // end of the list, so no issue is selected and the digits 258 come from the line
            // instead of a draw.
            QVERIFY(dlg->rdbMissTail->isChecked() && dlg->rdbAccum->isChecked());
            QCOMPARE(dlg->cbxHisIssue->currentIndex(), -1);
            QCOMPARE(dlg->edtMissTail->text(), QStringLiteral("258"));
            QCOMPARE(dlg->fraCount->GetValues(), QStringLiteral("1"));
            // The cases do not choose an issue, yet their lines carry index 0. The step above left
            // the box at -1, so the first issue has to be selected again.
            if (!draws.empty()) dlg->cbxHisIssue->setCurrentIndex(0);
        },
        engine, QStringLiteral("missed-tail-dialog.png"));
}

// A stored draw that does not read ("1x"): picking its issue says so, leaves
// the tails empty and the dialog goes on working.
void ConditionDialogs2Test::missedTailDamagedDraw() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const TFilterContext before = TfrmFltBase::DialogFilterContext();
    QVERIFY(before.History);
    // Read before the damage is done, so draws[0] and draws[1] keep the original issues and
    // results for the comparisons below.
    const std::vector<THistoryDraw> draws = before.History->DrawsBefore(before.Issue);
    // Two draws are needed: the second gets damaged, and the first stays readable for the return
    // to a good issue.
    QVERIFY(draws.size() >= 2);
    const std::string damaged = kDamagedDraw;
    QVERIFY(DamageStoredDraw(draws[1].Issue));
    // The row is neither ticked nor confirmed here. The dialog is left through its close button
    // and no filter pass follows.
    OpenRowDialog<TfrmFltMissGW>(RowOf(w, QStringLiteral("遗漏尾数过滤")), [&](TfrmFltMissGW* dlg) {
        TCloseOnExit closer{dlg};
        // The damaged draw keeps its place in the issue list; the trouble shows when it is picked.
        QCOMPARE(dlg->cbxHisIssue->itemText(1), QString::fromStdString(draws[1].Issue));
        // Emptied so that the comparison of the whole log proves exactly one message for this
        // pick.
        log.Texts.clear();
        dlg->cbxHisIssue->setCurrentIndex(1);
        QCOMPARE(log.Texts, QStringList{QStringLiteral("对不起，第%1期的开奖号码格式错误：%2")
                                            .arg(QString::fromStdString(draws[1].Issue),
                                                 QString::fromStdString(damaged))});
        QVERIFY(dlg->edtDrawTail->text().isEmpty() && dlg->edtMissTail->text().isEmpty());
        // Going back to a readable draw must fill the digits again, so the failed pick has left no
        // lasting state.
        dlg->cbxHisIssue->setCurrentIndex(0);
        QCOMPARE(dlg->edtDrawTail->text(),
                 QString::fromStdString(TVekResult::GetTailDigits(TVekResult::CodesToBytes(draws[0].Result))));
        dlg->btnClose->click();
    });
    QVERIFY(w->isVisible());
}

// An exception that escapes a slot connected without the guard ends that
// action with a message, not the program (this executable runs on the
// program's own application object).
void ConditionDialogs2Test::escapedExceptionIsAMessage() {
    TMessageLog log;
    bool after = false;
    // Nothing is thrown on this line: the lambdas run once QTRY_VERIFY spins the event loop. The
    // last of them sets `after`, which shows that the loop outlived the throws.
    QTimer::singleShot(0, [] { throw VekError("对不起，投注格式错误：1x"); });
    QTimer::singleShot(0, [] { throw std::runtime_error("boom"); });
    QTimer::singleShot(0, [] { throw SilentAbort(); });
    QTimer::singleShot(0, [&] { after = true; });
    QTRY_VERIFY(after);
    // Three exceptions but two messages: the text of a VekError appears unchanged, another std
    // exception gets a general prefix, and SilentAbort says nothing.
    QCOMPARE(log.Texts, (QStringList{QStringLiteral("对不起，投注格式错误：1x"),
                                     QStringLiteral("对不起，程序出现异常：boom")}));
}

void ConditionDialogs2Test::remainderCountDialog() {
    TMessageLog log;
    TFakeRangeAssistant assist(1, 3);
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const std::vector<TCase<TfrmFltModCount>> cases = {
        {[](TfrmFltModCount* d) {
             // Radio button i stands for the divisor i + 3, so index 6 is 9. The divisor has to be
             // set before the remainders, since changing it rebuilds the remainder boxes with none
             // ticked. Divided by 9, kBet leaves 1, 5, 0, 2, 5, 6; two of these are among 0, 3, 6,
             // which meets the counts 2,3.
             d->rdbDivisor[6]->setChecked(true);
             TickItems(d->chkMod, {0, 3, 6});
             TickCounts(d->fraCount, {2, 3});
         },
         QStringLiteral("9/0,3,6:2,3")},
        {[](TfrmFltModCount* d) {
             // The count 0 asks for bets without a multiple of 10. kBet contains 20, so its count
             // here is 1.
             d->rdbDivisor[7]->setChecked(true);
             TickItems(d->chkMod, {0});
             TickCounts(d->fraCount, {0});
         },
         QStringLiteral("10/0:0")},
        {[](TfrmFltModCount* d) {
             // 0, 1 and 2 are all the remainders 3 can leave, so each number counts and a
             // six-number bet gives 6.
             d->rdbDivisor[0]->setChecked(true);
             TickItems(d->chkMod, {0, 1, 2});
             TickCounts(d->fraCount, {6});
         },
         QStringLiteral("3/0,1,2:6")},
    };
    TModCountFilter engine;
    CheckDialogFromRow<TfrmFltModCount>(
        w, QStringLiteral("余数过滤"), cases,
        [&](TfrmFltModCount* dlg) {
            QCOMPARE(dlg->HelpContext(), 452);
            QVERIFY(dlg->rdbDivisor[6]->isChecked());
            QCOMPARE(dlg->chkMod->Count(), 9);
            QCOMPARE(dlg->chkMod->Box(0)->text(), QStringLiteral("0 "));
            QCOMPARE(dlg->lblNote->text(), QStringLiteral("注：不符合以上条件的投注将被滤除"));
            // No remainder: a warning and no line.
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，请先选择要统计的余数！"));
            QCOMPARE(dlg->LineCount(), 0);
            // The possible numbers follow the remainders and the divisor.
            TickItems(dlg->chkMod, {0, 3, 6});
            // Remainders 0, 3 and 6 by 9 are together the multiples of 3, eleven of them up to 33.
            QCOMPARE(dlg->edtPossible->text(), QStringLiteral("03 06 09 12 15 18 21 24 27 30 33"));
            dlg->rdbDivisor[1]->setChecked(true);  // 4: the items are rebuilt, none ticked
            QCOMPARE(dlg->chkMod->Count(), 4);
            QCOMPARE(dlg->edtPossible->text(), QString());
            TickItems(dlg->chkMod, {3});
            QVERIFY(dlg->edtPossible->text().startsWith(QStringLiteral("03 07 11")));
            // 过滤助手: the divisor and remainders; the range back into the counts.
            QVERIFY(dlg->btnHisFlt->isEnabled());
            dlg->btnHisFlt->click();
            // The parameter is the line without its counts. The faked range 1-3 then becomes the
            // counts.
            QCOMPARE(assist.Param, QStringLiteral("4/3"));
            QCOMPARE(dlg->fraCount->GetValues(), QStringLiteral("1,2,3"));
            // A line read back with remainders written with a trailing comma.
            dlg->ShowLine(QStringLiteral("5/0,2,:1"));
            QVERIFY(dlg->rdbDivisor[2]->isChecked());
            QCOMPARE(dlg->chkMod->Ticked(), (QStringList{"0", "2"}));
            QCOMPARE(dlg->fraCount->GetValues(), QStringLiteral("1"));
        },
        engine, QStringLiteral("remainder-count-dialog.png"));
}

void ConditionDialogs2Test::positionalRemainderDialog() {
    TMessageLog log;
    TFakeRangeAssistant assist(2, 3);
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const std::vector<TCase<TfrmPosModFlt>> cases = {
        {[](TfrmPosModFlt* d) {
             // Remainders belong to positions here: position 1 asks for 1, position 2 for 2 and so
             // on. By 9 kBet leaves 1, 5, 0, 2, 5, 6, which agrees at positions 1, 5 and 6, so its
             // count is 3 and not the 5 this line deletes.
             d->cbxDivisor->setCurrentText(QStringLiteral("9"));
             for (int i = 0; i < 6; ++i) TickItems(d->lstMod[i], {i + 1});
             TickItems(d->chkCount, {5});
             d->radDelete->setChecked(true);
         },
         QStringLiteral("D|9/1,2,3,4,5,6:5")},
        {[](TfrmPosModFlt* d) {
             d->cbxDivisor->setCurrentText(QStringLiteral("5"));
             TickItems(d->lstMod[0], {0});
             // The empty list is needed: this position still holds the remainder 2 from the case
             // before. An unticked position appears as nothing between two commas, while two
             // remainders at one position are run together, as in 13.
             TickItems(d->lstMod[1], {});
             TickItems(d->lstMod[2], {7});  // cannot occur with 5; accepted
             TickItems(d->lstMod[3], {});
             TickItems(d->lstMod[4], {1, 3});
             TickItems(d->lstMod[5], {2});
             TickItems(d->chkCount, {0, 1});
             d->radKeep->setChecked(true);
         },
         QStringLiteral("K|5/0,,7,,13,2:0,1")},
    };
    TPosModFilter engine;
    CheckDialogFromRow<TfrmPosModFlt>(
        w, QStringLiteral("定位余数过滤"), cases,
        [&](TfrmPosModFlt* dlg) {
            QCOMPARE(dlg->HelpContext(), 479);
            QCOMPARE(dlg->cbxDivisor->currentText(), QStringLiteral("9"));
            QCOMPARE(dlg->cbxDivisor->count(), 8);
            // 双色球: six positions and the counts 0 to 6.
            QVERIFY(dlg->grpMod[5]->isVisible() && !dlg->grpMod[6]->isVisible());
            QCOMPARE(dlg->chkCount->Count(), 7);
            QVERIFY(dlg->radKeep->isChecked());
            // No count, then no remainder: a warning each, no line.
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，请至少选择一个以上保留值！"));
            TickItems(dlg->chkCount, {1});
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，请至少选择一个余数值！"));
            QCOMPARE(dlg->LineCount(), 0);
            // 过滤助手: the groups as parameter; the range ticks exactly those counts.
            TickItems(dlg->lstMod[0], {1, 3});
            TickItems(dlg->lstMod[3], {5});
            dlg->btnHisFlt->click();
            QCOMPARE(assist.Param, QStringLiteral("9/13,,,5,,"));
            // The count 1 ticked earlier is gone: the range replaces the ticks instead of adding
            // to them.
            QCOMPARE(dlg->chkCount->Ticked(), (QStringList{"2", "3"}));
            // 历史生成 from a draw: the remainders at the chosen positions.
            QCOMPARE(QString::fromStdString(dlg->FixedPosCond("03 11 25 28 30 31", "YYnnnn")),
                     QStringLiteral("K|9/3,2,,,,:0"));
            dlg->radDelete->setChecked(true);
            QVERIFY(QString::fromStdString(dlg->FixedPosCond("03 11 25 28 30 31", "YYnnnn")).startsWith("D|9/3,2"));
            dlg->radKeep->setChecked(true);
        },
        engine, QStringLiteral("positional-remainder-dialog.png"));
}

void ConditionDialogs2Test::gapCountDialog() {
    TMessageLog log;
    TFakeChartAssistant chart({{1, 2, 3, 10, 20, 33}, {2, 9, 15, 20, 26, 31}});
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const std::vector<TCase<TfrmDisCountFlt>> cases = {
        {[](TfrmDisCountFlt* d) {
             // A gap is how many numbers lie between two neighbours, the last number wrapping
             // round to the first. kBet has the gaps 3, 3, 10, 11, 0 and 0 (33 to 01), so two of
             // them are 0 or 1 and it meets the count 2.
             d->fraLoc->SetPosMask(QStringLiteral("YYYYYY"));
             TickItems(d->lstGap, {0, 1});
             TickItems(d->chkCount, {2});
         },
         QStringLiteral("D0|YYYYYY:0,1:2")},
        {[](TfrmDisCountFlt* d) {
             d->fraLoc->SetPosMask(QStringLiteral("YYYnnn"));
             TickItems(d->lstGap, {3, 27});
             TickItems(d->chkCount, {0, 1});
         },
         QStringLiteral("D0|YYYnnn:3,27:0,1")},
    };
    TDisCountFilter engine;
    CheckDialogFromRow<TfrmDisCountFlt>(
        w, QStringLiteral("间距个数过滤"), cases,
        [&](TfrmDisCountFlt* dlg) {
            QCOMPARE(dlg->HelpContext(), 478);
            QVERIFY(dlg->btnBatFlt->isHidden());
            // 33 numbers, six per bet: gaps 0 to 27.
            QCOMPARE(dlg->lstGap->Count(), 28);
            QCOMPARE(dlg->lstGap->Box(27)->text(), QStringLiteral("27"));
            QCOMPARE(dlg->chkCount->Count(), 8);
            dlg->btnGapAll->click();
            QCOMPARE(dlg->lstGap->Ticked().size(), 28);
            dlg->btnGapClear->click();
            QVERIFY(dlg->lstGap->Ticked().isEmpty());
            TickItems(dlg->lstGap, {0});
            dlg->btnGapInvert->click();
            QCOMPARE(dlg->lstGap->Ticked().size(), 27);
            QVERIFY(!dlg->lstGap->Box(0)->isChecked());
            // No gap, then no count: a warning each.
            dlg->btnGapClear->click();
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，请至少选择一个间距值！"));
            TickItems(dlg->lstGap, {0});
            TickItems(dlg->chkCount, {});
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，请至少选择一个以上保留值！"));
            QCOMPARE(dlg->LineCount(), 0);
            // A line of another shape leaves the controls alone.
            dlg->ShowLine(QStringLiteral("K0|YYYYYY:0:1"));
            QVERIFY(dlg->lstGap->Box(0)->isChecked());
            // 过滤助手 charts the count of the current line for each draw:
            // 01 02 03 10 20 33 has the gaps 0, 0 and 33→01 (0) at all positions.
            dlg->fraLoc->SetPosMask(QStringLiteral("YYYYYY"));
            TickItems(dlg->chkCount, {1});
            dlg->btnHisFlt->click();
            // A separate filter object evaluates the line the controls now describe, so the
            // `engine` used for the later steps is left untouched. Value(0, view) is the value of
            // its first condition line.
            TDisCountFilter check;
            TFilterContext ctx;
            ctx.Lottery = CurLottery;
            check.CondText = "D0|YYYYYY:0:1";
            QVERIFY(check.ResetAndPrepare(ctx));
            QList<int> expected;
            for (const TByteArrayChip& chip : {TByteArrayChip{1, 2, 3, 10, 20, 33}, TByteArrayChip{2, 9, 15, 20, 26, 31}}) {
                TChipView view;
                view.Assign(chip, 6);
                expected << check.Value(0, view);
            }
            QCOMPARE(chart.Values, expected);
            // Pins the first value to the count worked out by hand, so dialog and engine cannot
            // agree on a wrong number unnoticed.
            QCOMPARE(chart.Values.value(0), 3);
        },
        engine, QStringLiteral("gap-count-dialog.png"));
}

namespace {

// The difference and the sum dialog are one form class in two modes, 0 and 1. The row's name
// decides which one opens, and the cases, the engine and the expected texts are chosen here to
// match it.
void CheckPairLineDialog(int mode) {
    TMessageLog log;
    TFakeRangeAssistant assist(3, 5);
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    auto positions = [](TfrmFltSub* d, const QString& mask) {
        for (int i = 0; i < 6; ++i) d->chkSum[i]->setChecked(mask.at(i) == QLatin1Char('Y'));
    };
    std::vector<TCase<TfrmFltSub>> cases;
    if (mode == 0) {
        // kBet meets this line: 05 - 01 and 09 - 05 are both 4.
        cases = {{[&](TfrmFltSub* d) {
                      positions(d, QStringLiteral("YYYYYY"));
                      TickItems(d->lstValue, {3});
                      d->radKeep->setChecked(true);
                  },
                  QStringLiteral("K|YYYYYY:VAL=04")},
                 {[&](TfrmFltSub* d) {
                      positions(d, QStringLiteral("YnnnnY"));
                      // Ticked in reverse on purpose of the order: the line lists its values
                      // ascending, 10 before 32. kBet has 33 - 01 = 32 at its two outer positions.
                      TickItems(d->lstValue, {31, 9});
                      d->radDelete->setChecked(true);
                  },
                  QStringLiteral("D|YnnnnY:VAL=10,32")}};
    } else {
        cases = {{[&](TfrmFltSub* d) {
                      // Box 5 is the value 6, which kBet reaches with 01 + 05.
                      positions(d, QStringLiteral("YYnnnn"));
                      TickItems(d->lstValue, {5, 39});
                      d->radKeep->setChecked(true);
                  },
                  QStringLiteral("K|YYnnnn:VAL=06,40")},
                 {[&](TfrmFltSub* d) {
                      positions(d, QStringLiteral("nnnYYY"));
                      // Box 64 is the last one, the value 65; kBet reaches it with 32 + 33.
                      TickItems(d->lstValue, {64});
                      d->radDelete->setChecked(true);
                  },
                  QStringLiteral("D|nnnYYY:VAL=65")}};
    }
    TSubCombFilter diff;
    TSumCombFilter sum;
    // The cast gives both branches the common base type, so the reference binds to one of the two
    // local filters and nothing is copied.
    TFilter& engine = mode == 0 ? static_cast<TFilter&>(diff) : sum;
    const QString name = mode == 0 ? QStringLiteral("差值组合过滤") : QStringLiteral("和值组合过滤");
    CheckDialogFromRow<TfrmFltSub>(
        w, name, cases,
        [&](TfrmFltSub* dlg) {
            QCOMPARE(dlg->Mode(), mode);
            QCOMPARE(dlg->HelpContext(), mode == 0 ? 475 : 476);
            QVERIFY(dlg->btnBatFlt->isHidden());
            QVERIFY(dlg->chkSum[5]->isVisible() && !dlg->chkSum[6]->isVisible() && !dlg->chkSum[7]->isVisible());
            // With 33 numbers the largest difference is 33 - 1 = 32 and the largest sum 32 + 33 =
            // 65; both lists start at 1.
            QCOMPARE(dlg->lstValue->Count(), mode == 0 ? 32 : 65);
            QVERIFY(dlg->lblRule->text().contains(mode == 0 ? QStringLiteral("之差") : QStringLiteral("之和")));
            QVERIFY(dlg->radDelete->isChecked());
            // One position: the two-position rule; no value: its own message.
            positions(dlg, QStringLiteral("nnYnnn"));
            // A value is ticked so that the single position is what gets refused.
            TickItems(dlg->lstValue, {0});
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，请选择2个以上号码！"));
            positions(dlg, QStringLiteral("nnYYYn"));
            dlg->btnValClear->click();
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，请至少选择一个数值！"));
            QCOMPARE(dlg->LineCount(), 0);
            dlg->btnValAll->click();
            QCOMPARE(dlg->lstValue->Ticked().size(), dlg->lstValue->Count());
            dlg->btnValInvert->click();
            QVERIFY(dlg->lstValue->Ticked().isEmpty());
            // 过滤助手 works on exactly two positions.
            dlg->btnHisFlt->click();
            QCOMPARE(log.Last(), QStringLiteral("只能对两个号码位进行统计，请重新选择号码位！"));
            QVERIFY(assist.Param.isEmpty());
            positions(dlg, QStringLiteral("nnYYnn"));
            dlg->btnHisFlt->click();
            QCOMPARE(assist.Param, QStringLiteral("选择位:nnYYnn"));
            QCOMPARE(assist.Help, 0);
            // The boxes show their values without a leading zero, while a line writes them with
            // two digits.
            QCOMPARE(dlg->lstValue->Ticked(), (QStringList{"3", "4", "5"}));
            // 历史生成: the draw's difference or sum at two positions.
            QCOMPARE(QString::fromStdString(dlg->FixedPosCond("03 11 25 28 30 31", "nnYYnn")),
                     mode == 0 ? QStringLiteral("D|nnYYnn:VAL=03") : QStringLiteral("D|nnYYnn:VAL=53"));
        },
        engine, mode == 0 ? QStringLiteral("difference-dialog.png") : QStringLiteral("sum-dialog.png"));
}

}  // namespace

void ConditionDialogs2Test::differenceDialog() { CheckPairLineDialog(0); }

void ConditionDialogs2Test::sumDialog() { CheckPairLineDialog(1); }

void ConditionDialogs2Test::pairingDialog() {
    TMessageLog log;
    THookFakes fakes;
    QList<int> statKinds;
    // The hook refers to a local list, so it must not be called after this test; `fakes` puts the
    // saved hooks back at its end.
    fakes.Hooks().ExecuteStat = [&](int kind) { statKinds << kind; };
    TFakeRangeAssistant assist(0, 1);
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const std::vector<TCase<TfrmFltHMDP>> cases = {
        {[](TfrmFltHMDP* d) {
             // A is chosen first because the grid for B disables whichever number is A. kBet
             // contains 05 and, of 01 02 03, just 01, so one partner is present.
             d->cbxCodeA->setCurrentText(QStringLiteral("05"));
             SelectCodes(d->fraCodeB, {1, 2, 3});
             TickCounts(d->fraCount, {1});
         },
         QStringLiteral("05|01 02 03:1")},
        {[](TfrmFltHMDP* d) {
             d->cbxCodeA->setCurrentText(QStringLiteral("12"));
             SelectCodes(d->fraCodeB, {10, 11, 33});
             TickCounts(d->fraCount, {0, 2});
         },
         QStringLiteral("12|10 11 33:0,2")},
    };
    THMDPFilter engine;
    CheckDialogFromRow<TfrmFltHMDP>(
        w, QStringLiteral("号码搭配过滤"), cases,
        [&](TfrmFltHMDP* dlg) {
            QCOMPARE(dlg->HelpContext(), 459);
            QCOMPARE(dlg->cbxCodeA->count(), 33);
            QCOMPARE(dlg->cbxCodeA->currentText(), QStringLiteral("01"));
            // The labels are indexed by number. Changing A from 01 to 07 has to release 01 and
            // lock 07, otherwise a number could be paired with itself.
            QVERIFY(!dlg->fraCodeB->CodeLabels[1]->isEnabled());
            dlg->cbxCodeA->setCurrentText(QStringLiteral("07"));
            QVERIFY(dlg->fraCodeB->CodeLabels[1]->isEnabled() && !dlg->fraCodeB->CodeLabels[7]->isEnabled());
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，请选择号码 B ！"));
            QCOMPARE(dlg->LineCount(), 0);
            // 过滤助手: A|B; the range into the counts.
            SelectCodes(dlg->fraCodeB, {8, 9});
            dlg->btnHisFlt->click();
            QCOMPARE(assist.Param, QStringLiteral("07|08 09"));
            QCOMPARE(dlg->fraCount->GetValues(), QStringLiteral("0,1"));
            // 同出号码: the statistics window's co-occurrence page.
            QVERIFY(dlg->btnHisStat->isEnabled());
            dlg->btnHisStat->click();
            // Comparing the whole list checks the kind passed to the hook and also that one click
            // calls it once.
            QCOMPARE(statKinds, QList<int>{13});
        },
        engine, QStringLiteral("pairing-dialog.png"));
}

void ConditionDialogs2Test::mutualRelationDialog() {
    TMessageLog log;
    THookFakes fakes;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    // Without the statistics window 历史统计 stays disabled with a tip.
    fakes.Hooks().ExecuteStat = nullptr;
    {
        // Made directly, without its row, and destroyed at the end of the block. The button's
        // state is settled while the dialog is made, so the hook assigned below needs a new dialog
        // to take effect.
        TfrmFltXSXK bare;
        QVERIFY(!bare.btnHisStat->isEnabled());
        QVERIFY(!bare.btnHisStat->toolTip().isEmpty());
    }
    QList<int> statKinds;
    fakes.Hooks().ExecuteStat = [&](int kind) { statKinds << kind; };
    const std::vector<TCase<TfrmFltXSXK>> cases = {
        {[](TfrmFltXSXK* d) {
             // The character between A and the B numbers carries the relation: 生 for rdbXS, 克 for
             // rdbXK.
             d->cbxCodeA->setCurrentText(QStringLiteral("05"));
             d->rdbXS->setChecked(true);
             SelectCodes(d->fraCodeB, {1, 2, 3});
             d->radKeep->setChecked(true);
         },
         QStringLiteral("K|05生01 02 03")},
        {[](TfrmFltXSXK* d) {
             d->cbxCodeA->setCurrentText(QStringLiteral("12"));
             d->rdbXK->setChecked(true);
             SelectCodes(d->fraCodeB, {10, 11});
             d->radDelete->setChecked(true);
         },
         QStringLiteral("D|12克10 11")},
    };
    TXsxkFilter engine;
    CheckDialogFromRow<TfrmFltXSXK>(
        w, QStringLiteral("号码生克过滤"), cases,
        [&](TfrmFltXSXK* dlg) {
            QCOMPARE(dlg->HelpContext(), 456);
            QVERIFY(dlg->btnBatFlt->isHidden());
            QVERIFY(dlg->rdbXS->isChecked() && dlg->radKeep->isChecked());
            // 历史统计: the statistics window's mutual-relation page.
            QVERIFY(dlg->btnHisStat->isEnabled());
            dlg->btnHisStat->click();
            QCOMPARE(statKinds, QList<int>{12});
            // The B grid is still empty, so the line is refused and the list stays empty for the
            // cases that follow.
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，至少需要选择一个号码B！"));
            QCOMPARE(dlg->LineCount(), 0);
        },
        engine, QStringLiteral("mutual-relation-dialog.png"));
}

// The program's application object, so that escaped exceptions are handled
// as in the program.
QTEST_MAIN_WRAPPER(ConditionDialogs2Test, QTEST_QAPP_SETUP(TVekApplication))
#include "condition_dialogs2_test.moc"
