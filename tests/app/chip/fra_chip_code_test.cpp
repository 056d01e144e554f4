// The number grid, the bet edit dialogs and the number picker driven through
// real clicks and typing, offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <set>

#include "app/chip/fra_chip_code.h"
#include "app/chip/frm_chip_edit.h"
#include "app/chip/frm_select_ball.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "widget_test_util.h"

using vek::TfraChipCode;
using vek::TLotBaseRule;
using vek::test::Click;
using vek::test::InputAnswer;
using vek::test::MessageBoxCatcher;
using vek::test::Shot;
using vek::test::TypeAndOk;

namespace {

// Only the four fields set here differ from a default TLotBaseRule. The count is 6 unless a test
// passes its own, as the 1 to 35 lottery with 5 numbers does.
TLotBaseRule Zone(int lo, int hi, int count = 6) {
    TLotBaseRule r;
    r.RuleID = 1;
    r.CodeMin = lo;
    r.CodeMax = hi;
    r.CodeCount = count;
    return r;
}

// A fixed sequence of draws, each taken modulo the asked range.
vek::TRandomSource Sequence(std::vector<int> values, std::vector<std::pair<int, int>>* asked = nullptr) {
    // The position lives behind a shared pointer because a lambda's captured copies are const, and
    // because every copy of the source must go on from the same place instead of starting over.
    auto at = std::make_shared<size_t>(0);
    return [values, at, asked](int lo, int hi) {
        // The request is recorded before it is answered, so a test can check which ranges the grid
        // asked for. The vector must outlive the last call of the source.
        if (asked) asked->push_back({lo, hi});
        // The list starts again when it is used up, so a short list serves any number of draws. It
        // must not be empty, since the index is taken modulo its size.
        const int v = values[(*at)++ % values.size()];
        // Maps the value into lo..hi inclusive: 4 asked for 0..4 gives 0 + 4 % 5 = 4, and 0 asked
        // for 1..4 gives 1. hi must not be below lo.
        return lo + v % (hi - lo + 1);
    };
}

// Turns the grid's text into numbers, "02 17" into {2, 17}. An empty text gives an empty set,
// because empty parts are skipped rather than read as 0.
std::set<int> Numbers(const QString& codes) {
    std::set<int> out;
    for (const QString& c : codes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) out.insert(c.toInt());
    return out;
}

// A shown grid ready for clicks. InitGrid runs first because it takes its range from the current
// lottery; the rule passed in then replaces that range.
struct Grid {
    explicit Grid(TLotBaseRule rule = Zone(1, 33)) {
        grid.InitGrid();
        grid.ApplyNumberRange(rule);
        grid.show();
    }
    TfraChipCode grid;
};

// Sends one key event per character, so the edit reacts after every digit as it does for a user.
// Setting the whole text at once would not exercise that.
void Type(QLineEdit* edit, const QString& text) { QTest::keyClicks(edit, text); }

}  // namespace

// Qt Test runs init before and cleanup after each test function, and once per row for those with a
// _data partner. The tests share the current lottery, the dialog pointer and the smart dialog
// runner, so anything set there has to be undone between them.
class ChipCodeTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        vek::ResetGlobals();
        vek::CurLottery.ZoneA = Zone(1, 33);
        vek::CurLottery.ACount = 6;
        // The runner belongs to the class, not to one grid. Emptying it here keeps a runner from
        // an earlier test, which refers to that test's local variables, from being called later.
        TfraChipCode::SetSmartChipRunner({});
    }
    void cleanup() { vek::ResetGlobals(); }

    void initGridShowsTheCurrentLottery() {
        vek::CurLottery.ZoneA = Zone(1, 35, 5);
        TfraChipCode grid;
        // A limit set beforehand must not survive: InitGrid puts it back to 60, the number of
        // cells.
        grid.MaxSelect = 7;
        grid.InitGrid();
        QCOMPARE(grid.MaxSelect, 60);
        QCOMPARE(grid.CodeLabels[1]->objectName(), QString("lblCode1"));
        QCOMPARE(grid.CodeLabels[60]->text(), QString("60"));
        // All 60 cells exist whatever the lottery is, and the range only hides some. isHidden is
        // asked instead of isVisible because this grid is never shown, and a child of an unshown
        // widget is never visible.
        for (int n = 1; n <= 60; ++n) QCOMPARE(!grid.CodeLabels[n]->isHidden(), n <= 35);
        // The dialog's own grid already follows the current lottery after construction, without
        // any call from the test.
        vek::TfrmChipEdit dlg;
        QVERIFY(!dlg.fraChipCode()->CodeLabels[35]->isHidden());
        QVERIFY(dlg.fraChipCode()->CodeLabels[36]->isHidden());
    }

    void setCodesReadsDigitPairs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("codes");
        QTest::newRow("commas") << "01,03,06" << "01 03 06";
        QTest::newRow("no separators") << "010306" << "01 03 06";
        QTest::newRow("blanks and underscores") << "01 03_06" << "01 03 06";
        QTest::newRow("odd last digit ignored") << "01035" << "01 03";
        QTest::newRow("61 is no number") << "61" << "";
        QTest::newRow("00 is no number") << "00" << "";
        // 34 is a valid cell number, but with the range 1 to 33 its cell is hidden, so only 01
        // comes back.
        QTest::newRow("hidden numbers not read back") << "0134" << "01";
        QTest::newRow("unsorted input, sorted output") << "30 02 17" << "02 17 30";
    }
    void setCodesReadsDigitPairs() {
        QFETCH(QString, text);
        QFETCH(QString, codes);
        Grid g;
        // The result is true for every row, even for "61" and "00", which select nothing. It does
        // not tell whether a number was found.
        QVERIFY(g.grid.SetCodes(text));
        QCOMPARE(g.grid.GetCodes(), codes);
        QCOMPARE(g.grid.GetSelectedCount(), static_cast<int>(Numbers(codes).size()));
    }

    void setCodesReplacesTheSelection() {
        Grid g;
        g.grid.SetCodes("01 02 03");
        g.grid.SetCodes("05");
        QCOMPARE(g.grid.GetCodes(), QString("05"));
    }

    void hiddenCellsAreNotRead() {
        Grid g(Zone(1, 35));
        g.grid.SetCodes("01 34 35");
        QCOMPARE(g.grid.GetCodes(), QString("01 34 35"));
        // The lottery changes to one with 33 numbers: 34 and 35 drop out.
        g.grid.ApplyNumberRange(Zone(1, 33));
        QCOMPARE(g.grid.GetCodes(), QString("01"));
        QCOMPARE(g.grid.GetSelectedCount(), 1);
        QVERIFY(g.grid.CodeLabels[34]->isHidden());
        QVERIFY(!g.grid.CodeLabels[33]->isHidden());
    }

    void numberRangeShowsExactlyTheZone() {
        Grid g(Zone(5, 20));
        // The lower bound hides cells as well: with 5 to 20, cells 1 to 4 disappear along with 21
        // to 60.
        for (int n = 1; n <= 60; ++n) QCOMPARE(!g.grid.CodeLabels[n]->isHidden(), n >= 5 && n <= 20);
        QCOMPARE(g.grid.CodeLabels[7]->text(), QString("07"));
    }

    void enableCodesAndDisabledCells() {
        Grid g;
        // An empty text with Enable set disables every cell.
        g.grid.EnableCodes("", true);
        for (int n = 1; n <= 60; ++n) QVERIFY(!g.grid.CodeLabels[n]->isEnabled());
        // SetCodes passes over disabled cells, so with all of them disabled a readable text still
        // selects nothing.
        g.grid.SetCodes("010203");
        QCOMPARE(g.grid.GetCodes(), QString());

        // With Enable set, the text is the complete list of usable cells: 02 is not in it, so the
        // next call selects 01 and 05 only.
        g.grid.EnableCodes("01 05 09", true);
        g.grid.SetCodes("01 02 05");
        QCOMPARE(g.grid.GetCodes(), QString("01 05"));

        // Disabling the numbers of a text leaves the others enabled.
        g.grid.EnableCodes("02", false);
        QVERIFY(!g.grid.CodeLabels[2]->isEnabled());
        // 03 was disabled by the call with "01 05 09", so finding it enabled shows that the call
        // with false also turns the unlisted cells back on.
        QVERIFY(g.grid.CodeLabels[3]->isEnabled());

        // Select all: enabled cells selected, disabled ones not.
        g.grid.SelectAll(true);
        // 33 shown cells less the disabled 02 leave 32.
        QCOMPARE(g.grid.GetSelectedCount(), 32);
        QVERIFY(!g.grid.IsCodeSelected(2));
        g.grid.ClearCodes();
        QCOMPARE(g.grid.GetSelectedCount(), 0);

        // A disabled cell ignores clicks.
        Click(g.grid.CodeLabels[2]);
        QVERIFY(!g.grid.IsCodeSelected(2));

        // A selected cell that becomes disabled is no longer read.
        g.grid.SetCodes("03 04");
        g.grid.EnableCode(4, false);
        QCOMPARE(g.grid.GetCodes(), QString("03"));
    }

    void selectCodeAndValidity() {
        Grid g;
        // Cells are numbered 1 to 60. The neighbours 0 and 61 must be ignored quietly, without
        // touching a label outside that range.
        g.grid.SelectCode(0, true);
        g.grid.SelectCode(61, true);
        QCOMPARE(g.grid.GetSelectedCount(), 0);
        g.grid.SelectCode(12, true);
        // Selecting twice keeps the cell selected. SelectCode sets a state, while a click toggles
        // it.
        g.grid.SelectCode(12, true);
        QCOMPARE(g.grid.GetCodes(), QString("12"));
        g.grid.SelectCode(12, false);
        QCOMPARE(g.grid.GetCodes(), QString());
        QVERIFY(TfraChipCode::IsValidCode(1) && TfraChipCode::IsValidCode(60));
        QVERIFY(!TfraChipCode::IsValidCode(0) && !TfraChipCode::IsValidCode(61));
        // Letters and separators both vanish, so the digits on either side of them move together.
        QCOMPARE(TfraChipCode::DigitsOnly("a1 b-2,3"), QString("123"));
    }

    void clicksToggleAndColour() {
        Grid g;
        QSignalSpy changed(&g.grid, &TfraChipCode::CodesChanged);
        Click(g.grid.CodeLabels[7]);
        Click(g.grid.CodeLabels[3]);
        QCOMPARE(g.grid.GetCodes(), QString("03 07"));
        QCOMPARE(g.grid.CodeLabels[7]->Color(), g.grid.SelectedColor);
        QCOMPARE(g.grid.SelectedColor, QColor(0xA6, 0xCA, 0xF0));
        Click(g.grid.CodeLabels[7]);
        QCOMPARE(g.grid.GetCodes(), QString("03"));
        QCOMPARE(g.grid.CodeLabels[7]->Color(), g.grid.NormalColor);
        // Three clicks give three signals: unselecting reports a change just as selecting does.
        QCOMPARE(changed.count(), 3);
    }

    void selectionLimit() {
        Grid g;
        g.grid.MaxSelect = 3;
        for (int n : {1, 2, 3}) Click(g.grid.CodeLabels[n]);
        // The catcher is created after the three allowed clicks, so its count covers the refused
        // fourth click and what follows.
        MessageBoxCatcher box;
        Click(g.grid.CodeLabels[4]);
        QCOMPARE(box.count, 1);
        QCOMPARE(box.caption, QString("系统提示"));
        QCOMPARE(box.text, QString("对不起，您最多只能选择 3 个号码！"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(g.grid.GetCodes(), QString("01 02 03"));
        // Unselecting is always allowed, and frees a place.
        Click(g.grid.CodeLabels[2]);
        Click(g.grid.CodeLabels[4]);
        QCOMPARE(g.grid.GetCodes(), QString("01 03 04"));
        // The count is still 1, so neither the unselecting nor the click that took the freed place
        // brought up a message.
        QCOMPARE(box.count, 1);
    }

    void sixtyShownNumbersAllSelectable() {
        Grid g(Zone(1, 60));
        // InitGrid left the limit at 60, so the sixtieth click reaches the limit exactly and must
        // still be accepted.
        for (int n = 1; n <= 60; ++n) Click(g.grid.CodeLabels[n]);
        QCOMPARE(g.grid.GetSelectedCount(), 60);
        // A hidden selected cell does not count against the limit.
        g.grid.MaxSelect = 59;
        g.grid.ApplyNumberRange(Zone(1, 59));
        // Hiding 60 leaves 59 counted. The first click takes 59 out, which makes 58, and the
        // second puts it back to reach the limit of 59. If the hidden 60 still counted, the second
        // click would find 59 selected and be refused.
        Click(g.grid.CodeLabels[59]);
        Click(g.grid.CodeLabels[59]);
        QCOMPARE(g.grid.GetSelectedCount(), 59);
    }

    void typingNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("told");  // the message, empty for none
        // The range in the message is that of the default grid used by the test, 1 to 33, written
        // with two digits.
        const QString outside = QStringLiteral("对不起，号码 %1 不在选号范围 01-33 之内，已选的号码保持不变！");
        QTest::newRow("one digit waits") << "7" << "" << "7" << QString();
        QTest::newRow("two digits select") << "07" << "07" << "" << QString();
        // The edit empties itself after each complete pair, so "07" is taken first and "12" starts
        // afresh.
        QTest::newRow("two numbers") << "0712" << "07 12" << "" << QString();
        QTest::newRow("not a number") << "ab" << "" << "" << QString();
        // A number the grid does not offer is not dropped silently.
        QTest::newRow("hidden number") << "45" << "" << "" << outside.arg(QStringLiteral("45"));
        QTest::newRow("zero") << "00" << "" << "" << outside.arg(QStringLiteral("00"));
        // Typing a number again does not unselect it, unlike a second click on its cell.
        QTest::newRow("already selected stays") << "0707" << "07" << "" << QString();
    }
    void typingNumbers() {
        QFETCH(QString, typed);
        QFETCH(QString, codes);
        QFETCH(QString, left);
        QFETCH(QString, told);
        Grid g;
        MessageBoxCatcher box;
        Type(g.grid.edtBallInput(), typed);
        QCOMPARE(g.grid.GetCodes(), codes);
        QCOMPARE(g.grid.edtBallInput()->text(), left);
        QCOMPARE(box.count, told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) QCOMPARE(box.text, told);
    }

    void typingObeysTheLimit() {
        Grid g;
        g.grid.MaxSelect = 1;
        Type(g.grid.edtBallInput(), "05");
        MessageBoxCatcher box;
        Type(g.grid.edtBallInput(), "06");
        QCOMPARE(box.count, 1);
        QCOMPARE(g.grid.GetCodes(), QString("05"));
        // The refused number is removed from the edit too, so the next digit typed starts a new
        // pair.
        QCOMPARE(g.grid.edtBallInput()->text(), QString());
    }

    // The expected count is the smallest of the count asked for, the numbers shown and the limit,
    // and never below 0. For 1 to 60 with limit 45 and 100 asked, that is 45; for 5 to 20 with 30
    // asked, it is the 16 numbers shown.
    void randomPickStaysInTheShownRange_data() {
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<int>("maxSelect");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("picked");
        QTest::newRow("16 of 33") << 1 << 33 << 60 << 16 << 16;
        QTest::newRow("100 of 33: all") << 1 << 33 << 60 << 100 << 33;
        QTest::newRow("100 of 60: the limit") << 1 << 60 << 45 << 100 << 45;
        QTest::newRow("numbers from 5") << 5 << 20 << 60 << 10 << 10;
        QTest::newRow("numbers from 5, all") << 5 << 20 << 60 << 30 << 16;
        QTest::newRow("zero") << 1 << 33 << 60 << 0 << 0;
        QTest::newRow("negative") << 1 << 33 << 60 << -3 << 0;
    }
    void randomPickStaysInTheShownRange() {
        QFETCH(int, lo);
        QFETCH(int, hi);
        QFETCH(int, maxSelect);
        QFETCH(int, asked);
        QFETCH(int, picked);
        Grid g(Zone(lo, hi));
        g.grid.MaxSelect = maxSelect;
        // An earlier selection must be replaced, not added to. In the rows that ask for 0 or -3,
        // the pick has to clear 01 and leave nothing selected.
        g.grid.SetCodes("01");
        // Repeating the pick gives a number outside the range many chances to turn up, which a
        // single pick could miss by luck.
        for (int round = 0; round < 50; ++round) {
            QCOMPARE(g.grid.PickRandomCodes(asked), picked);
            const std::set<int> nums = Numbers(g.grid.GetCodes());
            QCOMPARE(static_cast<int>(nums.size()), picked);
            QCOMPARE(g.grid.GetSelectedCount(), picked);
            for (int n : nums) QVERIFY2(n >= lo && n <= hi, qPrintable(g.grid.GetCodes()));
        }
    }

    void randomPickSkipsDisabledCellsAndUsesTheSource() {
        Grid g(Zone(1, 10));
        g.grid.EnableCodes("02 04 06 08 10", true);
        std::vector<std::pair<int, int>> asked;
        // The raw values 4, 0, 0 become the positions 4, 1 and 2 once the ranges 0..4, 1..4 and
        // 2..4 are applied.
        g.grid.SetRandomSource(Sequence({4, 0, 0}, &asked));
        QCOMPARE(g.grid.PickRandomCodes(3), 3);
        // Pool 2 4 6 8 10: the draw 4 of [0,4] takes 10, then the draws 1 of
        // [1,4] and 2 of [2,4] take the numbers in place.
        QCOMPARE(g.grid.GetCodes(), QString("04 06 10"));
        // One draw per number, with the lower bound rising each time, so a place already filled is
        // not drawn again. The result 04 06 10 also shows that 10 and 02 changed places in the
        // pool; moving the others up by one would have given 02 04 10.
        QCOMPARE(asked.size(), size_t(3));
        QCOMPARE(asked[0], std::make_pair(0, 4));
        QCOMPARE(asked[2], std::make_pair(2, 4));
        // Every number of a zone is reachable.
        g.grid.EnableAllCodes(true);
        // Puts real random numbers in place of the fixed sequence, which would reach the same few
        // cells again and again.
        g.grid.SetRandomSource(vek::DefaultRandomSource());
        std::set<int> seen;
        for (int round = 0; round < 200; ++round) {
            g.grid.PickRandomCodes(2);
            for (int n : Numbers(g.grid.GetCodes())) seen.insert(n);
        }
        // With a uniform source a round misses a given number 8 times out of 10, so the chance of
        // missing it in all 200 rounds is about 4e-20 and the check does not fail by bad luck.
        QCOMPARE(seen.size(), size_t(10));
    }

    void randomButtonAsksForTheCount() {
        Grid g;
        {
            // The answer has to be in place before the click, because the click returns only after
            // the dialog has been dealt with. Each block has its own, so one answer ends before
            // the next begins.
            InputAnswer input(TypeAndOk("5"));
            Click(g.grid.btnRandom());
            QCOMPARE(input.shown, 1);
            QCOMPARE(input.caption, QString("输入选号个数"));
            QCOMPARE(input.prompt, QString("请输入要随机选取的号码个数：\n\n号码个数必须为一个整数，\n并且不能大于最大号码！"));
            QCOMPARE(input.value, QString("16"));  // the button's default count
            QCOMPARE(g.grid.GetSelectedCount(), 5);
        }
        {
            // Three digits stay one count (the dialog's pairing of digits
            // does not apply to it).
            InputAnswer input(TypeAndOk("100"));
            Click(g.grid.btnRandom());
            // 100 is more than the grid shows, so all 33 numbers are picked. Read in pairs, the
            // text would have become 10 and a lone 0.
            QCOMPARE(g.grid.GetSelectedCount(), 33);
        }
        {
            MessageBoxCatcher box;
            InputAnswer input([](vek::TfrmInput* dlg) {
                dlg->edtVal->setText("abc");  // pasted: typing letters is not possible
                Click(dlg->btnOK);
            });
            Click(g.grid.btnRandom());
            QCOMPARE(box.count, 1);
            QCOMPARE(box.text, QString("对不起，请输入一个整数！"));
            QCOMPARE(box.caption, QString("系统提示"));
            QCOMPARE(box.icon, QMessageBox::Information);
            // The refused text leaves the 33 numbers of the previous block selected.
            QCOMPARE(g.grid.GetSelectedCount(), 33);
        }
        {
            // A valid count is typed and then the dialog is closed, so the unchanged 33 shows that
            // closing discards what was typed.
            InputAnswer input([](vek::TfrmInput* dlg) {
                QTest::keyClicks(dlg->edtVal, "2");
                Click(dlg->btnClose);
            });
            Click(g.grid.btnRandom());
            QCOMPARE(input.shown, 1);
            QCOMPARE(g.grid.GetSelectedCount(), 33);
        }
    }

    void randomButtonUsesTheSharedDialog() {
        Grid g;
        vek::TfrmInput shared;
        // While this pointer is set, the grid uses the given dialog instead of making its own. It
        // points to a local object, so it is set back to null before that object goes away.
        vek::frmInput = &shared;
        InputAnswer input(TypeAndOk("4"));
        Click(g.grid.btnRandom());
        vek::frmInput = nullptr;
        QCOMPARE(g.grid.GetSelectedCount(), 4);
        // The shared dialog is only hidden after use, so it stays available, and its state still
        // says that it was confirmed.
        QVERIFY(shared.isHidden());
        QVERIFY(!shared.Cancelled());
    }

    void inputButtonReadsACompound() {
        Grid g;
        // The dialog turns "," and "_" into blanks as they are typed.
        InputAnswer input(TypeAndOk("01,03,06,11 15_16"));
        Click(g.grid.btnInput());
        QCOMPARE(input.caption, QString("输入投注"));
        // Only the beginning of the prompt is compared; the examples after it can change without
        // breaking this test.
        QVERIFY(input.prompt.startsWith("请按数字格式输入投注复式，每个数字间可用逗号、空格或下划线隔开，例如：\n● 0103"));
        QCOMPARE(input.value, QString());
        QCOMPARE(g.grid.GetCodes(), QString("01 03 06 11 15 16"));
        Click(g.grid.btnClear());
        QCOMPARE(g.grid.GetCodes(), QString());

        InputAnswer again(TypeAndOk("0203"));
        Click(g.grid.btnInput());
        QCOMPARE(g.grid.GetCodes(), QString("02 03"));
    }

    void smartButtonFollowsTheDialog() {
        Grid g;
        // The button is disabled because init emptied the runner, so there is no dialog to open.
        QVERIFY(!g.grid.btnSmart()->isEnabled());
        int runs = 0;
        // The runner fills in codes on both runs and only its return value differs, so the test
        // shows that the grid goes by the return value and not by the text.
        TfraChipCode::SetSmartChipRunner([&](QWidget*, QString& codes) {
            ++runs;
            codes = "02 11 23";
            return runs == 1;  // OK the first time, cancelled the second
        });
        // Setting the runner reaches grids that already exist, not only those made afterwards.
        QVERIFY(g.grid.btnSmart()->isEnabled());
        Click(g.grid.btnSmart());
        QCOMPARE(g.grid.GetCodes(), QString("02 11 23"));
        g.grid.ClearCodes();
        Click(g.grid.btnSmart());
        // Two runs prove that the second click did reach the runner, so the empty selection below
        // comes from the cancelled result and not from a click that did nothing.
        QCOMPARE(runs, 2);
        QCOMPARE(g.grid.GetCodes(), QString());
        // A grid made later starts enabled.
        Grid later;
        QVERIFY(later.grid.btnSmart()->isEnabled());
    }

    void chipEditDialog() {
        vek::TfrmChipEdit dlg;
        QCOMPARE(dlg.windowTitle(), QString("投注编辑"));
        // The dialog starts out as cancelled and only OK clears this, so every other way of
        // closing it counts as a cancel.
        QVERIFY(dlg.Cancelled);
        QVERIFY(dlg.CheckHash);
        dlg.fraChipCode()->ApplyNumberRange(Zone(1, 33));
        dlg.SetChip("03 08 15");
        QCOMPARE(dlg.GetChip(), QString("03 08 15"));
        dlg.show();
        Shot(&dlg, "chip-edit.png");
        {
            // A 大乐透 bet: the grid holds the front zone, the two back numbers
            // stand under it and come back as they were.
            vek::TfrmChipEdit two;
            two.fraChipCode()->ApplyNumberRange(Zone(1, 35));
            // The text is split at the plus sign: the part before it goes to the grid, the part
            // after it to the label. GetChip joins both again, so a change of the front numbers
            // cannot lose the back ones.
            two.SetChip("01 02 03 04 05 + 06 07");
            two.show();
            QVERIFY(two.lblZoneB()->isVisible());
            QCOMPARE(two.lblZoneB()->text(), QString("后区号码：06 07"));
            QCOMPARE(two.fraChipCode()->GetCodes(), QString("01 02 03 04 05"));
            QCOMPARE(two.GetChip(), QString("01 02 03 04 05 + 06 07"));
            Shot(&two, "chip-edit-two-zones.png");
        }
        Click(dlg.btnSelectAll());
        QCOMPARE(dlg.fraChipCode()->GetSelectedCount(), 33);
        Click(dlg.btnClearAll());
        QCOMPARE(dlg.GetChip(), QString());
        Click(dlg.fraChipCode()->CodeLabels[9]);
        Click(dlg.btnOK());
        QVERIFY(!dlg.Cancelled);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The bet can still be read after OK has closed the dialog, which is when a caller needs
        // it.
        QCOMPARE(dlg.GetChip(), QString("09"));
    }

    void chipEditCancel() {
        vek::TfrmChipEdit dlg;
        dlg.show();
        Click(dlg.btnCancel());
        QVERIFY(dlg.Cancelled);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        vek::TfrmChipEdit esc;
        esc.show();
        // Escape must end like the Cancel button: the dialog is hidden and Cancelled stays true.
        QTest::keyClick(&esc, Qt::Key_Escape);
        QVERIFY(esc.Cancelled);
        QVERIFY(esc.isHidden());
    }

    void chipEditRefusesHash() {
        class HashEdit : public vek::TfrmBaseChipEdit {
        public:
            QString text = "01 # 03";
            QString GetChip() const override { return text; }
            void SetChip(const QString& t) override { text = t; }
            void SelectAllCodes(bool) override {}
        };
        HashEdit dlg;
        dlg.show();
        MessageBoxCatcher box;
        Click(dlg.btnOK());
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, QString("对不起，请正确设置投注结果！"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        // A refused OK keeps the dialog open and still cancelled, so the user can correct the bet
        // and press OK again.
        QVERIFY(dlg.Cancelled);
        QVERIFY(dlg.isVisible());
        // Without the check the same text is taken.
        dlg.CheckHash = false;
        // CheckHash is looked at on every OK, so changing it while the dialog is open takes effect
        // at once.
        Click(dlg.btnOK());
        QVERIFY(!dlg.Cancelled);
    }

    void mediaChipEdit() {
        vek::TfrmMediaChipEdit dlg;
        QCOMPARE(dlg.windowTitle(), QString("媒体推荐投注编辑"));
        QVERIFY(dlg.cbxMTName()->isEditable());
        // Nine names are offered, and as the box is editable, a medium outside the list can be
        // entered as well.
        QCOMPARE(dlg.cbxMTName()->count(), 9);
        QCOMPARE(dlg.cbxMTName()->itemText(0), QString("彩民周刊"));
        QCOMPARE(dlg.cbxMTName()->itemText(8), QString("羊城体育"));
        QVERIFY(dlg.chkAutoCount()->isChecked());
        dlg.SetChip("01 02");
        QCOMPARE(dlg.GetChip(), QString("01 02"));
        dlg.show();
        Shot(&dlg, "media-chip-edit.png");
    }

    void numberPicker() {
        vek::TfrmSelectBall dlg;
        QCOMPARE(dlg.windowTitle(), QString("选择号码"));
        dlg.fraChipCode()->ApplyNumberRange(Zone(1, 33));
        // The cells are limited before the numbers are set, because SetCodes selects only cells
        // that are enabled at that moment. 09 is therefore left out and 02 03 remain.
        dlg.EnableCodes("01 02 03 04", true);
        dlg.SetCodes("02 03 09");
        QCOMPARE(dlg.GetCodes(), QString("02 03"));
        dlg.show();
        Click(dlg.fraChipCode()->CodeLabels[4]);
        Click(dlg.fraChipCode()->CodeLabels[5]);  // disabled
        Click(dlg.fraChipCode()->CodeLabels[2]);
        // From 02 03, the click on 4 adds it, the one on 5 does nothing and the one on 2 removes
        // it, which leaves 03 04.
        QCOMPARE(dlg.GetCodes(), QString("03 04"));
        Shot(&dlg, "number-picker.png");
        // The picker's help opens its own topic.
        QStringList topics;
        vek::THelpFun::SetViewer([&](const QString& topic) { topics << topic; });
        Click(dlg.btnHelp());
        vek::THelpFun::ShowTopic(467);
        // The viewer is shared and writes to the local list, so it is removed before that list
        // goes out of scope.
        vek::THelpFun::SetViewer({});
        QCOMPARE(topics, QStringList({QString::number(vek::HelpTopic::kSelectBall), "467"}));
        // Asking for help leaves the picker open, so the choice can go on.
        QVERIFY(dlg.isVisible());
        Click(dlg.btnOK());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(ChipCodeTest)
#include "fra_chip_code_test.moc"
