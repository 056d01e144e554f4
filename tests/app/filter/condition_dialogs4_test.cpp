// Condition dialogs of number sets opened from the main window's filter
// rows: 交集滤除 / 交集保留, 号码匹配过滤 and 冷号过滤.

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QtTest>

#include <fstream>
#include <iterator>

#include "app/chip/fra_chip_code.h"
#include "app/chip/fra_shot_count.h"
#include "app/common/help_topics.h"
#include "app/filter/condition_dialogs.h"
#include "app/filter/frm_flt_intersection.h"
#include "app/filter/frm_flt_shot_num.h"
#include "app/filter/frm_one_val_del.h"
#include "engine/chip/chip_file.h"
#include "engine/common/file_util.h"
#include "engine/filter/filter_bet.h"
#include "engine/filter/one_val_del_filter.h"
#include <QComboBox>
#include "app/stat/frm_flt_assistant.h"
#include "../../engine/common/sparse_file_test_util.h"
#include "condition_dialog_test_util.h"
#include "engine/filter/intersect_filters.h"
#include "engine/filter/shot_num_filters.h"

using namespace vek;
using namespace vek::test;

// Drives the number-set condition dialogs through the rows of a running main window and checks the
// text lines they build against the filter engines. Apart from the lookup test, every test starts
// its own main window, generates bets, opens a dialog from its row and works its controls inside a
// callback that runs while the dialog is up. A condition travels as text: controls build a line,
// the line list is joined with CRLF, and an engine parses that text, so dialog and engine must
// agree on one format. Warnings are read back from a message log that each of these tests creates
// before its window.
class ConditionDialogs4Test : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this slot once before any test slot, so the windows are registered by the time
    // a row is looked up or opened.
    void initTestCase() { RegisterAppWindows(); }
    void rowsOpenTheirDialogs();
    void intersectionFromItsRows();
    void shotNumFromItsRow();
    void coolFromItsRow();
    void oneValueFromItsRow();
};

void ConditionDialogs4Test::rowsOpenTheirDialogs() {
    // The row name doubles as the failure message, so a missing registration is reported by name
    // and not just by line.
    for (const char* name : {"交集滤除", "交集保留", "号码匹配过滤", "冷号过滤", "单值排除过滤"})
        QVERIFY2(HasConditionDialog(name), name);
}

void ConditionDialogs4Test::intersectionFromItsRows() {
    // Declared before the fixture, so it is destroyed after it and still exists while the main
    // window is being torn down.
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    // 1716 is the number of ways to take 6 out of 13 numbers, so the generated bets cover every
    // six of 01 to 13. The expected count at the end of this test is derived from this total.
    QCOMPARE(TotalBets(CurTZFile), 1716);
    // Whole bets of the lottery: a second zone where it has one.
    const QString back = CurLottery.BCount > 0 ? QStringLiteral(" + 01") : QString();
    // Neither bet is fully inside the compound set below: the first has 09 outside 01 to 08, the
    // second shares nothing with it. Both carry the second zone when the lottery has one, because
    // the import is expected to return them unchanged.
    const QString bet1 = QStringLiteral("01 02 03 04 05 09") + back;
    const QString bet2 = QStringLiteral("10 11 12 13 14 15") + back;
    const QString betsFile = run.TempPath(QStringLiteral("bets.txt"));
    WriteFileAtomic(betsFile.toStdString(), (bet1 + QStringLiteral("\r\n") + bet2 + QStringLiteral("\r\n")).toStdString());

    const QString compound = QStringLiteral("01 02 03 04 05 06 07 08");
    TFilterRow& row = RowOf(w, QStringLiteral("交集滤除"));
    TickRow(row);
    // Filled inside the callback and used after the dialog has gone, so it has to live out here.
    QString confirmed;
    OpenRowDialog<TfrmFltIntersection>(row, [&](TfrmFltIntersection* dlg) {
        // A failed QCOMPARE or QVERIFY returns from this lambda only, not from the test. The guard
        // is a local object, so it is destroyed on that early return as well as at the normal end,
        // and the dialog is not left open.
        TCloseOnExit closer{dlg};
        QCOMPARE(dlg->windowTitle(), QStringLiteral("交集滤除"));
        QCOMPARE(dlg->HelpContext(), 449);
        QVERIFY(!dlg->SimulationVisible());
        QVERIFY(dlg->btnBatFlt->isHidden());
        QCOMPARE(dlg->lblInfo->text(), QStringLiteral("注：跟以上投注相同的注将被滤除"));
        // Fewer numbers than a single bet: warned, nothing added.
        dlg->fraChipCode1->SetCodes(QStringLiteral("01 02 03 04 05"));
        // Five numbers cannot hold a single bet of six, so the add is refused before the list
        // changes. The line count below proves that the warning was not merely shown alongside an
        // added line.
        dlg->AddClick();
        QCOMPARE(log.Last(), QStringLiteral("对不起，交集复式号码个数不能少于单式投注号码个数！"));
        QCOMPARE(dlg->LineCount(), 0);
        dlg->btnSelectAll->click();
        // All 33 numbers become selected here, not just the 13 used for the bets. The 冷号过滤 dialog
        // differs: there the same button gives 13.
        QCOMPARE(dlg->fraChipCode1->GetSelectedCount(), 33);
        dlg->btnClearAll->click();
        QCOMPARE(dlg->fraChipCode1->GetSelectedCount(), 0);
        dlg->fraChipCode1->SetCodes(compound);
        dlg->AddClick();
        QCOMPARE(dlg->Lines(), QStringList{compound});
        // A bet file's bets become lines.
        QVERIFY(dlg->ImportBets(betsFile));
        QCOMPARE(dlg->Lines(), (QStringList{compound, bet1, bet2}));
        // Importing leaves no line selected, so the selection below starts from a known state.
        QCOMPARE(dlg->SelectedRow(), -1);
        // Selecting a line shows it in the grid.
        dlg->SelectLine(0);
        QCOMPARE(dlg->fraChipCode1->GetCodes(), compound);
        Shot(dlg, QStringLiteral("intersection-dialog.png"));
        // Lines are deleted from the end upwards. Removing index 1 first would move the second
        // imported bet from 2 to 1, and index 2 would no longer exist.
        dlg->SelectLine(2);
        dlg->DeleteClick();
        dlg->SelectLine(1);
        dlg->DeleteClick();
        // The settings are taken while the dialog is still open, with only the compound line left
        // in the list.
        confirmed = dlg->GetSettings();
        dlg->btnOK->click();
    });
    // Only the end is compared, since the settings may carry a prefix before the lines. It also
    // catches a callback that stopped early, because the string would then still be empty.
    QVERIFY(confirmed.endsWith(compound));

    // 交集保留 says so and creates its own kind.
    TFilterRow& keepRow = RowOf(w, QStringLiteral("交集保留"));
    OpenRowDialog<TfrmFltIntersection>(keepRow, [&](TfrmFltIntersection* dlg) {
        TCloseOnExit closer{dlg};
        QCOMPARE(dlg->windowTitle(), QStringLiteral("交集保留"));
        QCOMPARE(dlg->HelpContext(), 450);
        QCOMPARE(dlg->lblInfo->text(), QStringLiteral("注：跟以上投注相同的注将被保留"));
        // The returned pointer object keeps ownership and the cast result only borrows from it, so
        // both stay within this callback. The cast is needed to reach DeleteMode: both rows share
        // one filter class and differ in that flag, which must be false for 交集保留.
        auto filter = dlg->CreateFilter();
        auto* keep = dynamic_cast<TIntersectDeleteFilter*>(filter.get());
        QVERIFY(keep && !keep->DeleteMode);
        dlg->btnClose->click();
    });

    // 01..08 holds 28 of the 1716 bets.
    TIntersectDeleteFilter engine;
    // A bet is removed when all six of its numbers lie in 01 to 08, and 6 out of 8 gives 28 such
    // bets. That leaves 1716 - 28 = 1688. The 13 matches the size of the number pool behind the
    // generated bets.
    QCOMPARE(EngineKept(engine, confirmed.toStdString(), 13), 1716 - 28);
    ExpectFilterPass(w, row, engine, confirmed);
}

void ConditionDialogs4Test::shotNumFromItsRow() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    const QString statsFile = run.TempPath(QStringLiteral("stats.txt"));
    // The two lines have three and four numbers, so neither is a whole bet. That is what sets this
    // file apart from the bet file below.
    WriteFileAtomic(statsFile.toStdString(), "01 02 03\r\n07 08 09 10\r\n");
    const QString bet = QStringLiteral("01 02 03 04 05 06") + (CurLottery.BCount > 0 ? QStringLiteral(" + 01") : QString());
    const QString betsFile = run.TempPath(QStringLiteral("bets.txt"));
    WriteFileAtomic(betsFile.toStdString(), (bet + QStringLiteral("\r\n")).toStdString());

    // The line format is a mark, the numbers, then the accepted counts: K for keep or D for
    // delete, a bar, the numbers separated by spaces, a colon, and the counts separated by commas.
    const QString keepLine = QStringLiteral("K|01 02 03 04 05 06:1,2,3");
    TShotNumFilter engine;
    // The engine is shared with the callback, which asks it for the explanation that the dialog's
    // simulation has to reproduce.
    EditRow<TfrmFltShotNum>(w, QStringLiteral("号码匹配过滤"), engine, [&](TfrmFltShotNum* dlg) {
        QCOMPARE(dlg->HelpContext(), 445);
        QVERIFY(dlg->SimulationVisible());
        QVERIFY(dlg->rdbKeep->isChecked());
        // Nothing chosen, then no count: refused, as a line that keeps all
        // bets or none.
        QCOMPARE(dlg->BuildLine(), QString());
        // BuildLine reports a refusal in two ways, an empty string for the caller and a message
        // for the user. Both are checked, for missing numbers here and for missing counts below.
        QCOMPARE(log.Last(), QStringLiteral("对不起，请正确设置条件参数！"));
        dlg->fraChipCode1->SetCodes(QStringLiteral("01 02 03 04 05 06"));
        QCOMPARE(dlg->BuildLine(), QString());
        QCOMPARE(log.Last(), QStringLiteral("对不起，请至少选择一个以上保留值！"));
        for (int i = 1; i <= 3; ++i) dlg->fraShotCount1->chkValue(i)->setChecked(true);
        dlg->AddClick();
        QCOMPARE(dlg->Lines(), QStringList{keepLine});
        // The assistant wants a selected line.
        dlg->SelectLine(-1);
        // The assistant button may be disabled in a run, and clicking a disabled button does
        // nothing, so the message is only expected when it is enabled.
        if (dlg->btnHisFlt->isEnabled()) {
            dlg->btnHisFlt->click();
            QCOMPARE(log.Last(), QStringLiteral("请在右侧过滤条件中选择一项进行助手过滤！"));
        }
        // Imports: statistics lines as they are, bets of a bet file; the
        // mark and the ticked counts of the controls follow.
        dlg->rdbDelete->setChecked(true);
        // Ticks count 0 and clears 1, 2 and 3 left over from the first line. Imported lines take
        // their counts from these boxes, so a leftover tick would show up in all three lines
        // expected below.
        for (int i = 0; i < 8; ++i) dlg->fraShotCount1->chkValue(i)->setChecked(i == 0);
        // The second argument selects how the file is read. With false, lines of any length are
        // taken as number sets; with true, the file holds whole bets, and a second zone such as "
        // + 01" stays in the line.
        QVERIFY(dlg->ImportFile(statsFile, false));
        QVERIFY(dlg->ImportFile(betsFile, true));
        QCOMPARE(dlg->Lines(), (QStringList{keepLine, QStringLiteral("D|01 02 03:0"), QStringLiteral("D|07 08 09 10:0"),
                                            QStringLiteral("D|") + bet + QStringLiteral(":0")}));
        // A missing file: the warning, the list as it was.
        QVERIFY(!dlg->ImportFile(run.TempPath(QStringLiteral("none.txt")), false));
        QCOMPARE(log.Last(), QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"));
        QCOMPARE(dlg->LineCount(), 4);
        // Lines followed by a hole to 3 GB: refused by the size, not read.
        const QString huge = run.TempPath(QStringLiteral("huge.txt"));
        // The file begins with a valid line, so its first line cannot be the reason for the
        // refusal. Being sparse, it reports a huge size without needing that much disk space.
        QVERIFY(vek::testing::MakeSparseFile(huge.toStdString(), "01 02 03\r\n"));
        QVERIFY(!dlg->ImportFile(huge, false));
        QCOMPARE(log.Last(), QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"));
        QCOMPARE(dlg->LineCount(), 4);
        // Round trip of a line through the controls.
        dlg->SelectLine(2);
        // Selecting a line must load all three of its parts into the controls: the mark here, then
        // the numbers and the counts.
        QVERIFY(dlg->rdbDelete->isChecked());
        QCOMPARE(dlg->fraChipCode1->GetCodes(), QStringLiteral("07 08 09 10"));
        QCOMPARE(dlg->fraShotCount1->GetValues(), QStringLiteral("0"));
        dlg->SelectLine(0);
        QVERIFY(dlg->rdbKeep->isChecked());
        // Building from the loaded controls has to give back the very same text, otherwise
        // selecting and replacing a line would alter it.
        QCOMPARE(dlg->BuildLine(), keepLine);
        // Short lines are not shown.
        dlg->ShowLine(QStringLiteral("D|0"));
        QVERIFY(dlg->rdbKeep->isChecked());
        // Keep the first two lines.
        dlg->SelectLine(3);
        // Index 3 goes before index 2, so the second index still means the same line when it is
        // used.
        dlg->DeleteClick();
        dlg->SelectLine(2);
        dlg->DeleteClick();

        const QString conditions = dlg->Lines().join(QStringLiteral("\r\n"));
        const QStringList lines = Simulate(dlg, QStringLiteral("07 08 09 10 11 12"));
        // The draw 07 to 12 shares no number with either remaining line. The keep line wants 1, 2
        // or 3 matches and gets 0, while the delete line names exactly 0, so both speak against
        // the draw and the verdict is 滤除.
        QCOMPARE(lines, EngineExplanation(engine, conditions, QStringLiteral("07 08 09 10 11 12")));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("滤除"));
        // Brings the first page to the front again, so the picture shows the condition controls
        // whatever page the simulation used.
        dlg->pgcFilter->setCurrentIndex(0);
        Shot(dlg, QStringLiteral("shot-num-dialog.png"));
    });
}

void ConditionDialogs4Test::coolFromItsRow() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TFilterRow& row = RowOf(w, QStringLiteral("冷号过滤"));
    // No numbers chosen in the main window: none can be picked.
    OpenRowDialog<TfrmFltCool>(row, [&](TfrmFltCool* dlg) {
        TCloseOnExit closer{dlg};
        // CodeLabels is indexed by the number itself, starting at 1. The dialog is opened once
        // before any bets are generated to see it with an empty choice, so this block has to stay
        // ahead of GenerateBets.
        for (int n = 1; n <= 33; ++n) QVERIFY(!dlg->fraChipCode1->CodeLabels[n]->isEnabled());
        dlg->btnClose->click();
    });

    GenerateBets(w);
    const QString textFile = run.TempPath(QStringLiteral("cold.txt"));
    WriteFileAtomic(textFile.toStdString(), "01 05 09\r\n02 06\r\n");
    TCoolFilter engine;
    EditRow<TfrmFltCool>(w, QStringLiteral("冷号过滤"), engine, [&](TfrmFltCool* dlg) {
        QCOMPARE(dlg->HelpContext(), 446);
        // After generating, 13 is the last number that can be picked and 14 the first that cannot,
        // which pins the limit from both sides.
        QVERIFY(dlg->fraChipCode1->CodeLabels[13]->isEnabled());
        QVERIFY(!dlg->fraChipCode1->CodeLabels[14]->isEnabled());
        // Nothing chosen builds no line: the assistant is not opened.
        if (dlg->btnHisFlt->isEnabled()) {
            dlg->fraChipCode1->SetCodes(QString());
            // The log is emptied so that the whole list can be compared: exactly two messages in
            // this order, first from the failed line, then from the assistant request.
            log.Texts.clear();
            dlg->btnHisFlt->click();
            QCOMPARE(log.Texts, (QStringList{QStringLiteral("对不起，请正确设置条件参数！"),
                                             QStringLiteral("请先设置一个过滤条件并在右侧过滤条件窗体进行选择!")}));
        }
        // With numbers, the line the assistant charts.
        if (dlg->btnHisFlt->isEnabled()) {
            dlg->fraChipCode1->SetCodes(QStringLiteral("01 02"));
            dlg->fraShotCount1->chkValue(0)->setChecked(true);
            QString shown;
            // Set up before the click, because a modal window holds up the click handler until it
            // closes. The callback both reads the title and cancels the window, which lets the
            // click return.
            WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* a) {
                shown = a->lblFltName->text();
                a->btnOneFltCancel->click();
            });
            dlg->btnHisFlt->click();
            QVERIFY2(shown.startsWith(QStringLiteral("冷号过滤 (")) && shown.endsWith(QStringLiteral("|01 02:0)")),
                     qPrintable(shown));
            // Count 0 is cleared again, or the next line would be built as "D|11 12 13:0,3".
            dlg->fraShotCount1->chkValue(0)->setChecked(false);
        }
        dlg->radDelete->setChecked(true);
        dlg->btnSelectAll->click();
        QCOMPARE(dlg->fraChipCode1->GetSelectedCount(), 13);
        dlg->fraChipCode1->SetCodes(QStringLiteral("11 12 13"));
        dlg->fraShotCount1->chkValue(3)->setChecked(true);
        dlg->AddClick();
        QCOMPARE(dlg->Lines(), QStringList{QStringLiteral("D|11 12 13:3")});
        // 导入文本: each line with the mark and ":0".
        dlg->radKeep->setChecked(true);
        const QString huge = run.TempPath(QStringLiteral("huge.txt"));
        QVERIFY(vek::testing::MakeSparseFile(huge.toStdString(), "01 05 09\r\n"));
        // The import returns false and the list keeps its single line, so a refused file adds
        // nothing, not even its valid first line.
        QVERIFY(!dlg->ImportTextFile(huge));  // refused by the size, not read
        QCOMPARE(dlg->LineCount(), 1);
        // Count 3 was ticked for the line added above, yet the imported lines end in ":0". Unlike
        // the import in 号码匹配过滤, this one takes only the mark from the controls.
        QVERIFY(dlg->ImportTextFile(textFile));
        QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("D|11 12 13:3"), QStringLiteral("K|01 05 09:0"),
                                            QStringLiteral("K|02 06:0")}));
        dlg->SelectLine(1);
        QVERIFY(dlg->radKeep->isChecked());
        QCOMPARE(dlg->fraChipCode1->GetCodes(), QStringLiteral("01 05 09"));
        // Selecting the line has set the counts to its own 0, so ticking 1 gives "0,1". Had the
        // earlier tick on 3 survived, the replaced line would contain it too.
        dlg->fraShotCount1->chkValue(1)->setChecked(true);
        dlg->ReplaceClick();
        QCOMPARE(dlg->Lines()[1], QStringLiteral("K|01 05 09:0,1"));
        dlg->SelectLine(2);
        dlg->DeleteClick();

        const QString conditions = dlg->Lines().join(QStringLiteral("\r\n"));
        const QStringList lines = Simulate(dlg, QStringLiteral("01 02 03 11 12 13"));
        // Both kinds of line get a match count they name: the draw holds all of 11 12 13, which is
        // the 3 of the delete line, and only 01 out of 01 05 09, which is the 1 of the keep line.
        QCOMPARE(lines, EngineExplanation(engine, conditions, QStringLiteral("01 02 03 11 12 13")));
        dlg->pgcFilter->setCurrentIndex(0);
        dlg->SelectLine(0);
        Shot(dlg, QStringLiteral("cool-dialog.png"));
    });
}

void ConditionDialogs4Test::oneValueFromItsRow() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    TOneValDelFilter engine;
    EditRow<TfrmOneValDel>(w, QStringLiteral("单值排除过滤"), engine, [&](TfrmOneValDel* dlg) {
        QCOMPARE(dlg->HelpContext(), HelpTopic::kOneValueExclusion);
        QVERIFY(dlg->SimulationVisible());
        QVERIFY(dlg->btnBatFlt->isHidden());
        QCOMPARE(dlg->cbxItem->count(), 35);
        QCOMPARE(dlg->cbxVal->currentText(), QStringLiteral("2"));
        QCOMPARE(dlg->cbxVal->itemText(dlg->cbxVal->count() - 1), QStringLiteral("500"));
        // No position: the warning, no line.
        for (QCheckBox* c : dlg->chkTeam) c->setChecked(false);
        dlg->AddClick();
        QCOMPARE(log.Last(), QStringLiteral("对不起，请正确设置条件参数！"));
        QCOMPARE(dlg->LineCount(), 0);
        // The seventh position counts if the lottery has a second zone or if its box is shown
        // anyway. It sets how many characters the position mask has.
        const int shown = CurLottery.BCount > 0 || dlg->chkTeam[6]->isVisibleTo(dlg) ? 7 : 6;
        // One "n" for the seventh position when it is in use, otherwise empty. The tests leave
        // that box unticked, so the mask for six ticked positions is "YYYYYY" or "YYYYYYn".
        const QString tail = QString(shown - 6, QLatin1Char('n'));
        for (int i = 0; i < 6; ++i) dlg->chkTeam[i]->setChecked(true);
        // 全加 =>: one line per indicator with the chosen value.
        dlg->cbxVal->setCurrentIndex(0);
        dlg->AddAllClick();
        // One line for each of the 35 entries in the indicator list, so the last one has index 34
        // and is the line left selected.
        QCOMPARE(dlg->LineCount(), 35);
        QCOMPARE(dlg->Lines()[34], QStringLiteral("YYYYYY") + tail + QStringLiteral(":尾数组数:0"));
        QCOMPARE(dlg->SelectedRow(), 34);
        dlg->ClearClick();
        // Sum 21 over the first three positions, and a whole-bet sum.
        for (int i = 0; i < 7; ++i) dlg->chkTeam[i]->setChecked(i < 3);
        dlg->cbxItem->setCurrentIndex(0);
        // The value list starts at 0, so a row index equals its value: row 9 is the value 9, and
        // row 3 below is the value 3.
        dlg->cbxVal->setCurrentIndex(9);
        dlg->AddClick();
        for (int i = 0; i < 6; ++i) dlg->chkTeam[i]->setChecked(true);
        dlg->cbxItem->setCurrentIndex(12);  // 奇号个数
        dlg->cbxVal->setCurrentIndex(3);
        dlg->AddClick();
        const QString first = QStringLiteral("YYYnnn") + tail + QStringLiteral(":号码和值:9");
        const QString second = QStringLiteral("YYYYYY") + tail + QStringLiteral(":奇号个数:3");
        QCOMPARE(dlg->Lines(), (QStringList{first, second}));
        dlg->SelectLine(0);
        // Position 3 ticked and position 4 not is the edge of the mask "YYYnnn", so the two boxes
        // together show that the mask was loaded at the right place.
        QVERIFY(dlg->chkTeam[2]->isChecked() && !dlg->chkTeam[3]->isChecked());
        QCOMPARE(dlg->cbxItem->currentText(), QStringLiteral("号码和值"));
        QCOMPARE(dlg->cbxVal->currentText(), QStringLiteral("9"));
        QCOMPARE(dlg->BuildLine(), first);
        QCOMPARE(dlg->GetAssistantParam(), QStringLiteral("号码和值:YYYnnn") + tail);

        // History generation: type combinations only.
        QCOMPARE(QString::fromStdString(dlg->TypeCombCond("01 02 03 04 05 06", "号码和值,奇号个数", "")),
                 QStringLiteral("YYYnnn") + tail + QStringLiteral(":号码和值:6\r\nYYYnnn") + tail +
                     QStringLiteral(":奇号个数:2"));
        bool refused = false;
        // The refusal leaves the function as an exception after logging its message. Any exception
        // type is accepted; the message check below tells which refusal it was.
        try {
            dlg->FixedPosCond("01 02 03 04 05 06", "YYYYYY");
        } catch (...) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(log.Last(), QStringLiteral("该过滤条件不支持该生成方式!"));

        // 历史生成 in its window: 固定位置 and 连续组合 are refused with that
        // one message each (nothing about the draws); 类型组合 makes lines.
        const QStringList kept = dlg->Lines();
        auto seen = std::make_shared<THisCondSeen>();
        QList<QStringList> refusals;
        // The answer has to be prepared before the button is clicked, since the generator is
        // modal. The captured locals are used during that click, and the shared record is read
        // after it.
        AnswerHisCond<TfrmHisCondFace>({QStringLiteral("01 02 03 04 05 06")}, [&](TfrmHisCondFace* gen) {
            for (int page : {0, 1}) {
                gen->pageParams->setCurrentIndex(page);
                gen->fraShotCount->chkValue->Box(0)->setChecked(true);
                // Cleared for each page, so every stored entry holds the messages of one attempt
                // and a doubled message would be noticed.
                log.Texts.clear();
                gen->btnGenerate->click();
                refusals << log.Texts;
            }
            gen->pageParams->setCurrentIndex(2);
            // With "all" off and the first indicator chosen, a single line is made. The sum of 01
            // 02 03 gives the value 6, the same as the direct call above.
            gen->chkAll->setChecked(false);
            gen->RzComboBox1->setCurrentIndex(0);
        }, seen);
        dlg->HisCondButton()->click();
        const QStringList refused1{QStringLiteral("该过滤条件不支持该生成方式!")};
        QCOMPARE(refusals, (QList<QStringList>{refused1, refused1}));
        QCOMPARE(seen->Lines, QStringList{QStringLiteral("YYYnnn") + tail + QStringLiteral(":号码和值:6")});
        // Generated lines are appended after the existing ones. The list is then put back to the
        // two earlier lines, which the remaining checks expect.
        QCOMPARE(dlg->Lines(), kept + seen->Lines);
        dlg->SetConditionText(kept.join(QStringLiteral("\r\n")));

        // No position ticked: refused before the generator opens.
        std::vector<bool> ticks;
        for (QCheckBox* c : dlg->chkTeam) {
            ticks.push_back(c->isChecked());
            c->setChecked(false);
        }
        bool generatorOpened = false;
        QTimer watch;
        watch.setInterval(5);
        // Guards against a hang: if the generator did open, the click would wait in its modal
        // loop. The timer fires inside that loop, records the window and rejects it, so the test
        // fails on the flag instead of blocking.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* gen = qobject_cast<TfrmHisCondBase*>(QApplication::activeModalWidget())) {
                generatorOpened = true;
                gen->reject();
            }
        });
        watch.start();
        log.Texts.clear();
        dlg->HisCondButton()->click();
        watch.stop();
        QVERIFY(!generatorOpened);
        QCOMPARE(log.Texts, QStringList{QStringLiteral("对不起，请正确设置条件参数！")});
        QCOMPARE(dlg->Lines(), kept);
        // Restores the boxes as they were before the refusal was provoked.
        for (size_t i = 0; i < ticks.size(); ++i) dlg->chkTeam[i]->setChecked(ticks[i]);

        const QString conditions = dlg->Lines().join(QStringLiteral("\r\n"));
        const QStringList lines = Simulate(dlg, QStringLiteral("02 03 04 05 07 09"));
        // The first three numbers 02 03 04 add up to 9, the value of the first line. The odd
        // numbers are 03 05 07 09, four and not 3, so the second line is not met; one met line is
        // enough for 滤除.
        QCOMPARE(lines, EngineExplanation(engine, conditions, QStringLiteral("02 03 04 05 07 09")));
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("滤除"));
        dlg->pgcFilter->setCurrentIndex(0);
        Shot(dlg, QStringLiteral("one-value-dialog.png"));
    });
}

QTEST_MAIN(ConditionDialogs4Test)
#include "condition_dialogs4_test.moc"
