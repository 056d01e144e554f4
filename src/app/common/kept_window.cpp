#include "app/common/kept_window.h"

#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "engine/common/errors.h"
#include "engine/data/dm_lottery.h"

namespace vek {

namespace {

std::vector<TKeptWindow*>& LiveWindows() {
    static std::vector<TKeptWindow*> windows;
    return windows;
}

bool IsLive(const TKeptWindow* w) {
    const std::vector<TKeptWindow*>& all = LiveWindows();
    return std::find(all.begin(), all.end(), w) != all.end();
}

}  // namespace

TKeptWindow::TKeptWindow(QWidget* self) : m_self(self) { LiveWindows().push_back(this); }

TKeptWindow::~TKeptWindow() { std::erase(LiveWindows(), this); }

namespace {

// A digest of the lottery's draws and media tips: any draw typed in,
// imported, downloaded, changed or deleted, and any tip added, edited or
// deleted gives another. Hit counts and statistics rows that windows store
// as they read leave it as it was. Read again only when the database changed.
uint64_t DrawsDigest(int lotteryId) {
    struct TMemo {
        int LotteryID = 0;
        int64_t ChangeCount = -1;
        uint64_t Digest = 0;
    };
    static TMemo memo;
    if (!dmLottery || !dmLottery->Connected() || lotteryId <= 0) return 0;
    const int64_t count = dmLottery->ChangeCount();
    if (memo.LotteryID == lotteryId && memo.ChangeCount == count) return memo.Digest;
    std::string rows;
    try {
        rows = dmLottery->QueryJoin(
            "SELECT coalesce(Issue, '') || char(9) || coalesce(EndTime, '') || char(9) || coalesce(ResultA1, '') || "
            "char(9) || coalesce(ResultA2, '') || char(9) || coalesce(Sale, '') FROM LotteryIssue WHERE LotteryID = ? "
            "ORDER BY Issue",
            {lotteryId}, "\n", false);
        rows += '\f';
        rows += dmLottery->QueryJoin(
            "SELECT coalesce(Issue, '') || char(9) || coalesce(MediaName, '') || char(9) || coalesce(Commend, '') "
            "FROM FL_MediaCommend WHERE LotteryID = ? ORDER BY Issue, MediaName",
            {lotteryId}, "\n", false);
    } catch (const VekError& e) {
        // Unreadable rows: the window tries, and says why it cannot read them.
        rows = std::string("\a") + e.what();
    }
    // Read again after the reads: a read that brought a table up to date
    // moved the count on.
    memo = {lotteryId, dmLottery->ChangeCount(), std::hash<std::string>{}(rows) ^ rows.size()};
    return memo.Digest;
}

}  // namespace

TKeptWindow::TStamp TKeptWindow::CurrentStamp() {
    TStamp s;
    s.Set = true;
    s.Lottery = CurLottery;
    s.Issue = CurIssue;
    s.Draws = DrawsDigest(CurLottery.LotteryID);
    return s;
}

void TKeptWindow::MarkFollowed() { m_followed = CurrentStamp(); }

bool TKeptWindow::OnlyIssueMoved() const {
    return m_followed.Set && m_following.Set && m_followed.Lottery == m_following.Lottery &&
           m_followed.Draws == m_following.Draws;
}

bool TKeptWindow::FollowLotteryIfChanged() {
    const TStamp now = CurrentStamp();
    if (now == m_followed) return false;
    m_following = now;
    FollowLottery();
    // What the window read may have moved the count on (a cache it filled):
    // that is no change the window has to follow.
    m_followed = CurrentStamp();
    return true;
}

void ShowKeptWindow(TKeptWindow& window) {
    window.FollowLotteryIfChanged();
    QWidget* w = window.m_self;
    w->show();
    w->raise();
    w->activateWindow();
}

void KeptWindowsFollowLottery() {
    // A window that follows may open or close others: go over a copy.
    const std::vector<TKeptWindow*> all = LiveWindows();
    std::vector<TKeptWindow*> followed;
    for (TKeptWindow* w : all) {
        if (!IsLive(w) || !w->m_self->isVisible()) continue;
        // The main window is in the middle of a lottery choice or a draw
        // change: a window that cannot read the lottery says why, and the
        // main window and the other windows carry on. It tries again at the
        // next change or showing.
        RunGuarded([&] {
            if (w->FollowLotteryIfChanged()) followed.push_back(w);
        });
    }
    // What a later window read may have moved the count on (omission rows or
    // hit counts brought up to date): the windows before it read the same
    // draws and need not follow that again.
    for (TKeptWindow* w : followed)
        if (IsLive(w)) w->MarkFollowed();
}

}  // namespace vek
