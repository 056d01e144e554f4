// The main window as a new user meets it, on a 1024 x 768 screen: edits that
// must not lose bets, questions that must not lose a plan, file kinds that
// match what the dialog showed, bad entries that are refused aloud, Chinese
// standard dialogs, help in front of the dialog that asked for it, a splash
// that shows its picture, keyboard use of the result list.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QExposeEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/chip/fra_chip_code.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/data/help_viewer.h"
#include "app/filter/frm_base_batch_flt.h"
#include "app/filter/frm_dll_flt_manage.h"
#include "app/filter/frm_flt_base.h"
#include "app/main/app_start.h"
#include "app/main/fra_comm_flt.h"
#include "app/main/frm_lottery_select.h"
#include "app/main/frm_main.h"
#include "app/main/main_widgets.h"
#include "app/stat/frm_flt_assistant.h"
#include "app/stat/frm_shot_query.h"
#include "engine/chip/chip_file.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/main/lottery_catalog.h"
#include "engine/main/result_edit.h"

#include "program_test_util.h"

using namespace vek;
using namespace vek::test;

namespace {

// The file dialog: picks the name filter at `filterIndex` (-1: keeps the one
// shown), records the filters it offered and accepts `path` (empty: cancels).
struct FileAnswer {
    QStringList filters;
    QString shownFilter;
    void Answer(const QString& path, int filterIndex = -1) {
        WhenModal<QFileDialog>([this, path, filterIndex](QFileDialog* d) {
            filters = d->nameFilters();
            shownFilter = d->selectedNameFilter();
            if (path.isEmpty()) {
                d->reject();
                return;
            }
            if (filterIndex >= 0) d->selectNameFilter(filters.value(filterIndex));
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();
        });
    }
};

// A button's caption without its keyboard mnemonic ("是(&Y)" → "是").
QString Plain(QString text) {
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
    return text.remove(mnemonic).trimmed();
}

// Holds back the first expose of the splash window for a moment, as an X
// server with a window manager does, and counts the paints of its picture.
class LateExposure : public QObject {
public:
    int picturePaints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Expose && !m_held) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("frmSplash") && top->windowHandle() == o) {
                    m_held = true;
                    QPointer<QWindow> window(top->windowHandle());
                    QTimer::singleShot(30, [window] {
                        if (!window) return;
                        QExposeEvent late(QRegion(QRect(QPoint(), window->size())));
                        QCoreApplication::sendEvent(window, &late);
                    });
                    return true;
                }
        }
        if (e->type() == QEvent::Paint) {
            auto* label = qobject_cast<QLabel*>(o);
            if (label && label->objectName() == QLatin1String("Image1") &&
                label->window()->objectName() == QLatin1String("frmSplash") && !label->pixmap().isNull())
                ++picturePaints;
        }
        return false;
    }

private:
    bool m_held = false;
};

// Notes every window that opens over the main window, whether its frame lies
// inside the free area of the screen, and closes it (the innermost modal
// first). Windows that open without a modal loop are noted by Check().
class WindowWatch : public QObject {
public:
    explicit WindowWatch(QWidget* main) : m_main(main) {
        connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
        m_timer.start(20);
    }
    QStringList Seen, Outside;
    // Notes and closes what is open now; a new round forgets the windows of
    // the last (their memory may hold new windows).
    void Check() {
        const QRect screen = m_main->screen()->availableGeometry();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == m_main || !w->isVisible() || w->inherits("QMenu") || m_done.contains(w)) continue;
            if (w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != w) continue;
            m_done.insert(w);
            const QRect f = w->frameGeometry();
            const QString name = w->metaObject()->className() + QStringLiteral(" ") + w->windowTitle();
            Seen << name;
            if (!screen.contains(f))
                Outside << QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            else w->close();
        }
    }
    void NewRound() {
        Check();
        m_done.clear();
    }

private:
    QWidget* m_main;
    QTimer m_timer;
    QSet<QWidget*> m_done;
};

// The help window's page, closed again so that the next check sees only what
// it opened itself.
struct THelpShown {
    QString title;
    QString page;
};
THelpShown TakeHelp() {
    THelpShown shown;
    if (TfrmHelp* help = TfrmHelp::Instance(false); help && help->isVisible()) {
        shown = {help->windowTitle(), QFileInfo(help->CurrentPage()).fileName()};
        help->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

// Closes a dialog still open when a check inside its handler failed, so the
// test reports the failure instead of waiting for the dialog.
struct TRejectOnExit {
    QDialog* dlg;
    ~TRejectOnExit() {
        if (dlg->isVisible()) dlg->reject();
    }
};

// The window's own visible 帮助 button, if it has one.
QPushButton* HelpButtonOf(QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>(QStringLiteral("btnHelp")))
        if (b->window() == window && b->isVisibleTo(window)) return b;
    return nullptr;
}

// A button of `window` by its caption (without blanks and mnemonic).
QAbstractButton* ButtonOf(QWidget* window, const QString& caption) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window && b->isVisibleTo(window) && Plain(b->text()).remove(QLatin1Char(' ')) == caption)
            return b;
    return nullptr;
}

// The window's 帮助 (when it has one) and F1 on its focused control both show
// the page titled `topic`, not the start page, and the window stays shown.
void ExpectOwnHelp(QWidget* window, const QString& topic) {
    TakeHelp();
    QStringList pages;
    if (QPushButton* button = HelpButtonOf(window)) {
        Click(button);
        const THelpShown shown = TakeHelp();
        QCOMPARE(shown.title, topic);
        pages << shown.page;
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_F1);
    QVERIFY(window->isVisible());
    const THelpShown shown = TakeHelp();
    QCOMPARE(shown.title, topic);
    pages << shown.page;
    QVERIFY2(!pages.contains(QStringLiteral("index.html")), qPrintable(topic));
    QCOMPARE(pages.first(), pages.last());
}

// Runs `open`, which opens the window captioned `caption` (modal or not), and
// checks its help is the topic `topic`; then closes the window.
void CheckWindowHelp(const std::function<void()>& open, const QString& caption, const QString& topic) {
    bool seen = false;
    QTimer modal;
    modal.setInterval(5);
    // The first modal window `open` shows (one with another caption fails
    // the check and is closed).
    QWidget* before = QApplication::activeModalWidget();
    QObject::connect(&modal, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || dlg == before || !dlg->isVisible() || dlg->objectName() == QLatin1String("frmProgress")) return;
        modal.stop();
        seen = true;
        [&] {
            QCOMPARE(dlg->windowTitle(), caption);
            ExpectOwnHelp(dlg, topic);
        }();
        dlg->reject();
    });
    modal.start();
    open();
    modal.stop();
    if (seen) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == caption && !qobject_cast<TfrmHelp*>(top)) {
            ExpectOwnHelp(top, topic);
            top->close();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no window ") + caption));
}

}  // namespace

class FirstUseTest : public QObject, private TProgramTestFixture {
    Q_OBJECT
private slots:
    void init() { BeginTest(); }
    void cleanup() { EndTest(); }

    void editingABetToNoWholeBetIsRefused();
    void cancellingTheSaveWhileClosingKeepsTheWindow();
    void savedResultsTakeTheKindTheDialogShowed();
    void anotherLotterysBetsAreRefusedByLoadAndAppend();
    void appendedBetsOfBothFormsGoOutAsTextAndComeBack();
    void toolbarLoadsTheFiltersAndTheFileMenuTheWholePlan();
    void newPlanAsksAndClearsWhatItShows();
    void helpShowsInFrontAndEndsWithTheProgram();
    void standardDialogsSpeakChinese();
    void typedNumbersOutOfRangeAreRefused();
    void lotteryEditorRefusesEmptyNamesAndReplacesADeletedCurrentLottery();
    void windowFitsA1024x768Screen();
    void everyWindowFitsA1024x768Screen();
    void splashPaintsItsPicture();
    void tabLeavesTheResultList();
    void helpNamesWhatTheWindowHas();
    void everyWindowShowsItsOwnHelp();
    void everyHelpContextHasAPage();
    void batchFilterStaysInSightOfItsHelp();

private:
    static QCheckBox* SumRow(TfrmMain* w) {
        ShowFilterTab(w, TFilterTab::AdvancedA);
        return w->findChild<QCheckBox*>(QStringLiteral("chkSupFlt3"));
    }
};

void FirstUseTest::editingABetToNoWholeBetIsRefused() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 7);
    Click(w->btnChip);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("7"));
    const std::string before = ReadAll(CurTZFile);

    // Five numbers are no bet of six: refused, nothing in the file moves.
    w->lstResult->setCurrentIndex(w->lstResult->model()->index(0, 1));
    AnswerBetEditor(QStringLiteral("01 02 03 04 05"));
    m_messages.clear();
    w->Action(QStringLiteral("actChipEdit"))->trigger();
    QCOMPARE(m_messages, QStringList{QString::fromUtf8(TResultEdit::kNoWholeBet)});
    QCOMPARE(ReadAll(CurTZFile), before);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("7"));

    // A compound of seven numbers becomes seven bets, and the status bar says so.
    AnswerBetEditor(QStringLiteral("10 11 12 13 14 15 16"));
    w->Action(QStringLiteral("actChipEdit"))->trigger();
    QCOMPARE(TotalBets(CurTZFile), 13);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("13"));
    QCOMPARE(w->stpInfo->text(), QStringLiteral("第 1 注已修改为 7 注"));

    // 添加投注 of too few numbers is refused the same way.
    const std::string edited = ReadAll(CurTZFile);
    AnswerBetEditor(QStringLiteral("20 21"));
    m_messages.clear();
    w->Action(QStringLiteral("actChipAdd"))->trigger();
    QCOMPARE(m_messages, QStringList{QString::fromUtf8(TResultEdit::kNoWholeBet)});
    QCOMPARE(ReadAll(CurTZFile), edited);
}

void FirstUseTest::cancellingTheSaveWhileClosingKeepsTheWindow() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    Click(SumRow(w));
    QVERIFY(ProjModified);

    // 是 (save), then the file dialog is cancelled: back in the window.
    m_answer = QMessageBox::Yes;
    FileAnswer cancel;
    cancel.Answer(QString());
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(ProjModified);
    QVERIFY(!cancel.filters.isEmpty());

    // 是 with a file that cannot be written: the refusal says why, and the
    // window stays with the changes.
    FileAnswer broken;
    broken.Answer(m_dir->path() + QStringLiteral("/missing/closing.chp"));
    m_messages.clear();
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(ProjModified);
    const QString refused = m_messages.value(m_messages.size() - 1);
    QVERIFY2(refused.startsWith(QStringLiteral("保存投注方案失败，请检查设置条件是否正确！\r\n")) &&
                 refused.contains(QStringLiteral("/missing/")),
             qPrintable(m_messages.join(QLatin1Char('|'))));

    // 是 with a file name saves and closes.
    const QString plan = m_dir->path() + QStringLiteral("/closing.chp");
    FileAnswer save;
    save.Answer(plan);
    QVERIFY(w->close());
    QVERIFY(QFile::exists(plan));
    QVERIFY(m_messages.contains(QStringLiteral("保存投注方案成功！")));
}

void FirstUseTest::savedResultsTakeTheKindTheDialogShowed() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 7);
    Click(w->btnChip);

    // The dialog starts on the bet file; picking the text kind writes text.
    const QString text = m_dir->path() + QStringLiteral("/bets");
    FileAnswer asText;
    asText.Answer(text, 1);
    w->Action(QStringLiteral("actSaveResult"))->trigger();
    QCOMPARE(asText.filters.value(0), QStringLiteral("投注结果文件(*.vek)"));
    QCOMPARE(asText.filters.value(1), QStringLiteral("投注结果文件(*.txt)"));
    QCOMPARE(asText.shownFilter, QStringLiteral("投注结果文件(*.vek)"));
    QVERIFY(!QFile::exists(text + QStringLiteral(".vek")));
    const std::string written = ReadAll((text + QStringLiteral(".txt")).toStdString());
    QVERIFY2(written.rfind("01 02 03 04 05 06", 0) == 0, written.c_str());
    QCOMPARE(m_messages.last(), QStringLiteral("投注结果保存成功！"));

    // Kept as shown: the bet file with its header.
    const QString binary = m_dir->path() + QStringLiteral("/bets2");
    FileAnswer asBetFile;
    asBetFile.Answer(binary);
    w->Action(QStringLiteral("actSaveResult"))->trigger();
    QCOMPARE(TotalBets((binary + QStringLiteral(".vek")).toStdString()), 7);

    // 调出投注结果 lists both kinds at once, and reads the text back.
    w->Action(QStringLiteral("actClearResult"))->trigger();
    FileAnswer load;
    load.Answer(text + QStringLiteral(".txt"));
    m_messages.clear();
    w->Action(QStringLiteral("actLoadResult"))->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    QCOMPARE(load.shownFilter, QStringLiteral("投注结果文件(*.vek *.txt)"));
    QCOMPARE(load.filters.value(1), QStringLiteral("投注结果文件(*.vek)"));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("7"));
}

void FirstUseTest::anotherLotterysBetsAreRefusedByLoadAndAppend() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QCOMPARE(QString::fromStdString(CurLottery.LotteryName), QStringLiteral("双色球"));
    PickNumbers(w, 1, 7);
    Click(w->btnChip);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("7"));
    const std::string before = ReadAll(CurTZFile);

    // A 大乐透 text: its bets read as bet text here too, but are no 双色球 bets.
    const QString dlt = m_dir->path() + QStringLiteral("/dlt.txt");
    {
        QFile f(dlt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("01 02 03 04 05 06 + 07\r\n01 02 03 04 05 + 01 02\r\n");
    }
    const QString named = QStringLiteral("对不起，文件第 2 行的投注不是“双色球”的投注：\r\n"
                                         "01 02 03 04 05 + 01 02: 前区号码少于6个，不是本彩票的投注！\r\n") + dlt;
    struct Case {
        const char* action;
    } cases[] = {{"actLoadResult"}, {"actAppendResult"}};
    for (const Case& c : cases) {
        FileAnswer pick;
        pick.Answer(dlt);
        m_answer = QMessageBox::No;  // 是否导入重复号码？
        m_messages.clear();
        w->Action(QString::fromLatin1(c.action))->trigger();
        QVERIFY2(!m_messages.isEmpty() && m_messages.last().endsWith(named), qPrintable(m_messages.join(QLatin1Char('|'))));
        QCOMPARE(ReadAll(CurTZFile), before);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("7"));
    }
}

// 追加 of a text with a bet of both zones and one of the first zone alone,
// after the first-zone bets of a generation; 保存投注结果 as text, and
// 调出投注结果 reads that text back as the same list.
void FirstUseTest::appendedBetsOfBothFormsGoOutAsTextAndComeBack() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 7);
    Click(w->btnChip);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("7"));
    const QString mixed = m_dir->path() + QStringLiteral("/mixed.txt");
    {
        QFile f(mixed);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("01 02 03 04 05 06 + 07\r\n01 02 03 04 05 08\r\n");
    }
    FileAnswer pick;
    pick.Answer(mixed);
    m_answer = QMessageBox::Yes;  // 是否导入重复号码？
    m_messages.clear();
    w->Action(QStringLiteral("actAppendResult"))->trigger();
    QVERIFY2(m_messages.isEmpty() || !m_messages.last().contains(QStringLiteral("对不起")),
             qPrintable(m_messages.join(QLatin1Char('|'))));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("9"));
    const auto shown = [&](int row) { return w->lstResult->model()->index(row, 1).data().toString(); };
    QCOMPARE(shown(7), QStringLiteral("01 02 03 04 05 06 + 07"));
    QCOMPARE(shown(8), QStringLiteral("01 02 03 04 05 08"));
    const std::string appended = ReadAll(CurTZFile);

    const QString text = m_dir->path() + QStringLiteral("/both");
    FileAnswer asText;
    asText.Answer(text, 1);
    w->Action(QStringLiteral("actSaveResult"))->trigger();
    w->Action(QStringLiteral("actClearResult"))->trigger();
    FileAnswer load;
    load.Answer(text + QStringLiteral(".txt"));
    m_messages.clear();
    w->Action(QStringLiteral("actLoadResult"))->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("9"));
    QCOMPARE(shown(7), QStringLiteral("01 02 03 04 05 06 + 07"));
    QCOMPARE(ReadAll(CurTZFile), appended);
}

void FirstUseTest::toolbarLoadsTheFiltersAndTheFileMenuTheWholePlan() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 13);
    Click(SumRow(w));
    auto* sumEdit = w->findChild<QLineEdit*>(QStringLiteral("edtSupFlt3"));
    sumEdit->setText(QStringLiteral("K|YYYYYYY:号码和值:30-50"));
    const QString plan = m_dir->path() + QStringLiteral("/whole.chp");
    QVERIFY(w->SavePlan(plan.toStdString()));
    ProjModified = false;
    w->NewPlanClick();
    QCOMPARE(w->fraChipCode1->GetCodes(), QString());
    QVERIFY(!SumRow(w)->isChecked());

    // The toolbar's 调出方案 brings the plan's filters to the numbers now
    // picked; the numbers of the plan stay in the file.
    PickNumbers(w, 20, 26);
    QAction* toolbarLoad = nullptr;
    for (QAction* a : w->findChild<QToolBar*>(QStringLiteral("tbMain"))->actions())
        if (a->text() == QStringLiteral("调出方案")) toolbarLoad = a;
    QVERIFY(toolbarLoad);
    QVERIFY(toolbarLoad->toolTip().contains(QStringLiteral("只调出方案中的过滤条件")));
    QVERIFY(toolbarLoad->toolTip().contains(QStringLiteral("文件 → 调出投注方案")));
    FileAnswer open;
    open.Answer(plan);
    toolbarLoad->trigger();
    QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("20 21 22 23 24 25 26"));
    QVERIFY(SumRow(w)->isChecked());
    QCOMPARE(sumEdit->text(), QStringLiteral("K|YYYYYYY:号码和值:30-50"));

    // 文件 → 调出投注方案 loads the whole plan, numbers included.
    FileAnswer openWhole;
    openWhole.Answer(plan);
    w->Action(QStringLiteral("actFileLoadProj"))->trigger();
    QCOMPARE(w->fraChipCode1->GetCodes(), QStringLiteral("01 02 03 04 05 06 07 08 09 10 11 12 13"));
    QVERIFY(SumRow(w)->isChecked());

    // 投注 >> works from the loaded plan.
    m_messages.clear();
    Click(w->btnChip);
    QCOMPARE(TotalBets(CurTZFile), 1716);
    QVERIFY(m_messages.last().contains(QStringLiteral("处理后为: 1716 注")));
}

void FirstUseTest::newPlanAsksAndClearsWhatItShows() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    GenerateBets(w);
    QCOMPARE(w->lblTotalPage->text(), QStringLiteral("2"));
    w->edtPTDT->setText(QStringLiteral("01 02"));
    Click(SumRow(w));
    QVERIFY(ProjModified);

    // 取消, and 是 with the save dialog cancelled: nothing is cleared.
    QAction* newPlan = w->Action(QStringLiteral("actFileNewProj"));
    for (auto answer : {QMessageBox::Cancel, QMessageBox::Yes}) {
        m_answer = answer;
        m_messages.clear();
        FileAnswer cancel;
        if (answer == QMessageBox::Yes) cancel.Answer(QString());
        newPlan->trigger();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith(QStringLiteral("当前投注方案被修改")));
        QVERIFY(SumRow(w)->isChecked());
        QCOMPARE(w->edtPTDT->text(), QStringLiteral("01 02"));
        QVERIFY(ProjModified);
    }

    // 否: everything of the old plan leaves the window.
    m_answer = QMessageBox::No;
    newPlan->trigger();
    QVERIFY(!SumRow(w)->isChecked());
    QCOMPARE(w->fraChipCode1->GetCodes(), QString());
    QCOMPARE(w->edtPTDT->text(), QString());
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("0"));
    QCOMPARE(w->lblTotalPage->text(), QStringLiteral("0"));
    QVERIFY(!w->btnNextPage->isEnabled());
    QCOMPARE(w->stpChip->text(), QString());
    QCOMPARE(w->stpInfo->text(), QStringLiteral("就绪"));
    QVERIFY(!ProjModified);
}

void FirstUseTest::helpShowsInFrontAndEndsWithTheProgram() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);

    // 帮助 of the plug-in manager (a modal dialog): the help belongs to the
    // dialog, so it shows in front of it and is not blocked by it.
    bool helpInFront = false;
    WhenModal<TfrmDllFltManage>([&helpInFront](TfrmDllFltManage* dlg) {
        Click(dlg->btnHelp);
        TfrmHelp* help = TfrmHelp::Instance(false);
        helpInFront = help && help->isVisible() && help->windowHandle() &&
                      help->windowHandle()->transientParent() == dlg->windowHandle();
        dlg->reject();
    });
    w->Action(QStringLiteral("actSysFilterDll"))->trigger();
    QVERIFY(helpInFront);

    // F1 in the main window, then the main window closes: so does the help.
    w->activateWindow();
    w->Action(QStringLiteral("actHelp"))->trigger();
    QPointer<TfrmHelp> help = TfrmHelp::Instance(false);
    QVERIFY(help && help->isVisible());
    ProjModified = false;
    QVERIFY(w->close());
    QVERIFY(!help || !help->isVisible());
}

void FirstUseTest::standardDialogsSpeakChinese() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    // The real question box of closing, not the test's answer.
    TShareFuncUi::SetMessageHook({});
    ProjModified = true;
    QStringList buttons;
    WhenModal<QMessageBox>([&buttons](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) buttons << Plain(b->text());
        box->button(QMessageBox::Cancel)->click();
    });
    QVERIFY(!w->close());
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("否"), QStringLiteral("是")}));

    // The file dialog's own buttons too.
    QString cancelText;
    WhenModal<QFileDialog>([&cancelText](QFileDialog* d) {
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (!Plain(b->text()).isEmpty() && d->findChild<QDialogButtonBox*>()->buttonRole(b) == QDialogButtonBox::RejectRole)
                cancelText = Plain(b->text());
        d->reject();
    });
    w->Action(QStringLiteral("actFileLoadProj"))->trigger();
    QCOMPARE(cancelText, QStringLiteral("取消"));
    ProjModified = false;
}

void FirstUseTest::typedNumbersOutOfRangeAreRefused() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    TfraChipCode* grid = w->fraChipCode1;
    PickNumbers(w, 1, 3);
    const QString picked = QStringLiteral("01 02 03");

    // 双色球's numbers end at 33: "99", "0" and a list with 34 keep the pick.
    for (const char* typed : {"99", "0", "05 12 34"}) {
        m_messages.clear();
        InputAnswer input(TypeAndOk(QString::fromLatin1(typed)));
        Click(grid->btnInput());
        QCOMPARE(grid->GetCodes(), picked);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("不在选号范围 01-33 之内")), qPrintable(m_messages[0]));
    }

    // Numbers within the range replace the pick; the first Return types a
    // blank, the second presses 确定.
    InputAnswer byReturn([](TfrmInput* dlg) {
        QVERIFY(dlg->lblInfo->text().endsWith(QStringLiteral("\n提示：按回车键将生成一个逗号分隔符( ,)")));
        dlg->edtVal->clear();
        QTest::keyClicks(dlg->edtVal, QStringLiteral("0533"));
        QTest::keyClick(dlg->edtVal, Qt::Key_Return);
        QCOMPARE(dlg->edtVal->text(), QStringLiteral("0533 "));
        QTest::keyClick(dlg->edtVal, Qt::Key_Return);
    });
    Click(grid->btnInput());
    QCOMPARE(grid->GetCodes(), QStringLiteral("05 33"));
    QVERIFY(w->isVisible());
}

void FirstUseTest::lotteryEditorRefusesEmptyNamesAndReplacesADeletedCurrentLottery() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);

    // 新 增 → 玩法编辑: an empty name is refused, a named lottery is saved and
    // chosen.
    // (The dialogs are closed whatever they show; the checks come after.)
    QString blankRefusal;
    int idAfterBlank = 0;
    WhenModal<TfrmLotterySelect>([&](TfrmLotterySelect* dlg) {
        WhenModal<TfrmEditLot>([&](TfrmEditLot* editor) {
            editor->edtLotName->setText(QStringLiteral("  "));
            Click(editor->btnSave);
            blankRefusal = m_messages.value(m_messages.size() - 1);
            idAfterBlank = editor->LotteryID();
            editor->edtLotName->setText(QStringLiteral("自选21"));
            Click(editor->btnSave);
            Click(editor->btnClose);
        });
        Click(dlg->btnAdd);
        dlg->OkClick();
    });
    m_messages.clear();
    w->Action(QStringLiteral("actFileLotteryType"))->trigger();
    QCOMPARE(blankRefusal, QString::fromUtf8(TLotteryCatalog::kEmptyName));
    QCOMPARE(idAfterBlank, -1);
    QCOMPARE(m_messages.last(), QStringLiteral("保存成功!"));
    QCOMPARE(CurLottery.LotteryID, 100001);
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("自选21"));

    // Deleting the lottery in use asks with its consequence, and the window
    // changes to another lottery even though the selector is cancelled.
    m_answer = QMessageBox::Yes;
    int selected = 0;
    WhenModal<TfrmLotterySelect>([&selected](TfrmLotterySelect* dlg) {
        selected = dlg->SelectedLotteryID();
        Click(dlg->btnDelete);
        Click(dlg->btnCancel);
    });
    m_messages.clear();
    w->Action(QStringLiteral("actFileLotteryType"))->trigger();
    QCOMPARE(selected, 100001);
    QVERIFY(m_messages.value(0).startsWith(QStringLiteral("该玩法正在使用中，删除后将改用“双色球”。")));
    QCOMPARE(m_messages.value(1), QStringLiteral("删除玩法成功!"));
    QCOMPARE(CurLottery.LotteryID, 1);
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("双色球"));
    QVERIFY(w->cbxIssue->count() > 0);
}

void FirstUseTest::windowFitsA1024x768Screen() {
    TProgramRun run;
    TfrmMain* w = StartRun(run, QSize());  // the size the window picks for itself
    QVERIFY(w);
    QApplication::processEvents();
    const QRect screen = w->screen()->availableGeometry();
    QCOMPARE(screen.size(), QSize(1024, 768));
    QVERIFY2(screen.contains(w->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(w->frameGeometry().x())
                            .arg(w->frameGeometry().y())
                            .arg(w->frameGeometry().width())
                            .arg(w->frameGeometry().height())));
    // The pager, 操作列表 and 打印 are on show without maximising.
    for (QWidget* c : std::initializer_list<QWidget*>{w->btnPriorPage, w->btnNextPage, w->btnJumpPage, w->edtCurPage,
                                                      w->lblTotalPage, w->btnPrint, w->btnFilter, w->btnChip}) {
        QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
        const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
        QVERIFY2(w->rect().contains(r), qPrintable(c->objectName()));
    }
    // The program's own icon is on its windows.
    QVERIFY(!w->windowIcon().isNull());
    QVERIFY(w->windowIcon().availableSizes().contains(QSize(256, 256)));
    Shot(w, QStringLiteral("main-window-1024x768.png"));
}

void FirstUseTest::everyWindowFitsA1024x768Screen() {
    TProgramRun run;
    TfrmMain* w = StartRun(run, QSize());
    QVERIFY(w);
    GenerateBets(w);
    QCOMPARE(w->screen()->availableGeometry().size(), QSize(1024, 768));
    {
        WindowWatch watch(w);
        // Every window of the menus and tool bars (the downloads and the
        // catalogue talk to a server and are left out).
        const QStringList network = {QStringLiteral("actDataDownloadIssue"), QStringLiteral("actDataDownloadHisKJ"),
                                     QStringLiteral("actSoftUpdate"), QStringLiteral("actSoftList")};
        int actions = 0;
        for (QAction* a : w->findChildren<QAction*>()) {
            if (a->objectName().isEmpty() || network.contains(a->objectName())) continue;
            if (!FindActionWindow(a->objectName()) || !a->isEnabled()) continue;
            ++actions;
            a->trigger();
            QApplication::processEvents();
            watch.NewRound();
        }
        QVERIFY2(actions >= 20, qPrintable(QString::number(actions)));
        // Every condition dialog behind a filter row's "…".
        int rows = 0;
        ShowAllFilterTabs(w);
        for (const TFilterRow& row : w->SupRows) {
            if (!row.RowButton || !row.RowButton->isEnabled()) continue;
            ++rows;
            Click(row.RowButton);
            watch.NewRound();
        }
        QVERIFY(rows > 10);
        // 过滤助手 from the common filter and the bet assistant's history view.
        Click(w->CommFrame->lblCommFlt[1]);
        watch.NewRound();
        TChipAssistant::ExecuteRange(QStringLiteral("黄金分割选号"), QStringLiteral("[20,5]"), w);
        watch.NewRound();
        QVERIFY(watch.Seen.filter(QStringLiteral("过滤助手")).size() >= 1);
        QVERIFY(watch.Seen.filter(QStringLiteral("投注助手")).size() >= 2);
        QVERIFY(watch.Seen.filter(QStringLiteral("数据统计")).size() >= 1);
        QVERIFY2(watch.Outside.isEmpty(), qPrintable(watch.Outside.join(QLatin1Char('\n'))));
    }

    // 中奖查询 stays inside the screen after a query with a long summary.
    bool queried = false;
    WhenModal<TfrmShotQuery>([&](TfrmShotQuery* dlg) {
        const auto closeAnyway = qScopeGuard([dlg] { dlg->reject(); });
        const int width = dlg->frameGeometry().width();
        dlg->SetDrawText(QStringLiteral("01 02 03 04 05 06 + **"));
        Click(dlg->btnQuery);
        QApplication::processEvents();
        queried = true;
        QVERIFY(!dlg->stpInfo->text().isEmpty());
        QCOMPARE(dlg->frameGeometry().width(), width);
        QVERIFY(dlg->screen()->availableGeometry().contains(dlg->frameGeometry()));
    });
    w->Action(QStringLiteral("actQueryWinResult"))->trigger();
    QVERIFY(queried);
}

void FirstUseTest::splashPaintsItsPicture() {
    LateExposure late;
    qApp->installEventFilter(&late);
    TProgramRun run;
    const bool started = run.Start(m_folder);  // the splash on, as the program starts
    qApp->removeEventFilter(&late);
    QVERIFY2(started, qPrintable(run.Error()));
    QVERIFY(late.picturePaints > 0);
}

void FirstUseTest::tabLeavesTheResultList() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    PickNumbers(w, 1, 8);
    Click(w->btnChip);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->lstResult->setFocus();
    w->lstResult->setCurrentIndex(w->lstResult->model()->index(0, 1));
    QTRY_VERIFY(w->lstResult->hasFocus());

    // The arrows move between rows, Tab on to the next control and back.
    QTest::keyClick(w->lstResult, Qt::Key_Down);
    QCOMPARE(w->lstResult->currentIndex().row(), 1);
    QTest::keyClick(w->lstResult, Qt::Key_Tab);
    QVERIFY(!w->lstResult->hasFocus());
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(w->lstResult->hasFocus());
}

void FirstUseTest::helpNamesWhatTheWindowHas() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    QStringList controls;
    for (QAbstractButton* b : w->pageChipMode->findChildren<QAbstractButton*>()) controls << b->text();

    w->Action(QStringLiteral("actHelp"))->trigger();
    TfrmHelp* help = TfrmHelp::Instance(false);
    QVERIFY(help && help->isVisible());
    const QString page = help->Browser()->toPlainText();
    // The help is titled with the program's name as the main window shows it.
    const QString name = MainCaption().section(QLatin1Char(' '), 0, 0);
    QCOMPARE(help->windowTitle(), name + QStringLiteral(" 帮助"));
    QVERIFY(page.contains(name));
    // Every generation mode the help names is a choice of the window.
    int named = 0;
    for (const char* mode : {"普通胆拖", "分组胆拖", "分组叠加", "标准叠加", "尾号叠加", "标准缩水", "加胆缩水",
                             "复式缩水", "全排组合", "全排列", "标准注水", "冷号注水"}) {
        const QString m = QString::fromUtf8(mode);
        if (!page.contains(m)) continue;
        ++named;
        QVERIFY2(std::any_of(controls.begin(), controls.end(), [&m](const QString& c) { return c.startsWith(m); }),
                 qPrintable(m));
    }
    QCOMPARE(named, 9);
    Shot(help, QStringLiteral("help-window.png"));
    help->close();
}

void FirstUseTest::everyWindowShowsItsOwnHelp() {
    TProgramRun run;
    TfrmMain* w = StartRun(run);
    QVERIFY(w);
    GenerateBets(w);
    w->lstResult->setCurrentIndex(w->lstResult->model()->index(0, 0));
    auto act = [w](const char* name) {
        return [w, name] {
            QAction* a = w->findChild<QAction*>(QString::fromLatin1(name));
            QVERIFY2(a, name);
            a->trigger();
        };
    };
    auto click = [](QWidget* b) { return [b] { Click(b); }; };
    // A bet mode's settings button, with that mode chosen.
    auto mode = [w](int page, QWidget* radio, QWidget* button) {
        return [=] {
            w->pageChipMode->setCurrentIndex(page);
            Click(radio);
            Click(button);
        };
    };

    // F1 in the main window: the topic of the focused area.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->fraChipCode1->setFocus();
    w->Action(QStringLiteral("actHelp"))->trigger();
    QCOMPARE(TakeHelp().page, QStringLiteral("101.html"));
    w->pgcFilter->setCurrentIndex(0);
    QCheckBox* firstRow = w->CommFrame->findChild<QCheckBox*>(QStringLiteral("chkComm1"));
    firstRow->setFocus();
    QCOMPARE(QApplication::focusWidget(), firstRow);
    w->Action(QStringLiteral("actHelp"))->trigger();
    QCOMPARE(TakeHelp().title, QStringLiteral("常用过滤"));

    // Every window the menus and buttons of the main window open (the total
    // tolerance assistant replays the ticked filters).
    Click(w->CommFrame->findChild<QCheckBox*>(QStringLiteral("chkComm1")));
    // 历史数据下载 opens its window once a data service is set (nothing is
    // asked of it until the window's own button).
    AppIni->WriteString("SYSTEM", "edtDataServer", "http://127.0.0.1:9");
    const struct {
        std::function<void()> open;
        const char* caption;
        const char* topic;
    } windows[] = {
        {act("actFileLotteryType"), "选择彩票类型", "选择彩票类型"},
        {act("actSysConfig"), "系统配置", "系统配置"},
        {act("actSysFilterDll"), "过滤插件管理器", "过滤插件管理器"},
        {act("actSoftList"), "Quorva系列软件", "Quorva系列软件"},
        {act("actabout"), "关于 Quorva乐透彩", "关于 Quorva乐透彩"},
        {act("actDataDownloadHisKJ"), "历史数据更新", "历史数据更新"},
        {act("actPrint"), "投注结果打印", "投注结果打印"},
        {act("actResultUnite"), "合并投注", "合并投注"},
        {act("actRandSelect"), "随机选注", "随机选注"},
        {act("actQueryWinResult"), "中奖查询", "中奖查询"},
        {act("actDataBouns"), "彩票数据维护", "彩票数据维护"},
        {act("actStatSetting"), "统计参数设置", "统计参数设置"},
        {act("actBatchFilter"), "批量过滤", "批量过滤"},
        {act("actBatchBatchFilter"), "批量批量方案过滤", "批量批量方案过滤"},
        {act("actTotalTolAssistant"), "总容错助手", "总容错助手"},
        {act("actValidate26"), "类162注校验选注", "类162注校验选注"},
        {act("actChipAssistant"), "投注助手", "投注助手"},
        {act("actDataStatView"), "开奖数据分析", "开奖数据分析"},
        {act("actCodeLostStat"), "数据统计", "数据统计"},
        {act("actMediaStat"), "媒体数据统计分析", "媒体数据统计分析"},
        {act("actFltValidateOne"), "过滤校验", "过滤校验"},
        {act("actResultDistStat"), "投注结果分布", "投注结果分布"},
        {act("actCodeDistStat"), "投注结果统计", "投注结果统计"},
        {act("actChipEdit"), "投注编辑", "投注编辑"},
        {act("actCodeSmart"), "智能选号", "智能选号"},
        {click(w->btnPTDT), "选择号码", "选择号码"},
        {mode(0, w->rdbFZDJ, w->btnFZDJ), "分组叠加投注", "分组叠加投注"},
        {mode(0, w->rdbWHDJ, w->btnWHDJ), "尾号叠加投注", "尾号叠加投注"},
        {mode(2, w->rdbCoolImmit, w->btnCoolImmit), "冷号注水", "冷号注水"},
        // The filter assistant of a common-filter row helps with that row.
        {click(w->CommFrame->lblCommFlt[3]), "过滤助手", "常用过滤"},
    };
    for (const auto& win : windows) {
        CheckWindowHelp(win.open, QString::fromUtf8(win.caption), QString::fromUtf8(win.topic));
        if (QTest::currentTestFailed()) QFAIL(win.caption);
    }

    // A window opened from one of those windows.
    bool editorChecked = false;
    WhenModal<TfrmLotterySelect>([&editorChecked](TfrmLotterySelect* dlg) {
        TRejectOnExit closer{dlg};
        QAbstractButton* add = ButtonOf(dlg, QStringLiteral("新增"));
        QVERIFY(add);
        CheckWindowHelp([add] { add->click(); }, QStringLiteral("玩法编辑"), QStringLiteral("玩法编辑"));
        editorChecked = true;
    });
    w->Action(QStringLiteral("actFileLotteryType"))->trigger();
    QVERIFY(editorChecked);

    // Every condition dialog of the filter rows shows the topic of its filter;
    // the helpers some of them open show theirs.
    const struct {
        const char* dialog;
        const char* settings;  // loaded first: the helper needs a condition
        const char* helper;
        const char* caption;
        const char* topic;
    } helpers[] = {
        {"和值奇偶过滤", "K|YYYYYY:号码和值:偶数", "容错助手", "容错助手", "容错助手"},
        {"尾数类型过滤", "", "历史生成", "历史过滤条件生成", "历史过滤条件生成"},
        {"号码个数过滤", "K|YYYYYY:奇号个数:2-4", "▲批量过滤助手", "批量过滤助手设置", "批量过滤助手设置"},
        {"号码个数过滤", "", "历史生成", "历史生成", "历史生成"},
        {"定位过滤", "", "历史生成", "定位过滤条件生成", "定位过滤条件生成"},
        {"数字特征过滤", "", "历史生成", "数字特征过滤条件生成", "数字特征过滤条件生成"},
    };
    QStringList dialogs;
    ShowAllFilterTabs(w);
    for (TFilterRow& row : w->SupRows) {
        if (!row.RowButton) continue;
        if (!row.RowCheck->isChecked()) Click(row.RowCheck);
        bool shown = false;
        WhenModal<QDialog>([&](QDialog* dlg) {
            TRejectOnExit closer{dlg};
            shown = true;
            const QString caption = dlg->windowTitle();
            dialogs << caption;
            ExpectOwnHelp(dlg, caption);
            for (const auto& h : helpers) {
                if (caption != QString::fromUtf8(h.dialog)) continue;
                auto* form = qobject_cast<TfrmFltBase*>(dlg);
                QVERIFY(form);
                if (*h.settings) form->LoadSettings(QString::fromUtf8(h.settings));
                // 尾数类型过滤's 历史生成 gives its lines the dialog's counts: one is ticked.
                if (caption == QStringLiteral("尾数类型过滤"))
                    if (auto* count = dlg->findChild<QCheckBox*>(QStringLiteral("chkCount0"))) count->setChecked(true);
                QAbstractButton* b = ButtonOf(dlg, QString::fromUtf8(h.helper));
                QVERIFY2(b, h.helper);
                        CheckWindowHelp([b] { b->click(); }, QString::fromUtf8(h.caption), QString::fromUtf8(h.topic));
            }
            dlg->reject();
        });
        Click(row.RowButton);
        QVERIFY2(shown, qPrintable(row.RowButton->property("Hint").toString()));
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(dialogs.size(), 33);
}

// Every help-context number the program's windows use has a page of its own.
void FirstUseTest::everyHelpContextHasAPage() {
    const QDir sources(QStringLiteral(VEK_FIXTURES "/../../src/app"));
    QVERIFY(sources.exists());
    const QRegularExpression uses(QStringLiteral(
        R"re((?:SetHelpContext\(|HelpContext\w*\s*=\s*|"HelpContext",\s*|ShowTopic\()(\d+))re"));
    // The numbers named in one place for the windows that open by themselves.
    const QRegularExpression named(QStringLiteral(R"re(inline constexpr int k\w+ = (\d+);)re"));
    QSet<int> contexts;
    QDirIterator it(sources.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = uses.globalMatch(text); m.hasNext();) contexts << m.next().captured(1).toInt();
        if (it.fileName() == QLatin1String("help_topics.h"))
            for (auto m = named.globalMatch(text); m.hasNext();) contexts << m.next().captured(1).toInt();
    }
    contexts.remove(0);
    QVERIFY(contexts.contains(HelpTopic::kMainWindow) && contexts.contains(604) && contexts.contains(482));
    const QDir help(QString::fromStdString(ProgramFolder::ResourceDir()) + QStringLiteral("help"));
    QStringList missing;
    QStringList titles;
    for (int context : contexts) {
        QFile page(help.filePath(QString::number(context) + QStringLiteral(".html")));
        if (!page.open(QIODevice::ReadOnly)) {
            missing << QString::number(context);
            continue;
        }
        static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"));
        titles << title.match(QString::fromUtf8(page.readAll())).captured(1);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    // Each topic is a page of its own.
    QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), titles.size());
}

// The modal 批量过滤 stays in sight while its help is open: the help shows
// beside it, not over it.
void FirstUseTest::batchFilterStaysInSightOfItsHelp() {
    TProgramRun run;
    TfrmMain* w = StartRun(run, QSize());
    QVERIFY(w);
    bool checked = false;
    WhenModal<TfrmBatchFlt>([&checked](TfrmBatchFlt* dlg) {
        TRejectOnExit closer{dlg};
        Click(dlg->btnHelp);
        TfrmHelp* help = TfrmHelp::Instance(false);
        QVERIFY(help && help->isVisible());
        QVERIFY(dlg->isVisible());
        QVERIFY2(!help->frameGeometry().intersects(dlg->frameGeometry()),
                 qPrintable(QStringLiteral("help %1,%2 %3x%4 over the dialog %5,%6 %7x%8")
                                .arg(help->x()).arg(help->y()).arg(help->width()).arg(help->height())
                                .arg(dlg->x()).arg(dlg->y()).arg(dlg->width()).arg(dlg->height())));
        const QRect screen = dlg->screen()->availableGeometry();
        QVERIFY2(screen.contains(help->frameGeometry()) && screen.contains(dlg->frameGeometry()),
                 qPrintable(QStringLiteral("screen %9 %10, help %1,%2 %3x%4, dialog %5,%6 %7x%8")
                                .arg(help->x()).arg(help->y()).arg(help->width()).arg(help->height())
                                .arg(dlg->x()).arg(dlg->y()).arg(dlg->width()).arg(dlg->height()).arg(QString::number(screen.width()) + "x" + QString::number(screen.height())).arg(QStringLiteral("%1,%2 %3x%4").arg(help->frameGeometry().x()).arg(help->frameGeometry().y()).arg(help->frameGeometry().width()).arg(help->frameGeometry().height()))));
        checked = true;
        dlg->reject();
    });
    w->Action(QStringLiteral("actBatchFilter"))->trigger();
    QVERIFY(checked);
}

// The tests run on a screen of 1024 x 768, the smallest the window is made
// for.
int main(int argc, char** argv) {
    QTemporaryDir config;
    const QString file = config.path() + QStringLiteral("/screen.json");
    QFile json(file);
    if (!json.open(QIODevice::WriteOnly)) return 1;
    json.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    json.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    QApplication app(argc, argv);
    FirstUseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "first_use_test.moc"
