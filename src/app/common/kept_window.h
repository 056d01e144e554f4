#pragma once
// Windows the program keeps between showings: made on first use, hidden when
// closed and shown again by the next use. What such a window read for a
// lottery (issue lists and the draws behind them, a box as long as one of its
// bets) must not outlive that lottery: the user may choose another lottery,
// type in or download draws, or move the current issue before it is shown
// again, or while it is open.
//
// A kept window derives from TKeptWindow as well as from its form and reads
// everything it shows of the lottery in FollowLottery. ShowKeptWindow is the
// one way such a window is shown; the main window calls
// KeptWindowsFollowLottery whenever the current lottery, its draws or the
// current issue changed, so an open window follows at once. A window whose
// lottery, draws and issue are the ones it last read keeps what the user
// chose in it (an issue range, a typed bet), also when the database changed
// in other ways meanwhile.
//
// Following means refilling everything the window shows of the lottery (its
// name, issue lists, draw boxes, number grids, rows and reports), or clearing
// what cannot be read again and saying why. A dialog that stays open while the
// lottery can change under it (the draw maintenance window) follows the same
// way.

#include <cstdint>
#include <string>

#include "engine/common/lottery_types.h"

class QWidget;

namespace vek {

class TKeptWindow {
public:
    virtual ~TKeptWindow();
    TKeptWindow(const TKeptWindow&) = delete;
    TKeptWindow& operator=(const TKeptWindow&) = delete;

    // Calls FollowLottery when the current lottery, its draws or the current
    // issue are not the ones the window last read; true when it did.
    bool FollowLotteryIfChanged();

protected:
    // `self` is the window itself (the form this object is part of).
    explicit TKeptWindow(QWidget* self);

    // Reads again everything the window shows of the current lottery, as
    // when it was made. Called by FollowLotteryIfChanged only.
    virtual void FollowLottery() = 0;
    // For the constructor that has just read the current lottery: the window
    // follows again only after something changes.
    void MarkFollowed();
    // While FollowLottery runs: true when only the current issue moved since
    // the window last followed (the lottery, its rules, draws and media tips
    // are the ones it read), so a window that does not show the issue may
    // keep what the user chose.
    bool OnlyIssueMoved() const;

private:
    friend void ShowKeptWindow(TKeptWindow& window);
    friend void KeptWindowsFollowLottery();

    struct TStamp {
        TLotteryInfo Lottery;  // its rules too: edited under the same id they differ
        // The lottery's draws and media tips as the user keeps them; what a
        // window writes of its own (hit counts, cached statistics rows) is
        // no part of it.
        uint64_t Draws = 0;
        std::string Issue;
        bool Set = false;  // a window that never read one differs from every stamp
        bool operator==(const TStamp&) const = default;
    };
    static TStamp CurrentStamp();

    QWidget* m_self;
    TStamp m_followed;
    TStamp m_following;  // while FollowLottery runs
};

// Shows `window` in front and active, first having it follow the current
// lottery when that changed since it last did.
void ShowKeptWindow(TKeptWindow& window);

// Every kept window that is open follows the current lottery when it
// changed; the hidden ones do so when they are shown. One that cannot read
// the lottery says why, and the others follow all the same.
void KeptWindowsFollowLottery();

}  // namespace vek
