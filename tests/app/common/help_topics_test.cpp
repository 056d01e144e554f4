// The help of the program's windows on a 1024 x 768 screen: it leaves the
// dialog's buttons in sight, and where a page tells where a row, a setting
// or a command is (a page of the window, a menu, the toolbar), it is there.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>

#include <algorithm>
#include <iterator>

#include "../main/program_run_test_util.h"
#include "app/common/help_topics.h"
#include "app/data/help_viewer.h"
#include "app/main/frm_main.h"
#include "engine/data/product_services.h"
#include "engine/main/filter_area.h"

using namespace vek;
using namespace vek::test;

namespace {

QString Plain(QString caption) {
    static const QRegularExpression mnemonic(QStringLiteral("\\(&?[A-Za-z]\\)$"));
    return caption.remove(mnemonic).remove(QLatin1Char('&')).remove(QLatin1Char(' '));
}

// The buttons of `dialog` that answer or close it.
QList<QPushButton*> AnswerButtons(QWidget* dialog) {
    static const QStringList captions = {QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("关闭"),
                                         QStringLiteral("帮助")};
    QList<QPushButton*> buttons;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->window() == dialog && b->isVisible() && captions.contains(Plain(b->text()))) buttons << b;
    return buttons;
}

QString Where(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The screen as the user sees it with the dialog and its help open (only
// when VEK_SCREENSHOT_DIR is set).
void ShotScreen(QWidget* dialog, QWidget* help, const QString& name) {
    const QByteArray dir = qgetenv("VEK_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QApplication::processEvents();
    QPixmap screen(dialog->screen()->geometry().size());
    screen.fill(Qt::darkGray);
    QPainter painter(&screen);
    painter.drawPixmap(dialog->geometry().topLeft(), dialog->grab());
    painter.drawPixmap(help->geometry().topLeft(), help->grab());
    painter.end();
    screen.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

// Opens the dialog's help and checks the help shows on the screen without
// covering a button that answers or closes the dialog; then closes the help.
// `page` receives the text of the help page shown.
void CheckHelpLeavesButtons(QDialog* dlg, QString* page = nullptr) {
    QPushButton* help = nullptr;
    for (QPushButton* b : AnswerButtons(dlg))
        if (Plain(b->text()) == QStringLiteral("帮助")) help = b;
    // Its 帮助, or F1 where it has none.
    if (help) {
        Click(help);
    } else {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == dlg ? focus : dlg, Qt::Key_F1);
    }
    TfrmHelp* window = TfrmHelp::Instance(false);
    QVERIFY(window && window->isVisible());
    const QRect shown = window->frameGeometry();
    const QRect screen = dlg->screen()->availableGeometry();
    QVERIFY2(screen.contains(shown), qPrintable(dlg->windowTitle() + QStringLiteral(": help at ") + Where(shown)));
    QVERIFY2(screen.contains(dlg->frameGeometry()), qPrintable(dlg->windowTitle()));
    QVERIFY2(shown.width() >= 360 && shown.height() >= 240, qPrintable(Where(shown)));
    for (QPushButton* b : AnswerButtons(dlg)) {
        const QRect button(b->mapToGlobal(QPoint(0, 0)), b->size());
        QVERIFY2(!shown.intersects(button), qPrintable(QStringLiteral("%1: help at %2 covers “%3” at %4")
                                                           .arg(dlg->windowTitle(), Where(shown), b->text(),
                                                                Where(button))));
    }
    ShotScreen(dlg, window, QStringLiteral("help-of-%1-1024x768.png").arg(dlg->objectName()));
    if (page) {
        QFile file(window->CurrentPage());
        if (file.open(QIODevice::ReadOnly)) *page = QString::fromUtf8(file.readAll());
    }
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The caption of the filter-area page that holds `w`.
QString TabOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        QWidget* stack = p->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(p) >= 0) return tabs->tabText(tabs->indexOf(p));
    }
    return QString();
}

}  // namespace

class HelpTopicsTest : public QObject, private TProgramTestFixture {
    Q_OBJECT
private slots:
    void init() { BeginTest(); }
    void cleanup() { EndTest(); }

    void eachFilterRowsHelpNamesTheRowAndLeavesTheButtonsInSight();
    void settingsHelpNamesThePageOfEachSetting();
    void menuDialogsHelpLeavesTheButtonsInSight();
    void menuPathsOfTheHelpAreInTheMenus();
    void helpLeavesTheButtonsUnderAWindowManagersFrame();
};

// Every filter row's "…" dialog, as the user opens it from the main window;
// its help tells on which page of the filter area that row is.
void HelpTopicsTest::eachFilterRowsHelpNamesTheRowAndLeavesTheButtonsInSight() {
    TProgramRun run;
    TfrmMain* w = StartRun(run, QSize());
    QVERIFY(w);
    QCOMPARE(w->screen()->availableGeometry().size(), QSize(1024, 768));
    int checked = 0;
    for (const TSupRowDef& rowDef : kSupRows) {
        ShowFilterTab(w, rowDef.Tab);
        TFilterRow& row = w->SupRows[rowDef.Row - 1];
        QVERIFY(row.RowButton);
        TickRow(row);
        bool seen = false;
        QString page;
        WhenModal<QDialog>([&](QDialog* dlg) {
            TCloseOnExit closer{dlg};
            seen = true;
            CheckHelpLeavesButtons(dlg, &page);
        });
        Click(row.RowButton);
        const QString name = row.RowButton->property("Hint").toString();
        QVERIFY2(seen, qPrintable(name));
        if (QTest::currentTestFailed()) return;
        const auto def = std::find_if(std::begin(kSupRows), std::end(kSupRows), [&name](const TSupRowDef& d) {
            return QString::fromUtf8(d.FilterName.data(), d.FilterName.size()) == name;
        });
        QVERIFY2(def != std::end(kSupRows), qPrintable(name));
        const QString where = QStringLiteral("“%1”页勾选“%2”一行")
                                  .arg(TabOf(row.RowButton), QString::fromUtf8(def->Caption.data(), def->Caption.size()));
        QVERIFY2(page.contains(where), qPrintable(name + QStringLiteral(": the help should say ") + where));
        ++checked;
    }
    QCOMPARE(checked, kSupRowCount);
}

// The dialogs of the main window's commands, with a few bets in the result
// where a dialog works on them.
void HelpTopicsTest::menuDialogsHelpLeavesTheButtonsInSight() {
    TProgramRun run;
    TfrmMain* w = StartRun(run, QSize());
    QVERIFY(w);
    PickNumbers(w, 1, 8);
    Click(w->btnChip);
    for (const char* action : {"actSysConfig", "actDataBouns", "actBatchFilter", "actBatchBatchFilter",
                               "actSysFilterDll", "actPrint", "actResultUnite", "actFileLotteryType",
                               "actRandSelect", "actQueryWinResult", "actFltValidateOne"}) {
        bool seen = false;
        WhenModal<QDialog>([&](QDialog* dlg) {
            TCloseOnExit closer{dlg};
            seen = true;
            CheckHelpLeavesButtons(dlg);
        });
        w->Action(QString::fromLatin1(action))->trigger();
        QVERIFY2(seen, action);
        if (QTest::currentTestFailed()) return;
    }
}

// 系统设置: each page's row of its help names that page's settings and none
// of another page's.
void HelpTopicsTest::settingsHelpNamesThePageOfEachSetting() {
    TProgramRun run;
    TfrmMain* w = StartRun(run, QSize());
    QVERIFY(w);
    bool seen = false;
    WhenModal<QDialog>([&](QDialog* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        auto* pages = dlg->findChild<QTabWidget*>();
        QVERIFY(pages);
        QPushButton* help = nullptr;
        for (QPushButton* b : AnswerButtons(dlg))
            if (Plain(b->text()) == QStringLiteral("帮助")) help = b;
        QVERIFY(help);
        Click(help);
        TfrmHelp* window = TfrmHelp::Instance(false);
        QVERIFY(window && window->isVisible());
        QFile file(window->CurrentPage());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        window->close();

        // The captions of each page's controls, without the colon of a label.
        QList<QStringList> captions;
        for (int i = 0; i < pages->count(); ++i) {
            QStringList texts;
            for (QWidget* c : pages->widget(i)->findChildren<QWidget*>()) {
                QString text;
                if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
                if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
                text = text.trimmed();
                text.remove(QRegularExpression(QStringLiteral("[：:]$")));
                if (text.size() >= 4) texts << text;
            }
            captions << texts;
        }
        for (int i = 0; i < pages->count(); ++i) {
            const QString tab = pages->tabText(i);
            const QRegularExpression rowOf(QStringLiteral("<tr><td><b>%1</b></td><td>(.*?)</td></tr>")
                                               .arg(QRegularExpression::escape(tab)));
            const QRegularExpressionMatch row = rowOf.match(page);
            QVERIFY2(row.hasMatch(), qPrintable(tab));
            const QString says = row.captured(1);
            for (int other = 0; other < pages->count(); ++other) {
                if (other == i) continue;
                for (const QString& text : captions[other])
                    QVERIFY2(!says.contains(text), qPrintable(QStringLiteral("“%1” is on %2, the help puts it on %3")
                                                                  .arg(text, pages->tabText(other), tab)));
            }
        }
        dlg->reject();
    });
    w->Action(QStringLiteral("actSysConfig"))->trigger();
    QVERIFY(seen);
}

// On a desktop the window manager frames a new window (a title bar, borders)
// some time after it is shown, while the dialog that asks for help is framed
// already: the help, framed like its dialog, still leaves the buttons in
// sight. 高级A → 号码和值 "…" → F1 on a 1024 x 768 screen.
void HelpTopicsTest::helpLeavesTheButtonsUnderAWindowManagersFrame() {
    const QMargins wmFrame(4, 28, 4, 4);
    TfrmHelp::TFrameReader previous = TfrmHelp::SetFrameReader([wmFrame](const QWidget* w) {
        return qobject_cast<const TfrmHelp*>(w) ? QMargins() : wmFrame;
    });
    struct Restore {
        TfrmHelp::TFrameReader previous;
        ~Restore() { TfrmHelp::SetFrameReader(std::move(previous)); }
    } restore{std::move(previous)};
    TProgramRun run;
    TfrmMain* w = StartRun(run, QSize());
    QVERIFY(w);
    QCOMPARE(w->screen()->availableGeometry().size(), QSize(1024, 768));
    // Every row's dialog; 号码和值's is where a help not framed like its
    // dialog covered 确 定 and 关 闭.
    QCOMPARE(QString::fromUtf8(kSupRows[2].Caption.data(), kSupRows[2].Caption.size()), QStringLiteral("号码和值"));
    for (const TSupRowDef& def : kSupRows) {
        ShowFilterTab(w, def.Tab);
        TFilterRow& row = w->SupRows[def.Row - 1];
        TickRow(row);
        bool seen = false;
        WhenModal<QDialog>([&](QDialog* dlg) {
            TCloseOnExit closer{dlg};
            seen = true;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == dlg ? focus : dlg, Qt::Key_F1);
            TfrmHelp* help = TfrmHelp::Instance(false);
            QVERIFY(help && help->isVisible());
            // The help as the window manager then frames it.
            const QRect framed(help->frameGeometry().topLeft(),
                               help->size() + QSize(wmFrame.left() + wmFrame.right(), wmFrame.top() + wmFrame.bottom()));
            const QString name = dlg->windowTitle();
            QVERIFY2(dlg->screen()->availableGeometry().contains(framed), qPrintable(name + QStringLiteral(": ") + Where(framed)));
            const QList<QPushButton*> buttons = AnswerButtons(dlg);
            QVERIFY2(!buttons.isEmpty(), qPrintable(name));
            for (QPushButton* b : buttons) {
                const QRect button(b->mapToGlobal(QPoint(0, 0)), b->size());
                QVERIFY2(!framed.intersects(button), qPrintable(QStringLiteral("%1: help at %2 covers “%3” at %4")
                                                                    .arg(name, Where(framed), b->text(), Where(button))));
            }
            help->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        Click(row.RowButton);
        QVERIFY2(seen, def.FilterName.data());
        if (QTest::currentTestFailed()) return;
    }
}

// “菜单 → 命令” in a help page: the main window's menu of that title has
// the command; 右键菜单 → “命令”, 工具栏的“命令” and 菜单栏的“命令”: a
// context menu, the toolbar or the menu bar of the window has it.
void HelpTopicsTest::menuPathsOfTheHelpAreInTheMenus() {
    TProgramRun run;
    TfrmMain* w = StartRun(run, QSize());
    QVERIFY(w);
    QMap<QString, QStringList> menus;
    for (QAction* top : w->menuBar()->actions()) {
        if (!top->menu()) continue;
        QStringList commands;
        QList<QMenu*> open{top->menu()};
        while (!open.isEmpty()) {
            for (QAction* a : open.takeFirst()->actions()) {
                if (a->menu()) open << a->menu();
                commands << Plain(a->text().section(QLatin1Char('\t'), 0, 0));
            }
        }
        menus[Plain(top->text())] = commands;
    }
    QVERIFY(menus.contains(QStringLiteral("文件")));
    // The context menus of the window's areas (结果列表, 过滤区, 号码盘).
    QStringList context;
    for (QMenu* menu : w->findChildren<QMenu*>())
        if (menu->parentWidget() != w->menuBar())
            for (QAction* a : menu->actions()) context << Plain(a->text().section(QLatin1Char('\t'), 0, 0));
    QStringList toolBar, menuBar;
    for (QToolBar* bar : w->findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) toolBar << Plain(a->text());
    for (QAction* a : w->menuBar()->actions()) menuBar << Plain(a->text());
    const QList<std::pair<QRegularExpression, QStringList*>> places = {
        {QRegularExpression(QStringLiteral("右键菜单 → “([^“”]*)”")), &context},
        {QRegularExpression(QStringLiteral("工具栏的“([^“”]*)”")), &toolBar},
        {QRegularExpression(QStringLiteral("菜单栏的“([^“”]*)”")), &menuBar},
    };
    const QDir dir(QString::fromStdString(HelpFolder()));
    const QRegularExpression path(QStringLiteral("“([^“”]*) → ([^“”]*)”"));
    int named = 0;
    QStringList missing;
    for (const QString& name : dir.entryList({QStringLiteral("*.html")})) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        for (const auto& [place, items] : places) {
            for (auto it = place.globalMatch(page); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                ++named;
                if (!items->contains(Plain(m.captured(1)))) missing << name + QStringLiteral(": ") + m.captured(0);
            }
        }
        for (auto it = path.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString menu = Plain(m.captured(1));
            if (!menus.contains(menu)) continue;  // a dialog's page or button, not a menu
            ++named;
            if (!menus[menu].contains(Plain(m.captured(2))))
                missing << QStringLiteral("%1: “%2” has no “%3”").arg(name, menu, m.captured(2));
        }
    }
    QVERIFY(named > 0);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
}

// The tests run on a screen of 1024 x 768, the smallest the program is made for.
int main(int argc, char** argv) {
    QTemporaryDir config;
    const QString file = config.path() + QStringLiteral("/screen.json");
    QFile json(file);
    if (!json.open(QIODevice::WriteOnly)) return 1;
    json.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    json.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    QApplication app(argc, argv);
    HelpTopicsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "help_topics_test.moc"
