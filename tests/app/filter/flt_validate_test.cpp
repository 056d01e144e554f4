// 过滤校验 from the main window's four actions, the history-condition
// generators behind the condition dialogs' 历史生成, and 批量过滤助手设置
// behind the common filter's ↓批量过滤助手, offscreen, each run in a program
// folder of its own.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include "app/common/frm_input.h"
#include "app/common/progress_runner.h"
#include "app/common/zur_list_view.h"
#include "app/data/frm_lottery_data.h"
#include "app/filter/frm_bat_flt_set.h"
#include "app/filter/frm_flt_cond_forms.h"
#include "app/filter/frm_flt_validate.h"
#include "app/filter/frm_gw_type.h"
#include "app/filter/frm_his_cond.h"
#include "app/main/fra_comm_flt.h"
#include "app/main/frm_lottery_select.h"
#include "app/stat/stat_html_view.h"
#include "condition_dialog_test_util.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"
#include "engine/filter/bat_flt_set.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/flt_validate.h"
#include "engine/filter/his_cond.h"
#include "engine/stat/stat_history.h"

using namespace vek;
using namespace vek::test;

namespace {

// A filter-set file of common-filter rows (no tolerance), loaded into the
// main window's filter area.
std::string LoadCommonSet(TfrmMain* w, const std::string& folder, const std::string& rows) {
    const std::string path = folder + "/User/check.flt";
    WriteFile(path, "[过滤]\r\n常用过滤=" + rows + "\r\n");
    w->LoadFilterSet(path);
    return path;
}

// The engine's report for the same bets and set file, for comparison.
std::string EngineReport(TfrmMain* w, const std::string& setFile, const TStrArrayChip& chips, bool showAll,
                         const std::vector<std::string>& issues, const std::string& out, int64_t* kept = nullptr,
                         std::vector<bool>* keptEach = nullptr) {
    TFilterFactory set;
    set.LoadFromFile(setFile);
    const TFilterContext ctx = w->MakeFilterContext();
    std::string result;
    if (!TFltValidate::Validate(chips, showAll, set, ctx, {}, nullptr, out, result,
                                issues.empty() ? nullptr : &issues))
        return {};
    if (kept) *kept = TFltValidate::CountKept(chips, issues, set);
    if (keptEach)
        for (size_t i = 0; i < chips.size(); ++i)
            keptEach->push_back(TFltValidate::CountKept({chips[i]}, {issues.empty() ? "" : issues[i]}, set) == 1);
    return ReadAll(out);
}

// The table of one bet in a report: from its cell to the table's end.
std::string BetTable(const std::string& page, const std::string& bet) {
    const size_t at = page.find(">" + bet + "</td>");
    if (at == std::string::npos) return {};
    return page.substr(at, page.find("</table>", at) - at);
}

// A draw on the 指定开奖号码 list, ticked.
void AddDraw(TfrmHisCondBase* f, const QString& draw) {
    auto* item = new QListWidgetItem(draw, f->lstChip);
    item->setCheckState(Qt::Checked);
}

QStringList SplitLines(const std::string& text) {
    QStringList out;
    for (const QString& l : QString::fromStdString(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << l;
    return out;
}

// What the window shows of a lottery: both issue lists with their choice,
// and the single-bet box's length.
QString LotteryState(const TfrmFltValidateBase* f) {
    QStringList parts;
    parts << IssueListsState(f->cbxFrom, f->cbxTo);
    parts << QString::number(f->edtAChip->maxLength());
    return parts.join(QStringLiteral(" | "));
}

}  // namespace

class FltValidateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAppWindows(); }
    void init() { SetLoopRunner({}); }

    void typedBetIsExplainedAsTheEngineDoes();
    void historyRangeJudgesEachDrawAtItsIssue();
    void missingSourcesAreSaid();
    void keptWindowFollowsTheLottery();
    void hisCondFromTailTypeReturnsLines();
    void hisCondLeavesOutADamagedDraw();
    void generatorsBuildTheirLines();
    void generatorDrawsAndImport();
    void batchHelperSettingsAreKept();
    void batchHelperDrawSources();
};

void FltValidateTest::typedBetIsExplainedAsTheEngineDoes() {
    TMessageLog log;
    THookFakes fakes;
    fakes.Hooks().PickDraw = [](std::string& draw) {
        draw = "03 09 16 17 20 22 + 01";
        return TDialogAnswer::Confirmed;
    };
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const std::string setFile = LoadCommonSet(w, run.Folder, "奇号个数:2-4;号码和值:80-120;");
    QVERIFY(w->Action(QStringLiteral("actFltValidateOne"))->isEnabled());
    w->Action(QStringLiteral("actFltValidateOne"))->trigger();
    TfrmFltValidate* form = TfrmFltValidate::Existing();
    QVERIFY(form);
    QVERIFY(form->isVisible() && !form->isModal());
    QCOMPARE(form->windowTitle(), QStringLiteral("过滤校验"));
    QCOMPARE(form->pageValidate->currentIndex(), 0);
    QCOMPARE(form->edtAChip->maxLength(), 17);  // six numbers of 双色球's first zone

    // 历史: a past draw from the draw picker, cut to the first zone.
    Click(form->btnHistory);
    QCOMPARE(form->edtAChip->text(), QStringLiteral("03 09 16 17 20 22"));

    // 02 04 06 08 10 12: no odd number (错), sum 42 (错).
    form->edtAChip->setText(QStringLiteral("02 04 06 08 10 12"));
    Click(form->btnValidate[0]);
    const std::string page = ReadAll(FltCheckFile);
    const std::string expected = EngineReport(w, setFile, {"02 04 06 08 10 12"}, true, {}, run.TempPath("e.htm").toStdString());
    QVERIFY(!expected.empty());
    QCOMPARE(page, expected);
    const std::string table = BetTable(page, "02 04 06 08 10 12");
    QVERIFY(table.find("奇号个数") != std::string::npos && table.find("号码和值") != std::string::npos);
    QVERIFY(table.find("<font color=\"red\">错</font>") != std::string::npos);
    QVERIFY(form->web1->toPlainText().contains(QStringLiteral("号码和值")));
    QVERIFY(form->btnPrint->isEnabled());
    Shot(form, QStringLiteral("flt-validate.png"));

    // Only the failed lines without 显示全部校验结果: 01 03 05 08 10 12 has three
    // odd numbers (对) and a sum of 39 (错).
    form->chkValidateAll->setChecked(false);
    form->edtAChip->setText(QStringLiteral("01 03 05 08 10 12"));
    Click(form->btnValidate[0]);
    const std::string failed = BetTable(ReadAll(FltCheckFile), "01 03 05 08 10 12");
    QVERIFY(failed.find("号码和值") != std::string::npos);
    QVERIFY(failed.find("奇号个数") == std::string::npos);

    // The box's text is kept for the next opening; closing deletes the page.
    Click(form->btnClose);
    QVERIFY(!form->isVisible());
    QVERIFY(!FileExists(FltCheckFile));
    QCOMPARE(QString::fromStdString(AppIni->ReadString("frmFltValidate", "edtAChip", "")),
             QStringLiteral("01 03 05 08 10 12"));
    // The same window is shown again by another action.
    w->Action(QStringLiteral("actFltValidateHistory"))->trigger();
    QCOMPARE(TfrmFltValidate::Existing(), form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->pageValidate->currentIndex(), 3);
    Click(form->btnClose);

    // A bet 单注校验 refuses is not kept: neither a number outside the zone
    // nor an incomplete bet replaces the last good one, stored or shown.
    for (const QString& refused : {QStringLiteral("01 03 05 08 10 45"), QStringLiteral("01 03 05")}) {
        w->Action(QStringLiteral("actFltValidateOne"))->trigger();
        form->edtAChip->setText(refused);
        log.Texts.clear();
        Click(form->btnValidate[0]);
        QCOMPARE(log.Texts.size(), 1);
        Click(form->btnClose);
        QCOMPARE(QString::fromStdString(AppIni->ReadString("frmFltValidate", "edtAChip", "")),
                 QStringLiteral("01 03 05 08 10 12"));
        w->Action(QStringLiteral("actFltValidateOne"))->trigger();
        QCOMPARE(form->edtAChip->text(), QStringLiteral("01 03 05 08 10 12"));
        Click(form->btnClose);
    }
}

void FltValidateTest::historyRangeJudgesEachDrawAtItsIssue() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const std::string setFile = LoadCommonSet(w, run.Folder, "奇号个数:2-4;号码和值:80-120;最大号码:25-33;");
    w->Action(QStringLiteral("actFltValidateHistory"))->trigger();
    TfrmFltValidate* form = TfrmFltValidate::Existing();
    QVERIFY(form);
    // 100 issues up to the one before the current.
    QVERIFY(form->cbxTo->currentIndex() + 99 < form->cbxFrom->count());
    form->cbxFrom->setCurrentIndex(form->cbxTo->currentIndex() + 99);
    Click(form->btnValidate[3]);
    QCOMPARE(form->Chips().size(), size_t(100));
    QCOMPARE(form->ChipIssues().size(), size_t(100));
    QVERIFY(form->ChipIssues().front() < form->ChipIssues().back());  // oldest first

    int64_t kept = 0;
    std::vector<bool> keptEach;
    const std::string expected = EngineReport(w, setFile, form->Chips(), true, form->ChipIssues(),
                                              run.TempPath("e.htm").toStdString(), &kept, &keptEach);
    const std::string page = ReadAll(FltCheckFile);
    QCOMPARE(page, expected);
    // Per draw: kept by the engine exactly when every line of its table is 对.
    for (size_t i = 0; i < form->Chips().size(); ++i) {
        const std::string table = BetTable(page, form->Chips()[i]);
        QVERIFY(!table.empty());
        QCOMPARE(table.find("color=\"red\"") == std::string::npos, bool(keptEach[i]));
    }
    QVERIFY(kept > 0 && kept < 100);
    QCOMPARE(form->ReportParts(), 1);
    Shot(form, QStringLiteral("flt-validate-history.png"));

    // 保存 writes the page where the user says.
    const QString saved = run.TempPath(QStringLiteral("saved.htm"));
    AnswerFileDialog(saved);
    Click(form->btnSave);
    QCOMPARE(ReadAll(saved.toStdString()), page);
    // 打印 to a PDF file.
    const QString pdf = run.TempPath(QStringLiteral("report.pdf"));
    AnswerPrintDialog(pdf);
    Click(form->btnPrint);
    QVERIFY(ReadAll(pdf.toStdString()).rfind("%PDF", 0) == 0);
    // 预览 opens the preview of the page.
    bool previewed = false;
    WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dlg) {
        previewed = true;
        dlg->reject();
    });
    Click(form->btnPreview);
    QVERIFY(previewed);
    QVERIFY(log.Texts.isEmpty());
    // The preview's own 打印 to a file that cannot be written: said, not
    // dropped silently.
    WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dlg) {
        TCloseOnExit closer{dlg};
        AnswerPrintDialog(run.TempPath(QStringLiteral("no/such/folder/report.pdf")));
        QAction* print = nullptr;
        for (QAction* a : dlg->findChildren<QAction*>())
            if (a->text() == QStringLiteral("打印") || a->text() == QStringLiteral("Print")) print = a;
        QVERIFY(print);
        print->trigger();
    });
    Click(form->btnPreview);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("对不起，执行打印预览时出现未知错误！")});
    Click(form->btnClose);
}

void FltValidateTest::missingSourcesAreSaid() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    LoadCommonSet(w, run.Folder, "奇号个数:2-4;号码和值:21-183;最大号码:6-33;");
    QVERIFY(!FileExists(CurTZFile));
    struct Case {
        const char* action;
        QString message;
    };
    const Case cases[] = {
        {"actFltValidateBefore", QStringLiteral("投注结果为空，请先进行投注操作！")},
        {"actFltValidateRemoved", QStringLiteral("过滤结果为空，请先进行投注和过滤操作！")},
    };
    for (const Case& c : cases) {
        log.Texts.clear();
        w->Action(QString::fromLatin1(c.action))->trigger();
        QCOMPARE(log.Texts, QStringList{c.message});
        QVERIFY(!FileExists(FltCheckFile));
    }
    TfrmFltValidate* form = TfrmFltValidate::Existing();
    QVERIFY(form);
    // An incomplete single bet: the warning, and the box takes the focus.
    log.Texts.clear();
    form->edtAChip->setText(QStringLiteral("01 02"));
    Click(form->btnValidate[0]);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("请录入完整的单式投注结果后执行单注校验！")});
    QVERIFY(!FileExists(FltCheckFile));
    // Numbers no draw of 双色球 has: refused, naming the number; no report.
    struct Bad {
        const char* bet;
        const char* named;
    };
    for (const Bad& b : {Bad{"01 02 03 04 05 34", "号码 34 超出了号码范围 01-33"},
                         Bad{"99 98 97 96 95 94", "号码 99 超出了号码范围 01-33"},
                         Bad{"01 02 03 03 05 06", "号码 03 重复出现"}, Bad{"01 02 03 04 05 00", "号码 00 超出"},
                         Bad{"01 02 03 04 05 a6", "“a6”不是两位数字的号码"}}) {
        log.Texts.clear();
        form->edtAChip->setText(QString::fromUtf8(b.bet));
        Click(form->btnValidate[0]);
        QCOMPARE(log.Texts.size(), 1);
        QVERIFY2(log.Texts[0].contains(QString::fromUtf8(b.named)), qPrintable(log.Texts[0]));
        QVERIFY(!FileExists(FltCheckFile));
    }
    // The numbers need not be in order.
    log.Texts.clear();
    form->edtAChip->setText(QStringLiteral("06 05 04 03 02 01"));
    Click(form->btnValidate[0]);
    QVERIFY2(log.Texts.isEmpty(), qPrintable(log.Texts.join(QLatin1Char('\n'))));
    QVERIFY(FileExists(FltCheckFile));
    std::remove(FltCheckFile.c_str());

    // An issue range whose start lies after its end: said, no report.
    const int newer = form->cbxTo->currentIndex();
    form->cbxFrom->setCurrentIndex(newer);
    form->cbxTo->setCurrentIndex(newer + 1);
    log.Texts.clear();
    Click(form->btnValidate[3]);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("起始期号 %1 大于结束期号 %2，请重新选择期号范围！")
                                        .arg(form->cbxFrom->currentText(), form->cbxTo->currentText())});
    QVERIFY(!FileExists(FltCheckFile));
    QVERIFY(form->Chips().empty());

    // The bet file of a generation, then a filter pass: kinds 1 and 2 report on them.
    for (int n = 1; n <= 9; ++n) Click(w->fraChipCode1->CodeLabels[n]);
    Click(w->btnChip);
    QVERIFY(FileExists(CurTZFile));
    w->Action(QStringLiteral("actFltValidateBefore"))->trigger();
    QCOMPARE(form->Chips().size(), size_t(84));
    QCOMPARE(form->pageValidate->currentIndex(), 1);
    Click(w->btnFilter);
    w->Action(QStringLiteral("actFltValidateRemoved"))->trigger();
    QCOMPARE(form->pageValidate->currentIndex(), 2);
    QVERIFY(!form->Chips().empty());
    // Every removed bet fails the odd-count line.
    QVERIFY(ReadAll(FltCheckFile).find("<font color=\"red\">错</font>") != std::string::npos);

    // 1,716 bets of 01-13: a page too big to lay out at once is read and
    // printed in parts in the window, every bet in one of them.
    for (int n = 10; n <= 13; ++n) Click(w->fraChipCode1->CodeLabels[n]);
    Click(w->btnChip);
    w->Action(QStringLiteral("actFltValidateBefore"))->trigger();
    QCOMPARE(form->Chips().size(), size_t(1716));
    QVERIFY(form->ReportParts() > 1);
    const QString report = QString::fromStdString(ReadAll(FltCheckFile));
    QVERIFY(TStatHtmlView::CountCells(report) > TStatHtmlView::kMaxShownCells);
    int found = 0;
    for (int i = 0; i < form->ReportParts(); ++i) {
        const QString part = form->web1->PartHtml(i);
        QVERIFY(TStatHtmlView::CountCells(part) <= TStatHtmlView::kMaxShownCells);
        for (const std::string& bet : {form->Chips().front(), form->Chips().back()})
            found += part.contains(QString::fromStdString(bet));
    }
    QVERIFY(found >= 2);
    QVERIFY(!form->web1->toPlainText().contains(QStringLiteral("浏览器")));
    // 预览 draws every part, not a notice.
    int sheets = 0;
    WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(widget);
        sheets = widget->pageCount();
        preview->reject();
    });
    Click(form->btnPreview);
    QVERIFY2(sheets >= form->ReportParts(), qPrintable(QString::number(sheets)));
    Click(form->btnClose);
}

// The main window keeps one 过滤校验 window: whichever lottery it was made
// under, it shows the issues, range and bet length of the lottery it is shown
// under, each time it is shown and while it is open; the range the user chose
// stays while nothing changed.
void FltValidateTest::keptWindowFollowsTheLottery() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    LoadCommonSet(w, run.Folder, "奇号个数:0-7;");
    // What a window made now shows.
    const auto fresh = [] {
        TfrmFltValidate made;
        return LotteryState(&made);
    };
    const QString noDraws = QStringLiteral("历史数据不存在：当前彩票还没有开奖数据，无法校验！");

    // Made under 七乐彩, which has no draw: nothing to list, and said so.
    ChooseLottery(w, QStringLiteral("七乐彩"));
    w->Action(QStringLiteral("actFltValidateHistory"))->trigger();
    TfrmFltValidate* form = TfrmFltValidate::Existing();
    QVERIFY(form);
    QCOMPARE(form->cbxTo->count(), 0);
    QCOMPARE(form->edtAChip->maxLength(), 20);
    QCOMPARE(log.Texts.size(), 1);
    QVERIFY2(log.Texts[0].startsWith(noDraws), qPrintable(log.Texts[0]));
    Click(form->btnClose);

    // Shown again under 双色球: its issues, the default range before the
    // current issue, a bet of six numbers; 历史开奖校验 checks its draws.
    ChooseLottery(w, QStringLiteral("双色球"));
    log.Texts.clear();
    w->Action(QStringLiteral("actFltValidateHistory"))->trigger();
    QCOMPARE(TfrmFltValidate::Existing(), form);
    QVERIFY2(log.Texts.isEmpty(), qPrintable(log.Texts.join(QLatin1Char('|'))));
    QCOMPARE(LotteryState(form), fresh());
    QVERIFY(form->cbxTo->count() > 100);
    QCOMPARE(form->edtAChip->maxLength(), 17);
    QCOMPARE(form->Chips().size(), size_t(DefaultIssues));
    QCOMPARE(form->ChipIssues().back(), form->cbxTo->currentText().toStdString());

    // A range chosen is still there at the next showing while the lottery,
    // its draws and the current issue stay as they were.
    form->cbxFrom->setCurrentIndex(form->cbxTo->currentIndex() + 4);
    const QString chosen = LotteryState(form);
    Click(form->btnClose);
    w->Action(QStringLiteral("actFltValidateOne"))->trigger();
    QCOMPARE(LotteryState(form), chosen);
    Click(form->btnClose);

    // Made under 双色球, shown under 七乐彩 with three draws typed in: only
    // those, "to" the one before the newest (the current issue), "from" open.
    ChooseLottery(w, QStringLiteral("七乐彩"));
    TypeDraws(w, {"001", "002", "003"}, QStringLiteral("01 05 09 14 22 27 30"));
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(QString::fromStdString(CurIssue), year + QStringLiteral("003"));
    log.Texts.clear();
    w->Action(QStringLiteral("actFltValidateHistory"))->trigger();
    QVERIFY2(log.Texts.isEmpty(), qPrintable(log.Texts.join(QLatin1Char('|'))));
    QCOMPARE(LotteryState(form), fresh());
    QStringList listed;
    for (int i = 0; i < form->cbxFrom->count(); ++i) listed << form->cbxFrom->itemText(i);
    QCOMPARE(listed, (QStringList{year + QStringLiteral("003"), year + QStringLiteral("002"), year + QStringLiteral("001")}));
    QCOMPARE(form->cbxTo->currentText(), year + QStringLiteral("002"));
    QCOMPARE(form->cbxFrom->currentIndex(), -1);
    QCOMPARE(form->edtAChip->maxLength(), 20);
    QCOMPARE(form->ChipIssues(), (std::vector<std::string>{(year + QStringLiteral("001")).toStdString(),
                                                           (year + QStringLiteral("002")).toStdString()}));
    QCOMPARE(form->Chips().front(), std::string("01 05 09 14 22 27 30"));
    // A bet of seven numbers is whole in the box and checked.
    form->edtAChip->setText(QStringLiteral("01 03 05 07 09 11 13"));
    QCOMPARE(form->GetSingleChip(), std::string("01 03 05 07 09 11 13"));
    log.Texts.clear();
    Click(form->btnValidate[0]);
    QVERIFY2(log.Texts.isEmpty(), qPrintable(log.Texts.join(QLatin1Char('|'))));
    QCOMPARE(form->Chips(), TStrArrayChip{"01 03 05 07 09 11 13"});

    // A draw typed into the picker of 历史 is listed at once; the picked one
    // fills the box.
    bool picked = false;
    WhenModal<TfrmLotteryData>([&](TfrmLotteryData* f) {
        picked = true;
        f->cbxIssueYear->setCurrentIndex(f->cbxIssueYear->findText(year));
        f->cbxIssueID->setCurrentIndex(f->cbxIssueID->findText(QStringLiteral("004")));
        f->edtResult->setText(QStringLiteral("02 06 10 15 23 28 29"));
        f->edtResultA2->setText(QStringLiteral("12"));
        f->edtSale->setText(QStringLiteral("0"));
        Click(f->btnAdd);
        QVERIFY(f->SelectIssue((year + QStringLiteral("004")).toStdString()));
        Click(f->btnOK);
    });
    Click(form->btnHistory);
    QVERIFY(picked);
    QCOMPARE(form->edtAChip->text(), QStringLiteral("02 06 10 15 23 28 29"));
    QCOMPARE(form->cbxFrom->itemText(0), year + QStringLiteral("004"));
    QCOMPARE(form->cbxTo->currentText(), year + QStringLiteral("003"));
    QCOMPARE(LotteryState(form), fresh());

    // Open while the user goes back to 双色球: it follows at once.
    ChooseLottery(w, QStringLiteral("双色球"));
    QVERIFY(form->isVisible());
    QCOMPARE(LotteryState(form), fresh());
    QCOMPARE(form->edtAChip->text(), QStringLiteral("02 06 10 15 23 28"));
    log.Texts.clear();
    Click(form->btnValidate[3]);
    QVERIFY2(log.Texts.isEmpty(), qPrintable(log.Texts.join(QLatin1Char('|'))));
    QCOMPARE(form->Chips().size(), size_t(DefaultIssues));
    Click(form->btnClose);
}

void FltValidateTest::hisCondFromTailTypeReturnsLines() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TFilterRow& row = RowOf(w, QStringLiteral("尾数类型过滤"));
    TickRow(row);
    QStringList expected;
    QStringList returned;
    OpenRowDialog<TfrmGwType>(row, [&](TfrmGwType* dlg) {
        QVERIFY(dlg->HisCondButton()->isEnabled());
        WhenModal<TfrmHisCondFace>([&](TfrmHisCondFace* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("历史过滤条件生成"));
            QCOMPARE(f->pageParams->currentIndex(), 2);  // 类型组合
            QCOMPARE(f->RzComboBox1->count(), dlg->cbxItem->count());
            QCOMPARE(f->chkValue->Count(), 6);
            QVERIFY(f->lvwRec->topLevelItemCount() > 2);
            // Nothing ticked: the warning.
            log.Texts.clear();
            Click(f->btnGenerate);
            QCOMPARE(log.Texts, QStringList{QStringLiteral("对不起，请至少选择一期开奖号码！")});
            // Two draws, values 奇偶 and 大小.
            f->lvwRec->topLevelItem(0)->setCheckState(0, Qt::Checked);
            f->lvwRec->topLevelItem(1)->setCheckState(0, Qt::Checked);
            f->chkValue->Box(0)->setChecked(true);
            f->chkValue->Box(1)->setChecked(true);
            for (int i = 0; i < 2; ++i) {
                const std::string draw = f->lvwRec->topLevelItem(i)->text(2).toStdString();
                expected << SplitLines(
                    dlg->TypeCombCond(draw, f->RzComboBox1->currentText().toStdString(), "YYnnnn"));
            }
            QVERIFY(!expected.isEmpty());
            Click(f->btnGenerate);
            Click(f->btnGenerate);  // every press appends
            QCOMPARE(f->lstFilter->count(), 2 * expected.size());
            QCOMPARE(f->lstFilter->item(0)->text(), expected.first());
            Shot(f, QStringLiteral("his-cond-face.png"));
            Click(f->btnOK);
        });
        // The generated lines take the dialog's count list: 0.
        dlg->chkCount[0]->setChecked(true);
        const int before = dlg->LineCount();
        Click(dlg->HisCondButton());
        returned = dlg->Lines().mid(before);
        Click(dlg->btnClose);
    });
    // Returned once each: repeats are removed on 确定.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(returned, expected);
}

void FltValidateTest::hisCondLeavesOutADamagedDraw() {
    // A stored draw typed in wrongly lies in the generator's range: the other
    // draws are listed, that one is not, and it is named once.
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TStatHistory history;
    history.Load(*dmLottery, CurLottery);
    const std::string bad = history.GetPrevIssue(history.GetPrevIssue(history.GetPrevIssue(CurIssue)));
    const QString result = QString::fromUtf8(kDamagedDraw);
    QVERIFY(DamageStoredDraw(bad));
    const QString badIssue = QString::fromStdString(bad);

    TFilterRow& row = RowOf(w, QStringLiteral("尾数类型过滤"));
    TickRow(row);
    bool seen = false;
    OpenRowDialog<TfrmGwType>(row, [&](TfrmGwType* dlg) {
        log.Texts.clear();
        WhenModal<TfrmHisCondFace>([&](TfrmHisCondFace* f) {
            seen = true;
            QVERIFY2(log.Texts.size() == 1, qPrintable(log.Texts.join(QStringLiteral("\n----\n"))));
            QVERIFY2(log.Texts[0].startsWith(QStringLiteral("对不起，第 %1 期开奖结果有误（%2），生成过滤条件不使用该期！")
                                                 .arg(badIssue, result)),
                     qPrintable(log.Texts[0]));
            QStringList listed;
            for (int i = 0; i < f->lvwRec->topLevelItemCount(); ++i) listed << f->lvwRec->topLevelItem(i)->text(1);
            QVERIFY(!listed.contains(badIssue));
            // Every other draw of the range is there.
            const auto [from, to] = std::pair(f->cbxIssueMin->currentText().toStdString(),
                                              f->cbxIssueMax->currentText().toStdString());
            QVERIFY(from <= bad && bad <= to);
            QCOMPARE(listed.size(), static_cast<int>(history.WindowDraws(from, to).size()) - 1);
            QVERIFY(f->lblNoDraw->isHidden());
            // 刷新 does not name it again; every line comes from a draw that reads.
            Click(f->btnRefresh);
            QCOMPARE(log.Texts.size(), 1);
            Click(f->btnSelectAll);
            f->chkValue->Box(0)->setChecked(true);
            Click(f->btnGenerate);
            QVERIFY(f->lstFilter->count() > 0);
            QCOMPARE(log.Texts.size(), 1);
            Click(f->btnCancel);
        });
        dlg->chkCount[0]->setChecked(true);
        Click(dlg->HisCondButton());
        Click(dlg->btnClose);
    });
    QVERIFY2(seen, qPrintable(log.Texts.join(QLatin1Char('|'))));
}

void FltValidateTest::generatorsBuildTheirLines() {
    TMessageLog log;
    TMainRunFixture run;
    QVERIFY2(run.Start(), qPrintable(run.Error()));
    CurLottery.ACount = 7;  // N = 7 as the examples
    // Digit features, page 连续组合 with three numbers: five windows per draw.
    WhenModal<TFmHisCondEigen>([](TFmHisCondEigen* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("数字特征过滤条件生成"));
        f->pageChip->setCurrentIndex(1);
        AddDraw(f, QStringLiteral("01 12 23 34 45 56 07"));
        f->pageParams->setCurrentIndex(1);
        f->cbxRedCount->setCurrentIndex(2);
        Click(f->btnGenerate);
        QCOMPARE(f->lstFilter->count(), 5);
        QVERIFY(f->lstFilter->item(0)->text().startsWith(QStringLiteral("K|数字奇偶特征:")));
        Shot(f, QStringLiteral("his-cond-eigen.png"));
        Click(f->btnOK);
    });
    const std::string eigen =
        TfrmHisCondBase::ExecuteHisCond(std::make_unique<TFmHisCondEigen>(), QStringLiteral("K|数字奇偶特征"), 0);
    QCOMPARE(SplitLines(eigen).size(), 5);

    // Fixed positions 1 and 2, 个位.
    WhenModal<TfmHisCondDisComb>([](TfmHisCondDisComb* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("定位过滤条件生成"));
        f->pageChip->setCurrentIndex(1);
        AddDraw(f, QStringLiteral("01 12 23 34 45 56 07"));
        f->fraShotCount->chkValue->Box(0)->setChecked(true);
        f->fraShotCount->chkValue->Box(1)->setChecked(true);
        f->rdbDigit[1]->setChecked(true);
        Click(f->btnGenerate);
        Shot(f, QStringLiteral("his-cond-dis-comb.png"));
        Click(f->btnOK);
    });
    QCOMPARE(TfrmHisCondBase::ExecuteHisCond(std::make_unique<TfmHisCondDisComb>(), QStringLiteral("D|"), 0),
             std::string("D|*1 *2 ** ** ** ** **\r\n"));

    // 自由组合 of two positions out of seven: 21 calls per draw, two draws.
    struct Recorder : IHisCond {
        std::string FixedPosCond(const std::string&, const std::string&) override { return {}; }
        std::string SeqCombCond(const std::string&, int, int) override { return {}; }
        std::string TypeCombCond(const std::string&, const std::string&, const std::string&) override { return {}; }
        std::string GroupCombCond(const std::string& chip, const std::string& types,
                                  const std::string& posMask) override {
            masks.push_back(posMask);
            return "K|" + posMask + ":" + types + ":" + chip.substr(0, 2);
        }
        std::vector<std::string> masks;
    } rec;
    WhenModal<Tfrmhiscondface2>([](Tfrmhiscondface2* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("历史生成"));
        QCOMPARE(f->cbxFZType->count(), 2);
        QCOMPARE(int(f->chkgrpBit.size()), 7);
        f->cbxRedType->setCurrentIndex(2);
        QVERIFY(f->chkgrpBitBox->isHidden() && !f->countBox->isHidden());
        f->cbxRedCount->setCurrentIndex(1);
        f->pageChip->setCurrentIndex(1);
        AddDraw(f, QStringLiteral("01 12 23 34 45 56 07"));
        AddDraw(f, QStringLiteral("02 12 23 34 45 56 07"));
        Click(f->btnGenerate);
        QCOMPARE(f->lstFilter->count(), 42);
        QVERIFY(f->lstFilter->item(21)->text().endsWith(QStringLiteral(":02")));
        Shot(f, QStringLiteral("his-cond-face2.png"));
        Click(f->btnOK);
    });
    const std::string groups = TfrmHisCondBase::ExecuteHisCondIntf(
        std::make_unique<Tfrmhiscondface2>(), &rec, QString(), QStringLiteral("奇号个数,号码和值"), QString(), 0, 0);
    QCOMPARE(SplitLines(groups).size(), 42);
    QCOMPARE(rec.masks.size(), size_t(42));
    for (const std::string& m : rec.masks) {
        QCOMPARE(m.size(), size_t(7));
        QCOMPARE(std::count(m.begin(), m.end(), 'Y'), 2);
    }
    // Cancel returns nothing.
    WhenModal<TfmHisCondDisComb>([](TfmHisCondDisComb* f) { Click(f->btnCancel); });
    QVERIFY(TfrmHisCondBase::ExecuteHisCond(std::make_unique<TfmHisCondDisComb>(), QStringLiteral("D|"), 0).empty());
}

void FltValidateTest::generatorDrawsAndImport() {
    TMessageLog log;
    TMainRunFixture run;
    QVERIFY2(run.Start(), qPrintable(run.Error()));
    TfmHisCondDisComb f;
    // The range holds DefaultIssues draws newest first, none ticked.
    QCOMPARE(f.lvwRec->topLevelItemCount(), f.cbxIssueMin->currentIndex() - f.cbxIssueMax->currentIndex() + 1);
    QVERIFY(f.lvwRec->topLevelItem(0)->text(1) > f.lvwRec->topLevelItem(1)->text(1));
    // 全选 / 反选 on the active tab.
    Click(f.btnSelectAll);
    QCOMPARE(f.GetSelectedDraws().size(), f.lvwRec->topLevelItemCount());
    Click(f.btnInvert);
    QVERIFY(f.GetSelectedDraws().isEmpty());
    // The whole list from the oldest issue.
    f.cbxIssueMin->setCurrentIndex(f.cbxIssueMin->count() - 1);
    f.RefreshClick();
    QCOMPARE(f.lvwRec->topLevelItemCount(), f.cbxIssueMin->count() - f.cbxIssueMax->currentIndex());

    // Import: every line of a wrong length gives the warning and no entry.
    const QString bad = run.TempPath(QStringLiteral("bad.txt"));
    WriteFile(bad.toStdString(), "01 02 03\r\n01 02 03 04 05 06 07\r\n");
    f.pageChip->setCurrentIndex(1);
    log.Texts.clear();
    f.ImportFile(bad);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("对不起，要导入的文件中没有任何合法的单式结果！")});
    QCOMPARE(f.lstChip->count(), 0);
    // A mixed file: the six-number lines remain and the information counts them.
    const QString mixed = run.TempPath(QStringLiteral("mixed.txt"));
    WriteFile(mixed.toStdString(), "01 02 03 04 05 06\r\nxx\r\n07 08 09 10 11 12\r\n");
    log.Texts.clear();
    f.ImportFile(mixed);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("文件导入完毕，本次共导入合法单式结果 2 条！")});
    QCOMPARE(f.lstChip->count(), 2);
    QCOMPARE(f.lblChipListInfo->text().section(QLatin1Char('/'), 1), QStringLiteral("2"));
    // 确定 with no lines: the warning, and the dialog stays.
    log.Texts.clear();
    Click(f.btnOK);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("对不起，生成的过滤条件为空！")});
    QCOMPARE(f.result(), 0);
}

void FltValidateTest::batchHelperSettingsAreKept() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    auto* comm = w->findChild<TfrmCommFltBase*>();
    QVERIFY(comm);
    comm->SetConditionText(QStringLiteral("奇号个数:0-6;号码和值:21-183;"));
    QVERIFY(comm->btnBatchHelper->isEnabled());
    WhenModal<TfrmBatFltSet>([](TfrmBatFltSet* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("批量过滤助手设置"));
        QVERIFY(!dlg->chkDeleteSup->isChecked());
        QCOMPARE(dlg->edtOverlayRate->value(), 0);
        QVERIFY(dlg->grdIssue->rowCount() > 0);
        dlg->chkDeleteSup->setChecked(true);
        dlg->edtOverlayRate->setValue(100);
        Shot(dlg, QStringLiteral("bat-flt-set.png"));
        Click(dlg->btnOK);
    });
    Click(comm->btnBatchHelper);
    // Every line now covers exactly the draws of the range.
    const QString text = comm->GetConditionText();
    QVERIFY2(text != QStringLiteral("奇号个数:0-6;号码和值:21-183;"), qPrintable(text));
    QVERIFY(log.Last().startsWith(QStringLiteral("批量过滤助手完成，本次成功更新 2 条")));
    const TBatFltSetOptions o = TBatFltSetBase::ReadOptions(*AppIni);
    QVERIFY(o.DeleteSup);
    QCOMPARE(o.OverlayPercent, 100);
    // Read back at the next opening; cancel leaves the lines.
    WhenModal<TfrmBatFltSet>([](TfrmBatFltSet* dlg) {
        QVERIFY(dlg->chkDeleteSup->isChecked());
        QCOMPARE(dlg->edtOverlayRate->value(), 100);
        Click(dlg->btnCancel);
    });
    Click(comm->btnBatchHelper);
    QCOMPARE(comm->GetConditionText(), text);
}

void FltValidateTest::batchHelperDrawSources() {
    TMessageLog log;
    TMainRunFixture run;
    QVERIFY2(run.Start(), qPrintable(run.Error()));
    // The record through the hook, as the condition dialogs get it.
    TBatFltSet in, out;
    WhenModal<TfrmBatFltSet>([](TfrmBatFltSet* dlg) {
        // From a newer issue to an older one: oldest first.
        const int newer = dlg->cbxIssueMax->currentIndex();
        dlg->cbxIssueMin->setCurrentIndex(newer);
        dlg->cbxIssueMax->setCurrentIndex(newer + 4);
        Click(dlg->btnRefresh);
        QCOMPARE(dlg->grdIssue->rowCount(), 5);
        QVERIFY(dlg->grdIssue->item(0, 0)->text() < dlg->grdIssue->item(4, 0)->text());
        dlg->edtOverlayRate->setValue(95);
        Click(dlg->btnOK);
    });
    QCOMPARE(WindowHooks().BatFltSetDialog(in, out), TDialogAnswer::Confirmed);
    QCOMPARE(out.Draws.size(), size_t(5));
    QCOMPARE(out.DrawChips.size(), size_t(5));
    QCOMPARE(out.OverlayRate, int64_t(9500));
    QVERIFY(out.IssueMin < out.IssueMax);

    TfrmBatFltSet dlg;
    // A range holding no draw: the warning and the dialog stays open.
    dlg.grdIssue->setRowCount(0);
    log.Texts.clear();
    Click(dlg.btnOK);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("对不起，开奖号码不能为空！")});
    QCOMPARE(dlg.result(), 0);
    // Typed and imported draws.
    dlg.pageChip->setCurrentIndex(1);
    WhenModal<TfrmInput>(TypeAndOk(QStringLiteral("010203040506")));
    Click(dlg.btnInput);
    QCOMPARE(dlg.lstChip->count(), 1);
    QCOMPARE(dlg.lstChip->item(0)->text(), QStringLiteral("01 02 03 04 05 06"));
    QCOMPARE(dlg.lblChipListInfo->text(), QStringLiteral("0/1"));
    // A draw no 双色球 draw can be is refused, naming the bad number.
    for (const auto& [typed, named] : {std::pair{"99 98 97 96 95 94", "号码 99 超出了号码范围 01-33"},
                                       std::pair{"01 02 03 04 05 05", "号码 05 重复出现"},
                                       std::pair{"01 02 03 04 05", "应有 6 个号码"},
                                       std::pair{"01 02 03 04 05 06 + 17", "号码 17 超出了号码范围 01-16"}}) {
        log.Texts.clear();
        WhenModal<TfrmInput>(TypeAndOk(QString::fromUtf8(typed)));
        Click(dlg.btnInput);
        QCOMPARE(dlg.lstChip->count(), 1);
        QCOMPARE(log.Texts.size(), 1);
        QVERIFY2(log.Texts[0].contains(QString::fromUtf8(named)), qPrintable(log.Texts[0]));
    }
    WhenModal<TfrmInput>(TypeAndOk(QStringLiteral("01 02 03 04 05 06 + 16")));
    Click(dlg.btnInput);
    QCOMPARE(dlg.lstChip->count(), 2);
    dlg.lstChip->clear();
    const QString mixed = run.TempPath(QStringLiteral("mixed.txt"));
    WriteFile(mixed.toStdString(), "01 02 03 04 05 06\r\n01 02 03 04 05 06 07\r\n09 10 11 12 13 14\r\n");
    log.Texts.clear();
    dlg.ImportFile(mixed);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("文件导入完毕，本次共导入合法单式结果 2 条！")});
    QCOMPARE(dlg.GetDraws(), (QStringList{QStringLiteral("01 02 03 04 05 06"), QStringLiteral("09 10 11 12 13 14")}));
}

QTEST_MAIN(FltValidateTest)
#include "flt_validate_test.moc"
