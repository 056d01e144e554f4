// 最新数据下载, 历史数据下载 and 软件在线升级 on the real program window,
// offscreen, against a draw service and an update server on 127.0.0.1.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFutureWatcherBase>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../../engine/data/http_test_server.h"
#include "app/common/globals.h"
#include "app/common/progress_runner.h"
#include "app/common/share_func_ui.h"
#include "app/main/app_start.h"
#include "app/main/frm_main.h"
#include "app/main/qvfm_his_update.h"
#include "engine/common/ext_ini_file.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/history_update.h"
#include "engine/data/product_services.h"
#include "engine/main/system_settings.h"
#include "program_run_test_util.h"

using namespace vek;
using namespace vek::runtest;
namespace fs = std::filesystem;

namespace {

// Builds one draw as a JSON object: issue in i, numbers in c, day with a fixed time in d, sales
// fixed at 1000 in s. The arguments are pasted in unescaped, so they must hold no quotes or
// backslashes. Callers add the brackets and commas of the array around it.
std::string Draw(const std::string& issue, const std::string& numbers, const std::string& day) {
    return R"({"i":")" + issue + R"(","c":")" + numbers + R"(","d":")" + day + R"(T21:15:00+08:00","s":1000})";
}

// Read once at program start, so the feed file names, issues and dates of a test agree with one
// another. kYearText is made from it and must stay below it, because constants of one source file
// are initialised in the order they are written.
const int kYear = QDate::currentDate().year();
const std::string kYearText = std::to_string(kYear);

}  // namespace

// Each test starts the whole program in a fresh folder, writes the server addresses into its
// settings, triggers menu actions and then compares the recorded messages, the stored draws and
// the mark. Tests that set addresses do so after Start.
class OnlineUpdateTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function. Replacing m_dir deletes the previous test's
    // folder, so stored draws, marks and settings do not carry over, nor do served files.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path().toStdString() + "/quorva-lotto";
        m_www = m_dir->path().toStdString() + "/www";
        fs::create_directories(m_www);
        // One test object serves all the tests, so what the previous one recorded has to be
        // dropped here.
        m_messages.clear();
        m_icons.clear();
        m_urls.clear();
        // Answers Ok in place of the user. Text and icon are appended together, so m_icons[n]
        // belongs to m_messages[n].
        TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            m_messages << r.text;
            m_icons << r.icon;
            return QMessageBox::Ok;
        });
        TShareFuncUi::SetUrlHook([this](const QString& url) {
            m_urls << url;
            return true;
        });
        ResetGlobals();
        SetLoopRunner({});
    }
    // Runs after a failed test as well. The hooks capture this object, so they are taken out
    // before anything else can call them.
    void cleanup() {
        TShareFuncUi::SetMessageHook({});
        TShareFuncUi::SetUrlHook({});
        ResetGlobals();
    }

    void withoutAddressesTheActionsSaySoAtOnce();
    void latestDrawsMoveTheMarkToTheReplysTag();
    void theSameDrawsAgainAreNoUpdate();
    void failedAndDamagedRepliesSayWhatHappened();
    void emptyOrRefusedRepliesSaySoAndKeepTheMark();
    void aLotteryWithoutOnlineData();
    void historyYearsWithOneFailing();
    void historyRefusesAReversedRangeAndShowsATotalFailure();
    void upgradeCheckFromTheMenu();
    void startUpCheckFollowsTheSetting();

private:
    TfrmMain* Start(TProgramRun& run) { return StartShown(run, m_folder); }
    // Both keys are written on each call, so an empty argument clears that address. The running
    // program picks up the change at the next action, which lets a test switch servers without a
    // restart.
    void SetServers(const std::string& data, const std::string& update) {
        AppIni->WriteString("SYSTEM", "edtDataServer", data);
        AppIni->WriteString("SYSTEM", "edtUpdateServer", update);
    }
    // The tests compare this with a count taken before the download, so they do not depend on how
    // many draws the program starts with.
    int64_t Draws(int lottery) {
        return dmLottery->QueryInt("SELECT count(*) FROM LotteryIssue WHERE LotteryID = ?", {lottery}, -1);
    }
    // The mark is the issue from which the next latest-data request asks on. An empty string means
    // that none is stored yet, and the request then names the current year.
    std::string Mark() {
        TQvDBMarkStore marks(*QvDB());
        return marks.ReadMark("ssq");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_folder;
    std::string m_www;
    QStringList m_messages;
    // Read with value(), which gives a default icon for a missing entry, so a message that did not
    // come fails the comparison instead of reading out of range.
    QList<QMessageBox::Icon> m_icons;
    QStringList m_urls;
};

void OnlineUpdateTest::withoutAddressesTheActionsSaySoAtOnce() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    // Triggering a disabled action does nothing, so this check keeps a later missing message from
    // being misread. The action's name is the failure text.
    for (const char* name : {"actDataDownloadIssue", "actDataDownloadHisKJ", "actSoftUpdate"})
        QVERIFY2(main->Action(QString::fromLatin1(name))->isEnabled(), name);
    QElapsedTimer clock;
    clock.start();
    main->Action(QStringLiteral("actDataDownloadIssue"))->trigger();
    main->Action(QStringLiteral("actDataDownloadHisKJ"))->trigger();
    main->Action(QStringLiteral("actSoftUpdate"))->trigger();
    // The bound covers all three actions together: without an address they must answer without
    // waiting for a network time-out.
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(m_messages.size(), 3);
    QCOMPARE(m_messages[0], QString::fromUtf8(kNoDataServer));
    QVERIFY(m_messages[0].contains(QStringLiteral("数据维护")));
    QCOMPARE(m_messages[1], QString::fromUtf8(kNoDataServer));
    QCOMPARE(m_messages[2], QString::fromUtf8(kNoUpdateServer));
    // A plain http address of another computer is no address.
    SetServers("http://draws.example.cn/", "");
    main->Action(QStringLiteral("actDataDownloadIssue"))->trigger();
    // The message before this one was about the update server, so finding the data server text
    // last proves that a fourth message came.
    QCOMPARE(m_messages.last(), QString::fromUtf8(kNoDataServer));
}

// Two downloads in a row: the first fetches the year's file and takes the mark from the reply's
// tag, the second fetches the file named by that mark.
void OnlineUpdateTest::latestDrawsMoveTheMarkToTheReplysTag() {
    WriteFile(m_www + "/kj/ssq/" + kYearText,
              "[" + Draw(kYearText + "150", "01 02 03 04 05 06+07", kYearText + "-12-01") + "," +
                  Draw(kYearText + "151", "08 09 10 11 12 13+14", kYearText + "-12-03") + "]");
    // The file with .headers added to its name supplies reply headers for the file beside it. The
    // tag is a weak one; with the year 2030 it reads W/"2030151", and the mark must become the
    // bare 2030151, without the prefix and the quotes.
    WriteFile(m_www + "/kj/ssq/" + kYearText + ".headers", "ETag: W/\"" + kYearText + "151\"\n");
    // The next request asks from the mark on; this reply has no tag.
    WriteFile(m_www + "/kj/ssq/" + kYearText + "151",
              "[" + Draw(kYearText + "152", "02 04 06 08 10 12+01", kYearText + "-12-06") + "]");
    TestHttpServer server(m_www);
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    QCOMPARE(QString::fromStdString(CurLottery.LotName), QStringLiteral("ssq"));
    SetServers(server.Url("/"), "");
    const int64_t before = Draws(1);
    // No mark yet, which is why the first request goes to the file named by the year alone.
    QCOMPARE(Mark(), std::string());

    // The download is over when trigger() returns, so the results can be compared at once.
    // Comparing the whole list also proves that exactly one message was shown.
    main->Action(QStringLiteral("actDataDownloadIssue"))->trigger();
    QCOMPARE(m_messages, QStringList{QStringLiteral("恭喜，数据更新成功！\r\n新增 2 期开奖数据。")});
    QCOMPARE(Draws(1), before + 2);
    QCOMPARE(Mark(), kYearText + "151");
    // The issue list of the window shows the new draws.
    QVERIFY(main->cbxIssue->findText(QString::fromStdString(kYearText + "151")) >= 0);

    main->Action(QStringLiteral("actDataDownloadIssue"))->trigger();
    QCOMPARE(m_messages.size(), 2);
    // One draw more than after the first download: the second request got the single draw of the
    // file named by the mark, not the year's two again.
    QCOMPARE(Draws(1), before + 3);
    QCOMPARE(Mark(), kYearText + "151");  // no tag: the mark stays
    QVERIFY(main->cbxIssue->findText(QString::fromStdString(kYearText + "152")) >= 0);
}

// Downloading draws that are stored already, as they are, updates nothing
// and says so; a draw whose figures changed is an update.
void OnlineUpdateTest::theSameDrawsAgainAreNoUpdate() {
    // No headers file is written for this feed, so the replies carry no tag, the mark stays empty
    // and all three downloads ask for this same file.
    const std::string feed = m_www + "/kj/ssq/" + kYearText;
    const std::string first = Draw(kYearText + "150", "01 02 03 04 05 06+07", kYearText + "-12-01");
    const std::string second = Draw(kYearText + "151", "08 09 10 11 12 13+14", kYearText + "-12-03");
    WriteFile(feed, "[" + first + "," + second + "]");
    TestHttpServer server(m_www);
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    SetServers(server.Url("/"), "");
    const int64_t before = Draws(1);
    QAction* latest = main->Action(QStringLiteral("actDataDownloadIssue"));
    latest->trigger();
    QCOMPARE(m_messages, QStringList{QStringLiteral("恭喜，数据更新成功！\r\n新增 2 期开奖数据。")});

    latest->trigger();
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages[1],
             QStringLiteral("服务器返回的 2 期开奖数据与本地数据相同，本地开奖数据已是最新，没有需要更新的数据。"));
    QCOMPARE(m_icons.value(1), QMessageBox::Information);
    QCOMPARE(Draws(1), before + 2);

    // The second draw's sales were corrected.
    std::string corrected = second;
    // The search text is 8 characters long, as is its replacement. It must match what Draw writes:
    // if it were not found, replace would throw.
    corrected.replace(corrected.find("\"s\":1000"), 8, "\"s\":2000");
    WriteFile(feed, "[" + first + "," + corrected + "]");
    latest->trigger();
    QCOMPARE(m_messages.size(), 3);
    QCOMPARE(m_messages[2], QStringLiteral("恭喜，数据更新成功！\r\n更新 1 期开奖数据。"));
    // The row of issue 151 now holds 2000 instead of 1000 while the number of rows stays the same,
    // so the draw was changed in place. The first draw came unchanged and is not counted, hence 1
    // in the message.
    QCOMPARE(dmLottery->QueryInt("SELECT Sale FROM LotteryIssue WHERE LotteryID = 1 AND Issue = ?",
                                 {kYearText + "151"}, 0),
             2000);
    QCOMPARE(Draws(1), before + 2);
}

// A reply that failed, or that came but cannot be read, is not "nothing
// new": the message says which happened, nothing is stored, and the mark does
// not move to the tag the reply carried. A stalled server is given up after
// the read time-out.
void OnlineUpdateTest::failedAndDamagedRepliesSayWhatHappened() {
    // Short time-outs keep the stalled case quick. A failing check returns from the test at once,
    // so the guard is what puts the previous values back for the tests that follow.
    const TFeedTimeouts previous = SetFeedTimeouts({3000, 1500});
    const auto restore = qScopeGuard([previous] { SetFeedTimeouts(previous); });
    TestHttpServer server(m_www);
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    SetServers(server.Url("/"), "");
    const int64_t before = Draws(1);
    const std::string feed = m_www + "/kj/ssq/" + kYearText;
    const std::string draws = "[" + Draw(kYearText + "150", "01 02 03 04 05 06+07", kYearText + "-12-01") + "]";
    const QString damaged = QStringLiteral("对不起，数据服务器返回的数据已损坏或格式不对，无法读取！\r\n"
                                           "本地开奖数据没有改动，请稍后再试。");
    const auto noReply = [](const QString& why) {
        return QStringLiteral("对不起，没有取得最新数据：") + why +
               QStringLiteral("！\r\n本地开奖数据没有改动，请检查网络连接和数据服务地址，稍后再试。");
    };
    // Starts with the UTF-16 little-endian byte order mark; the loop then puts a zero byte after
    // each character, so "[" becomes 5B 00. The draws are plain ASCII, so this is a correct
    // conversion. The braces matter: they make a string of two characters, while parentheses would
    // mean a repeat count.
    std::string utf16 = "\xff\xfe";
    for (char c : draws) utf16 += std::string{c, '\0'};
    struct Reply {
        const char* name;
        std::string body;  // "-": no file (404)
        // Each entry must end with a line break, because the tag line is appended straight after
        // it. Status sets the reply code, and the X-Fixture lines make the test server break off
        // or hold back the reply.
        std::string headers;
        QString message;
    } replies[] = {
        {"empty", "", "", QStringLiteral("对不起，暂时无最新数据！")},
        {"null", "null", "", QStringLiteral("对不起，暂时无最新数据！")},
        {"html", "<html>busy</html>", "", damaged},
        {"utf-16", utf16, "", damaged},
        {"missing", "-", "", noReply(QStringLiteral("数据服务器出错（HTTP 404）"))},
        {"500", "<html>error</html>", "Status: 500\n", noReply(QStringLiteral("数据服务器出错（HTTP 500）"))},
        {"cut", draws, "X-Fixture-Cut: 40\n", noReply(QStringLiteral("无法连接数据服务器，或下载中途中断"))},
        {"stalled", draws, "X-Fixture-Stall: 60000\n", noReply(QStringLiteral("数据服务器长时间没有响应"))},
    };
    // All the replies go through one running window. That works because the mark stays empty: had
    // one reply moved it, the following requests would ask for another file.
    for (const Reply& r : replies) {
        std::error_code ec;
        // Clears the previous entry's body, which the "missing" case would otherwise serve. A file
        // that is not there is no error here.
        fs::remove(feed, ec);
        if (r.body != "-") WriteFile(feed, r.body);
        // Written anew in each round, so a status or fixture line of the previous reply does not
        // linger. The tag goes with each reply so that the check of the mark below means
        // something.
        WriteFile(feed + ".headers", r.headers + "ETag: \"should-not-stick\"\n");
        m_messages.clear();
        m_icons.clear();
        QElapsedTimer clock;
        clock.start();
        main->Action(QStringLiteral("actDataDownloadIssue"))->trigger();
        // Far above the shortened time-outs and far below the 60000 ms stall, so the stalled case
        // passes only when the program gives up by itself.
        QVERIFY2(clock.elapsed() < 10000, r.name);
        QCOMPARE(m_messages, QStringList{r.message});
        // An empty body and "null" are warnings as well, unlike the valid empty list "[]", which
        // the next test expects as plain information.
        QCOMPARE(m_icons.value(0), QMessageBox::Warning);
        QCOMPARE(Draws(1), before);
        QCOMPARE(Mark(), std::string());
    }
}

// Both replies are well-formed JSON, but neither brings a draw that can be stored.
void OnlineUpdateTest::emptyOrRefusedRepliesSaySoAndKeepTheMark() {
    TestHttpServer server(m_www);
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    SetServers(server.Url("/"), "");
    const int64_t before = Draws(1);
    const std::string feed = m_www + "/kj/ssq/" + kYearText;
    // Written once and sent with both replies. It is a proper issue tag, as in the first test, yet
    // it must not become the mark: the program would then ask from issue 999 on and miss the draws
    // it could not store.
    WriteFile(feed + ".headers", "ETag: \"" + kYearText + "999\"\n");
    struct Reply {
        std::string body;
        QString message;
        bool warning;
    } replies[] = {
        {"[]", QStringLiteral("暂时没有新的开奖数据，本地开奖数据已是最新。"), false},
        // 34 is no 双色球 number; the second draw has no issue.
        {"[" + Draw(kYearText + "150", "01 02 03 04 05 34+07", kYearText + "-12-01") + "," +
             Draw("", "01 02 03 04 05 06+07", kYearText + "-12-03") + "]",
         QStringLiteral("对不起，服务器返回的 2 期开奖数据都未能保存！\r\n其中 2 期的期号或开奖号码不符合本玩法的规则。"),
         true},
    };
    for (const Reply& r : replies) {
        WriteFile(feed, r.body);
        m_messages.clear();
        m_icons.clear();
        main->Action(QStringLiteral("actDataDownloadIssue"))->trigger();
        QCOMPARE(m_messages, QStringList{r.message});
        QCOMPARE(m_icons.value(0), r.warning ? QMessageBox::Warning : QMessageBox::Information);
        QCOMPARE(Draws(1), before);
        // The next request asks for the same draws again.
        QCOMPARE(Mark(), std::string());
    }
}

void OnlineUpdateTest::aLotteryWithoutOnlineData() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    // An https address passes the address check, so the refusal below comes from the lottery and
    // not from a missing server.
    SetServers("https://draws.example.cn/", "");
    TLotteryInfo noOnline;
    dmLottery->GetLotteryInfo(4, noOnline);
    // Proves that the record was found. Otherwise the empty LotName checked next could just be
    // that of an untouched structure. LotName is the part of the feed path that reads "ssq"
    // elsewhere, so without it there is nothing to ask for.
    QCOMPARE(noOnline.LotteryID, 4);
    QVERIFY(noOnline.LotName.empty());
    main->ApplyLottery(noOnline);
    main->Action(QStringLiteral("actDataDownloadIssue"))->trigger();
    main->Action(QStringLiteral("actDataDownloadHisKJ"))->trigger();
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // its argument.
    QCOMPARE(m_messages, (QStringList{QStringLiteral("对不起， 尚未提供此玩法数据！"),
                                      QStringLiteral("对不起， 尚未提供此玩法数据！")}));
}

// Three years are fetched in one run and the middle one fails at first, which shows that the good
// years are kept and that a second run can complete the job.
void OnlineUpdateTest::historyYearsWithOneFailing() {
    const int y0 = kYear - 2, y1 = kYear - 1, y2 = kYear;
    const auto year = [](int y) { return std::to_string(y); };
    WriteFile(m_www + "/kj/ssq/" + year(y0), "[" + Draw(year(y0) + "201", "01 02 03 04 05 06+07", year(y0) + "-12-30") + "]");
    // No status is set, so this page arrives as a successful reply and fails when it is read. That
    // is why the message calls the year damaged and not unreachable.
    WriteFile(m_www + "/kj/ssq/" + year(y1), "<html>502 Bad Gateway</html>");
    WriteFile(m_www + "/kj/ssq/" + year(y2), "[" + Draw(year(y2) + "201", "03 05 07 09 11 13+15", year(y2) + "-12-30") + "]");
    TestHttpServer server(m_www);
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    SetServers(server.Url("/"), "");
    const int64_t before = Draws(1);
    const std::string mark = Mark();

    bool checked = false;
    // Has to be set up before the action is triggered, since trigger() returns only after the
    // modal dialog has closed. A failing check inside leaves just this function, and the flag
    // tells whether it ran at all.
    WhenModal<TqvfmHisUpdate>([&](TqvfmHisUpdate* dlg) {
        checked = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("历史数据更新"));
        QCOMPARE(dlg->RzSpinEdit1->value(), kYear - 1);
        QCOMPARE(dlg->RzSpinEdit2->value(), kYear);
        QCOMPARE(dlg->RzSpinEdit2->maximum(), kYear);
        QVERIFY(!dlg->ProgressBar1->isVisible());
        Shot(dlg, QStringLiteral("history-update.png"));
        // Widens the default range of two years to three; with a current year of 2030 that is 2028
        // to 2030.
        dlg->RzSpinEdit1->setValue(y0);
        Click(dlg->RzButton1);
        // The failed year is named as unreadable; the dialog stays for
        // another try.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0], QStringLiteral("对不起，更新数据失败！\r\n以下年份的数据已损坏或格式不对，无法读取：") +
                                    QString::number(y1));
        QVERIFY(!m_messages[0].contains(QString::number(y0)));
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->RzButton1->isEnabled());
        // The draws of the two good years are stored although the run as a whole is reported as
        // failed.
        QCOMPARE(Draws(1), before + 2);

        // The missing year arrives empty: the run succeeds and the dialog
        // closes, saying that the draws it brought again were stored already.
        WriteFile(m_www + "/kj/ssq/" + std::to_string(y1), "[]");
        // Asks for all three years again. Two bring the draws stored a moment ago and one an empty
        // list, so nothing is added and the run still counts as a success.
        Click(dlg->RzButton1);
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[1],
                 QStringLiteral("所选年份的开奖数据与本地数据相同，本地开奖数据已是最新，没有需要更新的数据。"));
        QCOMPARE(m_icons.value(1), QMessageBox::Information);
        QVERIFY(!dlg->isVisible());
    });
    main->Action(QStringLiteral("actDataDownloadHisKJ"))->trigger();
    QVERIFY(checked);
    QCOMPARE(Draws(1), before + 2);
    QCOMPARE(Mark(), mark);  // the latest-data mark is not touched
    QVERIFY(main->cbxIssue->findText(QString::number(y2) + QStringLiteral("201")) >= 0);
}

void OnlineUpdateTest::historyRefusesAReversedRangeAndShowsATotalFailure() {
    // Nothing is served: every year fails.
    TestHttpServer server(m_www);
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    SetServers(server.Url("/"), "");
    const int64_t before = Draws(1);

    bool checked = false;
    WhenModal<TqvfmHisUpdate>([&](TqvfmHisUpdate* dlg) {
        checked = true;
        // 开始年份 after 结束年份: refused before anything is asked.
        dlg->RzSpinEdit1->setValue(kYear);
        dlg->RzSpinEdit2->setValue(kYear - 2);
        Click(dlg->RzButton1);
        // Comparing the whole list shows that the refusal was the only message, so no download
        // result followed it.
        QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，开始年份不能大于结束年份！")});
        QCOMPARE(m_icons.value(0), QMessageBox::Warning);
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->RzButton1->isEnabled());
        QVERIFY(!dlg->ProgressBar1->isVisible());

        // Every year fails: the failure is said and the bar shows no progress.
        dlg->RzSpinEdit1->setValue(kYear - 2);
        dlg->RzSpinEdit2->setValue(kYear);
        Click(dlg->RzButton1);
        QCOMPARE(m_messages.size(), 2);
        // With no year fetched the message says so as a whole and does not list the years. Only
        // its beginning is compared, because more text may follow.
        QVERIFY2(m_messages[1].startsWith(QStringLiteral("对不起，更新数据失败！\r\n所有年份的数据都未能取得")),
                 qPrintable(m_messages[1]));
        QCOMPARE(m_icons.value(1), QMessageBox::Warning);
        // Lets pending events reach the bar before its value is read.
        QCoreApplication::processEvents();
        QCOMPARE(dlg->ProgressBar1->value(), 0);
        // Also rules out a maximum of 0, with which a value of 0 would prove nothing.
        QVERIFY(dlg->ProgressBar1->value() < dlg->ProgressBar1->maximum());
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->RzButton1->isEnabled());
        Shot(dlg, QStringLiteral("history-update-failed.png"));
        // Esc closes the dialog.
        QTest::keyClick(dlg->RzSpinEdit1, Qt::Key_Escape);
        // The result is kept and the dialog closed before it is checked. A failing check would
        // leave this function with the dialog still open, and the trigger() below would not
        // return.
        const bool closed = !dlg->isVisible();
        if (!closed) dlg->reject();
        QVERIFY(closed);
    });
    main->Action(QStringLiteral("actDataDownloadHisKJ"))->trigger();
    QVERIFY(checked);
    QCOMPARE(Draws(1), before);
}

void OnlineUpdateTest::upgradeCheckFromTheMenu() {
    WriteFile(m_www + "/newer/inf/vek.txt", "Version=1.1\r\nPage=https://q.example.cn/vek/\r\n");
    WriteFile(m_www + "/same/inf/vek.txt", "Version=1.0\r\n");
    TestHttpServer server(m_www);
    // Opening a server and closing it again yields a port on which nothing listens, so a
    // connection to it is refused.
    int deadPort = 0;
    {
        TestHttpServer gone(m_www);
        deadPort = gone.Port();
    }
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    QAction* update = main->Action(QStringLiteral("actSoftUpdate"));

    // The file inf/vek.txt is looked up below the address given, so one test server can play
    // several update servers by folder.
    SetServers("", server.Url("/newer/"));
    update->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains(QStringLiteral("V1.1")));
    // The hook answered Ok to the message, and the address of the Page line was opened.
    QCOMPARE(m_urls, QStringList{QStringLiteral("https://q.example.cn/vek/")});

    SetServers("", server.Url("/same/"));
    update->trigger();
    QCOMPARE(m_messages.last(), QStringLiteral("暂时无可用更新！"));

    // Plain http is accepted here because the address is this computer.
    SetServers("", "http://127.0.0.1:" + std::to_string(deadPort) + "/");
    update->trigger();
    QCOMPARE(m_messages.size(), 3);
    QVERIFY(m_messages.last().startsWith(QStringLiteral("对不起，无法取得升级信息")));
    // Neither the "no update" answer nor the failure opened a page.
    QCOMPARE(m_urls.size(), 1);
}

void OnlineUpdateTest::startUpCheckFollowsTheSetting() {
    WriteFile(m_www + "/newer/inf/vek.txt", "Version=9.0\r\n");
    WriteFile(m_www + "/same/inf/vek.txt", "Version=1.0\r\n");
    TestHttpServer server(m_www);
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    auto* timer2 = main->findChild<QTimer*>(QStringLiteral("Timer2"));
    QVERIFY(timer2);
    // Fires the start-up timer now and waits until it has stopped, then until the watcher named
    // UpgradeCheck is gone, which marks the end of the background check. When no check is started
    // the second wait ends at once. A failed wait leaves this lambda only, not the test.
    const auto tick = [&] {
        timer2->start(0);
        QTRY_VERIFY(!timer2->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!main->findChild<QFutureWatcherBase*>(QStringLiteral("UpgradeCheck")), 10000);
    };

    SetServers("", server.Url("/newer/"));
    AppIni->WriteBool("SYSTEM", "chkAutoUpdateInfo", false);
    tick();
    // A newer version is on offer, so the silence comes from the setting and not from the server's
    // answer.
    QCOMPARE(m_messages.size(), 0);

    AppIni->WriteBool("SYSTEM", "chkAutoUpdateInfo", true);
    tick();
    QTRY_COMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains(QStringLiteral("V9.0")));
    // This version file has no Page line, so the address of the update server itself is opened.
    QCOMPARE(m_urls, QStringList{QString::fromStdString(server.Url("/newer/"))});

    // Nothing new, or no server: the timer's check says nothing.
    SetServers("", server.Url("/same/"));
    tick();
    SetServers("", "");
    tick();
    // Still the one message from before: both of the last checks stayed silent, where the menu
    // action would have answered each time.
    QCOMPARE(m_messages.size(), 1);
}

// Creates the application object and runs the private slots as tests. The class is declared in a
// source file, so its generated moc code has to be included below.
QTEST_MAIN(OnlineUpdateTest)
#include "online_update_test.moc"
