#pragma once
// The help viewer: our own HTML help pages (the installation's help/ folder)
// in a window with a QTextBrowser; the web service's help page in the
// desktop's browser when the pages are missing.

#include <QDialog>
#include <QMargins>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

class QTextBrowser;

namespace vek {

// Opens a help topic (a help-context number as decimal text; empty for the
// start page). False when neither the help pages nor a web help address
// exist: the caller tells the user.
bool ShowHelp(const QString& topic);
// The same over another help folder and web base address (tests).
bool ShowHelp(const QString& topic, const QString& helpDir, const QString& webBase);

// The one help window, reused for every topic.
class TfrmHelp : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize kDefaultSize{760, 560};

    explicit TfrmHelp(QWidget* parent = nullptr);
    // The window, made on first use; null when none was made yet.
    static TfrmHelp* Instance(bool create = true);

    // Shows a page of the help folder `helpDir`.
    void ShowPage(const QString& helpDir, const QString& page);
    QString CurrentPage() const;
    QTextBrowser* Browser() const { return m_browser; }

    // How a web address is opened; the desktop's browser by default (tests
    // replace it). Returns the previous opener.
    using TUrlOpener = std::function<void(const QUrl&)>;
    static TUrlOpener SetUrlOpener(TUrlOpener opener);
    static void OpenWebAddress(const QUrl& url);

    // How the frame that the window manager puts around a window is read:
    // its margins, frameGeometry() against geometry() unless set. Tests put
    // in a window manager's frame. Returns the previous reader.
    using TFrameReader = std::function<QMargins(const QWidget*)>;
    static TFrameReader SetFrameReader(TFrameReader reader);

private:
    void FollowLink(const QUrl& link);

    QTextBrowser* m_browser;
    QString m_helpDir;
};

}  // namespace vek
