#include "app/filter/frm_flt_validate.h"

#include <QAction>
#include <QPointer>

#include <filesystem>
#include <system_error>

#include "app/common/app_windows.h"
#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/batch_run_env.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/flt_validate.h"

namespace vek {

namespace {

QPointer<TfrmFltValidate>& TheWindow() {
    static QPointer<TfrmFltValidate> window;
    return window;
}

}  // namespace

TfrmFltValidate::TfrmFltValidate(QWidget* parent)
    : TfrmFltValidateBase(QStringLiteral("frmFltValidate"), parent), TKeptWindow(this) {
    setModal(false);
    setProperty("HelpContext", HelpTopic::kFilterValidate);
    MarkFollowed();
}

TfrmFltValidate* TfrmFltValidate::Existing() { return TheWindow().data(); }

TfrmFltValidate* TfrmFltValidate::Instance(QWidget* mainWindow) {
    QPointer<TfrmFltValidate>& window = TheWindow();
    if (!window) {
        window = new TfrmFltValidate(mainWindow);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return window.data();
}

bool TfrmFltValidate::Validate(bool showAll, std::string& result) {
    result.clear();
    TFilterFactory none;
    TFilterFactoryBase& set = FilterSet ? *FilterSet : none;
    TFilterContext ctx = MakeBatchEnv().Context;
    ctx.Warn = [this](const std::string& w) { TShareFuncUi::ShowWarning(QString::fromStdString(w), this); };
    // The questions of filters that fail to prepare are asked here, on the
    // main thread; the worker's own preparation replays the answers.
    TBatchAnswers answers;
    if (!set.PrepareAll(ctx, answers.Recorder(this), &result)) return false;
    ctx.Warn = nullptr;
    const TFilterFactoryBase::TAskHook replay = answers.Replayer();
    const std::vector<std::string>* issues = ChipIssues().empty() ? nullptr : &ChipIssues();
    bool ok = false;
    RunBatchLoop(
        [&](IProgress& progress) {
            ok = TFltValidate::Validate(Chips(), showAll, set, ctx, replay, &progress, FltCheckFile, result, issues);
        },
        QStringLiteral("正在进行过滤条件校验，请稍等 ..."), this);
    return ok;
}

void TfrmFltValidate::FollowLottery() {
    const bool reported = !ShownReport().isEmpty();
    FillFromLottery();
    ClearReport();
    // Open with a report, the window reports again over the lottery now, as
    // its action does; a window shown again is reported on by the action.
    if (!reported || !isVisible()) return;
    if (FilterSet) {
        IBetSet* betSet = BetSet();
        if (betSet && !betSet->BuildFilterSet()) {
            TShareFuncUi::ShowWarning(QStringLiteral("对不起，生成过滤对象时发生错误！"), this);
            return;
        }
        if (betSet) FilterSet = FilterFactory;
    }
    RunValidate(pageValidate->currentIndex());
}

void TfrmFltValidate::done(int r) {
    TfrmFltValidateBase::done(r);
    ClearReport();
    std::error_code ec;
    std::filesystem::remove(FltCheckFile, ec);  // nothing to do when it is gone already
}

void RegisterFltValidateWindows() {
    const auto open = [](QWidget* mainWindow, int kind) {
        IBetSet* betSet = BetSet();
        TfrmFltValidate* form = TfrmFltValidate::Instance(mainWindow);
        form->FilterSet = nullptr;
        if (betSet) {
            if (!betSet->BuildFilterSet()) {
                TShareFuncUi::ShowWarning(QStringLiteral("对不起，生成过滤对象时发生错误！"), mainWindow);
                return;
            }
            form->FilterSet = FilterFactory;
        }
        ShowKeptWindow(*form);
        form->RunValidate(kind);
    };
    for (const char* name :
         {"actFltValidateOne", "actFltValidateBefore", "actFltValidateRemoved", "actFltValidateHistory"})
        RegisterActionWindow(QString::fromLatin1(name), open);
}

}  // namespace vek
