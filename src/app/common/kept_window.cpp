#include "app/common/kept_window.h"

#include <QWidget>

#include <algorithm>
#include <vector>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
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

TKeptWindow::TStamp TKeptWindow::CurrentStamp() {
    TStamp s;
    s.Set = true;
    s.LotteryID = CurLottery.LotteryID;
    s.Issue = CurIssue;
    // Any draw typed in, imported, downloaded or deleted moves the count on,
    // and so does a lottery's rules edited under the same id.
    if (dmLottery && dmLottery->Connected()) s.Draws = dmLottery->ChangeCount();
    return s;
}

void TKeptWindow::MarkFollowed() { m_followed = CurrentStamp(); }

bool TKeptWindow::FollowLotteryIfChanged() {
    const TStamp now = CurrentStamp();
    if (now == m_followed) return false;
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
