#pragma once
// 投注助手: the trend charts of the drawn numbers, all positions together and
// position by position (the number, its parity, size and prime class), in
// groups by position with a legend under the chart. The main window keeps
// one modeless instance (数据图表 → 投注助手), which follows the current
// lottery (TKeptWindow).

#include <QList>

#include "app/common/kept_window.h"
#include "app/stat/frm_stat.h"

class QLabel;
class QToolBox;

namespace vek {

class TfrmChipAssistant : public TfrmStat, public TKeptWindow {
    Q_OBJECT
public:
    static constexpr int kPositions = 7;

    explicit TfrmChipAssistant(QWidget* parent = nullptr, TdmLottery* dm = nullptr);

    // The inherited rendering, then the legend of the kind.
    void ShowStat(int kind) override;
    // Opens group n (0: all numbers) and shows the number trend of position
    // n (0: every position).
    void ShowPositionChart(int n);
    // Groups 1..n only for the n positions a draw of the current lottery has
    // (the bar is made again when n changed).
    void UpdateGroups();

    // The one modeless window, made on first use over `mainWindow`; shown,
    // raised and started on the trend of every position.
    static TfrmChipAssistant* ShowInstance(QWidget* mainWindow);
    static TfrmChipAssistant* Instance();

    QLabel* lblInfo = nullptr;
    QToolBox* grpbarList = nullptr;
    // grpCode0 (全部号码) .. grpCoden (第n位号码) for the n positions of a
    // draw of the current lottery.
    QList<QWidget*> grpCode;

protected:
    // The current lottery's issues and its window, its positions' groups,
    // and, while open, the kind shown drawn over them again.
    void FollowLottery() override;
};

}  // namespace vek
