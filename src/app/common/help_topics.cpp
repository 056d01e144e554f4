#include "common/help_topics.h"

namespace vek {

namespace {

THelpFun::TViewer& Viewer() {
    static THelpFun::TViewer viewer;
    return viewer;
}

void Open(const QString& topic) {
    if (const auto& viewer = Viewer()) viewer(topic);
}

}  // namespace

void THelpFun::ShowTopic(int context) { Open(QString::number(context)); }

void THelpFun::ShowContents() { Open(QString()); }

void THelpFun::SetViewer(TViewer viewer) { Viewer() = std::move(viewer); }

}  // namespace vek
