#pragma once
// 历史数据更新: the whole draw history of the current lottery from the draw
// service, year by year, imported into the draw database. The downloads run
// on a worker thread behind the progress dialog (cancel stops before the next
// year; the years imported stay).

#include <string>

#include "app/common/frm_base.h"
#include "engine/common/lottery_types.h"

class QProgressBar;
class QPushButton;
class QSpinBox;

namespace vek {

class TfrmMainBase;

class TqvfmHisUpdate : public TfrmBase {
    Q_OBJECT
public:
    // `dataServer`: the draw service's base address (not empty).
    TqvfmHisUpdate(TfrmMainBase& main, const TLotteryInfo& lottery, std::string dataServer,
                   QWidget* parent = nullptr);

    QSpinBox* RzSpinEdit1 = nullptr;
    QSpinBox* RzSpinEdit2 = nullptr;
    QPushButton* RzButton1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // 开始更新数据.
    void UpdateClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TfrmMainBase& m_main;
    TLotteryInfo m_lottery;
    std::string m_dataServer;
};

// How long a draw download waits for the server to connect and, once
// connected, to send more (tests make them short to meet a stalled server).
struct TFeedTimeouts {
    int ConnectMs = 15000;
    int ReadMs = 30000;
};
// Returns the previous values.
TFeedTimeouts SetFeedTimeouts(const TFeedTimeouts& timeouts);

// The actions of the 在线升级 menu (最新数据下载, 历史数据下载, 软件在线升级).
void DownloadLatestDraws(TfrmMainBase& main);
void DownloadHistory(TfrmMainBase& main);
// `fromTimer`: the start-up check, which says nothing unless a newer
// version exists and shows no progress dialog.
void CheckSoftUpdate(TfrmMainBase& main, bool fromTimer);

}  // namespace vek
