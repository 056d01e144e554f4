// 过滤回收, 容错助手 (the condition dialogs' and plug-ins' tolerance service
// and the main window's 总容错助手) and 二奖缩水校验.

#include <QApplication>
#include <QWidget>

#include "app/common/app_windows.h"
#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/frm_flt_callback.h"
#include "app/filter/frm_flt_err_assistant.h"
#include "app/filter/frm_validate26.h"
#include "engine/filter/filter_factory.h"
#include "engine/main/filter_pass.h"

namespace vek {

namespace {

// 总容错助手: the filter area as a set, prepared as a pass prepares it, over
// the history; the range chosen ticks the total tolerance and selects its
// bounds.
void OpenTotalTolAssistant(QWidget* mainWindow) {
    IBetSet* betSet = BetSet();
    if (!betSet || !FilterFactory) return;
    if (!betSet->BuildFilterSet()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，生成过滤对象时发生错误！"), mainWindow);
        return;
    }
    const TFilterContext ctx = betSet->MakeFilterContext();
    const auto ask = [mainWindow](const std::string& q) {
        return TShareFuncUi::AskQuestion(QString::fromStdString(q), QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::NoButton, mainWindow) == QMessageBox::Yes;
    };
    if (std::string refusal; !TFilterPass::PrepareSet(*FilterFactory, ctx, ask, &refusal)) {
        TShareFuncUi::ShowWarning(QString::fromStdString(refusal), mainWindow);
        return;
    }
    QString range;
    if (TfrmFltErrAssistant::ExecuteTotal(*FilterFactory, range, mainWindow) != TDialogAnswer::Confirmed) return;
    const int dash = range.indexOf(QLatin1Char('-'), 1);
    if (dash < 1) return;
    // A range the lists cannot show (no draw in the window) changes nothing.
    betSet->SetTotalTolerance(range.left(dash), range.mid(dash + 1, 100));
}

}  // namespace

void RegisterTolRecoveryWindows() {
    RegisterActionWindow(QStringLiteral("actFltCallback"), [](QWidget* mainWindow, int) {
        // Bets put back join the list and are judged by the current rules:
        // another lottery's list, or removed bets of another lottery (the
        // list emptied since), is refused before the removed bets are read.
        if (RefusedForeignList("过滤回收", mainWindow) || RefusedForeignRemoved("过滤回收", mainWindow)) return;
        TfrmFltCallback dlg(mainWindow);
        dlg.exec();
    });
    RegisterActionWindow(QStringLiteral("actTotalTolAssistant"),
                         [](QWidget* mainWindow, int) { OpenTotalTolAssistant(mainWindow); });
    RegisterActionWindow(QStringLiteral("actValidate26"), [](QWidget* mainWindow, int) {
        TfrmValidate26 dlg(mainWindow);
        dlg.exec();
    });
    WindowHooks().ErrAssistant = [](TFilter& filter, const std::string& title, int32_t helpContext, int32_t& min,
                                    int32_t& max) {
        return TfrmFltErrAssistant::ExecuteFilter(filter, title, helpContext, min, max, HookParent());
    };
}

}  // namespace vek
