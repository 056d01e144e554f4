#include "stat/stat_html_view.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>

namespace vek {

namespace {

TStatHtmlView::TUrlOpener& Opener() {
    static TStatHtmlView::TUrlOpener opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

}  // namespace

TStatHtmlView::TStatHtmlView(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("webStat"));
    setOpenLinks(false);
    ShowBlank();
}

void TStatHtmlView::ShowBlank() {
    m_pageFile.clear();
    m_outside = false;
    clear();
}

int TStatHtmlView::CountCells(const QString& html) { return static_cast<int>(html.count(QStringLiteral("<td"))); }

bool TStatHtmlView::ShowPageFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString html = QString::fromUtf8(f.readAll());
    m_pageFile = fileName;
    const int cells = CountCells(html);
    m_outside = cells > kMaxShownCells;
    if (!m_outside) {
        setSearchPaths({QFileInfo(fileName).absolutePath()});
        setHtml(html);
        return true;
    }
    // The page file is rewritten by the next statistic; the browser gets a
    // copy of its own (a working file, removed when the run ends).
    static int copies = 0;
    const QFileInfo info(fileName);
    const QString copy = info.absolutePath() + QStringLiteral("/~page%1.htm").arg(++copies);
    QFile::remove(copy);
    const QString shown = QFile::copy(fileName, copy) ? copy : fileName;
    setHtml(QStringLiteral("<p>本页共有 %1 个表格单元，已在系统浏览器中打开：</p><p>%2</p>")
                .arg(cells)
                .arg(shown.toHtmlEscaped()));
    Opener()(QUrl::fromLocalFile(shown));
    return true;
}

TStatHtmlView::TUrlOpener TStatHtmlView::SetUrlOpener(TUrlOpener opener) {
    TUrlOpener old = std::move(Opener());
    Opener() = opener ? std::move(opener) : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return old;
}

}  // namespace vek
