// The result menu's windows of this part: 打印 (F7 and the print button of
// the result panel), 合并投注 and 随机选注.

#include "app/common/app_windows.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/main/frm_all_in_one.h"
#include "app/main/frm_main_base.h"
#include "app/main/frm_rand_select.h"
#include "app/main/frm_result_print.h"
#include "engine/common/file_util.h"

namespace vek {

void RegisterOutputWindows() {
    RegisterActionWindow(QStringLiteral("actPrint"), [](QWidget* mainWindow, int) {
        auto* main = qobject_cast<TfrmMainBase*>(mainWindow);
        if (!main) return;
        if (!FileExists(CurTZFile)) {
            TShareFuncUi::ShowWarning(Q(MissingFileText(CurTZFile, "对不起，投注结果为空，请先进行投注操作！")), main);
            return;
        }
        TfrmResultPrint dlg(*main, main);
        dlg.exec();
    });
    RegisterActionWindow(QStringLiteral("actResultUnite"), [](QWidget* mainWindow, int) {
        auto* main = qobject_cast<TfrmMainBase*>(mainWindow);
        if (!main) return;
        TfrmAllInOne dlg(*main, main);
        dlg.exec();
        if (dlg.Returned()) main->BetFileReplaced(CurLottery);
    });
    RegisterActionWindow(QStringLiteral("actRandSelect"), [](QWidget* mainWindow, int) {
        auto* main = qobject_cast<TfrmMainBase*>(mainWindow);
        if (!main) return;
        // The bets chosen are written in the current lottery's layout: another
        // lottery's list is refused before the dialog opens.
        if (RefusedForeignList("随机选注", main)) return;
        TfrmRandSelect dlg(*main, main);
        dlg.exec();
    });
}

}  // namespace vek
