#pragma once
// TfrmStat, the base of every history-statistics window (draw analysis, bet
// assistant, filter assistant, tolerance assistant). It owns the issue
// window ("from" and "to" of the current lottery's issues), the list of
// statistic actions, the page pane (webStat) and the chart pane (Chart1)
// lying in one place, and shows one statistic kind at a time over the draws
// of the issue window. The computing is the engine's (TStatEngine over the
// history read once when the window is made); this form maps controls to it.
//
// The form shows no list of kinds itself: a descendant puts its own group
// bar into SideLayout() and its legend into InfoLayout(), and overrides
// ShowStat() — the one virtual entry — to add what it shows around a kind.
// See docs/statistics-windows.md.

#include <QList>
#include <QString>
#include <memory>
#include <set>
#include <string>

#include "app/common/frm_base.h"
#include "engine/stat/stat_engine.h"

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace vek {

class TdmLottery;
class TStatChart;
class TStatHtmlView;

class TfrmStat : public TfrmFileBase {
    Q_OBJECT
public:
    // Reads the current lottery's draws (and brings its omission rows up to
    // date) from `dm`, the program's data module when null, and fills the
    // issue window. Nothing is shown until a kind is chosen.
    explicit TfrmStat(QWidget* parent = nullptr, TdmLottery* dm = nullptr);
    ~TfrmStat() override;

    // ---- what descendants and callers use -------------------------------
    // Renders `kind` over the issue window and makes it the current kind:
    // tables and chart tables as a page, charts in the chart pane. Engine
    // errors (a damaged draw) are thrown to the caller.
    virtual void ShowStat(int kind);
    // The first statistic action carrying `tag` becomes the current kind and
    // title; false (nothing changes) when no action carries it.
    bool SelectStatKind(int tag);
    // Reads the current lottery's draws again and fills the issue lists:
    // "to" on the issue before CurIssue, the window DefaultIssues long.
    void FillIssueRange();
    // 刷 新: the standard template, an empty indicator parameter takes the
    // title, then the current kind again.
    void Refresh();
    // 走势图 / 直方图 / 统计表 (ChartTrend, ChartHistogram, ChartTable), then a
    // refresh.
    void SetChartMode(int mode);
    // A null provider leaves the one set before.
    void SetValueCallback(IHelp* provider) { m_engine.SetValueCallback(provider); }
    void SetMatchCallback(IHtml* provider) { m_engine.SetMatchCallback(provider); }

    // The window's statistic state (kind, title, indicator, chart mode).
    TStatEngine& Engine() { return m_engine; }
    const TStatEngine& Engine() const { return m_engine; }
    const TStatHistory& History() const { return m_history; }
    // What the last ShowStat rendered (the chart run's figures included).
    const TStatView& LastView() const { return m_view; }
    int StatKind() const { return m_engine.StatKind; }
    QString StatTitle() const { return QString::fromStdString(m_engine.StatTitle); }

    // The statistic actions in list order (window commands included); each
    // carries its kind in the property "Tag" and its group in "Category".
    const QList<QAction*>& StatActions() const { return m_actions; }
    QAction* StatAction(const QString& objectName) const;

    // The template the pages are built from (Soft/StatMod.htm until changed;
    // a refresh sets it back) and the page file they are written to.
    QString TemplateFile;
    static QString PageFile();
    // True while the chart pane covers the page pane.
    bool ChartShown() const;

    // Prints the chart when it is shown, else the page; false on failure.
    bool PrintTo(QPrinter& printer);

    // ---- controls ---------------------------------------------------------
    QLabel* lblHeader = nullptr;
    QComboBox* cbxIssueMin = nullptr;  // "from"
    QComboBox* cbxIssueMax = nullptr;  // "to"
    QPushButton* btnQuery = nullptr;   // 刷 新
    QPushButton* RzBitBtn1 = nullptr;  // 打印, hidden
    QPushButton* btnSave = nullptr;    // 保存, hidden
    QToolButton* btnChartZST = nullptr;
    QToolButton* btnChartZFT = nullptr;
    QToolButton* btnHtmlTable = nullptr;
    QToolButton* btnClearBgImg = nullptr;
    QToolButton* btnChartAxis = nullptr;
    QToolButton* btnChart3D = nullptr;
    QToolButton* btnZoom = nullptr;
    QToolButton* btnUnZoom = nullptr;
    QToolButton* btnPri = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* RzToolButton1 = nullptr;  // 保存统计图表
    QToolButton* btnPrint = nullptr;       // 打印统计图表
    TStatHtmlView* webStat = nullptr;
    TStatChart* Chart1 = nullptr;
    QAction* actZoom = nullptr;    // F12
    QAction* actUnZoom = nullptr;  // F11
    QAction* actPri = nullptr;     // F9
    QAction* actNext = nullptr;    // F10

protected:
    void showEvent(QShowEvent* event) override;
    // An assistant's button that hands its range back to the condition:
    // usable only while the window's range holds values to hand back.
    static void SetReturnEnabled(QPushButton* button, bool hasRange);
    // Left of the panes, for a descendant's list of kinds (hidden while empty).
    QVBoxLayout* SideLayout() const { return m_side; }
    // Under the panes, for a descendant's legend.
    QVBoxLayout* InfoLayout() const { return m_info; }
    // Pages are written but not loaded into the page pane while set (the web
    // export writes dozens of pages and shows only the last).
    void SetPagesQuiet(bool quiet) { m_quietPages = quiet; }
    // Builds the page of `rows` from TemplateFile into PageFile() and shows
    // it (the chart pane hidden). Throws VekError when it cannot be written.
    void ShowTablePage(const std::string& rows);
    // Lays the chart pane over the page pane, or takes it away.
    void ShowChartPane(bool show);

    // A user's choice in the "from" or "to" list; nothing more here (the
    // page shows what 刷 新 drew until it is pressed again).
    virtual void IssueRangeChanged() {}

    void btnPrintClick(bool warning);
    void btnSaveClick();

private:
    void BuildForm();
    void BuildActions();
    void LoadHistory();
    void SyncIssueBoxes();
    void MoveWindow(void (TIssueWindow::*move)());
    void ApplyChartLooks();

    TdmLottery* m_dm = nullptr;
    TStatHistory m_history;
    TStatEngine m_engine{m_history};
    // Says which draws the statistics leave out, each once a window.
    void NameDamagedDraws(const std::vector<TIssueText>& draws);
    TStatView m_view;
    // The damaged draws already named, so that refreshing does not say it again.
    std::set<std::string> m_namedDamaged;
    QList<QAction*> m_actions;
    QStackedLayout* m_panes = nullptr;
    QVBoxLayout* m_side = nullptr;
    QWidget* m_sidePanel = nullptr;
    QVBoxLayout* m_info = nullptr;
    bool m_quietPages = false;
    bool m_syncing = false;
};

}  // namespace vek
