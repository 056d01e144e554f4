// Condition dialogs of boards, bands, grades and history opened from the
// main window's filter rows: 行列组合过滤 / 江恩螺旋过滤, 号码区间过滤 /
// 遗漏区间过滤, 号码等级和过滤, 历史排除过滤; and 媒体命中分组分布过滤, which
// has no row and opens when its filter is edited. Each: controls → line →
// controls, the messages and helpers, 确 定 into the row and a filter pass
// with the row's text.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

#include "app/chip/fra_chip_code.h"
#include "app/chip/fra_chip_single.h"
#include "app/chip/frm_chip_edit.h"
#include "app/chip/frm_select_ball.h"
#include "app/common/app_windows.h"
#include "app/filter/condition_dialogs.h"
#include "app/filter/frm_flt_code_grade.h"
#include "app/filter/frm_flt_cond_forms.h"
#include "app/filter/frm_flt_his_item.h"
#include "app/filter/frm_flt_hit_fb.h"
#include "app/filter/frm_flt_range.h"
#include "app/filter/frm_flt_section.h"
#include "condition_dialog_test_util.h"
#include "engine/chip/grid_features.h"
#include "engine/chip/vek_result.h"
#include "engine/common/file_util.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/code_grade_filter.h"
#include "engine/filter/filter_bet.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/grid_filters.h"
#include "engine/filter/his_item_filter.h"
#include "engine/filter/hit_fb_filter.h"
#include "engine/filter/section_filter.h"

using namespace vek;
using namespace vek::test;

namespace {

// The draw before the issue bet on, and that issue.
void PrevDraw(QString& issue, QString& draw) {
    const TFilterContext ctx = TfrmFltBase::DialogFilterContext();
    // Both outputs are emptied before the history check, so a context without a history leaves
    // them empty. rangeFromItsRow tests prevDraw for exactly that before it goes on.
    issue = draw = QString();
    if (!ctx.History) return;
    issue = QString::fromStdString(ctx.History->PrevIssue(ctx.Issue));
    draw = QString::fromStdString(ctx.History->DrawResult(issue.toStdString(), 0, false));
}

// Every number label sits where the engine's board puts it (rows of the
// board that hold numbers, columns as they are), the others are hidden.
void CheckBoard(TfrmFltRangeBase* dlg, const TGridBoard& board) {
    // A failed QCOMPARE or QVERIFY here returns from this helper only. The calling test body runs
    // on with the failure recorded, so callers that must stop have to ask
    // QTest::currentTestFailed().
    QCOMPARE(dlg->Board().Side, board.Side);
    uint64_t onBoard = 0;
    int displayRow = 0;
    for (int r = 0; r < board.Side; ++r) {
        bool any = false;
        for (int c = 0; c < board.Side; ++c) any = any || board.Cells[r][c] > 0;
        if (!any) continue;
        // Only rows with at least one number advance displayRow, so empty rows are closed up on
        // screen, while columns keep their place. If board row 0 were empty, a number at r = 1, c
        // = 2 would be expected at row 1, column 3.
        ++displayRow;
        for (int c = 0; c < board.Side; ++c) {
            const int v = board.Cells[r][c];
            if (v == 0) continue;
            onBoard |= uint64_t{1} << (v - 1);  // numbers run to 64: bit v - 1
            int row = 0, col = 0;
            QVERIFY2(dlg->LabelCell(v, row, col), qPrintable(QString::number(v)));
            QCOMPARE(row, displayRow);
            QCOMPARE(col, c + 1);
        }
    }
    // isHidden() reports the label's own hidden state, so the answer does not depend on whether
    // the dialog or its page is on screen. On a board of 33 numbers the labels from 34 up to
    // kLabels must be hidden.
    for (int n = 1; n <= TfrmFltRangeBase::kLabels; ++n)
        if (!(onBoard >> (n - 1) & 1)) QVERIFY(dlg->CodeLabel(n)->isHidden());
    for (int i = 0; i < TfrmFltRangeBase::kLines; ++i) {
        QCOMPARE(dlg->cbxRow[i]->isVisibleTo(dlg), i < board.Side);
        QCOMPARE(dlg->lblCol[i]->isVisibleTo(dlg), i < board.Side);
    }
}

// The labels of the draw's numbers, and only they, are highlighted.
void CheckHighlight(TfrmFltRangeBase* dlg, const QString& draw) {
    // This set is read with number n at bit n, unlike onBoard in CheckBoard, which keeps n at bit
    // n - 1. That is why the loop below ends at 63: shifting a 64-bit value by 64 is undefined.
    const uint64_t set = TVekResult::CodesToSet64(draw.toStdString());
    for (int n = 1; n < 64; ++n) QCOMPARE(dlg->IsHighlighted(n), (set >> n & 1) != 0);
}

// A simulated bet lists one line per condition line, as the engine explains
// it (prepared with the draw history); the settings page is shown again.
void CheckSimulation(TfrmSupFltBase* dlg, TFilter& engine, const QString& bet) {
    const QStringList lines = Simulate(dlg, bet);
    // The page is put back before the comparisons, because a failing QCOMPARE leaves the helper at
    // once and the caller goes on working with the settings controls.
    dlg->pgcFilter->setCurrentIndex(0);
    const TFilterContext ctx = TfrmFltBase::DialogFilterContext();
    // The expected text is computed from the condition the dialog holds now, not from a fixed
    // string. The check therefore proves that page and engine agree, for whatever lines the test
    // has built.
    QCOMPARE(lines, EngineExplanation(engine, dlg->GetConditionText(), bet, &ctx));
    // The condition text ends with a line break, so empty parts are skipped.
    // "R1C3:0-2\r\nR2R3C1:1-5\r\nR0:1-4\r\nC0:0-2\r\n" counts as four lines, not five.
    QCOMPARE(lines.size(), static_cast<int>(dlg->GetConditionText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size()));
}

}  // namespace

// Each test slot that opens a dialog starts its own main window run, so what one slot changes in
// rows or stored draws is not meant for the next. The checks sit in callbacks that run while the
// modal dialog is open; a failure there ends the callback and not the slot, hence the
// currentTestFailed() checks between stages.
class ConditionDialogs3Test : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once before the test slots, so the registration is in place for
    // all of them.
    void initTestCase() { RegisterAppWindows(); }
    void rowsOpenTheirDialogs();
    void everyFamilyDialogSimulates();
    void rangeFromItsRow();
    void screwFromItsRow();
    void sectionFromItsRow();
    void missSectionFromItsRow();
    void codeGradeFromItsRow();
    void hisItemFromItsRow();
    void hisItemNamesADamagedDraw();
    void refusedSimulationClearsTheLastBet();
    void hitDistributionFromItsFilter();
};

// This asks only HasConditionDialog for each name and opens nothing. A missing name stops the test
// and is printed as its message.
void ConditionDialogs3Test::rowsOpenTheirDialogs() {
    for (const char* name : {"行列组合过滤", "江恩螺旋过滤", "号码区间过滤", "遗漏区间过滤", "号码等级和过滤",
                             "历史排除过滤", "分组分布过滤"})
        QVERIFY2(HasConditionDialog(name), name);
}

// One dialog instance goes through all steps, and each step relies on the ticks, counts and lines
// the one before it left behind. Moving a block means checking the expected strings after it.
void ConditionDialogs3Test::rangeFromItsRow() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    TMessageLog& log = r.log;
    TFakeRangeAssistant& assist = r.assist;
    QString prevIssue, prevDraw;
    PrevDraw(prevIssue, prevDraw);
    // Without a previous draw the highlight check below would have no numbers to look for, so an
    // empty one ends the test here.
    QVERIFY(!prevDraw.isEmpty());
    TRangeFilter engine;
    EditRow<TfrmFltRange>(r.w, QStringLiteral("行列组合过滤"), engine, [&](TfrmFltRange* dlg) {
        QCOMPARE(dlg->HelpContext(), 906);
        // 双色球: 33 numbers on a board of six, row by row.
        CheckBoard(dlg, TVekGridFunc::BuildGrid(CurLottery.ZoneA));
        QCOMPARE(dlg->Board().Side, 6);
        int cellRow = 0, cellColumn = 0;
        // Row by row with six columns, 33 lies at (33 - 1) / 6 = 5 and (33 - 1) % 6 = 2 counted
        // from zero, which is row 6, column 3 as the labels count.
        QVERIFY(dlg->LabelCell(33, cellRow, cellColumn));
        QCOMPARE(cellRow, 6);
        QCOMPARE(cellColumn, 3);
        // The previous issue's draw is highlighted; moving follows it.
        QCOMPARE(dlg->ShownIssue(), prevIssue);
        CheckHighlight(dlg, prevDraw);
        const TFilterContext ctx = TfrmFltBase::DialogFilterContext();
        const QString older = QString::fromStdString(ctx.History->PrevIssue(prevIssue.toStdString()));
        // The expected issue comes from the history itself, so the test needs no fixed issue
        // number. One step back and one forward must end on prevIssue again.
        dlg->btnPreIssue->click();
        QCOMPARE(dlg->ShownIssue(), older);
        CheckHighlight(dlg, QString::fromStdString(ctx.History->DrawResult(older.toStdString(), 0, false)));
        dlg->btnNextIssue->click();
        QCOMPARE(dlg->ShownIssue(), prevIssue);
        // Past the newest draw: the note, the issue stays.
        for (int i = 0; i < 3 && !log.Texts.contains(QStringLiteral("对不起，已经移动到第一条或最后一条记录！")); ++i)
            dlg->btnNextIssue->click();
        // The loop allows up to three clicks because the newest draw need not be prevIssue, and it
        // stops at the first note, so the note is still the last message here.
        QCOMPARE(log.Last(), QStringLiteral("对不起，已经移动到第一条或最后一条记录！"));
        QVERIFY(!dlg->ShownIssue().isEmpty());

        // No row or column: the warning, no line; a reversed range too.
        dlg->AddClick();
        QCOMPARE(log.Last(), QStringLiteral("对不起，请选择需要统计过滤的行列号！"));
        // Indexes 3 and 2 stand for the counts 3 and 2, a minimum above the maximum. The line
        // count of 0 below covers both refused attempts, the one without ticks and this one.
        dlg->cbxRow[0]->setChecked(true);
        dlg->cbxMin->setCurrentIndex(3);
        dlg->cbxMax->setCurrentIndex(2);
        dlg->AddClick();
        QCOMPARE(dlg->LineCount(), 0);
        // Ticked rows and columns colour their numbers.
        dlg->cbxCol[2]->setChecked(true);
        for (int n = 1; n <= 33; ++n) {
            // The first row holds 1 to 6, and the third column holds the numbers whose (n - 1) % 6
            // is 2: 3, 9, 15, 21, 27 and 33. cbxCol[2] is that third column, as the boxes count
            // from zero.
            const bool onTicked = n <= 6 || (n - 1) % 6 == 2;
            QCOMPARE(dlg->CodeLabel(n)->property("ticked").toBool(), onTicked);
        }
        // Only the minimum is put right. The maximum still has index 2 from the refused attempt
        // and row 1 is still ticked, which gives the line R1C3:0-2.
        dlg->cbxMin->setCurrentIndex(0);
        dlg->AddClick();
        // Ticks stay after a line is added, so they are cleared first. Otherwise R1 and C3 would
        // end up in the second line too.
        dlg->SelectAllBoxes(false);
        for (int i : {1, 2}) dlg->cbxRow[i]->setChecked(true);
        dlg->cbxCol[0]->setChecked(true);
        dlg->cbxMin->setCurrentIndex(1);
        dlg->cbxMax->setCurrentIndex(5);
        dlg->AddClick();
        QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("R1C3:0-2"), QStringLiteral("R2R3C1:1-5")}));
        // Lines back into the boxes.
        dlg->SelectLine(0);
        QVERIFY(dlg->cbxRow[0]->isChecked() && !dlg->cbxRow[1]->isChecked() && dlg->cbxCol[2]->isChecked());
        QCOMPARE(dlg->BuildLine(), QStringLiteral("R1C3:0-2"));
        // 全部选择 / 条件反选 / 全部取消 over the shown boxes.
        dlg->btnSelectAll->click();
        // The buttons change ticks only, so the range 0-2 loaded from the first line stays. The
        // text ends at R6 and C6 because the boxes beyond the board's side are hidden and not
        // selected.
        QCOMPARE(dlg->BuildLine(), QStringLiteral("R1R2R3R4R5R6C1C2C3C4C5C6:0-2"));
        dlg->btnSelectNone->click();
        dlg->cbxRow[5]->setChecked(true);
        dlg->btnInvert->click();
        QCOMPARE(dlg->BuildLine(), QStringLiteral("R1R2R3R4R5C1C2C3C4C5C6:0-2"));
        // 条件修改: every line inverted.
        dlg->btnFilterChange->click();
        // Each line gets the rows and columns it did not have, out of six and six, and keeps its
        // count range. R2R3C1:1-5 becomes rows 1, 4, 5, 6 with columns 2 to 6, still 1-5.
        QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("R2R3R4R5R6C1C2C4C5C6:0-2"),
                                            QStringLiteral("R1R4R5R6C2C3C4C5C6:1-5")}));
        // Inverting twice must give the first lines back, and the steps below count on having
        // them.
        dlg->btnFilterChange->click();
        QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("R1C3:0-2"), QStringLiteral("R2R3C1:1-5")}));

        // The assistants: the key, empty rows, empty columns.
        dlg->SelectLine(0);
        // The fake assistant keeps the parameter it was given and answers with Lo and Hi. Neither
        // has been set yet, and the lists go to 2 and 3, so "23" below is minimum 2 followed by
        // maximum 3.
        dlg->btnHisFlt->click();
        QCOMPARE(assist.Param, QStringLiteral("R1C3"));
        QCOMPARE(dlg->cbxMin->currentText() + dlg->cbxMax->currentText(), QStringLiteral("23"));
        QVERIFY(!dlg->cbxRow0Min->isEnabled());
        dlg->chkRow0->setChecked(true);
        QVERIFY(dlg->cbxRow0Min->isEnabled());
        // This range differs from the earlier 2-3, so the check shows that the answer goes to the
        // empty-row lists.
        assist.Lo = 1;
        assist.Hi = 4;
        dlg->btnRow0His->click();
        QCOMPARE(assist.Param, QStringLiteral("R0"));
        QCOMPARE(dlg->cbxRow0Min->currentText() + dlg->cbxRow0Max->currentText(), QStringLiteral("14"));
        dlg->chkCol0->setChecked(true);
        assist.Lo = 0;
        assist.Hi = 2;
        dlg->btnCol0His->click();
        QCOMPARE(assist.Param, QStringLiteral("C0"));
        // The empty-row / empty-column lines come after the list's.
        const QString text = dlg->GetConditionText();
        // The first line still reads 0-2 although the assistant set the count lists to 2-3: the
        // lists reach a line only when it is added. Each line, the last one included, ends with a
        // line break.
        QCOMPARE(text, QStringLiteral("R1C3:0-2\r\nR2R3C1:1-5\r\nR0:1-4\r\nC0:0-2\r\n"));
        // Back: trailing R0 / C0 into their boxes, one in the middle stays a line.
        dlg->SetConditionText(QStringLiteral("R0:2-3;R1C3:0-2;C0:1-5;"));
        // Semicolons are taken as separators here as well as line breaks. R0 is followed by
        // another line, so it stays in the list; moved to its box it would be written after R1C3
        // and the order would change. C0 comes last and goes to its box.
        QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("R0:2-3"), QStringLiteral("R1C3:0-2")}));
        QVERIFY(!dlg->chkRow0->isChecked() && dlg->chkCol0->isChecked());
        QCOMPARE(dlg->cbxCol0Min->currentText() + dlg->cbxCol0Max->currentText(), QStringLiteral("15"));
        // Setting the saved text brings back the four-line condition, which the simulation below
        // and the row then use.
        dlg->SetConditionText(text);
        QCOMPARE(dlg->GetConditionText(), text);

        CheckSimulation(dlg, engine, QStringLiteral("01 05 09 20 32 33"));
        dlg->SelectLine(1);
        Shot(dlg, QStringLiteral("range-dialog.png"));
    });
}

// The spiral dialog shares the board, the boxes and the line format with the row-by-row one, so
// this test covers what differs: the board's layout, the hot lines and the hot-hit range.
void ConditionDialogs3Test::screwFromItsRow() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    TFakeRangeAssistant& assist = r.assist;
    QString prevIssue, prevDraw;
    PrevDraw(prevIssue, prevDraw);
    TScrewFilter engine;
    EditRow<TfrmFltScrew>(r.w, QStringLiteral("江恩螺旋过滤"), engine, [&](TfrmFltScrew* dlg) {
        QCOMPARE(dlg->HelpContext(), 907);
        const TGridBoard spiral = TVekGridFunc::BuildSpiral(CurLottery.ZoneA);
        CheckBoard(dlg, spiral);
        QCOMPARE(dlg->Board().Side, 6);
        CheckHighlight(dlg, prevDraw);
        // 江恩热线: the rows and columns holding two or more drawn numbers.
        TChipView view;
        // The expected hot lines are worked out with the engine's own functions from the same draw
        // and board, because the draw depends on the stored history.
        QVERIFY(BetTextToView(prevDraw.toStdString(), view));
        TLineCounts counts{};
        TVekGridFunc::CountRowColumnHits(view, spiral, counts);
        const QString hot = QString::fromStdString(TVekGridFunc::GetHotLines(counts));
        // The minimum is moved to 1 before the click, so the check after the loop can tell that
        // the hot-line button sets ticks and leaves the count lists alone.
        dlg->cbxMin->setCurrentIndex(1);
        dlg->btnScrewHotLine->click();
        for (int i = 0; i < TfrmFltRangeBase::kLines; ++i) {
            // Every box is compared in both directions, so a ticked line that is not hot fails as
            // well. With a side of six the line numbers have one digit, so looking for R1 cannot
            // find part of R10.
            QCOMPARE(dlg->cbxRow[i]->isChecked(), hot.contains(QStringLiteral("R%1").arg(i + 1)));
            QCOMPARE(dlg->cbxCol[i]->isChecked(), hot.contains(QStringLiteral("C%1").arg(i + 1)));
        }
        QCOMPARE(dlg->cbxMin->currentText(), QStringLiteral("1"));
        // 热码命中 into the count lists.
        assist.Lo = 0;
        assist.Hi = 3;
        dlg->btnHotHit->click();
        // The parameter here is a fixed feature name, not a key built from the ticked rows and
        // columns as in the other assistant call of this family.
        QCOMPARE(assist.Param, QStringLiteral("热线码命中(不含特码)"));
        QCOMPARE(dlg->cbxMin->currentText() + dlg->cbxMax->currentText(), QStringLiteral("03"));
        // The hot-line ticks are removed first so that the new line holds R1 and C1 alone. Its 0-3
        // comes from the assistant's answer above.
        dlg->SelectAllBoxes(false);
        dlg->cbxRow[0]->setChecked(true);
        dlg->cbxCol[0]->setChecked(true);
        dlg->AddClick();
        dlg->chkRow0->setChecked(true);
        // The empty-row box was ticked without touching its lists, so 1-3 is the range they start
        // with. The empty-column box is not ticked and adds no line.
        QCOMPARE(dlg->GetConditionText(), QStringLiteral("R1C1:0-3\r\nR0:1-3\r\n"));
        CheckSimulation(dlg, engine, QStringLiteral("01 05 09 20 32 33"));
        Shot(dlg, QStringLiteral("screw-dialog.png"));
    });
}

// The lines built here have the form action, position mask, band, count range. D or K comes from
// the radio buttons, and the mask has one letter per position.
void ConditionDialogs3Test::sectionFromItsRow() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    TMessageLog& log = r.log;
    TFakeRangeAssistant& assist = r.assist;
    TSectionFilter engine;
    EditRow<TfrmFltSection>(r.w, QStringLiteral("号码区间过滤"), engine, [&](TfrmFltSection* dlg) {
        QCOMPARE(dlg->HelpContext(), 453);
        QVERIFY(dlg->radDelete->isChecked());
        QVERIFY(dlg->lblNote->isHidden());
        QVERIFY(!dlg->btnBatFlt->isHidden());
        QCOMPARE(dlg->cbxSecMin->count(), 33);
        QCOMPARE(dlg->cbxSecMin->currentText(), QStringLiteral("01"));
        QCOMPARE(dlg->cbxSecMax->currentText(), QStringLiteral("12"));
        QCOMPARE(dlg->PosMask().size(), CurLottery.ACount + CurLottery.BCount);
        // The test ticks only the first six positions, so the rest of the mask is filled with n.
        // For a mask of seven letters the tail is a single n.
        const QString tail = QString(dlg->PosMask().size() - 6, QLatin1Char('n'));
        for (int i = 0; i < 6; ++i) dlg->chkTeam[i]->setChecked(true);
        // The band list starts at 01, so index 10 is 11, while the count list starts at 0, so
        // index 2 is 2. Mixing up the two offsets would give a line that is off by one.
        dlg->cbxSecMax->setCurrentIndex(10);
        dlg->cbxMax->setCurrentIndex(2);
        dlg->AddClick();
        const QString first = QStringLiteral("D|YYYYYY") + tail + QStringLiteral(":01-11:0-2");
        QCOMPARE(dlg->Lines(), QStringList{first});
        dlg->radKeep->setChecked(true);
        // Only positions 4 to 6 are cleared. The first three keep their ticks from the line
        // before, which gives YYYnnn.
        for (int i = 3; i < 6; ++i) dlg->chkTeam[i]->setChecked(false);
        dlg->cbxSecMax->setCurrentIndex(4);
        dlg->cbxMin->setCurrentIndex(1);
        dlg->cbxMax->setCurrentIndex(3);
        dlg->AddClick();
        const QString second = QStringLiteral("K|YYYnnn") + tail + QStringLiteral(":01-05:1-3");
        QCOMPARE(dlg->Lines(), (QStringList{first, second}));
        // Lines back into the controls.
        dlg->SelectLine(0);
        // The controls still hold the second line's K and three positions, so D and a ticked sixth
        // box can only come from loading the first line.
        QVERIFY(dlg->radDelete->isChecked() && dlg->chkTeam[5]->isChecked());
        QCOMPARE(dlg->GetRangeText(), QStringLiteral("01-11:0-2"));
        dlg->SelectLine(1);
        QCOMPARE(dlg->BuildLine(), second);
        // A one-digit band bound does not read by columns: the band stays.
        dlg->SetRangeText(QStringLiteral("1-11:0-2"));
        // Had the text been read, the upper bound would now be 11. The lists keep 01 and 05 from
        // the second line instead.
        QCOMPARE(dlg->cbxSecMin->currentText(), QStringLiteral("01"));
        QCOMPARE(dlg->cbxSecMax->currentText(), QStringLiteral("05"));
        // 过滤助手: positions and band; the range into the counts.
        dlg->btnHisFlt->click();
        // The assistant gets the positions and the band only, without the leading K| and without
        // the count range, which is the part it is asked to supply.
        QCOMPARE(assist.Param, QStringLiteral("YYYnnn") + tail + QStringLiteral(":01-05"));
        QCOMPARE(dlg->cbxMin->currentText() + dlg->cbxMax->currentText(), QStringLiteral("23"));
        // A reversed count range: the warning, no parameter.
        dlg->cbxMin->setCurrentIndex(4);
        dlg->cbxMax->setCurrentIndex(1);
        // 4 to 1 is no range, and the empty parameter tells the caller that there is nothing to
        // ask the assistant for.
        QCOMPARE(dlg->GetAssistantParam(), QString());
        QVERIFY(!log.Texts.isEmpty());

        // The reversed range is still in the count lists, but the simulation judges the two lines
        // that were added before.
        CheckSimulation(dlg, engine, QStringLiteral("03 08 15 22 27 31"));
        dlg->SelectLine(0);
        Shot(dlg, QStringLiteral("section-dialog.png"));
    });
}

// This dialog shares its controls with 号码区间过滤. The checks cover what differs: it starts with keep
// chosen, has no batch button, and its band runs over miss values, not numbers.
void ConditionDialogs3Test::missSectionFromItsRow() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    TMissSectionFilter engine;
    EditRow<TfrmFltMissSection>(r.w, QStringLiteral("遗漏区间过滤"), engine, [&](TfrmFltMissSection* dlg) {
        QCOMPARE(dlg->HelpContext(), 905);
        QVERIFY(dlg->radKeep->isChecked());
        QVERIFY(dlg->btnBatFlt->isHidden());
        QCOMPARE(dlg->lblMissNote->text(), QStringLiteral("说明：号码遗漏值统计不包含特别码"));
        // The list starts at 0, so 301 entries reach 300, the upper bound used further down.
        QCOMPARE(dlg->cbxSecMin->count(), 301);
        QCOMPARE(dlg->cbxSecMin->currentText() + QLatin1Char('-') + dlg->cbxSecMax->currentText(),
                 QStringLiteral("0-8"));
        const QString tail = QString(dlg->PosMask().size() - 6, QLatin1Char('n'));
        for (int i = 0; i < 5; ++i) dlg->chkTeam[i]->setChecked(true);
        dlg->cbxMin->setCurrentIndex(1);
        dlg->cbxMax->setCurrentIndex(3);
        dlg->AddClick();
        const QString first = QStringLiteral("K|YYYYYn") + tail + QStringLiteral(":0-8:1-3");
        QCOMPARE(dlg->Lines(), QStringList{first});
        // Bounds of up to three digits, read by the separators.
        dlg->ShowLine(QStringLiteral("D|YYnnnn") + tail + QStringLiteral(":250-300:0-1"));
        // ShowLine fills the controls without adding a line. The bounds have three digits here, so
        // text read by fixed two-digit columns would not come back as 250-300.
        QVERIFY(dlg->radDelete->isChecked());
        QCOMPARE(dlg->GetRangeText(), QStringLiteral("250-300:0-1"));
        QCOMPARE(dlg->GetAssistantParam(), QStringLiteral("YYnnnn") + tail + QStringLiteral(":250-300"));
        // The loaded line becomes the second one of the list, so the simulation below covers a
        // keep line and a delete line together.
        dlg->AddClick();
        dlg->btnHisFlt->click();
        QCOMPARE(dlg->cbxMin->currentText() + dlg->cbxMax->currentText(), QStringLiteral("23"));

        CheckSimulation(dlg, engine, QStringLiteral("03 08 15 22 27 31"));
        dlg->SelectLine(0);
        Shot(dlg, QStringLiteral("miss-section-dialog.png"));
    }, false);
}

// Every dialog of the condition-form family shows " 模拟过滤 ", opened as a
// user opens it (its row's "…", else the filter's own edit), and judges a
// bet there as the engine does.
void ConditionDialogs3Test::everyFamilyDialogSimulates() {
    // The log is declared before the run and therefore destroyed after it, so it exists while the
    // main window starts and while it closes.
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    // A count range, then the ten grades 0 to 9 with their numbers. Each of 01 to 33 stands in
    // exactly one grade, and empty grades are written out as well, for example 3= with nothing
    // after it.
    const QString grades = QStringLiteral("2-3|0=") + QString::fromStdString(TVekResult::RangeToCodes(5, 33)) +
                           QStringLiteral(",1=01 02 03,2=04,3=,4=,5=,6=,7=,8=,9=");
    struct TCase {
        const char* name;
        QString lines;  // judged on the simulation page ("": the page is only looked for)
    };
    // A case with text carries a whole condition in the syntax of its own dialog; the others only
    // have their page looked up. Dialogs that are not listed here are not covered by this test.
    const TCase cases[] = {
        {"尾数匹配过滤", {}},
        {"间距个数过滤", {}},
        {"定位余数过滤", {}},
        {"余数过滤", {}},
        {"遗漏尾数过滤", {}},
        {"分组分布过滤", QStringLiteral("01 02 03 20 21 22|#04 05 06 20 21 22|#;nnnYYnn:5.0~20.0|0.0~30.0")},
        {"差值组合过滤", {}},
        {"和值组合过滤", {}},
        {"历史排除过滤", {}},
        {"号码等级和过滤", grades},
        {"号码搭配过滤", {}},
        {"号码生克过滤", {}},
        {"行列组合过滤", QStringLiteral("R0:2-3;R1C3:0-2;C0:1-5;")},
        {"江恩螺旋过滤", {}},
        {"号码区间过滤", {}},
        {"遗漏区间过滤", {}},
    };
    const TFilterContext ctx = TfrmFltBase::DialogFilterContext();
    const QString bet = QStringLiteral("01 02 03 04 05 06");
    for (const TCase& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        TFilterRow* row = FindRow(w, name);
        bool opened = false;
        // The callback has to be set up before the click or the Edit call further down, because
        // those do not return until the modal dialog is closed.
        WhenModal<TfrmFltBase>([&](TfrmFltBase* dlg) {
            // A failed check leaves the lambda early and would skip the close button. The closer
            // ends the dialog on that way out too, so that the blocked call can return.
            TCloseOnExit closer{dlg};
            opened = true;
            const int page = dlg->pgcFilter->indexOf(dlg->tabSimulate);
            QVERIFY2(page >= 0 && dlg->pgcFilter->isTabVisible(page), c.name);
            QCOMPARE(dlg->pgcFilter->tabText(page), QStringLiteral(" 模拟过滤 "));
            if (!c.lines.isEmpty()) {
                dlg->SetConditionText(c.lines);
                // The text is read back from the dialog, so the engine judges what the dialog
                // would write and not the raw text of the case.
                const QString text = dlg->GetConditionText();
                const QStringList shown = Simulate(dlg, bet);
                std::unique_ptr<TFilter> engine = dlg->CreateFilter();
                // Two empty lists would compare as equal, so the simulation must first have
                // produced something.
                QVERIFY2(!shown.isEmpty(), c.name);
                QCOMPARE(shown, EngineExplanation(*engine, text, bet, &ctx));
            }
            dlg->btnClose->click();
        });
        if (row) {
            // A filter with a row is opened by the row's button. FindRow gives null for one
            // without, such as 分组分布过滤, and that one is opened through the filter's own Edit().
            Click(row->RowButton);
        } else {
            TFilterFactory set;
            TFilter* filter = set.FindOrCreate(c.name);
            QVERIFY2(filter, c.name);
            filter->Edit();
        }
        // If no dialog came up, the callback and its checks never ran. Without this flag such a
        // case would pass unnoticed.
        QVERIFY2(opened, c.name);
        // A failure inside the callback does not leave this loop, so it is ended here before the
        // next dialog is opened.
        if (QTest::currentTestFailed()) return;
    }
}

// A number belongs to one grade at a time. Picking it for a grade takes it out of grade 0, and
// dropping it there gives it back to grade 0, whose box is read-only and holds the rest.
void ConditionDialogs3Test::codeGradeFromItsRow() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    TFakeRangeAssistant& assist = r.assist;
    const QString all = QString::fromStdString(TVekResult::RangeToCodes(1, 33));
    TCodeGradeFilter engine;
    EditRow<TfrmFltCodeGrade>(r.w, QStringLiteral("号码等级和过滤"), engine, [&](TfrmFltCodeGrade* dlg) {
        QCOMPARE(dlg->HelpContext(), 908);
        QVERIFY(!dlg->chkCanErr->isVisibleTo(dlg));
        QCOMPARE(dlg->btnSave->text(), QStringLiteral("保 存"));
        QCOMPARE(dlg->btnLoad->text(), QStringLiteral("调 出"));
        QCOMPARE(dlg->cbxMin->count(), 64);
        QCOMPARE(dlg->cbxMin->currentText() + QLatin1Char('-') + dlg->cbxMax->currentText(), QStringLiteral("2-48"));
        // Every number starts in grade 0.
        QCOMPARE(dlg->edtCode[0]->text(), all);
        QVERIFY(dlg->edtCode[0]->isReadOnly());
        // Grade 1 from the picker.
        WhenModal<TfrmSelectBall>([](TfrmSelectBall* pick) {
            pick->SetCodes(QStringLiteral("01 02 03"));
            pick->btnOK()->click();
        });
        // 01 to 03 move to grade 1, so grade 0 must now begin at 04.
        dlg->btnCode[1]->click();
        QCOMPARE(dlg->edtCode[1]->text(), QStringLiteral("01 02 03"));
        QCOMPARE(dlg->edtCode[0]->text(), QString::fromStdString(TVekResult::RangeToCodes(4, 33)));
        // Grade 2: only the numbers of grades 0 and 2 can be picked.
        bool firstEnabled = true, fourthEnabled = false;
        WhenModal<TfrmSelectBall>([&](TfrmSelectBall* pick) {
            firstEnabled = pick->fraChipCode()->CodeLabels[1]->isEnabled();
            fourthEnabled = pick->fraChipCode()->CodeLabels[4]->isEnabled();
            pick->SetCodes(QStringLiteral("04 05"));
            pick->btnOK()->click();
        });
        dlg->btnCode[2]->click();
        // 01 belongs to grade 1 and is locked, while 04 is still free in grade 0. The two flags
        // start with the opposite values, so a picker that never opened fails this check.
        QVERIFY(!firstEnabled && fourthEnabled);
        QCOMPARE(dlg->edtCode[2]->text(), QStringLiteral("04 05"));
        // Giving numbers back: grade 2 keeps 04, 05 returns to grade 0.
        WhenModal<TfrmSelectBall>([](TfrmSelectBall* pick) {
            pick->SetCodes(QStringLiteral("04"));
            pick->btnOK()->click();
        });
        dlg->btnCode[2]->click();
        QCOMPARE(dlg->edtCode[2]->text(), QStringLiteral("04"));
        // 05 comes back in its sorted place at the front, not at the end after 33.
        QVERIFY(dlg->edtCode[0]->text().startsWith(QStringLiteral("05 06")));
        // A cancelled picker changes nothing.
        WhenModal<TfrmSelectBall>([](TfrmSelectBall* pick) {
            pick->SetCodes(QStringLiteral("10"));
            pick->btnCancel()->click();
        });
        // 10 is a free number that the picker would accept, so an empty grade 9 afterwards is due
        // to the cancel alone.
        dlg->btnCode[9]->click();
        QVERIFY(dlg->edtCode[9]->text().isEmpty());

        const QString items = QStringLiteral("0=") + QString::fromStdString(TVekResult::RangeToCodes(5, 33)) +
                              QStringLiteral(",1=01 02 03,2=04,3=,4=,5=,6=,7=,8=,9=");
        // The parameter lists the ten grades without the count range. In the full condition below
        // that range reads 2-3, the assistant's answer, in place of the initial 2-48.
        QCOMPARE(dlg->GetAssistantParam(), items);
        dlg->btnHisFlt->click();
        QCOMPARE(assist.Param, items);
        QCOMPARE(dlg->GetConditionText(), QStringLiteral("2-3|") + items);
        // Back from a condition: the range and each item's numbers.
        const QString other = QStringLiteral("5-9|0=06 07,1=01 02 03,2=04 05,9=33");
        // Grades 3 to 8 are left out on purpose: a missing item must be read as an empty grade and
        // not as an error.
        dlg->SetConditionText(other);
        QCOMPARE(dlg->cbxMin->currentText() + QLatin1Char('-') + dlg->cbxMax->currentText(), QStringLiteral("5-9"));
        QCOMPARE(dlg->edtCode[2]->text(), QStringLiteral("04 05"));
        QCOMPARE(dlg->edtCode[9]->text(), QStringLiteral("33"));
        QVERIFY(dlg->edtCode[5]->text().isEmpty());
        dlg->SetConditionText(QStringLiteral("2-3|") + items);
        QCOMPARE(dlg->GetConditionText(), QStringLiteral("2-3|") + items);
        Shot(dlg, QStringLiteral("code-grade-dialog.png"));
        // The own tolerance is not offered: no "E|" line.
        QVERIFY(!dlg->GetSettings().startsWith(QStringLiteral("E|")));
    });
}

void ConditionDialogs3Test::hisItemFromItsRow() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    TMessageLog& log = r.log;
    TFakeRangeAssistant& assist = r.assist;
    const TFilterContext ctx = TfrmFltBase::DialogFilterContext();
    QVERIFY(ctx.History);
    const std::vector<THistoryDraw> draws = ctx.History->DrawsBefore(ctx.Issue);
    // The steps below use the draws at index 0 to 2, so a history with fewer draws has to stop the
    // test here.
    QVERIFY(draws.size() > 3);
    THisItemFilter engine;
    EditRow<TfrmFltHisItem>(r.w, QStringLiteral("历史排除过滤"), engine, [&](TfrmFltHisItem* dlg) {
        QCOMPARE(dlg->HelpContext(), 474);
        QVERIFY(dlg->btnBatFlt->isHidden());
        QCOMPARE(dlg->btnHisFlt->text(), QStringLiteral("历史走势"));
        // The issues before the current one, newest first, the newest chosen
        // and its draw shown.
        QCOMPARE(dlg->cbxHisIssue->count(), static_cast<int>(draws.size()));
        QCOMPARE(dlg->cbxHisIssue->currentText(), QString::fromStdString(draws[0].Issue));
        QCOMPARE(dlg->fraChipSingle1->GetChip(), QString::fromStdString(draws[0].Result));
        QCOMPARE(dlg->cbxItem->count(), 35);
        QCOMPARE(dlg->cbxItem->currentText(), QStringLiteral("号码和值"));
        // The number after G counts draws back from the newest: G0 is the newest before the
        // current issue, G1 the one before it. It equals the index in the issue list.
        QCOMPARE(dlg->BuildLine(), QStringLiteral("G0:号码和值"));
        dlg->cbxHisIssue->setCurrentIndex(2);
        QCOMPARE(dlg->fraChipSingle1->GetChip(), QString::fromStdString(draws[2].Result));
        // A line back: its issue (and draw) and its feature.
        dlg->ShowLine(QStringLiteral("G1:AC值"));
        QCOMPARE(dlg->cbxHisIssue->currentIndex(), 1);
        QCOMPARE(dlg->fraChipSingle1->GetChip(), QString::fromStdString(draws[1].Result));
        QCOMPARE(dlg->cbxItem->currentText(), QStringLiteral("AC值"));
        QCOMPARE(dlg->BuildLine(), QStringLiteral("G1:AC值"));
        // 全部 =>: every feature once, also when clicked again.
        dlg->btnAddAllItem->click();
        // One line for each of the 35 features, all for the issue chosen at that moment, which is
        // G1 from the line loaded above. The selection moves to the last row, index 34.
        QCOMPARE(dlg->LineCount(), 35);
        QCOMPARE(dlg->Lines().first(), QStringLiteral("G1:号码和值"));
        QCOMPARE(dlg->SelectedRow(), 34);
        dlg->btnAddAllItem->click();
        QCOMPARE(dlg->LineCount(), 35);
        // The list is emptied because the check below expects exactly the two lines added next.
        dlg->ClearClick();
        // 历史走势: the feature over fourteen positions.
        dlg->cbxItem->setCurrentIndex(12);
        dlg->btnHisFlt->click();
        // The history trend depends on the feature only, so the parameter has no G number.
        // Fourteen Y letters follow the name, one per position.
        QCOMPARE(assist.Param, QStringLiteral("奇号个数:YYYYYYYYYYYYYY"));
        dlg->cbxHisIssue->setCurrentIndex(0);
        dlg->AddClick();
        dlg->cbxItem->setCurrentIndex(0);
        dlg->AddClick();
        // Lines keep the order in which they were added. The feature at index 12 comes before the
        // one at index 0.
        QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("G0:奇号个数"), QStringLiteral("G0:号码和值")}));
        CheckSimulation(dlg, engine, QStringLiteral("01 05 09 20 32 33"));
        Shot(dlg, QStringLiteral("his-item-dialog.png"));
    });

    // The previous draw without a result: simulating says the history is incomplete.
    if (QTest::currentTestFailed()) return;
    // This is done after the edit and its filter pass, which needed the complete history. The
    // changed draw is the one that G0 refers to.
    QVERIFY(r.w->DataModule()->ExecSQL("UPDATE LotteryIssue SET ResultA1 = NULL WHERE LotteryID = ? AND Issue = ?",
                                     {CurLottery.LotteryID, draws[0].Issue}));
    log.Texts.clear();
    OpenRowDialog<TfrmFltHisItem>(RowOf(r.w, QStringLiteral("历史排除过滤")), [&](TfrmFltHisItem* dlg) {
        TCloseOnExit closer{dlg};
        QVERIFY(Simulate(dlg, QStringLiteral("01 05 09 20 32 33")).isEmpty());
        // Both lines of the row refer to the incomplete draw, yet the message must come only once.
        // The log was cleared above so that older messages are not counted.
        QCOMPARE(log.Texts.count(QStringLiteral("对不起，历史开奖结果不完整，请检查！")), 1);
        QCOMPARE(log.Last(), QStringLiteral("对不起，历史开奖结果不完整，请检查！"));
        // The row's lines are fine: opening did not call them unreadable.
        QVERIFY2(log.Texts.filter(QStringLiteral("无法识别")).isEmpty(), qPrintable(log.Texts.join('\n')));
        dlg->btnClose->click();
    });
}

void ConditionDialogs3Test::hisItemNamesADamagedDraw() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    const TFilterContext ctx = TfrmFltBase::DialogFilterContext();
    QVERIFY(ctx.History);
    const std::vector<THistoryDraw> draws = ctx.History->DrawsBefore(ctx.Issue);
    QVERIFY(draws.size() > 3);
    TFilterRow& row = RowOf(r.w, QStringLiteral("历史排除过滤"));
    TickRow(row);
    OpenRowDialog<TfrmFltHisItem>(row, [&](TfrmFltHisItem* dlg) {
        TCloseOnExit closer{dlg};
        // G0 points at the draw that will be damaged and G1 at the one that stays readable, so the
        // pass has one line it cannot use and one it can.
        dlg->SetConditionText(QStringLiteral("G0:号码和值\r\nG1:号码和值"));
        dlg->btnOK->click();
    });
    // The previous draw was typed in wrongly; the one before it sums to 32,
    // as some of the bets of 01..13 do.
    const QString bad = QStringLiteral("01 0x 03 04 05 06");
    // The stored draws are changed only after the dialog was confirmed. The condition was accepted
    // with good draws, so the trouble shows up first in the filter pass.
    QVERIFY(DamageStoredDraw(draws[0].Issue, bad.toStdString()));
    // 1 + 2 + 3 + 5 + 8 + 13 is 32. Sums of six numbers out of 01 to 13 run from 21 to 63, so a
    // bet such as 01 02 03 04 09 13 has that sum too and is removed.
    QVERIFY(DamageStoredDraw(draws[1].Issue, "01 02 03 05 08 13"));
    r.log.Texts.clear();
    ClickWidget(r.w->btnFilter);
    // The draw is named once; the condition is not called wrong.
    const QString named = QStringLiteral("第 %1 期开奖结果有误（%2）").arg(QString::fromStdString(draws[0].Issue), bad);
    QCOMPARE(r.log.Texts.filter(named).size(), 1);
    QVERIFY2(r.log.Texts.filter(QStringLiteral("过滤条件设置错误")).isEmpty(), qPrintable(r.log.Texts.join('\n')));
    // Only that draw is left out: the draw before it still removes bets.
    THisItemFilter engine;
    // The context is fetched again so that the engine works with the draws as they are after the
    // change.
    const TFilterContext after = TfrmFltBase::DialogFilterContext();
    const int kept = EngineKept(engine, "G1:号码和值", 13, &after);
    // Six out of 13 numbers make 1716 bets. A count strictly between 0 and 1716 shows that the G1
    // line removes some bets but not all, so the equality below means something.
    QVERIFY(kept > 0 && kept < 1716);
    // The pass ran with both lines, the engine with G1 alone. Equal totals show that the
    // unreadable draw neither removed a bet nor stopped the other line.
    QCOMPARE(TotalBets(CurTZFile), kept);
}

void ConditionDialogs3Test::refusedSimulationClearsTheLastBet() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    // Every dialog's 模拟过滤 page is the same page; two kinds of refusal:
    // a bet that is no bet, and a condition that does not prepare.
    OpenRowDialog<TfrmFltCodeGrade>(RowOf(r.w, QStringLiteral("号码等级和过滤")), [&](TfrmFltCodeGrade* dlg) {
        TCloseOnExit closer{dlg};
        // A simulation that works comes first, so that the result labels hold text. Only then can
        // the refused one show that it clears them.
        QVERIFY(!Simulate(dlg, QStringLiteral("01 05 09 20 32 33")).isEmpty());
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("滤除"));
        QCOMPARE(dlg->lblFltTimes->text(), QStringLiteral("1"));
        r.log.Texts.clear();
        // Three numbers make no bet of six, so the refusal concerns the bet and gives a single
        // message.
        QVERIFY(Simulate(dlg, QStringLiteral("01 05 09")).isEmpty());
        QCOMPARE(r.log.Texts.size(), 1);
        for (QLabel* l : {dlg->lblFltTimes, dlg->lblCanErr, dlg->lblFltResult}) QVERIFY2(l->text().isEmpty(), qPrintable(l->text()));
        Shot(dlg, QStringLiteral("code-grade-simulation-refused.png"));
        dlg->btnClose->click();
    });
    OpenRowDialog<TfrmFltHisItem>(RowOf(r.w, QStringLiteral("历史排除过滤")), [&](TfrmFltHisItem* dlg) {
        TCloseOnExit closer{dlg};
        dlg->SetConditionText(QStringLiteral("G0:号码和值"));
        QVERIFY(!Simulate(dlg, QStringLiteral("01 05 09 20 32 33")).isEmpty());
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("保留"));
        r.log.Texts.clear();
        dlg->SetConditionText(QString());
        // The same bet was accepted a moment ago, so this refusal comes from the empty condition
        // alone. All three labels must be cleared in this case as well.
        QVERIFY(Simulate(dlg, QStringLiteral("01 05 09 20 32 33")).isEmpty());
        QCOMPARE(r.log.Texts, QStringList{QStringLiteral("对不起，过滤条件未设置或设置错误!")});
        for (QLabel* l : {dlg->lblFltTimes, dlg->lblCanErr, dlg->lblFltResult}) QVERIFY2(l->text().isEmpty(), qPrintable(l->text()));
        dlg->btnClose->click();
    });
}

// This filter has no row, so it is edited directly, prepared and run on one bet. It is then edited
// again with tolerances, which changes the result for the same bet.
void ConditionDialogs3Test::hitDistributionFromItsFilter() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const QString betsFile = run.TempPath(QStringLiteral("media.txt"));
    WriteFileAtomic(betsFile.toStdString(), "01 02 03 04 05 06 + 01\r\n07 08 09 10 11 12 + 02\r\n");
    const QString mediaFile = run.TempPath(QStringLiteral("media.lsm"));
    // The second record has a name but no numbers, so importing the file adds one bet, not two.
    WriteFileAtomic(mediaFile.toStdString(), "Y|晨报|03 09 12 15 22 30 31|0|\r\nY|晚报|\r\n");
    // Ten media bets against the bet 01..06: three share three numbers, one four.
    const QStringList media = {
        QStringLiteral("01 02 03 20 21 22"), QStringLiteral("04 05 06 20 21 22"), QStringLiteral("01 05 06 23 24 25"),
        QStringLiteral("01 02 03 04 30 31"), QStringLiteral("10 11 12 13 14 15"), QStringLiteral("10 11 12 13 14 16"),
        QStringLiteral("10 11 12 13 14 17"), QStringLiteral("10 11 12 13 14 18"), QStringLiteral("10 11 12 13 14 19"),
        QStringLiteral("10 11 12 13 14 20")};
    THitFBFilter filter;
    QString confirmed;
    WhenModal<TfrmFltHitFB>([&](TfrmFltHitFB* dlg) {
        TCloseOnExit closer{dlg};
        // The checks stand in a lambda of their own, so a failed one leaves only that lambda. The
        // settings are still recorded and the dialog still confirmed after it.
        [&] {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("媒体命中分组分布过滤"));
            QCOMPARE(dlg->HelpContext(), 467);
            QVERIFY(dlg->chkCanSupErr->isVisibleTo(dlg));
            QVERIFY(dlg->btnSaveChip->isHidden() && dlg->btnBatFlt->isHidden());
            QCOMPARE(dlg->lblPos->text(), QStringLiteral("0/0"));
            QCOMPARE(dlg->lblNote->text(), QStringLiteral("注：不符合以上条件的投注将被滤除"));
            // One box for each possible number of hits, from none up to all numbers of the zone,
            // hence the + 1. The box index is the hit count and also the position in the line's
            // mask.
            QCOMPARE(dlg->grpHitCount->Count(), CurLottery.ZoneA.CodeCount + 1);
            // The four boxes are joined without separators: 5.0, 20.0, 0.0 and 30.0 read as
            // 5.020.00.030.0.
            QCOMPARE(dlg->edtMinVal->text() + dlg->edtMaxVal->text() + dlg->edtErrMin->text() + dlg->edtErrMax->text(),
                     QStringLiteral("5.020.00.030.0"));
            // No media bet: no condition, and 确 定 keeps the dialog open.
            QCOMPARE(dlg->GetConditionText(), QString());
            QCOMPARE(log.Last(), QStringLiteral("对不起，请至少录入一个以上媒体推荐复式！"));
            log.Texts.clear();
            dlg->btnOK->click();
            // Cancelled must still be true after the refused confirmation, so the caller cannot
            // take the dialog for a confirmed one.
            QVERIFY(dlg->isVisible() && dlg->Cancelled);
            QCOMPARE(log.Texts, QStringList{QStringLiteral("对不起，请至少录入一个以上媒体推荐复式！")});
            // 添加 / 修改 through the bet editor.
            AnswerBetEditor(QStringLiteral("01 02 03 04 05 06 07 08"));
            dlg->btnAddMedia->click();
            QCOMPARE(dlg->MediaBets(), QStringList{QStringLiteral("01 02 03 04 05 06 07 08")});
            QCOMPARE(dlg->lblPos->text(), QStringLiteral("1/1"));
            QString shown;
            WhenModal<TfrmChipEdit>([&](TfrmChipEdit* e) {
                shown = e->GetChip();
                e->SetChip(QStringLiteral("01 02 03 04 05 06 07 09"));
                e->btnOK()->click();
            });
            dlg->btnEdit->click();
            QCOMPARE(shown, QStringLiteral("01 02 03 04 05 06 07 08"));
            // The edited bet replaces the old one in its place. The list still has one entry.
            QCOMPARE(dlg->MediaBets(), QStringList{QStringLiteral("01 02 03 04 05 06 07 09")});
            // 导入: a bet file's bets, a media file's predictions.
            QVERIFY(dlg->ImportMedia(betsFile));
            QVERIFY(dlg->ImportMedia(mediaFile));
            // One bet entered by hand, two from the bet file and one from the media file make
            // four.
            QCOMPARE(dlg->MediaBets().size(), 4);
            QCOMPARE(dlg->MediaBets().last(), QStringLiteral("03 09 12 15 22 30 31"));
            QVERIFY(!dlg->ImportMedia(run.TempPath(QStringLiteral("none.txt"))));
            // A file that cannot be read must leave the list as it was, not shortened or emptied.
            QCOMPARE(dlg->MediaBets().size(), 4);
            // ClearAndSelect leaves this row as the only selected one, so the delete button takes
            // one bet. Row 1 is shown as 2/4 because the position counts from one.
            dlg->lstMT->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
            QCOMPARE(dlg->lblPos->text(), QStringLiteral("2/4"));
            dlg->btnDeleteMedia->click();
            QCOMPARE(dlg->MediaBets().size(), 3);
            dlg->btnClearMedia->click();
            QCOMPARE(dlg->lblPos->text(), QStringLiteral("0/0"));

            // The percentage boxes take digits and one point.
            dlg->edtMaxVal->clear();
            // The keys are sent one at a time, as if typed. The letter and the second point are
            // refused and the rest is kept, which turns 2a0.0.5 into 20.05.
            QTest::keyClicks(dlg->edtMaxVal, QStringLiteral("2a0.0.5"));
            QCOMPARE(dlg->edtMaxVal->text(), QStringLiteral("20.05"));
            // The default is put back because the line expected below contains 5.0~20.0.
            dlg->edtMaxVal->setText(QStringLiteral("20.0"));
            // No hit count: the warning, no line.
            dlg->AddClick();
            QCOMPARE(log.Last(), QStringLiteral("对不起，请至少选择一个命中场数！"));
            QCOMPARE(dlg->LineCount(), 0);
            dlg->grpHitCount->Box(3)->setChecked(true);
            dlg->grpHitCount->Box(4)->setChecked(true);
            dlg->AddClick();
            // Boxes 3 and 4 give the fourth and fifth letter of the mask. The first pair of
            // percentages comes from the value boxes, the second from the tolerance boxes.
            const QString line = QStringLiteral("nnnYYnn:5.0~20.0|0.0~30.0");
            QCOMPARE(dlg->Lines(), QStringList{line});
            dlg->ShowLine(QStringLiteral("YnnnnnY:1.5~2.5|0~10"));
            QVERIFY(dlg->grpHitCount->Box(0)->isChecked() && !dlg->grpHitCount->Box(3)->isChecked() &&
                    dlg->grpHitCount->Box(6)->isChecked());
            // The percentages come back exactly as they were written: 0~10 does not turn into
            // 0.0~10.0.
            QCOMPARE(dlg->BuildLine(), QStringLiteral("YnnnnnY:1.5~2.5|0~10"));
            // The first line may still be the selected one while the controls show the other text.
            // Deselecting it first makes the next call a real change of selection.
            dlg->SelectLine(-1);
            dlg->SelectLine(0);
            QCOMPARE(dlg->BuildLine(), line);

            // The media line first, then the lines; and back.
            for (const QString& m : media) dlg->lstMT->addItem(m);
            const QString text = dlg->GetConditionText();
            // Every media bet is followed by |#, the last one too, and a semicolon closes the
            // media part before the condition lines.
            QCOMPARE(text, media.join(QStringLiteral("|#")) + QStringLiteral("|#;") + line);
            dlg->SetConditionText(QStringLiteral("01 02|#;YYnnnnn:1~2|0~3"));
            QCOMPARE(dlg->MediaBets(), QStringList{QStringLiteral("01 02")});
            QCOMPARE(dlg->Lines(), QStringList{QStringLiteral("YYnnnnn:1~2|0~3")});
            // The saved text replaces the short condition, so the ten media bets and the one line
            // are what gets confirmed at the end.
            dlg->SetConditionText(text);
            QCOMPARE(dlg->MediaBets(), media);
            QCOMPARE(dlg->GetConditionText(), text);
            dlg->lstMT->setCurrentRow(0);
            dlg->SelectLine(0);
            Shot(dlg, QStringLiteral("hit-distribution-dialog.png"));
        }();
        // The settings are read before the confirmation, while the dialog is sure to exist, and
        // are compared with the filter's text after Edit() returns.
        confirmed = dlg->GetSettings();
        dlg->btnOK->click();
    });
    QVERIFY(filter.Edit());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(QString::fromStdString(filter.CondText), confirmed);
    // The engine reads what the dialog wrote: 40 % of the media bets hit three
    // or four numbers of 01..06, outside both bands.
    TFilterContext ctx;
    ctx.Lottery = CurLottery;
    QVERIFY(filter.ResetAndPrepare(ctx));
    TChipView view;
    QVERIFY(BetTextToView("01 02 03 04 05 06", view));
    // Three media bets hit three numbers and one hits four, so 4 of 10 are 40 %, above both 20.0
    // and the tolerance limit of 30.0. The same bet gives 1 further down, once this is tolerated.
    QCOMPARE(filter.Execute(view), 999998);

    // With the over-tolerance range 1-2 the one line over tolerance is allowed.
    WhenModal<TfrmFltHitFB>([&](TfrmFltHitFB* dlg) {
        TCloseOnExit closer{dlg};
        // The dialog opens with the condition confirmed the first time, so the media bets must
        // have survived the way through the filter's text.
        QCOMPARE(dlg->MediaBets(), media);
        dlg->chkCanSupErr->setChecked(true);
        dlg->edtCanSupErr1->setValue(1);
        // One line is over its tolerance, and 1 lies within 1-2, so the bet is no longer refused.
        // The ordinary tolerance is set to 0-1 alongside it.
        dlg->edtCanSupErr2->setValue(2);
        dlg->chkCanErr->setChecked(true);
        dlg->edtCanErr1->setValue(0);
        dlg->edtCanErr2->setValue(1);
        dlg->btnOK->click();
    });
    QVERIFY(filter.Edit());
    QVERIFY(QString::fromStdString(filter.CondText).contains(QStringLiteral("S|1-2")));
    // The filter has to be prepared again after the edit, because Execute must work with the new
    // tolerances and not with the state of the first run.
    QVERIFY(filter.ResetAndPrepare(ctx));
    QCOMPARE(filter.Execute(view), 1);
}

// QTEST_MAIN supplies main() and runs the slots in the order they are declared in the class, not
// in the order of their bodies. The class is defined in a source file, so its generated moc code
// has to be included after it.
QTEST_MAIN(ConditionDialogs3Test)
#include "condition_dialogs3_test.moc"
