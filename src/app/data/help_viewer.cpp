#include "app/data/help_viewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/share_func_ui.h"
#include "engine/data/ad_list.h"
#include "engine/data/product_services.h"

namespace vek {

namespace {

TfrmHelp::TUrlOpener& Opener() {
    static TfrmHelp::TUrlOpener opener = [](const QUrl& url) { TShareFuncUi::OpenUrl(url.toString()); };
    return opener;
}

TfrmHelp::TFrameReader& FrameReader() {
    static TfrmHelp::TFrameReader reader;
    return reader;
}

QMargins FrameOf(const QWidget* w) {
    if (const auto& read = FrameReader()) return read(w);
    const QRect frame = w->frameGeometry(), inside = w->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

QPointer<TfrmHelp>& Window() {
    static QPointer<TfrmHelp> window;
    return window;
}

// The window the help belongs to: the modal dialog that asked for it (so it
// shows in front of it and takes input while the dialog waits), else the
// program's main window (so it closes with the program).
QWidget* HelpOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

// The buttons that answer or close a dialog, in screen coordinates: what a
// help window over the dialog must leave in sight. Empty when it has none.
QRect DialogButtons(QWidget* owner) {
    static const QStringList kCaptions = {QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("关闭"),
                                          QStringLiteral("帮助"), QStringLiteral("应用"), QStringLiteral("返回设置")};
    static const QRegularExpression kMnemonic(QStringLiteral("\\(&?[A-Za-z]\\)$"));
    QRect buttons;
    for (QPushButton* b : owner->findChildren<QPushButton*>()) {
        if (b->window() != owner || !b->isVisibleTo(owner)) continue;
        QString caption = b->text();
        caption.remove(kMnemonic).remove(QLatin1Char('&')).remove(QLatin1Char(' '));
        if (b->isDefault() || kCaptions.contains(caption)) buttons |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    }
    return buttons;
}

// The help of a dialog goes beside it, on the side of the screen with more
// room: a help window shown over its dialog would hide that dialog for as
// long as the help is open, since a dialog's own windows stay in front of it.
// When neither side has room, the dialog moves over to make it; a dialog too
// wide for that keeps its buttons in sight: the help takes the largest part
// of the screen above, below or beside them.
void PlaceBeside(QWidget* help, QWidget* owner) {
    const QScreen* screen = owner->screen();
    if (!screen) return;
    constexpr int kMinWidth = 360;
    constexpr int kMinHeight = 240;
    constexpr int kGap = 8;  // the window manager's frame is not known before the first show
    const QRect room = screen->availableGeometry();
    // The window manager frames a new window some time after it is shown,
    // so the help's own frame is often not known yet, even after its show:
    // it gets the frame its dialog has (the same manager's title bar and
    // borders), or its own where that is larger.
    const QMargins own = FrameOf(help), dialogs = FrameOf(owner);
    const QMargins frame(std::max(own.left(), dialogs.left()), std::max(own.top(), dialogs.top()),
                         std::max(own.right(), dialogs.right()), std::max(own.bottom(), dialogs.bottom()));
    const int extraW = frame.left() + frame.right();
    const int extraH = frame.top() + frame.bottom();
    QRect dialog = owner->frameGeometry();
    int rightRoom = room.right() - dialog.right() - kGap - extraW;
    int leftRoom = dialog.left() - room.left() - kGap - extraW;
    if (std::max(rightRoom, leftRoom) < kMinWidth && dialog.width() + kGap + extraW + kMinWidth <= room.width()) {
        const int left = room.left() + room.width() - kGap - extraW - kMinWidth - dialog.width();
        owner->move(owner->pos() + QPoint(left - dialog.left(), 0));
        dialog = owner->frameGeometry();
        rightRoom = room.right() - dialog.right() - kGap - extraW;
        leftRoom = dialog.left() - room.left() - kGap - extraW;
    }
    const bool right = rightRoom >= leftRoom;
    int width = std::clamp(std::max(rightRoom, leftRoom), kMinWidth, std::max(kMinWidth, help->width()));
    int height = std::min(help->height(), room.height() - extraH);
    int x = right ? dialog.right() + 1 + kGap : dialog.left() - kGap - width - extraW;
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - width - extraW));
    int y = std::clamp(dialog.top(), room.top(), std::max(room.top(), room.bottom() + 1 - height - extraH));
    const QRect buttons = DialogButtons(owner);
    if (QRect(x, y, width + extraW, height + extraH).intersects(dialog) && !buttons.isEmpty()) {
        const QRect keep = buttons.adjusted(-kGap, -kGap, kGap, kGap);
        const QRect parts[] = {
            QRect(QPoint(room.left(), room.top()), QPoint(room.right(), keep.top() - 1)),       // above
            QRect(QPoint(room.left(), keep.bottom() + 1), QPoint(room.right(), room.bottom())),  // below
            QRect(QPoint(room.left(), room.top()), QPoint(keep.left() - 1, room.bottom())),      // left
            QRect(QPoint(keep.right() + 1, room.top()), QPoint(room.right(), room.bottom())),    // right
        };
        const QSize wanted(help->width() + extraW, help->height() + extraH);
        QRect best;
        for (const QRect& part : parts) {
            if (part.width() < kMinWidth + extraW || part.height() < kMinHeight + extraH) continue;
            const QSize size = wanted.boundedTo(part.size());
            if (best.isEmpty() || size.width() * size.height() > best.width() * best.height()) {
                // Level with the dialog's top where the part allows; at the
                // screen's right edge, or next to the buttons on their left.
                const int px = part.left() > room.left() ? part.left() : part.right() + 1 - size.width();
                const int py = std::clamp(dialog.top(), part.top(), part.bottom() + 1 - size.height());
                best = QRect(QPoint(px, py), size);
            }
        }
        if (!best.isEmpty()) {
            x = best.left();
            y = best.top();
            width = best.width() - extraW;
            height = best.height() - extraH;
        }
    }
    help->resize(width, height);
    help->move(x, y);
}

}  // namespace

bool ShowHelp(const QString& topic) {
    return ShowHelp(topic, QString::fromStdString(HelpFolder()), QString::fromStdString(HelpWebUrl("")));
}

bool ShowHelp(const QString& topic, const QString& helpDir, const QString& webBase) {
    const std::string page = HelpPagePath(helpDir.toStdString(), topic.toStdString());
    if (!page.empty()) {
        TfrmHelp* window = TfrmHelp::Instance();
        QWidget* owner = HelpOwner();
        const bool moved = owner != window->parentWidget();
        if (moved) {
            window->hide();
            window->setParent(owner, window->windowFlags());
        }
        // Placed once for each dialog; where the user then moves it, it stays.
        const bool place = (moved || !window->isVisible()) && owner && !qobject_cast<QMainWindow*>(owner);
        if (place) {
            window->resize(TfrmHelp::kDefaultSize);
            PlaceBeside(window, owner);
        }
        window->ShowPage(helpDir, QString::fromStdString(page));
        window->show();
        // Once more now that the window manager's frame is known.
        if (place) PlaceBeside(window, owner);
        window->raise();
        window->activateWindow();
        return true;
    }
    // No help pages: the web service's help page. A base given with its
    // "help/?" ending already is taken as it is.
    QString address = webBase;
    if (!address.isEmpty() && !address.endsWith(QStringLiteral("help/?")))
        address = QString::fromStdString(HelpWebUrl(webBase.toStdString(), ""));
    if (address.isEmpty() || !IsWebAddress(address.toStdString())) return false;
    TfrmHelp::OpenWebAddress(QUrl(address + QString::fromLatin1(QUrl::toPercentEncoding(topic))));
    return true;
}

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(kDefaultSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Links are followed here: pages of the help folder in this window, web
    // addresses in the browser, anything else not at all.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &TfrmHelp::FollowLink);
    // The window carries the page's own title ("Quorva乐透彩 帮助").
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle().trimmed();
        setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : title);
    });
}

TfrmHelp* TfrmHelp::Instance(bool create) {
    QPointer<TfrmHelp>& window = Window();
    if (!window && create) {
        window = new TfrmHelp();
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

void TfrmHelp::ShowPage(const QString& helpDir, const QString& page) {
    m_helpDir = QDir(helpDir).canonicalPath();
    m_browser->setSearchPaths({m_helpDir});
    m_browser->setSource(QUrl::fromLocalFile(page));
}

QString TfrmHelp::CurrentPage() const { return m_browser->source().toLocalFile(); }

TfrmHelp::TUrlOpener TfrmHelp::SetUrlOpener(TUrlOpener opener) {
    TUrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

TfrmHelp::TFrameReader TfrmHelp::SetFrameReader(TFrameReader reader) {
    TFrameReader previous = std::move(FrameReader());
    FrameReader() = std::move(reader);
    return previous;
}

void TfrmHelp::OpenWebAddress(const QUrl& url) {
    if (!url.isValid() || !IsWebAddress(url.toString().toStdString())) return;
    if (const auto& open = Opener()) open(url);
}

void TfrmHelp::FollowLink(const QUrl& link) {
    if (IsWebAddress(link.toString().toStdString())) {
        OpenWebAddress(link);
        return;
    }
    if (link.scheme().isEmpty() || link.isLocalFile()) {
        const QUrl resolved = m_browser->source().resolved(link);
        const QString file = QFileInfo(resolved.toLocalFile()).canonicalFilePath();
        // Only pages inside the help folder.
        if (!file.isEmpty() && !m_helpDir.isEmpty() && file.startsWith(m_helpDir + QLatin1Char('/')))
            m_browser->setSource(resolved);
    }
}

}  // namespace vek
