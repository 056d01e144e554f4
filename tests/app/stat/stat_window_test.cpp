// The draw analysis window on the real program, offscreen, in a program
// folder of its own: opened from 数据图表 → 数据统计图表, its tables, charts,
// issue-window keys, saving, printing and the web export; the statistics
// settings dialog from 系统 → 统计参数设置.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

#include "common/globals.h"
#include "common/share_func_ui.h"
#include "common/window_hooks.h"
#include "main/app_start.h"
#include "main/frm_main.h"
#include "stat/frm_kj_stat.h"
#include "stat/stat_chart.h"
#include "stat/stat_html_view.h"

using namespace vek;

namespace {

// Answers the next modal dialog of type T: `act` works on it (and closes it).
template <class T>
void WhenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dlg);
    });
    timer->start();
}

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

}  // namespace

class StatWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path().toStdString() + "/quorva-lotto";
        m_messages.clear();
        TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            m_messages << r.text;
            return QMessageBox::Ok;
        });
        ResetGlobals();
    }
    void cleanup() {
        TShareFuncUi::SetMessageHook({});
        ResetGlobals();
    }

    void opensOnTheIssuesBeforeTheCurrentOne();

private:
    TfrmKJStat* OpenFromMenu(TProgramRun& run) {
        run.SetShowSplash(false);
        if (!run.Start(m_folder)) return nullptr;
        auto* main = qobject_cast<TfrmMain*>(run.MainWindow());
        if (!main) return nullptr;
        QAction* a = main->Action(QStringLiteral("actDataStatView"));
        if (!a || !a->isEnabled()) return nullptr;
        a->trigger();
        auto* w = TfrmKJStat::Instance();
        if (w) (void)QTest::qWaitForWindowExposed(w);
        return w;
    }
    static QStringList WindowIssues(TfrmStat* w) {
        QStringList out;
        for (int i = w->cbxIssueMin->currentIndex(); i >= w->cbxIssueMax->currentIndex() && i >= 0; --i)
            out << w->cbxIssueMin->itemText(i);
        return out;
    }
    void Shot(QWidget* w, const QString& name) {
        const QByteArray dir = qgetenv("VEK_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QApplication::processEvents();
        w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_folder;
    QStringList m_messages;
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
}

QTEST_MAIN(StatWindowTest)
#include "stat_window_test.moc"
