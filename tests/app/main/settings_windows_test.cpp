// 系统设置, 软件目录 and 关于 on the real program window, offscreen, and a walk
// over every action of the main window's menus, toolbar and pop-up menus.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "../../engine/data/http_test_server.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/progress_runner.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/data/ad_image.h"
#include "app/main/app_start.h"
#include "app/main/fmqv_soft.h"
#include "app/main/frm_base_config.h"
#include "app/main/frm_main.h"
#include "engine/common/ext_ini_file.h"
#include "engine/data/ad_list.h"
#include "engine/data/product_services.h"
#include "engine/data/soft_catalog.h"
#include "../common/fake_opener.h"
#include "program_run_test_util.h"

using namespace vek;
using namespace vek::runtest;
namespace fs = std::filesystem;

// Drives the settings, software catalogue and about windows of a real program run and checks what
// they leave in vek.ini, in the program's globals and in the recorded messages and addresses.
// init() gives each test a fresh program folder and hooks that answer message boxes and catch
// opened addresses; cleanup() takes the hooks out again. A test starts a run, arms WhenModal with
// the checks for a window, then triggers the action that opens it, in that order because the
// trigger does not return while a modal window is up. The last two tests walk over the reachable
// actions and close whatever appears, by reject or close in one and by Esc in the other.
class SettingsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, so no message, address or setting of one test
    // is seen by the next.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // The program folder is one level below the temporary one, which leaves room beside it for
        // plans/, bin/ and www/ and lets a test rename it without leaving the temporary tree.
        m_folder = m_dir->path().toStdString() + "/quorva-lotto";
        m_messages.clear();
        m_copies.clear();
        m_urls.clear();
        TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            m_messages << r.text;
            // Kept in step with m_messages here, but tests that clear m_messages leave this list
            // alone, so the indexes of the two can drift apart; last() still belongs to the latest
            // box.
            m_copies << r.copyText;
            // Questions are declined: the walk changes nothing.
            if (r.buttons & QMessageBox::Cancel) return QMessageBox::Cancel;
            // Reached only when the box has no Cancel button: a box with Yes, No and Cancel is
            // answered Cancel, one with Yes and No is answered No, and one with neither gets OK.
            if (r.buttons & QMessageBox::No) return QMessageBox::No;
            return QMessageBox::Ok;
        });
        // Returning true reports the address as opened, so no browser is needed and the program
        // has no failure to announce.
        TShareFuncUi::SetUrlHook([this](const QString& url) {
            m_urls << url;
            return true;
        });
        // Help topics share the list with web addresses and are told apart by the "help:" prefix;
        // a check that m_urls is empty therefore covers both.
        THelpFun::SetViewer([this](const QString& topic) { m_urls << QStringLiteral("help:") + topic; });
        ResetGlobals();
        SetLoopRunner({});
    }
    // Runs after a failed test too. The hooks are program-wide and capture this object, so they
    // must not outlive it; the run, a local of the test function, is already gone by now.
    void cleanup() {
        TShareFuncUi::SetMessageHook({});
        TShareFuncUi::SetUrlHook({});
        THelpFun::SetViewer({});
        ResetGlobals();
    }

    void everyPageComesBackAfterARestart();
    void badAddressesAndAFailedSaveChangeNothing();
    void catalogueRowsAndMarkers();
    void catalogueFromTheServer();
    void aboutFromMenuAndToolbar();
    void feedbackAddressFromTheNetworkPage();
    void bannerFollowsTheDataServiceEntered();
    void everyEnabledActionOpensAndCloses();
    void everyWindowOfTheMenusClosesOnEscape();

private:
    // Gives null when the run or its window did not come up, which is why the tests check the
    // result before using it.
    TfrmMain* Start(TProgramRun& run) { return StartShown(run, m_folder); }

    // Owns the whole temporary tree: giving it a new directory in init() deletes the previous
    // test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_folder;
    QStringList m_messages;
    QStringList m_copies;
    QStringList m_urls;
};

// Enters a value in each setting, ends the run, and looks for the same values in a second run on
// the same folder.
void SettingsWindowsTest::everyPageComesBackAfterARestart() {
    const std::string plans = m_dir->path().toStdString() + "/plans/";
    fs::create_directories(plans);
    {
        // The inner block destroys this run before the second one is made, so the two never hold
        // the same folder at once.
        TProgramRun run;
        TfrmMain* main = Start(run);
        QVERIFY(main);
        // Set only inside the callback. Without the check after the trigger, a window that never
        // opened would let the test pass with none of its checks run; a failed check in the
        // callback leaves only the callback, not the test function.
        bool seen = false;
        WhenModal<TfrmBaseConfig>([&](TfrmBaseConfig* dlg) {
            seen = true;
            QCOMPARE(dlg->windowTitle(), QStringLiteral("系统配置"));
            QCOMPARE(dlg->pageConfig->count(), 3);
            QCOMPARE(dlg->pageConfig->currentIndex(), 0);
            // A fresh vek.ini: the defaults.
            QVERIFY(dlg->chkShowExceed->isChecked());
            QVERIFY(dlg->chkAutoUpdateInfo->isChecked());
            QVERIFY(dlg->chkShowChipInfo->isChecked());
            QVERIFY(dlg->chkShowFilterInfo->isChecked());
            QVERIFY(!dlg->chkUncombineBeforeFlt->isChecked());
            QVERIFY(dlg->chkAutoLoadProj->isChecked());
            QCOMPARE(dlg->RecordEdit->value(), 0);
            QVERIFY(dlg->rdbUseSysProxy->isChecked());
            QVERIFY(!dlg->edtProxyIP->isEnabled());
            QVERIFY(dlg->edtDataServer->text().isEmpty());
            QVERIFY(dlg->edtUpdateServer->text().isEmpty());
            QVERIFY(dlg->edtFBL->text().contains(QStringLiteral(" × ")));
            QVERIFY(dlg->Lbl_Memory->text().endsWith(QStringLiteral(" MB")));
            for (int page = 0; page < 3; ++page) {
                dlg->pageConfig->setCurrentIndex(page);
                Shot(dlg, QStringLiteral("settings-page%1.png").arg(page + 1));
            }

            // 应 用 with no restores warns and keeps RecordEdit unset.
            dlg->chkShowChipInfo->setChecked(false);
            // RecordEdit is still 0 here, so this press shows that one refused value does not hold
            // back the others: ShowChipInfo is written while RecordEdit is left out.
            Click(dlg->btnApply);
            QCOMPARE(m_messages, QStringList{QStringLiteral("恢复次数设置最少要设置为1次")});
            // The default "none" comes back only when the key is absent, which tells an unwritten
            // value from a stored 0.
            QCOMPARE(QString::fromStdString(AppIni->ReadString("SYSTEM", "RecordEdit", "none")), QStringLiteral("none"));
            QCOMPARE(AppIni->ReadString("SYSTEM", "ShowChipInfo", ""), std::string("0"));
            QVERIFY(!ShowChipInfo);  // taken over at once

            // From here each setting is moved away from the default checked above, so one that
            // fails to be saved shows up in the second run as its default.
            dlg->chkShowExceed->setChecked(false);
            dlg->chkAutoUpdateInfo->setChecked(false);
            dlg->edtDefaultFileDir->setText(QString::fromStdString(plans));
            dlg->chkShowFilterInfo->setChecked(false);
            dlg->chkUncombineBeforeFlt->setChecked(true);
            dlg->chkAutoLoadProj->setChecked(false);
            dlg->RecordEdit->setValue(5);
            dlg->rdbUseProxy->setChecked(true);
            QVERIFY(dlg->edtProxyIP->isEnabled());
            dlg->edtProxyIP->setText(QStringLiteral("proxy.lan"));
            dlg->edtProxyPort->setText(QStringLiteral("3128"));
            dlg->edtDataServer->setText(QStringLiteral("https://draws.example.cn"));
            dlg->edtUpdateServer->setText(QStringLiteral("https://update.example.cn/vek/"));
            // The page showing when the window is accepted is remembered too; the second run
            // expects to open on index 2.
            dlg->pageConfig->setCurrentIndex(2);
            Click(dlg->btnOK);
            QVERIFY(!dlg->isVisible());
        });
        main->Action(QStringLiteral("actSysConfig"))->trigger();
        QVERIFY(seen);
        // Still only the warning from the earlier press: with 5 restores entered, accepting the
        // window adds no message.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(DefaultChipDir, plans);  // the main window's file dialogs start here now
        QVERIFY(!ShowFltInfo);
        // The file holds one more than the box shows: 5 entered is stored as 6, and the second run
        // turns 6 back into 5.
        QCOMPARE(AppIni->ReadString("SYSTEM", "RecordEdit", ""), std::string("6"));
        // Checks the settings as the network code receives them, not just as text: the port typed
        // as "3128" arrives as the number 3128.
        const TNetworkSettings network = CurrentNetworkSettings();
        QCOMPARE(network.DataServer, std::string("https://draws.example.cn/"));
        QCOMPARE(network.ProxyMode, TNetworkSettings::Proxy::Explicit);
        QCOMPARE(network.ProxyPort, 3128);
    }
    // The next start shows every value again, on the page left last.
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    bool seen = false;
    WhenModal<TfrmBaseConfig>([&](TfrmBaseConfig* dlg) {
        seen = true;
        QCOMPARE(dlg->pageConfig->currentIndex(), 2);
        QVERIFY(!dlg->chkShowExceed->isChecked());
        QVERIFY(!dlg->chkAutoUpdateInfo->isChecked());
        QCOMPARE(dlg->edtDefaultFileDir->text(), QString::fromStdString(plans));
        QVERIFY(!dlg->chkShowChipInfo->isChecked());
        QVERIFY(!dlg->chkShowFilterInfo->isChecked());
        QVERIFY(dlg->chkUncombineBeforeFlt->isChecked());
        QVERIFY(!dlg->chkAutoLoadProj->isChecked());
        QCOMPARE(dlg->RecordEdit->value(), 5);
        QVERIFY(dlg->rdbUseProxy->isChecked());
        QCOMPARE(dlg->edtProxyIP->text(), QStringLiteral("proxy.lan"));
        QCOMPARE(dlg->edtProxyPort->text(), QStringLiteral("3128"));
        QCOMPARE(dlg->edtDataServer->text(), QStringLiteral("https://draws.example.cn/"));
        QCOMPARE(dlg->edtUpdateServer->text(), QStringLiteral("https://update.example.cn/vek/"));
        // 取 消 writes nothing.
        dlg->chkShowExceed->setChecked(true);
        // The box was ticked just before, so the "0" read from the settings after the window
        // closes shows that the change was dropped.
        Click(dlg->btnCancel);
    });
    main->Action(QStringLiteral("actSysConfig"))->trigger();
    QVERIFY(seen);
    QCOMPARE(AppIni->ReadString("SYSTEM", "chkShowExceed", ""), std::string("0"));
    QCOMPARE(DefaultChipDir, plans);
}

// Covers the two ways a save can go wrong, a refused address and a folder that cannot be written,
// and checks after each that the file is byte for byte what it was.
void SettingsWindowsTest::badAddressesAndAFailedSaveChangeNothing() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    // A restore count is set beforehand so that the warning about a missing one does not add to
    // the message counts below. It comes before the snapshot, so it does not count as a change.
    AppIni->WriteInteger("SYSTEM", "RecordEdit", 3);
    const std::string ini = m_folder + "/vek.ini";
    const std::string before = ReadAll(ini);
    bool seen = false;
    WhenModal<TfrmBaseConfig>([&](TfrmBaseConfig* dlg) {
        seen = true;
        // Plain http to another computer is refused before anything is written.
        dlg->chkShowChipInfo->setChecked(false);
        dlg->edtDataServer->setText(QStringLiteral("http://draws.example.cn/"));
        Click(dlg->btnOK);
        // A refused address must leave the window open so the user can correct it; the next cases
        // go on in this same window.
        QVERIFY(dlg->isVisible());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("https://")));
        QCOMPARE(ReadAll(ini), before);

        // A colon without a port after it is refused, in either field.
        dlg->edtDataServer->setText(QStringLiteral("https://draws.example.cn/"));
        // Two fields times two addresses make four attempts. The field not being tried holds an
        // acceptable value, so each refusal is down to the address just typed.
        for (QLineEdit* edit : {dlg->edtDataServer, dlg->edtUpdateServer}) {
            const QString kept = edit->text();
            for (const QString& bad : {QStringLiteral("http://127.0.0.1:"), QStringLiteral("https://draws.example.cn:/kj")}) {
                // Cleared for each attempt, so a count of 1 means that this press gave exactly one
                // message.
                m_messages.clear();
                edit->setText(bad);
                Click(dlg->btnOK);
                QVERIFY(dlg->isVisible());
                QCOMPARE(m_messages.size(), 1);
                QVERIFY2(m_messages[0].contains(QStringLiteral("“") + bad + QStringLiteral("”不完整：冒号后面缺少端口号")),
                         qPrintable(m_messages[0]));
                QCOMPARE(ReadAll(ini), before);
            }
            // Puts the good address back; otherwise the next field's attempts, and the failed save
            // further down, would stop at this field instead.
            edit->setText(kept);
        }

        // The folder cannot take the file: the save fails and says so.
        m_messages.clear();
        // The new name is a sibling of the program folder inside the same temporary directory, so
        // the rename is a plain move that can be undone.
        const std::string moved = m_folder + ".away";
        fs::rename(m_folder, moved);
        Click(dlg->btnApply);
        // Moved back before any check is made: a failing check returns from the callback at once
        // and would leave the folder away, and the file read below needs it in place.
        fs::rename(moved, m_folder);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith(QStringLiteral("对不起，系统设置保存失败")));
        QCOMPARE(ReadAll(ini), before);
        // chkShowChipInfo has been unticked since the first attempt, yet the global keeps its old
        // value: settings are taken over only when the save succeeds.
        QVERIFY(ShowChipInfo);
        Click(dlg->btnCancel);
    });
    main->Action(QStringLiteral("actSysConfig"))->trigger();
    QVERIFY(seen);
    // Nothing of the refused set reaches the file with a later write.
    AppIni->WriteString("Other", "Key", "1");
    // Opens the file afresh to see what is on disk and not what AppIni holds in memory. The write
    // just before would have carried along refused values had any been left there.
    TExtIniFile again(ini);
    QCOMPARE(again.ReadString("SYSTEM", "ShowChipInfo", "unset"), std::string("unset"));
    QCOMPARE(again.ReadString("SYSTEM", "edtDataServer", "unset"), std::string("unset"));
}

// Shows the catalogue without an update server: the built-in list, with each button's caption
// depending on whether the product is installed.
void SettingsWindowsTest::catalogueRowsAndMarkers() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    // k3 is installed: its marker names an existing program.
    const std::string program = m_dir->path().toStdString() + "/bin/k3";
    WriteFile(program, "#!/bin/sh\n");
    // The marker holds the program's path followed by a line end. It and the program file must
    // both exist before the window is opened, since the captions are checked as soon as it shows.
    WriteFile(SoftMarkerFile(GetCommonDataFolder(), "k3"), program + "\n");
    bool seen = false;
    WhenModal<TfmqvSoft>([&](TfmqvSoft* dlg) {
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Quorva系列软件"));
        QVERIFY(!dlg->Loading());  // no update server: nothing asked
        const auto& entries = dlg->Entries();
        // The extra entry is the web site, "www", which comes after the built-in products.
        QCOMPARE(entries.size(), BuiltInSoftList().size() + 1);
        QCOMPARE(entries.back().Id, std::string("www"));
        QCOMPARE(dlg->height(), CatalogHeight(static_cast<int>(entries.size())));
        for (size_t i = 0; i < entries.size(); ++i) {
            // Buttons and entries run in the same order, so one index serves both.
            const QString caption = dlg->Buttons()[i]->text();
            if (entries[i].Id == "www")
                QCOMPARE(caption, QStringLiteral("打开网站"));
            else if (entries[i].Id == "k3")
                QCOMPARE(caption, QStringLiteral("打开软件"));
            else
                QCOMPARE(caption, QStringLiteral("下载软件"));
        }
        Shot(dlg, QStringLiteral("software-catalogue.png"));
        // Without an update server a product button says how to set one.
        Click(dlg->Buttons()[0]->text() == QStringLiteral("下载软件") ? dlg->Buttons()[0] : dlg->Buttons()[2]);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("网络配置")));
        QVERIFY(m_urls.isEmpty());
        dlg->reject();
    });
    main->Action(QStringLiteral("actSoftList"))->trigger();
    QVERIFY(seen);
}

// Shows the catalogue with an update server set: the list comes from its inf/soft.json and the
// buttons open addresses below the server's own.
void SettingsWindowsTest::catalogueFromTheServer() {
    const std::string www = m_dir->path().toStdString() + "/www";
    WriteFile(www + "/inf/soft.json",
              R"([{"id":"a1","name":"甲"},{"id":"a2","name":"乙"},{"id":"a3","name":"丙"},)"
              R"({"id":"a4","name":"丁"},{"id":"a5","name":"戊"},{"id":"a6","name":"己"}])");
    // Declared before the run and so destroyed after it, which keeps the server answering for as
    // long as the window might ask.
    TestHttpServer server(www);
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    // Must be set before the window opens, as the list is asked for when it does.
    AppIni->WriteString("SYSTEM", "edtUpdateServer", server.Url("/"));
    bool seen = false;
    WhenModal<TfmqvSoft>([&](TfmqvSoft* dlg) {
        seen = true;
        // The list arrives while the window is already up; the wait keeps events running and gives
        // up after ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->Loading(), 10000);
        // Six products from the file plus the web site entry make seven, which take three rows.
        QCOMPARE(dlg->Entries().size(), size_t(7));
        QCOMPARE(dlg->Entries()[0].Name, std::string("甲"));
        QCOMPARE(CatalogRows(7), 3);
        QCOMPARE(dlg->height(), 315);
        // Index 6 is the last of the seven, the web site, and opens the server's root; index 1 is
        // a2 and opens /soft/a2/. The addresses are compared in the order of the clicks.
        Click(dlg->Buttons()[6]);  // 访问Quorva网站
        Click(dlg->Buttons()[1]);
        QCOMPARE(m_urls, (QStringList{QString::fromStdString(server.Url("/")),
                                      QString::fromStdString(server.Url("/soft/a2/"))}));
        dlg->reject();
    });
    main->Action(QStringLiteral("actSoftList"))->trigger();
    QVERIFY(seen);
    QVERIFY(m_messages.isEmpty());
}

void SettingsWindowsTest::aboutFromMenuAndToolbar() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    QAction* about = main->Action(QStringLiteral("actabout"));
    QVERIFY(about->isEnabled());
    auto* toolBar = main->findChild<QToolBar*>(QStringLiteral("tbMain"));
    QVERIFY(toolBar);
    // Finds the button the toolbar made for this very action, so the click further down goes
    // through the toolbar and not straight to the action.
    auto* toolButton = qobject_cast<QToolButton*>(toolBar->widgetForAction(about));
    QVERIFY(toolButton);
    QCOMPARE(toolButton->text(), QStringLiteral("关于"));
    // The menu is found by the action it contains, so the test depends on neither its title nor
    // its position.
    QMenu* help = nullptr;
    for (QAction* top : main->menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(about)) help = top->menu();
    QVERIFY(help);

    // Counts across both routes: 1 after the menu, 2 after the toolbar. Only the first showing is
    // pictured.
    int shown = 0;
    const auto check = [&](TfrmAbout* dlg) {
        ++shown;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("关于 Quorva乐透彩"));
        QCOMPARE(dlg->lblVersion->text(), QStringLiteral("版本号: V1.0"));
        QVERIFY(dlg->lblDate->text().startsWith(QStringLiteral("软件发布时间:20")));
        if (shown == 1) Shot(dlg, QStringLiteral("about-box.png"));
        Click(dlg->btnClose);
    };
    WhenModal<TfrmAbout>(check);
    // popup() returns at once, unlike exec(), so the test can go on to select the entry and press
    // Return as a user would.
    help->popup(QPoint(0, 0));
    help->setActiveAction(about);
    QTest::keyClick(help, Qt::Key_Return);
    QTRY_COMPARE(shown, 1);
    // Armed again because each WhenModal call serves one window.
    WhenModal<TfrmAbout>(check);
    Click(toolButton);
    QTRY_COMPARE(shown, 2);
}

// Follows the feedback address from unset, through a refused and an accepted entry, to its use by
// the menu action and the about window, and last to a desktop without a browser.
void SettingsWindowsTest::feedbackAddressFromTheNetworkPage() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    QAction* about = main->Action(QStringLiteral("actabout"));
    QAction* feedback = main->Action(QStringLiteral("actHelpGuestBook"));

    // Nothing set: 意见反馈 says where to set it, and 关于 does not send the
    // user there.
    feedback->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith(QStringLiteral("对不起，没有设置意见反馈的网址！")));
    QVERIFY(m_messages[0].contains(QStringLiteral("网络配置")));
    QVERIFY(m_urls.isEmpty());
    bool seen = false;
    WhenModal<TfrmAbout>([&](TfrmAbout* dlg) {
        seen = true;
        // isVisibleTo() asks whether the label itself is hidden within the window. The loop after
        // it looks at the other labels too, so the hint cannot turn up elsewhere.
        QVERIFY(!dlg->lblFeedback->isVisibleTo(dlg));
        for (QLabel* label : dlg->findChildren<QLabel*>())
            QVERIFY2(!label->isVisibleTo(dlg) || !label->text().contains(QStringLiteral("意见反馈")),
                     qPrintable(label->text()));
        Click(dlg->btnClose);
    });
    about->trigger();
    QVERIFY(seen);

    // 系统设置 → 网络配置 takes the address (a bad one is refused).
    const QString page = QStringLiteral("https://www.example.cn/feedback?soft=vek");
    seen = false;
    WhenModal<TfrmBaseConfig>([&](TfrmBaseConfig* dlg) {
        seen = true;
        // With 0 the settings window warns about the restore count, as the first test shows; 1
        // leaves the address as the only thing to complain about.
        dlg->RecordEdit->setValue(1);
        QVERIFY(dlg->edtFeedbackUrl->text().isEmpty());
        dlg->edtFeedbackUrl->setText(QStringLiteral("ftp://www.example.cn/"));
        Click(dlg->btnOK);
        QVERIFY(dlg->isVisible());
        QVERIFY(m_messages.last().startsWith(QStringLiteral("意见反馈网址“ftp://www.example.cn/”不能使用")));
        dlg->edtFeedbackUrl->setText(page);
        Click(dlg->btnOK);
        QVERIFY(!dlg->isVisible());
    });
    main->Action(QStringLiteral("actSysConfig"))->trigger();
    QVERIFY(seen);
    QCOMPARE(AppIni->ReadString("SYSTEM", "edtFeedbackUrl", ""), page.toStdString());

    feedback->trigger();
    QCOMPARE(m_urls, QStringList{page});
    seen = false;
    WhenModal<TfrmAbout>([&](TfrmAbout* dlg) {
        seen = true;
        QVERIFY(dlg->lblFeedback->isVisibleTo(dlg));
        QVERIFY(dlg->lblFeedback->text().contains(QStringLiteral("意见反馈")));
        // The label holds HTML, so the address is looked for in escaped form. This one has no
        // character that escaping changes, but one with "&" would appear as "&amp;".
        QVERIFY(dlg->lblFeedback->text().contains(page.toHtmlEscaped()));
        // Emitting the signal stands for a click on the link, with no need to find where in the
        // label the link is drawn.
        emit dlg->lblFeedback->linkActivated(page);
        Shot(dlg, QStringLiteral("about-box-feedback.png"));
        Click(dlg->btnClose);
    });
    about->trigger();
    QVERIFY(seen);
    // One entry from the menu action and one from the link: both routes open the same address.
    QCOMPARE(m_urls, (QStringList{page, page}));

    // No browser on this desktop: the opener ends reporting failure, and the
    // address is shown for the user to copy.
    TShareFuncUi::SetUrlHook({});
    // With the recording hook taken out, the request goes down the program's own path and reaches
    // this opener instead.
    FakeOpener noBrowser(3);
    m_messages.clear();
    feedback->trigger();
    // The failure is known only once the opener has ended, after the trigger has returned, so the
    // message has to be waited for.
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(noBrowser.Opened(), QStringList{page});
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("对不起，没有能打开网页的浏览器")), qPrintable(m_messages[0]));
    QVERIFY(m_messages[0].endsWith(page));
    // The text to copy is the bare address, while the message shows it after the explanation.
    QCOMPARE(m_copies.last(), page);
}

// Checks the banner in three states: no data service, one entered while the program runs, and one
// already stored at the start.
void SettingsWindowsTest::bannerFollowsTheDataServiceEntered() {
    TestHttpServer server;  // serves data/ad/softad.asp and its pictures
    const QString listUrl = QString::fromStdString(server.Url("/data/ad/softad.asp?softid=96&ver=1.0"));
    {
        TProgramRun run;
        TfrmMain* main = Start(run);
        QVERIFY(main);
        auto* timer1 = main->findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer1);
        // No service: the start-up second passes without a banner.
        QVERIFY(main->AdImage1->AdHostUrl().isEmpty());
        // Restarting the timer with interval 0 makes the start-up step due at once instead of
        // after its usual delay; the timer going inactive shows that the step has run.
        timer1->start(0);
        QTRY_VERIFY(!timer1->isActive());
        QVERIFY(!main->AdImage1->Active());

        // The data service entered in 网络配置 starts it at once.
        WhenModal<TfrmBaseConfig>([&](TfrmBaseConfig* dlg) {
            dlg->RecordEdit->setValue(1);
            dlg->edtDataServer->setText(QString::fromStdString(server.Url("/")));
            Click(dlg->btnOK);
        });
        main->Action(QStringLiteral("actSysConfig"))->trigger();
        // Checked right after the settings window closes, with no restart between: accepting it is
        // enough to point the banner at the new server.
        QCOMPARE(main->AdImage1->AdHostUrl(), listUrl);
        QVERIFY(main->AdImage1->Active());
        QTRY_VERIFY_WITH_TIMEOUT(!main->AdImage1->Downloading(), 10000);
        QCOMPARE(AdList().Count(), size_t{2});
        // Called directly to move the banner on without waiting for its own timer; after that it
        // must have an address to open.
        main->AdImage1->TimerTick();
        QVERIFY(!main->AdImage1->AdLinkUrl().isEmpty());
    }
    // The next start points the banner there from the first show on.
    AdList().Clear();
    // The list was just emptied because it is program-wide and outlives a run. The count of 2 at
    // the end can then come only from this run's own download.
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    QCOMPARE(main->AdImage1->AdHostUrl(), listUrl);
    auto* timer1 = main->findChild<QTimer*>(QStringLiteral("Timer1"));
    timer1->start(0);
    QTRY_VERIFY(!timer1->isActive());
    QVERIFY(main->AdImage1->Active());
    QTRY_VERIFY_WITH_TIMEOUT(!main->AdImage1->Downloading(), 10000);
    QCOMPARE(AdList().Count(), size_t{2});
}

namespace {

// Every action a user can reach: menus (with their sub-menus), the toolbar
// and the pop-up menus.
std::vector<QAction*> ReachableActions(TfrmMain* main) {
    std::vector<QAction*> actions;
    // The same action can sit in a menu, on the toolbar and in a pop-up menu; remembering it lists
    // it once, at the first place it is met.
    std::set<QAction*> seen;
    // A std::function and not auto, because the lambda calls itself for sub-menus.
    std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& list) {
        for (QAction* a : list) {
            // The insert stands last so that it is reached only for real entries; its second value
            // is false when the action was met before.
            if (a->isSeparator() || qobject_cast<QWidgetAction*>(a) || !seen.insert(a).second) continue;
            // An entry that opens a sub-menu is not listed itself; its contents are.
            if (a->menu()) {
                collect(a->menu()->actions());
                continue;
            }
            actions.push_back(a);
        }
    };
    collect(main->menuBar()->actions());
    collect(main->findChild<QToolBar*>(QStringLiteral("tbMain"))->actions());
    for (QMenu* pop : {main->popChip, main->popFilter, main->popResult}) collect(pop->actions());
    return actions;
}

// The top-level windows on show, to tell those an action opens.
QSet<QWidget*> VisibleTopLevels() {
    // Taken before a walk and compared by pointer, so windows that were already up are left alone.
    QSet<QWidget*> s;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) s.insert(w);
    return s;
}

}  // namespace

void SettingsWindowsTest::everyEnabledActionOpensAndCloses() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);

    const std::vector<QAction*> actions = ReachableActions(main);
    // Guards against a walk that passes because it found next to nothing to trigger.
    QVERIFY(actions.size() > 40);

    // Windows are closed as they appear: modal ones are rejected, modeless
    // ones closed after their action returns.
    const QSet<QWidget*> before = VisibleTopLevels();
    QStringList opened;
    // Needed because trigger() does not return while a modal window is open: the timer fires
    // inside that window's own event loop and rejects it, which lets the walk go on.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            modal->reject();
        }
    });
    closer.start();

    QStringList skipped;
    for (QAction* a : actions) {
        const QString name = a->objectName().isEmpty() ? a->text() : a->objectName();
        // Leaving the program ends the walk; it is tested with the main road.
        if (a->objectName() == QLatin1String("actFileExit")) continue;
        // Skipped actions are kept by name, so the checks at the end can tell which were expected
        // to be available.
        if (!a->isEnabled() || !a->isVisible()) {
            skipped << name;
            continue;
        }
        a->trigger();
        // Lets windows that open through queued events appear before the search for new ones.
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main && !before.contains(w) && !qobject_cast<QMenu*>(w)) {
                opened << QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        // An action that closed or hid the main window is caught here and named, before the next
        // one is tried.
        QVERIFY2(main->isVisible(), qPrintable(name));
    }
    closer.stop();
    qInfo("actions skipped as not available: %s", qPrintable(skipped.join(QLatin1Char(' '))));
    // This part's windows are among those opened.
    for (const char* cls : {"vek::TfrmBaseConfig", "vek::TfmqvSoft", "vek::TfrmAbout"})
        QVERIFY2(opened.contains(QString::fromLatin1(cls)), cls);
    // An action shown as not available has no window registered (yet).
    for (const QString& name : skipped) {
        // The list holds the menu text of actions without an object name, and a lookup by such a
        // text may find nothing.
        QAction* a = main->Action(name);
        if (!a) continue;
        if (a->property("Unavailable").toBool()) QVERIFY2(!FindActionWindow(name), qPrintable(name));
    }
    // These must be available even in a fresh program folder with nothing configured.
    for (const char* name : {"actSysConfig", "actSoftList", "actabout", "actDataDownloadIssue", "actDataDownloadHisKJ",
                             "actSoftUpdate"})
        QVERIFY2(!skipped.contains(QString::fromLatin1(name)), name);
}

// Esc closes every window a user opens from the menus, the toolbar and the
// pop-up menus, modal or not, as the title bar's × does: pressed where the
// window's focus is, as a user presses it.
void SettingsWindowsTest::everyWindowOfTheMenusClosesOnEscape() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    const std::vector<QAction*> actions = ReachableActions(main);
    QVERIFY(actions.size() > 40);
    const QSet<QWidget*> before = VisibleTopLevels();

    // The first list shows that windows were really met; the second names those that Esc did not
    // close.
    QStringList opened, stayed;
    const auto pressEscape = [&](QWidget* window, const QString& action) {
        const QString name = QString::fromLatin1(window->metaObject()->className());
        opened << name;
        // The key goes to the widget with the focus, so a field or list that keeps Esc to itself
        // is found out; the window gets it only when nothing in it has the focus.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
        if (!window->isVisible()) return;
        stayed << action + QLatin1Char(':') + name;
        // A window that ignored Esc is closed by other means, otherwise a modal one would hold up
        // its trigger() and the walk would never finish.
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isModal())
            dialog->reject();
        else
            window->close();
    };
    // Captured by reference: set before each trigger, it lets the timer callback name the action
    // whose window it finds.
    QString current;
    QTimer presser;
    presser.setInterval(10);
    connect(&presser, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) pressEscape(modal, current);
    });
    presser.start();
    for (QAction* a : actions) {
        if (a->objectName() == QLatin1String("actFileExit") || !a->isEnabled() || !a->isVisible()) continue;
        current = a->objectName().isEmpty() ? a->text() : a->objectName();
        a->trigger();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main && !before.contains(w) && !qobject_cast<QMenu*>(w)) pressEscape(w, current);
        QVERIFY2(main->isVisible(), qPrintable(current));
    }
    presser.stop();
    // Judged once the walk is over, so a single failure lists all the windows that stayed, each as
    // action:class.
    QVERIFY2(stayed.isEmpty(), qPrintable(stayed.join(QLatin1Char(' '))));
    for (const char* cls : {"vek::TfmqvSoft", "vek::TfrmAbout", "vek::TfrmBaseConfig"})
        QVERIFY2(opened.contains(QString::fromLatin1(cls)), cls);
}

// Makes the application object and runs the private slots as tests, with init() and cleanup()
// around each.
QTEST_MAIN(SettingsWindowsTest)
#include "settings_windows_test.moc"
