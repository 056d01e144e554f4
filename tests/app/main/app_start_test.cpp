#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "app/common/frm_input.h"
#include "app/common/frm_progress.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/main/app_start.h"
#include "app/main/frm_main.h"
#include "app/main/frm_splash.h"
#include "engine/chip/chip_file.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/product_services.h"
#include "engine/main/plan.h"
#include "program_test_util.h"

using namespace vek;
namespace fs = std::filesystem;

class AppStartTest : public QObject, private test::TProgramTestFixture {
    Q_OBJECT
private slots:
    void init() { BeginTest(QMessageBox::Ok); }
    void cleanup() { EndTest(); }

    void startsShowsTheWindowAndEndsClean() {
        {
            TProgramRun run;
            run.SetShowSplash(false);
            QVERIFY2(run.Start(m_folder), qPrintable(run.Error()));
            QVERIFY(m_messages.isEmpty());
            QMainWindow* main = run.MainWindow();
            QVERIFY(main && main->isVisible());
            QCOMPARE(main->windowTitle(), QStringLiteral("Quorva乐透彩 1.0"));
            QVERIFY(frmInput && frmProgress);
            QVERIFY(!frmInput->isVisible() && !frmProgress->isVisible());
            QCOMPARE(AppIni->FileName(), GetExePath("vek.ini"));
            QCOMPARE(fs::path(GetExePath()), fs::path(m_folder + "/"));
            QCOMPARE(CurTZFile, GetExePath("~CurTZ.vek"));
            QVERIFY(fs::is_directory(m_folder + "/User"));  // seeded

            // A second start in the same folder is refused.
            TProgramRun second;
            QVERIFY(!second.Start(m_folder));
            QCOMPARE(second.Error(), QStringLiteral("对不起，程序已经在运行！"));

            // Working files of this run.
            for (const char* name : {"~CurTZ.vek", "~undo1.int", "~FltCheck.htm"})
                WriteFileAtomic(GetExePath(name), "x");
            // The lottery shown at the end is the next run's.
            auto* frm = qobject_cast<TfrmMain*>(main);
            QVERIFY(frm && dmLottery);
            TLotteryInfo dlt;
            dmLottery->GetLotteryInfo(2, dlt);
            frm->ApplyLottery(dlt);

            main->close();
            QVERIFY(!main->isVisible());
            run.End();
            QVERIFY(!frmInput && !frmProgress);
            QVERIFY(AppIni->FileName().empty());
        }
        for (const auto& e : fs::directory_iterator(m_folder))
            QVERIFY2(e.path().filename().string()[0] != '~', e.path().c_str());
        QVERIFY(FileExists(m_folder + "/LastProj.tmp"));
        QCOMPARE(TExtIniFile(m_folder + "/vek.ini").ReadInteger("SYSTEM", "CurLotteryID", 0), 2);

        // The folder is free for the next run, which shows that lottery.
        TProgramRun again;
        again.SetShowSplash(false);
        QVERIFY(again.Start(m_folder));
        QCOMPARE(CurLottery.LotteryID, 2);
        QCOMPARE(qobject_cast<TfrmMain*>(again.MainWindow())->lblLotteryName->text(), QStringLiteral("大乐透"));
    }

    // Temporaries left by killed runs go at the next start, in the program
    // folder and the plan folder; what a run made for itself goes at its end.
    void startSweepsAndEndRemovesTheRunsOwnFiles() {
        ProgramFolder::Seed(m_folder, ProgramFolder::ResourceDir());
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) ::_exit(0);
        QCOMPARE(::waitpid(child, nullptr, 0), child);
        const std::string dead = std::to_string(child);
        const std::vector<std::string> leftovers = {
            m_folder + "/LastProj.tmp.save" + dead + "_0", m_folder + "/vek.ini.tmp" + dead + "_1",
            m_folder + "/TempFile.xlsx.part" + dead + "_2", m_folder + "/User/plan.chp.save" + dead + "_3",
            m_folder + "/User/old.chp.saving" + dead + "_4", m_folder + "/~CurTZ.vek.~append.vek"};
        for (const std::string& f : leftovers) WriteFileAtomic(f, "half");
        WriteFileAtomic(m_folder + "/User/mine.chp", "[投注]\r\n");
        // A file of the user's that only looks like a scratch file stays.
        WriteFileAtomic(m_folder + "/User/mine.vek.~append.vek", "x");
        {
            TProgramRun run;
            run.SetShowSplash(false);
            QVERIFY2(run.Start(m_folder), qPrintable(run.Error()));
            for (const std::string& f : leftovers) QVERIFY2(!FileExists(f), f.c_str());
            QVERIFY(FileExists(m_folder + "/User/mine.chp"));
            QVERIFY(FileExists(m_folder + "/User/mine.vek.~append.vek"));
            QVERIFY(fs::exists(m_folder + "/.quorva-lotto.lock"));
            WriteFileAtomic(GetExePath("TempFile.txt"), "printed text");
            run.End();
        }
        QVERIFY(!fs::exists(m_folder + "/TempFile.txt"));
        QVERIFY(!fs::exists(m_folder + "/.quorva-lotto.lock"));
        // The lock still works after its file went.
        TProgramRun again;
        again.SetShowSplash(false);
        QVERIFY(again.Start(m_folder));
        TProgramRun second;
        QVERIFY(!second.Start(m_folder));
    }

    void splashShowsThePictureOfTheStoreOrStaysBlank() {
        ProgramFolder::Seed(m_folder, ProgramFolder::ResourceDir());
        ProgramFolder::Set(m_folder);
        OpenQvDB();
        {
            TfrmSplash splash;
            QVERIFY(splash.HasPicture());
            QVERIFY(!splash.Image1->pixmap().isNull());
        }
        // A store without the picture: an empty window, and the start goes on.
        OpenQvDB(m_folder + "/empty.cfg", "pass");
        {
            TfrmSplash splash;
            QVERIFY(!splash.HasPicture());
            QVERIFY(splash.Image1->pixmap().isNull());
        }
        FreeProductServices();
    }

    void brokenIniIsReportedAndTheRunGoesOn() {
        fs::create_directories(m_folder + "/vek.ini");
        TProgramRun run;
        QVERIFY(run.Start(m_folder));
        QCOMPARE(m_messages, QStringList{QStringLiteral("INI创建出现异常!代码位置usv2119!")});
        QVERIFY(AppIni != nullptr);
        QCOMPARE(AppIni->ReadInteger("SYSTEM", "DefaultIssues", 30), 30);
        QVERIFY(run.MainWindow()->isVisible());
    }

    // A start over a bet file a killed run left damaged: the warning about
    // it must not open behind the picture, which stays above every other
    // window, and the start goes on to the main window.
    void aStartUpMessageIsNotCoveredByTheSplash() {
        {
            TProgramRun seed;
            seed.SetShowSplash(false);
            QVERIFY(seed.Start(m_folder));
        }
        const std::string file = m_folder + "/~CurTZ.vek";
        test::WritePowerCutBetFile(file);

        // Real boxes on the screen: each is answered as soon as it is the
        // modal window, noting whether the picture was still showing then.
        TShareFuncUi::SetMessageHook({});
        QStringList texts;
        bool covered = false;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TfrmSplash*>(w) && w->isVisible()) covered = true;
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        answer.start();
        TProgramRun run;
        QVERIFY2(run.Start(m_folder), qPrintable(run.Error()));
        QVERIFY(run.MainWindow()->isVisible());
        QTRY_VERIFY(!texts.isEmpty());
        QVERIFY2(texts.first().contains(QStringLiteral("损坏")), qPrintable(texts.join('|')));
        QVERIFY(!covered);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<TfrmSplash*>(w) && w->isVisible()));
        run.End();

        // Any other modal window shown while the picture is up (a file or
        // progress dialog) makes it step aside as well.
        TfrmSplash splash;
        splash.ShowNow();
        QVERIFY(splash.isVisible());
        QDialog other;
        bool stillUp = true;
        QTimer::singleShot(0, &other, [&] {
            stillUp = splash.isVisible();
            other.reject();
        });
        other.exec();
        QVERIFY(!stillUp);
    }

    // A start over a list of an earlier run has nothing to undo, and a
    // 过滤 that judges nothing (no row ticked) still has nothing: turning
    // 过滤恢复 on would offer a snapshot older than the list.
    void aFilterThatDidNotRunLeavesUndoOff() {
        {
            TProgramRun seed;
            seed.SetShowSplash(false);
            QVERIFY(seed.Start(m_folder));
        }
        SaveChipRecords(m_folder + "/~CurTZ.vek",
                        TChipRecords::FromLines({"01 02 03 04 05 06 + 07", "01 02 03 04 05 07 + 08"}));
        TProgramRun run;
        run.SetShowSplash(false);
        QVERIFY2(run.Start(m_folder), qPrintable(run.Error()));
        auto* w = qobject_cast<TfrmMain*>(run.MainWindow());
        QVERIFY(w);
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("2"));
        QVERIFY(!w->Action(QStringLiteral("actUnDo"))->isEnabled());
        w->btnFilter->click();
        QCOMPARE(w->lblResultCount->text(), QStringLiteral("2"));
        QVERIFY(!w->Action(QStringLiteral("actUnDo"))->isEnabled());
        run.End();
    }

    // The plan of the run is kept for the next start at the close; when it
    // cannot be, the user hears of it, or the next start would bring back
    // an older plan without a word.
    void aLastPlanThatCannotBeSavedAtTheCloseIsSaid() {
        TProgramRun run;
        run.SetShowSplash(false);
        QVERIFY2(run.Start(m_folder), qPrintable(run.Error()));
        const std::string last = m_folder + "/LastProj.tmp";
        fs::create_directories(last + "/in-the-way");
        m_messages.clear();
        run.MainWindow()->close();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QString::fromUtf8(TPlanFile::kLastPlanSaveFailed) + QStringLiteral("\r\n")) &&
                     m_messages[0].contains(QStringLiteral("LastProj.tmp")),
                 qPrintable(m_messages[0]));
        QVERIFY(fs::is_directory(last));
        // With AutoLoadProj off no plan is kept, and nothing is said.
        run.End();
        fs::remove_all(last);
        TProgramRun again;
        again.SetShowSplash(false);
        QVERIFY(again.Start(m_folder));
        AppIni->WriteBool("SYSTEM", "AutoLoadProj", false);
        fs::create_directories(last + "/in-the-way");
        m_messages.clear();
        again.MainWindow()->close();
        QVERIFY(m_messages.isEmpty());
    }

    void folderThatCannotBeMade() {
        WriteFileAtomic(m_dir->path().toStdString() + "/file", "x");
        TProgramRun run;
        QVERIFY(!run.Start(m_dir->path().toStdString() + "/file/quorva-lotto"));
        QVERIFY(run.Error().startsWith(QStringLiteral("对不起，程序文件夹无法建立：")));
    }

    // The whole program: start, the event loop, a closed window, the end.
    void runProgramEndsWhenTheWindowCloses() {
        const std::string old = ProgramFolder::Get();
        ProgramFolder::Set(m_folder);
        // Start-up may take longer than any fixed delay (a loaded machine, a
        // sanitizer build): close the window once it is there.
        auto* closer = new QTimer(qApp);
        closer->setInterval(20);
        QObject::connect(closer, &QTimer::timeout, [closer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
                    closer->stop();
                    closer->deleteLater();
                    w->close();
                    return;
                }
        });
        closer->start();
        const int code = RunProgram(*qApp);
        ProgramFolder::Set(old);
        QCOMPARE(code, 0);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!frmInput);
        InstanceLock lock(m_folder);
        QVERIFY(lock.Acquired());
    }
};

QTEST_MAIN(AppStartTest)
#include "app_start_test.moc"
