// The draw analysis window on the real program, offscreen, in a program
// folder of its own: opened from 数据图表 → 数据统计图表, its tables, charts,
// issue-window keys, saving, printing and the web export; the statistics
// settings dialog from 系统 → 统计参数设置.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "../../engine/common/durable_log.h"
#include "../main/program_test_util.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/main/app_start.h"
#include "app/main/frm_main.h"
#include "app/stat/frm_kj_stat.h"
#include "app/stat/frm_stat_set.h"
#include "app/stat/stat_chart.h"
#include "app/stat/stat_html_view.h"
#include "engine/common/file_util.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"
#include "engine/stat/chart_engine.h"
#include "engine/stat/stat_history.h"

using namespace vek;
using vek::test::AnswerPrintDialog;
using vek::test::ChooseLottery;
using vek::test::TypeDraws;
using vek::test::Shot;
using vek::test::TypeIntoFileDialog;
using vek::test::WhenModal;
using vek::test::DamageStoredDraw;

namespace {

QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The data rows of a page: rows whose first cell is an issue of the window.
int RowsWithIssues(const QString& page, const QStringList& issues) {
    int n = 0;
    for (const QString& issue : issues) n += page.count(QStringLiteral(">") + issue + QStringLiteral("<"));
    return n;
}

bool HasColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// What a statistics window shows of a lottery: both issue lists with their
// choice, and the page of the kind shown.
QString LotteryState(const TfrmStat* w) {
    QStringList parts;
    parts << test::IssueListsState(w->cbxIssueMin, w->cbxIssueMax);
    parts << w->webStat->toPlainText();
    return parts.join(QStringLiteral(" | "));
}

// What a draw analysis window made now shows on the kind `kind`.
QString FreshState(int kind) {
    TfrmKJStat made;
    made.SelectStatKind(kind);
    made.Refresh();
    return LotteryState(&made);
}

void ClickGroupItem(TfrmStat* w, const char* action) {
    auto* b = w->findChild<QToolButton*>(QStringLiteral("btn_") + QLatin1String(action));
    QVERIFY2(b, action);
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

class StatWindowTest : public QObject, private test::TProgramTestFixture {
    Q_OBJECT
private slots:
    void init() { BeginTest(QMessageBox::Ok); }
    void cleanup() { EndTest(); }

    void opensOnTheIssuesBeforeTheCurrentOne();
    void issueKeysNarrowWidenAndMove();
    void historyTablesRender();
    void distributionCountsTheBackNumbersByThemselves();
    void wholeHistoryTableReadsAndPrintsInParts();
    void countChartFollowsTheEngine();
    void chartSavesAsBitmapAndPrintsToPdf();
    void webExportWritesEveryPage();
    void settingsDialogAndModalLauncher();
    void damagedDrawIsLeftOutOfEveryKind();
    void chartWithoutItsModuleSaysSo();
    void keptWindowFollowsTheLottery();

private:
    TfrmKJStat* OpenFromMenu(TProgramRun& run) {
        TfrmMain* main = StartRun(run, QSize());
        if (!main) return nullptr;
        QAction* a = main->Action(QStringLiteral("actDataStatView"));
        if (!a || !a->isEnabled()) return nullptr;
        a->trigger();
        auto* w = TfrmKJStat::Instance();
        if (w) (void)QTest::qWaitForWindowExposed(w);
        return w;
    }
    // A stored draw typed in wrongly, changed in the test's own database.
    static QStringList WindowIssues(TfrmStat* w) {
        QStringList out;
        for (int i = w->cbxIssueMin->currentIndex(); i >= w->cbxIssueMax->currentIndex() && i >= 0; --i)
            out << w->cbxIssueMin->itemText(i);
        return out;
    }
};

void StatWindowTest::opensOnTheIssuesBeforeTheCurrentOne() {
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("开奖数据分析"));
    // "to" is the issue before the current one, the window 30 issues long.
    const int cur = w->cbxIssueMax->findText(QString::fromStdString(CurIssue));
    QCOMPARE(w->cbxIssueMax->currentIndex(), cur + 1);
    QCOMPARE(w->cbxIssueMin->currentIndex() - w->cbxIssueMax->currentIndex() + 1, 30);
    QVERIFY(!w->RzBitBtn1->isVisible() && !w->btnSave->isVisible());

    // 号码和值统计: one row per draw, then 合计 and 平均值.
    QToolBox* groups = w->RzGroupBar1;
    QCOMPARE(groups->count(), 4);
    QCOMPARE(groups->itemText(0), QStringLiteral("常规数据分析"));
    auto* sumButton = w->findChild<QToolButton*>(QStringLiteral("btn_actCommCodeSum"));
    QVERIFY(sumButton);
    QTest::mouseClick(sumButton, Qt::LeftButton);
    QCOMPARE(w->StatKind(), 3);
    QCOMPARE(w->StatTitle(), QStringLiteral("号码和值统计"));
    QVERIFY(!w->ChartShown());
    const QString page = ReadText(TfrmStat::PageFile());
    const QStringList issues = WindowIssues(w);
    QCOMPARE(issues.size(), 30);
    QCOMPARE(RowsWithIssues(page, issues), 30);
    QVERIFY(page.contains(QStringLiteral("合计")));
    QVERIFY(page.contains(QStringLiteral("平均值")));
    QVERIFY(w->webStat->toPlainText().contains(QStringLiteral("平均值")));
    Shot(w, QStringLiteral("stat-window-table.png"));

    // Shown again, the same window comes back.
    run.MainWindow()->activateWindow();
    qobject_cast<TfrmMain*>(run.MainWindow())->Action(QStringLiteral("actDataStatView"))->trigger();
    QCOMPARE(TfrmKJStat::Instance(), w);
    QCOMPARE(w->StatKind(), 3);

    // Shown again after the issue moved on, the window follows it.
    CurIssue = w->cbxIssueMax->itemText(cur + 5).toStdString();
    qobject_cast<TfrmMain*>(run.MainWindow())->Action(QStringLiteral("actDataStatView"))->trigger();
    QCOMPARE(w->cbxIssueMax->currentIndex(), cur + 6);
    QCOMPARE(RowsWithIssues(ReadText(TfrmStat::PageFile()), WindowIssues(w)), 30);
    QVERIFY(ReadText(TfrmStat::PageFile()).contains(w->cbxIssueMax->currentText()));

    // A draw edited while the window is open shows when it is shown again.
    QVERIFY(DamageStoredDraw(w->cbxIssueMax->currentText().toStdString(), "01 02 03 04 05 33"));
    qobject_cast<TfrmMain*>(run.MainWindow())->Action(QStringLiteral("actDataStatView"))->trigger();
    QVERIFY(ReadText(TfrmStat::PageFile()).contains(QStringLiteral("01 02 03 04 05 33")));
}

void StatWindowTest::issueKeysNarrowWidenAndMove() {
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    ClickGroupItem(w, "actCommCodeSum");
    const int from = w->cbxIssueMin->currentIndex(), to = w->cbxIssueMax->currentIndex();

    QTest::keyClick(w, Qt::Key_F12);  // one issue fewer at each end
    QCOMPARE(w->cbxIssueMin->currentIndex(), from - 1);
    QCOMPARE(w->cbxIssueMax->currentIndex(), to + 1);
    QCOMPARE(WindowIssues(w).size(), 28);
    QCOMPARE(RowsWithIssues(ReadText(TfrmStat::PageFile()), WindowIssues(w)), 28);
    QTest::keyClick(w, Qt::Key_F11);
    QCOMPARE(w->cbxIssueMin->currentIndex(), from);
    QCOMPARE(w->cbxIssueMax->currentIndex(), to);
    QCOMPARE(RowsWithIssues(ReadText(TfrmStat::PageFile()), WindowIssues(w)), 30);

    QTest::keyClick(w, Qt::Key_F10);  // one issue earlier
    QCOMPARE(w->cbxIssueMax->currentIndex(), to + 1);
    QTest::keyClick(w, Qt::Key_F9);  // and back
    QCOMPARE(w->cbxIssueMax->currentIndex(), to);
    // "to" on the newest issue: F9 changes nothing.
    w->cbxIssueMax->setCurrentIndex(0);
    QTest::keyClick(w, Qt::Key_F9);
    QCOMPARE(w->cbxIssueMax->currentIndex(), 0);
    QCOMPARE(w->cbxIssueMin->currentIndex(), from);

    // The boxes set the window the tables read.
    w->cbxIssueMin->setCurrentIndex(4);
    QTest::mouseClick(w->btnQuery, Qt::LeftButton);
    QCOMPARE(RowsWithIssues(ReadText(TfrmStat::PageFile()), WindowIssues(w)), 5);
}

void StatWindowTest::historyTablesRender() {
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    const QStringList issues = WindowIssues(w);

    w->RzGroupBar1->setCurrentIndex(3);
    ClickGroupItem(w, "actMod7");
    QCOMPARE(w->StatKind(), 27);
    QString page = ReadText(TfrmStat::PageFile());
    QVERIFY(page.contains(QStringLiteral("除7余数表")));
    QVERIFY(page.contains(QStringLiteral("余6")) && !page.contains(QStringLiteral("余7")));
    QCOMPARE(RowsWithIssues(page, issues), 30);

    w->RzGroupBar1->setCurrentIndex(1);
    ClickGroupItem(w, "actCodeMiss");
    QCOMPARE(w->StatKind(), 10);
    page = ReadText(TfrmStat::PageFile());
    QVERIFY(page.contains(QStringLiteral("号码遗漏值表")));
    QCOMPARE(RowsWithIssues(page, issues), 30);
    QVERIFY(page.contains(QStringLiteral("●")));  // the numbers drawn in a row
    Shot(w, QStringLiteral("stat-window-miss.png"));

    ClickGroupItem(w, "actFollow");
    QCOMPARE(w->StatKind(), 31);
    page = ReadText(TfrmStat::PageFile());
    QVERIFY(page.contains(QStringLiteral("号码跟随统计")));
    // One row per red number 01..33, a click on a row marks it.
    QCOMPARE(page.count(QStringLiteral("bgstyle(this);")), 33);
    QVERIFY(!w->ChartShown());
    QVERIFY(w->webStat->toPlainText().contains(QStringLiteral("33")));
    QCOMPARE(w->webStat->PartCount(), 1);
}

// 大乐透's 开奖号码分布图 as a 统计表 over 2026077-2026106: the back numbers
// have the columns 01-12 of their own, and "特码出号次数" counts each of
// them over the draws, also where a back number is a front number of the
// same draw.
void StatWindowTest::distributionCountsTheBackNumbersByThemselves() {
    std::filesystem::create_directories(m_folder);
    WriteFileAtomic(m_folder + "/vek.ini", "[SYSTEM]\r\nCurLotteryID=2\r\n");
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    QCOMPARE(CurLottery.LotteryID, 2);
    const QString from = QStringLiteral("2026077"), to = QStringLiteral("2026106");
    w->cbxIssueMax->setCurrentIndex(w->cbxIssueMax->findText(to));
    w->cbxIssueMin->setCurrentIndex(w->cbxIssueMin->findText(from));
    QTest::mouseClick(w->btnQuery, Qt::LeftButton);
    ClickGroupItem(w, "actCommCodeMap");
    QTest::mouseClick(w->btnHtmlTable, Qt::LeftButton);
    QCOMPARE(w->StatKind(), 5);
    QVERIFY(!w->ChartShown());
    const QStringList issues = WindowIssues(w);
    QCOMPARE(issues.size(), 30);
    QCOMPARE(issues.first(), from);
    const QString page = ReadText(TfrmStat::PageFile());
    QCOMPARE(RowsWithIssues(page, issues), 30);

    // The counts the draws give, read from the history.
    TArrIssue draws;
    dmLottery->LoadIssues(2, from.toStdString(), to.toStdString(), draws);
    QCOMPARE(static_cast<int>(draws.size()), 30);
    QList<int> back(12, 0), front(35, 0);
    for (const TLotIssueInfo& d : draws) {
        for (const QString& n : QString::fromStdString(d.ResultA2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            ++back[n.toInt() - 1];
        for (const QString& n : QString::fromStdString(d.ResultA1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            ++front[n.toInt() - 1];
    }
    // As the draws hold them: 04 five times, 07 eight, 09 ten, 10 twice
    // (a front number as well in 2026087 and 2026093), 11 four times.
    QCOMPARE((QList<int>{back[3], back[6], back[8], back[9], back[10]}), (QList<int>{5, 8, 10, 2, 4}));

    auto counts = [&](const QString& title, const char* colour) {
        const qsizetype at = page.indexOf(QStringLiteral(">") + title + QStringLiteral("<"));
        const QString row = at < 0 ? QString() : page.mid(at, page.indexOf(QStringLiteral("</tr>"), at) - at);
        QList<int> out;
        const QRegularExpression cell(QStringLiteral("<font color=\"%1\">(\\d+)</font>").arg(QLatin1String(colour)));
        for (auto it = cell.globalMatch(row); it.hasNext();) out << it.next().captured(1).toInt();
        return out;
    };
    QCOMPARE(counts(QStringLiteral("特码出号次数"), "#0000FF"), back);
    QCOMPARE(counts(QStringLiteral("基码出号次数"), "#FF0000"), front);
    QCOMPARE(page.count(QStringLiteral("★")), 60);
    QCOMPARE(page.count(QStringLiteral("●")), 150);
    // The picture shows the back numbers' columns and the two count rows.
    w->webStat->horizontalScrollBar()->setValue(w->webStat->horizontalScrollBar()->maximum());
    w->webStat->verticalScrollBar()->setValue(w->webStat->verticalScrollBar()->maximum());
    Shot(w, QStringLiteral("stat-window-distribution-dlt.png"));

    // Quorva中奖号码分布图 over the same draws: the back numbers 01-12 again
    // in columns of their own, drawn ones on #0088FF, the others with their
    // omissions; the front columns keep every front number, also one a back
    // number equals. The omissions recounted over the whole history.
    ClickGroupItem(w, "actCommKuvCodeMap");
    QCOMPARE(w->StatKind(), 6);
    QVERIFY(!w->ChartShown());
    const QString page6 = ReadText(TfrmStat::PageFile());
    QCOMPARE(RowsWithIssues(page6, issues), 30);
    TArrIssue history;
    dmLottery->LoadIssues(2, std::string(), to.toStdString(), history);
    std::reverse(history.begin(), history.end());
    QList<int> frontMiss(36, 0), backMiss(13, 0);
    int checked = 0;
    for (const TLotIssueInfo& d : history) {
        const auto numbers = [](const std::string& text) {
            QList<int> out;
            for (const QString& n : QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                out << n.toInt();
            return out;
        };
        const QList<int> front = numbers(d.ResultA1), back = numbers(d.ResultA2);
        for (int n = 1; n <= 35; ++n) frontMiss[n] = front.contains(n) ? 0 : frontMiss[n] + 1;
        for (int n = 1; n <= 12; ++n) backMiss[n] = back.contains(n) ? 0 : backMiss[n] + 1;
        const QString issue = QString::fromStdString(d.Issue);
        if (!issues.contains(issue)) continue;
        QStringList want;
        const auto code = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        for (int n = 1; n <= 35; ++n)
            want << (front.contains(n) ? code(n) + QStringLiteral("@drawn")
                                       : QString::number(frontMiss[n]) + QStringLiteral("@#FFFFFF"));
        for (int n = 1; n <= 12; ++n)
            want << (back.contains(n) ? code(n) + QStringLiteral("@#0088FF")
                                      : QString::number(backMiss[n]) + QStringLiteral("@#FFFFFF"));
        // The number cells are the row's cells with a background.
        const qsizetype at = page6.indexOf(QStringLiteral("<tr><td align=\"center\">") + issue + QStringLiteral("</td>"));
        QVERIFY2(at >= 0, qPrintable(issue));
        const QString row = page6.mid(at, page6.indexOf(QStringLiteral("</tr>"), at) - at);
        static const QRegularExpression cell(QStringLiteral("<td[^>]*bgcolor=\"(#[0-9A-F]+)\"[^>]*>(.*?)</td>"));
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        QStringList got;
        for (auto it = cell.globalMatch(row); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString bg = m.captured(1);
            const bool drawn = got.size() < 35 && (bg == QLatin1String("#FF3300") || bg == QLatin1String("#AA0022") ||
                                                   bg == QLatin1String("#FF33FF"));
            got << QString(m.captured(2)).remove(tag) + QLatin1Char('@') + (drawn ? QStringLiteral("drawn") : bg);
        }
        QCOMPARE(got, want);
        ++checked;
    }
    QCOMPARE(checked, 30);
    w->webStat->horizontalScrollBar()->setValue(w->webStat->horizontalScrollBar()->maximum());
    Shot(w, QStringLiteral("stat-window-miss-distribution-dlt.png"));
}

void StatWindowTest::wholeHistoryTableReadsAndPrintsInParts() {
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    const QString soft = QFileInfo(TfrmStat::PageFile()).absolutePath();
    // The omission table over the whole history: far too many cells to lay
    // out at once, so it is read in parts in the window itself.
    w->cbxIssueMin->setCurrentIndex(w->cbxIssueMin->count() - 1);
    w->RzGroupBar1->setCurrentIndex(1);
    ClickGroupItem(w, "actCodeMiss");
    const QString page = ReadText(TfrmStat::PageFile());
    const int cells = TStatHtmlView::CountCells(page);
    QVERIFY2(cells > 100000, qPrintable(QString::number(cells)));
    TStatHtmlView* view = w->webStat;
    const int parts = view->PartCount();
    QVERIFY(parts > 1);
    QCOMPARE(view->CurrentPart(), 0);
    // Every draw of the window is in exactly one part; each part is small
    // enough to lay out and starts with the table's heading.
    const QStringList issues = WindowIssues(w);
    int rows = 0, partCells = 0;
    for (int i = 0; i < parts; ++i) {
        const QString part = view->PartHtml(i);
        QVERIFY(TStatHtmlView::CountCells(part) <= TStatHtmlView::kMaxShownCells);
        QVERIFY(part.contains(QStringLiteral("号码遗漏值表")));
        rows += RowsWithIssues(part, issues);
        partCells += TStatHtmlView::CountCells(part);
    }
    QCOMPARE(rows, issues.size());
    QVERIFY(partCells >= cells);
    QVERIFY(view->toPlainText().contains(issues.first()));
    QVERIFY(!view->toPlainText().contains(QStringLiteral("浏览器")));
    // The link to the next part, clicked where it is drawn.
    QTextCursor link = view->document()->find(QStringLiteral("下一部分"));
    QVERIFY(!link.isNull());
    link.setPosition(link.selectionStart() + 1);
    view->ensureCursorVisible();
    view->setTextCursor(link);
    view->ensureCursorVisible();
    const QRect at = view->cursorRect(link);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center());
    QCOMPARE(view->CurrentPart(), 1);
    QVERIFY(view->toPlainText().contains(QStringLiteral("这是第 2 部分")));
    QVERIFY(!view->toPlainText().contains(issues.first()));
    Shot(w, QStringLiteral("stat-window-parts.png"));

    // On paper: every part, not a notice.
    const QString pdf = m_dir->filePath(QStringLiteral("miss.pdf"));
    AnswerPrintDialog(pdf);
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    const QString printed = ReadText(pdf);
    QVERIFY(printed.startsWith(QStringLiteral("%PDF")));
    const int sheets = static_cast<int>(printed.count(QStringLiteral("/Type /Page\n")) +
                                        printed.count(QStringLiteral("/Type /Page ")) +
                                        printed.count(QStringLiteral("/Type /Page\r")));
    QVERIFY2(sheets >= parts, qPrintable(QStringLiteral("%1 sheets, %2 parts").arg(sheets).arg(parts)));
    QVERIFY(m_messages.isEmpty());

    // Showing it again makes no copy of the page; after the run no working
    // page is left in Soft/.
    ClickGroupItem(w, "actCodeMiss");
    QCOMPARE(QDir(soft).entryList({QStringLiteral("~*")}, QDir::Files), QStringList{QStringLiteral("~temp.htm")});
    run.End();
    QCOMPARE(QDir(soft).entryList({QStringLiteral("~*")}, QDir::Files), QStringList());
}

void StatWindowTest::countChartFollowsTheEngine() {
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    // The last 100 draws before the current issue.
    w->cbxIssueMin->setCurrentIndex(w->cbxIssueMax->currentIndex() + 99);
    w->RzGroupBar1->setCurrentIndex(2);
    ClickGroupItem(w, "actZstOddCount");
    QCOMPARE(w->StatKind(), 10001);
    QVERIFY(w->ChartShown());
    QVERIFY(w->Chart1->Title().startsWith(QStringLiteral("奇号个数走势图")));

    TChartRequest req;
    req.Code = 1;
    req.Arg = "YYYYYYY";
    req.Title = "奇号个数走势图";
    const TChartRun expected =
        BuildChartSeries(req, w->History(), w->cbxIssueMin->currentText().toStdString(),
                         w->cbxIssueMax->currentText().toStdString());
    QCOMPARE(static_cast<int>(expected.Series[0].size()), 100);
    QCOMPARE(w->Chart1->PointCount(0), 100);
    for (int k = 0; k < 100; ++k) {
        QCOMPARE(w->Chart1->PointValue(0, k), expected.Series[0][static_cast<size_t>(k)].Value);
        QCOMPARE(w->Chart1->PointLabel(0, k), QString::fromStdString(expected.Series[0][static_cast<size_t>(k)].Label));
    }
    // One draw counted by hand: the odd numbers of the newest draw of the window.
    const std::string last = w->History().GetDrawResult(w->cbxIssueMax->currentText().toStdString(), 0, false);
    int odd = 0;
    for (const QString& n : QString::fromStdString(last).split(QLatin1Char(' '), Qt::SkipEmptyParts)) odd += n.toInt() % 2;
    QCOMPARE(w->Chart1->PointValue(0, 99), static_cast<double>(odd));
    QCOMPARE(w->LastView().Chart.ValueMin, expected.ValueMin);
    QCOMPARE(w->LastView().Chart.ValueAvg, expected.ValueAvg);
    Shot(w, QStringLiteral("stat-window-trend.png"));

    // 直方图: the bars count the draws per value.
    QTest::mouseClick(w->btnChartZFT, Qt::LeftButton);
    QVERIFY(w->ChartShown());
    QCOMPARE(w->Chart1->PointCount(0), 0);
    double total = 0;
    for (int k = 0; k < w->Chart1->PointCount(TStatChart::kBars); ++k)
        total += w->Chart1->PointValue(TStatChart::kBars, k);
    QCOMPARE(total, 100.0);
    Shot(w, QStringLiteral("stat-window-histogram.png"));

    // 统计表: the page with the summary, the chart out of the way.
    QTest::mouseClick(w->btnHtmlTable, Qt::LeftButton);
    QVERIFY(!w->ChartShown());
    const QString page = ReadText(TfrmStat::PageFile());
    QVERIFY(page.contains(QStringLiteral("最小值：%1").arg(expected.ValueMin)));
    QCOMPARE(RowsWithIssues(page, WindowIssues(w)), 100);
    // Another statistic in this mode heads its values with its own name, on
    // screen and on paper.
    ClickGroupItem(w, "actZstSmallCount");
    QCOMPARE(w->StatKind(), 10005);
    QVERIFY(!w->ChartShown());
    const QString small = ReadText(TfrmStat::PageFile());
    QVERIFY(!small.contains(QStringLiteral("奇号个数")));
    QVERIFY(small.count(QStringLiteral("小号个数走势图")) >= 3);  // caption and both heading rows
    QVERIFY(!w->webStat->toPlainText().contains(QStringLiteral("奇号个数")));
    ClickGroupItem(w, "actZstOddCount");

    // Back to 走势图; 三维显示 and the grid lines are looks of the chart.
    QTest::mouseClick(w->btnChartZST, Qt::LeftButton);
    QVERIFY(w->ChartShown());
    QCOMPARE(w->Chart1->PointCount(0), 100);
    QTest::mouseClick(w->btnChart3D, Qt::LeftButton);
    QTest::mouseClick(w->btnChartAxis, Qt::LeftButton);
    QVERIFY(w->Chart1->DepthLook());
    QVERIFY(w->Chart1->AxisGrid());
    QTest::mouseClick(w->btnClearBgImg, Qt::LeftButton);
    QVERIFY(!w->Chart1->HasBackgroundPicture());

    // A table kind after a chart takes the chart away again.
    w->RzGroupBar1->setCurrentIndex(0);
    ClickGroupItem(w, "actCommCodeCount");
    QVERIFY(!w->ChartShown());
}

void StatWindowTest::chartSavesAsBitmapAndPrintsToPdf() {
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    w->RzGroupBar1->setCurrentIndex(2);
    ClickGroupItem(w, "actZstPrimeCount");
    QVERIFY(w->ChartShown());

    const QString bmp = m_dir->filePath(QStringLiteral("chart"));  // the extension is added
    TypeIntoFileDialog(bmp);
    {
        // The picture replaces the user's file the durable way: synced
        // under a temporary name, then renamed over it.
        test::DurableLog log;
        QTest::mouseClick(w->RzToolButton1, Qt::LeftButton);
        QVERIFY(log.IndexOf("sync chart.bmp") >= 0);
        QVERIFY(log.IndexOf("rename chart.bmp") > log.IndexOf("sync chart.bmp"));
    }
    const QImage image(bmp + QStringLiteral(".bmp"));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), w->Chart1->size());
    QVERIFY(HasColour(image, QColor(0xC0, 0x00, 0x00)));

    const QString pdf = m_dir->filePath(QStringLiteral("chart.pdf"));
    AnswerPrintDialog(pdf);
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    QVERIFY(ReadText(pdf).startsWith(QStringLiteral("%PDF")));
    QVERIFY(QFileInfo(pdf).size() > 1000);

    // A table page prints and saves as a page.
    w->RzGroupBar1->setCurrentIndex(0);
    ClickGroupItem(w, "actCommCodeSeq");
    const QString pagePdf = m_dir->filePath(QStringLiteral("page.pdf"));
    AnswerPrintDialog(pagePdf);
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    QVERIFY(ReadText(pagePdf).startsWith(QStringLiteral("%PDF")));
    const QString htm = m_dir->filePath(QStringLiteral("page.htm"));
    TypeIntoFileDialog(htm);
    QTest::mouseClick(w->RzToolButton1, Qt::LeftButton);
    QVERIFY(ReadText(htm).contains(QStringLiteral("连号个数统计")));
    QVERIFY(m_messages.isEmpty());

    // A printer that cannot start (a PDF in a missing folder) is reported.
    ClickGroupItem(w, "actCommCodeCount");
    w->RzGroupBar1->setCurrentIndex(2);
    ClickGroupItem(w, "actZstOddCount");
    AnswerPrintDialog(m_dir->filePath(QStringLiteral("missing/chart.pdf")));
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！")});
}

void StatWindowTest::webExportWritesEveryPage() {
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    // A window with room on both sides: the four window commands cancel out.
    w->cbxIssueMax->setCurrentIndex(w->cbxIssueMax->currentIndex() + 3);
    w->cbxIssueMin->setCurrentIndex(w->cbxIssueMax->currentIndex() + 29);
    const QString from = w->cbxIssueMin->currentText(), to = w->cbxIssueMax->currentText();
    // In the 统计表 mode the chart pages still get their pictures.
    QTest::mouseClick(w->btnHtmlTable, Qt::LeftButton);

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(w->btnCreateWWW, Qt::LeftButton);
    qInfo("web export: %lld ms", static_cast<long long>(timer.elapsed()));
    const QString folder = TfrmKJStat::ExportFolder();
    const int pages = w->StatActions().size();
    QCOMPARE(pages, 56);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0], QStringLiteral("恭喜，开奖数据统计网页生成成功！\r\n\r\n网页数量：56\r\n保存路径：") + folder);
    for (int i = 0; i < pages; ++i) QVERIFY2(QFileInfo::exists(folder + QStringLiteral("qv%1.htm").arg(i)), qPrintable(QString::number(i)));
    // Tables from the export's template, charts as pictures in pic/.
    QVERIFY(ReadText(folder + QStringLiteral("qv6.htm")).contains(QStringLiteral("号码和值统计")));
    QVERIFY(ReadText(folder + QStringLiteral("qv6.htm")).contains(QStringLiteral("Quorva开奖数据统计")));
    QVERIFY(ReadText(folder + QStringLiteral("qv8.htm")).contains(QStringLiteral("<img src=\"pic/qv8.png\">")));
    const QImage picture(folder + QStringLiteral("pic/qv8.png"));
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), w->Chart1->size());
    QVERIFY(HasColour(picture, QColor(0xC0, 0x00, 0x00)));  // Series1 is drawn
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("pic/qv47.png")));  // 除8余数表 is a table
    QVERIFY(ReadText(folder + QStringLiteral("qv55.htm")).contains(QStringLiteral("号码跟随统计")));
    // The window ends on the last kind, over the window it had.
    QCOMPARE(w->StatKind(), 31);
    QCOMPARE(w->cbxIssueMin->currentText(), from);
    QCOMPARE(w->cbxIssueMax->currentText(), to);
    QVERIFY(w->webStat->toPlainText().contains(QStringLiteral("号码跟随统计")));
    QCOMPARE(w->Engine().ChartMode, static_cast<int>(ChartTable));

    // Each picture is the chart the window draws for its statistic: same
    // title, same axes, same points.
    QTest::mouseClick(w->btnChartZST, Qt::LeftButton);
    const QList<QAction*>& actions = w->StatActions();
    int charts = 0;
    for (int i = 0; i < actions.size(); ++i) {
        if (actions[i]->property("Tag").toInt() < 100) continue;
        ++charts;
        actions[i]->trigger();
        QCoreApplication::processEvents();
        QVERIFY(w->ChartShown());
        const QImage onScreen = w->Chart1->RenderImage().convertToFormat(QImage::Format_RGB32);
        const QImage exported =
            QImage(folder + QStringLiteral("pic/qv%1.png").arg(i)).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(exported == onScreen, qPrintable(QStringLiteral("qv%1 %2").arg(i).arg(actions[i]->text())));
    }
    QCOMPARE(charts, 34);
}

void StatWindowTest::settingsDialogAndModalLauncher() {
    TProgramRun run;
    run.SetShowSplash(false);
    QVERIFY(run.Start(m_folder));
    auto* main = qobject_cast<TfrmMain*>(run.MainWindow());
    QVERIFY(main);
    QAction* set = main->findChild<QAction*>(QStringLiteral("actStatSetting"));
    QVERIFY(set && set->isEnabled());
    bool shown = false;
    WhenModal<TfrmStatSet>([&](TfrmStatSet* d) {
        shown = true;
        QCOMPARE(d->windowTitle(), QStringLiteral("统计参数设置"));
        QCOMPARE(d->edt1->value(), 30);
        QVERIFY(d->rzchckbxShowBgIMG->isChecked() && d->rzchckbxColorChart->isChecked());
        Shot(d, QStringLiteral("stat-settings.png"));
        d->edt1->setValue(50);
        d->rzchckbxColorChart->setChecked(false);
        QTest::mouseClick(d->btnAddAll1, Qt::LeftButton);
    });
    set->trigger();
    QVERIFY(shown);
    const QString ini = ReadText(QString::fromStdString(m_folder) + QStringLiteral("/vek.ini"));
    QVERIFY(ini.contains(QStringLiteral("DefaultIssues=50")));
    QVERIFY(ini.contains(QStringLiteral("ColorChart=0")));
    QVERIFY(!ColorChart && ShowChartBackImage);
    QCOMPARE(DefaultIssues, 30);  // the issue count applies from the next start

    // 取消 writes nothing.
    WhenModal<TfrmStatSet>([&](TfrmStatSet* d) {
        QCOMPARE(d->edt1->value(), 50);
        d->edt1->setValue(70);
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    set->trigger();
    QVERIFY(ReadText(QString::fromStdString(m_folder) + QStringLiteral("/vek.ini")).contains(QStringLiteral("DefaultIssues=50")));

    // The pairing dialogs' launcher: modal, on one kind, in the new chart colours.
    QVERIFY(WindowHooks().ExecuteStat);
    bool modal = false;
    WhenModal<TfrmKJStat>([&](TfrmKJStat* w) {
        modal = true;
        QCOMPARE(w->StatKind(), 12);
        QVERIFY(ReadText(TfrmStat::PageFile()).contains(QStringLiteral("号码生克关系表")));
        QVERIFY(!w->Chart1->Colored());
        QCOMPARE(WindowIssues(w).size(), 30);
        w->reject();
    });
    WindowHooks().ExecuteStat(12);
    QVERIFY(modal);
    // A tag no action carries leaves the kind at its start.
    WhenModal<TfrmKJStat>([&](TfrmKJStat* w) {
        QCOMPARE(w->StatKind(), 0);
        w->reject();
    });
    WindowHooks().ExecuteStat(77);
}

// One stored draw typed in wrongly in the window: the window names it once,
// and every kind draws its own page without that draw only; the omission
// figures after it are a recount of the history without it.
void StatWindowTest::damagedDrawIsLeftOutOfEveryKind() {
    TProgramRun run;
    TfrmMain* main = StartRun(run, QSize());
    QVERIFY(main);
    TStatHistory before;
    before.Load(*dmLottery, CurLottery);
    std::string bad = before.GetPrevIssue(CurIssue);
    for (int i = 0; i < 5; ++i) bad = before.GetPrevIssue(bad);
    const std::string result = "06 1x 13 14 20 28";
    QVERIFY(DamageStoredDraw(bad, result));
    const QString badIssue = QString::fromStdString(bad);

    main->Action(QStringLiteral("actDataStatView"))->trigger();
    TfrmKJStat* w = TfrmKJStat::Instance();
    QVERIFY(w);
    QVERIFY2(m_messages.size() == 1, qPrintable(m_messages.join(QStringLiteral("\n----\n"))));
    QVERIFY(m_messages[0].contains(QStringLiteral("第 %1 期开奖结果有误（%2）").arg(badIssue, QString::fromStdString(result))));
    m_messages.clear();
    QStringList issues = WindowIssues(w);
    QCOMPARE(issues.size(), 30);
    QVERIFY(issues.removeOne(badIssue));

    // 号码遗漏值表 and 遗传号码与遗漏总值表: every other draw of the window.
    w->RzGroupBar1->setCurrentIndex(1);
    for (const char* kind : {"actCodeMiss", "actMissSum"}) {
        ClickGroupItem(w, kind);
        const QString page = ReadText(TfrmStat::PageFile());
        QVERIFY2(RowsWithIssues(page, issues) == 29, kind);
        QVERIFY2(!page.contains(QStringLiteral(">") + badIssue + QStringLiteral("<")), kind);
    }
    // Each row is the recount without the damaged draw.
    int32_t running[61] = {};
    std::vector<int> prev;
    for (const TStatDraw* d : w->History().AllResultDraws()) {
        if (d->Issue == bad) continue;
        std::vector<int> cur;
        for (const QString& n : QString::fromStdString(d->ResultA1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            cur.push_back(n.toInt());
        int32_t sum = 0, repeats = 0;
        for (int n : cur) {
            sum += running[n];
            repeats += static_cast<int32_t>(std::count(prev.begin(), prev.end(), n));
        }
        for (int n = 1; n <= 33; ++n) running[n] = std::count(cur.begin(), cur.end(), n) ? 0 : running[n] + 1;
        prev = cur;
        if (!issues.contains(QString::fromStdString(d->Issue))) continue;
        const TStatMissRow* row = w->History().FindMissRow(d->Issue);
        QVERIFY2(row, d->Issue.c_str());
        QCOMPARE(row->MissSumA, sum);
        QCOMPARE(row->InheritNumA, repeats);
        for (int n = 1; n <= 33; ++n) QCOMPARE(row->Miss[n], static_cast<uint32_t>(running[n]));
    }
    QVERIFY(ReadText(TfrmStat::PageFile()).contains(
        QStringLiteral("<td align=\"center\"><font color=\"#FF0000\">%1</font></td>")
            .arg(w->History().FindMissRow(issues.last().toStdString())->MissSumA)));

    // A table after a chart's 统计表, and 号码生克关系表: each its own page.
    w->RzGroupBar1->setCurrentIndex(2);
    ClickGroupItem(w, "actZstSmallCount");
    QTest::mouseClick(w->btnHtmlTable, Qt::LeftButton);
    QVERIFY(ReadText(TfrmStat::PageFile()).contains(QStringLiteral("小号个数走势图")));
    w->RzGroupBar1->setCurrentIndex(0);
    ClickGroupItem(w, "actCommCodeSum");
    QString page = ReadText(TfrmStat::PageFile());
    QVERIFY(page.contains(QStringLiteral("号码和值统计")) && !page.contains(QStringLiteral("小号个数走势图")));
    QCOMPARE(RowsWithIssues(page, issues), 29);
    QVERIFY(w->webStat->toPlainText().contains(QStringLiteral("平均值")));
    w->RzGroupBar1->setCurrentIndex(1);
    ClickGroupItem(w, "actCodeXSXK");
    page = ReadText(TfrmStat::PageFile());
    QVERIFY(page.contains(QStringLiteral("号码生克关系表")) && !page.contains(QStringLiteral("号码和值统计")));
    QVERIFY(w->webStat->toPlainText().contains(QStringLiteral("相生关系")));
    // Named once: the kinds say nothing more.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QStringLiteral("\n----\n"))));
}

// The chart module cannot be loaded: the chart area names its file in
// Chinese, and 保存, 网页生成 and 打印 say they failed; nothing is written.
void StatWindowTest::chartWithoutItsModuleSaysSo() {
    const QString module = m_dir->filePath(QStringLiteral("lib/libvek_chart.so"));
    TStatChart::SetModuleFile(module);
    struct Restore {
        ~Restore() { TStatChart::SetModuleFile({}); }
    } restore;
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    w->RzGroupBar1->setCurrentIndex(2);
    ClickGroupItem(w, "actZstOddCount");
    QVERIFY(w->ChartShown());
    auto* missing = w->Chart1->findChild<QLabel*>(QStringLiteral("lblChartMissing"));
    QVERIFY(missing && missing->isVisible());
    QVERIFY(missing->text().startsWith(QStringLiteral("对不起，图表组件无法装入")));
    QVERIFY(missing->text().contains(module));
    QVERIFY(missing->text().contains(QStringLiteral("该文件不存在")));
    QVERIFY(!missing->text().contains(QStringLiteral("liblib")));
    QVERIFY(m_messages.isEmpty());
    Shot(w, QStringLiteral("stat-window-no-chart-module.png"));

    // 保存 over an existing picture: refused, the old file as it was.
    const QString bmp = m_dir->filePath(QStringLiteral("old.bmp"));
    {
        QFile old(bmp);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old picture");
    }
    TypeIntoFileDialog(bmp);
    m_answer = QMessageBox::Yes;  // replace it
    QTest::mouseClick(w->RzToolButton1, Qt::LeftButton);
    QVERIFY2(m_messages.size() == 2, qPrintable(m_messages.join(QStringLiteral("\n----\n"))));  // asked whether to replace it, then told it failed
    QVERIFY2(m_messages[1].startsWith(QStringLiteral("对不起，统计图表保存失败！\r\n") + bmp), qPrintable(m_messages[1]));
    QVERIFY(m_messages[1].contains(module));
    QCOMPARE(ReadText(bmp), QStringLiteral("old picture"));
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("old.bmp*")}, QDir::Files), QStringList{QStringLiteral("old.bmp")});

    // 网页生成: failed, not "恭喜", and no page written.
    m_messages.clear();
    QTest::mouseClick(w->btnCreateWWW, Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("对不起，图表组件无法装入，开奖数据统计网页生成失败！")),
             qPrintable(m_messages[0]));
    QVERIFY(m_messages[0].contains(module));
    QVERIFY(!QFileInfo::exists(TfrmKJStat::ExportFolder() + QStringLiteral("qv0.htm")));

    // 打印, as before.
    m_messages.clear();
    AnswerPrintDialog(m_dir->filePath(QStringLiteral("chart.pdf")));
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！")});

    // The tables still work.
    w->RzGroupBar1->setCurrentIndex(0);
    ClickGroupItem(w, "actCommCodeSum");
    QVERIFY(!w->ChartShown());
    QVERIFY(ReadText(TfrmStat::PageFile()).contains(QStringLiteral("号码和值统计")));
}

QTEST_MAIN(StatWindowTest)
#include "stat_window_test.moc"

// The main window keeps one 开奖数据分析 window. Open while the user chooses
// another lottery, types in its draws or moves the current issue, it lists
// that lottery's issues, the window before the current issue, and draws the
// kind shown over them, as a window made then does; a range the user chose
// stays while nothing changed.
void StatWindowTest::keptWindowFollowsTheLottery() {
    TProgramRun run;
    TfrmKJStat* w = OpenFromMenu(run);
    QVERIFY(w);
    auto* main = qobject_cast<TfrmMain*>(run.MainWindow());
    QCOMPARE(main->lblLotteryName->text(), QStringLiteral("双色球"));
    ClickGroupItem(w, "actCommCodeSum");
    const QString ssq = LotteryState(w);
    QCOMPARE(ssq, FreshState(3));
    const QString year = QString::number(QDate::currentDate().year());
    const auto issue = [&year](const char* n) { return year + QLatin1String(n); };

    // 双色球 → 大乐透 while open: the 30 issues before 大乐透's current one.
    ChooseLottery(main, QStringLiteral("大乐透"));
    QVERIFY(w->isVisible());
    QCOMPARE(RowsWithIssues(ReadText(TfrmStat::PageFile()), WindowIssues(w)), 30);
    QCOMPARE(LotteryState(w), FreshState(3));
    QVERIFY(LotteryState(w) != ssq);

    // 七乐彩, which has no draw: nothing listed.
    ChooseLottery(main, QStringLiteral("七乐彩"));
    QCOMPARE(w->cbxIssueMin->count(), 0);
    QCOMPARE(LotteryState(w), FreshState(3));

    // Draws typed in while open: only those, "to" the one before the newest
    // (the current issue), "from" open; the page sums the two.
    TypeDraws(main, {"001", "002", "003"}, QStringLiteral("01 05 09 14 22 27 30"));
    QCOMPARE(QString::fromStdString(CurIssue), issue("003"));
    QStringList listed;
    for (int i = 0; i < w->cbxIssueMin->count(); ++i) listed << w->cbxIssueMin->itemText(i);
    QCOMPARE(listed, (QStringList{issue("003"), issue("002"), issue("001")}));
    QCOMPARE(w->cbxIssueMax->currentText(), issue("002"));
    QCOMPARE(w->cbxIssueMin->currentIndex(), -1);
    QCOMPARE(RowsWithIssues(ReadText(TfrmStat::PageFile()), {issue("001"), issue("002")}), 2);
    QCOMPARE(LotteryState(w), FreshState(3));

    // The current issue moved back in the main window: "to" follows it.
    main->cbxIssue->setCurrentIndex(main->cbxIssue->findText(issue("002")));
    QCOMPARE(QString::fromStdString(CurIssue), issue("002"));
    QCOMPARE(w->cbxIssueMax->currentText(), issue("001"));
    QCOMPARE(LotteryState(w), FreshState(3));

    // And back to 双色球: its issues and page again.
    ChooseLottery(main, QStringLiteral("双色球"));
    QCOMPARE(LotteryState(w), ssq);

    // A range the user narrowed stays when the window is shown again with
    // nothing changed.
    w->actZoom->trigger();
    const QString narrowed = LotteryState(w);
    QVERIFY(narrowed != ssq);
    w->close();
    main->Action(QStringLiteral("actDataStatView"))->trigger();
    QCOMPARE(TfrmKJStat::Instance(), w);
    QCOMPARE(LotteryState(w), narrowed);

    // Closed, it follows when it is shown again.
    w->close();
    ChooseLottery(main, QStringLiteral("大乐透"));
    main->Action(QStringLiteral("actDataStatView"))->trigger();
    QVERIFY(w->isVisible());
    QCOMPARE(LotteryState(w), FreshState(3));
    QVERIFY(m_messages.isEmpty());
}
