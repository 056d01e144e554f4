#pragma once
// Statistics of the current bet set (the bet file rather than the draw
// history):
// - 投注结果分布 (TfrmResultStat2): for one of 35 number features, how many
//   bets take each value, over the positions ticked, as a bar chart and a
//   table page;
// - 投注结果统计 (TfrmResultStat): how often each number occurs in the bets
//   (or in a window of past draws) with the bet and money totals, and how
//   often each combination of one, two or three numbers is contained in them.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/frm_base.h"
#include "app/common/kept_window.h"
#include "engine/stat/result_stat.h"
#include "engine/stat/stat_history.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTabWidget;

namespace vek {

class TLocSelect;
class TStatChart;
class TStatHtmlView;
class TZurListView;

class TfrmResultStat2 : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmResultStat2(QWidget* parent = nullptr);

    // Counts the active tab's feature over the bet file and shows the chart
    // and the page.
    void btnQueryClick();
    void pageStatChange();
    void btnCloseClick();

    QTabBar* pageStat = nullptr;  // one tab per feature
    TLocSelect* fraLocSelect = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnClose = nullptr;
    TStatChart* Chart1 = nullptr;
    TStatHtmlView* WebBrowser1 = nullptr;

    // The figures of the last run.
    const TResultDistribution& LastDistribution() const { return m_last; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();

    TResultDistribution m_last;
    bool m_shown = false;
};

// Open while the lottery, its draws or the current issue change, the window
// offers the issues of the lottery now and drops the counts made before
// (TKeptWindow).
class TfrmResultStat : public TfrmFileBase, public TKeptWindow {
    Q_OBJECT
public:
    explicit TfrmResultStat(QWidget* parent = nullptr);

    // The range of the single-number count: every bet, or rows first..last.
    void PresetRange(bool all, int64_t first = 0, int64_t last = 0);

    void btnQueryClick();
    void btnCloseClick();
    void N1Click();  // 序号重排
    void N2Click();  // 号码导出

    QComboBox* RzComboBox1 = nullptr;  // 投注结果 / 历史数据
    QComboBox* cbxIssueMin = nullptr;
    QComboBox* cbxIssueMax = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnClose = nullptr;
    QTabWidget* pageStat = nullptr;
    QLineEdit* edtTotalNum = nullptr;
    QLineEdit* edtTotalMoney = nullptr;
    QLineEdit* edtTotalDS = nullptr;
    QLineEdit* edtTotalFS = nullptr;
    TStatChart* Chart1 = nullptr;
    QRadioButton* rdbSelectFW = nullptr;
    QRadioButton* rdbSelectAll = nullptr;
    QLineEdit* edtStart = nullptr;
    QLineEdit* edtEnd = nullptr;
    QRadioButton* rdbCode1 = nullptr;
    QRadioButton* rdbCode2 = nullptr;
    QRadioButton* rdbCode3 = nullptr;
    QCheckBox* chkOnlyShow = nullptr;
    TZurListView* lvwChip = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // The list's columns (the first is hidden).
    enum { colHidden, colNo, colCodes, colCount, colPercent };

protected:
    void FollowLottery() override;

private:
    // The issue window: "to" the issue before the current one, "from" as
    // many issues back as the statistics show by default.
    void FillIssueRange();
    // The entries counted: the bets of the file or the draws of the issue
    // window. False after a refusal was shown.
    struct TEntries;
    bool LoadEntries(TEntries& entries);
    void CountSingles();
    void CountCombinations();

    TIssueWindow m_window;
};

}  // namespace vek
