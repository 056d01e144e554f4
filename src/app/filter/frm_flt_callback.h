#pragma once
// 过滤回收: the bets the last filter run removed ("~FltTZ.vek") in a check
// list; the user ticks some, by hand or by a number pattern, and 回 收 adds
// the ticked ones to the current bet file (after an undo snapshot, without
// duplicates). The removed-bets file itself is never changed.
//
// TfrmBaseFltCallback is the form with its list, counts and buttons; where
// the bets come from and how the number frame reads and shows a pattern are
// TfrmFltCallback's.

#include <QString>
#include <vector>

#include "app/common/frm_base.h"
#include "app/common/kept_window.h"
#include "engine/common/lottery_types.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vek {

class TfraChipSingle;

class TfrmBaseFltCallback : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmBaseFltCallback(QWidget* parent = nullptr);

    // Fills the list; the derived form calls it once it is complete.
    void Initialise();

    // ---- what the derived form supplies -----------------------------------
    virtual void LoadRemovedBets() = 0;
    virtual QString GetSingleChip() const = 0;
    virtual void SetSingleChip(const QString& text) = 0;

    // ---- the commands --------------------------------------------------------
    void btnCallbackClick();  // 回 收
    void btnQueryClick();     // 查询选择
    void btnClearClick();     // 清除选择
    void btnDeleteClick();    // 删 除
    void btnSortClick();      // 排 序
    void btnSaveClick();      // 保 存
    // lblTotal := entries, lblSelect := ticked entries.
    void UpdateCounts();

    // The entries in list order and which are ticked.
    TStrArrayChip Entries() const;
    std::vector<bool> Ticks() const;
    // Puts `bets` into the list, none ticked.
    void SetEntries(const TStrArrayChip& bets);

    QListWidget* lstFilterTZ = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblSelect = nullptr;
    QLabel* lblNote = nullptr;  // under the number frame
    TfraChipSingle* fraChipSingle1 = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCallback = nullptr;
    QPushButton* btnSort = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnClear = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutColumns();
    bool m_filling = false;
};

// Open while the user chooses another lottery, the window lists what the
// removed-bets file holds for that lottery and offers its numbers; draws or
// the current issue changing leave the list the user works on (TKeptWindow).
class TfrmFltCallback : public TfrmBaseFltCallback, public TKeptWindow {
    Q_OBJECT
public:
    explicit TfrmFltCallback(QWidget* parent = nullptr);

    void LoadRemovedBets() override;
    QString GetSingleChip() const override;
    void SetSingleChip(const QString& text) override;

protected:
    void FollowLottery() override;

private:
    TLotteryInfo m_lottery;  // the lottery the list was read for
};

}  // namespace vek
