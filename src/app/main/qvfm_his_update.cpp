#include "app/main/qvfm_his_update.h"

#include <QDate>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/main/frm_base_config.h"
#include "app/main/frm_main_base.h"
#include "engine/common/progress.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/download.h"
#include "engine/data/history_update.h"
#include "engine/data/product_services.h"
#include "engine/data/qv_db.h"
#include "engine/data/upgrade_check.h"
#include "engine/main/system_settings.h"

namespace vek {

namespace {


const char* const kNoOnlineData = "对不起， 尚未提供此玩法数据！";
const char* const kFailedLong = "对不起，更新数据失败！\r\n可能您的彩票期号已经更新，或者服务器未提供最新数据下载！";

TFeedTimeouts& FeedTimeouts() {
    static TFeedTimeouts timeouts;
    return timeouts;
}

// A downloader set up from the network page, stopped by the progress
// dialog's cancel button.
void PrepareDownloader(TqvDown& down, const TNetworkSettings& network) {
    network.ApplyTo(down.Options());
    down.Options().ConnectTimeoutMs = FeedTimeouts().ConnectMs;
    down.Options().ReadTimeoutMs = FeedTimeouts().ReadMs;
    down.Options().CancelFlag = &ProgressCancel;
}

// Passes the loop's progress on to the shared dialog and mirrors the
// position in the window's own bar (on the main thread).
class TMirroredProgress : public IProgress {
public:
    TMirroredProgress(IProgress& inner, QProgressBar* bar) : m_inner(inner), m_bar(bar) {}
    void SetMax(int64_t value) override {
        m_inner.SetMax(value);
        Post([value](QProgressBar* b) { b->setMaximum(static_cast<int>(value)); });
    }
    void SetInfo(const std::string& text) override { m_inner.SetInfo(text); }
    void SetPos(int64_t value) override {
        m_inner.SetPos(value);
        Post([value](QProgressBar* b) { b->setValue(static_cast<int>(value)); });
    }
    bool Cancelled() const override { return m_inner.Cancelled(); }

private:
    template <class F>
    void Post(F f) {
        QPointer<QProgressBar> bar = m_bar;
        QMetaObject::invokeMethod(
            m_bar, [bar, f] { if (bar) f(bar.data()); }, Qt::QueuedConnection);
    }
    IProgress& m_inner;
    QProgressBar* m_bar;
};

bool HaveOnlineCode(TfrmMainBase& main) {
    if (!CurLottery.LotName.empty()) return true;
    TShareFuncUi::ShowWarning(QString::fromUtf8(kNoOnlineData), &main);
    return false;
}

bool HaveDataServer(TfrmMainBase& main, const TNetworkSettings& network) {
    if (!network.DataServer.empty()) return true;
    TShareFuncUi::ShowWarning(Q(kNoDataServer), &main);
    return false;
}

TUpgradeInfo RunUpgradeCheck(const TNetworkSettings& network, const std::atomic<bool>* cancel) {
    TqvDownText down;
    network.ApplyTo(down.Options());
    down.Options().ConnectTimeoutMs = 15000;
    down.Options().ReadTimeoutMs = 30000;
    down.Options().TotalTimeoutMs = 60000;
    down.Options().MaxBodyBytes = 64 * 1024;
    down.Options().CancelFlag = cancel;
    return CheckForUpgrade(network.UpdateServer, kProgramVersion, down);
}

void AnnounceNewVersion(TfrmMainBase& main, const TUpgradeInfo& info) {
    TShareFuncUi::ShowInfo(QStringLiteral("发现 Quorva乐透彩 的新版本 V%1（当前版本 V%2）！\r\n将为您打开新版本的下载页面。")
                               .arg(Q(info.version), QString::fromLatin1(kProgramVersion)),
                           &main);
    TShareFuncUi::OpenUrl(Q(info.page), &main);
}

}  // namespace

TFeedTimeouts SetFeedTimeouts(const TFeedTimeouts& timeouts) {
    const TFeedTimeouts previous = FeedTimeouts();
    FeedTimeouts() = timeouts;
    return previous;
}

TqvfmHisUpdate::TqvfmHisUpdate(TfrmMainBase& main, const TLotteryInfo& lottery, std::string dataServer,
                               QWidget* parent)
    : TfrmBase(parent), m_main(main), m_lottery(lottery), m_dataServer(std::move(dataServer)) {
    setObjectName(QStringLiteral("qvfmHisUpdate"));
    setWindowTitle(QStringLiteral("历史数据更新"));
    setProperty("HelpContext", HelpTopic::kHistoryUpdate);
    const int year = QDate::currentDate().year();
    RzSpinEdit1 = new QSpinBox(this);
    RzSpinEdit1->setObjectName(QStringLiteral("RzSpinEdit1"));
    RzSpinEdit2 = new QSpinBox(this);
    RzSpinEdit2->setObjectName(QStringLiteral("RzSpinEdit2"));
    for (QSpinBox* s : {RzSpinEdit1, RzSpinEdit2}) {
        s->setRange(2000, year);
        s->setMinimumWidth(90);
    }
    RzSpinEdit1->setValue(year - 1);
    RzSpinEdit2->setValue(year);
    RzButton1 = new QPushButton(QStringLiteral("开始更新数据"), this);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton1->setDefault(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("开始年份:"), RzSpinEdit1);
    form->addRow(QStringLiteral("结束年份:"), RzSpinEdit2);
    auto* row = new QHBoxLayout;
    row->addLayout(form);
    row->addSpacing(16);
    row->addWidget(RzButton1, 0, Qt::AlignVCenter);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("彩票：") + Q(lottery.LotteryName), this));
    root->addLayout(row);
    root->addWidget(ProgressBar1);
    connect(RzButton1, &QPushButton::clicked, this, Guarded([this] { UpdateClick(); }));
    setMinimumWidth(340);
}

void TqvfmHisUpdate::UpdateClick() {
    TdmLottery* dm = m_main.DataModule();
    if (!dm) return;
    const int from = RzSpinEdit1->value(), to = RzSpinEdit2->value();
    if (from > to) {
        THistoryUpdate refused;
        refused.status = THistoryUpdate::Status::BadRange;
        TShareFuncUi::ShowWarning(Q(refused.Message()), this);
        RzSpinEdit1->setFocus();
        return;
    }
    const TNetworkSettings network = CurrentNetworkSettings();
    RzButton1->setEnabled(false);
    ProgressBar1->setRange(0, std::max(to - from + 1, 1));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    THistoryUpdate r;
    bool failed = false;
    try {
        m_main.RunTask(
            [&](IProgress& progress) {
                TqvDownText down;
                PrepareDownloader(down, network);
                TDownTextFeedClient client(down);
                TMirroredProgress mirrored(progress, ProgressBar1);
                r = RunHistoryUpdate(*dm, m_lottery, m_dataServer, from, to, client, mirrored);
            },
            QStringLiteral("正在下载历史开奖数据..."));
    } catch (const std::exception&) {
        failed = true;
    }
    if (r.rowsChanged > 0) m_main.ApplyLottery(CurLottery);
    if (failed) {
        RzButton1->setEnabled(true);
        TShareFuncUi::ShowWarning(QString::fromUtf8(kFailedLong), this);
        return;
    }
    if (r.status == THistoryUpdate::Status::Success) {
        ProgressBar1->setVisible(false);
        TShareFuncUi::ShowInfo(Q(r.Message()), this);
        accept();
        return;
    }
    RzButton1->setEnabled(true);
    if (r.status == THistoryUpdate::Status::Failed && r.rejectedYear == 0)
        TShareFuncUi::ShowWarning(Q(r.Message()), this);
    else
        TShareFuncUi::ShowInfo(Q(r.Message()), this);
}

void TqvfmHisUpdate::keyPressEvent(QKeyEvent* event) {
    // The dialog has no button of its own to close it: Esc closes it, unless
    // an update is running.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (RzButton1->isEnabled()) reject();
        return;
    }
    TfrmBase::keyPressEvent(event);
}

void DownloadLatestDraws(TfrmMainBase& main) {
    if (!HaveOnlineCode(main)) return;
    const TNetworkSettings network = CurrentNetworkSettings();
    if (!HaveDataServer(main, network)) return;
    TdmLottery* dm = main.DataModule();
    TQvDB* config = QvDB();
    if (!dm || !config) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(kFailedLong), &main);
        return;
    }
    const TLotteryInfo lottery = CurLottery;
    const int year = QDate::currentDate().year();
    TLatestUpdate r;
    bool finished = false;
    try {
        finished = main.RunTask(
            [&](IProgress& progress) {
                progress.SetMax(0);
                TqvDownText down;
                PrepareDownloader(down, network);
                TDownTextFeedClient client(down);
                TQvDBMarkStore marks(*config);
                r = UpdateLatestDraws(*dm, lottery, network.DataServer, client, marks, year);
            },
            QStringLiteral("正在下载最新开奖数据..."));
    } catch (const std::exception&) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(kFailedLong), &main);
        return;
    }
    if (r.status == TLatestUpdate::Status::Imported) main.ApplyLottery(CurLottery);
    if (!finished) return;  // cancelled: nothing to report
    if (r.IsWarning())
        TShareFuncUi::ShowWarning(Q(r.Message()), &main);
    else
        TShareFuncUi::ShowInfo(Q(r.Message()), &main);
}

void DownloadHistory(TfrmMainBase& main) {
    if (!HaveOnlineCode(main)) return;
    const TNetworkSettings network = CurrentNetworkSettings();
    if (!HaveDataServer(main, network)) return;
    TqvfmHisUpdate dlg(main, CurLottery, network.DataServer, &main);
    dlg.exec();
}

void CheckSoftUpdate(TfrmMainBase& main, bool fromTimer) {
    const TNetworkSettings network = CurrentNetworkSettings();
    if (network.UpdateServer.empty()) {
        if (!fromTimer) TShareFuncUi::ShowInfo(Q(kNoUpdateServer), &main);
        return;
    }
    if (fromTimer) {
        // Quietly in the background: the user is not kept waiting at start.
        auto* watcher = new QFutureWatcher<TUpgradeInfo>(&main);
        watcher->setObjectName(QStringLiteral("UpgradeCheck"));
        QObject::connect(watcher, &QFutureWatcher<TUpgradeInfo>::finished, &main, [watcher, &main] {
            const TUpgradeInfo info = watcher->result();
            watcher->deleteLater();
            if (info.status == TUpgradeInfo::Status::Newer) RunGuarded([&] { AnnounceNewVersion(main, info); });
        });
        watcher->setFuture(QtConcurrent::run([network] { return RunUpgradeCheck(network, nullptr); }));
        return;
    }
    TUpgradeInfo info;
    if (!main.RunTask([&](IProgress& progress) {
            progress.SetMax(0);
            info = RunUpgradeCheck(network, &ProgressCancel);
        },
                      QStringLiteral("正在检测升级信息...")))
        return;
    switch (info.status) {
        case TUpgradeInfo::Status::Newer: AnnounceNewVersion(main, info); break;
        case TUpgradeInfo::Status::Same: TShareFuncUi::ShowInfo(QStringLiteral("暂时无可用更新！"), &main); break;
        case TUpgradeInfo::Status::NoServer: TShareFuncUi::ShowInfo(Q(kNoUpdateServer), &main); break;
        case TUpgradeInfo::Status::Failed:
            TShareFuncUi::ShowWarning(QStringLiteral("对不起，无法取得升级信息，请检查网络连接或升级服务器地址！"), &main);
            break;
    }
}

}  // namespace vek
