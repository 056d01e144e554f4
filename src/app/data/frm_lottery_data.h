#pragma once
// "彩票数据维护": the draw history of the current lottery kept by hand (add,
// change, delete and clear draws, the draw text export and import) and the
// media tips of each issue. The same window, with its "确 定" button shown,
// is the draw picker that condition dialogs, validation, the win query and
// plug-ins open to let the user choose a past draw.
//
// TfrmBaseLotteryData holds the layout of the draws page, the grid and the
// button handlers; TfrmLotteryData supplies the lottery-specific steps (the
// statement values, import, export, the picked text) and adds the media tips
// page. What reaches the database is TDrawMaintain's (data/draw_maintain.h).

#include <memory>
#include <string>
#include <vector>

#include "app/common/frm_base.h"
#include "app/common/kept_window.h"
#include "engine/common/lottery_types.h"
#include "engine/data/draw_maintain.h"

class QAction;
class QDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;

namespace vek {

class TdmLottery;
class TDrawGridModel;

class TfrmBaseLotteryData : public TfrmFileBase {
    Q_OBJECT
public:
    // Works on `lottery`'s draws in `dm` (not owned).
    TfrmBaseLotteryData(TdmLottery& dm, const TLotteryInfo& lottery, QWidget* parent = nullptr);
    ~TfrmBaseLotteryData() override;

    // The issue of the two issue lists: the year followed by the number.
    std::string GetIssueText() const;
    // Reloads the grid (newest issue first) and returns to the row number it
    // was on.
    virtual void RefreshIssues();
    // The current row's draw as a picker hands it back.
    virtual std::string GetResultText() const = 0;
    // The current row's base numbers alone.
    std::string GetSelectedResult() const;
    // The current row's issue (empty without a row).
    std::string GetSelectedIssue() const;
    // Picker mode: "确 定" shown, and a double click on a row picks it.
    void SetPickMode(bool pick);
    bool PickMode() const { return m_pick; }
    // Selects the grid row of an issue; false when it has none.
    bool SelectIssue(const std::string& issue);

    QTabWidget* pgcData = nullptr;
    QComboBox* cbxIssueYear = nullptr;
    QComboBox* cbxIssueID = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QLineEdit* edtResult = nullptr;
    QLineEdit* edtResultA2 = nullptr;
    QLineEdit* edtSale = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnExport = nullptr;
    QAction* actImportAll = nullptr;
    QAction* actImportNoSpecial = nullptr;
    QAction* actExportResult = nullptr;
    QAction* actExportTail = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnOK = nullptr;
    QTableView* dbgrdKjResult = nullptr;
    QLabel* lblLotteryName = nullptr;

    // Button handlers (also reached by tests).
    void AddClick();
    void SaveClick();
    void DeleteClick();
    void ClearClick();
    void ImportClick(bool withSpecial);
    void ExportClick(bool tailDigits);
    void HelpClick();

protected:
    void showEvent(QShowEvent* event) override;

    // The values of the insert and update statements from the editors; false
    // (with the message shown and the faulty box focused) when a value is
    // refused.
    virtual bool BuildInsertSQL(TDrawEdit& draw) = 0;
    virtual bool BuildUpdateSQL(TDrawEdit& draw) = 0;
    virtual void ImportRecords(const std::string& fileName, bool withSpecial) = 0;
    virtual void ExportRecords(const std::string& fileName, bool tailDigits) = 0;
    // Called once the window is shown (fills the second page in the concrete form).
    virtual void ShownOnce() {}

    TDrawMaintain& Maintain() { return *m_maintain; }
    const TDrawMaintain& Maintain() const { return *m_maintain; }
    // Works on `lottery` from now on: its name, its special-number box and its
    // draws, on the row of the current issue; the editors are emptied when
    // the lottery is another one. Draws changed meanwhile are read again.
    virtual void ReadLottery(const TLotteryInfo& lottery);
    const TLotteryInfo& Lottery() const { return m_lottery; }
    TdmLottery& Dm() { return m_dm; }
    // The draw of the grid's current row (null when the grid is empty).
    const TDrawListRow* CurrentDraw() const;

private:
    void RowChanged();
    void RunDrawAction(bool insert);

    TdmLottery& m_dm;
    void ApplySpecialBox();

    TLotteryInfo m_lottery;
    std::unique_ptr<TDrawMaintain> m_maintain;
    std::vector<TDrawListRow> m_rows;
    TDrawGridModel* m_model = nullptr;
    bool m_pick = false;
    bool m_shown = false;
};

// Open while the user chooses another lottery or the main window's draws or
// issue change (the picker is opened from windows that follow), the window
// follows: what it shows and what its buttons write are the current
// lottery's (TKeptWindow).
class TfrmLotteryData : public TfrmBaseLotteryData, public TKeptWindow {
    Q_OBJECT
public:
    TfrmLotteryData(TdmLottery& dm, const TLotteryInfo& lottery, QWidget* parent = nullptr);

    // The first page (0) holds the draws, the second (1) the media tips.
    void ShowPage(int page);
    std::string GetResultText() const override;
    void RefreshIssues() override;

    QListWidget* lstIssueMT = nullptr;
    QLineEdit* edtIssueMT = nullptr;
    QTreeWidget* lvwMTData = nullptr;
    QToolButton* sbtnMTAdd = nullptr;
    QToolButton* sbtnMTEdit = nullptr;
    QToolButton* sbtnMTDelete = nullptr;
    QToolButton* sbtnMTClear = nullptr;

    // Media-tip handlers (also reached by tests).
    void IssueMTClick();
    void MTAddClick();
    void MTEditClick();
    void MTDeleteClick();
    void MTClearClick();

protected:
    bool BuildInsertSQL(TDrawEdit& draw) override;
    bool BuildUpdateSQL(TDrawEdit& draw) override;
    void ImportRecords(const std::string& fileName, bool withSpecial) override;
    void ExportRecords(const std::string& fileName, bool tailDigits) override;
    void ShownOnce() override;
    void ReadLottery(const TLotteryInfo& lottery) override;
    void FollowLottery() override;

private:
    bool BuildDraw(TDrawEdit& draw);
    void FillIssueMT();
    void ShowMediaTips();
    int64_t BetCount(const std::string& numbers) const;
};

}  // namespace vek
