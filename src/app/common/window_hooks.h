#pragma once
// Windows that other windows open. A window that several places call (the
// draw picker, the assistants, the history-condition generator, the batch
// helper settings, the statistics windows) registers itself here when its
// part of the program is set up; the callers ask here and keep their buttons
// disabled, with a tooltip, while nobody has registered. The plug-in host's
// dialog services (TWrapper) answer through the same hooks.
//
// Main-window actions whose windows live in other parts are registered the
// same way, by action name: the main window connects every action that has
// an opener and shows the others as not available.
//
// Every part registers in its Register…Windows() function, called once by
// RegisterAppWindows() before the main window is made.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/filter/plugin_host.h"

class QAction;
class QWidget;

namespace vek {

class TFilter;
class IHelp;
class IHtml;
class IHisCond;

// The generators of 历史生成 that a dialog can ask for by kind.
enum class THisCondKind : int { Eigen, DisComb, Group };

struct TWindowHooks {
    // Draw picker (the draw maintenance window in picker mode): the chosen
    // draw's result text.
    std::function<TDialogAnswer(std::string& draw)> PickDraw;
    // The same picker, with the chosen draw's issue.
    std::function<TDialogAnswer(std::string& issue, std::string& draw)> PickIssueDraw;
    // 容错助手 over a filter that the caller prepared; min/max receive the
    // range chosen with 返回设置 (it is also sent over the range bus to the
    // dialog captioned `title`).
    std::function<TDialogAnswer(TFilter& filter, const std::string& title, int32_t helpContext, int32_t& min,
                                int32_t& max)>
        ErrAssistant;
    // 批量过滤助手设置.
    std::function<TDialogAnswer(const TBatFltSet& in, TBatFltSet& out)> BatFltSetDialog;
    // 过滤助手, match-callback kind.
    std::function<TDialogAnswer(IHtml& cb, const std::string& caption, const std::string& condition, int32_t& min,
                                int32_t& max)>
        FltAssistantHtml;
    // 过滤助手, value-callback kind.
    std::function<TDialogAnswer(IHelp& cb, const std::string& caption, const std::string& condition, int32_t& min,
                                int32_t& max)>
        FltAssistantHelp;
    // 过滤助手, range kind (TFltAssistant.ExecuteRange).
    std::function<TDialogAnswer(const std::string& title, const std::string& param, int32_t helpContext,
                                int32_t& min, int32_t& max)>
        FltAssistant;
    // 历史生成: the generator form on a dialog's IHisCond; `lines` receives the
    // generated condition lines.
    std::function<TDialogAnswer(IHisCond& cond, const std::string& title, int32_t helpContext,
                                const std::string& indicators, const std::string& values, int32_t startPage,
                                std::string& lines)>
        HisCondDialog;
    // 历史生成 by a generator of its own kind: digit-feature patterns
    // (`param` "K|"/"D|" + feature name), fixed-position copies (`param`
    // "D|"/"K|") or group combinations through `cond`'s GroupCombCond with
    // the comma list `indicators`.
    std::function<TDialogAnswer(THisCondKind kind, IHisCond* cond, const std::string& param,
                                const std::string& indicators, int32_t helpContext, std::string& lines)>
        HisCondGenerator;
    // TfrmKJStat.ExecuteStat: the draw analysis of one kind, modal (号码生克
    // and 号码搭配 open kinds 12 and 13).
    std::function<void(int kind)> ExecuteStat;
    // 媒体数据统计分析 (the media filter dialog's 媒体历史统计 link).
    std::function<void()> MediaStat;
    // The 过滤助手 a common-filter row label opens: a range "min-max" for the
    // indicator, or empty. Until it is registered the labels are plain text.
    std::function<QString(const QString& indicator, int helpContext)> CommFltAssistant;
    // The common filter's ↓批量过滤助手: recomputes the lines ("name:min-max"
    // each) in place and returns how many changed, or -1 when the user
    // cancelled.
    std::function<int(QWidget* parent, QStringList& lines)> CommFltBatchHelper;
    // The trend of one indicator at one position ("第3位"), opened by the
    // positional entry frame's "图" buttons; for looking at only.
    std::function<void(QWidget* parent, const QString& indicator, const QString& title, int position)>
        PositionTrend;
};

// The one set of hooks of the program.
TWindowHooks& WindowHooks();

// The window a hook's dialog is shown over: the active modal dialog, else the
// active window, else the main window.
QWidget* HookParent();

// The one text shown for a control whose window nobody registered.
QString MissingWindowTip();

// Disables `control` while `available` is false (the hook it calls has no
// window yet) and shows MissingWindowTip() as its tooltip meanwhile; the
// control's own tooltip comes back once it is available again.
void EnableByHook(QWidget* control, bool available);
void EnableByHook(QAction* control, bool available);

// Main-window actions: the opener runs when the action is triggered (tag:
// the action's Tag property).
using TActionOpener = std::function<void(QWidget* mainWindow, int tag)>;
void RegisterActionWindow(const QString& actionName, TActionOpener opener);
// Null when nobody registered the action.
TActionOpener FindActionWindow(const QString& actionName);
// The names of every action that has an opener, in name order.
QStringList ActionWindowNames();

// Calls every part's Register…Windows() once (later calls do nothing).
void RegisterAppWindows();

}  // namespace vek
