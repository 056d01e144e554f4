#include "data/help_viewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "data/ad_list.h"
#include "data/product_services.h"

namespace vek {

namespace {

TfrmHelp::TUrlOpener& Opener() {
    static TfrmHelp::TUrlOpener opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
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

}  // namespace

bool ShowHelp(const QString& topic) {
    return ShowHelp(topic, QString::fromStdString(HelpFolder()), QString::fromStdString(HelpWebUrl("")));
}

bool ShowHelp(const QString& topic, const QString& helpDir, const QString& webBase) {
    const std::string page = HelpPagePath(helpDir.toStdString(), topic.toStdString());
    if (!page.empty()) {
        TfrmHelp* window = TfrmHelp::Instance();
        if (QWidget* owner = HelpOwner(); owner != window->parentWidget()) {
            window->hide();
            window->setParent(owner, window->windowFlags());
        }
        window->ShowPage(helpDir, QString::fromStdString(page));
        window->show();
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
    resize(760, 560);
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
