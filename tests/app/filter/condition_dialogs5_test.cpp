// Condition dialogs opened from the main window's filter rows: 冷温热号过滤,
// 开奖记录过滤, 数字特征过滤, the grouped indicator filters (号码个数, 号码和值,
// 连续号码, 遗漏总值, 散度偏度), 遗传号码过滤 and 定位过滤.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QtTest>

#include "app/chip/fra_chip_single.h"
#include "app/chip/fra_chip_single_gw.h"
#include "app/filter/condition_dialogs.h"
#include "app/filter/frm_flt_code_eigen.h"
#include "app/filter/frm_flt_comm_fz.h"
#include "app/filter/frm_flt_free.h"
#include "app/filter/frm_flt_kj_base.h"
#include "condition_dialog_test_util.h"
#include "engine/chip/vek_result.h"
#include "engine/common/file_util.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/draw_stat.h"
#include "engine/filter/code_count_filter.h"
#include "engine/filter/code_eigen_filter.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/free_filter.h"
#include "engine/filter/hot_code_filter.h"
#include "engine/filter/inherit_code_filter.h"
#include "engine/filter/kj_rec_filter.h"

using namespace vek;
using namespace vek::test;

namespace {


// Every number of the first zone exactly once over the three class boxes.
QStringList Numbers(const QString& codes) { return codes.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// `bet` tried on the dialog's simulation page explains itself as the engine
// does with the dialog's lines, in `count` lines; the settings page comes
// back to the front.
void ExpectSimulation(TfrmSupFltBase* dlg, TFilter& engine, const QString& bet, int count,
                      const TFilterContext* ctx = nullptr) {
    // Taken before the bet is tried, and joined with CRLF, the same line ending the stored
    // conditions use elsewhere in these tests. The engine is given exactly the lines the dialog
    // holds at this moment.
    const QString conditions = dlg->Lines().join(QStringLiteral("\r\n"));
    const QStringList lines = Simulate(dlg, bet);
    // Done before the comparisons because a failing QCOMPARE returns from this helper at once,
    // which would leave the simulation page in front for the caller.
    dlg->pgcFilter->setCurrentIndex(0);
    // A failure here ends only this helper, not the calling callback. The test is marked as
    // failed, but the statements after the call still run.
    QCOMPARE(lines, EngineExplanation(engine, conditions, bet, ctx));
    QCOMPARE(lines.size(), count);
}


}  // namespace

// QtTest runs the private slots in declaration order, with initTestCase first. Each test starts a
// main window of its own through a local TMainRunFixture, so rows and conditions set in one test
// are not handed to the next through a shared member.
class ConditionDialogs5Test : public QObject {
    Q_OBJECT
private slots:
    // The windows are registered once for the whole class, before a test opens one.
    void initTestCase() { RegisterAppWindows(); }
    void rowsOpenTheirDialogs();
    void hotCodeFromItsRow();
    void hotCodeNamesADamagedDraw();
    void kjRecordFromItsRow();
    void codeEigenFromItsRow();
    void commFzModes();
    void codeCountFromItsRow();
    void missTotalSimulatesWithHistory();
    void inheritFromItsRow();
    void groupDialogsGenerateFromHistory();
    void freeFromItsRow();
};

void ConditionDialogs5Test::rowsOpenTheirDialogs() {
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    // Start() can give a null window. QVERIFY2 then leaves the test with the fixture's own error
    // text, before the pointer is used.
    QVERIFY2(w, qPrintable(run.Error()));
    for (const char* name : {"冷温热号过滤", "开奖记录过滤", "数字特征过滤", "号码个数过滤", "号码和值过滤",
                             "连续号码过滤", "遗漏总值过滤", "散度偏度过滤", "遗传号码过滤", "定位过滤"}) {
        QVERIFY2(HasConditionDialog(name), name);
        QVERIFY2(RowOf(w, QString::fromUtf8(name)).RowButton->isEnabled(), name);
    }
    // No row of 高级A / 高级B keeps its "…" disabled for a kind with a dialog.
    ShowAllFilterTabs(w);
    for (TFilterRow& row : w->SupRows) {
        QVERIFY(row.RowButton);
        // The button's Hint property carries the name of the row's filter kind, which is the same
        // key HasConditionDialog takes.
        const QString hint = row.RowButton->property("Hint").toString();
        // Compared for equality, so it checks both directions: a kind with a dialog must have an
        // enabled button, and a kind without one must have a disabled button.
        QVERIFY2(row.RowButton->isEnabled() == HasConditionDialog(hint.toStdString()), qPrintable(hint));
    }
}

void ConditionDialogs5Test::hotCodeFromItsRow() {
    // Log and assistant are declared before the run, so they are in place when the window starts
    // and, as locals are destroyed in reverse order, they outlive it.
    TMessageLog log;
    // The range the fake assistant answers with, 2 to 3, shows up further down as the text "23" in
    // the two combos.
    TFakeRangeAssistant assist(2, 3);
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    const TFilterContext ctx = w->MakeFilterContext();
    // The history is dereferenced in the callback to work out the expected classes, so the test
    // stops here without it.
    QVERIFY(ctx.History);
    THotCodeFilter engine;
    EditRow<TfrmFltHotCode>(w, QStringLiteral("冷温热号过滤"), engine, [&](TfrmFltHotCode* dlg) {
        QCOMPARE(dlg->HelpContext(), 902);
        QVERIFY(!dlg->SimulationVisible());
        // The list holds 1 to 100 draws, so an index is the count minus one: index 4 is 5 draws
        // and index 19 is 20 draws.
        QCOMPARE(dlg->cbxIssueCount1->currentText(), QStringLiteral("20"));
        QCOMPARE(dlg->cbxIssueCount1->count(), 100);
        // Defaults; the ranges follow their boxes.
        const int defaults[3][2] = {{1, 4}, {1, 3}, {1, 3}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(dlg->cbxMin[i]->currentText().toInt(), defaults[i][0]);
            QCOMPARE(dlg->cbxMax[i]->currentText().toInt(), defaults[i][1]);
            // The range combos are locked while the class box beside them is unticked. They
            // already show their default values in that state.
            QVERIFY(!dlg->cbxMin[i]->isEnabled());
        }
        dlg->chkCode[0]->setChecked(true);
        QVERIFY(dlg->cbxMin[0]->isEnabled() && dlg->cbxMax[0]->isEnabled());
        // The class boxes: what the engine computes, all numbers once.
        const int lohi[3][2] = {{15, 10000}, {5, 15}, {0, 5}};
        QStringList all;
        // The expected codes come from the engine's own ClassCodes with the 20 draws the dialog
        // starts with. Neighbouring classes share a limit (15 and 5), so a number lying on a limit
        // must still land in one class only.
        for (int i = 0; i < 3; ++i) {
            const std::string codes = MaskToCodes(THotCodeFilter::ClassCodes(*ctx.History, CurIssue, 20, lohi[i][0],
                                                                              lohi[i][1], CurLottery.ZoneA.CodeMax));
            QCOMPARE(dlg->edtCode[i]->text(), QString::fromStdString(codes));
            all << Numbers(dlg->edtCode[i]->text());
        }
        // A number left out of the three boxes, or listed in two of them, would move the total
        // away from CodeMax.
        QCOMPARE(all.size(), CurLottery.ZoneA.CodeMax);
        QVERIFY(!dlg->edtCode[0]->text().isEmpty());
        dlg->cbxIssueCount1->setCurrentIndex(4);  // 5 draws
        // Changing the count must refill the class boxes at once, with the same limits but only 5
        // draws counted.
        QCOMPARE(dlg->edtCode[0]->text(),
                 QString::fromStdString(MaskToCodes(THotCodeFilter::ClassCodes(*ctx.History, CurIssue, 5, 15, 10000,
                                                                               CurLottery.ZoneA.CodeMax))));
        // The draws beside the settings: every row, oldest first.
        QVERIFY(dlg->dbgKJHis->rowCount() > 100);
        // The issues are compared as text, which gives their numeric order because they are digit
        // strings of equal length.
        QVERIFY(dlg->dbgKJHis->item(0, 0)->text() < dlg->dbgKJHis->item(1, 0)->text());
        QVERIFY(!dlg->cbxIssueMin->isVisibleTo(dlg));

        // Text → controls: the count, the classes named, one digit per bound.
        dlg->SetConditionText(QStringLiteral("LWR:30;WH:2-5;lh:0-6;"));
        QCOMPARE(dlg->cbxIssueCount1->currentText(), QStringLiteral("30"));
        // The text does not name the hot class, so its tick from the earlier step has to go.
        // Loading replaces the old state and does not add to it.
        QVERIFY(!dlg->chkCode[0]->isChecked());
        QVERIFY(dlg->chkCode[1]->isChecked() && dlg->chkCode[2]->isChecked());
        // The two combo texts are joined to check both bounds at once: WH:2-5 gives "2" and "5",
        // read here as "25".
        QCOMPARE(dlg->cbxMin[1]->currentText() + dlg->cbxMax[1]->currentText(), QStringLiteral("25"));
        QCOMPARE(dlg->cbxMin[2]->currentText() + dlg->cbxMax[2]->currentText(), QStringLiteral("06"));
        QCOMPARE(dlg->GetConditionText(), QStringLiteral("LWR:30\r\nWH:2-5\r\nLH:0-6\r\n"));
        // Nothing ticked: no condition at all.
        for (QCheckBox* c : dlg->chkCode) c->setChecked(false);
        // The draw count alone is no condition, so the LWR entry disappears together with the last
        // class.
        QCOMPARE(dlg->GetConditionText(), QString());

        // 历史 of the hot class: the assistant's range into its combos.
        dlg->cbxIssueCount1->setCurrentIndex(19);
        dlg->chkCode[0]->setChecked(true);
        QVERIFY(dlg->btnHisFlt[0]->isEnabled());
        dlg->btnHisFlt[0]->click();
        QCOMPARE(assist.Param, QStringLiteral("20期热号"));
        QCOMPARE(dlg->cbxMin[0]->currentText() + dlg->cbxMax[0]->currentText(), QStringLiteral("23"));
        // These lists start at 0, so index 1 is the value 1 and index 2 the value 2. The result is
        // the RH:1-2 checked below, and the dialog is left with these settings for the rest of
        // EditRow.
        dlg->cbxMin[0]->setCurrentIndex(1);
        dlg->cbxMax[0]->setCurrentIndex(2);
        Shot(dlg, QStringLiteral("hot-code-dialog.png"));
        QCOMPARE(dlg->GetSettings(), QStringLiteral("LWR:20\r\nRH:1-2\r\n"));
    });
}

void ConditionDialogs5Test::hotCodeNamesADamagedDraw() {
    // The draw before the issue typed in wrongly: the class boxes are
    // counted without it, as the filter counts, and the dialog names that
    // draw once.
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    // The issue just before the current one lies inside whatever number of draws the dialog counts
    // back, so its damage is bound to be noticed.
    const std::string bad = dmLottery->GetPrevIssue(CurLottery.LotteryID, CurIssue);
    // The stored draw has to be damaged before the dialog opens, because the dialog counts its
    // classes and reports the draw while it is being set up.
    QVERIFY(DamageStoredDraw(bad));
    TFilterRow& row = RowOf(w, QStringLiteral("冷温热号过滤"));
    TickRow(row);
    // Without this flag the test would pass if the dialog did not open, since the checks inside
    // the callback would simply not run.
    bool seen = false;
    OpenRowDialog<TfrmFltHotCode>(row, [&](TfrmFltHotCode* dlg) {
        // A failed check returns from the callback before the click on btnClose is reached. The
        // guard closes the dialog on that path too, so the test run does not hang on an open
        // window.
        TCloseOnExit closer{dlg};
        seen = true;
        // The count is checked first because the next check reads Texts[0].
        QVERIFY2(log.Texts.size() == 1, qPrintable(log.Texts.join(QStringLiteral("\n----\n"))));
        // The message must give the issue, the draw's text as stored with its bad "1x", and the
        // statement that this filter leaves the draw out.
        QVERIFY2(log.Texts[0].contains(QString::fromStdString(bad)) &&
                     log.Texts[0].contains(QStringLiteral("06 1x 13 14 20 28")) &&
                     log.Texts[0].contains(QStringLiteral("冷温热号过滤不使用该期")),
                 qPrintable(log.Texts[0]));
        QStringList all;
        for (int i = 0; i < 3; ++i) all << dlg->edtCode[i]->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(all.size(), CurLottery.ZoneA.CodeMax);  // every number in one class
        dlg->cbxIssueCount1->setCurrentIndex(4);
        // Another draw count makes the dialog count its classes again over the same damaged draw.
        // The log must stay at one message.
        QCOMPARE(log.Texts.size(), 1);
        dlg->btnClose->click();
    });
    QVERIFY(seen);
}

void ConditionDialogs5Test::kjRecordFromItsRow() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    const TFilterContext ctx = w->MakeFilterContext();
    QVERIFY(ctx.History);
    // The list runs from the newest draw to the oldest, so draws[k] is the issue at index k in the
    // dialog's issue boxes and, while the range starts at the newest issue, at row k of its grid.
    const std::vector<THistoryDraw> draws = ctx.History->DrawsBefore("99999999");
    // Index 100 is read below, both as the default lower end and for the condition used at the
    // close of the callback.
    QVERIFY(draws.size() > 101);
    TKjRecFilter engine;
    EditRow<TfrmFltKjRecord>(w, QStringLiteral("开奖记录过滤"), engine, [&](TfrmFltKjRecord* dlg) {
        QCOMPARE(dlg->HelpContext(), 901);
        QVERIFY(dlg->SimulationVisible());
        QCOMPARE(dlg->lblIssueRange->text(), QStringLiteral("期号范围："));
        // The newest issue at the top, the 101st newest at the bottom.
        QCOMPARE(dlg->cbxIssueMax->currentIndex(), 0);
        QCOMPARE(dlg->cbxIssueMin->currentIndex(), 100);
        QCOMPARE(dlg->cbxIssueMin->currentText(), QString::fromStdString(draws[100].Issue));
        // Both ends belong to the range: indexes 0 to 100 make 101 rows.
        QCOMPARE(dlg->dbgKJHis->rowCount(), 101);
        QCOMPARE(dlg->dbgKJHis->item(0, 0)->text(), QString::fromStdString(draws[0].Issue));
        QCOMPARE(dlg->dbgKJHis->item(0, 1)->text(), QString::fromStdString(draws[0].Result));
        // Narrowing the range refreshes the grid.
        dlg->cbxIssueMin->setCurrentIndex(9);
        QCOMPARE(dlg->dbgKJHis->rowCount(), 10);
        QCOMPARE(dlg->GetConditionText(), QString::fromStdString(draws[9].Issue + "-" + draws[0].Issue + ";"));

        // Text → controls → text.
        const QString text = QString::fromStdString(draws[30].Issue + "-" + draws[5].Issue) + QStringLiteral(";D0;D2;");
        // The range from index 30 to index 5 covers 30 - 5 + 1 = 26 draws, which is the row count
        // checked below.
        dlg->SetConditionText(text);
        QCOMPARE(dlg->cbxIssueMin->currentText(), QString::fromStdString(draws[30].Issue));
        QCOMPARE(dlg->cbxIssueMax->currentText(), QString::fromStdString(draws[5].Issue));
        for (int k = 0; k <= 5; ++k) QCOMPARE(dlg->chkDis[k]->isChecked(), k == 0 || k == 2);
        QCOMPARE(dlg->GetConditionText(), text);
        QCOMPARE(dlg->dbgKJHis->rowCount(), 26);
        // The stored form with line breaks reads the same.
        dlg->SetConditionText(QString::fromStdString(draws[3].Issue + "-" + draws[1].Issue) +
                              QStringLiteral("\r\nD1\r\n"));
        // D0 and D2 were ticked by the text before. They must be cleared here, because only D1 is
        // named now.
        for (int k = 0; k <= 5; ++k) QCOMPARE(dlg->chkDis[k]->isChecked(), k == 1);

        // Typed into a range box: digits only, no longer than an issue.
        dlg->cbxIssueMin->lineEdit()->clear();
        QTest::keyClicks(dlg->cbxIssueMin->lineEdit(), QStringLiteral("2026abc0020200019"));
        // Dropping the letters from the typed text leaves 20260020200019, and cutting that to the
        // nine digits of an issue gives 202600202.
        QCOMPARE(dlg->cbxIssueMin->currentText(), QStringLiteral("202600202"));

        // A past draw of the range tried as a bet: the engine's verdict.
        dlg->SetConditionText(text);
        // Index 10 lies inside the range from 30 to 5, so the bet equals one of the compared
        // draws. It differs from that draw in no number, which is the D0 case, and is dropped.
        const QString bet = QString::fromStdString(draws[10].Result);
        // ExpectSimulation is not used here because it reads Lines(), while this dialog's
        // condition is the single text made from the range and the ticks.
        const QStringList lines = Simulate(dlg, bet);
        QCOMPARE(lines, EngineExplanation(engine, text, bet, &ctx));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("滤除"));
        dlg->pgcFilter->setCurrentIndex(0);
        // Bets of 01..13 sharing four or five numbers with a draw of the range.
        dlg->SetConditionText(QString::fromStdString(draws[100].Issue + "-" + draws[0].Issue) +
                              QStringLiteral(";D1;D2;"));
        Shot(dlg, QStringLiteral("kj-record-dialog.png"));
    });

    // Betting on an issue far back: the range ends there and reaches 100
    // issues further back, instead of starting after its end.
    QVERIFY(draws.size() > 251);
    // CurIssue is a global. It is moved only after EditRow has finished, so the checks above
    // worked with the issue the fixture set up.
    CurIssue = draws[150].Issue;
    TFilterRow& row = RowOf(w, QStringLiteral("开奖记录过滤"));
    // EditRow left a condition in the row. It is cleared so that the dialog opens with its default
    // range and not with the stored one.
    row.RowEdit->clear();
    bool opened = false;
    OpenRowDialog<TfrmFltKjRecord>(row, [&](TfrmFltKjRecord* dlg) {
        TCloseOnExit closer{dlg};
        opened = true;
        QCOMPARE(dlg->cbxIssueMax->currentText(), QString::fromStdString(draws[150].Issue));
        QCOMPARE(dlg->cbxIssueMin->currentText(), QString::fromStdString(draws[250].Issue));
        QCOMPARE(dlg->dbgKJHis->rowCount(), 101);
        dlg->btnClose->click();
    });
    QVERIFY(opened);
}

void ConditionDialogs5Test::codeEigenFromItsRow() {
    TMessageLog log;
    THookFakes fakes;
    // The match assistant tries two draws on the assisted line.
    QList<bool> matched;
    QStringList descs;
    std::string assistedLine;
    // The hook stands in for the assistant window. It keeps the condition it is given and tries
    // two chips through the callback object, and the checks after the button click read the
    // results from the captured locals.
    fakes.Hooks().FltAssistantHtml = [&](IHtml& cb, const std::string&, const std::string& condition, int32_t&,
                                         int32_t&) {
        assistedLine = condition;
        for (const TByteArrayChip& chip : {TByteArrayChip{1, 2, 4, 5, 7, 9}, TByteArrayChip{1, 3, 5, 6, 7, 9}}) {
            std::string desc;
            matched << cb.Match(chip, desc);
            descs << QString::fromStdString(desc);
        }
        // Cancelling means the assistant hands nothing back, so the dialog's line list stays as it
        // was.
        return TDialogAnswer::Cancelled;
    };
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    TCodeEigenFilter engine;
    EditRow<TfrmFltCodeEigen>(w, QStringLiteral("数字特征过滤"), engine, [&](TfrmFltCodeEigen* dlg) {
        QCOMPARE(dlg->HelpContext(), 451);
        QVERIFY(dlg->SimulationVisible());
        QVERIFY(dlg->btnBatFlt->isHidden());
        QVERIFY(dlg->rdbKeep->isChecked());
        QCOMPARE(dlg->cbxFltType->count(), 7);
        QCOMPARE(dlg->cbxFltType->currentText(), QStringLiteral("数字奇偶特征"));
        QCOMPARE(dlg->lblMemo->text(), QStringLiteral("奇号：01 03 05 07 09 11 ...\r\n偶号：02 04 06 08 10 12 ..."));
        QCOMPARE(dlg->fraChipEigen1->GetPattern(), QStringLiteral("******"));
        // Entry 0 leaves a position open and is written "*", entry 1 is written "0" and entry 2 is
        // written "1". For this kind 0 is even and 1 is odd.
        QCOMPARE(dlg->fraChipEigen1->ChipCombos[0]->itemText(2), QStringLiteral("奇号"));
        // Kinds: the lists and the explanation follow.
        dlg->cbxFltType->setCurrentIndex(1);
        // The limit between small and big follows BigCodeMin. The small side is padded to two
        // digits, so a BigCodeMin of 10 would read "01 - 09".
        QCOMPARE(dlg->lblMemo->text(), QStringLiteral("小号：01 - %1\r\n大号：%2 - 33")
                                           .arg(BigCodeMin - 1, 2, 10, QLatin1Char('0'))
                                           .arg(BigCodeMin));
        QCOMPARE(dlg->fraChipEigen1->ChipCombos[0]->itemText(1), QStringLiteral("小号"));
        dlg->cbxFltType->setCurrentIndex(3);
        QCOMPARE(dlg->fraChipEigen1->ChipCombos[0]->count(), 4);
        dlg->cbxFltType->setCurrentIndex(6);
        QCOMPARE(dlg->lblMemo->text(), QStringLiteral("质数：(1,2,3,5,7)\r\n合数：(0,4,6,8,9)"));
        QCOMPARE(dlg->fraChipEigen1->ChipCombos[0]->itemText(2), QStringLiteral("质数"));

        // Controls → line.
        dlg->cbxFltType->setCurrentIndex(0);
        dlg->fraChipEigen1->ChipCombos[0]->setCurrentIndex(2);  // 奇号
        dlg->fraChipEigen1->ChipCombos[2]->setCurrentIndex(1);  // 偶号
        dlg->rdbDelete->setChecked(true);
        dlg->AddClick();
        QCOMPARE(dlg->Lines(), QStringList{QStringLiteral("D|数字奇偶特征:1*0***")});
        // Line → controls: the kind's lists first, then the pattern.
        dlg->ShowLine(QStringLiteral("K|数字012路特征:2*1***"));
        QVERIFY(dlg->rdbKeep->isChecked());
        QCOMPARE(dlg->cbxFltType->currentText(), QStringLiteral("数字012路特征"));
        QCOMPARE(dlg->fraChipEigen1->ChipCombos[0]->currentText(), QStringLiteral("2路"));
        QCOMPARE(dlg->BuildLine(), QStringLiteral("K|数字012路特征:2*1***"));
        // Adds the 012 line as the second one. Selecting row 0 afterwards must bring back the
        // first line's delete mode, kind and pattern.
        dlg->AddClick();
        dlg->SelectLine(0);
        QVERIFY(dlg->rdbDelete->isChecked());
        QCOMPARE(dlg->fraChipEigen1->GetPattern(), QStringLiteral("1*0***"));

        // The assistant charts the selected line.
        QVERIFY(dlg->btnHisFlt->isVisible() && dlg->btnHisFlt->isEnabled());
        dlg->btnHisFlt->click();
        QCOMPARE(QString::fromStdString(assistedLine), QStringLiteral("D|数字奇偶特征:1*0***"));
        // The first chip is odd at position 1 and even at position 3, as 1*0*** asks. The second
        // has 05 at position 3, which is odd, so it fails. Match tells whether the pattern fits,
        // even though the line is a delete line.
        QCOMPARE(matched, (QList<bool>{true, false}));
        // The description is the whole parity string of the chip: 1 2 4 5 7 9 gives 100111 and 1 3
        // 5 6 7 9 gives 111011.
        QCOMPARE(descs, (QStringList{QStringLiteral("100111"), QStringLiteral("111011")}));

        // 历史生成 in the feature generator: keep lines of the chosen kind
        // from the draw, its features at positions 1 and 3, then in every
        // window of two positions.
        dlg->SelectLine(-1);
        dlg->rdbKeep->setChecked(true);
        auto seen = std::make_shared<THisCondSeen>();
        // The answer is set up before the click that opens the generator, because that click
        // returns only when the generator is done. The draw 01 to 06 has the parity string 101010,
        // so positions 1 and 3 give 1*1***.
        AnswerHisCond<TFmHisCondEigen>({QStringLiteral("01 02 03 04 05 06")}, [](TFmHisCondEigen* gen) {
            gen->pageParams->setCurrentIndex(0);
            gen->fraShotCount->chkValue->Box(0)->setChecked(true);
            gen->fraShotCount->chkValue->Box(2)->setChecked(true);
            gen->btnGenerate->click();
            gen->pageParams->setCurrentIndex(1);
            // The second page is left set without a click on the generate button, and its lines
            // still arrive with the result. Windows of 2 over six positions start at positions 1
            // to 5, which makes five lines.
            gen->cbxRedCount->setCurrentText(QStringLiteral("2"));
        }, seen);
        dlg->HisCondButton()->click();
        QCOMPARE(seen->Caption, QStringLiteral("数字特征过滤条件生成"));
        QCOMPARE(seen->Lines.size(), 1 + 5);
        QCOMPARE(seen->Lines[0], QStringLiteral("K|数字奇偶特征:1*1***"));
        // The two lines made by hand stay at the front and the six generated ones are appended, so
        // the first generated line has index 2.
        QCOMPARE(dlg->LineCount(), 2 + 1 + 5);
        QCOMPARE(dlg->Lines()[2], QStringLiteral("K|数字奇偶特征:1*1***"));
        QCOMPARE(dlg->Lines()[3], QStringLiteral("K|数字奇偶特征:10****"));
        // Rows are removed from the end, so the indexes of the two hand-made lines do not shift.
        while (dlg->LineCount() > 2) {
            dlg->SelectLine(dlg->LineCount() - 1);
            dlg->DeleteClick();
        }

        ExpectSimulation(dlg, engine, QStringLiteral("01 02 04 05 07 09"), 2);
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("滤除"));
        dlg->SelectLine(0);
        Shot(dlg, QStringLiteral("code-eigen-dialog.png"));
    });
}

void ConditionDialogs5Test::commFzModes() {
    // One row for each kind that TfrmFltCommFz serves: the help topic, the number of indicators,
    // the first of them, the last entry of the upper range list, the default range, and whether 全加
    // is offered.
    struct TCase {
        const char* name;
        int help;
        int indicators;
        const char* first;
        int lastValue;
        const char* min;
        const char* max;
        bool addAll;
    };
    const TCase cases[] = {
        {"号码个数过滤", 442, 12, "奇号个数", 10, "0", "4", true},
        {"号码和值过滤", 444, 12, "号码和值", 380, "18", "180", true},
        {"连续号码过滤", 443, 5, "连号个数", 10, "0", "4", true},
        {"遗漏总值过滤", 903, 1, "号码遗漏总值", 500, "30", "80", false},
        {"散度偏度过滤", 909, 2, "号码散度", 33, "2", "18", false},
    };
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    for (const TCase& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        OpenRowDialog<TfrmFltCommFz>(RowOf(w, name), [&](TfrmFltCommFz* dlg) {
            TCloseOnExit closer{dlg};
            QCOMPARE(dlg->windowTitle(), name);
            QCOMPARE(dlg->HelpContext(), c.help);
            QCOMPARE(dlg->cbxFzType->count(), c.indicators);
            QCOMPARE(dlg->cbxFzType->currentText(), QString::fromUtf8(c.first));
            // The last entry is compared by value and not by list length, so a list that does not
            // start at 0 is checked correctly as well.
            QCOMPARE(dlg->cbxMax->itemText(dlg->cbxMax->count() - 1).toInt(), c.lastValue);
            QCOMPARE(dlg->cbxMin->currentText(), QString::fromLatin1(c.min));
            QCOMPARE(dlg->cbxMax->currentText(), QString::fromLatin1(c.max));
            QCOMPARE(dlg->btnAddAll->isVisibleTo(dlg), c.addAll);
            QVERIFY(dlg->SimulationVisible());
            QVERIFY(dlg->HisCondButton()->isVisibleTo(dlg));
            // The line's indicator and range come back into the controls.
            const QString line = QStringLiteral("D|YYnnnnn:") + dlg->cbxFzType->itemText(c.indicators - 1) +
                                 QStringLiteral(":3-5");
            dlg->ShowLine(line);
            QVERIFY(dlg->radDelete->isChecked());
            QCOMPARE(dlg->BuildLine(), line);
            dlg->btnClose->click();
        });
    }
}

void ConditionDialogs5Test::codeCountFromItsRow() {
    TMessageLog log;
    THookFakes fakes;
    TFakeRangeAssistant assist(2, 3);
    // The tolerance assistant gets a prepared filter of the dialog's kind.
    QStringList tolerated;
    // The cast shows whether the dialog passed a filter of its own kind; another type would be
    // recorded as -1. For the right type, the number of prepared sets is noted behind the title.
    fakes.Hooks().ErrAssistant = [&](TFilter& filter, const std::string& title, int32_t, int32_t& mn, int32_t& mx) {
        auto* count = dynamic_cast<TCodeCountFilter*>(&filter);
        tolerated << QString::fromStdString(title) + QStringLiteral(":%1").arg(count ? count->Sets.size() : -1);
        mn = 0;
        mx = 1;
        return TDialogAnswer::Confirmed;
    };
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    TCodeCountFilter engine;
    EditRow<TfrmFltCommFz>(w, QStringLiteral("号码个数过滤"), engine, [&](TfrmFltCommFz* dlg) {
        QCOMPARE(dlg->Mode(), 0);
        const int shown = CurLottery.ACount + CurLottery.BCount;
        // A line the dialog builds carries one flag for each shown position. Four are ticked
        // below, so the tail is "n" for the others: with seven positions it is "nnn".
        const QString tail(shown - 4, QLatin1Char('n'));
        // 全加 without a position: the warning, nothing added.
        for (QCheckBox* c : dlg->chkTeam) c->setChecked(false);
        dlg->btnAddAll->click();
        QCOMPARE(log.Last(), QStringLiteral("对不起，请正确设置条件参数！"));
        QCOMPARE(dlg->LineCount(), 0);
        for (int i = 0; i < 4; ++i) dlg->chkTeam[i]->setChecked(true);
        // A range upside down: the range message, nothing added.
        dlg->cbxMin->setCurrentIndex(5);
        dlg->cbxMax->setCurrentIndex(2);
        const int before = log.Texts.size();
        dlg->btnAddAll->click();
        // Only the arrival of another message is checked, not its wording. The line count below
        // shows that the reversed range 5 to 2 was refused for all indicators and not just for
        // some.
        QVERIFY(log.Texts.size() > before);
        QCOMPARE(dlg->LineCount(), 0);
        dlg->cbxMin->setCurrentIndex(1);
        dlg->cbxMax->setCurrentIndex(3);
        dlg->btnAddAll->click();
        // 全加 adds one line for each of the twelve indicators with the same positions and range.
        // The last line added stays selected.
        QCOMPARE(dlg->LineCount(), 12);
        QCOMPARE(dlg->Lines()[11], QStringLiteral("K|YYYY") + tail + QStringLiteral(":尾数2路个数:1-3"));
        QCOMPARE(dlg->SelectedRow(), 11);
        // The assistant's parameter is the indicator and the position flags, without the K or D
        // mode and without a range.
        QCOMPARE(dlg->GetAssistantParam(), QStringLiteral("尾数2路个数:YYYY") + tail);
        dlg->ClearClick();

        // 过滤助手: the indicator over the chosen positions; its range comes back.
        dlg->cbxFzType->setCurrentIndex(2);
        QVERIFY(dlg->btnHisFlt->isEnabled());
        dlg->btnHisFlt->click();
        QCOMPARE(assist.Param, QStringLiteral("质号个数:YYYY") + tail);
        QCOMPARE(dlg->cbxFzType->currentIndex(), 2);
        QCOMPARE(dlg->cbxMin->currentText() + dlg->cbxMax->currentText(), QStringLiteral("23"));
        // The range 1 to 3 is set here so that the later SetRangeText call without "-" has a known
        // range to leave alone; it is checked there as "13".
        dlg->cbxMin->setCurrentIndex(1);
        dlg->cbxMax->setCurrentIndex(3);

        // 历史生成 in the group generator: every indicator offered, the
        // draw's own values over its first four positions as ranges.
        dlg->radDelete->setChecked(true);
        auto seen = std::make_shared<THisCondSeen>();
        int offered = 0;
        AnswerHisCond<Tfrmhiscondface2>({QStringLiteral("01 02 03 04 05 06")}, [&](Tfrmhiscondface2* gen) {
            offered = gen->cbxFZType->count();
            gen->cbxRedType->setCurrentIndex(0);
            for (int i = 0; i < 4; ++i) gen->chkgrpBit[i]->setChecked(true);
            gen->cbxFZType->setCurrentIndex(0);
            gen->btnGenerate->click();
            // The first indicator is added by the click above. The second is only selected, and
            // the generator adds its line when it is confirmed.
            gen->cbxFZType->setCurrentIndex(1);
        }, seen);
        dlg->HisCondButton()->click();
        QCOMPARE(seen->Caption, QStringLiteral("历史生成"));
        QCOMPARE(offered, 12);
        // Among 01 02 03 04 two numbers are odd and two are even, so both lines get the range 2-2.
        QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("D|YYYYnn:奇号个数:2-2"),
                                            QStringLiteral("D|YYYYnn:偶号个数:2-2")}));
        // Both 容错助手 buttons: the range into this level's tolerance.
        for (QPushButton* b : {dlg->btnErrAssistant2, dlg->ErrAssistantButton()}) {
            QVERIFY(b->isEnabled());
            // Set to 5 before each click, so the second button cannot pass on the value the first
            // one left behind.
            dlg->edtCanErr2->setValue(5);
            b->click();
            QCOMPARE(dlg->edtCanErr1->value(), 0);
            QCOMPARE(dlg->edtCanErr2->value(), 1);
        }
        // Each button calls the assistant once, and the filter it passes holds the two generated
        // lines as two sets.
        QCOMPARE(tolerated, (QStringList{QStringLiteral("号码个数过滤:2"), QStringLiteral("号码个数过滤:2")}));
        // A range without "-" leaves the range as it is.
        dlg->SetRangeText(QStringLiteral("大号个数:3"));
        QCOMPARE(dlg->cbxFzType->currentText(), QStringLiteral("大号个数"));
        QCOMPARE(dlg->cbxMin->currentText() + dlg->cbxMax->currentText(), QStringLiteral("13"));

        ExpectSimulation(dlg, engine, QStringLiteral("01 02 03 04 05 06"), 2);
        dlg->SelectLine(0);
        Shot(dlg, QStringLiteral("comm-fz-dialog.png"));
    });
}

void ConditionDialogs5Test::missTotalSimulatesWithHistory() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    // No bets are generated in this test, because only the simulation page is used. The context is
    // still needed for the draws it holds.
    const TFilterContext ctx = w->MakeFilterContext();
    const QString lines = QStringLiteral("K|YYYYYYn:号码遗漏总值:30-80\r\nD|YYYnnnn:号码遗漏总值:0-10");
    OpenRowDialog<TfrmFltCommFz>(RowOf(w, QStringLiteral("遗漏总值过滤")), [&](TfrmFltCommFz* dlg) {
        TCloseOnExit closer{dlg};
        QCOMPARE(dlg->Mode(), 3);
        dlg->SetConditionText(lines);
        auto filter = dlg->CreateFilter();
        // One dialog class serves several kinds, so the filter it creates has to follow its mode.
        // In mode 3 that is the omission filter.
        QVERIFY(dynamic_cast<TCodeMissFilter*>(filter.get()));
        TCodeMissFilter engine;
        // The context goes to the engine here because omission totals are worked out from past
        // draws and not from the bet alone.
        ExpectSimulation(dlg, engine, QStringLiteral("01 02 03 04 05 06"), 2, &ctx);
        dlg->btnClose->click();
    });
}

void ConditionDialogs5Test::inheritFromItsRow() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    const TFilterContext ctx = w->MakeFilterContext();
    TInheritCodeFilter engine;
    EditRow<TfrmFltInherit>(w, QStringLiteral("遗传号码过滤"), engine, [&](TfrmFltInherit* dlg) {
        QCOMPARE(dlg->HelpContext(), 904);
        QVERIFY(!dlg->btnAddAll->isVisibleTo(dlg));
        QCOMPARE(dlg->cbxFzType->count(), 4);
        QCOMPARE(dlg->cbxInherit->count(), 3);
        QCOMPARE(dlg->cbxMin->currentText() + dlg->cbxMax->currentText(), QStringLiteral("04"));
        QCOMPARE(dlg->cbxMax->count(), 11);
        // The reference draw k rows back.
        const THistoryLookup lookup(ctx.History, CurIssue);
        // An empty reference draw would make the comparisons below pass with two empty texts.
        QVERIFY(!lookup.DrawBefore(1).empty());
        QCOMPARE(dlg->edtChip->text(), QString::fromStdString(lookup.DrawBefore(1)));
        // The entry's index is one less than the depth: index 2 shows the third draw before the
        // current issue.
        dlg->cbxInherit->setCurrentIndex(2);
        QCOMPARE(dlg->edtChip->text(), QString::fromStdString(lookup.DrawBefore(3)));
        dlg->cbxInherit->setCurrentIndex(0);

        // Controls → line → controls.
        for (int i = 0; i < 7; ++i) dlg->chkTeam[i]->setChecked(i < 6);
        dlg->cbxMin->setCurrentIndex(1);
        dlg->cbxMax->setCurrentIndex(2);
        dlg->AddClick();
        // The code G1YC joins the depth, 1 for the first entry, with the two letters of the
        // indicator.
        QCOMPARE(dlg->Lines(), QStringList{QStringLiteral("K|YYYYYYn:G1YC:1-2")});
        // XX is no known indicator. It is read as 同位号码遗传, so the line comes back with TW in its
        // place, while the depth, flags, mode and range are kept as given.
        dlg->ShowLine(QStringLiteral("D|nnnnnnY:G2XX:1-1"));
        QVERIFY(dlg->radDelete->isChecked());
        QCOMPARE(dlg->cbxInherit->currentIndex(), 1);
        QCOMPARE(dlg->edtChip->text(), QString::fromStdString(lookup.DrawBefore(2)));
        QCOMPARE(dlg->cbxFzType->currentText(), QStringLiteral("同位号码遗传"));
        QCOMPARE(dlg->BuildLine(), QStringLiteral("D|nnnnnnY:G2TW:1-1"));
        QCOMPARE(dlg->GetAssistantParam(), QStringLiteral("nnnnnnY:G2TW"));
        // A code that is not four characters long changes nothing.
        dlg->SetRangeText(QStringLiteral("G1YC0-3"));
        QCOMPARE(dlg->BuildLine(), QStringLiteral("D|nnnnnnY:G2TW:1-1"));
        dlg->SetRangeText(QStringLiteral("G3ZH:0-3"));
        QCOMPARE(dlg->cbxFzType->currentText(), QStringLiteral("同位质合遗传"));
        QCOMPARE(dlg->BuildLine(), QStringLiteral("D|nnnnnnY:G3ZH:0-3"));

        // 历史生成: the depth chosen, the draw against the one before it.
        dlg->ClearClick();
        // The line loaded above left depth 3 and delete mode. Both are reset so that the generated
        // line begins with K and G1.
        dlg->cbxInherit->setCurrentIndex(0);
        dlg->radKeep->setChecked(true);
        auto seen = std::make_shared<THisCondSeen>();
        QStringList kinds;
        AnswerHisCond<Tfrmhiscondface2>({QString::fromStdString(lookup.DrawBefore(1))}, [&](Tfrmhiscondface2* gen) {
            for (int i = 0; i < gen->cbxFZType->count(); ++i) kinds << gen->cbxFZType->itemText(i);
            // The positions are ticked and the indicator is left at the generator's own choice, so
            // exactly one line is expected.
            for (QCheckBox* b : gen->chkgrpBit) b->setChecked(true);
        }, seen);
        dlg->HisCondButton()->click();
        QCOMPARE(kinds, (QStringList{QStringLiteral("遗传号码个数"), QStringLiteral("同位奇偶遗传"),
                                     QStringLiteral("同位质合遗传"), QStringLiteral("同位号码遗传")}));
        QCOMPARE(seen->Lines.size(), 1);
        // Only the start of the line is fixed. The range behind it depends on the draws in the
        // stored history.
        QVERIFY2(seen->Lines[0].startsWith(QStringLiteral("K|YYYYYY:G1YC:")), qPrintable(seen->Lines[0]));
        QCOMPARE(dlg->Lines(), seen->Lines);
        dlg->ClearClick();
        dlg->SetConditionText(QStringLiteral("K|YYYYYYn:G1YC:1-2\r\nD|YYYYYYn:G2JO:6-6"));

        // The bet is the very draw that the G1 line compares with, and the engine needs the
        // context to look that draw up.
        ExpectSimulation(dlg, engine, QString::fromStdString(lookup.DrawBefore(1)), 2, &ctx);
        dlg->SelectLine(0);
        Shot(dlg, QStringLiteral("inherit-dialog.png"));
    }, false);
}

// 历史生成 of the grouped indicator dialogs and 遗传号码过滤, each opened
// from its row: the group generator makes lines from a real draw, they land
// in the dialog, and after 确 定 a filter pass keeps what the engine keeps.
void ConditionDialogs5Test::groupDialogsGenerateFromHistory() {
    TMessageLog log;
    TCodeCountFilter count;
    TCodeSumFilter sums;
    TSeqCodeCountFilter runs;
    TCodeMissFilter misses;
    TDisperseFilter disperse;
    TInheritCodeFilter inherit;
    // The table points to the engines above, which live as long as the whole loop; only the window
    // and its run are made anew for each row.
    struct TCase {
        const char* name;
        TFilter* engine;
        int indicators;  // one line each
    };
    const TCase cases[] = {
        {"号码个数过滤", &count, 12}, {"号码和值过滤", &sums, 12},     {"连续号码过滤", &runs, 5},
        {"遗漏总值过滤", &misses, 1}, {"散度偏度过滤", &disperse, 2}, {"遗传号码过滤", &inherit, 4},
    };
    for (const TCase& c : cases) {
        // Each row alone on the 1716 bets of a run of its own.
        TMainRunFixture run;
        TfrmMain* w = run.Start();
        QVERIFY2(w, qPrintable(run.Error()));
        GenerateBets(w);
        const TFilterContext ctx = w->MakeFilterContext();
        const std::string draw = THistoryLookup(ctx.History, CurIssue).DrawBefore(1);
        QVERIFY(!draw.empty());
        const QString name = QString::fromUtf8(c.name);
        auto seen = std::make_shared<THisCondSeen>();
        // EditRow runs this inside the opened dialog. It captures the case and the draw by
        // reference, which holds because EditRow returns within the same pass of the loop.
        const auto generate = [&](TfrmFltCommFz* dlg) {
            // Clearing first makes the dialog's list comparable with the generator's lines as a
            // whole.
            dlg->ClearClick();
            dlg->radKeep->setChecked(true);
            AnswerHisCond<Tfrmhiscondface2>({QString::fromStdString(draw)}, [](Tfrmhiscondface2* gen) {
                gen->cbxRedType->setCurrentIndex(0);
                for (QCheckBox* b : gen->chkgrpBit) b->setChecked(true);
                // With this box ticked one pass makes a line for each indicator, so the number of
                // lines has to equal the number in the table.
                gen->chkAll->setChecked(true);
            }, seen);
            dlg->HisCondButton()->click();
            // Checked before the lines, so that a generator that did not open is reported by the
            // row's name and not as a wrong count.
            QVERIFY2(seen->Opened, c.name);
            QCOMPARE(seen->Lines.size(), c.indicators);
            QCOMPARE(dlg->Lines(), seen->Lines);
            for (const QString& line : seen->Lines)
                QVERIFY2(line.startsWith(QStringLiteral("K|YYYYYY:")), qPrintable(line));
        };
        // The inherit row goes through the same base type here, although its own test opens it as
        // TfrmFltInherit.
        EditRow<TfrmFltCommFz>(w, name, *c.engine, generate, false);
        // A failed check in the callback returns only from the callback. This stops the loop, so
        // the remaining rows are not run on top of a failure and the lines are not read half
        // filled.
        if (QTest::currentTestFailed()) return;
        if (c.engine == &sums) {
            // The sum line against the draw itself.
            int sum = 0;
            // All six positions are ticked, so the line must name the plain sum of the draw as
            // both ends of the range: 01 02 03 04 05 06 would give 21-21.
            for (uint8_t n : TVekResult::CodesToBytes(draw)) sum += n;
            QVERIFY2(seen->Lines.contains(QStringLiteral("K|YYYYYY:号码和值:%1-%1").arg(sum)),
                     qPrintable(seen->Lines.join('\n')));
        }
    }
    // The log spans the runs of all six rows, so a message about something being empty in one of
    // them fails the test here.
    QVERIFY(log.Texts.filter(QStringLiteral("为空")).isEmpty());
}

void ConditionDialogs5Test::freeFromItsRow() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    const QString textFile = run.TempPath(QStringLiteral("tails.txt"));
    // The three kinds of line an import meets: a string of digits, a blank line, and a full bet.
    // The blank one must add nothing, so the file gives two conditions.
    WriteFileAtomic(textFile.toStdString(), "3579\r\n\r\n01 02 03 04 05 06\r\n");
    TFreeFilter engine;
    EditRow<TfrmFltFree>(w, QStringLiteral("定位过滤"), engine, [&](TfrmFltFree* dlg) {
        QCOMPARE(dlg->HelpContext(), 447);
        QVERIFY(dlg->SimulationVisible());
        QVERIFY(dlg->btnBatFlt->isHidden());
        QVERIFY(dlg->radKeep->isChecked());
        TfraChipSingleGw* fra = dlg->fraChipSingleGw1;
        QCOMPARE(fra->ChipCombos[0]->count(), 11);
        // Six positions are shown. The control has a seventh, which stays hidden for this filter.
        QVERIFY(fra->UnitCombos[5]->isVisibleTo(dlg) && !fra->UnitCombos[6]->isVisibleTo(dlg));
        QCOMPARE(fra->GetChip(), QStringLiteral("** ** ** ** ** **"));
        // Controls → line.
        fra->UnitCombos[1]->setCurrentText(QStringLiteral("3"));
        fra->ChipCombos[2]->setCurrentText(QStringLiteral("2"));
        dlg->radDelete->setChecked(true);
        dlg->AddClick();
        QCOMPARE(dlg->Lines(), QStringList{QStringLiteral("D|** *3 2* ** ** **")});
        // Line → controls; a code that is not two characters ends the reading.
        dlg->ShowLine(QStringLiteral("K|05 ** 1* ** ** *9"));
        QVERIFY(dlg->radKeep->isChecked());
        QCOMPARE(fra->GetChip(), QStringLiteral("05 ** 1* ** ** *9"));
        // 17 goes into position 1. The single "4" then stops the reading, so positions 2 to 6 keep
        // what the line before put there.
        dlg->ShowLine(QStringLiteral("D|17 4"));
        QCOMPARE(fra->GetChip(), QStringLiteral("17 ** 1* ** ** *9"));
        // Both codes are two characters long and so are taken, with each character that is not a
        // digit read as 0. The text ends after two codes, and the later positions stay as they
        // are.
        dlg->ShowLine(QStringLiteral("K|0x ab"));
        QCOMPARE(fra->GetChip(), QStringLiteral("00 00 1* ** ** *9"));
        dlg->btnAllAny->click();
        QCOMPARE(fra->GetChip(), QStringLiteral("** ** ** ** ** **"));

        // 导入文件: digit strings give units, bets exact patterns.
        dlg->radKeep->setChecked(true);
        // The import appends to the list with the chosen mode, K. Each digit of 3579 becomes the
        // units digit of one position from the left, and the two positions left over stay open.
        QVERIFY(dlg->ImportFile(textFile));
        QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("D|** *3 2* ** ** **"), QStringLiteral("K|*3 *5 *7 *9 ** **"),
                                            QStringLiteral("K|01 02 03 04 05 06")}));
        // A file that cannot be opened gives false and a message, and the three lines already
        // listed stay.
        QVERIFY(!dlg->ImportFile(run.TempPath(QStringLiteral("none.txt"))));
        QCOMPARE(log.Last(), QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"));
        QCOMPARE(dlg->LineCount(), 3);
        dlg->ClearClick();

        // 历史生成 in the fixed-position generator: copies of the draw with
        // positions left open, whole numbers, then units and tens only
        // (码位选择).
        dlg->radDelete->setChecked(true);
        auto seen = std::make_shared<THisCondSeen>();
        // The draw's numbers have different first and second digits, so a mix-up of units and tens
        // would be visible in the lines. The callback makes the same choice of positions 1 and 3
        // three times, once for each digit mode.
        AnswerHisCond<TfmHisCondDisComb>({QStringLiteral("01 12 23 34 45 56")}, [](TfmHisCondDisComb* gen) {
            QVERIFY(gen->rdbDigit[0]->isChecked());
            QCOMPARE(gen->rdbDigit[1]->text() + gen->rdbDigit[2]->text(), QStringLiteral("个位十位"));
            gen->pageParams->setCurrentIndex(0);
            gen->fraShotCount->chkValue->Box(0)->setChecked(true);
            gen->fraShotCount->chkValue->Box(2)->setChecked(true);
            gen->btnGenerate->click();
            gen->rdbDigit[1]->setChecked(true);
            gen->btnGenerate->click();
            gen->rdbDigit[2]->setChecked(true);
            gen->btnGenerate->click();
            // The digit mode applies to the second page too, so it is set back to whole numbers.
            // Windows of 5 over six positions then give two lines, one without the last number and
            // one without the first.
            gen->rdbDigit[0]->setChecked(true);
            gen->pageParams->setCurrentIndex(1);
            gen->cbxRedCount->setCurrentText(QStringLiteral("5"));
        }, seen);
        dlg->HisCondButton()->click();
        QCOMPARE(seen->Caption, QStringLiteral("定位过滤条件生成"));
        QCOMPARE(dlg->Lines(), (QStringList{QStringLiteral("D|01 ** 23 ** ** **"), QStringLiteral("D|*1 ** *3 ** ** **"),
                                            QStringLiteral("D|0* ** 2* ** ** **"), QStringLiteral("D|01 12 23 34 45 **"),
                                            QStringLiteral("D|** 12 23 34 45 56")}));
        dlg->ClearClick();
        // Replaces the generated lines with one of each mode for the simulation. The bet below
        // meets the K line, as its first three numbers start with 0, but not the D line, whose
        // third number must start with 2.
        dlg->SetConditionText(QStringLiteral("D|** *3 2* ** ** **\r\nK|0* 0* 0* ** ** **"));

        ExpectSimulation(dlg, engine, QStringLiteral("01 03 04 05 06 07"), 2);
        dlg->SelectLine(0);
        Shot(dlg, QStringLiteral("free-dialog.png"));
    });
}

// Supplies main() with a QApplication, which the dialogs need. The .moc include below is required
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ConditionDialogs5Test)
#include "condition_dialogs5_test.moc"
