// The media statistics window and the omission report on the real program,
// offscreen, in a program folder of its own with the shipped 双色球 draws:
// 数据图表 → 历史媒体数据统计 counts the hits of tips stored through the draw
// maintenance, shows them per issue, per medium (with the line) and per
// medium summed up, and saves a template the media filter reads back;
// 数据图表 → 遗漏数据统计 opens the report of the twelve kinds.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "../main/program_run_test_util.h"
#include "app/chip/fra_chip_code.h"
#include "app/common/frm_progress.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/common/zur_list_view.h"
#include "app/filter/frm_flt_validate.h"
#include "app/main/app_start.h"
#include "app/main/frm_main.h"
#include "app/stat/frm_data_stat.h"
#include "app/stat/frm_mt_stat.h"
#include "app/stat/stat_chart.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/draw_maintain.h"
#include "engine/filter/media_file.h"
#include "engine/stat/code_lost.h"
#include "engine/stat/stat_history.h"
#include "engine/stat/xw_media.h"

using namespace vek;
using namespace vek::runtest;
using vek::test::ChooseLottery;
using vek::test::DamageStoredDraw;
using vek::test::TypeDraws;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QStringList GridColumn(const QTableWidget* grid, int column) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) out << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return out;
}

QStringList ListColumn(const QTreeWidget* list, int column) {
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(column);
    return out;
}

// The draw numbers of 01..33 that `draw` lacks, as texts.
QStringList Missing(const std::string& draw) {
    QStringList out;
    const QStringList drawn = Q(draw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int n = 1; n <= 33; ++n) {
        const QString t = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!drawn.contains(t)) out << t;
    }
    return out;
}

// A tip of `hits` drawn numbers and five that were not drawn, ascending.
std::string TipWithHits(const std::string& draw, int hits) {
    QStringList numbers = Q(draw).split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, hits);
    numbers << Missing(draw).mid(0, 5);
    numbers.sort();
    return numbers.join(QLatin1Char(' ')).toStdString();
}

// What the media window shows of a lottery: its lists with their choice, the
// draw of the issue chosen and the rows of the first two tabs.
QString MediaState(const TfrmMTStat* w) {
    QStringList parts;
    for (const QComboBox* c :
         {w->cbxIssue, w->cbxIssueMin, w->cbxIssueMax, w->cbxSupIssueMin, w->cbxSupIssueMax, w->cbxBetName}) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        parts << items.join(QLatin1Char(',')) + QStringLiteral(" @%1").arg(c->currentIndex());
    }
    parts << w->lblResult->text();
    for (const QTableWidget* g : {w->grdIssue, w->grdCompany})
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c) cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
            parts << cells.join(QLatin1Char(','));
        }
    return parts.join(QStringLiteral(" | "));
}

// What a media window started now shows.
QString FreshMediaState() {
    TfrmMTStat made;
    made.Start();
    return MediaState(&made);
}

// What an omission report shows of a lottery: its issue lists with their
// choice, the statistic chosen and the report's rows.
QString ReportState(const TfrmDataStat* w) {
    QStringList parts;
    parts << test::IssueListsState(w->cbxFrom, w->cbxTo);
    parts << (w->tvwStat->currentItem() ? w->tvwStat->currentItem()->text(0) : QString());
    for (int r = 0; r < w->ZurListView1->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < w->ZurListView1->columnCount(); ++c) cells << w->ZurListView1->topLevelItem(r)->text(c);
        parts << cells.join(QLatin1Char(','));
    }
    return parts.join(QStringLiteral(" | "));
}

// What a report opened now shows of the statistic `name`.
QString FreshReportState(const QString& name) {
    TfrmDataStat made;
    for (QTreeWidgetItem* item : made.tvwStat->findItems(name, Qt::MatchExactly | Qt::MatchRecursive))
        if (made.StatOf(item)) made.tvwStat->setCurrentItem(item);
    made.tvwStatClick();
    return ReportState(&made);
}

struct TStoredTip {
    std::string Issue, Media, Commend, Draw;
    int64_t FsCount;
};

}  // namespace

class MediaDataStatTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path().toStdString() + "/quorva-lotto";
        m_log = std::make_unique<test::TMessageLog>();
        ResetGlobals();
    }
    void cleanup() {
        if (TfrmMTStat* w = TfrmMTStat::Instance()) delete w;
        m_log.reset();
        ResetGlobals();
    }

    void mediaWindowCountsAndShowsTheTips();
    void mediaSummaryFiltersAndSavesATemplate();
    void mediaWindowOnADamagedTable();
    void mediaWindowThatCannotFollow();
    void mediaWindowLeavesOutADamagedDraw();
    void mediaWindowFollowsTheLottery();
    void keptWindowsFollowTogether();
    void omissionReportOfEveryKind();
    void omissionReportFollowsTheLottery();

private:
    TfrmMain* Start(TProgramRun& run) { return StartShown(run, m_folder); }
    // Tips of three media over the six newest drawn issues: 甲报 on all six
    // (hits 1..4), 乙网 on two (hits 0 and 2), 丙刊 on the next issue, which
    // has no draw yet.
    std::vector<TStoredTip> StoreTips();
    TfrmMTStat* OpenMediaWindow(TfrmMain* main);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_folder;
    std::unique_ptr<test::TMessageLog> m_log;
};

std::vector<TStoredTip> MediaDataStatTest::StoreTips() {
    TDrawMaintain maintain(*dmLottery, CurLottery);
    std::vector<TStoredTip> tips;
    const std::vector<TDrawListRow> draws = maintain.LoadDraws();
    std::vector<std::pair<std::string, std::string>> drawn;  // newest first
    for (const TDrawListRow& d : draws) {
        const std::string result = Trim(d.ResultA1);
        if (!result.empty() && drawn.size() < 6) drawn.push_back({d.Issue, result});
    }
    const auto add = [&](const std::string& issue, const std::string& media, const std::string& commend,
                         const std::string& draw, int64_t count) {
        QVERIFY2(maintain.AddMediaTip(issue, {media, commend, count}), maintain.LastError().c_str());
        tips.push_back({issue, media, commend, draw, count});
    };
    for (size_t i = 0; i < drawn.size(); ++i)
        add(drawn[i].first, "甲报", TipWithHits(drawn[i].second, static_cast<int>(i % 4) + 1), drawn[i].second,
            static_cast<int64_t>(6 + i));
    add(drawn[0].first, "乙网", TipWithHits(drawn[0].second, 0), drawn[0].second, 28);
    add(drawn[1].first, "乙网", TipWithHits(drawn[1].second, 2), drawn[1].second, 7);
    // The issue after the newest one stored: its draw is not known yet.
    add(std::to_string(std::stoll(draws.front().Issue) + 1), "丙刊", "01 02 03 04 05 06 07", "", 7);
    return tips;
}

TfrmMTStat* MediaDataStatTest::OpenMediaWindow(TfrmMain* main) {
    QAction* a = main->findChild<QAction*>(QStringLiteral("actMediaStat"));
    if (!a || !a->isEnabled()) return nullptr;
    a->trigger();
    TfrmMTStat* w = TfrmMTStat::Instance();
    if (w) (void)QTest::qWaitForWindowExposed(w);
    return w;
}

void MediaDataStatTest::mediaWindowCountsAndShowsTheTips() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    // The item sits in 数据图表 beside 历史媒体数据维护.
    QMenu* dataMenu = nullptr;
    for (QAction* m : main->menuBar()->actions())
        if (m->text() == QStringLiteral("数据图表(&I)")) dataMenu = m->menu();
    QVERIFY(dataMenu);
    QVERIFY(dataMenu->actions().contains(main->findChild<QAction*>(QStringLiteral("actMediaStat"))));
    QVERIFY(WindowHooks().MediaStat);

    const std::vector<TStoredTip> tips = StoreTips();
    QCOMPARE(int(tips.size()), 9);

    TfrmMTStat* w = OpenMediaWindow(main);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("媒体数据统计分析"));
    QCOMPARE(w->lblHeader->text(), QStringLiteral("媒体统计"));
    QCOMPARE(w->pgcMain->count(), 3);
    QCOMPARE(w->pgcMain->tabText(2), QStringLiteral(" 高级媒体统计 "));

    // Opening counted every tip whose draw is known; the tip of the next
    // issue keeps no count.
    const auto stored = [](const TStoredTip& t) {
        return static_cast<int>(dmLottery->QueryInt(
            "SELECT coalesce(MatchNum, -1) FROM FL_MediaCommend WHERE LotteryID = ? AND Issue = ? AND MediaName = ?",
            {CurLottery.LotteryID, t.Issue, t.Media}, -2));
    };
    QVERIFY(frmProgress);
    QCOMPARE(frmProgress->GetInfo(), Q(std::string(kMediaProgressText)));
    for (const TStoredTip& t : tips)
        QCOMPARE(stored(t), t.Draw.empty() ? -1 : TXwMedia::MatchNum(t.Commend, t.Draw));

    // " 单个期号统计 ": the current issue is selected; the newest drawn issue
    // shows its draw and both tips, by hits descending.
    const std::string current = dmLottery->GetCurrentIssue(CurLottery.LotteryID, 0);
    QCOMPARE(w->cbxIssue->currentText(), Q(current.empty() ? CurIssue : current));
    w->cbxIssue->setCurrentText(Q(tips[0].Issue));
    QCOMPARE(w->lblResult->text(), Q(tips[0].Draw));
    w->cbxSortIssue->setCurrentIndex(1);
    QCOMPARE(GridColumn(w->grdIssue, 0), (QStringList{QStringLiteral("甲报"), QStringLiteral("乙网")}));
    QCOMPARE(GridColumn(w->grdIssue, 3), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    QCOMPARE(GridColumn(w->grdIssue, 2), (QStringList{QStringLiteral("6"), QStringLiteral("28")}));
    w->chkDescIssue->setChecked(false);
    QCOMPARE(GridColumn(w->grdIssue, 0), (QStringList{QStringLiteral("乙网"), QStringLiteral("甲报")}));
    Shot(w, QStringLiteral("media-stat-issue.png"));

    // " 单个媒体统计 ": 甲报's six tips by issue, the newest first; 统计汇总
    // draws their hit counts and the ranges.
    w->pgcMain->setCurrentIndex(1);
    QCOMPARE(w->cbxBetName->count(), 3);
    w->cbxBetName->setCurrentText(QStringLiteral("甲报"));
    QCOMPARE(w->grdCompany->rowCount(), 6);
    QCOMPARE(GridColumn(w->grdCompany, 0).first(), Q(tips[0].Issue));
    QCOMPARE(GridColumn(w->grdCompany, 1).first(), Q(tips[0].Draw));
    QCOMPARE(GridColumn(w->grdCompany, 4),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("1"), QStringLiteral("2")}));
    Click(w->btnStatCompany);
    QCOMPARE(w->chtCompany->PointCount(0), 6);
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(w->chtCompany->PointValue(0, k), double(w->MediumRows()[k].MatchNum));
        QCOMPARE(w->chtCompany->PointLabel(0, k), Q(w->MediumRows()[k].Issue));
    }
    QCOMPARE(w->lblHitRange->text(), QStringLiteral("媒体命中范围：1 - 4"));
    std::string hits, bonus;
    TXwMedia::MediaRanges(w->MediumRows(), hits, bonus);
    QCOMPARE(w->lblBonusRange->text(), QStringLiteral("二等奖金范围：") + Q(bonus));
    // Sorted by hits, ascending; a range of one issue keeps one tip.
    w->cbxSortCompany->setCurrentIndex(1);
    w->chkDescCompany->setChecked(false);
    QCOMPARE(GridColumn(w->grdCompany, 4).first(), QStringLiteral("1"));
    QCOMPARE(GridColumn(w->grdCompany, 4).last(), QStringLiteral("4"));
    Shot(w, QStringLiteral("media-stat-medium.png"));
    w->cbxIssueMin->setCurrentText(Q(tips[2].Issue));
    w->cbxIssueMax->setCurrentText(Q(tips[2].Issue));
    QCOMPARE(GridColumn(w->grdCompany, 0), QStringList{Q(tips[2].Issue)});
    // A crossed range: no rows, and 统计汇总 names the range.
    QVERIFY(tips[0].Issue > tips[2].Issue);
    w->cbxIssueMin->setCurrentText(Q(tips[0].Issue));
    QCOMPARE(w->grdCompany->rowCount(), 0);
    m_log->Texts.clear();
    Click(w->btnStatCompany);
    QCOMPARE(m_log->Texts, QStringList{QStringLiteral("起始期号 %1 大于结束期号 %2，请重新选择期号范围！")
                                           .arg(Q(tips[0].Issue), Q(tips[2].Issue))});
    QCOMPARE(w->chtCompany->PointCount(0), 0);
    // A medium without a hit: no rows, and 统计汇总 says the data is empty.
    w->cbxIssueMin->setCurrentIndex(w->cbxIssueMin->count() - 1);
    w->cbxIssueMax->setCurrentIndex(0);
    w->cbxBetName->setCurrentText(QStringLiteral("丙刊"));
    QCOMPARE(w->grdCompany->rowCount(), 0);
    m_log->Texts.clear();
    Click(w->btnStatCompany);
    QCOMPARE(m_log->Texts, QStringList{Q(std::string(kMediaSummaryError))});
    QCOMPARE(w->chtCompany->PointCount(0), 0);

    // Opened again, the same window comes to the front; after another
    // lottery was chosen it shows that lottery's issues and media.
    main->findChild<QAction*>(QStringLiteral("actMediaStat"))->trigger();
    QCOMPARE(TfrmMTStat::Instance(), w);
    const TLotteryInfo ssq = CurLottery;
    dmLottery->GetLotteryInfo(2, CurLottery);
    QVERIFY(CurLottery.LotteryID == 2);
    main->findChild<QAction*>(QStringLiteral("actMediaStat"))->trigger();
    QCOMPARE(TfrmMTStat::Instance(), w);
    QCOMPARE(w->cbxBetName->count(), 0);
    const std::vector<std::string> issues2 = SplitLines(dmLottery->GetIssueList(2));
    QVERIFY(!issues2.empty());
    QCOMPARE(w->cbxIssue->itemText(0), Q(Trim(issues2.front())));
    CurLottery = ssq;
    main->findChild<QAction*>(QStringLiteral("actMediaStat"))->trigger();
    QCOMPARE(w->cbxBetName->count(), 3);

    // A tip edited in the draw maintenance (its count set to 0) gets its new
    // count when the window is opened again; a tip that hit nothing stays 0.
    w->close();
    QTRY_VERIFY(!TfrmMTStat::Instance());
    TDrawMaintain maintain(*dmLottery, CurLottery);
    const std::string edited = TipWithHits(tips[0].Draw, 5);
    QVERIFY(maintain.ChangeMediaTip(tips[0].Issue, {"甲报", edited, 6}));
    QCOMPARE(stored(tips[0]), 0);
    w = OpenMediaWindow(main);
    QVERIFY(w);
    QCOMPARE(stored(tips[0]), 5);
    QCOMPARE(stored(tips[6]), 0);

    // "高级" counts every tip again: a count changed behind the window's back
    // is put right.
    QVERIFY(dmLottery->ExecSQL("UPDATE FL_MediaCommend SET MatchNum = 9 WHERE LotteryID = ? AND MediaName = '甲报'",
                               {CurLottery.LotteryID}));
    w->pgcMain->setCurrentIndex(1);
    w->cbxBetName->setCurrentText(QStringLiteral("甲报"));
    QCOMPARE(GridColumn(w->grdCompany, 4).first(), QStringLiteral("9"));
    // The window the user clicked in stays in front of the main window
    // when the progress dialog of the count goes.
    main->show();
    w->show();
    w->raise();
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
    Click(w->btnCalcAll);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
    QCOMPARE(stored(tips[0]), 5);
    QCOMPARE(stored(tips[3]), 4);
    QVERIFY(!GridColumn(w->grdCompany, 4).contains(QStringLiteral("9")));

    // The media filter dialog's link opens the same window. Over that modal
    // dialog the window becomes the dialog's own, so the dialog does not keep
    // the user out of it.
    WindowHooks().MediaStat();
    QCOMPARE(TfrmMTStat::Instance(), w);
    QPointer<TfrmMTStat> shown = w;
    bool overDialog = false;
    {
        QDialog dialog(main);
        WhenModal<QDialog>([&](QDialog* d) {
            WindowHooks().MediaStat();
            overDialog = TfrmMTStat::Instance() == shown && shown->parentWidget() == d && shown->isVisible();
            d->reject();
        });
        dialog.exec();
    }
    QVERIFY(overDialog);
    // Made over the dialog, it went with it.
    QVERIFY(!shown);
    bool made = false;
    {
        QDialog dialog(main);
        WhenModal<QDialog>([&](QDialog* d) {
            WindowHooks().MediaStat();
            made = TfrmMTStat::Instance() && TfrmMTStat::Instance()->parentWidget() == d;
            d->reject();
        });
        dialog.exec();
    }
    QVERIFY(made);
}

void MediaDataStatTest::mediaSummaryFiltersAndSavesATemplate() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    const std::vector<TStoredTip> tips = StoreTips();
    TfrmMTStat* w = OpenMediaWindow(main);
    QVERIFY(w);
    w->pgcMain->setCurrentIndex(2);

    // Defaults of the four filters; each check box enables its own group.
    QCOMPARE(w->edtBonusMin->text(), QStringLiteral("100000"));
    QCOMPARE(w->edtBonusMax->text(), QStringLiteral("5000000"));
    QCOMPARE(w->edtTimesMin->text(), QStringLiteral("1"));
    QCOMPARE(w->edtTimesMax->text(), QStringLiteral("100"));
    QCOMPARE(w->edtCountMin->text(), QStringLiteral("1"));
    QCOMPARE(w->edtCountMax->text(), QStringLiteral("9999"));
    QVERIFY(!w->edtTimesMin->isEnabled() && !w->cbxSupIssueMin->isEnabled());
    w->chkSupTimes->setChecked(true);
    QVERIFY(w->edtTimesMin->isEnabled() && w->edtTimesMax->isEnabled() && !w->edtBonusMin->isEnabled());
    w->chkSupTimes->setChecked(false);

    // 统计汇总: what the engine sums up; tips without a hit do not count.
    Click(w->btnSupStat);
    TMediaSummaryFilter f;
    const std::vector<TMediaSummary> expected = TXwMedia::Summary(*dmLottery, CurLottery.LotteryID, f);
    QCOMPARE(w->grdSup->rowCount(), int(expected.size()));
    QCOMPARE(GridColumn(w->grdSup, 0), (QStringList{QStringLiteral("甲报"), QStringLiteral("乙网")}));
    QCOMPARE(GridColumn(w->grdSup, 1), (QStringList{QStringLiteral("6"), QStringLiteral("1")}));
    QCOMPARE(GridColumn(w->grdSup, 2), (QStringList{QStringLiteral("8.5"), QStringLiteral("7")}));
    QCOMPARE(GridColumn(w->grdSup, 3), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(GridColumn(w->grdSup, 4), (QStringList{QStringLiteral("4"), QStringLiteral("2")}));
    // The sort list requeries: by tip count, ascending.
    w->chkDescSup->setChecked(false);
    w->cbxSortSup->setCurrentIndex(1);
    emit w->cbxSortSup->activated(1);
    QCOMPARE(GridColumn(w->grdSup, 0), (QStringList{QStringLiteral("乙网"), QStringLiteral("甲报")}));
    // 推荐次数 5 to 100 hides the medium with fewer tips.
    w->chkSupTimes->setChecked(true);
    w->edtTimesMin->setText(QStringLiteral("5"));
    Click(w->btnSupStat);
    QCOMPARE(GridColumn(w->grdSup, 0), QStringList{QStringLiteral("甲报")});
    w->chkSupTimes->setChecked(false);
    // An issue range of the two newest issues.
    w->chkSupIssue->setChecked(true);
    w->cbxSupIssueMin->setCurrentText(Q(tips[1].Issue));
    w->cbxSupIssueMax->setCurrentText(Q(tips[0].Issue));
    Click(w->btnSupStat);
    QCOMPARE(GridColumn(w->grdSup, 1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The same range crossed is named, and the grid stays.
    w->cbxSupIssueMin->setCurrentText(Q(tips[0].Issue));
    w->cbxSupIssueMax->setCurrentText(Q(tips[1].Issue));
    m_log->Texts.clear();
    Click(w->btnSupStat);
    QCOMPARE(m_log->Texts, QStringList{QStringLiteral("起始期号 %1 大于结束期号 %2，请重新选择期号范围！")
                                           .arg(Q(tips[0].Issue), Q(tips[1].Issue))});
    QCOMPARE(GridColumn(w->grdSup, 1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    w->cbxSupIssueMin->setCurrentText(Q(tips[1].Issue));
    w->cbxSupIssueMax->setCurrentText(Q(tips[0].Issue));
    w->chkSupIssue->setChecked(false);
    // A ticked range that is no number is refused and the grid stays.
    w->chkSupCount->setChecked(true);
    w->edtCountMax->setText(QString());
    m_log->Texts.clear();
    Click(w->btnSupStat);
    QCOMPARE(m_log->Texts.size(), 1);
    QCOMPARE(w->grdSup->rowCount(), 2);
    w->edtCountMax->setText(QStringLiteral("9999"));
    w->chkSupCount->setChecked(false);
    w->chkDescSup->setChecked(true);
    w->cbxSortSup->setCurrentIndex(0);
    Click(w->btnSupStat);
    Shot(w, QStringLiteral("media-stat-summary.png"));

    // 保存为模板: the media filter reads every medium's hit range back.
    const std::string file = MediaTemplateFile();
    const auto saveAs = [&](const QString& name) {
        bool asked = false;
        WhenModal<QInputDialog>([&](QInputDialog* dlg) {
            asked = true;
            QCOMPARE(dlg->windowTitle(), QStringLiteral("新建模板"));
            QCOMPARE(dlg->labelText(), QStringLiteral("请输入新模板的名称：          "));
            dlg->setTextValue(name);
            dlg->accept();
        });
        Click(w->btnSaveToFltMod);
        QVERIFY(asked);
    };
    saveAs(QStringLiteral("稳健"));
    QVERIFY(MediaTemplateNames(file) == std::vector<std::string>{"稳健"});
    std::vector<TMediaTemplateEntry> entries = ReadMediaTemplate(file, "稳健");
    QCOMPARE(int(entries.size()), 2);
    QCOMPARE(entries[0].Medium, std::string("甲报"));
    QCOMPARE(entries[0].MatchRange, std::string("1-4"));
    QCOMPARE(entries[0].TolRange, std::string("0-5"));
    QCOMPARE(entries[1].Medium, std::string("乙网"));
    QCOMPARE(entries[1].MatchRange, std::string("2-2"));

    // The same name again: No leaves the file as it was, Yes replaces it.
    const std::string before = ReadAll(file);
    w->chkSupTimes->setChecked(true);
    w->edtTimesMin->setText(QStringLiteral("5"));
    Click(w->btnSupStat);
    m_log->Texts.clear();
    m_log->Answer = QMessageBox::No;
    saveAs(QStringLiteral("稳健"));
    QCOMPARE(m_log->Texts, QStringList{Q(std::string(kMediaTemplateExists))});
    QCOMPARE(ReadAll(file), before);
    m_log->Answer = QMessageBox::Yes;
    saveAs(QStringLiteral("稳健"));
    entries = ReadMediaTemplate(file, "稳健");
    QCOMPARE(int(entries.size()), 1);
    QCOMPARE(entries[0].Medium, std::string("甲报"));
    // Cancelling the name asks nothing more and writes nothing.
    const std::string after = ReadAll(file);
    m_log->Texts.clear();
    WhenModal<QInputDialog>([](QInputDialog* dlg) { dlg->reject(); });
    Click(w->btnSaveToFltMod);
    QVERIFY(m_log->Texts.isEmpty());
    QCOMPARE(ReadAll(file), after);
}

void MediaDataStatTest::mediaWindowOnADamagedTable() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    QVERIFY(dmLottery->ExecSQL("DROP TABLE FL_MediaCommend"));
    // From the menu and from the media filter's link: a message, no window.
    for (int i = 0; i < 2; ++i) {
        m_log->Texts.clear();
        if (i == 0)
            main->findChild<QAction*>(QStringLiteral("actMediaStat"))->trigger();
        else
            WindowHooks().MediaStat();
        QCOMPARE(m_log->Texts.size(), 1);
        QVERIFY(m_log->Texts.first().contains(QStringLiteral("FL_MediaCommend")));
        QTRY_VERIFY(!TfrmMTStat::Instance());
    }
}

// The media window open when its table goes: the next lottery chosen says
// why the window cannot follow, and the main window takes the lottery all the
// same (its number grid 01..35).
void MediaDataStatTest::mediaWindowThatCannotFollow() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    TfrmMTStat* w = OpenMediaWindow(main);
    QVERIFY(w);
    QVERIFY(dmLottery->ExecSQL("DROP TABLE FL_MediaCommend"));
    m_log->Texts.clear();
    ChooseLottery(main, QStringLiteral("大乐透"));
    QCOMPARE(m_log->Texts.size(), 1);
    QVERIFY2(m_log->Texts.first().contains(QStringLiteral("FL_MediaCommend")), qPrintable(m_log->Texts.first()));
    QCOMPARE(CurLottery.LotteryID, 2);
    QVERIFY(!main->fraChipCode1->CodeLabels[35]->isHidden());
    QVERIFY(main->fraChipCode1->CodeLabels[36]->isHidden());
    QCOMPARE(TfrmMTStat::Instance(), w);
}

void MediaDataStatTest::mediaWindowLeavesOutADamagedDraw() {
    // The second newest draw typed in wrongly: its tips get no count (not the
    // hits of the numbers that happen to read), the others are counted as
    // ever, and the draw is named once, also when 高级 counts again.
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    const std::vector<TStoredTip> tips = StoreTips();
    const TStoredTip& bad = tips[1];
    QVERIFY(DamageStoredDraw(bad.Issue));
    m_log->Texts.clear();
    TfrmMTStat* w = OpenMediaWindow(main);
    QVERIFY(w);
    QVERIFY2(m_log->Texts.size() == 1, qPrintable(m_log->Texts.join(QStringLiteral("\n----\n"))));
    QVERIFY2(m_log->Texts[0].startsWith(
                 QStringLiteral("对不起，第 %1 期开奖结果有误（06 1x 13 14 20 28），媒体统计不使用该期！").arg(Q(bad.Issue))),
             qPrintable(m_log->Texts[0]));
    for (const TStoredTip& t : tips) {
        const int64_t stored = dmLottery->QueryInt(
            "SELECT coalesce(MatchNum, -1) FROM FL_MediaCommend WHERE LotteryID = ? AND Issue = ? AND MediaName = ?",
            {CurLottery.LotteryID, t.Issue, t.Media}, -2);
        QCOMPARE(stored, t.Draw.empty() || t.Issue == bad.Issue ? -1 : TXwMedia::MatchNum(t.Commend, t.Draw));
    }
    // 单个期号统计 of that issue: the tips, with no count.
    w->cbxIssue->setCurrentText(Q(bad.Issue));
    QCOMPARE(GridColumn(w->grdIssue, 3), (QStringList{QString(), QString()}));
    // 单个媒体统计 of 甲报: its other five tips.
    w->pgcMain->setCurrentIndex(1);
    w->cbxBetName->setCurrentText(QStringLiteral("甲报"));
    QCOMPARE(w->grdCompany->rowCount(), 5);
    QVERIFY(!GridColumn(w->grdCompany, 0).contains(Q(bad.Issue)));
    Click(w->btnCalcAll);
    QCOMPARE(w->grdCompany->rowCount(), 5);
    QCOMPARE(m_log->Texts.size(), 1);
}

// The media window open while the user chooses another lottery or types in
// its draws shows that lottery's issues, media and hits, as a window started
// then does; a move of the main window's current issue alone leaves the
// issue the user chose.
void MediaDataStatTest::mediaWindowFollowsTheLottery() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    QCOMPARE(main->lblLotteryName->text(), QStringLiteral("双色球"));
    QCOMPARE(int(StoreTips().size()), 9);
    TfrmMTStat* w = OpenMediaWindow(main);
    QVERIFY(w);
    QCOMPARE(w->cbxBetName->count(), 3);
    const QString ssq = MediaState(w);
    QCOMPARE(ssq, FreshMediaState());
    const QString year = QString::number(QDate::currentDate().year());
    const auto issue = [&year](const char* n) { return year + QLatin1String(n); };

    // 双色球 → 大乐透 while open: its issues, and no medium.
    ChooseLottery(main, QStringLiteral("大乐透"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->cbxBetName->count(), 0);
    QCOMPARE(w->cbxIssue->itemText(0), Q(Trim(SplitLines(dmLottery->GetIssueList(2)).front())));
    QCOMPARE(MediaState(w), FreshMediaState());

    // 七乐彩 with three draws typed in, then a tip for the next issue and its
    // draw typed while the window is open: the new issue is listed and the
    // tip's three hits counted and shown.
    ChooseLottery(main, QStringLiteral("七乐彩"));
    const QString draw = QStringLiteral("01 05 09 14 22 27 30");
    TypeDraws(main, {"001", "002", "003"}, draw);
    QCOMPARE(w->cbxIssue->count(), 3);
    TDrawMaintain maintain(*dmLottery, CurLottery);
    QVERIFY2(maintain.AddMediaTip(issue("004").toStdString(), {"丁报", "01 05 09 10 11 12 13", 7}),
             maintain.LastError().c_str());
    TypeDraws(main, {"004"}, draw);
    QCOMPARE(w->cbxIssue->itemText(0), issue("004"));
    QCOMPARE(w->cbxIssue->count(), 4);
    QCOMPARE(w->cbxBetName->currentText(), QStringLiteral("丁报"));
    QCOMPARE(GridColumn(w->grdCompany, 0), QStringList{issue("004")});
    QCOMPARE(GridColumn(w->grdCompany, 4), QStringList{QStringLiteral("3")});
    QCOMPARE(MediaState(w), FreshMediaState());

    // The user looks at issue 001; the main window's current issue moves.
    w->cbxIssue->setCurrentText(issue("001"));
    main->cbxIssue->setCurrentIndex(main->cbxIssue->findText(issue("002")));
    QCOMPARE(QString::fromStdString(CurIssue), issue("002"));
    QCOMPARE(w->cbxIssue->currentText(), issue("001"));
    QCOMPARE(w->lblResult->text(), draw);
    // Nor do 高级's counts, shown already: raised from the menu after them,
    // the window is still on that issue.
    Click(w->btnCalcAll);
    main->findChild<QAction*>(QStringLiteral("actMediaStat"))->trigger();
    QCOMPARE(TfrmMTStat::Instance(), w);
    QCOMPARE(w->cbxIssue->currentText(), issue("001"));

    // And back to 双色球: its issues, media and tips again.
    ChooseLottery(main, QStringLiteral("双色球"));
    QCOMPARE(MediaState(w), ssq);
    QVERIFY2(m_log->Texts.isEmpty(), qPrintable(m_log->Texts.join(QLatin1Char('|'))));
}

// 过滤校验 and the media window open together while a draw is typed in:
// both follow, and the hits the media window counts for the new draw are no
// change 过滤校验 has to follow again, so a range chosen in it afterwards
// stays at its next showing.
void MediaDataStatTest::keptWindowsFollowTogether() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    ChooseLottery(main, QStringLiteral("七乐彩"));
    const QString year = QString::number(QDate::currentDate().year());
    const QString draw = QStringLiteral("01 05 09 14 22 27 30");
    TypeDraws(main, {"001", "002", "003"}, draw);
    main->Action(QStringLiteral("actFltValidateHistory"))->trigger();
    TfrmFltValidate* validate = TfrmFltValidate::Existing();
    QVERIFY(validate);
    TDrawMaintain maintain(*dmLottery, CurLottery);
    QVERIFY2(maintain.AddMediaTip((year + QStringLiteral("004")).toStdString(), {"丁报", "01 05 09 10 11 12 13", 7}),
             maintain.LastError().c_str());
    TfrmMTStat* w = OpenMediaWindow(main);
    QVERIFY(w && validate->isVisible());

    TypeDraws(main, {"004"}, draw);
    QCOMPARE(w->cbxIssue->count(), 4);
    QCOMPARE(GridColumn(w->grdCompany, 4), QStringList{QStringLiteral("3")});
    QCOMPARE(validate->cbxFrom->count(), 4);
    validate->cbxFrom->setCurrentIndex(2);
    Click(validate->btnClose);
    main->Action(QStringLiteral("actFltValidateHistory"))->trigger();
    QCOMPARE(TfrmFltValidate::Existing(), validate);
    QCOMPARE(validate->cbxFrom->currentIndex(), 2);
    Click(validate->btnClose);
}

void MediaDataStatTest::omissionReportOfEveryKind() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    QAction* a = main->Action(QStringLiteral("actCodeLostStat"));
    QVERIFY(a && a->isEnabled());
    QCOMPARE(a->text(), QStringLiteral("遗漏数据统计"));

    const auto openWindows = [] {
        QList<TfrmDataStat*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TfrmDataStat*>(w); s && s->isVisible()) out << s;
        return out;
    };
    a->trigger();
    QCOMPARE(openWindows().size(), 1);
    TfrmDataStat* w = openWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("数据统计"));
    QVERIFY(!w->parentWidget());  // its own window on the desktop
    // Before a statistic is chosen the report shows no column heading.
    QVERIFY(w->ZurListView1->isHeaderHidden() || w->ZurListView1->headerItem()->text(0) != QStringLiteral("1"));
    QCOMPARE(w->ZurListView1->topLevelItemCount(), 0);

    // The tree: three groups and the twelve statistics in their order.
    QCOMPARE(w->tvwStat->topLevelItemCount(), 3);
    QStringList leaves;
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < w->tvwStat->topLevelItem(g)->childCount(); ++i)
            leaves << w->tvwStat->topLevelItem(g)->child(i)->text(0);
    QCOMPARE(leaves, (QStringList{QStringLiteral("单号遗漏"), QStringLiteral("尾号遗漏"), QStringLiteral("号码和值"),
                                  QStringLiteral("平均值"), QStringLiteral("和值尾"), QStringLiteral("奇号个数"),
                                  QStringLiteral("偶号个数"), QStringLiteral("大号个数"), QStringLiteral("小号个数"),
                                  QStringLiteral("质号个数"), QStringLiteral("尾号断点"), QStringLiteral("尾号重号")}));
    Click(w->RzButton1);
    for (int g = 0; g < 3; ++g) QVERIFY(w->tvwStat->topLevelItem(g)->isExpanded());
    Click(w->RzButton2);
    for (int g = 0; g < 3; ++g) QVERIFY(!w->tvwStat->topLevelItem(g)->isExpanded());

    // The window ends at the issue before the current one, 30 issues long.
    const int cur = w->cbxTo->findText(Q(CurIssue));
    QCOMPARE(w->cbxTo->currentIndex(), cur + 1);
    QCOMPARE(w->cbxFrom->currentIndex() - w->cbxTo->currentIndex() + 1, 30);

    // What the engine computes over the same draws.
    TStatHistory history;
    history.Load(*dmLottery, CurLottery);
    const TArrLostDraw all = ToLostDraws(history.AllResultDraws());
    const auto expectedRows = [&](const std::string& name) {
        const TArrLostDraw window = ToLostDraws(
            history.WindowDraws(w->cbxFrom->currentText().toStdString(), w->cbxTo->currentText().toStdString()));
        std::vector<std::vector<std::string>> rows;
        TCodeLost::Create(name, CurLottery)->Fill(all, window, rows);
        return rows;
    };
    const auto shownRows = [&] {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < w->ZurListView1->topLevelItemCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < w->ZurListView1->columnCount(); ++c)
                row.push_back(w->ZurListView1->topLevelItem(r)->text(c).toStdString());
            rows.push_back(row);
        }
        return rows;
    };

    // A group stands for its first statistic: 单号遗漏 of 双色球.
    QTreeWidgetItem* group = w->tvwStat->topLevelItem(0);
    w->tvwStat->setCurrentItem(group);
    QTest::mouseClick(w->tvwStat->viewport(), Qt::LeftButton, {}, w->tvwStat->visualItemRect(group).center());
    QVERIFY(group->isExpanded());
    QCOMPARE(w->tvwStat->currentItem(), group->child(0));
    QVERIFY(!w->ZurListView1->isHeaderHidden());
    QCOMPARE(w->ZurListView1->headerItem()->text(1), QStringLiteral("单号遗漏"));
    QCOMPARE(w->ZurListView1->headerItem()->text(9), QStringLiteral("全期遗漏"));
    QCOMPARE(w->ZurListView1->topLevelItemCount(), 33);
    QCOMPARE(ListColumn(w->ZurListView1, 1).first(), QStringLiteral("01"));
    QCOMPARE(ListColumn(w->ZurListView1, 1).last(), QStringLiteral("33"));
    QVERIFY(ListColumn(w->ZurListView1, 4).count(QStringLiteral("19.7341472487468")) == 33);
    QVERIFY(shownRows() == expectedRows("单号遗漏"));
    // Window omissions never exceed the window, whole-history ones the history.
    for (const QString& miss : ListColumn(w->ZurListView1, 8)) QVERIFY(miss.toInt() <= 30);
    Shot(w, QStringLiteral("data-stat.png"));

    // Every column sorts by its kind, ascending then descending.
    for (int c = 0; c < w->ZurListView1->columnCount(); ++c) {
        for (bool ascending : {true, false}) {
            emit w->ZurListView1->header()->sectionClicked(c);
            QCOMPARE(w->ZurListView1->Ascending(), ascending);
            const QStringList cells = ListColumn(w->ZurListView1, c);
            for (int r = 1; r < cells.size(); ++r) {
                const double prev = cells[r - 1].toDouble(), next = cells[r].toDouble();
                QVERIFY2(ascending ? prev <= next : prev >= next, qPrintable(QStringLiteral("column %1").arg(c)));
            }
        }
    }

    // Every other statistic, through its leaf and 统计, is what the engine computes.
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < w->tvwStat->topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem* leaf = w->tvwStat->topLevelItem(g)->child(i);
            w->tvwStat->setCurrentItem(leaf);
            Click(w->btnQuery);
            QCOMPARE(w->ZurListView1->headerItem()->text(1), leaf->text(0));
            QVERIFY2(shownRows() == expectedRows(leaf->text(0).toStdString()), qPrintable(leaf->text(0)));
        }
    }
    // 号码和值 of 1..33 with six numbers: 21..183 against 100 / 163.
    w->tvwStat->setCurrentItem(w->tvwStat->topLevelItem(1)->child(0));
    Click(w->btnQuery);
    QCOMPARE(w->ZurListView1->topLevelItemCount(), 163);
    QCOMPARE(w->ZurListView1->topLevelItem(0)->text(4), QStringLiteral("0.613496932515337"));

    // A crossed range is named as the user's to mend, not blamed on the
    // history, and shows no rows.
    m_log->Texts.clear();
    w->cbxFrom->setCurrentIndex(0);
    w->cbxTo->setCurrentIndex(w->cbxTo->count() - 1);
    Click(w->btnQuery);
    QCOMPARE(m_log->Texts, QStringList{QStringLiteral("起始期号 %1 大于结束期号 %2，请重新选择期号范围！")
                                           .arg(w->cbxFrom->currentText(), w->cbxTo->currentText())});
    QCOMPARE(w->ZurListView1->topLevelItemCount(), 0);
    QCOMPARE(w->ZurListView1->headerItem()->text(1), QStringLiteral("号码和值"));

    // Each opening is a new window; 关 闭 frees one.
    main->activateWindow();
    a->trigger();
    QCOMPARE(openWindows().size(), 2);
    QPointer<TfrmDataStat> first = w;
    Click(w->btnClose);
    QTRY_VERIFY(!first);
    QCOMPARE(openWindows().size(), 1);
}

// An omission report open while the user chooses another lottery, types in
// its draws or moves the current issue shows that lottery's issues and the
// statistic chosen over them, as a report opened then does.
void MediaDataStatTest::omissionReportFollowsTheLottery() {
    TProgramRun run;
    TfrmMain* main = Start(run);
    QVERIFY(main);
    QCOMPARE(main->lblLotteryName->text(), QStringLiteral("双色球"));
    main->Action(QStringLiteral("actCodeLostStat"))->trigger();
    TfrmDataStat* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TfrmDataStat*>(top); s && s->isVisible()) w = s;
    QVERIFY(w);
    const QString single = QStringLiteral("单号遗漏");
    w->tvwStat->setCurrentItem(w->tvwStat->topLevelItem(0)->child(0));
    QCOMPARE(w->tvwStat->currentItem()->text(0), single);
    Click(w->btnQuery);
    QCOMPARE(w->ZurListView1->topLevelItemCount(), 33);
    const QString ssq = ReportState(w);
    QCOMPARE(ssq, FreshReportState(single));
    const QString year = QString::number(QDate::currentDate().year());
    const auto issue = [&year](const char* n) { return year + QLatin1String(n); };

    // 双色球 → 大乐透 while open: the omissions of its 35 numbers.
    ChooseLottery(main, QStringLiteral("大乐透"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->ZurListView1->topLevelItemCount(), 35);
    QCOMPARE(ReportState(w), FreshReportState(single));

    // 七乐彩 has no draw: the report says it cannot count. Three draws typed
    // in: the 30 numbers over the two before the current issue.
    m_log->Texts.clear();
    ChooseLottery(main, QStringLiteral("七乐彩"));
    QCOMPARE(m_log->Texts, QStringList{Q(std::string(kLostStatError))});
    m_log->Texts.clear();
    TypeDraws(main, {"001", "002", "003"}, QStringLiteral("01 05 09 14 22 27 30"));
    QCOMPARE(w->cbxTo->currentText(), issue("002"));
    QCOMPARE(w->ZurListView1->topLevelItemCount(), 30);
    QCOMPARE(ReportState(w), FreshReportState(single));

    // The current issue moved back: the window ends one issue earlier.
    main->cbxIssue->setCurrentIndex(main->cbxIssue->findText(issue("002")));
    QCOMPARE(w->cbxTo->currentText(), issue("001"));
    QCOMPARE(ReportState(w), FreshReportState(single));

    // And back to 双色球.
    ChooseLottery(main, QStringLiteral("双色球"));
    QCOMPARE(ReportState(w), ssq);
    QVERIFY2(m_log->Texts.isEmpty(), qPrintable(m_log->Texts.join(QLatin1Char('|'))));
}

QTEST_MAIN(MediaDataStatTest)
#include "media_data_stat_test.moc"
