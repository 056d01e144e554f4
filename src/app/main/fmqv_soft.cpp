#include "app/main/fmqv_soft.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>

#include "app/common/help_topics.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/data/picture_store.h"
#include "app/main/frm_base_config.h"
#include "engine/data/download.h"
#include "engine/data/product_services.h"
#include "engine/data/upgrade_check.h"
#include "engine/main/system_settings.h"

namespace vek {

namespace {


}  // namespace

TfmqvSoft::TfmqvSoft(const std::string& updateServer, QWidget* parent)
    : TfrmBase(parent), m_updateServer(updateServer), m_cancel(std::make_shared<std::atomic<bool>>(false)) {
    setObjectName(QStringLiteral("fmqvSoft"));
    setWindowTitle(QStringLiteral("Quorva系列软件"));
    setProperty("HelpContext", HelpTopic::kSoftwareCatalogue);
    // The catalogue has no button of its own that closes it.
    SetCloseOnEscape(true);
    rzflwpnl1 = new QWidget(this);
    rzflwpnl1->setObjectName(QStringLiteral("rzflwpnl1"));
    m_grid = new QGridLayout(rzflwpnl1);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->addWidget(rzflwpnl1);
    root->addStretch(1);
    BuildPanels(CatalogEntries({}));

    if (updateServer.empty()) return;
    // The list from the server replaces the built-in one when it arrives; a
    // slow server never holds the window up.
    m_watcher = new QFutureWatcher<std::string>(this);
    m_loading = true;
    connect(m_watcher, &QFutureWatcher<std::string>::finished, this, [this] {
        m_loading = false;
        const std::string reply = m_watcher->result();
        if (!ParseSoftList(reply).empty()) BuildPanels(CatalogEntries(reply));
    });
    const TNetworkSettings network = CurrentNetworkSettings();
    const std::string url = updateServer + "inf/soft.json";
    const auto cancel = m_cancel;
    m_watcher->setFuture(QtConcurrent::run([url, network, cancel] {
        TqvDownText down;
        network.ApplyTo(down.Options());
        down.Options().ConnectTimeoutMs = 10000;
        down.Options().ReadTimeoutMs = 15000;
        down.Options().MaxBodyBytes = 1 << 20;
        down.Options().CancelFlag = cancel.get();
        return down.GetUtf8Text(url);
    }));
}

TfmqvSoft::~TfmqvSoft() {
    m_cancel->store(true);
    if (m_watcher) m_watcher->waitForFinished();
}

bool TfmqvSoft::Loading() const { return m_loading; }

void TfmqvSoft::BuildPanels(const std::vector<TSoftEntry>& entries) {
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_entries = entries;
    m_actions.clear();
    m_buttons.clear();
    const std::string dataDir = GetCommonDataFolder();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TSoftAction action = SoftActionFor(entries[i], dataDir, m_updateServer);
        auto* panel = new QFrame(rzflwpnl1);
        panel->setFixedSize(200, 89);
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(10, 10, 10, 10);
        auto* name = new QLabel(Q(entries[i].Name), panel);
        name->setAlignment(Qt::AlignCenter);
        QFont f = name->font();
        f.setPointSize(16);
        name->setFont(f);
        auto* button = new QPushButton(Q(action.caption), panel);
        button->setObjectName(QStringLiteral("btnSoft_%1").arg(Q(entries[i].Id)));
        button->setProperty("Tag", static_cast<int>(i));
        button->setToolTip(Q(action.target));
        button->setAutoDefault(false);
        auto* line = new QFrame(panel);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        pl->addWidget(name);
        pl->addWidget(button, 0, Qt::AlignHCenter);
        pl->addWidget(line);
        m_grid->addWidget(panel, static_cast<int>(i) / kSoftPerRow, static_cast<int>(i) % kSoftPerRow);
        connect(button, &QPushButton::clicked, this, Guarded([this, i] { ButtonClick(static_cast<int>(i)); }));
        m_actions.push_back(action);
        m_buttons.push_back(button);
    }
    const int n = static_cast<int>(entries.size());
    setFixedSize(16 + 200 * std::min(n, kSoftPerRow), CatalogHeight(n));
}

void TfmqvSoft::ButtonClick(int index) {
    if (index < 0 || index >= static_cast<int>(m_actions.size())) return;
    const TSoftAction& a = m_actions[static_cast<size_t>(index)];
    switch (a.kind) {
        case TSoftAction::Kind::OpenSite:
        case TSoftAction::Kind::OpenPage:
            if (!TShareFuncUi::OpenUrl(Q(a.target), this))
                TShareFuncUi::ShowWarning(QStringLiteral("对不起，无法打开网页：") + Q(a.target), this);
            break;
        case TSoftAction::Kind::StartProgram: {
            const std::filesystem::path program(a.target);
            if (!QProcess::startDetached(Q(a.target), {}, Q(program.parent_path().string())))
                TShareFuncUi::ShowWarning(QStringLiteral("对不起，无法启动软件：") + Q(a.target), this);
            break;
        }
        case TSoftAction::Kind::NoServer:
            TShareFuncUi::ShowInfo(Q(kNoUpdateServer), this);
            break;
    }
}

TfrmAbout::TfrmAbout(const QString& homePage, const QString& feedbackPage, QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于 Quorva乐透彩"));
    setProperty("HelpContext", HelpTopic::kAbout);
    auto* title = new QLabel(QStringLiteral("Quorva乐透彩"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    lblVersion = new QLabel(QStringLiteral("版本号: V%1").arg(QString::fromLatin1(kProgramVersion)), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDate = new QLabel(QStringLiteral("软件发布时间:") + Q(ProgramReleaseDate()), this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    auto* text = new QLabel(QStringLiteral("乐透型彩票的选号、投注与过滤助手：保存开奖历史，按多种投注方式生成单注，"
                                           "用过滤条件缩减投注，并以历史开奖校验过滤条件。\n"
                                           "本软件仅供娱乐与研究，不保证中奖，请理性购彩。"),
                            this);
    text->setWordWrap(true);
    lblHome = new QLabel(this);
    lblHome->setObjectName(QStringLiteral("lblHome"));
    if (!homePage.isEmpty()) {
        lblHome->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(homePage.toHtmlEscaped(), homePage.toHtmlEscaped()));
        lblHome->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(lblHome, &QLabel::linkActivated, this,
                [this](const QString& link) { TShareFuncUi::OpenUrl(link, this); });
    }
    lblHome->setVisible(!homePage.isEmpty());

    auto* contact = new QFrame(this);
    contact->setFrameShape(QFrame::StyledPanel);
    auto* cl = new QHBoxLayout(contact);
    imgContact = new QLabel(contact);
    imgContact->setObjectName(QStringLiteral("imgContact"));
    QImage picture;
    // A missing or damaged picture leaves the panel with its text only.
    if (LoadPicture("wx.jpg", picture))
        imgContact->setPixmap(QPixmap::fromImage(picture).scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imgContact->setVisible(!picture.isNull());
    lblFeedback = new QLabel(contact);
    lblFeedback->setObjectName(QStringLiteral("lblFeedback"));
    lblFeedback->setWordWrap(true);
    if (!feedbackPage.isEmpty()) {
        lblFeedback->setText(QStringLiteral("意见与建议请通过“使用帮助 → 意见反馈”告诉我们：<br><a href=\"%1\">%2</a>")
                                 .arg(feedbackPage.toHtmlEscaped(), feedbackPage.toHtmlEscaped()));
        lblFeedback->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(lblFeedback, &QLabel::linkActivated, this,
                [this](const QString& link) { TShareFuncUi::OpenUrl(link, this); });
    }
    lblFeedback->setVisible(!feedbackPage.isEmpty());
    cl->addWidget(imgContact);
    cl->addWidget(lblFeedback, 1);
    // Without a picture or a feedback page the panel has nothing to say.
    contact->setVisible(!picture.isNull() || !feedbackPage.isEmpty());

    btnClose = new QPushButton(QStringLiteral("关闭 "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    SetCancelButton(btnClose);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* root = new QVBoxLayout(this);
    root->addWidget(title, 0, Qt::AlignHCenter);
    root->addWidget(lblVersion);
    root->addWidget(lblDate);
    root->addWidget(text);
    root->addWidget(lblHome);
    root->addWidget(contact);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    setMinimumWidth(420);
}

}  // namespace vek
