#pragma once
// The main window's frame: the three working panels (① numbers and bet
// modes, ② the filter area, ③ the paged bet result), every action with its
// menu, toolbar and pop-up menus, the status bar and timers, and the start
// and end of a run in the window (settings read, the last plan restored and
// saved). What depends on the lottery's number entry — the panel ① content,
// the bet modes, the issue box — is TfrmMain's (frm_main.h).
//
// The window shows and edits the engine's panel states (TChipPanel,
// TFilterArea); the engine does the work: generation, the filter pass,
// paging and edits of the bet file, plans.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/bet_set_service.h"
#include "app/main/main_widgets.h"
#include "engine/common/lottery_types.h"
#include "engine/main/chip_panel.h"
#include "engine/main/filter_area.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace vek {

class IProgress;
class TAdImage;
class TChipBase;
class TFileDialogs;
class TFilterFactory;
class TResultPageModel;
class TUnDoList;
class TVekResult;
class TdmLottery;
class TfrmCommFlt;
struct TFilterContext;
struct TPlanTarget;
class TDrawHistory;

// The single main window: it answers other parts' windows as the running bet
// set (common/bet_set_service.h) while it exists.
class TfrmMainBase : public QMainWindow, public IBetSet {
    Q_OBJECT
public:
    // The product code of the window's data folder and user store.
    static constexpr const char* kProduct = "vek";

    explicit TfrmMainBase(QWidget* parent = nullptr);
    ~TfrmMainBase() override;

    // ---- the running bet set, for other parts' windows -------------------------
    bool RunFilter(std::string& message) override;
    void ShowResultPage(const std::string& file, int page, bool recount) override;
    bool RunEngineLoop(const std::function<void(IProgress&)>& task, const QString& info) override;
    void BetFileReplaced(const TLotteryInfo& whose) override;
    std::vector<int64_t> SelectedResultOrdinals() const override { return SelectedOrdinals(); }
    bool SetTotalTolerance(const QString& min, const QString& max) override;
    TFilterContext MakeFilterContext() override;
    bool BuildFilterSet() override;

    void RefreshCounts();
    // The list's status says the bet file is damaged; the reason is shown
    // once per damaged state.
    void ReportDamagedFile(const std::string& why);
    // The panels and the filter area as a plan sees them now (read from the
    // controls), for windows that write plan parts.
    TPlanTarget CurrentPlanTarget();

    // ---- the filter area -----------------------------------------------------
    // Filter-set file (or a plan's filter part) into the area; false and a
    // warning when it cannot be read.
    bool LoadFilterSet(const std::string& fileName);
    bool SaveFilterSet(const std::string& fileName);
    int FindFilterIndex(const std::string& name) const;
    // The area as the window shows it (read from the controls).
    const TFilterArea& FilterAreaState();

    // ---- plans ---------------------------------------------------------------
    // *error says why a save failed (the generator's refusal, a plan too
    // large to read back, a file that cannot be written).
    bool SavePlan(const std::string& fileName, std::string* error = nullptr);
    // A load that fails changes nothing; *error says why (a file that cannot
    // be read, a folder, a file that is no plan).
    bool LoadPlan(const std::string& fileName, std::string* error = nullptr);
    bool SaveChipPlan(const std::string& fileName);
    bool LoadChipPlan(const std::string& fileName, std::string* error = nullptr);
    bool SavePlanParts(const std::string& fileName, bool withChip, bool withFilter);

    // ---- lottery-specific operations of the concrete window ------------------
    virtual void BindFilterRows();
    virtual void BuildFilterPanel();
    virtual void LoadCurLottery() {}
    virtual void SaveCurLottery() {}
    virtual void ApplyLottery(const TLotteryInfo& lottery) = 0;
    virtual void SetCurrentChip(const std::string& text) = 0;
    virtual std::string GetShrinkOptions(int kind) = 0;
    virtual std::string GetCodes() = 0;
    virtual void SetCodes(const std::string& text) = 0;
    virtual std::string GetChipMode() = 0;
    // The bet text with its first "+" removed (the stored form of a shown bet).
    virtual std::string StripPlus(const std::string& text) const;
    // Panel ① into the generator and its check.
    virtual bool SaveToChip(TChipBase& chip) = 0;
    // The generator's plan back into panel ①; false when it cannot be shown.
    virtual bool LoadFromChip(const TChipBase& chip) = 0;
    virtual void RefreshLotteryMenu() {}
    // Panel ① read from and shown in the controls.
    virtual void StorePanel(TChipPanel& panel) = 0;
    virtual void ShowPanel(const TChipPanel& panel) = 0;
    // Deselects every number of the entry (新建投注方案).
    virtual void ClearEntry() {}
    // Reads the issue list of the current lottery again (after draws were
    // added or deleted elsewhere), keeping the chosen issue while it exists.
    void RefreshIssueList() override {}

    // ---- actions ---------------------------------------------------------------
    QAction* Action(const QString& name) const;
    // Runs a long task of another part's window the same way (downloads,
    // imports); false when the user cancelled.
    bool RunTask(const std::function<void(IProgress&)>& task, const QString& info) { return RunLoop(task, info); }
    // The draw database of the run (null when it could not be opened).
    TdmLottery* DataModule() const { return m_dm.get(); }
    // Enables each row's "…" exactly when its kind has a condition dialog
    // (filter/condition_dialogs.h); plug-in rows always (their own dialog).
    // Rows of kinds without one take typed conditions or those of plans.
    void RefreshRowEditors();

    // The controls (names as the forms name them).
    QLabel* stpInfo = nullptr;
    QProgressBar* prgShare = nullptr;
    QLabel* stpChip = nullptr;
    QLabel* stpClock = nullptr;
    TAdImage* AdImage1 = nullptr;
    QLabel* lblChipMod = nullptr;
    QPushButton* btnChip = nullptr;
    QTabWidget* pgcFilter = nullptr;
    QCheckBox* chkTotalErr = nullptr;
    QComboBox* cbxTotalErr1 = nullptr;
    QComboBox* cbxTotalErr2 = nullptr;
    QPushButton* btnFilter = nullptr;
    QTableView* lstResult = nullptr;
    QPushButton* btnPriorPage = nullptr;
    QPushButton* btnNextPage = nullptr;
    QPushButton* btnJumpPage = nullptr;
    QLineEdit* edtCurPage = nullptr;
    QLabel* lblTotalPage = nullptr;
    QLabel* lblResultCount = nullptr;
    QPushButton* btnPrint = nullptr;
    QMenu* popChip = nullptr;
    QMenu* popFilter = nullptr;
    QMenu* popResult = nullptr;
    QMenu* menuFuncPlugins = nullptr;
    QMenu* popChipSelect = nullptr;
    TfrmCommFlt* CommFrame = nullptr;
    std::vector<TFilterRow> SupRows;  // fixed row r at index r - 1
    std::vector<TFilterRow> DllRows;
    TResultPageModel* ResultModel() const { return m_resultModel; }
    TVekResult& ResultLib() { return *m_resultLib; }
    // The undo ring to hand an engine command that replaces the list with
    // the current lottery's bets. The engine snapshots the list as the
    // current lottery's bets, which a list kept from another lottery is not:
    // such a list is snapshotted here, as its own lottery's, and the engine
    // is handed none. *taken says whether a snapshot was taken here.
    TUnDoList* UndoForReplace(bool* taken);
    // The bet library of the lottery whose bets the list holds (the current
    // one's, or that of a list kept across a change of lottery): windows that
    // only read the list out read it with this.
    const TVekResult& ListLib();
    TChipBase& Chip() { return *m_chip; }

    // ---- commands (also reachable by tests) ------------------------------------
    void ChipClick();     // 投注
    void FilterClick();   // 过滤
    void UndoClick();     // 过滤恢复
    void PageClick(int tag);  // <<上页 (-1), 下页>> (1), 跳到 (0)
    void NewPlanClick();
    void LoadPlanClick();
    // False when nothing was saved (dialog cancelled or the save failed).
    bool SavePlanClick();
    void ClearFilterClick();

signals:
    // The first show finished: the filter area is built and the last plan
    // restored.
    void Started();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Panel ①'s content area (the concrete window fills it above the
    // generation row).
    QVBoxLayout* ChipPanelContent() const { return m_chipContent; }
    // The generator and the bet-file library, made by the concrete window.
    void SetChip(std::unique_ptr<TChipBase> chip);
    void SetResultLib(std::unique_ptr<TVekResult> lib);
    TPlanTarget PlanTarget();
    // Asks whether to save a modified plan; false when the user cancels.
    bool AskSavePlan();
    // Adds an action to the window's table.
    QAction* AddAction(const QString& name, const QString& caption, const QKeySequence& shortcut = {},
                       int tag = 0);
    // Connects an action to the window registered under its object name
    // (common/window_hooks.h); without one it is shown as not available.
    void BindWindow(QAction* action);
    // An action whose window the program does not have.
    void MarkUnavailable(QAction* action);
    // A second menu or toolbar item that triggers `action` and follows its
    // enabled state and tips.
    void MirrorAction(QAction* item, QAction* action);
    // The 数据图表 and 系统 menus, for the concrete window's items.
    QMenu* DataMenu() const { return m_dataMenu; }
    QMenu* SystemMenu() const { return m_systemMenu; }
    QMenu* FilterMenu() const { return m_filterMenu; }
    QToolBar* MainToolBar() const { return m_toolBar; }
    // The result view shows no bet (a single empty row). It is a picture of
    // the list: whether the list is empty or damaged is asked of the file
    // (ReadListState).
    bool ViewEmpty() const;
    // What the list's file says of itself now, read through the checked
    // door: not there, damaged (the door's text), or how many bets and pages
    // it holds. The header and the page on show are read, no more: an
    // action's own reader finds damage further on.
    struct TListState {
        bool Present = false;  // a file (or a folder) is where the list belongs
        std::string Damaged;   // not empty: the file cannot be read as bets
        int64_t Bets = 0;
        int Pages = 0;
    };
    TListState ReadListState() const;
    // True, after saying so (the door's text, the status line, one count),
    // when the list is damaged: the gate every action over the list passes.
    bool TellDamagedList(const TListState& list);
    // True, after saying so, when the list holds another lottery's bets
    // (kept across a change of lottery) whose rules differ from the current
    // one's: `action` would judge or add bets by the current rules.
    bool RefusedForeignList(std::string_view action);
    void SetUndoEnabled(bool enabled);
    // After the lottery changed with bets of another lottery listed: says so
    // and offers to start an empty list (the old one stays undoable).
    void ListAfterLotteryChange();

private:
    // Size and place the window within the screen's free area.
    void PlaceOnScreen();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    QWidget* CreateChipPanel();
    QWidget* CreateFilterPanel();
    QWidget* CreateResultPanel();
    QWidget* CreateRowTab(TFilterTab tab, QScrollArea** area);
    QScrollArea* RowTabArea(TFilterTab tab) const;
    bool RowTabBuilt(TFilterTab tab) const;
    void FilterTabShown(int index);
    // A row tab's rows, made and shown with the area's state the first time
    // the tab is shown.
    void BuildRowTab(TFilterTab tab);
    static void ReadRowState(const TFilterRow& row, TFilterRowState& state);
    static void ShowRowState(const TFilterRow& row, const TFilterRowState& state);
    void BuildDllRows();
    // The plug-in rows and the function plug-in menu read again from the
    // registrations; rows that stay keep what they were set to.
    void RebuildPluginRows();
    void BuildFuncPluginMenu();
    void FillToleranceCombos();
    void ReadFilterArea();
    void ShowFilterArea();
    void RefreshToleranceBoxes();
    void TotalToleranceTicked();
    // A bound of 总容错 chosen by the user: a minimum above the maximum
    // removes every bet, so it is refused and the bound goes back.
    void TotalBoundChosen(QComboBox* changed);
    void SetRowChecks(TFilterTab tab, bool tolerance);
    void RowCheckClicked(TFilterRow& row);
    void SupRowEditClick(int row);
    void DllRowEditClick(int index);
    void TotalTolAssistantClick();
    void FuncPluginClick(QAction* item);
    void FirstShow();
    void LoadLastPlanAtStart();  // frm_main_plan.cpp
    void Timer1Tick();
    void Timer2Tick();
    void HelpClick();
    void ExitClick();
    void DataStatClick();
    void FilterDllClick();
    void GuestBookClick();
    void FileSaveFltSetClick();
    void FileLoadFltSetClick();
    void FileSaveChipSetClick();
    void FileLoadChipSetClick();
    bool RunLoop(const std::function<void(IProgress&)>& task, const QString& info);
    void ShowOutcome(bool ok, const std::string& message, bool asInfo = true);
    // The status line (stpInfo) says what happened to the list shown; the
    // next change of the list replaces it, other notes stay.
    void SetListStatus(const QString& text);
    void ClearListStatus();
    // The lottery the listed bets belong to; the undo snapshots taken from
    // now on remember it, so 过滤恢复 brings it back with their bets.
    void SetResultLottery(const TLotteryInfo& lottery);
    // The one step after anything replaced the list: whose bets it now holds
    // is set (and kept beside it) before the page is read in that lottery's
    // layout, and the counts are read again.
    void ListReplaced(const TLotteryInfo& whose, int page = 1);
    // The counters for a list that cannot be read: one count whatever the
    // damage.
    void ShowDamagedCounts();
    // The status line while another lottery's list is shown.
    void ShowForeignListStatus();
    // The lottery of a kept id (an undo snapshot's, the one kept beside the
    // list); the list's own when the id is 0 or no longer known.
    TLotteryInfo LotteryOf(int32_t id) const;
    // The definition of lottery `id` from the database; id 0 when the
    // database knows none.
    TLotteryInfo KnownLottery(int32_t id) const;
    // Whose bets the list reads whole as: the lotteries of `prefer` first,
    // then the current one, those the note beside the list names and every
    // other lottery of the database. Id 0 when it reads as none.
    TLotteryInfo WhoseBetsListed(const std::vector<int32_t>& prefer) const;
    // The lottery a list met at start is read as: the one noted beside it
    // when the note speaks of this very list and the list reads as its bets;
    // otherwise whose bets it reads whole as, said on the status line. A list
    // that reads as none keeps the noted lottery (or the current one) and is
    // told as damaged.
    void ReadListLotteryAtStart();

    // Result panel commands.
    void ResultContextMenu(const QPoint& pos);
    void ChipEditClick();
    void ChipDeleteClick();
    void ChipAddClick();
    void CopyClick();
    void ClearResultClick();
    // 全部清除 and 新建投注方案: the list's file emptied behind an undo
    // snapshot 过滤恢复 brings back, and the view with it; the empty list is
    // the current lottery's. False, after saying why, when the file cannot
    // be emptied: the list stays and is shown as it is.
    bool EmptyListUndoably();
    void ShrinkClick(int tag);
    void SortClick();
    void ChaosClick();
    void UnCombineClick();
    void LoadResultClick(bool append);
    void SaveResultClick();
    void ExtractTailsClick();
    void ResultToFsClick();
    int CurrentPage() const;
    std::vector<int64_t> SelectedOrdinals() const;
    void UpdateResultButtons();

    std::map<QString, QAction*> m_actions;
    QVBoxLayout* m_chipContent = nullptr;
    QMenu* m_dataMenu = nullptr;
    QMenu* m_systemMenu = nullptr;
    QMenu* m_filterMenu = nullptr;
    QToolBar* m_toolBar = nullptr;
    QScrollArea* m_scrollA = nullptr;
    QScrollArea* m_scrollB = nullptr;
    QScrollArea* m_scrollDll = nullptr;
    std::array<bool, 3> m_rowTabBuilt{};  // by TFilterTab
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_clock = nullptr;
    bool m_shown = false;
    bool m_closing = false;
    bool m_closed = false;
    TFilterArea m_area;
    TChipPanel m_panel;
    std::unique_ptr<TChipBase> m_chip;
    std::unique_ptr<TVekResult> m_resultLib;
    std::unique_ptr<TVekResult> m_listLib;  // ListLib() of a kept list
    std::unique_ptr<TFilterFactory> m_filterFactory;
    std::unique_ptr<TUnDoList> m_undo;
    std::unique_ptr<TDrawHistory> m_history;
    std::unique_ptr<TFileDialogs> m_dialogs;
    TResultPageModel* m_resultModel = nullptr;
    int m_totalPages = 0;
    // The 总容错 bounds' indexes as last accepted.
    int m_totalMinIndex = 0;
    int m_totalMaxIndex = 0;
    QString m_damagedWarned;  // the damage of the bet file last reported
    bool m_listStatus = false;  // stpInfo describes the list
    // The lottery chosen before the last change of lottery: after the
    // current one, the likeliest owner of a list that reads as neither's.
    int32_t m_lotteryBefore = 0;

protected:
    std::unique_ptr<TdmLottery> m_dm;
};

}  // namespace vek
