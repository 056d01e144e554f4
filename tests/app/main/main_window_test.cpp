// The main road on the real program window, offscreen, in a program folder
// of its own: numbers, a bet mode, generation, paging, a filter, undo, plans,
// the end of a run and the next start.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "app/chip/fra_chip_code.h"
#include "app/chip/frm_chip_edit.h"
#include "app/chip/frm_select_ball.h"
#include "app/common/globals.h"
#include "app/common/progress_runner.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/frm_dll_flt_manage.h"
#include "app/filter/frm_flt_callback.h"
#include "app/filter/frm_flt_validate.h"
#include "app/filter/frm_flt_base.h"
#include "app/filter/frm_base_batch_flt.h"
#include "app/filter/frm_validate26.h"
#include "app/main/app_start.h"
#include "app/main/fra_bit_chip.h"
#include "app/main/fra_comm_flt.h"
#include "app/main/frm_all_in_one.h"
#include "app/main/frm_chip_mode_set.h"
#include "app/main/frm_lottery_select.h"
#include "app/main/frm_main.h"
#include "app/main/frm_result_print.h"
#include "app/main/frm_rand_select.h"
#include "app/main/result_model.h"
#include "app/stat/frm_result_stat.h"
#include "app/stat/frm_shot_query.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/vek_chip.h"
#include "engine/chip/vek_result.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/progress.h"
#include "engine/main/print_output.h"
#include "engine/main/result_edit.h"
#include "program_test_util.h"
#include "../../engine/filter/unreadable_rows.h"

using namespace vek;
using namespace vek::test;
namespace fs = std::filesystem;

namespace {

// Bets of `size` numbers from 1..n whose sum lies in [lo, hi], counted
// without the program.
int CountBySum(int n, int size, int lo, int hi) {
    int count = 0;
    std::vector<int> pick(size);
    for (int i = 0; i < size; ++i) pick[i] = i + 1;
    while (true) {
        int sum = 0;
        for (int v : pick) sum += v;
        if (sum >= lo && sum <= hi) ++count;
        int i = size - 1;
        while (i >= 0 && pick[i] == n - size + i + 1) --i;
        if (i < 0) break;
        ++pick[i];
        for (int j = i + 1; j < size; ++j) pick[j] = pick[j - 1] + 1;
    }
    return count;
}


// Every bet of the list read through the checked door as `lottery`'s: empty
// when all are, else what the door says of the first that is not one.
QString ListReadAs(const TLotteryInfo& lottery) {
    const TVekResult lib(lottery, CurTZFile);
    const TResultCounts c = TResultEdit::ReadCounts(lib, CurTZFile);
    if (!c.Damaged.empty()) return QString::fromStdString(c.Damaged);
    try {
        for (int page = 1; page <= c.PageCount; ++page) TResultEdit::ReadPage(lib, CurTZFile, page);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Rejects any dialog that shows while it lives (an action that must not
// open one), naming it in Shown.
class TRejectShownDialogs {
public:
    TRejectShownDialogs() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible()) return;
            Shown << dlg->metaObject()->className();
            dlg->reject();
        });
        m_timer.start(5);
    }
    QStringList Shown;

private:
    QTimer m_timer;
};

}  // namespace

class MainWindowTest : public QObject, private TProgramTestFixture {
    Q_OBJECT
private slots:
    void init() { BeginTest(); }
    void cleanup() { EndTest(); }

    void mainRoad();
    void cancelledFilterPassLeavesTheBetFile();
    void refusalsWithoutBets();
    void layoutHoldsEveryPanel();
    void resultCommandsWorkOnTheBetFile();
    void lotteryChoiceAndQuickSwitch();
    void everyWindowShowsTheLotteryChosen();
    void closingAsksForAModifiedPlan();
    void pluginRowsAndFunctionPlugins();
    void modeDialogsFillTheModeEdits();
    void aDamagedBetFileIsReportedNotCounted();
    void startingOverAFolderSaysSo();
    void settingsWithoutBetsKeepTheList();
    void switchingLotteryTellsWhoseBetsAreListed();
    void keptBetsOfAnotherLotteryAreReadAsTheirOwn();
    void aDamagedListIsNeitherSavedNorReordered();
    void statusLineDescribesTheListShown();
    void entriesOutsideTheLotteryAreTold();
    void registeredPluginGetsItsRowAtOnce();
    void fileDialogsAndPluginMessagesSpeakChinese();
    void dialogTextsAndLayoutsReadWell();
    void aFileThatIsNoPlanLeavesTheWindowAsItWas();
    void aPlanWithBadValuesLoadsTheRestAndNamesThem();
    void aPlanOfAnotherLotterySaysTheIssueItSet();
    void aPlanLoadsItsWheelAsSavedOrIsRefusedNamingIt();
    void aFolderInPlaceOfTheBetFileIsCalledAFolder();
    void aHistoryRowUnderALotteryWithoutDrawsRefusesThePass();
    void aLastPlanTheStartCannotLoadIsSaidAndKept();
    void unreadableRowsAreRefusedByEveryLoader();
    void aRefusedDeleteLeavesUndoAsItWas();
    void everyActionNamesADamagedList();
    void whateverReplacesTheListSaysWhoseBetsItHolds();
    void editingABetKeepsItsSecondZone();
    void bothDoorsRefuseARecordAlike();
    void picksThatCannotMakeABetAreRefusedInEveryMode();
    void everyActionOverAKeptListIsRefusedOrLeavesItWhole();
    void removedBetsStayTheirOwnLotterysAfterAChange();
    void theWindowShowsTheListEveryActionWorksOn();
    void everySnapshotOverAKeptListIsUndoneWithItsLottery();
    void theListIsReadAsItsOwnLotteryWhateverTheNoteSays();
    void undoStepsOutliveARunThatDidNotEnd();

private:
    // Three 双色球 bets of one second-zone number each, taken in by 调出投注结果
    // of a text as a user does.
    void LoadThreeSsqBets(TfrmMain* w) {
        const QString text = m_dir->path() + QStringLiteral("/three.txt");
        WriteFile(text.toStdString(), "01 02 03 04 05 06 + 07\r\n02 03 04 05 06 07 + 08\r\n03 04 05 06 07 08 + 09\r\n");
        WhenModal<QFileDialog>([text](QFileDialog* d) {
            d->selectFile(text);
            static_cast<QDialog*>(d)->accept();
        });
        w->Action(QStringLiteral("actLoadResult"))->trigger();
    }
    // The 210 bets of six numbers of 01-10, generated as a user does.
    static void Generate210(TfrmMain* w) {
        PickNumbers(w, 1, 10);
        Click(w->btnChip);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("210"));
    }
    static QCheckBox* SumRow(TfrmMain* w) {
        ShowFilterTab(w, TFilterTab::AdvancedA);
        return w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3"));
    }
    // Ticks 号码和值 with a range that keeps part of a generation.
    static void TickSumRow(TfrmMain* w, const QString& condition) {
        if (!SumRow(w)->isChecked()) Click(SumRow(w));
        w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"))->setText(condition);
    }
    static QString ResultText(TfrmMain* w, int row) {
        return w->lstResult->model()->index(row, 1).data().toString();
    }
    static QString Ordinal(TfrmMain* w, int row) { return w->lstResult->model()->index(row, 0).data().toString(); }
};

void MainWindowTest::mainRoad() {
    const std::string condition = "K|YYYYYYY:号码和值:30-50";
    const int expected = CountBySum(13, 6, 30, 50);
    QVERIFY(expected > 0 && expected < 1716);
    std::string planFile;
    {
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY2(w, qPrintable(run.Error()));
        QCOMPARE(w->lblLotteryName->text(), QStringLiteral("双色球"));
        QVERIFY(w->cbxIssue->count() > 0);

        // 01-13, 普通胆拖, 投注.
        PickNumbers(w, 1, 13);
        QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02 03 04 05 06 07 08 09 10 11 12 13"));
        w->pageChipMode->setCurrentIndex(0);
        Click(w->rdbPTDT);
        QVERIFY(w->rdbPTDT->isChecked());
        QCOMPARE(w->lblChipMod->text(), QStringLiteral("普通胆拖(中N保N)"));
        Click(w->btnChip);
        const TChipFileHeader h = Header(CurTZFile);
        QCOMPARE(h.TotalBets, 1716);
        QCOMPARE(h.RecordCount, 1716);
        QCOMPARE(h.RecordSize, 17);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("1716"));
        QCOMPARE(w->lblTotalPage->text(), QStringLiteral("2"));
        QCOMPARE(ResultText(w, 0), QStringLiteral("01 02 03 04 05 06"));
        QCOMPARE(w->lstResult->model()->rowCount(), 1000);
        QVERIFY(w->stpChip->text().startsWith(QStringLiteral("原式：")));
        QVERIFY(m_messages.last().contains(QStringLiteral("处理后为: 1716 注")));
        Shot(w, QStringLiteral("main-window-generated.png"));

        // Paging: forward to the last page and no further, then back.
        Click(w->btnNextPage);
        QCOMPARE(w->edtCurPage->text(), QStringLiteral("2"));
        QCOMPARE(Ordinal(w, 0), QStringLiteral("1001"));
        QCOMPARE(w->lstResult->model()->rowCount(), 716);
        Click(w->btnNextPage);
        QCOMPARE(w->edtCurPage->text(), QStringLiteral("2"));
        Click(w->btnPriorPage);
        QCOMPARE(w->edtCurPage->text(), QStringLiteral("1"));
        QCOMPARE(Ordinal(w, 0), QStringLiteral("1"));
        w->edtCurPage->setText(QStringLiteral("0"));
        Click(w->btnJumpPage);
        QCOMPARE(w->edtCurPage->text(), QStringLiteral("1"));

        // 号码和值 with a range, then 过滤.
        w->pgcFilter->setCurrentIndex(1);
        auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3"));
        auto* edt = w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"));
        QVERIFY(chk && edt);
        QCOMPARE(chk->text(), QStringLiteral("号码和值"));
        Click(chk);
        QVERIFY(chk->isChecked() && edt->isEnabled());
        QVERIFY(ProjModified);
        edt->setText(QString::fromStdString(condition));
        m_messages.clear();
        Click(w->btnFilter);
        QCOMPARE(Header(CurTZFile).TotalBets, expected);
        QCOMPARE(Header(CurTZFile).RecordCount, expected);
        QCOMPARE(Header(FltTZFile).TotalBets, 1716 - expected);
        QCOMPARE(w->lblResultCount->text(), QString::number(expected));
        QCOMPARE(w->stpInfo->text(), QStringLiteral("过滤完毕"));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith(QStringLiteral("过滤前为：1716 注。")));
        QVERIFY(m_messages[0].contains(QStringLiteral("过滤后为：%1 注。").arg(expected)));
        Shot(w, QStringLiteral("main-window-filtered.png"));

        // Undo brings the generation back.
        QVERIFY(w->Action(QStringLiteral("actUnDo"))->isEnabled());
        w->Action(QStringLiteral("actUnDo"))->trigger();
        QCOMPARE(Header(CurTZFile).TotalBets, 1716);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("1716"));

        // A plan, a new plan, the plan back: the same filter result.
        planFile = m_dir->path().toStdString() + "/road.chp";
        QVERIFY(w->SavePlan(planFile));
        Click(w->btnFilter);
        const std::string filtered = ReadAll(CurTZFile);
        w->NewPlanClick();
        QVERIFY(!chk->isChecked());
        QVERIFY(edt->text().isEmpty());
        QCOMPARE(w->fraChipCode1->GetCodes(), QString());
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
        QVERIFY(!ProjModified);
        QVERIFY(w->LoadPlan(planFile));
        QVERIFY(chk->isChecked());
        QCOMPARE(edt->text().toStdString(), condition);
        QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02 03 04 05 06 07 08 09 10 11 12 13"));
        Click(w->btnChip);
        QCOMPARE(Header(CurTZFile).TotalBets, 1716);
        Click(w->btnFilter);
        QCOMPARE(ReadAll(CurTZFile), filtered);

        // Closing: the last plan written, the run's "~" files gone.
        ProjModified = true;
        m_answer = QMessageBox::No;
        QVERIFY(w->close());
        run.End();
        QVERIFY(FileExists(m_folder + "/LastProj.tmp"));
        for (const auto& e : fs::directory_iterator(m_folder))
            QVERIFY2(e.path().filename().string()[0] != '~', e.path().c_str());
    }
    // The next start restores the plan.
    TProgramRun again;
    TfrmMain* w = StartRun(again);
    QVERIFY(w);
    // 高级A not shown yet: the area still holds its rows, which a plan saved
    // now would write.
    QVERIFY(!w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3")));
    QVERIFY(w->FilterAreaState().Sup[2].Checked);
    QCOMPARE(w->FilterAreaState().Sup[2].Condition, condition);
    ShowFilterTab(w, TFilterTab::AdvancedA);
    auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3"));
    QVERIFY(chk->isChecked());
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"))->text().toStdString(), condition);
    QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02 03 04 05 06 07 08 09 10 11 12 13"));
    QVERIFY(w->rdbPTDT->isChecked());
    QVERIFY(!ProjModified);
}

void MainWindowTest::cancelledFilterPassLeavesTheBetFile() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 13);
    Click(w->btnChip);
    const std::string before = ReadAll(CurTZFile);
    QCOMPARE(Header(CurTZFile).TotalBets, 1716);

    // The user cancels at the first poll of the pass.
    SetLoopRunner([](const std::function<void(IProgress&)>& task, const QString&) {
        CancelAtPollProgress cancel(1);
        task(cancel);
        return !cancel.Cancelled();
    });
    ShowFilterTab(w, TFilterTab::AdvancedA);
    auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3"));
    Click(chk);
    w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"))->setText(QStringLiteral("K|YYYYYYY:号码和值:30-50"));
    m_messages.clear();
    Click(w->btnFilter);
    QCOMPARE(ReadAll(CurTZFile), before);
    QCOMPARE(Header(FltTZFile).TotalBets, 0);
    QCOMPARE(m_messages, QStringList{QStringLiteral("过滤操作被取消！")});
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("1716"));
}

void MainWindowTest::refusalsWithoutBets() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    // 过滤 before any bet: the refusal, shown because ShowFltInfo is on.
    Click(w->btnFilter);
    QCOMPARE(m_messages.last(), QStringLiteral("对不起，请先进行投注操作！"));
    // 投注 without numbers: the generator's refusal as a warning.
    m_messages.clear();
    Click(w->btnChip);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(!FileExists(CurTZFile));
    // A page number that is no number.
    w->edtCurPage->setText(QString());
    w->PageClick(0);
    QCOMPARE(m_messages.last(), QStringLiteral("对不起，请输入正确的页码！"));

    // With ShowFltInfo off nothing is said after 过滤, not even a refusal.
    AppIni->WriteBool("SYSTEM", "ShowFltInfo", false);
    ShowFltInfo = false;
    m_messages.clear();
    Click(w->btnFilter);
    QVERIFY(m_messages.isEmpty());

    // 位势选号 with a shrink mode is refused before anything runs.
    w->pageCode->setCurrentIndex(1);
    w->pageChipMode->setCurrentIndex(1);
    Click(w->btnChip);
    QCOMPARE(m_messages.last(), QStringLiteral("对不起，位势选号不能跟缩水投注组合使用！"));
}

void MainWindowTest::layoutHoldsEveryPanel() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    // A row tab's rows are made when the tab is first shown; then every
    // fixed row is bound, in the tab its kind belongs to.
    QCOMPARE(static_cast<int>(w->SupRows.size()), 33);
    QVERIFY(!w->SupRows[0].RowCheck && !w->SupRows[32].RowCheck);
    for (const TSupRowDef& def : kSupRows) {
        ShowFilterTab(w, def.Tab);
        const TFilterRow& row = w->SupRows[def.Row - 1];
        QVERIFY(row.RowCheck && row.RowEdit && row.RowButton && row.TolCheck);
        QCOMPARE(row.RowCheck->text(), QString::fromUtf8(def.Caption.data(), def.Caption.size()));
        QCOMPARE(row.RowCheck->property("Hint").toString(),
                 QString::fromUtf8(def.FilterName.data(), def.FilterName.size()));
    }
    w->pgcFilter->setCurrentIndex(0);
    QCOMPARE(w->pgcFilter->count(), 4);
    QCOMPARE(w->pgcFilter->tabText(0), QStringLiteral("常用过滤"));
    QVERIFY(w->CommFrame);
    QCOMPARE(w->cbxTotalErr1->currentText(), QStringLiteral("0"));
    QCOMPARE(w->cbxTotalErr2->currentText(), QStringLiteral("4"));
    QCOMPARE(w->cbxTotalErr2->count(), 50);
    QVERIFY(!w->cbxTotalErr1->isEnabled());

    // The total tolerance box drives the combos and the rows' tolerance boxes.
    Click(w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt1")));
    QVERIFY(!w->SupRows[0].TolCheck->isEnabled());
    Click(w->chkTotalErr);
    QVERIFY(w->cbxTotalErr1->isEnabled());
    QVERIFY(w->SupRows[0].TolCheck->isEnabled());
    QVERIFY(!w->SupRows[1].TolCheck->isEnabled());

    // Shortcuts and captions of the main actions.
    const struct {
        const char* name;
        const char* caption;
        const char* keys;
    } actions[] = {
        {"actChip", "投注", "F5"},         {"actFilter", "过滤", "F6"},
        {"actUnDo", "过滤恢复", "Ctrl+Z"}, {"actFileLoadProj", "调出投注方案", "Ctrl+O"},
        {"actFileSaveProj", "保存投注方案", "Ctrl+S"}, {"actSaveResult", "保存投注结果", "F12"},
        {"actFileExit", "退出", "Ctrl+X"}, {"actHelp", "帮助", "F1"},
    };
    for (const auto& a : actions) {
        QAction* act = w->Action(QString::fromLatin1(a.name));
        QVERIFY2(act, a.name);
        QCOMPARE(act->text(), QString::fromUtf8(a.caption));
        QCOMPARE(act->shortcut(), QKeySequence(QString::fromLatin1(a.keys)));
    }
    // The menus' and the tool bar's pictures are the style's own, in every size asked.
    const struct {
        const char* name;
        QStyle::StandardPixmap picture;
    } icons[] = {{"actChip", QStyle::SP_MediaPlay},
                 {"actFileExit", QStyle::SP_DialogCloseButton},
                 {"actFileLotteryType", QStyle::SP_FileDialogDetailedView}};
    for (const auto& i : icons) {
        const QIcon icon = w->Action(QString::fromLatin1(i.name))->icon();
        QVERIFY2(!icon.isNull(), i.name);
        for (int size : {16, 24, 32})
            QCOMPARE(icon.pixmap(size).toImage(), w->style()->standardIcon(i.picture).pixmap(size).toImage());
    }
    // A window action works once its window is registered, and is disabled until then, never a
    // silent dead end.
    for (const char* name : {"actChipAssistant", "actFltCallback", "actTotalTolAssistant",
                             "actMediaStat", "actFltValidateOne"}) {
        auto* act = w->findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY2(act, name);
        QCOMPARE(act->isEnabled(), bool(FindActionWindow(QString::fromLatin1(name))));
    }
    Shot(w, QStringLiteral("main-window-start.png"));
}

void MainWindowTest::resultCommandsWorkOnTheBetFile() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 8);
    Click(w->btnChip);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("28"));
    auto* view = w->lstResult;
    auto* model = view->model();

    // Copy rows 3..5: the bottom one first.
    view->selectionModel()->select(QItemSelection(model->index(2, 0), model->index(4, 1)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w->Action(QStringLiteral("actCopyResult"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             ResultText(w, 4) + QStringLiteral("\r\n") + ResultText(w, 3) + QStringLiteral("\r\n") + ResultText(w, 2) +
                 QStringLiteral("\r\n"));

    // Delete them: three bets fewer, undo possible.
    const QString sixth = ResultText(w, 5);
    w->Action(QStringLiteral("actChipDeleteSelect"))->trigger();
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("25"));
    QCOMPARE(ResultText(w, 2), sixth);
    QCOMPARE(Header(CurTZFile).RecordCount, 25);
    QVERIFY(w->Action(QStringLiteral("actUnDo"))->isEnabled());

    // Edit the last bet into a compound of seven numbers: its seven bets
    // replace it.
    view->setCurrentIndex(model->index(24, 1));
    WhenModal<TfrmChipEdit>([](TfrmChipEdit* dlg) {
        QCOMPARE(dlg->GetChip(), QStringLiteral("03 04 05 06 07 08"));
        dlg->SetChip(QStringLiteral("10 11 12 13 14 15 16"));
        dlg->btnOK()->click();
    });
    w->Action(QStringLiteral("actChipEdit"))->trigger();
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("31"));
    QCOMPARE(Header(CurTZFile).TotalBets, 31);
    QCOMPARE(Header(CurTZFile).RecordSize, 17);

    // Shuffle, then sort: the smallest bet first again.
    w->Action(QStringLiteral("actResultChaos"))->trigger();
    w->Action(QStringLiteral("actResultSort"))->trigger();
    QCOMPARE(ResultText(w, 0), QStringLiteral("01 02 03 04 05 06"));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("31"));

    // 投注结果还原 puts the numbers the bets use into the grid.
    w->fraChipCode1->ClearCodes();
    w->Action(QStringLiteral("actChipResultToFs"))->trigger();
    QCOMPARE(w->fraChipCode1->GetCodes(),
             QStringLiteral("01 02 03 04 05 06 07 08 10 11 12 13 14 15 16"));
    QVERIFY(m_messages.last().startsWith(QStringLiteral("投注结果还原完毕，结果如下：")));

    // Undo restores the file before the deletion.
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QCOMPARE(Header(CurTZFile).TotalBets, 28);

    // 全部清除: an empty view and a bet file without bets.
    w->Action(QStringLiteral("actClearResult"))->trigger();
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(Header(CurTZFile).TotalBets, 0);
    QVERIFY(!ProjModified);
}

void MainWindowTest::lotteryChoiceAndQuickSwitch() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(w->fraChipCode1->CodeLabels[34]->isHidden(), true);

    // 选择彩票 → 大乐透: the window shows its 35 numbers and five positions.
    WhenModal<TfrmLotterySelect>([](TfrmLotterySelect* dlg) {
        QTreeWidgetItem* national = dlg->tvwLottery->topLevelItem(0);
        for (int i = 0; i < national->childCount(); ++i)
            if (national->child(i)->text(0) == QStringLiteral("大乐透")) dlg->tvwLottery->setCurrentItem(national->child(i));
        dlg->OkClick();
    });
    w->Action(QStringLiteral("actFileLotteryType"))->trigger();
    QCOMPARE(CurLottery.LotteryID, 2);
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("大乐透"));
    QVERIFY(!w->fraChipCode1->CodeLabels[35]->isHidden());
    QVERIFY(w->fraChipCode1->CodeLabels[36]->isHidden());
    QVERIFY(w->fraBitChip1->edtCode[6]->isHidden());
    QCOMPARE(BigCodeMin, 18);
    QCOMPARE(w->cbxFSSSCount->itemText(0), QStringLiteral("复6式"));
    // Five-number bets cannot keep six drawn numbers: no 中7保6 for 标准缩水,
    // which starts on the first wheel offered; 中8保5 is offered (a cover of
    // every 8 picks with 5 holds for every 5 drawn). 复6式 offers no 中7保7
    // until a larger compound is chosen.
    const auto comboItems = [](QComboBox* c) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        return items;
    };
    QCOMPARE(comboItems(w->cbxBZSS),
             (QStringList{QStringLiteral("中8保5"), QStringLiteral("中7保5"), QStringLiteral("中7保4"),
                          QStringLiteral("中6保5"), QStringLiteral("中6保4"), QStringLiteral("中5保5"),
                          QStringLiteral("中5保4"), QStringLiteral("中5保3"), QStringLiteral("中4保4"),
                          QStringLiteral("中4保3"), QStringLiteral("中3保3"), QStringLiteral("中3保2"),
                          QStringLiteral("中2保2")}));
    QCOMPARE(w->cbxBZSS->currentText(), QStringLiteral("中8保5"));
    QCOMPARE(w->cbxFSSS->findText(QStringLiteral("中7保7")), -1);
    QCOMPARE(w->cbxFSSS->count(), 16);
    QCOMPARE(w->cbxFSSS->currentText(), QStringLiteral("中7保6"));
    w->cbxFSSSCount->setCurrentIndex(w->cbxFSSSCount->findText(QStringLiteral("复8式")));
    QCOMPARE(w->cbxFSSS->count(), 19);
    QCOMPARE(w->cbxFSSS->currentText(), QStringLiteral("中7保6"));

    // The quick-switch menu: a stored lottery switches, a deleted one warns.
    AppIni->WriteInteger("玩法切换", "双色球", 1);
    AppIni->WriteInteger("玩法切换", "旧玩法", 999);
    w->RefreshLotteryMenu();
    QCOMPARE(w->popChipSelect->actions().size(), 2);
    w->SwitchLottery(QStringLiteral("双色球"));
    QCOMPARE(CurLottery.LotteryID, 1);
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("双色球"));
    // Back where 中7保6 is offered, the combo shows it again.
    QCOMPARE(w->cbxBZSS->currentText(), QStringLiteral("中7保6"));

    // The wheel tables cover up to 20 picked numbers: a larger pick is
    // refused by name, not with the missing-table message.
    w->pageChipMode->setCurrentIndex(1);
    w->rdbBZSS->setChecked(true);
    w->cbxBZSS->setCurrentIndex(w->cbxBZSS->findText(QStringLiteral("中3保3")));
    PickNumbers(w, 1, 21);
    Click(w->btnChip);
    QCOMPARE(m_messages.last(), QStringLiteral("对不起，缩水投注最多只能选择 20 个号码！"));
    w->fraChipCode1->ClearCodes();
    PickNumbers(w, 1, 20);
    Click(w->btnChip);
    QVERIFY(Header(CurTZFile).TotalBets > 0);
    w->SwitchLottery(QStringLiteral("旧玩法"));
    QCOMPARE(m_messages.last(), QStringLiteral("该玩法可能被删除,建议您删除此快捷或对玩法进行检测重新添加快捷！"));
    QCOMPARE(CurLottery.LotteryID, 1);
    w->DeleteQuickSwitch(QStringLiteral("旧玩法"));
    QCOMPARE(w->popChipSelect->actions().size(), 1);
}

// What a window shows, one sorted line per control: its title, every combo
// box (items and choice), label, edit, button, text view and list (its rows)
// that is shown; `folder` (the run's program folder) reads "<folder>".
QString ShownState(QWidget* window, const QString& folder) {
    // What the user sees: the event loop has run.
    QCoreApplication::processEvents();
    static const QRegularExpression reading(QStringLiteral("^\\d+ MB$"));  // free memory, not the lottery
    QStringList lines{QStringLiteral("title ") + window->windowTitle()};
    const auto line = [&lines](QWidget* c, const QString& text) {
        lines << QString::fromLatin1(c->metaObject()->className()) + QLatin1Char(' ') + c->objectName() +
                     QLatin1Char(' ') + text;
    };
    const auto modelText = [](const QAbstractItemModel* m) {
        QStringList rows;
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
            for (int r = 0; r < std::min(m->rowCount(parent), 200); ++r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(parent); ++c) cells << m->index(r, c, parent).data().toString();
                rows << QString(depth, QLatin1Char('>')) + cells.join(QLatin1Char('|'));
                if (depth < 2) walk(m->index(r, 0, parent), depth + 1);
            }
        };
        walk({}, 0);
        return rows.join(QLatin1Char('/'));
    };
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window)) continue;
        if (auto* b = qobject_cast<QComboBox*>(c)) {
            QStringList items;
            for (int i = 0; i < b->count(); ++i) items << b->itemText(i);
            line(c, items.join(QLatin1Char(',')) + QStringLiteral(" @") + b->currentText());
        } else if (auto* l = qobject_cast<QLabel*>(c)) {
            if (!reading.match(l->text()).hasMatch()) line(c, l->text());
        } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
            if (!qobject_cast<QComboBox*>(c->parentWidget())) line(c, e->text());
        } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
            line(c, t->toPlainText());
        } else if (auto* v = qobject_cast<QAbstractItemView*>(c)) {
            if (v->model() && !qobject_cast<QComboBox*>(c->parentWidget())) line(c, modelText(v->model()));
        } else if (auto* a = qobject_cast<QAbstractButton*>(c)) {
            line(c, a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
        }
    }
    lines.sort();
    return lines.join(QLatin1Char('\n')).replace(folder, QStringLiteral("<folder>"));
}

// The main window's action `name`, in its action list or made as a menu's.
QAction* ActionOf(TfrmMain* main, const QString& name) {
    QAction* a = main->Action(name);
    return a ? a : main->findChild<QAction*>(name);
}

// The lines of two ShownState texts that differ, each cut short: "-" what
// the window shows, "+" what it shows in a program started on 大乐透.
QString StateDifference(const QString& shown, const QString& fresh) {
    const QStringList a = shown.split(QLatin1Char('\n')), b = fresh.split(QLatin1Char('\n'));
    QStringList out;
    for (const QString& l : a)
        if (!b.contains(l)) out << QStringLiteral("\n  - ") + l.left(240);
    for (const QString& l : b)
        if (!a.contains(l)) out << QStringLiteral("\n  + ") + l.left(240);
    return out.join(QString());
}

// What an action opened: no window, a window made for this use, or a window
// the program keeps for the next.
enum class TOpened { None, Made, Kept };

// Runs `act` on the window the main window's action `name` opens, while it
// is open, and closes it: a modal dialog once it shows, else the window the
// action left shown.
TOpened WithWindowOf(TfrmMain* main, const QString& name, const std::function<void(QWidget*)>& act) {
    const auto isWindow = [main](QWidget* w) {
        return w && w != main && w->isVisible() && w->isWindow() && !qobject_cast<QMessageBox*>(w) &&
               !qobject_cast<QMenu*>(w) && w->objectName() != QLatin1String("frmProgress");
    };
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isWindow(w)) before << w;
    QPointer<QWidget> seen;  // null again when the window went on closing
    bool opened = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!isWindow(dlg) || before.contains(dlg)) return;
        timer.stop();
        seen = dlg;
        opened = true;
        act(dlg);
        if (dlg->isVisible()) dlg->reject();
    });
    timer.start();
    ActionOf(main, name)->trigger();
    timer.stop();
    QCoreApplication::processEvents();
    if (!seen) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!isWindow(w) || before.contains(w)) continue;
            seen = w;
            opened = true;
            act(w);
            w->close();
            break;
        }
    }
    // As back in the program's event loop: a window closed for good is gone
    // before the next action.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!opened) return TOpened::None;
    return seen ? TOpened::Kept : TOpened::Made;
}

// The user's choice in a window: the third entry of every issue list, and
// the third row of every grid of rows.
void ChooseAnIssue(QWidget* window) {
    static const QRegularExpression issue(QStringLiteral("^\\d{7}$"));
    for (QComboBox* b : window->findChildren<QComboBox*>())
        if (b->isVisibleTo(window) && b->count() > 3 && issue.match(b->currentText()).hasMatch()) b->setCurrentIndex(2);
    for (QTableView* v : window->findChildren<QTableView*>())
        if (v->isVisibleTo(window) && v->model() && v->model()->rowCount() > 3)
            v->setCurrentIndex(v->model()->index(2, 0));
}

// Every window the main window's menus and toolbar open through the window
// registry: opened under 双色球 with an issue chosen, then shown again under
// 大乐透, and open while 大乐透 is chosen, it shows what a window opened
// in a program that started on 大乐透 shows, or says why it cannot. A window
// the program keeps shows again what the user chose in it when only a
// statistics window wrote its cached rows meanwhile. A window registered
// later is in the table by itself.
void MainWindowTest::everyWindowShowsTheLotteryChosen() {
    RegisterAppWindows();
    // The registry's windows, and the ones the main window opens itself.
    const QStringList names = ActionWindowNames() + QStringList{QStringLiteral("actChipAdd"),
                                                                QStringLiteral("actCodeSmart"),
                                                                QStringLiteral("actSysFilterDll")};
    QVERIFY(names.contains(QStringLiteral("actQueryWinResult")));
    QVERIFY(names.contains(QStringLiteral("actMediaData")));
    QVERIFY(names.contains(QStringLiteral("actFltValidateHistory")));
    // No browser is started for a window that opens a page.
    TShareFuncUi::SetUrlHook([](const QString&) { return true; });
    const auto unhook = qScopeGuard([] { TShareFuncUi::SetUrlHook({}); });

    // What each window shows in a program started on 大乐透.
    std::map<QString, QString> fresh;
    std::map<QString, QStringList> freshSaid;
    const QString freshFolder = m_dir->filePath(QStringLiteral("fresh"));
    {
        TProgramRun run;
        TfrmMain* w = StartMainWindow(run, freshFolder.toStdString());
        QVERIFY(w);
        // A filter ticked: a validation report lists every draw it checks.
        TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-200"));
        ChooseLottery(w, QStringLiteral("大乐透"));
        for (const QString& name : names) {
            QVERIFY2(ActionOf(w, name), qPrintable(name));
            m_messages.clear();
            WithWindowOf(w, name, [&](QWidget* win) { fresh[name] = ShownState(win, freshFolder); });
            freshSaid[name] = m_messages;
            // Each opens its window, or says why it does not.
            QVERIFY2(!fresh[name].isEmpty() || !m_messages.isEmpty(), qPrintable(name));
        }
        run.End();
        ResetGlobals();
    }

    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-200"));
    const QString folder = QString::fromStdString(m_folder);
    QStringList faults;
    for (const QString& name : names) {
        // Opened under 双色球 with an issue chosen, closed, shown again under
        // 大乐透.
        ChooseLottery(w, QStringLiteral("双色球"));
        const TOpened opened = WithWindowOf(w, name, ChooseAnIssue);
        ChooseLottery(w, QStringLiteral("大乐透"));
        m_messages.clear();
        QString again;
        WithWindowOf(w, name, [&](QWidget* win) { again = ShownState(win, folder); });
        if (again != fresh[name] || m_messages != freshSaid[name])
            faults << name + QStringLiteral(" shown again: ") + StateDifference(again, fresh[name]) +
                          QStringLiteral("\n  said: ") + m_messages.join(QLatin1Char('|')) + QStringLiteral(" / ") +
                          freshSaid[name].join(QLatin1Char('|'));

        // Open while 大乐透 is chosen.
        ChooseLottery(w, QStringLiteral("双色球"));
        QString open;
        QStringList said;
        WithWindowOf(w, name, [&](QWidget* win) {
            ChooseAnIssue(win);
            m_messages.clear();
            ChooseLottery(w, QStringLiteral("大乐透"));
            said = m_messages;
            open = ShownState(win, folder);
        });
        // A window that cannot follow says why.
        if (open != fresh[name] && said.isEmpty())
            faults << name + QStringLiteral(" open across the switch: ") + StateDifference(open, fresh[name]);

        // Kept with an issue chosen while 开奖数据分析 writes its cached rows.
        if (opened != TOpened::Kept) continue;
        WithWindowOf(w, name, ChooseAnIssue);
        QString chosen;
        WithWindowOf(w, name, [&](QWidget* win) { chosen = ShownState(win, folder); });
        // Its omission rows made anew, as for draws it has not counted yet.
        QVERIFY(dmLottery->ExecSQL("DELETE FROM LotteryStat WHERE LotteryID = ?", {CurLottery.LotteryID}));
        WhenModal<QDialog>([](QDialog* dlg) { dlg->reject(); });
        WindowHooks().ExecuteStat(6);
        QVERIFY(dmLottery->QueryInt("SELECT count(*) FROM LotteryStat WHERE LotteryID = ?", {CurLottery.LotteryID}, 0) >
                0);
        QString kept;
        WithWindowOf(w, name, [&](QWidget* win) { kept = ShownState(win, folder); });
        if (kept != chosen) faults << name + QStringLiteral(" shown again as it was: ") + StateDifference(kept, chosen);
    }
    // Every fault on a line of its own: the failure message is cut short.
    for (const QString& f : faults) qInfo().noquote() << f;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 windows do not follow").arg(faults.size())));
}

void MainWindowTest::closingAsksForAModifiedPlan() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    // Nothing changed: no question.
    ProjModified = false;
    Click(SumRow(w));
    QVERIFY(ProjModified);
    m_messages.clear();
    m_answer = QMessageBox::Cancel;
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith(QStringLiteral("当前投注方案被修改，是否需要将当前投注方案保存？")));
    m_answer = QMessageBox::No;
    QVERIFY(w->close());
    // With AutoLoadProj off the last plan is not written.
    run.End();
    QVERIFY(FileExists(m_folder + "/LastProj.tmp"));
    std::remove((m_folder + "/LastProj.tmp").c_str());
    TExtIniFile(m_folder + "/vek.ini").WriteInteger("SYSTEM", "AutoLoadProj", 0);
    TProgramRun again;
    TfrmMain* w2 = StartRun(again);
    QVERIFY(w2);
    ProjModified = false;
    QVERIFY(w2->close());
    again.End();
    QVERIFY(!FileExists(m_folder + "/LastProj.tmp"));
}

void MainWindowTest::pluginRowsAndFunctionPlugins() {
    const std::string dir = VEK_TEST_PLUGIN_DIR;
    fs::create_directories(m_folder);
    WriteFileAtomic(m_folder + "/vek.ini", "[过滤插件]\r\n" + SumRangeRegistration() +
                                               "[功能插件]\r\n注码排序去重=1.0&_&Quorva Lotto&_&" + dir +
                                               "/bet_sorter.so\r\n");
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QVERIFY(w->DllRows.empty());
    ShowFilterTab(w, TFilterTab::Plugins);
    QCOMPARE(static_cast<int>(w->DllRows.size()), 1);
    QCOMPARE(w->DllRows[0].RowCheck->text(), QStringLiteral("SumRange和值范围"));
    QCOMPARE(w->DllRows[0].RowCheck->objectName(), QStringLiteral("chkDllFlt0"));
    QVERIFY(w->DllRows[0].RowEdit->isReadOnly());
    QCOMPARE(w->cbxTotalErr2->count(), 51);
    QVERIFY(w->menuFuncPlugins->menuAction()->isVisible());
    QCOMPARE(w->menuFuncPlugins->actions().size(), 1);

    PickNumbers(w, 1, 13);
    Click(w->btnChip);
    QCOMPARE(Header(CurTZFile).TotalBets, 1716);

    // The plug-in row filters like a built-in row.
    Click(w->DllRows[0].RowCheck);
    w->DllRows[0].RowEdit->setText(QStringLiteral("K|30-50"));
    Click(w->btnFilter);
    QCOMPARE(Header(CurTZFile).TotalBets, CountBySum(13, 6, 30, 50));

    // The function plug-in sorts the shuffled bets again, after a snapshot.
    w->Action(QStringLiteral("actResultChaos"))->trigger();
    w->menuFuncPlugins->actions().front()->trigger();
    QCOMPARE(ResultText(w, 0), QStringLiteral("01 02 03 04 07 13"));  // the smallest bet of sum 30
    QCOMPARE(w->lblResultCount->text(), QString::number(CountBySum(13, 6, 30, 50)));
    QVERIFY(w->Action(QStringLiteral("actUnDo"))->isEnabled());

    // A list kept across a change of lottery is not handed to a plug-in as
    // the other lottery's bets.
    m_answer = QMessageBox::No;
    ChooseLottery(w, QStringLiteral("大乐透"));
    const std::string kept = ReadAll(CurTZFile);
    m_messages.clear();
    w->menuFuncPlugins->actions().front()->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("对不起，当前投注结果是“双色球”的投注，不符合“大乐透”的规则，不能进行功能插件！")),
             qPrintable(m_messages[0]));
    QCOMPARE(ReadAll(CurTZFile), kept);
}

void MainWindowTest::modeDialogsFillTheModeEdits() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 10);

    // 分组叠加: groups only from the compound's numbers; the lines joined by ";".
    Click(w->rdbFZDJ);
    WhenModal<TfrmFZDJSet>([](TfrmFZDJSet* dlg) {
        QVERIFY(dlg->fraChipCode1->CodeLabels[5]->isEnabled());
        QVERIFY(!dlg->fraChipCode1->CodeLabels[11]->isEnabled());
        dlg->fraChipCode1->SetCodes(QStringLiteral("01 02 03 11"));
        dlg->AddClick();
        dlg->fraChipCode1->SetCodes(QStringLiteral("04 05"));
        dlg->cbxMin->setCurrentText(QStringLiteral("0"));
        dlg->cbxMax->setCurrentText(QStringLiteral("1"));
        dlg->AddClick();
        dlg->btnOK->click();
    });
    Click(w->btnFZDJ);
    QCOMPARE(w->edtFZDJ->text(), QStringLiteral("01 02 03:1-4;04 05:0-1"));
    QVERIFY(w->rdbFZDJ->isChecked());
    QCOMPARE(w->GetChipMode(), std::string("分组叠加"));
    QCOMPARE(w->lblChipMod->text(), QStringLiteral("分组叠加(中N保N)"));

    // 普通胆拖's picker offers the compound's numbers only.
    Click(w->rdbPTDT);
    WhenModal<TfrmSelectBall>([](TfrmSelectBall* dlg) {
        dlg->SetCodes(QStringLiteral("02 05 12"));
        dlg->btnOK()->click();
    });
    Click(w->btnPTDT);
    QCOMPARE(w->edtPTDT->text(), QStringLiteral("02 05"));

    // 冷号注水 picks outside the compound; the shrink page names its wheel.
    w->pageChipMode->setCurrentIndex(2);
    Click(w->rdbCoolImmit);
    WhenModal<TfrmCoolImmit>([](TfrmCoolImmit* dlg) {
        dlg->fraChipCode1->SetCodes(QStringLiteral("03 20 21"));
        dlg->btnOK->click();
    });
    Click(w->btnCoolImmit);
    QCOMPARE(w->edtCoolImmit->text(), QStringLiteral("20 21:0-2"));
    QCOMPARE(w->GetChipMode(), std::string("冷号注水"));
    w->pageChipMode->setCurrentIndex(1);
    QCOMPARE(w->lblChipMod->text(), QStringLiteral("标准缩水(中7保6)"));
}

// A bet file left by a killed run whose header claims far more records than
// it holds: the window says it is damaged and counts none of it.
void MainWindowTest::aDamagedBetFileIsReportedNotCounted() {
    {
        TProgramRun run;
        QVERIFY(StartRun(run));
    }
    std::vector<std::string> bets;
    for (int i = 0; i < 10; ++i) bets.push_back("01 02 03 04 05 " + std::to_string(10 + i));
    TChipRecords records = TChipRecords::FromLines(bets);
    const std::string file = m_folder + "/~CurTZ.vek";
    SaveChipRecords(file, records);
    std::string bytes = ReadAll(file);
    TChipFileHeader h = TChipFileHeader::Decode(bytes.data());
    h.TotalBets = h.RecordCount = 1000000;
    h.Encode(bytes.data());
    WriteFileAtomic(file, bytes);

    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QTRY_VERIFY(!m_messages.isEmpty());
    QVERIFY2(m_messages.last().contains(QStringLiteral("已损坏")), qPrintable(m_messages.last()));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
    QCOMPARE(w->lblTotalPage->text(), QStringLiteral("0"));
}

// A folder left where the bet file belongs: the window says so as it starts,
// instead of starting with an empty list without a word.
void MainWindowTest::startingOverAFolderSaysSo() {
    {
        TProgramRun run;
        QVERIFY(StartRun(run));
    }
    const std::string file = m_folder + "/~CurTZ.vek";
    fs::remove(file);
    fs::create_directory(file);
    m_messages.clear();
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QTRY_VERIFY(!m_messages.isEmpty());
    QVERIFY2(m_messages.contains(QStringLiteral("对不起，这是一个文件夹，不是文件：\r\n") + QString::fromStdString(file)),
             qPrintable(m_messages.join('|')));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
    QVERIFY(fs::is_directory(file));
}

// Settings that cannot give a bet are refused before anything is written:
// the filtered list stays, and 过滤恢复 still goes back to the generation.
void MainWindowTest::settingsWithoutBetsKeepTheList() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    Generate210(w);
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-40"));
    Click(w->btnFilter);
    const QString kept = w->lblResultCount->text();
    QVERIFY(kept.toInt() > 0 && kept.toInt() < 210);
    const std::string filtered = ReadAll(CurTZFile);
    const QString summary = w->stpChip->text();

    const QString head = QStringLiteral("对不起，投注条件设置错误！\r\n\r\n");
    const struct {
        const char* groups;
        QString message;
    } cases[] = {
        // The minimum above the maximum.
        {"01 02:3-1", head + QStringLiteral("叠加设置“01 02:3-1”中的猜中范围 3-1 有误：最小值大于最大值。")},
        // A number the lottery does not have.
        {"01 40:1-1", head + QStringLiteral("叠加设置“01 40:1-1”中的号码 40 不在选号范围 01-33 之内。")},
        // Ranges that read, but no bet of six meets them both.
        {"01 02:0-0;03 04 05 06 07 08 09 10:0-5", QString::fromUtf8(TVekChip::kOverlayError)},
    };
    Click(w->rdbFZDJ);
    for (const auto& c : cases) {
        w->edtFZDJ->setText(QString::fromUtf8(c.groups));
        m_messages.clear();
        Click(w->btnChip);
        QCOMPARE(m_messages, QStringList{c.message});
        QCOMPARE(ReadAll(CurTZFile), filtered);
        QCOMPARE(w->lblResultCount->text(), kept);
        QCOMPARE(w->stpChip->text(), summary);
    }
    // The two refusals took no snapshot: one undo brings the 210 back.
    QVERIFY(w->Action(QStringLiteral("actUnDo"))->isEnabled());
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("210"));
}

// The list made under one lottery stays after switching to another, but the
// window says whose it is, offers an empty list, and refuses to judge it by
// the other lottery's rules.
void MainWindowTest::switchingLotteryTellsWhoseBetsAreListed() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 8);
    Click(w->btnChip);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("28"));
    const std::string ssqBets = ReadAll(CurTZFile);

    // 否: the 28 双色球 bets stay, and the status line says whose they are.
    m_answer = QMessageBox::No;
    m_messages.clear();
    ChooseLottery(w, QStringLiteral("大乐透"));
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("大乐透"));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("当前列出的 28 注是“双色球”的投注结果，不属于“大乐透”。")),
             qPrintable(m_messages[0]));
    QCOMPARE(ReadAll(CurTZFile), ssqBets);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("28"));
    QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于双色球"));

    // 过滤 and 中奖查询 refuse them aloud, even with ShowFltInfo off.
    const QString refusal = QStringLiteral("对不起，当前投注结果是“双色球”的投注，不符合“大乐透”的规则，不能进行%1！");
    ShowFltInfo = false;
    TickSumRow(w, QStringLiteral("K|YYYYY:号码和值:20-60"));
    m_messages.clear();
    Click(w->btnFilter);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(refusal.arg(QStringLiteral("过滤"))), qPrintable(m_messages[0]));
    QCOMPARE(ReadAll(CurTZFile), ssqBets);
    m_messages.clear();
    WhenModal<TfrmShotQuery>([](TfrmShotQuery* dlg) {
        dlg->btnQuery->click();
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actQueryWinResult"))->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(refusal.arg(QStringLiteral("中奖查询"))), qPrintable(m_messages[0]));

    // Every other action that would judge the bets by 大乐透's rules, or add
    // 大乐透 bets among them, refuses before it opens a dialog or a file.
    w->lstResult->setCurrentIndex(w->lstResult->model()->index(0, 1));
    const struct {
        const char* action;
        const char* name;
    } judging[] = {
        {"actChipEdit", "投注编辑"},         {"actChipAdd", "添加投注"},
        {"actAppendResult", "追加"},         {"actResultShrink1", "投注结果缩水"},
        {"actResultUnCombine", "分解复式"}, {"actChipResultToFs", "投注结果还原"},
    };
    for (const auto& j : judging) {
        m_messages.clear();
        w->Action(QString::fromUtf8(j.action))->setEnabled(true);
        w->Action(QString::fromUtf8(j.action))->trigger();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(refusal.arg(QString::fromUtf8(j.name))), qPrintable(m_messages[0]));
        QCOMPARE(ReadAll(CurTZFile), ssqBets);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("28"));
    }
    // So do the windows that judge the list.
    m_messages.clear();
    WhenModal<TfrmBatchFlt>([](TfrmBatchFlt* dlg) {
        Click(dlg->btnBatchFilter);
        dlg->reject();
    });
    w->Action(QStringLiteral("actBatchFilter"))->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(refusal.arg(QStringLiteral("批量过滤"))), qPrintable(m_messages[0]));
    m_messages.clear();
    WhenModal<TfrmValidate26>([](TfrmValidate26* dlg) {
        Click(dlg->btnStat);
        dlg->reject();
    });
    w->Action(QStringLiteral("actValidate26"))->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(refusal.arg(QStringLiteral("二奖缩水校验"))), qPrintable(m_messages[0]));
    QCOMPARE(ReadAll(CurTZFile), ssqBets);

    // Back to 双色球: its own bets, nothing to ask, nothing to refuse.
    m_messages.clear();
    ChooseLottery(w, QStringLiteral("双色球"));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(w->stpInfo->text(), QStringLiteral("就绪"));
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-30"));
    Click(w->btnFilter);
    QVERIFY(w->lblResultCount->text().toInt() < 28);
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("28"));

    // 是: an empty list for 大乐透; 过滤恢复 brings the 双色球 bets back.
    m_answer = QMessageBox::Yes;
    ChooseLottery(w, QStringLiteral("大乐透"));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
    QCOMPARE(TotalBets(CurTZFile), 0);
    QVERIFY(w->Action(QStringLiteral("actUnDo"))->isEnabled());
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QCOMPARE(ReadAll(CurTZFile), ssqBets);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("28"));
    // Back with them comes whose they are.
    QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于双色球"));
    m_messages.clear();
    Click(w->btnFilter);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(refusal.arg(QStringLiteral("过滤"))), qPrintable(m_messages[0]));
    QCOMPARE(ReadAll(CurTZFile), ssqBets);
}

// Bets with a second-zone number kept across a switch to a lottery with two
// second-zone numbers are 双色球 bets, not broken 大乐透 ones: the list reads
// and shows them as they are, kept (否) or brought back by 过滤恢复 (是).
void MainWindowTest::keptBetsOfAnotherLotteryAreReadAsTheirOwn() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("双色球"));
    m_messages.clear();
    LoadThreeSsqBets(w);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
    const std::string bets = ReadAll(CurTZFile);
    auto listed = [w] {
        QStringList rows;
        for (int r = 0; r < 3; ++r) rows << ResultText(w, r);
        return rows;
    };
    const QStringList shown = {QStringLiteral("01 02 03 04 05 06 + 07"), QStringLiteral("02 03 04 05 06 07 + 08"),
                               QStringLiteral("03 04 05 06 07 08 + 09")};
    QCOMPARE(listed(), shown);

    // 否, then the page read again: the same three bets, no damage said.
    m_answer = QMessageBox::No;
    ChooseLottery(w, QStringLiteral("大乐透"));
    QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于双色球"));
    m_messages.clear();
    w->edtCurPage->setText(QStringLiteral("1"));
    Click(w->btnJumpPage);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于双色球"));
    QCOMPARE(listed(), shown);
    // They are saved and sorted as the 双色球 bets they are.
    const QString saved = m_dir->path() + QStringLiteral("/kept.vek");
    WhenModal<QFileDialog>([saved](QFileDialog* d) {
        d->selectFile(saved);
        static_cast<QDialog*>(d)->accept();
    });
    w->Action(QStringLiteral("actSaveResult"))->trigger();
    QCOMPARE(m_messages, QStringList{QStringLiteral("投注结果保存成功！")});
    QCOMPARE(ReadAll(saved.toStdString()), bets);
    m_messages.clear();
    w->Action(QStringLiteral("actResultSort"))->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(listed(), shown);

    // 是: an empty 大乐透 list; 过滤恢复 lists the 双色球 bets again.
    ChooseLottery(w, QStringLiteral("双色球"));
    m_answer = QMessageBox::Yes;
    ChooseLottery(w, QStringLiteral("大乐透"));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
    m_messages.clear();
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(ReadAll(CurTZFile), bets);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
    QCOMPARE(listed(), shown);
    QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于双色球"));
}

// A list whose bytes 64-127 a power cut zeroed: 保存投注结果 (either kind),
// 投注结果排序 and 乱序重排 name the broken record, write no file and leave
// the list's file as it was.
void MainWindowTest::aDamagedListIsNeitherSavedNorReordered() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    Generate210(w);
    ZeroBlockOf(CurTZFile);
    const std::string bytes = ReadAll(CurTZFile);
    const QString named = QStringLiteral("第 2 注投注格式错误：01 02 03 04 05（记录含零字节，文件已损坏）");
    for (const QString& kind : {QStringLiteral("vek"), QStringLiteral("txt")}) {
        const QString target = m_dir->path() + QStringLiteral("/saved.") + kind;
        WhenModal<QFileDialog>([target, kind](QFileDialog* d) {
            if (kind == QStringLiteral("txt")) d->selectNameFilter(d->nameFilters().value(1));
            d->selectFile(target);
            static_cast<QDialog*>(d)->accept();
        });
        m_messages.clear();
        w->Action(QStringLiteral("actSaveResult"))->trigger();
        QVERIFY2(m_messages.size() == 1 && m_messages[0].contains(named), qPrintable(m_messages.join('|')));
        QVERIFY(!QFile::exists(target));
    }
    for (const char* action : {"actResultSort", "actResultChaos"}) {
        m_messages.clear();
        w->Action(QString::fromUtf8(action))->trigger();
        QVERIFY2(m_messages.size() == 1 && m_messages[0].contains(named),
                 qPrintable(action + QStringLiteral(": ") + m_messages.join('|')));
    }
    QCOMPARE(ReadAll(CurTZFile), bytes);
}

// The status line never keeps a text about a list that is no longer shown.
void MainWindowTest::statusLineDescribesTheListShown() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 13);
    Click(w->btnChip);
    const QString summary = w->stpChip->text();
    QCOMPARE(summary, QStringLiteral("原式：") + Q(w->ResultLib().GetBetInfo("01 02 03 04 05 06 07 08 09 10 11 12 13")));
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:30-50"));
    Click(w->btnFilter);
    QCOMPARE(w->stpInfo->text(), QStringLiteral("过滤完毕"));

    // 过滤恢复: the list is the generation again.
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QCOMPARE(w->stpInfo->text(), QStringLiteral("已恢复上一步的投注结果"));

    // A cancelled pass leaves the list, and says so.
    SetLoopRunner([](const std::function<void(IProgress&)>& task, const QString&) {
        CancelAtPollProgress cancel(1);
        task(cancel);
        return !cancel.Cancelled();
    });
    Click(w->btnFilter);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("1716"));
    QCOMPARE(w->stpInfo->text(), QStringLiteral("过滤已取消，投注结果未变"));
    SetLoopRunner({});

    // An edit says what it did; a plan loaded afterwards clears that.
    const std::string plan = m_dir->path().toStdString() + "/status.chp";
    QVERIFY(w->SavePlan(plan));
    w->lstResult->setCurrentIndex(w->lstResult->model()->index(0, 1));
    AnswerBetEditor(QStringLiteral("11 12 13 14 15 16 17"));
    w->Action(QStringLiteral("actChipEdit"))->trigger();
    QCOMPARE(w->stpInfo->text(), QStringLiteral("第 1 注已修改为 7 注"));
    QVERIFY(w->LoadPlan(plan));
    QCOMPARE(w->stpInfo->text(), QStringLiteral("就绪"));

    // A refused 位势 generation changes nothing, the summary line included.
    w->pageCode->setCurrentIndex(1);
    const std::string before = ReadAll(CurTZFile);
    m_messages.clear();
    Click(w->btnChip);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(ReadAll(CurTZFile), before);
    QCOMPARE(w->stpChip->text(), summary);
}

// Numbers the lottery does not have are refused aloud wherever they are typed.
void MainWindowTest::entriesOutsideTheLotteryAreTold() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 3);

    // The quick-entry box beside the grid, as 录入 does.
    QLineEdit* quick = w->fraChipCode1->edtBallInput();
    QCOMPARE(quick->toolTip(), QStringLiteral("键入两位号码选号"));
    for (const char* typed : {"99", "34", "00"}) {
        m_messages.clear();
        QTest::keyClicks(quick, QString::fromLatin1(typed));
        QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，号码 %1 不在选号范围 01-33 之内，已选的号码保持不变！")
                                             .arg(QString::fromLatin1(typed))});
        QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02 03"));
        QVERIFY(quick->text().isEmpty());
    }
    m_messages.clear();
    QTest::keyClicks(quick, QStringLiteral("07"));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02 03 07"));

    // 模拟过滤 of the condition dialog of a row.
    QStringList simulated;
    WhenModal<TfrmFltBase>([this, &simulated](TfrmFltBase* dlg) {
        dlg->pgcFilter->setCurrentWidget(dlg->tabSimulate);
        for (const char* bet : {"01 02 03 04 05 99", "01 02 03 04 05 34", "01 02 03 04 05 05"}) {
            m_messages.clear();
            dlg->edtAChip->setText(QString::fromLatin1(bet));
            dlg->btnSimulate->click();
            simulated << m_messages;
            QCOMPARE(dlg->lstFltValidate->count(), 0);
        }
        dlg->reject();
    });
    ShowFilterTab(w, TFilterTab::AdvancedA);
    Click(w->findChild<QToolButton*>(QStringLiteral("btnSupFlt3")));
    QCOMPARE(simulated, (QStringList{QStringLiteral("对不起，号码 99 不在选号范围 01-33 之内，请重新设置！"),
                                     QStringLiteral("对不起，号码 34 不在选号范围 01-33 之内，请重新设置！"),
                                     QStringLiteral("对不起，号码 05 重复，请重新设置！")}));
}

// A plug-in added in 过滤插件管理 is a row of the window as soon as the
// manager closes, with its whole name readable.
void MainWindowTest::registeredPluginGetsItsRowAtOnce() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QVERIFY(w->DllRows.empty());
    const int items = w->cbxTotalErr2->count();
    // A fixed row's settings survive the rebuild of the plug-in rows.
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-40"));
    const QString plugin = QString::fromUtf8(VEK_TEST_PLUGIN_DIR) + QStringLiteral("/sum_range.so");
    WhenModal<TfrmDllFltManage>([plugin](TfrmDllFltManage* dlg) {
        WhenModal<QFileDialog>([plugin](QFileDialog* d) {
            d->selectFile(plugin);
            static_cast<QDialog*>(d)->accept();
        });
        dlg->btnAdd->click();
        QCOMPARE(dlg->sgrdDllFlt->rowCount(), 1);
        dlg->btnOK->click();
    });
    w->Action(QStringLiteral("actSysFilterDll"))->trigger();
    ShowFilterTab(w, TFilterTab::Plugins);
    QCOMPARE(static_cast<int>(w->DllRows.size()), 1);
    QCheckBox* row = w->DllRows[0].RowCheck;
    QCOMPARE(row->text(), QStringLiteral("SumRange和值范围"));
    QVERIFY2(row->minimumWidth() >= row->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(row->minimumWidth()).arg(row->sizeHint().width())));
    QCOMPARE(w->cbxTotalErr2->count(), items + 1);
    QVERIFY(SumRow(w)->isChecked());
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"))->text(), QStringLiteral("K|YYYYYYY:号码和值:20-40"));

    // The new row filters at once.
    PickNumbers(w, 1, 13);
    Click(w->btnChip);
    Click(SumRow(w));
    Click(row);
    w->DllRows[0].RowEdit->setText(QStringLiteral("K|30-50"));
    Click(w->btnFilter);
    QCOMPARE(TotalBets(CurTZFile), CountBySum(13, 6, 30, 50));
    w->pgcFilter->setCurrentIndex(3);
    Shot(w, QStringLiteral("main-window-plugin-row.png"));
}

// The file dialogs list sizes, kinds and dates in Chinese whatever the
// locale; the plug-in manager starts in the program folder's Com and says
// in Chinese only why a file is no plug-in.
void MainWindowTest::fileDialogsAndPluginMessagesSpeakChinese() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    const QString user = QString::fromStdString(DefaultChipDir);
    QVERIFY(QDir().mkpath(user + QStringLiteral("sub")));
    WriteFile((user + QStringLiteral("road.chp")).toStdString(), "[投注]\r\n");

    QStringList cells;
    WhenModal<QFileDialog>([&cells](QFileDialog* d) {
        auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel* model = view->model();
        QTRY_COMPARE(model->rowCount(view->rootIndex()), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c) cells << model->index(r, c, view->rootIndex()).data().toString();
        for (int c = 0; c < 4; ++c) cells << model->headerData(c, Qt::Horizontal).toString();
        Shot(d, QStringLiteral("file-dialog.png"));
        d->reject();
    });
    w->Action(QStringLiteral("actFileLoadProj"))->trigger();
    QCOMPARE(cells.size(), 12);
    const int sub = cells[0] == QStringLiteral("sub") ? 0 : 4;
    const int file = 4 - sub;
    QCOMPARE(cells[sub + 2], QStringLiteral("文件夹"));
    QCOMPARE(cells[file], QStringLiteral("road.chp"));
    QCOMPARE(cells[file + 1], QStringLiteral("10 字节"));
    QCOMPARE(cells[file + 2], QStringLiteral("chp 文件"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}$"));
    QVERIFY2(date.match(cells[sub + 3]).hasMatch(), qPrintable(cells[sub + 3]));
    QVERIFY2(date.match(cells[file + 3]).hasMatch(), qPrintable(cells[file + 3]));
    QCOMPARE(cells.mid(8), (QStringList{QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                                        QStringLiteral("修改日期")}));

    // 过滤插件管理 → 添加 of a text file named like a plug-in.
    const QString notes = QString::fromStdString(m_folder) + QStringLiteral("/notes.so");
    WriteFile(notes.toStdString(), "these are notes, not a plug-in\n");
    QString startFolder;
    m_messages.clear();
    WhenModal<TfrmDllFltManage>([&startFolder, notes](TfrmDllFltManage* dlg) {
        WhenModal<QFileDialog>([&startFolder, notes](QFileDialog* d) {
            startFolder = d->directory().absolutePath();
            d->selectFile(notes);
            static_cast<QDialog*>(d)->accept();
        });
        dlg->btnAdd->click();
        QCOMPARE(dlg->sgrdDllFlt->rowCount(), 0);
        dlg->btnCancel->click();
    });
    w->Action(QStringLiteral("actSysFilterDll"))->trigger();
    QCOMPARE(startFolder, QString::fromStdString(m_folder) + QStringLiteral("/Com"));
    QCOMPARE(m_messages, QStringList{QStringLiteral("过滤插件没有成功装入!\r\n") + notes +
                                     QStringLiteral("\r\n该文件不是插件程序库（.so）文件。")});

    // The same for half of a real plug-in, as an interrupted copy leaves it:
    // loading it ended the program with a bus error.
    const std::string whole = ReadFileBytes(std::string(VEK_TEST_PLUGIN_DIR) + "/sum_range.so");
    const QString half = QString::fromStdString(m_folder) + QStringLiteral("/Com/half_sum_range.so");
    WriteFile(half.toStdString(), whole.substr(0, whole.size() / 2));
    m_messages.clear();
    WhenModal<TfrmDllFltManage>([half](TfrmDllFltManage* dlg) {
        WhenModal<QFileDialog>([half](QFileDialog* d) {
            d->selectFile(half);
            static_cast<QDialog*>(d)->accept();
        });
        dlg->btnAdd->click();
        QCOMPARE(dlg->sgrdDllFlt->rowCount(), 0);
        dlg->btnCancel->click();
    });
    w->Action(QStringLiteral("actSysFilterDll"))->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("过滤插件没有成功装入!\r\n") + half), qPrintable(m_messages[0]));
    QVERIFY2(m_messages[0].contains(QStringLiteral("插件文件不完整")), qPrintable(m_messages[0]));
}

// Small texts and layouts: the gap-count note, the cold-number range.
void MainWindowTest::dialogTextsAndLayoutsReadWell() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QString note;
    WhenModal<TfrmFltBase>([&note](TfrmFltBase* dlg) {
        for (QLabel* l : dlg->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("[注意]"))) note = l->text();
        dlg->reject();
    });
    ShowFilterTab(w, TFilterTab::AdvancedB);
    Click(w->findChild<QToolButton*>(QStringLiteral("btnSupFlt29")));
    QVERIFY2(note.contains(QStringLiteral("1.号码1至号码N按顺时针排列成一圈。")), qPrintable(note));

    // "≤冷号个数≤" sits between its two combos, not across the dialog.
    PickNumbers(w, 1, 10);
    w->pageChipMode->setCurrentIndex(2);
    Click(w->rdbCoolImmit);
    int gapLeft = -1;
    int gapRight = -1;
    WhenModal<TfrmCoolImmit>([&gapLeft, &gapRight](TfrmCoolImmit* dlg) {
        QLabel* label = nullptr;
        for (QLabel* l : dlg->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("≤冷号个数≤")) label = l;
        QVERIFY(label);
        const QRect text = label->contentsRect();
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        const int textLeft = label->x() + text.x() + (text.width() - textWidth) / 2;
        gapLeft = textLeft - (dlg->cbxMin->x() + dlg->cbxMin->width());
        gapRight = dlg->cbxMax->x() - (textLeft + textWidth);
        dlg->reject();
    });
    Click(w->btnCoolImmit);
    QVERIFY2(gapLeft >= 0 && gapLeft < 24 && gapRight >= 0 && gapRight < 24,
             qPrintable(QStringLiteral("%1 %2").arg(gapLeft).arg(gapRight)));
}

namespace {

// 调出投注方案 (Ctrl+O) with `file` typed into its open dialog.
void OpenPlanByMenu(TfrmMain* w, const std::string& file) {
    TypeIntoFileDialog(QString::fromStdString(file));
    w->Action(QStringLiteral("actFileLoadProj"))->trigger();
}

}  // namespace

void MainWindowTest::aFileThatIsNoPlanLeavesTheWindowAsItWas() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 3, 9);
    QVERIFY(w->cbxIssue->count() > 1);
    w->cbxIssue->setCurrentIndex(1);
    const QString issue = w->cbxIssue->currentText();
    ShowFilterTab(w, TFilterTab::AdvancedA);
    auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3"));
    auto* edt = w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"));
    Click(chk);
    edt->setText(QStringLiteral("K|80-110"));
    Click(w->chkTotalErr);

    std::string random(3000, '\0');
    uint32_t x = 2024;
    for (char& c : random) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 23);
    }
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[投注]\r\n投注复式=01 02 03\r\n")) utf16 += std::string{c, '\0'};
    const std::string file = m_folder + "/User/not-a-plan.chp";
    const std::string notAPlan = "对不起，文件不是投注方案文件：" + file;
    const struct {
        const char* name;
        std::string bytes;
        std::string why;  // the reason said after the refusal
    } cases[] = {
        {"random", random, notAPlan},
        {"empty", "", notAPlan},
        {"utf-16", utf16, notAPlan},
        {"larger than any plan", "[投注]\r\n投注复式=" + std::string(kMaxPlanFileBytes, '1') + "\r\n",
         TooLargeFileText(file, kMaxPlanFileBytes)},
    };
    for (const auto& c : cases) {
        WriteFile(file, c.bytes);
        m_messages.clear();
        OpenPlanByMenu(w, file);
        QVERIFY2(m_messages == QStringList{QStringLiteral("投注方案调出失败，请检查文件是否正确！\r\n") + Q(c.why)},
                 qPrintable(c.name + QStringLiteral(": ") + m_messages.join('|')));
        QVERIFY2(w->fraChipCode1->GetCodes() == QStringLiteral("03 04 05 06 07 08 09"), c.name);
        QVERIFY2(w->cbxIssue->currentText() == issue, c.name);
        QVERIFY2(chk->isChecked() && edt->text() == QStringLiteral("K|80-110"), c.name);
        QVERIFY2(w->chkTotalErr->isChecked(), c.name);
    }
    // A file the user may not read (root reads any file of its own, so there
    // the kernel's write-only switch stands in): the reason is one the user
    // can act on.
    std::string locked = m_folder + "/User/locked.chp";
    WriteFile(locked, "[投注]\r\n投注复式=01 02 03\r\n");
    fs::permissions(locked, fs::perms::none);
    if (::geteuid() == 0) locked = "/proc/sys/vm/drop_caches";
    if (std::ifstream(locked).is_open()) QSKIP("no file here refuses to be read");
    m_messages.clear();
    OpenPlanByMenu(w, locked);
    QCOMPARE(m_messages, QStringList{QStringLiteral("投注方案调出失败，请检查文件是否正确！\r\n") +
                                     Q(CannotOpenFileText(locked, EACCES))});
    QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("03 04 05 06 07 08 09"));
    QCOMPARE(w->cbxIssue->currentText(), issue);
}

void MainWindowTest::aPlanWithBadValuesLoadsTheRestAndNamesThem() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    const QString issue = w->cbxIssue->itemText(0);
    const std::string file = m_folder + "/User/half.chp";
    WriteFile(file, "[投注]\r\n彩票期号=" + issue.toStdString() +
                        "\r\n投注复式=01 02 99 ab\r\n投注方式=普通胆拖\r\n投注设置=01\r\n复式保留=\r\n投注类型=0\r\n"
                        "位势号码=\r\n[过滤]\r\n号码个数过滤=zzz\r\n号码和值过滤=K|YYYYYY:号码和值:80-110\r\n[容错]\r\n常用过滤=\r\n"
                        "高级过滤=\r\n总容错=Y|9-1\r\n");
    m_messages.clear();
    OpenPlanByMenu(w, file);
    QCOMPARE(m_messages.size(), 1);
    const QString said = m_messages[0];
    QVERIFY2(said.startsWith(QStringLiteral("投注方案已调出，以下设置不正确，未被采用：")), qPrintable(said));
    for (const char* named : {"投注复式：99 ab", "总容错：9-1", "号码个数过滤：zzz"})
        QVERIFY2(said.contains(QString::fromUtf8(named)), named);
    QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02"));
    QCOMPARE(w->cbxIssue->currentText(), issue);
    QVERIFY(!w->chkTotalErr->isChecked());
    ShowFilterTab(w, TFilterTab::AdvancedA);
    auto* count = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt1"));
    QVERIFY(!count->isChecked());
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt1"))->text(), QStringLiteral("zzz"));
    QVERIFY(w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3"))->isChecked());
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"))->text(), QStringLiteral("K|YYYYYY:号码和值:80-110"));
    QVERIFY(w->rdbPTDT->isChecked());
    QCOMPARE(w->edtPTDT->text(), QStringLiteral("01"));
}

// A plan saved under 大乐透 and opened under 双色球: its issue is kept, but the
// one message that names the numbers left out also says that the issue is no
// longer the lottery's current one, from whose draws the history rows judge.
void MainWindowTest::aPlanOfAnotherLotterySaysTheIssueItSet() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    ChooseLottery(w, QStringLiteral("大乐透"));
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("大乐透"));
    const QString dltIssue = w->cbxIssue->currentText();
    PickNumbers(w, 1, 13);
    PickNumbers(w, 34, 35);
    w->pageChipMode->setCurrentIndex(0);
    Click(w->rdbPTDT);
    Click(w->btnChip);
    QVERIFY(w->lblResultCount->text().toInt() > 0);
    const std::string file = m_folder + "/User/dlt.chp";
    TypeIntoFileDialog(QString::fromStdString(file));
    w->Action(QStringLiteral("actFileSaveProj"))->trigger();
    QVERIFY(fs::exists(file));

    ChooseLottery(w, QStringLiteral("双色球"));
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("双色球"));
    const QString ssqIssue = w->cbxIssue->currentText();
    // The shipped histories end on different issues, and the 大乐透 one is a
    // drawn 双色球 issue too.
    QVERIFY2(dltIssue != ssqIssue && w->cbxIssue->findText(dltIssue) > 0,
             qPrintable(dltIssue + QLatin1Char(' ') + ssqIssue));
    m_messages.clear();
    OpenPlanByMenu(w, file);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0], QStringLiteral("投注方案已调出，以下设置不正确，未被采用：\r\n投注复式：34 35\r\n\r\n"
                                           "投注期号：已按方案改为第 %1 期（已开奖），不是本彩种当前的第 %2 期；"
                                           "与历史开奖有关的条件将按第 %1 期之前的开奖数据判断。")
                                .arg(dltIssue, ssqIssue));
    QCOMPARE(w->cbxIssue->currentText(), dltIssue);
    QCOMPARE(QString::fromStdString(CurIssue), dltIssue);
    QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02 03 04 05 06 07 08 09 10 11 12 13"));

    // Opened where it was made, the plan has nothing to say.
    ChooseLottery(w, QStringLiteral("大乐透"));
    m_messages.clear();
    OpenPlanByMenu(w, file);
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(w->cbxIssue->currentText(), dltIssue);

    // A plan whose issue the lottery does not have leaves the issue unchosen
    // and says so.
    const std::string old = m_folder + "/User/old.chp";
    std::string text = ReadAll(file);
    text.replace(text.find(dltIssue.toStdString()), dltIssue.size(), "1999001");
    WriteFile(old, text);
    m_messages.clear();
    OpenPlanByMenu(w, old);
    QCOMPARE(m_messages, QStringList{QStringLiteral("投注方案已调出。\r\n投注期号：方案的期号 1999001 不是本彩种的期号，"
                                                    "现在没有选定期号，请选择要投注的期号（本彩种当前为第 %1 期）。")
                                         .arg(dltIssue)});
}

// 双色球's 标准缩水 offers every wheel a six-number bet can keep and starts on
// 中7保6. A plan made under 七乐彩 with 中8保7, which no six-number bet can
// keep, is refused by name under 双色球 and leaves the combo as it was; under
// 七乐彩 it loads with its wheel.
void MainWindowTest::aPlanLoadsItsWheelAsSavedOrIsRefusedNamingIt() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("双色球"));
    QCOMPARE(w->cbxBZSS->count(), 16);
    QCOMPARE(w->cbxBZSS->currentText(), QStringLiteral("中7保6"));
    QCOMPARE(w->cbxBZSS->findText(QStringLiteral("中8保7")), -1);
    for (const char* wheel : {"中8保6", "中8保5", "中7保5", "中7保4"})
        QVERIFY2(w->cbxBZSS->findText(QString::fromUtf8(wheel)) >= 0, wheel);
    QCOMPARE(w->cbxFSSSCount->currentText(), QStringLiteral("复7式"));
    QCOMPARE(w->cbxFSSS->count(), 18);
    QCOMPARE(w->cbxFSSS->currentText(), QStringLiteral("中7保6"));

    ChooseLottery(w, QStringLiteral("七乐彩"));
    QCOMPARE(w->cbxBZSS->count(), 17);
    QCOMPARE(w->cbxBZSS->currentText(), QStringLiteral("中7保6"));
    w->pageChipMode->setCurrentIndex(1);
    Click(w->rdbBZSS);
    w->cbxBZSS->setCurrentIndex(w->cbxBZSS->findText(QStringLiteral("中8保7")));
    PickNumbers(w, 1, 12);
    const std::string file = m_folder + "/User/qlc.chp";
    TypeIntoFileDialog(QString::fromStdString(file));
    w->Action(QStringLiteral("actFileSaveProj"))->trigger();
    QVERIFY(fs::exists(file));

    ChooseLottery(w, QStringLiteral("双色球"));
    QCOMPARE(w->cbxBZSS->currentText(), QStringLiteral("中7保6"));
    w->cbxBZSS->setCurrentIndex(w->cbxBZSS->findText(QStringLiteral("中5保4")));
    const QString codes = w->fraChipCode1->GetCodes();
    m_messages.clear();
    OpenPlanByMenu(w, file);
    QCOMPARE(m_messages, QStringList{QStringLiteral("投注方案调出失败，请检查文件是否正确！\r\n"
                                                    "标准缩水“中8保7”不适用于双色球：每注 6 个号码，不能保中 7 个。")});
    QCOMPARE(w->cbxBZSS->currentText(), QStringLiteral("中5保4"));
    QCOMPARE(w->cbxBZSS->count(), 16);
    QCOMPARE(w->lblChipMod->text(), QStringLiteral("标准缩水(中5保4)"));
    QCOMPARE(w->fraChipCode1->GetCodes(), codes);

    // Under 七乐彩 the combo first shows the last choice, the plan its wheel.
    ChooseLottery(w, QStringLiteral("七乐彩"));
    QCOMPARE(w->cbxBZSS->currentText(), QStringLiteral("中5保4"));
    m_messages.clear();
    OpenPlanByMenu(w, file);
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(w->cbxBZSS->currentText(), QStringLiteral("中8保7"));
    QCOMPARE(w->lblChipMod->text(), QStringLiteral("标准缩水(中8保7)"));
    QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02 03 04 05 06 07 08 09 10 11 12"));

    // A generator's settings put back into the window pass the same check:
    // 复7式 is no compound of 七乐彩.
    TVekChip chip(CurLottery, CurTZFile);
    chip.Mode = "复式缩水";
    chip.Settings = "中7保6:复7式";
    QVERIFY(!w->LoadFromChip(chip));
    QVERIFY(w->rdbBZSS->isChecked());
    QCOMPARE(w->cbxFSSSCount->currentText(), QStringLiteral("复8式"));
    chip.Settings = "中8保8:复8式";
    QVERIFY(w->LoadFromChip(chip));
    QVERIFY(w->rdbFSSS->isChecked());
    QCOMPARE(w->cbxFSSS->currentText(), QStringLiteral("中8保8"));
    QCOMPARE(w->lblChipMod->text(), QStringLiteral("复式缩水(中8保8)"));
}

// A plan with a 冷温热号 row, saved under 双色球 and opened under 七乐彩, which
// ships without draws: 过滤 refuses before it starts, names the row and says
// why, and the bets stay as they were.
void MainWindowTest::aHistoryRowUnderALotteryWithoutDrawsRefusesThePass() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    ShowFilterTab(w, TFilterTab::AdvancedB);
    auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt11"));
    auto* edt = w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt11"));
    QVERIFY(chk && edt);
    QCOMPARE(chk->text(), QStringLiteral("冷温热号"));
    Click(chk);
    edt->setText(QStringLiteral("LWR:20;RH:0-0"));
    const std::string file = m_folder + "/User/hot.chp";
    TypeIntoFileDialog(QString::fromStdString(file));
    w->Action(QStringLiteral("actFileSaveProj"))->trigger();
    QVERIFY(fs::exists(file));

    ChooseLottery(w, QStringLiteral("七乐彩"));
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("七乐彩"));
    OpenPlanByMenu(w, file);
    ShowFilterTab(w, TFilterTab::AdvancedB);
    QVERIFY(chk->isChecked());
    QVERIFY2(edt->text().startsWith(QStringLiteral("LWR:20")), qPrintable(edt->text()));
    PickNumbers(w, 1, 10);
    w->pageChipMode->setCurrentIndex(0);
    Click(w->rdbPTDT);
    Click(w->btnChip);
    const QString count = w->lblResultCount->text();
    QCOMPARE(count, QStringLiteral("120"));  // 7 of 10
    const std::string bets = ReadAll(CurTZFile);

    m_messages.clear();
    Click(w->btnFilter);
    QCOMPARE(m_messages, QStringList{QStringLiteral("历史数据不存在：当前彩票还没有开奖数据，无法按“冷温热号过滤”过滤！\r\n"
                                                    "请先通过“数据维护”录入或导入开奖数据，或通过“在线升级”下载历史数据。")});
    QCOMPARE(w->lblResultCount->text(), count);
    QCOMPARE(ReadAll(CurTZFile), bets);

    // 开奖记录 compares with the draws of its own range: a range without
    // draws removes no bet, and the pass runs.
    Click(chk);
    QVERIFY(!chk->isChecked());
    auto* rec = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt10"));
    auto* recEdt = w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt10"));
    QVERIFY(rec && recEdt);
    Click(rec);
    recEdt->setText(QStringLiteral("2026001-2026010;D0;D1;"));
    m_messages.clear();
    Click(w->btnFilter);
    for (const QString& m : m_messages) QVERIFY2(!m.contains(QStringLiteral("历史数据不存在")), qPrintable(m));
    QCOMPARE(w->lblResultCount->text(), count);
    QVERIFY(w->Action(QStringLiteral("actUnDo"))->isEnabled());  // the pass ran
}

// The last plan is read at the start and written anew at the close: one the
// start cannot bring back whole is said at once and kept under a name of its
// own. A 大乐透 plan an earlier build saved with 中7保6, which 大乐透 no longer
// offers, comes back without that wheel; a file that is no plan does not
// come back at all.
void MainWindowTest::aLastPlanTheStartCannotLoadIsSaidAndKept() {
    const std::string last = m_folder + "/LastProj.tmp";
    const auto asideFiles = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("LastProj-", 0) == 0 && e.path().extension() == ".chp") names.push_back(e.path().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    QString codes, wheel;
    {
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        ChooseLottery(w, QStringLiteral("大乐透"));
        QCOMPARE(w->lblLotteryName->text(), QStringLiteral("大乐透"));
        PickNumbers(w, 1, 10);
        w->pageChipMode->setCurrentIndex(1);
        Click(w->rdbBZSS);
        w->cbxBZSS->setCurrentIndex(w->cbxBZSS->findText(QStringLiteral("中5保4")));
        TickSumRow(w, QStringLiteral("K|YYYYY:号码和值:20-30"));
        codes = w->fraChipCode1->GetCodes();
        ProjModified = false;
        QVERIFY(w->close());
        run.End();
    }
    {
        TExtIniFile ini(last);
        QCOMPARE(ini.ReadString("投注", "投注设置", ""), std::string("中5保4"));
        QVERIFY(ini.WriteString("投注", "投注设置", "中7保6"));
    }
    const std::string saved = ReadAll(last);
    QVERIFY(asideFiles().empty());

    m_messages.clear();
    {
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        const std::vector<std::string> aside = asideFiles();
        QCOMPARE(aside.size(), size_t{1});
        QCOMPARE(ReadAll(aside[0]), saved);
        QVERIFY(!FileExists(last));
        wheel = w->cbxBZSS->currentText();
        QVERIFY(!wheel.isEmpty() && wheel != QStringLiteral("中7保6"));
        QCOMPARE(m_messages, QStringList{QStringLiteral("上次的投注方案已调出，以下设置不正确，未被采用：\r\n"
                                                        "标准缩水“中7保6”不适用于大乐透：每注 5 个号码，不能保中 6 个。"
                                                        "现用“%1”。\r\n\r\n原方案文件已另存为：\r\n%2")
                                             .arg(wheel, QString::fromStdString(aside[0]))});
        // The rest of the plan is back.
        QCOMPARE(w->lblLotteryName->text(), QStringLiteral("大乐透"));
        QCOMPARE(w->fraChipCode1->GetCodes(), codes);
        QVERIFY(w->rdbBZSS->isChecked());
        QCOMPARE(w->lblChipMod->text(), QStringLiteral("标准缩水(%1)").arg(wheel));
        QVERIFY(SumRow(w)->isChecked());
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"))->text(), QStringLiteral("K|YYYYY:号码和值:20-30"));
        QVERIFY(!ProjModified);
        QVERIFY(w->close());
        run.End();
    }
    // The close wrote the plan as it now is; the old one stays beside it.
    QVERIFY(FileExists(last));
    QCOMPARE(QString::fromStdString(TExtIniFile(last).ReadString("投注", "投注设置", "")), wheel);
    QCOMPARE(asideFiles().size(), size_t{1});

    // A file that is no plan: nothing of it loads, and it is kept as well.
    WriteFileAtomic(last, "no plan");
    m_messages.clear();
    {
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        const std::vector<std::string> aside = asideFiles();
        QCOMPARE(aside.size(), size_t{2});
        const std::string kept = ReadAll(aside[0]) == "no plan" ? aside[0] : aside[1];
        QCOMPARE(ReadAll(kept), std::string("no plan"));
        QCOMPARE(m_messages, QStringList{QStringLiteral("上次的投注方案未能调出：\r\n对不起，文件不是投注方案文件：%1"
                                                        "\r\n\r\n原方案文件已另存为：\r\n%2")
                                             .arg(QString::fromStdString(last), QString::fromStdString(kept))});
        QVERIFY(w->fraChipCode1->GetCodes().isEmpty());
        QVERIFY(w->close());
        run.End();
    }

    // A last plan that comes back whole is not said, and stays where it is.
    m_messages.clear();
    {
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(asideFiles().size(), size_t{2});
        QVERIFY(FileExists(last));
        run.End();
    }
}

// The rows of one table through every loader of the window: the last plan
// at the start, 批量方案过滤, 批量批量方案过滤, 调出过滤设置, the toolbar's
// 调出方案 and 调出投注方案. A row that cannot be read whole is refused naming
// the file, the filter and the row, and nothing is loaded, filtered or
// changed (the last plan is set aside as it was); a range that merely holds
// no draw loads.
void MainWindowTest::unreadableRowsAreRefusedByEveryLoader() {
    const std::string last = m_folder + "/LastProj.tmp";
    const std::string flt = m_folder + "/User/rows.flt";
    const std::string chp = m_folder + "/User/rows.chp";
    const std::string xwb = m_folder + "/User/rows.xwb";
    const auto asideFiles = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_folder))
            if (e.path().filename().string().rfind("LastProj-", 0) == 0) names.push_back(e.path().string());
        return names;
    };
    // What the filter area shows: the common rows and every fixed row.
    const auto area = [](TfrmMain* w) {
        QStringList shown{w->CommFrame->GetConditionText()};
        for (int i = 1; i <= 33; ++i) {
            const auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt%1").arg(i));
            const auto* edt = w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt%1").arg(i));
            shown << QString::number(chk && chk->isChecked()) + (edt ? edt->text() : QString());
        }
        return shown;
    };
    // A plan as the close writes it: numbers, a bet mode and one filter row.
    {
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        Generate210(w);
        TickSumRow(w, QStringLiteral("K|YYYYYY:号码和值:20-30"));
        ProjModified = false;
        QVERIFY(w->close());
        run.End();
    }
    const std::string plan = ReadAll(last);
    QVERIFY(plan.find("号码和值过滤") != std::string::npos);

    const std::vector<TUnreadableRow> rows = UnreadableRows();
    QVERIFY(rows.size() > 10);
    for (const TUnreadableRow& r : rows) {
        const QString what = QString::fromStdString(r.Condition) + QStringLiteral(": ");
        WriteFile(flt, r.SetText());
        WriteFile(chp, plan);
        QVERIFY(TExtIniFile(chp).WriteString("过滤", r.Filter, r.Condition));
        WriteFile(xwb, "@1 0 --- --- " + flt + "\r\n");
        const std::string rowPlan = ReadAll(chp);
        WriteFile(last, rowPlan);
        for (const std::string& f : asideFiles()) fs::remove(f);
        // The refusal of a loader names the file, the filter and the row.
        const auto refused = [&](const QStringList& said, const std::string& file) {
            return said.size() == 1 && said[0].contains(QString::fromStdString(file)) &&
                   said[0].contains(QString::fromStdString("过滤：" + r.Filter + "\r\n")) &&
                   said[0].contains(QString::fromStdString("条件：" + r.Row + "\r\n"));
        };
        const auto quiet = [](const QStringList& said) {
            return !said.join(QLatin1Char('|')).contains(QStringLiteral("无法读取"));
        };

        m_messages.clear();
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        if (r.Reads()) {
            QVERIFY2(m_messages.isEmpty(), qPrintable(what + m_messages.join('|')));
            QVERIFY2(FileExists(last) && asideFiles().empty(), qPrintable(what));
            QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02 03 04 05 06 07 08 09 10"));
        } else {
            QVERIFY2(refused(m_messages, last) && m_messages[0].startsWith(QStringLiteral("上次的投注方案未能调出")),
                     qPrintable(what + m_messages.join('|')));
            const std::vector<std::string> aside = asideFiles();
            QVERIFY2(aside.size() == 1 && ReadAll(aside[0]) == rowPlan && !FileExists(last), qPrintable(what));
            QVERIFY2(m_messages[0].contains(QString::fromStdString(aside[0])), qPrintable(what));
            QVERIFY2(w->fraChipCode1->GetCodes().isEmpty() && !SumRow(w)->isChecked(), qPrintable(what));
        }

        PickNumbers(w, 11, 16);
        Click(w->btnChip);
        TickSumRow(w, QStringLiteral("K|YYYYYY:号码和值:20-30"));
        const std::string bets = ReadAll(CurTZFile);
        const QStringList before = area(w);

        QStringList batch, batchOfBatches;
        WhenModal<TfrmBatchFlt>([&](TfrmBatchFlt* dlg) {
            dlg->AddFiles({QString::fromStdString(flt)});
            m_messages.clear();
            Click(dlg->btnBatchFilter);
            batch = m_messages;
            Click(dlg->btnClose);
        });
        w->Action(QStringLiteral("actBatchFilter"))->trigger();
        WhenModal<TfrmBatBatFlt>([&](TfrmBatBatFlt* dlg) {
            dlg->AddFiles({QString::fromStdString(xwb)});
            m_messages.clear();
            Click(dlg->btnBatchFilter);
            batchOfBatches = m_messages;
            Click(dlg->btnClose);
        });
        w->Action(QStringLiteral("actBatchBatchFilter"))->trigger();
        if (r.Reads()) {
            QVERIFY2(quiet(batch) && quiet(batchOfBatches), qPrintable(what + batch.join('|')));
        } else {
            QVERIFY2(refused(batch, flt), qPrintable(what + batch.join('|')));
            QVERIFY2(refused(batchOfBatches, flt), qPrintable(what + batchOfBatches.join('|')));
            QVERIFY2(ReadAll(CurTZFile) == bets, qPrintable(what));
        }

        QAction* toolbarLoad = nullptr;
        for (QAction* a : w->findChild<QToolBar*>(QStringLiteral("tbMain"))->actions())
            if (a->text() == QStringLiteral("调出方案")) toolbarLoad = a;
        QVERIFY(toolbarLoad);
        const struct {
            QAction* action;
            std::string file;
        } loads[] = {
            {w->Action(QStringLiteral("actFileLoadFltSet")), flt},
            {toolbarLoad, chp},
            {w->Action(QStringLiteral("actFileLoadProj")), chp},
        };
        for (const auto& load : loads) {
            m_messages.clear();
            TypeIntoFileDialog(QString::fromStdString(load.file));
            load.action->trigger();
            const QString said = what + load.action->text() + QStringLiteral(": ") + m_messages.join('|');
            if (r.Reads()) {
                QVERIFY2(quiet(m_messages), qPrintable(said));
                continue;
            }
            QVERIFY2(refused(m_messages, load.file), qPrintable(said));
            QVERIFY2(area(w) == before, qPrintable(said));
            QVERIFY2(w->fraChipCode1->GetCodes() == QStringLiteral("11 12 13 14 15 16"), qPrintable(said));
        }
        if (!r.Reads()) QCOMPARE(ReadAll(CurTZFile), bets);
        ProjModified = false;
        QVERIFY(w->close());
        run.End();
    }
}

// Something (a user, a sync tool) left a folder where the bet file belongs:
// each action that needs the bet file says so instead of sending the user to
// bet again into a name the folder holds.
void MainWindowTest::aFolderInPlaceOfTheBetFileIsCalledAFolder() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 8);
    Click(w->btnChip);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("28"));
    TickSumRow(w, QStringLiteral("K|YYYYYY:号码和值:20-30"));
    fs::remove(CurTZFile);
    fs::create_directory(CurTZFile);
    const QString folder = QStringLiteral("对不起，这是一个文件夹，不是文件：\r\n") + QString::fromStdString(CurTZFile);
    for (const char* action : {"actFilter", "actSaveResult", "actPrint", "actChipAdd"}) {
        m_messages.clear();
        w->Action(QString::fromUtf8(action))->trigger();
        QVERIFY2(m_messages == QStringList{folder}, qPrintable(action + QStringLiteral(": ") + m_messages.join('|')));
    }
    // 中奖查询 says so as well, instead of asking for bets.
    m_messages.clear();
    WhenModal<TfrmShotQuery>([](TfrmShotQuery* dlg) {
        dlg->btnQuery->click();
        dlg->btnClose->click();
    });
    w->Action(QStringLiteral("actQueryWinResult"))->trigger();
    QCOMPARE(m_messages, QStringList{folder});
    QVERIFY(fs::is_directory(CurTZFile));
}

void MainWindowTest::aRefusedDeleteLeavesUndoAsItWas() {
    {
        TProgramRun run;
        QVERIFY(StartRun(run));
    }
    const auto betsOf = [](int count) {
        std::vector<std::string> bets;
        for (int i = 0; i < count; ++i) bets.push_back("01 02 03 04 05 " + std::to_string(10 + i));
        return TChipRecords::FromLines(bets);
    };
    const std::string file = m_folder + "/~CurTZ.vek";
    SaveChipRecords(file, betsOf(10));

    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("10"));
    QAction* undo = w->Action(QStringLiteral("actUnDo"));
    QVERIFY(!undo->isEnabled());

    // The file shrank behind the list's back: rows 6..8 are no longer there.
    SaveChipRecords(file, betsOf(3));
    auto* model = w->lstResult->model();
    w->lstResult->selectionModel()->select(QItemSelection(model->index(5, 0), model->index(7, 1)),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_messages.clear();
    w->Action(QStringLiteral("actChipDeleteSelect"))->trigger();
    QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，要删除的投注不存在！")});
    QCOMPARE(Header(CurTZFile).RecordCount, 3);
    QVERIFY(!undo->isEnabled());
}

// 投注编辑 of a 双色球 bet of both zones: the grid holds the first zone,
// the second is kept as it was and the bet comes back in its own form.
void MainWindowTest::editingABetKeepsItsSecondZone() {
    {
        TProgramRun run;
        QVERIFY(StartRun(run));
    }
    QVERIFY(CurLottery.HasZoneB && CurLottery.BCount == 1);
    const std::string file = m_folder + "/~CurTZ.vek";
    SaveChipRecords(file, TChipRecords::FromLines({"01 02 03 04 05 06 + 07", "01 02 03 04 05 06 + 06"}));
    auto records = [&file] {
        QStringList out;
        const TChipRecords r = LoadChipRecords(file, CurLottery);
        for (size_t i = 0; i < r.Count(); ++i) out << QString::fromStdString(std::string(r.Text(i))).trimmed();
        return out;
    };

    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("2"));
    auto* view = w->lstResult;
    auto* model = view->model();

    // 确 定 without a change writes each bet back as it was, a second-zone
    // number equal to a first-zone one included.
    for (int row : {0, 1}) {
        const QString bet = ResultText(w, row);
        view->setCurrentIndex(model->index(row, 1));
        bool seen = false;
        WhenModal<TfrmChipEdit>([&](TfrmChipEdit* dlg) {
            const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
            seen = true;
            QCOMPARE(dlg->fraChipCode()->GetCodes(), QStringLiteral("01 02 03 04 05 06"));
            QVERIFY(dlg->lblZoneB()->isVisibleTo(dlg));
            QCOMPARE(dlg->lblZoneB()->text(), QStringLiteral("后区号码：") + bet.right(2));
            QCOMPARE(dlg->GetChip(), bet);
            dlg->btnOK()->click();
        });
        m_messages.clear();
        w->Action(QStringLiteral("actChipEdit"))->trigger();
        QVERIFY(seen);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QCOMPARE(ResultText(w, row), bet);
    }
    QCOMPARE(records(), (QStringList{QStringLiteral("01 02 03 04 05 06 + 07"), QStringLiteral("01 02 03 04 05 06 + 06")}));

    // One more red number: seven bets, each with the blue it had.
    view->setCurrentIndex(model->index(0, 1));
    WhenModal<TfrmChipEdit>([](TfrmChipEdit* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        Click(dlg->fraChipCode()->CodeLabels[10]);
        QCOMPARE(dlg->GetChip(), QStringLiteral("01 02 03 04 05 06 10 + 07"));
        dlg->btnOK()->click();
    });
    m_messages.clear();
    w->Action(QStringLiteral("actChipEdit"))->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("8"));
    const QStringList after = records();
    QCOMPARE(after.size(), 8);
    for (const QString& bet : after) QVERIFY2(bet.size() == 22 && bet.contains(QStringLiteral(" + 0")), qPrintable(bet));
    QCOMPARE(after.filter(QStringLiteral(" + 07")).size(), 7);

    // 添加投注 from a row of both zones keeps its second zone too.
    view->setCurrentIndex(model->index(1, 1));
    const QString second = ResultText(w, 1);
    WhenModal<TfrmChipEdit>([&](TfrmChipEdit* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        QCOMPARE(dlg->GetChip(), second);
        dlg->btnOK()->click();
    });
    w->Action(QStringLiteral("actChipAdd"))->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(records().size(), 9);
    QCOMPARE(records().last(), second);

    // On an empty list a bet of the first zone alone is one bet, not too few
    // numbers for one.
    w->Action(QStringLiteral("actClearResult"))->trigger();
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
    WhenModal<TfrmChipEdit>([](TfrmChipEdit* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        QVERIFY(!dlg->lblZoneB()->isVisibleTo(dlg));
        for (int n : {3, 9, 14, 20, 27, 33}) Click(dlg->fraChipCode()->CodeLabels[n]);
        QCOMPARE(dlg->GetChip(), QStringLiteral("03 09 14 20 27 33"));
        dlg->btnOK()->click();
    });
    w->Action(QStringLiteral("actChipAdd"))->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(records(), QStringList{QStringLiteral("03 09 14 20 27 33")});
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("1"));
}

// One rule at both doors. A record out of order or holding a number twice,
// in either zone, of a lottery with a second zone and of one without: 调出
// and 追加 of a bet file and of a bet text, 过滤 and 中奖查询 over a list
// holding it all refuse it naming the record, for the same reason, and the
// list stays; a start over such a list says the same. What the window lists
// saves as text that opens again.
void MainWindowTest::bothDoorsRefuseARecordAlike() {
    {
        TProgramRun run;
        QVERIFY(StartRun(run));
    }
    SaveChipRecords(m_folder + "/~CurTZ.vek", TChipRecords::FromLines({"05 05 10 12 20 30 + 07"}));
    m_messages.clear();
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QTRY_VERIFY(!m_messages.isEmpty());
    QVERIFY2(m_messages.join('|').contains(QStringLiteral(
                 "对不起，文件第 1 条记录的投注不是“双色球”的投注：\r\n05 05 10 12 20 30 + 07: 号码 05 重复出现！")),
             qPrintable(m_messages.join('|')));

    const auto pickFile = [](const QString& path) {
        WhenModal<QFileDialog>([path](QFileDialog* d) {
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();
        });
    };
    const struct {
        const char* lottery;
        int picks;
        const char* record;
        const char* reason;
    } cases[] = {
        {"双色球", 7, "02 01 03 04 05 06 + 07", "号码未按从小到大顺序排列！"},
        {"双色球", 7, "05 05 10 12 20 30 + 07", "号码 05 重复出现！"},
        {"双色球", 7, "01 02 03 04 05 06 + 09 07", "号码未按从小到大顺序排列！"},
        {"双色球", 7, "01 02 03 04 05 06 + 07 07", "号码 07 重复出现！"},
        {"七乐彩", 8, "01 02 03 04 05 07 06", "号码未按从小到大顺序排列！"},
        {"七乐彩", 8, "01 02 03 04 05 06 06 08", "号码 06 重复出现！"},
    };
    const QString bad = m_dir->path() + QStringLiteral("/bad");
    QString listed;
    for (const auto& c : cases) {
        const QString lottery = QString::fromUtf8(c.lottery);
        if (lottery != listed) {
            if (w->lblLotteryName->text() != lottery) {
                m_answer = QMessageBox::Yes;  // 是否清空投注结果？
                ChooseLottery(w, lottery);
            }
            w->fraChipCode1->ClearCodes();
            PickNumbers(w, 1, c.picks);
            TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-200"));
            listed = lottery;
        }
        // A list of the lottery's own bets, made anew for each record.
        Click(w->btnChip);
        const QString count = w->lblResultCount->text();
        QVERIFY2(count.toInt() > 0, qPrintable(m_messages.join(QLatin1Char('|'))));
        const std::string before = ReadAll(CurTZFile);
        const QString reason = QString::fromUtf8(c.record) + QStringLiteral(": ") + QString::fromUtf8(c.reason);
        const QString notOf = QStringLiteral("的投注不是“") + lottery + QStringLiteral("”的投注：\r\n") + reason;
        const auto expectRefused = [&](const QString& what, const QString& told) {
            QVERIFY2(m_messages.join('|').contains(told), qPrintable(what + QStringLiteral(": ") + m_messages.join('|')));
            QCOMPARE(ReadAll(CurTZFile), before);
            QCOMPARE(w->lblResultCount->text(), count);
        };
        // The doors: a bet file and a bet text, each through 调出 and 追加.
        SaveChipRecords((bad + QStringLiteral(".vek")).toStdString(), TChipRecords::FromLines({c.record}));
        WriteFile((bad + QStringLiteral(".txt")).toStdString(), std::string(c.record) + "\r\n");
        for (const char* action : {"actLoadResult", "actAppendResult"}) {
            for (const auto& [ext, named] : {std::pair{".vek", QStringLiteral("对不起，文件第 1 条记录")},
                                             std::pair{".txt", QStringLiteral("对不起，文件第 1 行")}}) {
                pickFile(bad + QString::fromLatin1(ext));
                m_answer = QMessageBox::No;
                m_messages.clear();
                w->Action(QString::fromLatin1(action))->trigger();
                expectRefused(QString::fromLatin1(action) + QString::fromLatin1(ext), named + notOf);
            }
        }
        // A list holding the record: 过滤 and 中奖查询 read it through the
        // bet file's door.
        SaveChipRecords(CurTZFile, TChipRecords::FromLines({c.record}));
        const std::string holding = ReadAll(CurTZFile);
        const QString inList = QStringLiteral("对不起，文件第 1 条记录") + notOf;
        m_messages.clear();
        Click(w->btnFilter);
        QVERIFY2(m_messages.join('|').contains(inList), qPrintable(m_messages.join('|')));
        QCOMPARE(ReadAll(CurTZFile), holding);
        m_messages.clear();
        WhenModal<TfrmShotQuery>([](TfrmShotQuery* dlg) {
            // A draw typed into the shown boxes: 01, 02, ... in turn.
            auto& combos = dlg->fraKjSingle1->ChipCombos;
            for (size_t i = 0; i < combos.size(); ++i)
                if (!combos[i]->isHidden()) combos[i]->setCurrentIndex(static_cast<int>(i) + 1);
            dlg->btnQuery->click();
            dlg->btnClose->click();
        });
        w->Action(QStringLiteral("actQueryWinResult"))->trigger();
        QVERIFY2(m_messages.join('|').contains(inList), qPrintable(m_messages.join('|')));
    }

    // What the window lists saves as text, and that text opens again.
    Click(w->btnChip);
    const QString count = w->lblResultCount->text();
    const QString text = m_dir->path() + QStringLiteral("/saved.txt");
    WhenModal<QFileDialog>([text](QFileDialog* d) {
        d->selectNameFilter(QStringLiteral("投注结果文件(*.txt)"));
        d->selectFile(text);
        static_cast<QDialog*>(d)->accept();
    });
    m_messages.clear();
    w->Action(QStringLiteral("actSaveResult"))->trigger();
    QCOMPARE(m_messages, QStringList{QStringLiteral("投注结果保存成功！")});
    QVERIFY(QFile::exists(text));
    pickFile(text);
    m_messages.clear();
    w->Action(QStringLiteral("actLoadResult"))->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(w->lblResultCount->text(), count);
}

// Picks or settings that cannot make a bet of 大乐透 are refused in every
// mode with the reason, before anything is written: the list stays, and no
// snapshot is taken for it.
void MainWindowTest::picksThatCannotMakeABetAreRefusedInEveryMode() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    m_answer = QMessageBox::Yes;
    ChooseLottery(w, QStringLiteral("大乐透"));
    PickNumbers(w, 1, 8);
    Click(w->btnChip);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("56"));
    const std::string bets = ReadAll(CurTZFile);
    const bool undoBefore = w->Action(QStringLiteral("actUnDo"))->isEnabled();

    const QString fewer = QStringLiteral("对不起，投注复式至少要选择 5 个号码！");
    const QString head = QStringLiteral("对不起，投注条件设置错误！\r\n\r\n");
    const struct {
        int page;
        QRadioButton* TfrmMain::*mode;
        int picks;
        QLineEdit* TfrmMain::*edit;  // the mode's settings, or null
        const char* settings;
        QString message;
    } cases[] = {
        {0, &TfrmMain::rdbPTDT, 4, &TfrmMain::edtPTDT, "01", fewer},
        {0, &TfrmMain::rdbFZDJ, 4, &TfrmMain::edtFZDJ, "01 02:1-2", fewer},
        {0, &TfrmMain::rdbWHDJ, 4, &TfrmMain::edtWHDJ, "1:0-1", fewer},
        {2, &TfrmMain::rdbQPL, 4, nullptr, "", fewer},
        // A wheel's banker outside the zone, or twice: bets no reader takes.
        {1, &TfrmMain::rdbBZSS, 8, &TfrmMain::edtJDSS, "36", head + QStringLiteral("胆码 36 不在选号范围 01-35 之内。")},
        {1, &TfrmMain::rdbFSSS, 8, &TfrmMain::edtJDSS, "20 20", head + QStringLiteral("胆码 20 重复出现。")},
        {2, &TfrmMain::rdbCoolImmit, 8, &TfrmMain::edtCoolImmit, "36:0-1",
         head + QStringLiteral("冷号 36 不在选号范围 01-35 之内。")},
        // More picks than a bet of five holds.
        {2, &TfrmMain::rdbStdImmit, 8, nullptr, "", QString::fromUtf8(TVekChip::kInjectError)},
    };
    for (const auto& c : cases) {
        w->fraChipCode1->ClearCodes();
        PickNumbers(w, 1, c.picks);
        w->pageChipMode->setCurrentIndex(c.page);
        Click(w->*c.mode);
        QVERIFY((w->*c.mode)->isChecked());
        w->chkJDSS->setChecked(c.edit == &TfrmMain::edtJDSS);
        if (c.edit) (w->*(c.edit))->setText(QString::fromUtf8(c.settings));
        if (c.mode == &TfrmMain::rdbStdImmit) {
            w->cbxShotMin->setCurrentText(QStringLiteral("6"));
            w->cbxShotMax->setCurrentText(QStringLiteral("6"));
        }
        m_messages.clear();
        Click(w->btnChip);
        QVERIFY2(m_messages == QStringList{c.message},
                 qPrintable(QString::fromStdString(w->GetChipMode()) + QStringLiteral(": ") + m_messages.join('|')));
        QCOMPARE(ReadAll(CurTZFile), bets);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("56"));
        QCOMPARE(w->Action(QStringLiteral("actUnDo"))->isEnabled(), undoBefore);
    }
}

// A list damaged four ways (a power cut's zeroed block, a header claiming
// fewer or more records than there are, a file cut mid-record): 过滤,
// 中N保N-1缩水, 投注编辑, 删除 and 添加投注 name the damage in the door's own
// text, none calls the list empty, no file changes, and the list shows one
// count whatever the damage. A start over such a list does the same.
void MainWindowTest::everyActionNamesADamagedList() {
    std::string damagedAtStart;
    QString toldAtStart;
    {
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        Generate210(w);
        TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-40"));
        const std::string sound = ReadAll(CurTZFile);
        const TChipFileHeader header = TChipFileHeader::Decode(sound.data());
        const auto withCounts = [&](int32_t records) {
            std::string b = sound;
            TChipFileHeader h = header;
            h.TotalBets = h.RecordCount = records;
            h.Encode(b.data());
            return b;
        };
        std::string zeroed = sound;
        std::fill(zeroed.begin() + 64, zeroed.begin() + 128, '\0');
        const struct {
            const char* name;
            std::string bytes;
        } damages[] = {
            {"zeroed block", zeroed},
            {"header says fewer", withCounts(100)},
            {"header says more", withCounts(300)},
            {"cut mid-record", sound.substr(0, TChipFileHeader::kSize + 100 * header.RecordSize + 5)},
        };
        const QStringList actions = {QStringLiteral("过滤"), QStringLiteral("actResultShrink1"),
                                     QStringLiteral("actChipEdit"), QStringLiteral("actChipDeleteSelect"),
                                     QStringLiteral("actChipAdd")};
        for (const auto& d : damages) {
            WriteFileAtomic(CurTZFile, d.bytes);
            // The page read again, as a page turn does: the damage is told.
            m_messages.clear();
            w->edtCurPage->setText(QStringLiteral("1"));
            Click(w->btnJumpPage);
            QVERIFY2(m_messages.size() == 1, d.name);
            const QString door = m_messages[0];
            QVERIFY2(!door.contains(QStringLiteral("请先进行投注操作")), qPrintable(door));
            QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
            QCOMPARE(w->lblTotalPage->text(), QStringLiteral("0"));
            QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果文件已损坏"));
            for (const QString& action : actions) {
                m_messages.clear();
                if (action == QStringLiteral("过滤")) {
                    Click(w->btnFilter);
                } else {
                    w->Action(action)->setEnabled(true);
                    w->Action(action)->trigger();
                }
                QVERIFY2(m_messages == QStringList{door},
                         qPrintable(QString::fromUtf8(d.name) + QStringLiteral(" / ") + action + QStringLiteral(": ") +
                                    m_messages.join('|')));
                QVERIFY2(ReadAll(CurTZFile) == d.bytes, qPrintable(action));
                QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
                QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果文件已损坏"));
            }
        }
        damagedAtStart = zeroed;
    }
    // A start over the zeroed list: told once, one count, and 过滤 names it.
    WriteFile(m_folder + "/~CurTZ.vek", damagedAtStart);
    m_messages.clear();
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QTRY_VERIFY(!m_messages.isEmpty());
    toldAtStart = m_messages.last();
    QVERIFY2(toldAtStart.contains(QStringLiteral("零字节")), qPrintable(toldAtStart));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
    QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果文件已损坏"));
    m_messages.clear();
    Click(w->btnFilter);
    QCOMPARE(m_messages, QStringList{toldAtStart});
}

// Whatever replaces the list says whose bets it now holds, in the same step:
// 合并投注 → 返回投注 and 投注 under 大乐透 over a kept 双色球 list give 大乐透
// lists, read and judged as such; and a kept list found at the next start
// after a run that did not end is read as its own lottery's.
void MainWindowTest::whateverReplacesTheListSaysWhoseBetsItHolds() {
    const auto keepSsqListUnderDlt = [this](TfrmMain* w) {
        LoadThreeSsqBets(w);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
        m_answer = QMessageBox::No;
        ChooseLottery(w, QStringLiteral("大乐透"));
        QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于双色球"));
    };
    const QString filtered = QStringLiteral("过滤完毕");
    {
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        keepSsqListUnderDlt(w);

        // 合并投注 of 大乐透 bets, 返回投注: a 大乐透 list.
        const std::string dlt = m_dir->path().toStdString() + "/dlt.txt";
        WriteFile(dlt, "01 02 03 04 05 + 01 02\r\n02 03 04 05 06 + 03 04\r\n");
        bool returned = false;
        WhenModal<TfrmAllInOne>([&](TfrmAllInOne* dlg) {
            WhenModal<QFileDialog>([dlt](QFileDialog* d) {
                d->selectFile(QString::fromStdString(dlt));
                static_cast<QDialog*>(d)->accept();
            });
            Click(dlg->btnAdd);
            Click(dlg->btnMerge);
            Click(dlg->btnReturn);
            returned = true;
        });
        m_messages.clear();
        w->Action(QStringLiteral("actResultUnite"))->trigger();
        QTRY_VERIFY(returned);
        QVERIFY2(m_messages.isEmpty() || !m_messages.join('|').contains(QStringLiteral("不是")),
                 qPrintable(m_messages.join('|')));
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("2"));
        QCOMPARE(ResultText(w, 0), QStringLiteral("01 02 03 04 05 + 01 02"));
        QVERIFY(w->stpInfo->text() != QStringLiteral("投注结果文件已损坏"));
        TickSumRow(w, QStringLiteral("K|YYYYY:号码和值:15-16"));
        m_messages.clear();
        ShowFltInfo = false;
        Click(w->btnFilter);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QCOMPARE(w->stpInfo->text(), filtered);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("1"));
    }
    {
        ResetGlobals();
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        ChooseLottery(w, QStringLiteral("双色球"));
        keepSsqListUnderDlt(w);
        // 投注 of 大乐透 bets over it: the new page is read as 大乐透's.
        m_messages.clear();
        PickNumbers(w, 1, 6);
        Click(w->btnChip);
        QVERIFY2(!m_messages.join('|').contains(QStringLiteral("不是")), qPrintable(m_messages.join('|')));
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("6"));
        QCOMPARE(ResultText(w, 0), QStringLiteral("01 02 03 04 05"));
        QCOMPARE(w->stpInfo->text(), QStringLiteral("投注完毕"));

        // Back to a kept 双色球 list, then a run that does not end: the
        // list and what is kept beside it stay as a crash leaves them.
        ChooseLottery(w, QStringLiteral("双色球"));
        keepSsqListUnderDlt(w);
    }
    // The normal end above removed the work files; a crash would have left
    // them, so they are put back as they were at the end.
    const std::string list = m_folder + "/~CurTZ.vek";
    {
        ResetGlobals();
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        ChooseLottery(w, QStringLiteral("双色球"));
        keepSsqListUnderDlt(w);
        const std::string bets = ReadAll(list), kept = ReadAll(list + ".lot");
        QVERIFY(!kept.empty());
        w->SaveCurLottery();
        run.End();
        WriteFile(list, bets);
        WriteFile(list + ".lot", kept);
    }
    ResetGlobals();
    m_messages.clear();
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("大乐透"));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
    QCOMPARE(ResultText(w, 0), QStringLiteral("01 02 03 04 05 06 + 07"));
    QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于双色球"));
    // Back to 双色球: its own list, shown and judged.
    ChooseLottery(w, QStringLiteral("双色球"));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(ResultText(w, 2), QStringLiteral("03 04 05 06 07 08 + 09"));
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-25"));
    ShowFltInfo = false;
    Click(w->btnFilter);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(w->stpInfo->text(), filtered);
}

// Over a list of another lottery kept across a change of lottery (否), every
// action that reads, replaces, changes or empties the list either refuses by
// its name with every file as it was, or leaves a list that reads whole as
// the lottery the window names; 过滤恢复 then brings the list before back.
void MainWindowTest::everyActionOverAKeptListIsRefusedOrLeavesItWhole() {
    const std::string pluginDir = VEK_TEST_PLUGIN_DIR;
    fs::create_directories(m_folder);
    WriteFileAtomic(m_folder + "/vek.ini",
                    "[功能插件]\r\n注码排序去重=1.0&_&Quorva Lotto&_&" + pluginDir + "/bet_sorter.so\r\n");
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("双色球"));
    const std::string ssq = m_dir->path().toStdString() + "/ssq.txt";
    const std::string dlt = m_dir->path().toStdString() + "/dlt.txt";
    WriteFile(ssq, "01 02 03 04 05 06 + 07\r\n02 03 04 05 06 07 + 08\r\n03 04 05 06 07 08 + 09\r\n");
    WriteFile(dlt, "01 02 03 04 05 + 01 02\r\n02 03 04 05 06 + 03 04\r\n");
    const auto chooseFile = [](const std::string& file) {
        WhenModal<QFileDialog>([file](QFileDialog* d) {
            d->selectFile(QString::fromStdString(file));
            static_cast<QDialog*>(d)->accept();
        });
    };
    chooseFile(ssq);
    w->Action(QStringLiteral("actLoadResult"))->trigger();
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
    m_answer = QMessageBox::No;
    ChooseLottery(w, QStringLiteral("大乐透"));
    const QString keptStatus = QStringLiteral("投注结果属于双色球");
    QCOMPARE(w->stpInfo->text(), keptStatus);
    const TLotteryInfo keptLottery = ListLottery();
    QCOMPARE(Q(keptLottery.LotteryName), QStringLiteral("双色球"));
    const std::string printed = GetExePath(TPrintOutput::kTextFileName);
    TfrmPrintBase::SetDocumentOpener([](const QString&) {});
    const auto noOpener = qScopeGuard([] { TfrmPrintBase::SetDocumentOpener({}); });

    const auto trigger = [w](const char* action) {
        w->Action(QString::fromUtf8(action))->setEnabled(true);
        w->Action(QString::fromUtf8(action))->trigger();
    };
    const auto selectAll = [w] {
        w->lstResult->setCurrentIndex(w->lstResult->model()->index(0, 1));
        w->lstResult->selectAll();
    };
    // In a window, the button that works on the list, then the window closed.
    const auto inWindow = [](auto* typeTag, auto press) {
        using T = std::remove_pointer_t<decltype(typeTag)>;
        WhenModal<T>([press](T* dlg) {
            const auto closeAnyway = qScopeGuard([dlg] {
                if (dlg->isVisible()) dlg->reject();
            });
            press(dlg);
        });
    };
    // Refused: by its name, every file as it was. Whole: the list changed or
    // replaced, read whole as the lottery the window names, and undone.
    // Kept: the same bets, still the kept lottery's.
    enum class Ends { Refused, Whole, Kept };
    const QString refusal = QStringLiteral("对不起，当前投注结果是“双色球”的投注，不符合“大乐透”的规则，不能进行%1！");
    const struct Row {
        const char* action;
        Ends ends;
        const char* refusedAs;  // the name the refusal gives the action
        std::function<void()> run;
    } rows[] = {
        {"投注", Ends::Whole, "",
         [&] {
             PickNumbers(w, 1, 6);
             Click(w->btnChip);
             PickNumbers(w, 1, 6);  // the numbers picked again: none left
         }},
        {"调出投注结果 覆盖", Ends::Whole, "",
         [&] {
             chooseFile(dlt);
             trigger("actLoadResult");
         }},
        {"调出投注结果 追加", Ends::Refused, "追加", [&] { trigger("actAppendResult"); }},
        {"过滤", Ends::Refused, "过滤",
         [&] {
             TickSumRow(w, QStringLiteral("K|YYYYY:号码和值:15-16"));
             Click(w->btnFilter);
         }},
        {"过滤回收", Ends::Refused, "过滤回收", [&] { trigger("actFltCallback"); }},
        {"全部清除", Ends::Whole, "", [&] { trigger("actClearResult"); }},
        {"新建投注方案", Ends::Whole, "",
         [&] {
             ProjModified = false;
             trigger("actFileNewProj");
         }},
        {"删除选中注", Ends::Whole, "",
         [&] {
             w->lstResult->setCurrentIndex(w->lstResult->model()->index(1, 1));
             trigger("actChipDeleteSelect");
             QCOMPARE(TotalBets(CurTZFile), 2);
         }},
        {"添加投注", Ends::Refused, "添加投注",
         [&] {
             w->lstResult->setCurrentIndex(w->lstResult->model()->index(0, 1));
             trigger("actChipAdd");
         }},
        {"投注编辑", Ends::Refused, "投注编辑",
         [&] {
             w->lstResult->setCurrentIndex(w->lstResult->model()->index(0, 1));
             trigger("actChipEdit");
         }},
        {"复制", Ends::Kept, "",
         [&] {
             selectAll();
             trigger("actCopyResult");
             QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("01 02 03 04 05 06 + 07")));
         }},
        {"分解复式", Ends::Refused, "分解复式", [&] { trigger("actResultUnCombine"); }},
        {"中N保N-1缩水", Ends::Refused, "投注结果缩水", [&] { trigger("actResultShrink1"); }},
        {"功能插件", Ends::Refused, "功能插件", [&] { w->menuFuncPlugins->actions().front()->trigger(); }},
        {"合并投注 → 返回投注", Ends::Whole, "",
         [&] {
             inWindow(static_cast<TfrmAllInOne*>(nullptr), [&](TfrmAllInOne* dlg) {
                 // The kept list itself does not join a 大乐透 merge.
                 Click(dlg->btnAddCurrent);
                 QVERIFY2(m_messages.size() == 1 && m_messages[0].startsWith(refusal.arg(QStringLiteral("合并投注"))),
                          qPrintable(m_messages.join('|')));
                 m_messages.clear();
                 chooseFile(dlt);
                 Click(dlg->btnAdd);
                 Click(dlg->btnMerge);
                 Click(dlg->btnReturn);
             });
             trigger("actResultUnite");
         }},
        {"随机选注", Ends::Refused, "随机选注", [&] { trigger("actRandSelect"); }},
        {"乱序重排", Ends::Kept, "", [&] { trigger("actResultChaos"); }},
        {"排序", Ends::Kept, "", [&] { trigger("actResultSort"); }},
        {"过滤前校验", Ends::Refused, "过滤前校验", [&] { trigger("actFltValidateBefore"); }},
        {"批量方案过滤", Ends::Refused, "批量过滤",
         [&] {
             inWindow(static_cast<TfrmBatchFlt*>(nullptr), [](TfrmBatchFlt* dlg) { Click(dlg->btnBatchFilter); });
             trigger("actBatchFilter");
         }},
        {"批量批量方案过滤", Ends::Refused, "批量过滤",
         [&] {
             inWindow(static_cast<TfrmBatBatFlt*>(nullptr), [](TfrmBatBatFlt* dlg) { Click(dlg->btnBatchFilter); });
             trigger("actBatchBatchFilter");
         }},
        {"二奖缩水校验", Ends::Refused, "二奖缩水校验",
         [&] {
             inWindow(static_cast<TfrmValidate26*>(nullptr), [](TfrmValidate26* dlg) { Click(dlg->btnStat); });
             trigger("actValidate26");
         }},
        {"中奖查询", Ends::Refused, "中奖查询",
         [&] {
             inWindow(static_cast<TfrmShotQuery*>(nullptr), [](TfrmShotQuery* dlg) { dlg->btnQuery->click(); });
             trigger("actQueryWinResult");
         }},
        {"号码分布统计", Ends::Refused, "投注结果统计",
         [&] {
             inWindow(static_cast<TfrmResultStat*>(nullptr), [](TfrmResultStat* dlg) { dlg->btnQuery->click(); });
             trigger("actCodeDistStat");
         }},
        {"结果分布统计", Ends::Refused, "投注结果统计",
         [&] {
             inWindow(static_cast<TfrmResultStat2*>(nullptr), [](TfrmResultStat2*) {});
             trigger("actResultDistStat");
         }},
        {"打印 → 输出为文本", Ends::Kept, "",
         [&] {
             inWindow(static_cast<TfrmResultPrint*>(nullptr), [](TfrmResultPrint* dlg) { Click(dlg->btnText); });
             trigger("actPrint");
             const std::string text = ReadAll(printed);
             QVERIFY2(text.find("处理后注数: 3 注") != std::string::npos, qPrintable(Q(text) + m_messages.join(QLatin1Char('|'))));
             QVERIFY2(text.find("03-04-05-06-07-08") != std::string::npos, text.c_str());
         }},
        {"保存投注结果", Ends::Kept, "",
         [&] {
             const std::string saved = m_dir->path().toStdString() + "/saved.vek";
             chooseFile(saved);
             trigger("actSaveResult");
             QCOMPARE(ReadAll(saved), ReadAll(CurTZFile));
         }},
    };
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<std::string> keptBets = BetsOf(CurTZFile);
    const QStringList refusedInWindow = {QStringLiteral("批量过滤"), QStringLiteral("二奖缩水校验"),
                                         QStringLiteral("中奖查询"), QStringLiteral("投注结果统计")};
    for (const Row& row : rows) {
        const QString name = QString::fromUtf8(row.action);
        QCOMPARE(sorted(BetsOf(CurTZFile)), keptBets);
        QCOMPARE(w->stpInfo->text(), keptStatus);
        const std::string before = ReadAll(CurTZFile), beforeWhose = ReadAll(CurTZFile + ".lot");
        m_messages.clear();
        {
            // A refused action opens no window, unless the refusal is the
            // window's own.
            std::unique_ptr<TRejectShownDialogs> closer;
            if (row.ends == Ends::Refused && !refusedInWindow.contains(QString::fromUtf8(row.refusedAs)))
                closer = std::make_unique<TRejectShownDialogs>();
            row.run();
            QTest::qWait(20);
            if (closer) QVERIFY2(closer->Shown.isEmpty(), qPrintable(name + QStringLiteral(": ") + closer->Shown.join('|')));
        }
        if (QTest::currentTestFailed()) QFAIL(qPrintable(name));
        if (row.ends == Ends::Refused) {
            QVERIFY2(m_messages.size() == 1 && m_messages[0].startsWith(refusal.arg(QString::fromUtf8(row.refusedAs))),
                     qPrintable(name + QStringLiteral(": ") + m_messages.join('|')));
            QVERIFY2(ReadAll(CurTZFile) == before, qPrintable(name));
            QVERIFY2(ReadAll(CurTZFile + ".lot") == beforeWhose, qPrintable(name));
            QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
            QCOMPARE(w->stpInfo->text(), keptStatus);
            continue;
        }
        // The list reads whole as the lottery the window names: the current
        // one, or the one its status line names.
        QVERIFY2(!m_messages.join('|').contains(QStringLiteral("不符合")), qPrintable(name + m_messages.join('|')));
        const TLotteryInfo whose = ListLottery();
        QVERIFY2(ListReadAs(whose).isEmpty(), qPrintable(name + QStringLiteral(": ") + ListReadAs(whose)));
        QVERIFY2(whose.LotteryID == CurLottery.LotteryID ||
                     w->stpInfo->text() == QStringLiteral("投注结果属于") + Q(whose.LotteryName),
                 qPrintable(name + QStringLiteral(": ") + w->stpInfo->text()));
        QVERIFY2(TResultEdit::KeptListLottery(CurTZFile) == whose.LotteryID, qPrintable(name));
        QVERIFY2(w->lblResultCount->text() == QString::number(TotalBets(CurTZFile)), qPrintable(name));
        if (row.ends == Ends::Kept) {
            QVERIFY2(whose.LotteryName == "双色球", qPrintable(name));
            QVERIFY2(sorted(BetsOf(CurTZFile)) == keptBets, qPrintable(name));
            continue;
        }
        QVERIFY2(ReadAll(CurTZFile) != before, qPrintable(name));
        // 过滤恢复 brings the list before back, as the kept list it was.
        m_messages.clear();
        QVERIFY2(w->Action(QStringLiteral("actUnDo"))->isEnabled(), qPrintable(name));
        w->Action(QStringLiteral("actUnDo"))->trigger();
        QVERIFY2(m_messages.isEmpty(), qPrintable(name + m_messages.join('|')));
        QVERIFY2(ReadAll(CurTZFile) == before, qPrintable(name));
        QVERIFY2(TResultEdit::KeptListLottery(CurTZFile) == keptLottery.LotteryID, qPrintable(name));
        QVERIFY2(ListLottery().LotteryID == keptLottery.LotteryID, qPrintable(name));
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
    }

    // Every row deleted: an empty list is every lottery's. 缩水 answers as
    // for any empty list, and 添加投注 adds a 大乐透 bet that reads as one.
    selectAll();
    trigger("actChipDeleteSelect");
    QCOMPARE(TotalBets(CurTZFile), 0);
    QCOMPARE(w->stpInfo->text(), QStringLiteral("就绪"));
    m_messages.clear();
    trigger("actResultShrink1");
    QCOMPARE(m_messages, QStringList{QStringLiteral("投注结果为空，请先进行投注操作！")});
    QCOMPARE(TotalBets(CurTZFile), 0);
    m_messages.clear();
    WhenModal<TfrmChipEdit>([](TfrmChipEdit* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        dlg->SetChip(QStringLiteral("03 09 14 20 27 + 01 02"));
        dlg->btnOK()->click();
    });
    trigger("actChipAdd");
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QCOMPARE(TotalBets(CurTZFile), 1);
    QCOMPARE(ResultText(w, 0), QStringLiteral("03 09 14 20 27 + 01 02"));
    QVERIFY(ListReadAs(CurLottery).isEmpty());
    QCOMPARE(ListLottery().LotteryID, CurLottery.LotteryID);
}

// The bets a pass under 双色球 removed stay 双色球's after a change to 大乐透,
// whether the list was kept (否) or emptied (是): the actions that read them
// refuse by name with every file as it was, and 被滤除注校验 reads them again
// once 双色球 is back.
void MainWindowTest::removedBetsStayTheirOwnLotterysAfterAChange() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("双色球"));
    LoadThreeSsqBets(w);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-30"));
    ShowFltInfo = false;
    Click(w->btnFilter);
    const std::vector<std::string> removed = BetsOf(FltTZFile);
    QVERIFY(std::find(removed.begin(), removed.end(), "03 04 05 06 07 08 + 09") != removed.end());
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        m_answer = answer;
        ChooseLottery(w, QStringLiteral("大乐透"));
        const std::vector<std::string> files = {CurTZFile, CurTZFile + ".lot", FltTZFile, FltTZFile + ".lot"};
        std::vector<std::string> before;
        for (const std::string& f : files) before.push_back(ReadAll(f));
        std::remove(FltCheckFile.c_str());
        for (const char* action : {"actFltValidateRemoved", "actFltCallback"}) {
            // Over the kept list 过滤回收 refuses in the list's name, in the
            // same words.
            const QString name = QString::fromUtf8(action == std::string("actFltCallback") ? "过滤回收" : "被滤除注校验");
            m_messages.clear();
            {
                TRejectShownDialogs closer;
                w->Action(QString::fromUtf8(action))->trigger();
                QTest::qWait(20);
            }
            QVERIFY2(m_messages.size() == 1 &&
                         m_messages[0].contains(
                             QStringLiteral("“双色球”的投注，不符合“大乐透”的规则，不能进行%1！").arg(name)),
                     qPrintable(name + QStringLiteral(": ") + m_messages.join('|')));
            for (size_t i = 0; i < files.size(); ++i) QVERIFY2(ReadAll(files[i]) == before[i], files[i].c_str());
            QVERIFY(!FileExists(FltCheckFile));
        }
        ChooseLottery(w, QStringLiteral("双色球"));
        m_messages.clear();
        w->Action(QStringLiteral("actFltValidateRemoved"))->trigger();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        TfrmFltValidate* form = TfrmFltValidate::Existing();
        QVERIFY(form);
        QCOMPARE(sorted(form->Chips()), sorted(removed));
    }
}

// 新建投注方案 empties the list it stops showing, behind a snapshot 过滤恢复
// brings back; and the counts of a pass over compounds expanded first are
// single bets, read from the files.
void MainWindowTest::theWindowShowsTheListEveryActionWorksOn() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    Generate210(w);
    const std::string bets = ReadAll(CurTZFile);
    ProjModified = false;
    w->Action(QStringLiteral("actFileNewProj"))->trigger();
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
    QCOMPARE(TotalBets(CurTZFile), 0);
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-40"));
    m_messages.clear();
    Click(w->btnFilter);
    QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，请先进行投注操作！")});
    QCOMPARE(TotalBets(CurTZFile), 0);
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QCOMPARE(ReadAll(CurTZFile), bets);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("210"));

    // Two records, a compound of 7 (7 bets) and a single bet, expanded
    // before they are judged: 8 bets before, 8 after.
    const std::string text = m_dir->path().toStdString() + "/mixed.txt";
    WriteFile(text, "01 02 03 04 05 06 07 + 01\r\n01 02 03 04 05 08 + 02\r\n");
    WhenModal<QFileDialog>([text](QFileDialog* d) {
        d->selectFile(QString::fromStdString(text));
        static_cast<QDialog*>(d)->accept();
    });
    w->Action(QStringLiteral("actLoadResult"))->trigger();
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("2"));
    AppIni->WriteBool("SYSTEM", "UncombineBeforeFlt", true);
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:15-40"));
    m_messages.clear();
    Click(w->btnFilter);
    QVERIFY2(m_messages.size() == 1 && m_messages[0].startsWith(QStringLiteral("过滤前为：8 注。\r\n过滤后为：8 注。")),
             qPrintable(m_messages.join('|')));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("8"));
}

namespace {

// Answers every modal dialog of type T with `act` while it lives: an action
// refused before it opens its dialog leaves nothing behind for the next.
template <class T>
class TAnswerWhileAlive {
public:
    explicit TAnswerWhileAlive(std::function<void(T*)> act) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible() || dlg == m_last) return;
            m_last = dlg;
            act(dlg);
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QPointer<T> m_last;
};

// The files a list and its undo steps live in, with their bytes.
std::map<std::string, std::string> ListFiles(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && (name.starts_with("~CurTZ.vek") || (name.starts_with("~undo") && name != "~undo.int" &&
                                                                        name != "~undo.idx")))
            out[name] = ReadAll(e.path().string());
    }
    return out;
}

// Ends `run` as a killed run leaves the program folder: the "~" files stay.
void EndAsKilled(TProgramRun& run, const std::string& folder) {
    std::map<std::string, std::string> left;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename().string().starts_with("~"))
            left[e.path().string()] = ReadAll(e.path().string());
    run.End();
    for (const auto& [path, bytes] : left) WriteFile(path, bytes);
    ResetGlobals();
}

const char* const kSsqText = "01 02 03 04 05 06 + 07\r\n03 08 12 19 25 31 + 11\r\n05 10 15 20 25 30 + 16\r\n";
const char* const kDltText = "01 02 03 04 05 + 01 02\r\n02 03 04 05 06 + 03 04\r\n";

}  // namespace

// Under 大乐透 with three 双色球 bets kept (否 to the switch question), every
// command that takes an undo snapshot either refuses, with the list, its note
// and the snapshots as they were, or is undone by 过滤恢复: the three bets
// back, read as 双色球's.
void MainWindowTest::everySnapshotOverAKeptListIsUndoneWithItsLottery() {
    const std::string plugins = VEK_TEST_PLUGIN_DIR;
    fs::create_directories(m_folder);
    WriteFileAtomic(m_folder + "/vek.ini", "[功能插件]\r\n注码排序去重=1.0&_&Quorva Lotto&_&" + plugins +
                                               "/bet_sorter.so\r\n");
    const std::string ssq = m_dir->path().toStdString() + "/ssq.txt";
    const std::string dlt = m_dir->path().toStdString() + "/dlt.txt";
    WriteFile(ssq, std::string(kSsqText) + "07 14 21 28 32 33 + 01\r\n");
    WriteFile(dlt, kDltText);
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    {
        TAnswerWhileAlive<QFileDialog> open([&](QFileDialog* d) {
            d->selectFile(QString::fromStdString(ssq));
            static_cast<QDialog*>(d)->accept();
        });
        w->Action(QStringLiteral("actLoadResult"))->trigger();
    }
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("4"));
    // A filter pass leaves one bet for 过滤回收 to bring back.
    TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-130"));
    ShowFltInfo = false;
    Click(w->btnFilter);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
    const std::string kept = ReadAll(CurTZFile);
    m_answer = QMessageBox::No;
    ChooseLottery(w, QStringLiteral("大乐透"));
    QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于双色球"));

    const auto pickDlt = [&](QFileDialog* d) {
        d->selectFile(QString::fromStdString(dlt));
        static_cast<QDialog*>(d)->accept();
    };
    const struct {
        const char* name;
        std::function<void()> run;
    } actions[] = {
        {"投注", [&] { PickNumbers(w, 1, 10); Click(w->btnChip); }},
        {"调出投注结果", [&] {
             TAnswerWhileAlive<QFileDialog> open(pickDlt);
             w->Action(QStringLiteral("actLoadResult"))->trigger();
         }},
        {"追加", [&] {
             TAnswerWhileAlive<QFileDialog> open(pickDlt);
             w->Action(QStringLiteral("actAppendResult"))->trigger();
         }},
        {"功能插件", [&] { w->menuFuncPlugins->actions().front()->trigger(); }},
        {"返回投注", [&] {
             TAnswerWhileAlive<QFileDialog> open(pickDlt);
             TAnswerWhileAlive<TfrmAllInOne> merge([](TfrmAllInOne* dlg) {
                 Click(dlg->btnAdd);
                 Click(dlg->btnMerge);
                 Click(dlg->btnReturn);
                 if (dlg->isVisible()) dlg->reject();
             });
             w->Action(QStringLiteral("actResultUnite"))->trigger();
         }},
        {"随机选注", [&] {
             TAnswerWhileAlive<TfrmRandSelect> random([](TfrmRandSelect* dlg) {
                 dlg->edtMoney1->setText(QStringLiteral("4"));
                 Click(dlg->btnStart);
                 dlg->reject();
             });
             w->Action(QStringLiteral("actRandSelect"))->trigger();
         }},
        {"删除选中注", [&] {
             w->lstResult->selectRow(0);
             w->Action(QStringLiteral("actChipDeleteSelect"))->setEnabled(true);
             w->Action(QStringLiteral("actChipDeleteSelect"))->trigger();
         }},
        {"投注结果缩水", [&] { w->Action(QStringLiteral("actResultShrink1"))->trigger(); }},
        {"过滤", [&] {
             TickSumRow(w, QStringLiteral("K|YYYYY:号码和值:15-16"));
             Click(w->btnFilter);
         }},
        {"批量过滤", [&] {
             TAnswerWhileAlive<TfrmBatchFlt> batch([](TfrmBatchFlt* dlg) {
                 Click(dlg->btnBatchFilter);
                 dlg->reject();
             });
             w->Action(QStringLiteral("actBatchFilter"))->trigger();
         }},
        {"过滤回收", [&] {
             TAnswerWhileAlive<TfrmFltCallback> back([](TfrmFltCallback* dlg) {
                 if (dlg->lstFilterTZ->count() > 0) dlg->lstFilterTZ->item(0)->setCheckState(Qt::Checked);
                 Click(dlg->btnCallback);
                 Click(dlg->btnClose);
             });
             w->Action(QStringLiteral("actFltCallback"))->trigger();
         }},
    };
    for (const auto& a : actions) {
        const QString name = QString::fromUtf8(a.name);
        const auto before = ListFiles(m_folder);
        m_messages.clear();
        a.run();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        if (ReadAll(CurTZFile) == kept) {
            // Refused: said aloud, and nothing of the list or its undo
            // steps touched.
            QVERIFY2(!m_messages.isEmpty(), qPrintable(name));
            QVERIFY2(ListFiles(m_folder) == before, qPrintable(name + QStringLiteral(": ") + m_messages.join('|')));
            continue;
        }
        QVERIFY2(w->Action(QStringLiteral("actUnDo"))->isEnabled(), qPrintable(name));
        m_messages.clear();
        w->Action(QStringLiteral("actUnDo"))->trigger();
        QVERIFY2(m_messages.isEmpty(), qPrintable(name + QStringLiteral(": ") + m_messages.join('|')));
        QVERIFY2(ReadAll(CurTZFile) == kept, qPrintable(name));
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
        QCOMPARE(ResultText(w, 1), QStringLiteral("03 08 12 19 25 31 + 11"));
        QVERIFY2(w->stpInfo->text() == QStringLiteral("投注结果属于双色球"), qPrintable(name + w->stpInfo->text()));
    }

    // A snapshot that cannot be kept (its file's place taken by a folder)
    // stops the command before the list is replaced, and says why.
    fs::create_directories(m_folder + "/~undo.int/x");
    const auto before = ListFiles(m_folder);
    m_messages.clear();
    Click(w->btnChip);  // 01-10 still picked
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(QStringLiteral("过滤恢复")), qPrintable(m_messages[0]));
    QVERIFY(ListFiles(m_folder) == before);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
    fs::remove_all(m_folder + "/~undo.int");

    // A refused 调出 takes no step: 过滤恢复 goes back past it to the list
    // before the last one that replaced it.
    m_answer = QMessageBox::Yes;
    ChooseLottery(w, QStringLiteral("双色球"));
    ChooseLottery(w, QStringLiteral("大乐透"));
    Click(w->fraChipCode1->btnClear());
    PickNumbers(w, 1, 7);
    Click(w->btnChip);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("21"));
    const std::string first = ReadAll(CurTZFile);
    Click(w->fraChipCode1->CodeLabels[8]);
    Click(w->btnChip);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("56"));
    WriteFile(dlt, "01 02 03 04 05 + 01 13\r\n");
    m_messages.clear();
    {
        TAnswerWhileAlive<QFileDialog> open(pickDlt);
        w->Action(QStringLiteral("actLoadResult"))->trigger();
    }
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("56"));
    w->Action(QStringLiteral("actUnDo"))->trigger();
    QVERIFY(ReadAll(CurTZFile) == first);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("21"));
}

// Whatever the note beside the list says (nothing, garbage, another list's
// lottery, a lottery that does not exist, the entry of the list before a
// crash replaced it), the next start and a change of lottery read the list as
// the bets it holds.
void MainWindowTest::theListIsReadAsItsOwnLotteryWhateverTheNoteSays() {
    const std::string list = m_folder + "/~CurTZ.vek";
    const std::string note = list + ".lot";
    const std::string ssqBets = [] {
        QTemporaryDir d;
        const std::string f = d.path().toStdString() + "/b.vek";
        SaveChipRecords(f, TChipRecords::FromLines({"01 02 03 04 05 06 + 07", "03 08 12 19 25 31 + 11",
                                                    "05 10 15 20 25 30 + 16"}));
        return ReadAll(f);
    }();
    const struct {
        const char* note;  // nullptr: none
        int lottery;       // the current one at start
    } notes[] = {{"", 2}, {"x7#\x01garbage", 2}, {nullptr, 2}, {"2\r\n", 2}, {"999\r\n", 2}, {"999\r\n", 1}};
    for (const auto& n : notes) {
        const QString row = QStringLiteral("note %1 under %2").arg(n.note ? n.note : "(none)").arg(n.lottery);
        {
            fs::create_directories(m_folder);
            TExtIniFile ini(m_folder + "/vek.ini");
            ini.WriteInteger("SYSTEM", "CurLotteryID", n.lottery);
        }
        WriteFile(list, ssqBets);
        if (n.note)
            WriteFile(note, n.note);
        else
            fs::remove(note);
        ResetGlobals();
        m_messages.clear();
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        QVERIFY2(m_messages.isEmpty(), qPrintable(row + m_messages.join('|')));
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
        QCOMPARE(ResultText(w, 2), QStringLiteral("05 10 15 20 25 30 + 16"));
        if (n.lottery == 2) {
            QVERIFY2(w->stpInfo->text() == QStringLiteral("投注结果属于双色球"), qPrintable(row + w->stpInfo->text()));
            m_answer = QMessageBox::No;
            ChooseLottery(w, QStringLiteral("双色球"));
        } else {
            QVERIFY2(w->stpInfo->text().contains(QStringLiteral("“双色球”")), qPrintable(row + w->stpInfo->text()));
        }
        // Its own lottery: listed and judged without a word of damage.
        QVERIFY2(m_messages.isEmpty(), qPrintable(row + m_messages.join('|')));
        TickSumRow(w, QStringLiteral("K|YYYYYYY:号码和值:20-60"));
        ShowFltInfo = false;
        Click(w->btnFilter);
        QVERIFY2(m_messages.isEmpty(), qPrintable(row + m_messages.join('|')));
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("1"));
        run.End();
    }

    // No note beside 大乐透 bets under 双色球: among the lotteries that read
    // them whole, the one whose single bet they are.
    {
        ResetGlobals();
        {
            TExtIniFile ini(m_folder + "/vek.ini");
            ini.WriteInteger("SYSTEM", "CurLotteryID", 1);
        }
        SaveChipRecords(list, TChipRecords::FromLines({"01 02 03 04 05 + 01 02", "02 03 04 05 06 + 03 04"}));
        fs::remove(note);
        m_messages.clear();
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于大乐透"));
        QCOMPARE(ResultText(w, 1), QStringLiteral("02 03 04 05 06 + 03 04"));
    }

    // A note naming 大乐透 beside a 双色球 list seen only at a change of
    // lottery: the list is read as the lottery chosen before it is called
    // damaged.
    ResetGlobals();
    {
        TExtIniFile ini(m_folder + "/vek.ini");
        ini.WriteInteger("SYSTEM", "CurLotteryID", 1);
    }
    {
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        PickNumbers(w, 1, 7);
        Click(w->btnChip);
        m_answer = QMessageBox::No;
        ChooseLottery(w, QStringLiteral("大乐透"));
        const std::string seven = ReadAll(CurTZFile);
        // The list replaced behind the window's back by 大乐透 bets, as a
        // run that died between the two renames leaves it.
        SaveChipRecords(list, TChipRecords::FromLines({"01 02 03 04 05 + 01 02", "02 03 04 05 06 + 03 04"}));
        m_messages.clear();
        ChooseLottery(w, QStringLiteral("双色球"));
        QVERIFY2(!m_messages.join('|').contains(QStringLiteral("不是")), qPrintable(m_messages.join('|')));
        QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于大乐透"));
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("2"));
        QCOMPARE(ResultText(w, 1), QStringLiteral("02 03 04 05 06 + 03 04"));
        QVERIFY(seven != ReadAll(CurTZFile));
        // Back under 大乐透 they are its own; replaced once more, by 双色球
        // bets, they are read as the lottery chosen next.
        ChooseLottery(w, QStringLiteral("大乐透"));
        QCOMPARE(w->stpInfo->text(), QStringLiteral("就绪"));
        WriteFile(list, ssqBets);
        ChooseLottery(w, QStringLiteral("双色球"));
        QVERIFY2(m_messages.size() == 1, qPrintable(m_messages.join('|')));  // the question of the switch above
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
        QVERIFY2(w->stpInfo->text().contains(QStringLiteral("“双色球”")), qPrintable(w->stpInfo->text()));
    }

    // Killed between the list's rename and the note's, both ways: 投注 of
    // 大乐透 bets over a kept 双色球 list, and 过滤恢复 of that list.
    for (const bool undo : {false, true}) {
        ResetGlobals();
        std::string noteBefore, listAfter;
        {
            TProgramRun run;
            TfrmMain* w = StartRun(run);
            QVERIFY(w);
            ChooseLottery(w, QStringLiteral("双色球"));
            const std::string text = m_dir->path().toStdString() + "/ssq.txt";
            WriteFile(text, kSsqText);
            TAnswerWhileAlive<QFileDialog> open([&](QFileDialog* d) {
                d->selectFile(QString::fromStdString(text));
                static_cast<QDialog*>(d)->accept();
            });
            w->Action(QStringLiteral("actLoadResult"))->trigger();
            m_answer = QMessageBox::No;
            ChooseLottery(w, QStringLiteral("大乐透"));
            PickNumbers(w, 1, 10);
            Click(w->btnChip);
            QCOMPARE(w->lblResultCount->text(), QStringLiteral("252"));
            if (undo) {
                noteBefore = ReadAll(note);
                w->Action(QStringLiteral("actUnDo"))->trigger();
                QCOMPARE(w->lblResultCount->text(), QStringLiteral("3"));
            } else {
                w->Action(QStringLiteral("actUnDo"))->trigger();
                noteBefore = ReadAll(note);
                Click(w->btnChip);
                QCOMPARE(w->lblResultCount->text(), QStringLiteral("252"));
            }
            listAfter = ReadAll(list);
            EndAsKilled(run, m_folder);
        }
        WriteFile(note, noteBefore);
        m_messages.clear();
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QVERIFY(ReadAll(list) == listAfter);
        QCOMPARE(w->lblResultCount->text(), undo ? QStringLiteral("3") : QStringLiteral("252"));
        QCOMPARE(ResultText(w, 0), undo ? QStringLiteral("01 02 03 04 05 06 + 07") : QStringLiteral("01 02 03 04 05"));
        QVERIFY(w->stpInfo->text() != QStringLiteral("投注结果文件已损坏"));
        // Under either lottery.
        ChooseLottery(w, QStringLiteral("双色球"));
        ChooseLottery(w, QStringLiteral("大乐透"));
        QVERIFY2(m_messages.isEmpty() || !m_messages.join('|').contains(QStringLiteral("不是")),
                 qPrintable(m_messages.join('|')));
        run.End();
    }
}

// The promise of the switch question (清空后仍可用“过滤恢复”找回) holds across a
// run that was killed: the next start offers the cleared bets, with their
// lottery; when the record of the steps is gone it says so.
void MainWindowTest::undoStepsOutliveARunThatDidNotEnd() {
    for (const bool indexLost : {false, true}) {
        ResetGlobals();
        std::string bets;
        {
            TProgramRun run;
            TfrmMain* w = StartRun(run);
            QVERIFY(w);
            ChooseLottery(w, QStringLiteral("双色球"));
            PickNumbers(w, 1, 8);
            Click(w->btnChip);
            QCOMPARE(w->lblResultCount->text(), QStringLiteral("28"));
            bets = ReadAll(CurTZFile);
            m_answer = QMessageBox::Yes;
            ChooseLottery(w, QStringLiteral("大乐透"));
            QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
            w->SaveCurLottery();
            EndAsKilled(run, m_folder);
        }
        if (indexLost) fs::remove(m_folder + "/~undo.idx");
        m_messages.clear();
        TProgramRun run;
        TfrmMain* w = StartRun(run);
        QVERIFY(w);
        QCOMPARE(w->lblLotteryName->text(), QStringLiteral("大乐透"));
        if (indexLost) {
            QVERIFY(!w->Action(QStringLiteral("actUnDo"))->isEnabled());
            QVERIFY2(w->stpInfo->text().contains(QStringLiteral("过滤恢复")), qPrintable(w->stpInfo->text()));
            continue;
        }
        QVERIFY(w->Action(QStringLiteral("actUnDo"))->isEnabled());
        w->Action(QStringLiteral("actUnDo"))->trigger();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QVERIFY(ReadAll(CurTZFile) == bets);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("28"));
        QCOMPARE(w->stpInfo->text(), QStringLiteral("投注结果属于双色球"));
    }
}

QTEST_MAIN(MainWindowTest)

#include "main_window_test.moc"
