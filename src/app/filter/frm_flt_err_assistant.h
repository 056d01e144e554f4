#pragma once
// 容错助手: how many condition lines one filter (or how much total tolerance
// the whole filter set) would have used on each past draw of an issue range,
// as a trend chart, a histogram or a table, with the minimum and maximum.
// 返回设置 hands "min-max" back as the suggested tolerance: to the caller, and
// over the range bus to the condition dialog captioned with the filter's
// name. The figures are the engine's (TFltErrAssistant); this window maps the
// statistics window's controls to it.

#include <QString>
#include <cstdint>
#include <string>

#include "app/common/kept_window.h"
#include "app/stat/frm_stat.h"
#include "engine/filter/plugin_host.h"
#include "engine/filter/tol_assistant.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vek {

class TFilter;
class TFilterFactoryBase;

// Open while the draws or the current issue change, the window replays over
// the draws now. The filters it replays were prepared for one lottery: open
// while another is chosen, it offers that lottery's issues, drops the figures
// and says why it cannot replay them (TKeptWindow).
class TfrmFltErrAssistant : public TfrmStat, public TKeptWindow {
    Q_OBJECT
public:
    explicit TfrmFltErrAssistant(QWidget* parent = nullptr, TdmLottery* dm = nullptr);
    ~TfrmFltErrAssistant() override;

    // One filter, prepared by the caller; it is replayed on a copy with its
    // tolerances opened. On 返回设置: min/max and `range` ("min-max") are
    // set and the range goes to the window captioned filter.Name.
    static TDialogAnswer ExecuteFilter(TFilter& filter, const std::string& title, int32_t helpContext,
                                       int32_t& min, int32_t& max, QWidget* parent = nullptr);
    // The whole filter set (filled and prepared by the caller).
    static TDialogAnswer ExecuteTotal(const TFilterFactoryBase& set, QString& range, QWidget* parent = nullptr);

    // Sets what is replayed (without showing anything).
    void SetFilter(TFilter& filter, const QString& title);
    void SetTotal(const TFilterFactoryBase& set);

    // The replay over the issue window and the view the pressed button asks
    // for (走势图, 直方图 or 统计表).
    void Run();
    void ShowStat(int kind) override;

    int Mode() const { return m_assistant.Mode(); }
    const TFltErrAssistant& Assistant() const { return m_assistant; }
    // "min-max" as the labels show them.
    QString RangeText() const;

    QLabel* lblFltName = nullptr;
    QLabel* lblFltMin = nullptr;
    QLabel* lblFltMax = nullptr;
    QPushButton* btnReturn = nullptr;  // 返回设置
    QPushButton* btnClose = nullptr;   // 关闭
    QPushButton* btnHelp = nullptr;    // 帮助
    QTableWidget* grdIssue = nullptr;  // the draws of the range

protected:
    void FollowLottery() override;

private:
    // No draw replayed: the empty grid and chart, no range to hand back, and
    // `why` on the page and, while the window is shown, in a box.
    void ShowNoReplay(const std::string& why);
    void FillDrawGrid(const std::vector<const TStatDraw*>& draws);
    void SetTitle(const QString& title, const QString& caption);
    // 返回设置 only while the labels hold a range of this window's draws.

    TFltErrAssistant m_assistant;
    int m_helpContext = 0;
    int m_lotteryId = 0;  // the lottery the filters were prepared for
};

}  // namespace vek
