#pragma once
// 类162注校验选注 (二奖缩水校验): the current bet set seen from a second prize.
// For each bet, how many other bets share exactly K numbers with it (K = the
// zone's number count − 1 unless chosen otherwise); the quick check keeps
// only the bets whose count lies in a range, and the history page counts
// for one past draw how many bets hit 0 to 7 of its numbers. The counting
// and the rewriting of the bet file are the engine's (TPairCheck); long runs
// go behind the progress dialog, and a cancel leaves the bet file as it was.
//
// The form is a group-condition dialog: its inherited condition list serves
// the 分组162 check (lines MASK:min~max), its frame the pages and buttons.
// The page and the ranges are kept in vek.ini under "TfrmValidate26".

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/common/kept_window.h"
#include "app/filter/frm_flt_line_shapes.h"
#include "engine/stat/stat_history.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace vek {

class IProgress;
class TZurListView;

// Open while the lottery, its draws or the current issue change, the window
// counts for the lottery now: its numbers per bet, its issues and draws; the
// counts shown before go (TKeptWindow).
class TfrmValidate26 : public TfrmFzFltBase, public TKeptWindow {
    Q_OBJECT
public:
    static constexpr int kPageStandard150 = 0;
    static constexpr int kPageGroup162 = 1;
    static constexpr int kPageSimulate = 2;
    static constexpr int kPageQuick = 3;
    static constexpr int kPageStat = 4;
    static constexpr int kPageHistory = 5;

    explicit TfrmValidate26(QWidget* parent = nullptr);
    ~TfrmValidate26() override;

    // 开始校验选注: the check of the active page on the bet file.
    void btnOKClick();
    // Why the ranges of `page` cannot run (a minimum above its maximum),
    // naming the values; empty when they can.
    QString RangeFault(int page) const;
    // 开始统计 of page 4 (pair counts) and page 5 (hits of one draw).
    void btnStatClick();
    void btnHisStatClick();
    // K follows the CombCount list.
    void CombCountChange();
    int MatchCount() const { return m_matchCount; }

    // The group-162 lines: ":" min "~" max from the combos, and back.
    QString BuildPart(int mode) override;
    void ShowPart(const QString& part) override;
    QString BuildLine() override;
    void ShowLine(const QString& line) override;

    QTabWidget* pageFlt = nullptr;  // the inherited pages and this form's
    // Page 0: the standard-150 rules, k = 4, 3, 2, 1 at index 0..3.
    std::array<QCheckBox*, 4> chkShot{};
    std::array<QSpinBox*, 4> edtShotA{};
    std::array<QSpinBox*, 4> edtShotB{};
    QLabel* lblFastInfo = nullptr;  // page 3
    // Page 4.
    QComboBox* CombCount = nullptr;
    QPushButton* btnStat = nullptr;
    QLabel* lblStatCount = nullptr;
    TZurListView* lvwStat = nullptr;
    // Page 5.
    QComboBox* cbxIssueMin = nullptr;
    QLabel* lblKjResult = nullptr;
    QPushButton* btnHisStat = nullptr;
    TZurListView* ZurListView1 = nullptr;
    // The bottom panel.
    QLabel* lblFastRange = nullptr;
    QSpinBox* edtFastMin = nullptr;
    QSpinBox* edtFastMax = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void FollowLottery() override;

private:
    // CombCount offers 1 to one less than the lottery's numbers per bet.
    void FillCombCount();
    QWidget* BuildStandardPage();
    QWidget* BuildQuickPage();
    QWidget* BuildStatPage();
    QWidget* BuildHistoryPage();
    void PlaceFastRange();
    void FillIssues();
    void ShowIssueDraw(bool warn);
    // Why the chosen issue has no draw to count.
    QString NoIssueDrawText() const;
    void FollowMatchCount();
    void ReadSettings();
    void WriteSettings();
    // Runs `task` behind the progress dialog; false when the user cancelled.
    bool RunLoop(const std::function<void(IProgress&)>& task, const QString& info);

    TStatHistory m_history;  // the draws of the issue list, read once
    int m_matchCount = 5;
    bool m_settingsRead = false;
    bool m_fillingIssues = false;
};

}  // namespace vek
