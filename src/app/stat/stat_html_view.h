#pragma once
// The page pane of the statistics windows: a QTextBrowser that shows a
// statistics page written to a file. A page of more than kMaxShownCells
// table cells would take the browser seconds to lay out; it is opened in the
// desktop's browser instead and the pane says so.

#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

namespace vek {

class TStatHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kMaxShownCells = 20000;

    explicit TStatHtmlView(QWidget* parent = nullptr);

    // Shows the page file (UTF-8). False when it cannot be read; a big page
    // is handed to the desktop's browser and true is returned.
    bool ShowPageFile(const QString& fileName);
    // The page last shown (empty for "about:blank").
    const QString& PageFile() const { return m_pageFile; }
    // True when the last page went to the desktop's browser.
    bool OpenedOutside() const { return m_outside; }
    void ShowBlank();

    // Cells of an HTML text: its "<td" tags.
    static int CountCells(const QString& html);

    // How a page is opened outside; QDesktopServices by default (tests
    // replace it). Returns the previous opener.
    using TUrlOpener = std::function<void(const QUrl&)>;
    static TUrlOpener SetUrlOpener(TUrlOpener opener);

private:
    QString m_pageFile;
    bool m_outside = false;
};

}  // namespace vek
