#include "common/window_hooks.h"

#include <QApplication>
#include <QWidget>
#include <map>

#include "common/app_windows.h"

namespace vek {

TWindowHooks& WindowHooks() {
    static TWindowHooks hooks;
    return hooks;
}

QWidget* HookParent() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain")) return w;
    return nullptr;
}

void EnableByHook(QWidget* button, bool available, const QString& missingTip) {
    if (!button) return;
    button->setEnabled(available);
    if (!available) button->setToolTip(missingTip);
}

namespace {

std::map<QString, TActionOpener>& ActionWindows() {
    static std::map<QString, TActionOpener> openers;
    return openers;
}

}  // namespace

void RegisterActionWindow(const QString& actionName, TActionOpener opener) {
    ActionWindows()[actionName] = std::move(opener);
}

TActionOpener FindActionWindow(const QString& actionName) {
    const auto it = ActionWindows().find(actionName);
    return it == ActionWindows().end() ? TActionOpener() : it->second;
}

void RegisterAppWindows() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterEachPartsWindows();
}

}  // namespace vek
