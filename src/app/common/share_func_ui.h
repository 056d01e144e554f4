#pragma once
// The program's half of the shared helpers: the message boxes captioned
// "系统提示" (every message of the program goes through MessageBox below),
// the silent abort, the key filter of number edits, opening a web page and
// the connection check. The stateless engine half is TShareFunc.

#include <QMessageBox>
#include <QString>
#include <functional>
#include <type_traits>

#include "engine/common/share_func.h"

class QLineEdit;
class QWidget;

namespace vek {

class TShareFuncUi : public TShareFunc {
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    // The one message box of the program: caption "系统提示", owned by
    // `owner` or else the application's active window. Returns the button
    // pressed (Cancel or the only button when the box is closed otherwise).
    static Button MessageBox(QMessageBox::Icon icon, const QString& text, Buttons buttons,
                             Button defaultButton = QMessageBox::NoButton, QWidget* owner = nullptr);

    // A window that stays above every other while it is up (the start-up
    // picture) would hide a box shown meanwhile, and the program would look
    // hung: every box hides that window first. Null: none. The window is
    // watched, so one that is destroyed needs no call.
    static void SetTopmostWindow(QWidget* window);

    // Information icon, OK: success notices.
    static void ShowInfo(const QString& msg, QWidget* owner = nullptr);
    // Warning icon, OK: the standard refusal and error message.
    static Button ShowWarning(const QString& msg, QWidget* owner = nullptr);
    // Question icon with the caller's buttons (as a rule Yes/No).
    static Button AskQuestion(const QString& msg, Buttons buttons = QMessageBox::Yes | QMessageBox::No,
                              Button defaultButton = QMessageBox::NoButton, QWidget* owner = nullptr);
    // Shows the warning, then ends the calling action by SilentAbort, which
    // the action's guard (RunGuarded, Guarded) swallows.
    [[noreturn]] static void ShowErrorAndAbort(const QString& msg, QWidget* owner = nullptr);

    // The key filter of number edits: backspace and "0"-"9" pass, "." only
    // while the text holds none; any other character gives QChar() (the key
    // is swallowed).
    static QChar FilterNumericKey(const QString& editText, QChar key);
    // Applies FilterNumericKey to what is typed into `edit`. Editing keys and
    // shortcuts (arrows, Delete, Ctrl+C, Ctrl+V …) are not typed characters
    // and keep working.
    static void InstallNumericKeyFilter(QLineEdit* edit);

    // Opens a web page in the desktop's browser. Only http and https
    // addresses are opened (addresses come from settings and the web
    // service, and must never start a program); false otherwise. When no
    // browser starts (the desktop's opener is missing, or reports that it
    // could not open the page, possibly a moment later), the address is shown
    // by ShowAddress so that the user can copy it into a browser.
    static bool OpenUrl(const QString& url, QWidget* owner = nullptr);
    // Tests install a hook that receives the addresses OpenUrl would open
    // (empty: the desktop's browser again); returns the previous one. A hook
    // that returns false stands for a browser that did not start.
    using UrlHook = std::function<bool(const QString& url)>;
    static UrlHook SetUrlHook(UrlHook hook);
    // Opens a file of the program's output with the desktop's program for
    // its type; when none starts, shows where the file is by ShowAddress.
    static void OpenFile(const QString& path, QWidget* owner = nullptr);
    // The warning `msg` with an address or path the user can select and copy
    // (the box's "复制地址" button puts it on the clipboard).
    static void ShowAddress(const QString& msg, const QString& address, QWidget* owner = nullptr);

    // True at once unless doCheck; otherwise whether a network connection
    // exists, showing msg by ShowWarning when there is none and msg is not
    // empty.
    static bool CheckOnline(const QString& msg, bool doCheck = true);

    // What a message box would show. Tests install a hook that answers boxes
    // instead of the screen; the hook returns the button "pressed".
    struct MessageRequest {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        Buttons buttons;
        Button defaultButton;
        QWidget* owner;
        QString copyText;  // what "复制地址" copies; empty: the box has no such button
    };
    using MessageHook = std::function<Button(const MessageRequest&)>;
    // Installs a hook (empty: boxes on screen again); returns the previous one.
    static MessageHook SetMessageHook(MessageHook hook);
};

// Runs one user action: SilentAbort ends it quietly, an engine error or any
// other exception is shown by ShowWarning instead of ending the program.
// Returns false when the action ended by an exception.
bool RunGuarded(const std::function<void()>& action);

// Wraps a slot so that its exceptions are handled as RunGuarded does:
// connect(btn, &QPushButton::clicked, this, Guarded([this] { … })). The slot
// takes the signal's arguments or none.
template <class F>
auto Guarded(F f) {
    return [f = std::move(f)](auto&&... args) {
        RunGuarded([&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        });
    };
}

}  // namespace vek
