#include "app/common/window_hooks.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <map>

#include "app/common/app_windows.h"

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

QString MissingWindowTip() { return QStringLiteral("该功能尚未提供"); }

namespace {

// The control's own tooltip waits in a property while the missing-window
// text stands in for it.
template <typename TControl>
void EnableControlByHook(TControl* control, bool available) {
    if (!control) return;
    control->setEnabled(available);
    const QString missing = MissingWindowTip();
    const bool showsMissing = control->toolTip() == missing;
    if (available) {
        if (showsMissing) control->setToolTip(control->property("OwnToolTip").toString());
    } else if (!showsMissing) {
        control->setProperty("OwnToolTip", control->toolTip());
        control->setToolTip(missing);
    }
}

}  // namespace

void EnableByHook(QWidget* control, bool available) { EnableControlByHook(control, available); }

void EnableByHook(QAction* control, bool available) {
    if (!control) return;
    EnableControlByHook(control, available);
    if (!available)
        control->setStatusTip(MissingWindowTip());
    else if (control->statusTip() == MissingWindowTip())
        control->setStatusTip(QString());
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

QStringList ActionWindowNames() {
    QStringList names;
    for (const auto& [name, opener] : ActionWindows())
        if (opener) names << name;
    return names;
}

void RegisterAppWindows() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterEachPartsWindows();
}

}  // namespace vek
