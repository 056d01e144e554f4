#include "common/help_topics.h"

#include "common/share_func_ui.h"
#include "data/help_viewer.h"

namespace vek {

namespace {

THelpFun::TViewer& Viewer() {
    static THelpFun::TViewer viewer;
    return viewer;
}

void Open(const QString& topic) {
    if (const auto& viewer = Viewer()) {
        viewer(topic);
        return;
    }
    // Neither help pages nor a web help address: say so instead of doing nothing.
    if (!ShowHelp(topic)) TShareFuncUi::ShowWarning(QStringLiteral("对不起，没有找到帮助文件！"));
}

}  // namespace

void THelpFun::ShowTopic(int context) { Open(QString::number(context)); }

void THelpFun::ShowContents() { Open(QString()); }

void THelpFun::SetViewer(TViewer viewer) { Viewer() = std::move(viewer); }

}  // namespace vek
