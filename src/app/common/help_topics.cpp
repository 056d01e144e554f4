#include "app/common/help_topics.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "app/common/share_func_ui.h"

namespace vek {

namespace {

THelpFun::TViewer& Viewer() {
    static THelpFun::TViewer viewer;
    return viewer;
}

THelpFun::TWindowOpener& HelpWindow() {
    static THelpFun::TWindowOpener opener;
    return opener;
}

void Open(const QString& topic) {
    if (const auto& viewer = Viewer()) {
        viewer(topic);
        return;
    }
    // Neither help pages nor a web help address: say so instead of doing nothing.
    const auto& window = HelpWindow();
    if (!window || !window(topic)) TShareFuncUi::ShowWarning(QStringLiteral("对不起，没有找到帮助文件！"));
}

}  // namespace

void THelpFun::ShowTopic(int context) { Open(QString::number(context)); }

void THelpFun::ShowContents() { Open(QString()); }

void THelpFun::ShowWindowTopic(QWidget* window) {
    if (!window) return;
    // The window's own 帮助 button, so that F1 and the button never differ;
    // a button of a window opened from this one is not this window's.
    for (QPushButton* b : window->findChildren<QPushButton*>(QStringLiteral("btnHelp"))) {
        if (b->window() == window && b->isVisibleTo(window) && b->isEnabled()) {
            b->click();
            return;
        }
    }
    int context = 0;
    for (QWidget* w = QApplication::focusWidget(); w && context <= 0; w = w->parentWidget()) {
        if (w->window() != window) break;
        context = w->property("HelpContext").toInt();
    }
    if (context <= 0) context = window->property("HelpContext").toInt();
    if (context > 0)
        ShowTopic(context);
    else
        ShowContents();
}

void THelpFun::RegisterHelpWindow(TWindowOpener opener) { HelpWindow() = std::move(opener); }

void THelpFun::SetViewer(TViewer viewer) { Viewer() = std::move(viewer); }

}  // namespace vek
