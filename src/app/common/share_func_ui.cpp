#include "app/common/share_func_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "engine/common/errors.h"

extern char** environ;

namespace vek {

namespace {

TShareFuncUi::MessageHook& Hook() {
    static TShareFuncUi::MessageHook hook;
    return hook;
}

// Applies FilterNumericKey to the characters typed into one edit.
class NumericKeyFilter : public QObject {
public:
    explicit NumericKeyFilter(QLineEdit* edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_edit || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() != 1) return false;
        const QChar ch = text.at(0);
        // Only typed characters go through the filter; editing keys and
        // shortcuts carry control characters or modifiers.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (!ch.isPrint() && ch != QChar('\b')) return false;
        return TShareFuncUi::FilterNumericKey(m_edit->text(), ch).isNull();
    }

private:
    QLineEdit* m_edit;
};

}  // namespace

namespace {

QPointer<QWidget>& Topmost() {
    static QPointer<QWidget> window;
    return window;
}

TShareFuncUi::Button ShowBox(TShareFuncUi::MessageRequest r) {
    // Hidden, not lowered: the window system keeps a window that stays on
    // top above the box whatever its stacking; nor may the box belong to it.
    if (QWidget* top = Topmost(); top && top->isVisible()) top->hide();
    if (!r.owner) r.owner = QApplication::activeWindow();
    if (r.owner && r.owner == Topmost()) r.owner = nullptr;
    if (Hook()) return Hook()(r);
    QMessageBox box(r.icon, r.caption, r.text, r.buttons, r.owner);
    if (r.defaultButton != QMessageBox::NoButton) box.setDefaultButton(r.defaultButton);
    if (r.copyText.isEmpty()) return static_cast<TShareFuncUi::Button>(box.exec());
    // An address to copy: the text can be selected, and one button copies
    // the address alone.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* copy = box.addButton(QStringLiteral("复制地址"), QMessageBox::ActionRole);
    box.setEscapeButton(box.button(QMessageBox::Ok));
    box.exec();
    if (box.clickedButton() == copy) {
        QGuiApplication::clipboard()->setText(r.copyText);
        return QMessageBox::Ok;
    }
    return box.standardButton(box.clickedButton());
}

}  // namespace

void TShareFuncUi::SetTopmostWindow(QWidget* window) { Topmost() = window; }

TShareFuncUi::Button TShareFuncUi::MessageBox(QMessageBox::Icon icon, const QString& text, Buttons buttons,
                                              Button defaultButton, QWidget* owner) {
    return ShowBox({icon, QStringLiteral("系统提示"), text, buttons, defaultButton, owner, QString()});
}

void TShareFuncUi::ShowAddress(const QString& msg, const QString& address, QWidget* owner) {
    ShowBox({QMessageBox::Warning, QStringLiteral("系统提示"), msg + QStringLiteral("\r\n\r\n") + address,
             QMessageBox::Ok, QMessageBox::Ok, owner, address});
}

void TShareFuncUi::ShowInfo(const QString& msg, QWidget* owner) {
    MessageBox(QMessageBox::Information, msg, QMessageBox::Ok, QMessageBox::NoButton, owner);
}

TShareFuncUi::Button TShareFuncUi::ShowWarning(const QString& msg, QWidget* owner) {
    return MessageBox(QMessageBox::Warning, msg, QMessageBox::Ok, QMessageBox::NoButton, owner);
}

TShareFuncUi::Button TShareFuncUi::AskQuestion(const QString& msg, Buttons buttons, Button defaultButton,
                                               QWidget* owner) {
    return MessageBox(QMessageBox::Question, msg, buttons, defaultButton, owner);
}

void TShareFuncUi::ShowErrorAndAbort(const QString& msg, QWidget* owner) {
    ShowWarning(msg, owner);
    throw SilentAbort();
}

QChar TShareFuncUi::FilterNumericKey(const QString& editText, QChar key) {
    if (key == QChar('\b') || (key >= QChar('0') && key <= QChar('9'))) return key;
    if (key == QChar('.') && !editText.contains(QChar('.'))) return key;
    return QChar();
}

void TShareFuncUi::InstallNumericKeyFilter(QLineEdit* edit) {
    edit->installEventFilter(new NumericKeyFilter(edit));
}

namespace {

TShareFuncUi::UrlHook& UrlOpener() {
    static TShareFuncUi::UrlHook hook;
    return hook;
}

// An opener that ran this long ran a browser in its place: how that browser
// ended says nothing about whether the page opened.
constexpr std::chrono::seconds kBrowserRan{20};

// Starts the desktop's opener (xdg-open) on `target` and returns without
// waiting: it may stay until the browser it started ends. False when it cannot
// be started. `failed` runs on the main thread when the opener ends soon,
// reporting that nothing could open the target (no browser, no program for
// the file). The opener's exit status is the only sign of that: starting it
// succeeds whether or not a browser follows.
bool StartOpener(const QByteArray& target, std::function<void()> failed) {
    QByteArray program("xdg-open"), argument(target);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0) return false;
    const auto started = std::chrono::steady_clock::now();
    std::thread([pid, started, failed = std::move(failed)] {
        int status = 0;
        pid_t done;
        while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (done != pid) return;  // reaped elsewhere: the outcome is unknown
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        if (std::chrono::steady_clock::now() - started > kBrowserRan) return;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, failed, Qt::QueuedConnection);
    }).detach();
    return true;
}

}  // namespace

bool TShareFuncUi::OpenUrl(const QString& url, QWidget* owner) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || u.host().isEmpty())
        return false;
    const QString address = u.toString();
    const QPointer<QWidget> who(owner);
    auto failed = [address, who] {
        ShowAddress(QStringLiteral("对不起，没有能打开网页的浏览器，网页未能打开！\r\n"
                                   "请复制下面的网址，粘贴到浏览器的地址栏中打开："),
                    address, who.data());
    };
    const bool started = UrlOpener() ? UrlOpener()(address) : StartOpener(u.toEncoded(), failed);
    if (!started) failed();
    return true;
}

void TShareFuncUi::OpenFile(const QString& path, QWidget* owner) {
    if (path.isEmpty()) return;
    const QPointer<QWidget> who(owner);
    auto failed = [path, who] {
        ShowAddress(QStringLiteral("对不起，没有找到能打开此文件的程序，文件未能打开！\r\n文件已保存在："), path,
                    who.data());
    };
    // An absolute path never reads as an option of the opener.
    if (!StartOpener(QFile::encodeName(QFileInfo(path).absoluteFilePath()), failed)) failed();
}

TShareFuncUi::UrlHook TShareFuncUi::SetUrlHook(UrlHook hook) {
    UrlHook previous = std::move(UrlOpener());
    UrlOpener() = std::move(hook);
    return previous;
}

bool TShareFuncUi::CheckOnline(const QString& msg, bool doCheck) {
    if (!doCheck) return true;
    const bool online = HasNetworkConnection();
    if (!online && !msg.isEmpty()) ShowWarning(msg);
    return online;
}

TShareFuncUi::MessageHook TShareFuncUi::SetMessageHook(MessageHook hook) {
    MessageHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

bool RunGuarded(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const SilentAbort&) {
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，程序出现异常：") + QString::fromUtf8(e.what()));
    } catch (...) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，程序出现异常！"));
    }
    return false;
}

}  // namespace vek
