#pragma once
// The window the program runs: panel ① of the lotto lotteries — the lottery
// and issue, the number entry (the number grid or the entry by position) and
// the three bet-mode pages — and the lottery choice with its quick-switch
// menu.

#include "app/main/frm_main_base.h"

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QToolButton;

namespace vek {

class TfraBitChip;
class TfraChipCode;

class TfrmMain : public TfrmMainBase {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    void BuildFilterPanel() override;
    void LoadCurLottery() override;
    void SaveCurLottery() override;
    void ApplyLottery(const TLotteryInfo& lottery) override;
    void SetCurrentChip(const std::string& text) override;
    std::string GetShrinkOptions(int kind) override;
    std::string GetCodes() override;
    void SetCodes(const std::string& text) override;
    std::string GetChipMode() override;
    std::string GetPositionCodes();
    bool SaveToChip(TChipBase& chip) override;
    bool LoadFromChip(const TChipBase& chip) override;
    void RefreshLotteryMenu() override;
    void StorePanel(TChipPanel& panel) override;
    void ShowPanel(const TChipPanel& panel) override;
    void ClearEntry() override;
    void RefreshIssueList() override;

    // Commands.
    void LotteryTypeClick();
    void SwitchLottery(const QString& key);
    void DeleteQuickSwitch(const QString& key);
    void IssueChanged();
    void ModeClick();
    // Offers the 复式缩水 settings whose guarantee a bet of the chosen
    // compound count can hold.
    void RefillCompoundWheelCombo();
    void BankerPickClick(int tag);
    void FZDJClick();
    void WHDJClick();
    void CoolImmitClick();

    QLabel* lblLotteryName = nullptr;
    QComboBox* cbxIssue = nullptr;
    QLabel* lblIssueTime = nullptr;
    QToolButton* btnQuickSwitch = nullptr;
    QTabWidget* pageCode = nullptr;
    TfraChipCode* fraChipCode1 = nullptr;
    TfraBitChip* fraBitChip1 = nullptr;
    QTabWidget* pageChipMode = nullptr;
    QRadioButton* rdbPTDT = nullptr;
    QRadioButton* rdbFZDJ = nullptr;
    QRadioButton* rdbWHDJ = nullptr;
    QLineEdit* edtPTDT = nullptr;
    QLineEdit* edtFZDJ = nullptr;
    QLineEdit* edtWHDJ = nullptr;
    QToolButton* btnPTDT = nullptr;
    QToolButton* btnFZDJ = nullptr;
    QToolButton* btnWHDJ = nullptr;
    QRadioButton* rdbBZSS = nullptr;
    QRadioButton* rdbFSSS = nullptr;
    QComboBox* cbxBZSS = nullptr;
    QComboBox* cbxFSSS = nullptr;
    QComboBox* cbxFSSSCount = nullptr;
    QCheckBox* chkJDSS = nullptr;
    QLineEdit* edtJDSS = nullptr;
    QToolButton* btnJDSS = nullptr;
    QRadioButton* rdbStdImmit = nullptr;
    QRadioButton* rdbCoolImmit = nullptr;
    QRadioButton* rdbQPL = nullptr;
    QComboBox* cbxShotMin = nullptr;
    QComboBox* cbxShotMax = nullptr;
    QLineEdit* edtCoolImmit = nullptr;
    QToolButton* btnCoolImmit = nullptr;

private:
    QWidget* CreateEntry();
    QWidget* CreateModePages();
    void ConnectCommands();
    // A page's radios are exclusive within the page only.
    QButtonGroup* m_bankerGroup = nullptr;
    QButtonGroup* m_shrinkGroup = nullptr;
    QButtonGroup* m_immitGroup = nullptr;
    // The wheels last chosen (by the user or a plan), shown again whenever a
    // lottery or compound count offers them.
    std::string m_bzssChoice = TChipModePages::kInitialWheel;
    std::string m_fsssChoice = TChipModePages::kInitialWheel;
    // The issue the issue box showed as the lottery's current one when it was
    // last filled; a box still on it moves on to the new current issue.
    std::string m_currentIssueShown;
};

}  // namespace vek
