#pragma once
// 媒体数据统计分析: the media tips of the current lottery, per issue (with
// the hit count of every tip), per medium (with the line of its hit counts
// and its hit and prize ranges) and as a summary per medium, whose hit ranges
// are saved as a named template that the media filter dialog loads.
//
// The program keeps one window (ShowInstance raises it); closing it frees it.
// Opening it first counts the hits of the tips whose draw has come since
// (TXwMedia::UpdateMatchNums) behind the progress dialog. Shown again, or
// open while the user chooses another lottery, changes its draws or tips or
// moves the current issue, it starts again on the current lottery
// (TKeptWindow).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/common/frm_base.h"
#include "app/common/kept_window.h"
#include "engine/stat/xw_media.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vek {

class TdmLottery;
class TStatChart;

class TfrmMTStat : public TfrmBase, public TKeptWindow {
    Q_OBJECT
public:
    // `dm` null: the program's dmLottery. The lists stay empty until Start().
    explicit TfrmMTStat(QWidget* parent = nullptr, TdmLottery* dm = nullptr);
    ~TfrmMTStat() override;

    // The one window of the program, made on first use, started on the
    // current lottery when that changed since, shown and brought to the
    // front.
    static TfrmMTStat* ShowInstance(QWidget* parent);
    // Null while no window is open.
    static TfrmMTStat* Instance();

    // Counts the new hits, fills the issue and media lists and the views.
    void Start();

    // Handlers.
    void cbxIssueChange();
    void cbxBetNameChange();
    void btnCalcAllClick();
    void btnStatCompanyClick();
    void btnSupStatClick();
    void btnSaveToFltModClick();

    // The summary rows the grid of " 高级媒体统计 " shows.
    const std::vector<TMediaSummary>& SummaryRows() const { return m_summary; }
    // The tips the grid of " 单个媒体统计 " shows.
    const std::vector<TMediumTip>& MediumRows() const { return m_mediumTips; }

    QLabel* lblHeader = nullptr;
    QTabWidget* pgcMain = nullptr;

    // " 单个期号统计 "
    QComboBox* cbxIssue = nullptr;
    QLabel* lblResult = nullptr;
    QComboBox* cbxSortIssue = nullptr;
    QCheckBox* chkDescIssue = nullptr;
    QTableWidget* grdIssue = nullptr;

    // " 单个媒体统计 "
    QComboBox* cbxBetName = nullptr;
    QComboBox* cbxIssueMin = nullptr;
    QComboBox* cbxIssueMax = nullptr;
    QComboBox* cbxSortCompany = nullptr;
    QCheckBox* chkDescCompany = nullptr;
    QPushButton* btnCalcAll = nullptr;
    QTableWidget* grdCompany = nullptr;
    QGroupBox* grpCompanyStat = nullptr;
    QPushButton* btnStatCompany = nullptr;
    TStatChart* chtCompany = nullptr;
    QLabel* lblHitRange = nullptr;
    QLabel* lblBonusRange = nullptr;

    // " 高级媒体统计 "
    QComboBox* cbxSortSup = nullptr;
    QCheckBox* chkDescSup = nullptr;
    QPushButton* btnSupStat = nullptr;
    QPushButton* btnSaveToFltMod = nullptr;
    QCheckBox* chkSupIssue = nullptr;
    QComboBox* cbxSupIssueMin = nullptr;
    QComboBox* cbxSupIssueMax = nullptr;
    QCheckBox* chkSupBonus = nullptr;
    QLineEdit* edtBonusMin = nullptr;
    QLineEdit* edtBonusMax = nullptr;
    QCheckBox* chkSupTimes = nullptr;
    QLineEdit* edtTimesMin = nullptr;
    QLineEdit* edtTimesMax = nullptr;
    QCheckBox* chkSupCount = nullptr;
    QLineEdit* edtCountMin = nullptr;
    QLineEdit* edtCountMax = nullptr;
    QTableWidget* grdSup = nullptr;

protected:
    // Start() on the current lottery when it or its draws or tips changed
    // since the last start.
    void FollowLottery() override;

private:
    QWidget* BuildIssuePage();
    QWidget* BuildMediumPage();
    QWidget* BuildSummaryPage();
    TdmLottery& Dm() const;
    // Runs a hit count behind the progress dialog; a stored draw that does
    // not read is named the first time a count meets it.
    void CountHits(bool all);
    // The summary's limits from the ticked groups; false (after telling the
    // user) when a ticked group holds no valid range.
    bool SummaryFilter(TMediaSummaryFilter& filter);

    TdmLottery* m_dm;
    int m_lotteryId = 0;
    bool m_filling = false;
    std::set<std::string> m_namedDamaged;  // issues, per lottery shown
    std::vector<TMediumTip> m_mediumTips;
    std::vector<TMediaSummary> m_summary;
};

}  // namespace vek
