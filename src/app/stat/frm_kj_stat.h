#pragma once
// 开奖数据分析: the draw analysis window. The table kinds and the count charts
// of the statistics window in four groups, and the web export ("网页生成")
// that writes every statistic as a page of its own. The main window keeps
// one instance (数据图表 → 数据统计图表), which follows the current lottery
// (TKeptWindow); the two pairing dialogs open it modally on one kind
// (ExecuteStat).

#include <QString>

#include "app/common/kept_window.h"
#include "app/stat/frm_stat.h"

class QLabel;
class QPushButton;
class QToolBox;

namespace vek {

class TfrmKJStat : public TfrmStat, public TKeptWindow {
    Q_OBJECT
public:
    explicit TfrmKJStat(QWidget* parent = nullptr, TdmLottery* dm = nullptr);

    // The inherited rendering. A kind that cannot be drawn leaves an empty
    // page under its name (never the page of the kind before) and throws on
    // to the caller, whose guard says why.
    void ShowStat(int kind) override;
    // Opens the window modally on the kind `tag` (unchanged when no action
    // carries it).
    static void ExecuteStat(int tag, QWidget* parent = nullptr);
    // The one modeless window of the program, made on first use over
    // `mainWindow`, shown and raised.
    static TfrmKJStat* ShowInstance(QWidget* mainWindow);
    static TfrmKJStat* Instance();

    // 网页生成: every statistic action as Soft/www/qv<i>.htm, charts with
    // their picture pic/qv<i>.png. Returns the number of actions; throws
    // VekError when a page or picture cannot be written.
    int ExportPages();
    static QString ExportFolder();

    QLabel* lblInfo = nullptr;
    QPushButton* btnCreateWWW = nullptr;
    QToolBox* RzGroupBar1 = nullptr;

protected:
    // The current lottery's issues, its window before the current issue, and
    // the kind shown drawn over them again.
    void FollowLottery() override;

private:
    void btnCreateWWWClick();
};

}  // namespace vek
