// The assistants' part of the program: 过滤助手 for every caller (condition
// dialogs and plug-ins through the window hooks, the common filter's row
// labels, the positional entry frame's 图 menu), 智能选号 for the number
// grids and 投注助手 for the main window.

#include <QDialog>

#include "app/chip/fra_chip_code.h"
#include "app/common/app_windows.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/stat/frm_chip_assistant.h"
#include "app/stat/frm_flt_assistant.h"
#include "app/stat/frm_smart_chip.h"
#include "engine/filter/filter_names.h"

namespace vek {

namespace {


TDialogAnswer Answer(bool confirmed) { return confirmed ? TDialogAnswer::Confirmed : TDialogAnswer::Cancelled; }

}  // namespace

void RegisterAssistantWindows() {
    TWindowHooks& hooks = WindowHooks();
    hooks.FltAssistant = [](const std::string& title, const std::string& param, int32_t helpContext, int32_t& min,
                            int32_t& max) {
        return Answer(TFltAssistant::ExecuteRange(Q(title), Q(param), helpContext, HookParent(), min, max));
    };
    hooks.FltAssistantHelp = [](IHelp& cb, const std::string& caption, const std::string& condition, int32_t& min,
                                int32_t& max) {
        return Answer(TFltAssistant::ExecuteWithValueCallback(cb, Q(caption), Q(condition), HookParent(), min, max));
    };
    hooks.FltAssistantHtml = [](IHtml& cb, const std::string& caption, const std::string& condition, int32_t& min,
                                int32_t& max) {
        return Answer(TFltAssistant::ExecuteWithMatchCallback(cb, Q(caption), Q(condition), HookParent(), min, max));
    };
    // The common filter's rows are the indicators of the filter "常用过滤".
    hooks.CommFltAssistant = [](const QString& indicator, int helpContext) {
        return TFltAssistant::ExecuteRange(Q(kCommFilterName), indicator, helpContext, HookParent());
    };
    // The positions' trends are for looking at only: the range is not used.
    hooks.PositionTrend = [](QWidget* parent, const QString& indicator, const QString& title, int position) {
        TFltAssistant::ShowPositionTrend(title, indicator, position, parent);
    };
    TfraChipCode::SetSmartChipRunner([](QWidget* parent, QString& codes) {
        TfrmSmartChip dlg(parent);
        if (dlg.exec() != QDialog::Accepted) return false;
        // The grid's button is not guarded: a draw table that cannot be read
        // is shown here.
        bool done = false;
        RunGuarded([&] {
            codes = dlg.GetCodes();
            done = true;
        });
        return done;
    });
    RegisterActionWindow(QStringLiteral("actChipAssistant"),
                         [](QWidget* mainWindow, int) { TfrmChipAssistant::ShowInstance(mainWindow); });
}

}  // namespace vek
