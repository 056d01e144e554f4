// The draw feed against a real HTTP server on 127.0.0.1 serving
// tests/fixtures/db/feed, through the program's own downloader.

#include "engine/data/history_update.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "drawdb_test_util.h"
#include "engine/common/progress.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/download.h"
#include "engine/data/qv_db.h"
#include "http_test_server.h"

using namespace vek;
using drawdb_test::ScratchDir;

namespace {

// The downloader, remembering every address asked for.
class RecordingClient : public IDrawFeedClient {
public:
    std::string GetUtf8Text(const std::string& url) override {
        urls.push_back(url);
        return m_client.GetUtf8Text(url);
    }
    std::string GetETag() override { return m_client.GetETag(); }
    TFeedFetch LastFetch() override { return m_client.LastFetch(); }
    THttpOptions& Options() { return m_down.Options(); }
    std::vector<std::string> urls;

private:
    TqvDownText m_down;
    TDownTextFeedClient m_client{m_down};
};

class MemoryMarks : public IDrawMarkStore {
public:
    std::string ReadMark(const std::string& lotName) override { return marks[lotName]; }
    void WriteMark(const std::string& lotName, const std::string& mark) override { marks[lotName] = mark; }
    std::map<std::string, std::string> marks;
};

class DrawFeed : public ::testing::Test {
protected:
    // One server for the whole suite: it only serves files.
    static void SetUpTestSuite() { s_server = new TestHttpServer(VEK_FIXTURES "/db/feed"); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        dm = std::make_unique<TdmLottery>(drawdb_test::MakeEmptyDb(dir));
        ASSERT_TRUE(dm->Connected());
        for (int id : {1, 2, 3}) dm->GetLotteryInfo(id, lot[id]);
    }
    int64_t Draws(int lottery) {
        return dm->QueryInt("SELECT count(*) FROM LotteryIssue WHERE LotteryID = ?", {lottery}, -1);
    }
    THistoryUpdate History(int from, int to, IProgress* progress = nullptr, int lottery = 1) {
        NullProgress none;
        return RunHistoryUpdate(*dm, lot[lottery], server.Base(), from, to, client,
                                progress ? *progress : static_cast<IProgress&>(none));
    }

    static TestHttpServer* s_server;
    TestHttpServer& server = *s_server;
    ScratchDir dir;
    std::unique_ptr<TdmLottery> dm;
    std::map<int, TLotteryInfo> lot;
    RecordingClient client;
};

TestHttpServer* DrawFeed::s_server = nullptr;

}  // namespace

TEST_F(DrawFeed, HistoryYearByYear) {
    AtomicProgress progress;
    const THistoryUpdate r = History(2001, 2006, &progress);
    // 2001: the game had not started (an empty list) and does not stop the run.
    // 2002: no reply (404); 2004: not JSON; 2005: an error object.
    EXPECT_EQ(r.status, THistoryUpdate::Status::Failed);
    EXPECT_EQ(r.emptyYears, std::vector<int>{2001});
    EXPECT_EQ(r.failedYears, std::vector<int>{2002});
    EXPECT_EQ(r.damagedYears, (std::vector<int>{2004, 2005}));
    EXPECT_EQ(r.importedYears, (std::vector<int>{2003, 2006}));
    EXPECT_EQ(r.rowsWritten, 4);
    EXPECT_EQ(r.rejectedYear, 0);
    EXPECT_EQ(r.Message(), "对不起，更新数据失败！\r\n未能取得以下年份的数据（数据服务器出错（HTTP 404））：2002"
                           "\r\n以下年份的数据已损坏或格式不对，无法读取：2004、2005");
    // The bar moves for the three years that answered only.
    EXPECT_EQ(progress.Max(), 6);
    EXPECT_EQ(progress.Pos(), 3);
    ASSERT_EQ(client.urls.size(), 6u);
    EXPECT_EQ(client.urls[0], server.Url("/kj/ssq/2001"));

    // The gzip reply of 2003, and 2006 with a date alone and sales as a string.
    EXPECT_EQ(dm->GetIssueList(1), "2006001\r\n2003003\r\n2003002\r\n2003001");
    EXPECT_EQ(dm->GetDrawResult(1, "2003003", 0, true), "01 07 10 23 28 32 16");
    EXPECT_EQ(dm->QueryString("SELECT EndTime FROM LotteryIssue WHERE Issue = '2003001'", {}, ""),
              "2003-02-23 21:30:00");
    EXPECT_EQ(dm->QueryString("SELECT EndTime||'|'||Sale||'|'||Count1||'|'||Bonus1 FROM LotteryIssue "
                              "WHERE Issue = '2006001'",
                              {}, ""),
              "2006-01-01 00:00:00|0|0|5000000");
}

TEST_F(DrawFeed, HistoryRunsThatSucceed) {
    THistoryUpdate r = History(2003, 2003);
    EXPECT_EQ(r.status, THistoryUpdate::Status::Success);
    EXPECT_EQ(r.Message(), "恭喜，更新成功！");
    EXPECT_EQ(r.rowsChanged, 3);
    // The same range again stores the rows again and succeeds, but says that
    // nothing changed.
    r = History(2003, 2003);
    EXPECT_EQ(r.status, THistoryUpdate::Status::Success);
    EXPECT_EQ(r.rowsWritten, 3);
    EXPECT_EQ(r.rowsChanged, 0);
    EXPECT_EQ(r.Message(), "所选年份的开奖数据与本地数据相同，本地开奖数据已是最新，没有需要更新的数据。");
    EXPECT_EQ(Draws(1), 3);

    // A year without draws alone is no failure either, and says that nothing
    // came.
    r = History(2001, 2001);
    EXPECT_EQ(r.status, THistoryUpdate::Status::Success);
    EXPECT_EQ(r.Message(), "所选年份暂时没有开奖数据，本次没有更新任何数据。");
}

TEST_F(DrawFeed, HistoryRefusesAStartYearAfterTheEndYear) {
    AtomicProgress progress;
    const THistoryUpdate r = History(2024, 2023, &progress);
    EXPECT_EQ(r.status, THistoryUpdate::Status::BadRange);
    EXPECT_EQ(r.Message(), "对不起，开始年份不能大于结束年份！");
    EXPECT_TRUE(client.urls.empty());
    EXPECT_EQ(Draws(1), 0);
}

TEST_F(DrawFeed, HistoryStopsAtAYearWhoseDrawsCannotBeStored) {
    const THistoryUpdate r = History(2000, 2003);
    EXPECT_EQ(r.status, THistoryUpdate::Status::Failed);
    EXPECT_EQ(r.rejectedYear, 2000);
    EXPECT_EQ(r.Message(), "对不起，更新数据失败！");
    EXPECT_EQ(client.urls.size(), 1u);
    EXPECT_EQ(Draws(1), 0);
}

TEST_F(DrawFeed, AnOfflineHistoryRunIsNoSuccess) {
    std::string base;
    {
        TestHttpServer gone(VEK_FIXTURES "/db/feed");
        base = gone.Base();
    }
    AtomicProgress progress;
    const THistoryUpdate r = RunHistoryUpdate(*dm, lot[1], base, 2023, 2024, client, progress);
    EXPECT_EQ(r.status, THistoryUpdate::Status::Failed);
    EXPECT_EQ(r.failedYears, (std::vector<int>{2023, 2024}));
    EXPECT_EQ(r.Message(), "对不起，更新数据失败！\r\n所有年份的数据都未能取得（2023、2024）：无法连接数据服务器，"
                           "或下载中途中断，请检查网络连接和数据服务地址！");
    // No year answered: the bar stays at its start.
    EXPECT_EQ(progress.Max(), 2);
    EXPECT_EQ(progress.Pos(), 0);
    EXPECT_EQ(Draws(1), 0);
}

TEST_F(DrawFeed, HistoryCancelAndRefusals) {
    // Cancelled at the second poll: the first year stays imported.
    CancelAtPollProgress cancel(2);
    THistoryUpdate r = History(2003, 2006, &cancel);
    EXPECT_EQ(r.status, THistoryUpdate::Status::Cancelled);
    EXPECT_EQ(r.importedYears, std::vector<int>{2003});
    EXPECT_EQ(client.urls.size(), 1u);
    EXPECT_EQ(Draws(1), 3);

    TLotteryInfo offline = lot[1];
    offline.LotName.clear();
    NullProgress none;
    r = RunHistoryUpdate(*dm, offline, server.Base(), 2003, 2003, client, none);
    EXPECT_EQ(r.status, THistoryUpdate::Status::NoOnlineCode);
    EXPECT_EQ(r.Message(), "对不起， 尚未提供此玩法数据！");
    TLotteryInfo strange = lot[1];
    strange.LotName = "../admin";
    r = RunHistoryUpdate(*dm, strange, server.Base(), 2003, 2003, client, none);
    EXPECT_EQ(r.status, THistoryUpdate::Status::BadAddress);
    EXPECT_EQ(client.urls.size(), 1u);  // nothing asked for
}

TEST_F(DrawFeed, HistoryStoresUnderTheLotteryItWasAskedFor) {
    // The module's current lottery is another one; the draws still go to 双色球.
    dm->SetCurLottery(lot[2]);
    EXPECT_EQ(History(2003, 2003).status, THistoryUpdate::Status::Success);
    EXPECT_EQ(Draws(1), 3);
    EXPECT_EQ(Draws(2), 0);
}

TEST_F(DrawFeed, LatestDataFollowsTheMark) {
    MemoryMarks marks;
    // First request of the year: the address ends in the current year.
    TLatestUpdate r = UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024);
    EXPECT_EQ(r.status, TLatestUpdate::Status::Imported);
    EXPECT_EQ(r.url, server.Url("/kj/ssq/2024"));
    EXPECT_EQ(r.rowsWritten, 2);
    EXPECT_EQ(r.Message(), "恭喜，数据更新成功！\r\n新增 2 期开奖数据。");
    // The quoted entity tag is the next mark.
    EXPECT_EQ(marks.marks["ssq"], "2024002");
    EXPECT_EQ(dm->QueryString("SELECT Count1||'|'||Bonus1||'|'||Count3||'|'||Bonus3 FROM LotteryIssue "
                              "WHERE Issue = '2024001'",
                              {}, ""),
              "5|8000000|1500|3000");

    // Next: the address ends in the mark; nothing new (an empty list) is
    // said, and the mark stays.
    r = UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024);
    EXPECT_EQ(r.url, server.Url("/kj/ssq/2024002"));
    EXPECT_EQ(r.status, TLatestUpdate::Status::NoNewDraws);
    EXPECT_EQ(r.Message(), "暂时没有新的开奖数据，本地开奖数据已是最新。");
    EXPECT_FALSE(r.IsWarning());
    EXPECT_EQ(marks.marks["ssq"], "2024002");
    r = UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024);
    EXPECT_EQ(r.url, server.Url("/kj/ssq/2024002"));
    EXPECT_EQ(Draws(1), 2);
}

// A reply whose every draw is refused stores nothing and keeps the mark,
// though it carries a tag: the next request asks for the same draws again.
TEST_F(DrawFeed, LatestDataKeepsTheMarkWhenNothingWasStored) {
    MemoryMarks marks;
    marks.marks["ssq"] = "2000";
    const TLatestUpdate r = UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024);
    EXPECT_EQ(r.url, server.Url("/kj/ssq/2000"));
    EXPECT_EQ(r.status, TLatestUpdate::Status::NothingImported);
    EXPECT_EQ(r.draws, 2);
    EXPECT_EQ(r.rejected, 2);
    EXPECT_TRUE(r.IsWarning());
    EXPECT_EQ(r.Message(), "对不起，服务器返回的 2 期开奖数据都未能保存！\r\n其中 2 期的期号或开奖号码不符合本玩法的规则。");
    EXPECT_EQ(r.newMark, "");
    EXPECT_EQ(marks.marks["ssq"], "2000");
    EXPECT_EQ(Draws(1), 0);
}

// Stored draws move the mark even when others of the reply were refused; the
// message says how many were refused.
TEST_F(DrawFeed, LatestDataNamesTheDrawsItRefused) {
    MemoryMarks marks;
    marks.marks["ssq"] = "2025";
    const TLatestUpdate r = UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2025);
    EXPECT_EQ(r.status, TLatestUpdate::Status::Imported);
    EXPECT_EQ(r.rowsWritten, 1);
    EXPECT_EQ(r.rejected, 1);
    EXPECT_EQ(r.Message(), "恭喜，数据更新成功！\r\n新增 1 期开奖数据。\r\n"
                           "另有 1 期数据的期号或开奖号码不符合本玩法的规则，未保存。");
    EXPECT_EQ(marks.marks["ssq"], "2025003");
    EXPECT_EQ(Draws(1), 1);
}

TEST_F(DrawFeed, LatestDataRefusals) {
    MemoryMarks marks;
    // A tag that could not stand in an address is not kept.
    TLatestUpdate r = UpdateLatestDraws(*dm, lot[2], server.Base(), client, marks, 2024);
    EXPECT_EQ(r.status, TLatestUpdate::Status::Imported);
    EXPECT_EQ(dm->GetDrawResult(2, "2024001", 0, true), "04 11 16 17 23 05 10");
    EXPECT_EQ(marks.marks["dlt"], "");
    EXPECT_EQ(r.newMark, "");

    // JSON null: the service has nothing.
    r = UpdateLatestDraws(*dm, lot[3], server.Base(), client, marks, 2024);
    EXPECT_EQ(r.status, TLatestUpdate::Status::NoData);
    EXPECT_EQ(r.Message(), "对不起，暂时无最新数据！");

    // A stored mark that would leave the feed's path is refused before any request.
    client.urls.clear();
    marks.marks["ssq"] = "../../etc/passwd";
    r = UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024);
    EXPECT_EQ(r.status, TLatestUpdate::Status::BadAddress);
    EXPECT_TRUE(client.urls.empty());

    TLotteryInfo offline = lot[1];
    offline.LotName.clear();
    r = UpdateLatestDraws(*dm, offline, server.Base(), client, marks, 2024);
    EXPECT_EQ(r.status, TLatestUpdate::Status::NoOnlineCode);
    EXPECT_EQ(r.Message(), "对不起， 尚未提供此玩法数据！");
}

TEST_F(DrawFeed, MarksLiveInTheConfigurationStore) {
    TQvDB store(dir / "qv.cfg", "test pass phrase");
    TQvDBMarkStore marks(store);
    EXPECT_EQ(marks.ReadMark("ssq"), "");
    EXPECT_EQ(UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024).status,
              TLatestUpdate::Status::Imported);
    EXPECT_EQ(store.GetSysIni().ReadString("update", "since_ssq", ""), "2024002");
    EXPECT_EQ(marks.ReadMark("ssq"), "2024002");
}

// Draws downloaded again as they are stored are no update: the message says
// the data is up to date, and the mark still moves on. Changed and new draws
// are counted apart.
TEST_F(DrawFeed, LatestDataTellsARepeatFromAnUpdate) {
    MemoryMarks marks;
    ASSERT_EQ(UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024).status,
              TLatestUpdate::Status::Imported);
    marks.marks["ssq"] = "2024";
    TLatestUpdate r = UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024);
    EXPECT_EQ(r.status, TLatestUpdate::Status::UpToDate);
    EXPECT_EQ(r.rowsWritten, 2);
    EXPECT_EQ(r.rowsAdded, 0);
    EXPECT_EQ(r.rowsChanged, 0);
    EXPECT_FALSE(r.IsWarning());
    EXPECT_EQ(r.Message(), "服务器返回的 2 期开奖数据与本地数据相同，本地开奖数据已是最新，没有需要更新的数据。");
    EXPECT_EQ(marks.marks["ssq"], "2024002");

    // 2024001 with other sales, 2024002 as stored, 2024003 new.
    marks.marks["ssq"] = "2024-fix";
    r = UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024);
    EXPECT_EQ(r.status, TLatestUpdate::Status::Imported);
    EXPECT_EQ(r.rowsAdded, 1);
    EXPECT_EQ(r.rowsChanged, 1);
    EXPECT_EQ(r.Message(), "恭喜，数据更新成功！\r\n新增 1 期，更新 1 期开奖数据。");
    EXPECT_EQ(dm->QueryInt("SELECT Sale FROM LotteryIssue WHERE Issue = '2024001'", {}, 0), 345678999);
    EXPECT_EQ(Draws(1), 3);
}

// A reply that failed or cannot be read is not "nothing new": each says what
// happened, stores nothing and leaves the mark, though the reply carried a tag.
TEST_F(DrawFeed, LatestDataNamesAFailedOrDamagedReply) {
    client.Options().ReadTimeoutMs = 1500;
    const std::string damaged =
        "对不起，数据服务器返回的数据已损坏或格式不对，无法读取！\r\n本地开奖数据没有改动，请稍后再试。";
    const std::string tail = "！\r\n本地开奖数据没有改动，请检查网络连接和数据服务地址，稍后再试。";
    struct Case {
        const char* mark;
        TLatestUpdate::Status status;
        std::string message;
        int64_t cap = THttpOptions().MaxBodyBytes;  // the reply's size limit
    } cases[] = {
        {"html", TLatestUpdate::Status::Damaged, damaged},
        {"2005", TLatestUpdate::Status::Damaged, damaged},  // an error object
        {"utf16", TLatestUpdate::Status::Damaged, damaged},
        {"e500", TLatestUpdate::Status::NoReply, "对不起，没有取得最新数据：数据服务器出错（HTTP 500）" + tail},
        {"2002", TLatestUpdate::Status::NoReply, "对不起，没有取得最新数据：数据服务器出错（HTTP 404）" + tail},
        // Cut off before the announced length.
        {"cut", TLatestUpdate::Status::NoReply, "对不起，没有取得最新数据：无法连接数据服务器，或下载中途中断" + tail},
        {"stall", TLatestUpdate::Status::NoReply, "对不起，没有取得最新数据：数据服务器长时间没有响应" + tail},
        // A whole reply of 275 bytes over a limit of 200: the server answered,
        // so the connection is not blamed. Compressed, it is 164 bytes on the
        // way and outgrows the limit as it is inflated.
        {"2024", TLatestUpdate::Status::NoReply,
         "对不起，没有取得最新数据：数据服务器返回的数据过大（超过 200 字节），已停止下载" + tail, 200},
        {"2024-gz", TLatestUpdate::Status::NoReply,
         "对不起，没有取得最新数据：数据服务器返回的数据过大（超过 200 字节），已停止下载" + tail, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        client.Options().MaxBodyBytes = c.cap;
        MemoryMarks marks;
        marks.marks["ssq"] = c.mark;
        const TLatestUpdate r = UpdateLatestDraws(*dm, lot[1], server.Base(), client, marks, 2024);
        EXPECT_EQ(r.url, server.Url(std::string("/kj/ssq/") + c.mark));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.Message(), c.message);
        EXPECT_TRUE(r.IsWarning());
        EXPECT_EQ(marks.marks["ssq"], c.mark);
        EXPECT_EQ(r.newMark, "");
    }
    EXPECT_EQ(Draws(1), 0);
}

// A cancel that ends a running request ends the run as cancelled; the year is
// not reported as failed.
TEST_F(DrawFeed, HistoryCancelDuringARequest) {
    std::atomic<bool> cancel{true};
    client.Options().CancelFlag = &cancel;
    NullProgress none;
    const THistoryUpdate r = History(2003, 2006, &none);
    EXPECT_EQ(r.status, THistoryUpdate::Status::Cancelled);
    EXPECT_TRUE(r.failedYears.empty());
    EXPECT_EQ(client.urls.size(), 1u);
    EXPECT_EQ(Draws(1), 0);
}
