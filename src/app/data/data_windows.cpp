// The data part's windows as other parts reach them: the draw picker service,
// the main window's draw and media-tip maintenance actions and the help window.

#include <QDialog>

#include "app/common/app_windows.h"
#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/window_hooks.h"
#include "app/data/frm_lottery_data.h"
#include "app/data/help_viewer.h"

namespace vek {

namespace {

// The picker: the maintenance window over the current lottery with "确 定"
// shown; the chosen draw's text (base numbers, " + " and the special ones).
TDialogAnswer PickIssueDraw(std::string& issue, std::string& draw) {
    if (!dmLottery || CurLottery.LotteryID <= 0) return TDialogAnswer::Unavailable;
    TfrmLotteryData form(*dmLottery, CurLottery, HookParent());
    form.SetPickMode(true);
    const bool picked = form.exec() == QDialog::Accepted;
    // The picker is the whole maintenance window: draws typed in or deleted
    // there reach the issue lists as after 开奖记录维护, picked or not.
    if (IBetSet* betSet = BetSet()) betSet->RefreshIssueList();
    if (!picked) return TDialogAnswer::Cancelled;
    draw = form.GetResultText();
    issue = form.GetSelectedIssue();
    return draw.empty() ? TDialogAnswer::Cancelled : TDialogAnswer::Confirmed;
}

TDialogAnswer PickDraw(std::string& draw) {
    std::string issue;
    return PickIssueDraw(issue, draw);
}

// 开奖记录维护 (tag 0) and 历史媒体数据维护 (tag 1): the window on the page of
// the tag; afterwards the main window's issue list shows what was changed.
void OpenMaintenance(QWidget* mainWindow, int tag) {
    if (!dmLottery) return;
    {
        TfrmLotteryData form(*dmLottery, CurLottery, mainWindow);
        form.ShowPage(tag);
        form.SetPickMode(false);
        form.exec();
    }
    if (IBetSet* betSet = BetSet()) betSet->RefreshIssueList();
}

}  // namespace

void RegisterDataWindows() {
    WindowHooks().PickDraw = PickDraw;
    WindowHooks().PickIssueDraw = PickIssueDraw;
    RegisterActionWindow(QStringLiteral("actDataBouns"), OpenMaintenance);
    RegisterActionWindow(QStringLiteral("actMediaData"), OpenMaintenance);
    THelpFun::RegisterHelpWindow([](const QString& topic) { return ShowHelp(topic); });
}

}  // namespace vek
