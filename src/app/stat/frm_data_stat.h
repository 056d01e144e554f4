#pragma once
// 数据统计: the omission report. For one property of the draws at a time
// (picked in a tree of twelve), how often each value came in an issue window
// and in the whole history, against its theoretical probability, and how many
// draws each value has been missing since it last came.
//
// Every opening makes a new window of its own on the desktop (no parent
// window); closing it frees it. Open while the user chooses another lottery,
// changes its draws or moves the current issue, it follows the current
// lottery (TKeptWindow).

#include <memory>
#include <vector>

#include "app/common/frm_base.h"
#include "app/common/kept_window.h"
#include "engine/stat/code_lost.h"

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vek {

class TdmLottery;
class TZurListView;

class TfrmDataStat : public TfrmBase, public TKeptWindow {
    Q_OBJECT
public:
    // `dm` null: the program's dmLottery.
    explicit TfrmDataStat(TdmLottery* dm = nullptr);
    ~TfrmDataStat() override;

    // A new window, shown; it goes with `mainWindow` when that goes first.
    static TfrmDataStat* Open(QWidget* mainWindow);

    // Handlers.
    void tvwStatClick();
    void btnCloseClick();

    // The statistic of a leaf; null for a group node.
    const TCodeLost* StatOf(const QTreeWidgetItem* item) const;

    QTreeWidget* tvwStat = nullptr;
    QPushButton* RzButton1 = nullptr;  // 全部展开
    QPushButton* RzButton2 = nullptr;  // 全部合并
    QComboBox* cbxFrom = nullptr;
    QComboBox* cbxTo = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnClose = nullptr;
    TZurListView* ZurListView1 = nullptr;

protected:
    // The current lottery's statistics, issues and window; the statistic
    // shown is computed again over them.
    void FollowLottery() override;

private:
    void BuildTree();
    void FillIssueLists();
    // Replaces the report's columns with those of `stat`.
    void SetupColumns(const TCodeLost& stat);

    TdmLottery* m_dm;
    TLotteryInfo m_lottery;  // the lottery the window last followed
    std::vector<std::unique_ptr<TCodeLost>> m_stats;  // the leaves' statistics
};

}  // namespace vek
