#include "app/main/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/chip/fra_chip_code.h"
#include "app/chip/frm_select_ball.h"
#include "app/common/globals.h"
#include "app/common/kept_window.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/wrapper.h"
#include "app/main/fra_bit_chip.h"
#include "app/main/frm_chip_mode_set.h"
#include "app/main/frm_lottery_select.h"
#include "engine/chip/features.h"
#include "engine/chip/vek_chip.h"
#include "engine/chip/vek_result.h"
#include "engine/chip/wheel_source.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/product_services.h"

namespace vek {

namespace {

const char* const kSystem = "SYSTEM";
const char* const kQuickSection = "玩法切换";


QToolButton* DotButton(QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("…"));
    b->setFixedSize(24, 22);
    return b;
}

QComboBox* ItemCombo(QWidget* parent, const char* name, const std::vector<std::string>& items, const char* initial) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    for (const std::string& s : items) c->addItem(Q(s));
    c->setCurrentIndex(c->findText(QString::fromUtf8(initial)));
    c->setMaxVisibleItems(20);
    return c;
}

// The issue list holds the whole history (thousands of issues): one insert
// of all its rows instead of one per issue.
// The issue list holds the whole history (thousands of issues): a plain
// string list, which costs a fraction of the standard model's item per issue.
void FillIssues(QComboBox* c, const std::vector<std::string>& issues) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(issues.size()));
    for (const std::string& issue : issues) items << Q(issue);
    if (auto* list = qobject_cast<QStringListModel*>(c->model()))
        list->setStringList(items);
    else
        c->setModel(new QStringListModel(items, c));
}

void SelectText(QComboBox* c, const std::string& text) { c->setCurrentIndex(c->findText(Q(text))); }

// Refills a wheel combo with `items`, showing the user's last choice while it
// is offered (else the initial wheel or the first). True when the shown text
// changed.
bool RefillWheelCombo(QComboBox* c, const std::vector<std::string>& items, const std::string& preferred) {
    const QString kept = c->currentText();
    {
        const QSignalBlocker block(c);
        c->clear();
        QStringList texts;
        for (const std::string& s : items) texts << Q(s);
        c->addItems(texts);
        c->setCurrentIndex(c->findText(Q(TChipModePages::WheelChoice(items, preferred))));
    }
    return c->currentText() != kept;
}

// Selects a stored wheel setting. The plan loader refuses a plan whose wheel
// the combo does not offer, so a text not found here comes only from the
// window's own start values and leaves the choice as it is.
bool SelectWheelText(QComboBox* c, const std::string& text) {
    const int i = c->findText(Q(text));
    if (i >= 0) c->setCurrentIndex(i);
    return i >= 0;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : TfrmMainBase(parent) {
    // The draw database, the generator and the bet-file library of the run.
    m_dm = std::make_unique<TdmLottery>();
    dmLottery = m_dm.get();
    if (!m_dm->OpenError().empty())
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，开奖数据库无法打开！\r\n") + Q(m_dm->OpenError()));
    // Plug-in filters reach the lottery, the issue and the draws through the
    // host the program gives them.
    InstallPluginHost(this, m_dm.get());
    auto chip = std::make_unique<TVekChip>(CurLottery, CurTZFile);
    if (QvDB()) chip->SetWheelSource(std::make_shared<TQvWheelSource>(*QvDB()));
    SetChip(std::move(chip));
    SetResultLib(std::make_unique<TVekResult>(CurLottery, CurTZFile));

    ChipPanelContent()->addWidget(CreateEntry());
    ChipPanelContent()->addWidget(CreateModePages(), 1);
    fraChipCode1->InitGrid();

    // Items of this window in the base's menus.
    QAction* mediaData = new QAction(QStringLiteral("历史媒体数据维护"), this);
    mediaData->setObjectName(QStringLiteral("actMediaData"));
    mediaData->setProperty("Tag", 1);
    BindWindow(mediaData);
    QAction* mediaStat = new QAction(QStringLiteral("历史媒体数据统计"), this);
    mediaStat->setObjectName(QStringLiteral("actMediaStat"));
    BindWindow(mediaStat);
    DataMenu()->addAction(mediaData);
    DataMenu()->addAction(mediaStat);
    DataMenu()->addSeparator();
    DataMenu()->addAction(Action("actDataStat"));
    QAction* statSet = new QAction(QStringLiteral("统计参数设置"), this);
    statSet->setObjectName(QStringLiteral("actStatSetting"));
    BindWindow(statSet);
    SystemMenu()->addSeparator();
    SystemMenu()->addAction(statSet);

    ConnectCommands();
    RefreshLotteryMenu();
    ModeClick();
}

TfrmMain::~TfrmMain() = default;

QWidget* TfrmMain::CreateEntry() {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(5);

    auto* head = new QGridLayout;
    head->setHorizontalSpacing(6);
    head->addWidget(new QLabel(QStringLiteral("彩票名称"), box), 0, 0);
    lblLotteryName = new QLabel(box);
    lblLotteryName->setObjectName(QStringLiteral("lblLotteryName"));
    lblLotteryName->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold; font-size: 11pt;"));
    head->addWidget(lblLotteryName, 0, 1);
    popChipSelect = new QMenu(this);
    popChipSelect->setObjectName(QStringLiteral("popChipSelect"));
    btnQuickSwitch = new QToolButton(box);
    btnQuickSwitch->setObjectName(QStringLiteral("btnQuickSwitch"));
    btnQuickSwitch->setText(QStringLiteral("快捷切换"));
    btnQuickSwitch->setMenu(popChipSelect);
    btnQuickSwitch->setPopupMode(QToolButton::InstantPopup);
    ReserveMenuArrow(btnQuickSwitch);
    head->addWidget(btnQuickSwitch, 0, 2, Qt::AlignRight);
    head->addWidget(new QLabel(QStringLiteral("彩票期号"), box), 1, 0);
    cbxIssue = new QComboBox(box);
    cbxIssue->setObjectName(QStringLiteral("cbxIssue"));
    cbxIssue->setMinimumWidth(110);
    cbxIssue->setMaxVisibleItems(20);
    // Sized to its contents the box would measure every issue of the history
    // (thousands) each time the window is laid out; all issues are of one
    // length, which this width holds.
    cbxIssue->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxIssue->setMinimumContentsLength(8);
    cbxIssue->setIconSize(QSize(0, 0));  // no icons: the height stays the text's
    head->addWidget(cbxIssue, 1, 1);
    lblIssueTime = new QLabel(box);
    lblIssueTime->setObjectName(QStringLiteral("lblIssueTime"));
    lblIssueTime->setStyleSheet(QStringLiteral("color: #505050;"));
    head->addWidget(lblIssueTime, 1, 2);
    head->setColumnStretch(1, 1);
    v->addLayout(head);

    pageCode = new QTabWidget(box);
    pageCode->setObjectName(QStringLiteral("pageCode"));
    fraChipCode1 = new TfraChipCode;
    fraChipCode1->setObjectName(QStringLiteral("fraChipCode1"));
    fraBitChip1 = new TfraBitChip;
    fraBitChip1->setObjectName(QStringLiteral("fraBitChip1"));
    pageCode->addTab(fraChipCode1, QStringLiteral("标准选号"));
    pageCode->addTab(fraBitChip1, QStringLiteral("位势选号"));
    pageCode->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    v->addWidget(pageCode);
    return box;
}

QWidget* TfrmMain::CreateModePages() {
    pageChipMode = new QTabWidget;
    pageChipMode->setObjectName(QStringLiteral("pageChipMode"));

    // Page 0 "胆拖叠加".
    auto* p0 = new QWidget;
    auto* g0 = new QGridLayout(p0);
    g0->setContentsMargins(6, 6, 6, 6);
    rdbPTDT = new QRadioButton(QStringLiteral("普通胆拖"), p0);
    rdbPTDT->setObjectName(QStringLiteral("rdbPTDT"));
    rdbFZDJ = new QRadioButton(QStringLiteral("分组叠加"), p0);
    rdbFZDJ->setObjectName(QStringLiteral("rdbFZDJ"));
    rdbWHDJ = new QRadioButton(QStringLiteral("尾号叠加"), p0);
    rdbWHDJ->setObjectName(QStringLiteral("rdbWHDJ"));
    edtPTDT = new QLineEdit(p0);
    edtPTDT->setObjectName(QStringLiteral("edtPTDT"));
    edtPTDT->setPlaceholderText(QStringLiteral("胆码"));
    edtFZDJ = new QLineEdit(p0);
    edtFZDJ->setObjectName(QStringLiteral("edtFZDJ"));
    edtWHDJ = new QLineEdit(p0);
    edtWHDJ->setObjectName(QStringLiteral("edtWHDJ"));
    btnPTDT = DotButton(p0, "btnPTDT");
    btnPTDT->setProperty("Tag", 0);
    btnFZDJ = DotButton(p0, "btnFZDJ");
    btnWHDJ = DotButton(p0, "btnWHDJ");
    m_bankerGroup = new QButtonGroup(this);
    int r = 0;
    for (auto [radio, edit, button] : {std::tuple{rdbPTDT, edtPTDT, btnPTDT}, std::tuple{rdbFZDJ, edtFZDJ, btnFZDJ},
                                       std::tuple{rdbWHDJ, edtWHDJ, btnWHDJ}}) {
        m_bankerGroup->addButton(radio);
        g0->addWidget(radio, r, 0);
        g0->addWidget(edit, r, 1);
        g0->addWidget(button, r, 2);
        ++r;
    }
    g0->setRowStretch(r, 1);
    g0->setColumnStretch(1, 1);
    pageChipMode->addTab(p0, QStringLiteral("胆拖叠加"));

    // Page 1 "缩水投注".
    auto* p1 = new QWidget;
    auto* g1 = new QGridLayout(p1);
    g1->setContentsMargins(6, 6, 6, 6);
    rdbBZSS = new QRadioButton(QStringLiteral("标准缩水"), p1);
    rdbBZSS->setObjectName(QStringLiteral("rdbBZSS"));
    rdbFSSS = new QRadioButton(QStringLiteral("复式缩水"), p1);
    rdbFSSS->setObjectName(QStringLiteral("rdbFSSS"));
    cbxBZSS = ItemCombo(p1, "cbxBZSS", TChipModePages::BZSSItems(), "中7保6");
    cbxFSSS = ItemCombo(p1, "cbxFSSS", TChipModePages::FSSSItems(), "中7保6");
    cbxFSSSCount = new QComboBox(p1);
    cbxFSSSCount->setObjectName(QStringLiteral("cbxFSSSCount"));
    chkJDSS = new QCheckBox(QStringLiteral("加胆缩水"), p1);
    chkJDSS->setObjectName(QStringLiteral("chkJDSS"));
    edtJDSS = new QLineEdit(p1);
    edtJDSS->setObjectName(QStringLiteral("edtJDSS"));
    btnJDSS = DotButton(p1, "btnJDSS");
    btnJDSS->setProperty("Tag", 1);
    m_shrinkGroup = new QButtonGroup(this);
    m_shrinkGroup->addButton(rdbBZSS);
    m_shrinkGroup->addButton(rdbFSSS);
    g1->addWidget(rdbBZSS, 0, 0);
    g1->addWidget(cbxBZSS, 0, 1);
    g1->addWidget(rdbFSSS, 1, 0);
    g1->addWidget(cbxFSSS, 1, 1);
    g1->addWidget(cbxFSSSCount, 1, 2, 1, 2);
    g1->addWidget(chkJDSS, 2, 0);
    g1->addWidget(edtJDSS, 2, 1, 1, 2);
    g1->addWidget(btnJDSS, 2, 3);
    g1->setRowStretch(3, 1);
    g1->setColumnStretch(1, 1);
    pageChipMode->addTab(p1, QStringLiteral("缩水投注"));

    // Page 2 "注水投注".
    auto* p2 = new QWidget;
    auto* g2 = new QGridLayout(p2);
    g2->setContentsMargins(6, 6, 6, 6);
    rdbStdImmit = new QRadioButton(QStringLiteral("标准注水"), p2);
    rdbStdImmit->setObjectName(QStringLiteral("rdbStdImmit"));
    rdbCoolImmit = new QRadioButton(QStringLiteral("冷号注水"), p2);
    rdbCoolImmit->setObjectName(QStringLiteral("rdbCoolImmit"));
    rdbQPL = new QRadioButton(QStringLiteral("全排组合 （中N保N）"), p2);
    rdbQPL->setObjectName(QStringLiteral("rdbQPL"));
    cbxShotMin = ItemCombo(p2, "cbxShotMin", TChipModePages::ShotItems(), "4");
    cbxShotMax = ItemCombo(p2, "cbxShotMax", TChipModePages::ShotItems(), "6");
    edtCoolImmit = new QLineEdit(p2);
    edtCoolImmit->setObjectName(QStringLiteral("edtCoolImmit"));
    btnCoolImmit = DotButton(p2, "btnCoolImmit");
    m_immitGroup = new QButtonGroup(this);
    for (QRadioButton* b : {rdbStdImmit, rdbCoolImmit, rdbQPL}) m_immitGroup->addButton(b);
    auto* shots = new QHBoxLayout;
    shots->addWidget(cbxShotMin);
    shots->addWidget(new QLabel(QStringLiteral("≤复式猜中≤"), p2));
    shots->addWidget(cbxShotMax);
    shots->addStretch(1);
    g2->addWidget(rdbStdImmit, 0, 0);
    g2->addLayout(shots, 0, 1, 1, 2);
    g2->addWidget(rdbCoolImmit, 1, 0);
    g2->addWidget(edtCoolImmit, 1, 1);
    g2->addWidget(btnCoolImmit, 1, 2);
    g2->addWidget(rdbQPL, 2, 0, 1, 3);
    g2->setRowStretch(3, 1);
    g2->setColumnStretch(1, 1);
    pageChipMode->addTab(p2, QStringLiteral("注水投注"));

    ShowPanel(TChipPanel{});
    return pageChipMode;
}

void TfrmMain::ConnectCommands() {
    connect(Action("actFileLotteryType"), &QAction::triggered, this, Guarded([this] { LotteryTypeClick(); }));
    connect(Action("actCodeSelectAll"), &QAction::triggered, this, [this] { fraChipCode1->SelectAll(true); });
    connect(Action("actCodeClearAll"), &QAction::triggered, this, [this] { fraChipCode1->SelectAll(false); });
    connect(Action("actCodeRandom"), &QAction::triggered, this, Guarded([this] { fraChipCode1->RandomSelect(); }));
    connect(Action("actCodeSmart"), &QAction::triggered, this, Guarded([this] { fraChipCode1->SmartSelect(); }));
    connect(cbxIssue, &QComboBox::currentIndexChanged, this, Guarded([this] { IssueChanged(); }));
    connect(pageChipMode, &QTabWidget::currentChanged, this, [this] { ModeClick(); });
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(rdbPTDT), static_cast<QAbstractButton*>(rdbFZDJ),
                               static_cast<QAbstractButton*>(rdbWHDJ), static_cast<QAbstractButton*>(rdbBZSS),
                               static_cast<QAbstractButton*>(rdbFSSS), static_cast<QAbstractButton*>(chkJDSS),
                               static_cast<QAbstractButton*>(rdbStdImmit), static_cast<QAbstractButton*>(rdbCoolImmit),
                               static_cast<QAbstractButton*>(rdbQPL)})
        connect(b, &QAbstractButton::toggled, this, [this] { ModeClick(); });
    // A choice made here is the one shown again once a lottery or compound
    // count offers it; refills change the combos with their signals blocked.
    connect(cbxBZSS, &QComboBox::currentIndexChanged, this, [this] {
        if (cbxBZSS->currentIndex() >= 0) m_bzssChoice = S(cbxBZSS->currentText());
        ModeClick();
    });
    connect(cbxFSSS, &QComboBox::currentIndexChanged, this, [this] {
        if (cbxFSSS->currentIndex() >= 0) m_fsssChoice = S(cbxFSSS->currentText());
        ModeClick();
    });
    connect(cbxFSSSCount, &QComboBox::currentIndexChanged, this, [this] { RefillCompoundWheelCombo(); });
    connect(btnPTDT, &QToolButton::clicked, this, Guarded([this] { BankerPickClick(0); }));
    connect(btnJDSS, &QToolButton::clicked, this, Guarded([this] { BankerPickClick(1); }));
    connect(btnFZDJ, &QToolButton::clicked, this, Guarded([this] { FZDJClick(); }));
    connect(btnWHDJ, &QToolButton::clicked, this, Guarded([this] { WHDJClick(); }));
    connect(btnCoolImmit, &QToolButton::clicked, this, Guarded([this] { CoolImmitClick(); }));
}

void TfrmMain::BuildFilterPanel() {
    TfrmMainBase::BuildFilterPanel();
    fraBitChip1->InitEntry(QString());
    // Smart selection comes with the statistics windows; until they register
    // it, its command is disabled like the grid's button.
    EnableByHook(Action("actCodeSmart"), TfraChipCode::HasSmartChipRunner());
}

// ---------------------------------------------------------------------------
// The lottery

void TfrmMain::LoadCurLottery() {
    const int id = AppIni->ReadInteger(kSystem, "CurLotteryID", 1);
    TLotteryInfo info;
    if (m_dm) m_dm->GetLotteryInfo(id, info);
    // A lottery deleted since the last run gives way to the first one.
    if (info.ACount <= 0 && id != 1 && m_dm) m_dm->GetLotteryInfo(1, info);
    CurLottery = info;
}

void TfrmMain::SaveCurLottery() { AppIni->WriteInteger(kSystem, "CurLotteryID", CurLottery.LotteryID); }

void TfrmMain::ApplyLottery(const TLotteryInfo& lottery) {
    CurLottery = lottery;
    if (m_dm) m_dm->SetCurLottery(lottery);
    if (auto* chip = dynamic_cast<TVekChip*>(&Chip())) chip->SetLottery(lottery);
    ResultLib().SetLottery(lottery);
    lblLotteryName->setText(Q(lottery.LotteryName));
    const TLotteryPanelInfo info = m_dm ? LotteryPanelInfo(*m_dm, lottery) : TLotteryPanelInfo{};
    {
        const QSignalBlocker block(cbxIssue);
        FillIssues(cbxIssue, info.Issues);
        cbxIssue->setCurrentIndex(info.CurrentIssue);
        m_currentIssueShown = S(cbxIssue->currentText());
    }
    IssueChanged();
    fraChipCode1->ApplyNumberRange(lottery.ZoneA);
    fraBitChip1->ShowPositions(lottery.ACount);
    {
        const QString kept = cbxFSSSCount->currentText();
        cbxFSSSCount->clear();
        for (const std::string& s : info.FSSSCountItems) cbxFSSSCount->addItem(Q(s));
        cbxFSSSCount->setCurrentIndex(cbxFSSSCount->count() > 0 ? 0 : -1);
        (void)kept;
    }
    if (RefillWheelCombo(cbxBZSS, TChipModePages::OfferedBZSS(lottery), m_bzssChoice)) ModeClick();
    RefillCompoundWheelCombo();
    BigCodeMin = info.BigCodeMin;
}

void TfrmMain::RefillCompoundWheelCombo() {
    if (RefillWheelCombo(cbxFSSS, TChipModePages::OfferedFSSS(S(cbxFSSSCount->currentText())), m_fsssChoice))
        ModeClick();
}

void TfrmMain::RefreshIssueList() {
    if (!m_dm) return;
    const QString kept = cbxIssue->currentText();
    const TLotteryPanelInfo info = LotteryPanelInfo(*m_dm, CurLottery);
    {
        const QSignalBlocker block(cbxIssue);
        FillIssues(cbxIssue, info.Issues);
        // An issue the user chose stays chosen while it is listed; a box on
        // the current issue (or on none) follows the lottery's rule to the
        // current issue now, as after a lottery choice: draws just typed or
        // imported move it on.
        const int at = S(kept) == m_currentIssueShown ? -1 : cbxIssue->findText(kept);
        cbxIssue->setCurrentIndex(at >= 0 ? at : info.CurrentIssue);
        m_currentIssueShown =
            info.CurrentIssue >= 0 ? info.Issues[static_cast<size_t>(info.CurrentIssue)] : std::string();
    }
    IssueChanged();
}

void TfrmMain::IssueChanged() {
    const std::string issue = S(cbxIssue->currentText());
    if (!m_dm) return;
    const TIssueInfo info = vek::IssueChanged(*m_dm, CurLottery.LotteryID, issue);
    CurIssue = info.Issue;
    CurKjResult = info.KjResult;
    lblIssueTime->setText(Q(info.TimeText));
    // Every lottery choice, draw change and issue move passes here: the
    // windows kept open follow them.
    KeptWindowsFollowLottery();
}

void TfrmMain::LotteryTypeClick() {
    if (!m_dm) return;
    TfrmLotterySelect dlg(*m_dm, this);
    dlg.exec();
    // A deleted current lottery is replaced even when the selector was
    // cancelled: the window never shows a lottery that no longer exists.
    const int chosen = dlg.Chosen() && dlg.SelectedLotteryID() > 0 ? dlg.SelectedLotteryID()
                                                                     : dlg.ReplacementLotteryID();
    if (chosen > 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TLotteryInfo info;
        m_dm->GetLotteryInfo(chosen, info);
        ApplyLottery(info);
        RefreshLotteryMenu();
        QApplication::restoreOverrideCursor();
        ListAfterLotteryChange();
    }
    RefreshLotteryMenu();
}

void TfrmMain::RefreshLotteryMenu() {
    popChipSelect->clear();
    std::vector<std::string> keys;
    AppIni->ReadSection(kQuickSection, keys);
    for (const std::string& key : keys) {
        QMenu* item = popChipSelect->addMenu(Q(key));
        const QString k = Q(key);
        QAction* choose = item->addAction(QStringLiteral("选择"));
        connect(choose, &QAction::triggered, this, Guarded([this, item] {
                    const QString caption = item->title();
                    const qsizetype paren = caption.indexOf(QLatin1Char('('));
                    SwitchLottery(paren < 0 ? caption : caption.left(paren));
                }));
        QAction* remove = item->addAction(QStringLiteral("删除"));
        connect(remove, &QAction::triggered, this, Guarded([this, k] { DeleteQuickSwitch(k); }));
    }
    btnQuickSwitch->setEnabled(!keys.empty());
    btnQuickSwitch->setToolTip(keys.empty() ? QStringLiteral("在“选择彩票”中可把玩法加入快捷菜单")
                                            : QStringLiteral("快捷切换玩法"));
}

void TfrmMain::SwitchLottery(const QString& key) {
    const int id = AppIni->ReadInteger(kQuickSection, S(key), 1000000);
    TLotteryInfo info;
    if (m_dm) m_dm->GetLotteryInfo(id, info);
    if (info.ACount <= 0) {
        TShareFuncUi::ShowWarning(
            QStringLiteral("该玩法可能被删除,建议您删除此快捷或对玩法进行检测重新添加快捷！"), this);
        return;
    }
    ApplyLottery(info);
    ListAfterLotteryChange();
}

void TfrmMain::DeleteQuickSwitch(const QString& key) {
    AppIni->DeleteKey(kQuickSection, S(key));
    RefreshLotteryMenu();
}

// ---------------------------------------------------------------------------
// The panel

std::string TfrmMain::GetCodes() {
    if (pageCode->currentIndex() == 1) {
        try {
            return TVekFunc::MergePositionGroups(S(fraBitChip1->GetCodes()));
        } catch (const VekError&) {
            return {};
        }
    }
    return S(fraChipCode1->GetCodes());
}

std::string TfrmMain::GetPositionCodes() {
    return pageCode->currentIndex() == 1 ? S(fraBitChip1->GetCodes()) : S(fraChipCode1->GetCodes());
}

void TfrmMain::SetCodes(const std::string& text) {
    if (pageCode->currentIndex() == 1)
        fraBitChip1->SetCodes(Q(text));
    else
        fraChipCode1->SetCodes(Q(text));
}

void TfrmMain::SetCurrentChip(const std::string& text) { CurChipBytes = TVekResult::CodesToBytes(text); }

std::string TfrmMain::GetShrinkOptions(int) { return {}; }

std::string TfrmMain::GetChipMode() {
    TChipPanel panel;
    StorePanel(panel);
    return panel.Modes.ModeName();
}

void TfrmMain::StorePanel(TChipPanel& panel) {
    panel.Issue = S(cbxIssue->currentText());
    panel.EntryKind = pageCode->currentIndex() == 1 ? 1 : 0;
    panel.Codes = GetCodes();
    panel.PositionCodes = GetPositionCodes();
    TChipModePages& m = panel.Modes;
    m.Page = pageChipMode->currentIndex();
    m.Banker = rdbPTDT->isChecked()   ? TBankerRadio::PTDT
               : rdbFZDJ->isChecked() ? TBankerRadio::FZDJ
               : rdbWHDJ->isChecked() ? TBankerRadio::WHDJ
                                      : TBankerRadio::None;
    m.PTDT = S(edtPTDT->text());
    m.FZDJ = S(edtFZDJ->text());
    m.WHDJ = S(edtWHDJ->text());
    m.Shrink = rdbBZSS->isChecked() ? TShrinkRadio::BZSS : rdbFSSS->isChecked() ? TShrinkRadio::FSSS : TShrinkRadio::None;
    m.BZSS = S(cbxBZSS->currentText());
    m.FSSS = S(cbxFSSS->currentText());
    m.FSSSCount = S(cbxFSSSCount->currentText());
    m.JDSS = chkJDSS->isChecked();
    m.JDSSCodes = S(edtJDSS->text());
    m.Immit = rdbStdImmit->isChecked()    ? TImmitRadio::Standard
              : rdbCoolImmit->isChecked() ? TImmitRadio::Cold
              : rdbQPL->isChecked()       ? TImmitRadio::Full
                                          : TImmitRadio::None;
    m.ShotMin = S(cbxShotMin->currentText());
    m.ShotMax = S(cbxShotMax->currentText());
    m.CoolImmit = S(edtCoolImmit->text());
}

void TfrmMain::ShowPanel(const TChipPanel& panel) {
    if (fraChipCode1) {
        pageCode->setCurrentIndex(panel.EntryKind == 1 ? 1 : 0);
        if (panel.EntryKind == 1)
            fraBitChip1->SetCodes(Q(panel.PositionCodes));
        else
            fraChipCode1->SetCodes(Q(panel.Codes));
        if (!panel.Issue.empty() || cbxIssue->count() > 0) {
            cbxIssue->setCurrentIndex(cbxIssue->findText(Q(panel.Issue)));
            IssueChanged();
        }
    }
    const TChipModePages& m = panel.Modes;
    // Radios of one page are exclusive; "none" clears the page's group.
    auto setGroup = [](QButtonGroup* group, QAbstractButton* checked) {
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) b->setChecked(b == checked);
        group->setExclusive(true);
    };
    setGroup(m_bankerGroup, m.Banker == TBankerRadio::PTDT   ? rdbPTDT
                            : m.Banker == TBankerRadio::FZDJ ? rdbFZDJ
                            : m.Banker == TBankerRadio::WHDJ ? rdbWHDJ
                                                             : nullptr);
    edtPTDT->setText(Q(m.PTDT));
    edtFZDJ->setText(Q(m.FZDJ));
    edtWHDJ->setText(Q(m.WHDJ));
    setGroup(m_shrinkGroup, m.Shrink == TShrinkRadio::BZSS   ? rdbBZSS
                            : m.Shrink == TShrinkRadio::FSSS ? rdbFSSS
                                                             : nullptr);
    // The compound count first: it decides which 复式缩水 settings are offered.
    if (!m.FSSSCount.empty()) SelectText(cbxFSSSCount, m.FSSSCount);
    RefillCompoundWheelCombo();
    if (SelectWheelText(cbxBZSS, m.BZSS)) m_bzssChoice = m.BZSS;
    if (SelectWheelText(cbxFSSS, m.FSSS)) m_fsssChoice = m.FSSS;
    chkJDSS->setChecked(m.JDSS);
    edtJDSS->setText(Q(m.JDSSCodes));
    setGroup(m_immitGroup, m.Immit == TImmitRadio::Standard ? rdbStdImmit
                           : m.Immit == TImmitRadio::Cold   ? rdbCoolImmit
                           : m.Immit == TImmitRadio::Full   ? rdbQPL
                                                            : nullptr);
    SelectText(cbxShotMin, m.ShotMin);
    SelectText(cbxShotMax, m.ShotMax);
    edtCoolImmit->setText(Q(m.CoolImmit));
    pageChipMode->setCurrentIndex(m.Page);
    ModeClick();
}

bool TfrmMain::SaveToChip(TChipBase& chip) {
    TChipPanel panel;
    StorePanel(panel);
    CurChipCode = panel.Codes;
    return panel.SaveToChip(chip, CurTZFile);
}

bool TfrmMain::LoadFromChip(const TChipBase& chip) {
    TChipPanel panel;
    StorePanel(panel);
    try {
        panel.LoadFromChip(chip);
    } catch (const VekError&) {
        return false;
    }
    // A wheel the combos do not offer would show as another one: refused,
    // as the plan loader refuses it.
    if (!panel.Modes.UnofferedWheel(CurLottery).empty()) return false;
    ShowPanel(panel);
    return true;
}

void TfrmMain::ClearEntry() {
    fraChipCode1->ClearCodes();
    fraBitChip1->SetCodes(QString());
    // The modes' settings belong to the old plan as much as its numbers.
    for (QLineEdit* e : {edtPTDT, edtFZDJ, edtWHDJ, edtJDSS, edtCoolImmit}) e->clear();
    chkJDSS->setChecked(false);
}

void TfrmMain::ModeClick() {
    if (!pageChipMode || !cbxShotMax) return;
    edtPTDT->setEnabled(rdbPTDT->isChecked());
    btnPTDT->setEnabled(rdbPTDT->isChecked());
    edtFZDJ->setEnabled(rdbFZDJ->isChecked());
    btnFZDJ->setEnabled(rdbFZDJ->isChecked());
    edtWHDJ->setEnabled(rdbWHDJ->isChecked());
    btnWHDJ->setEnabled(rdbWHDJ->isChecked());
    cbxBZSS->setEnabled(rdbBZSS->isChecked());
    cbxFSSS->setEnabled(rdbFSSS->isChecked());
    cbxFSSSCount->setEnabled(rdbFSSS->isChecked());
    edtJDSS->setEnabled(chkJDSS->isChecked());
    btnJDSS->setEnabled(chkJDSS->isChecked());
    cbxShotMin->setEnabled(rdbStdImmit->isChecked());
    cbxShotMax->setEnabled(rdbStdImmit->isChecked());
    edtCoolImmit->setEnabled(rdbCoolImmit->isChecked());
    btnCoolImmit->setEnabled(rdbCoolImmit->isChecked());
    if (!lblChipMod) return;
    TChipPanel panel;
    panel.Modes.Page = pageChipMode->currentIndex();
    StorePanel(panel);
    lblChipMod->setText(Q(panel.Modes.ModeCaption()));
}

// ---------------------------------------------------------------------------
// The settings dialogs of the modes

void TfrmMain::BankerPickClick(int tag) {
    CurChipCode = GetCodes();
    QLineEdit* edit = tag == 0 ? edtPTDT : edtJDSS;
    TfrmSelectBall dlg(this);
    if (tag == 0)
        dlg.EnableCodes(Q(CurChipCode), true);
    else
        dlg.EnableCodes(Q(CurChipCode), false);
    dlg.SetCodes(edit->text());
    if (dlg.exec() == QDialog::Accepted) edit->setText(dlg.GetCodes());
}

void TfrmMain::FZDJClick() {
    TfrmFZDJSet dlg(this);
    dlg.LoadSettings(edtFZDJ->text());
    CurChipCode = GetCodes();
    dlg.fraChipCode1->EnableCodes(Q(CurChipCode), true);
    dlg.exec();
    if (dlg.Cancelled) return;
    edtFZDJ->setText(dlg.Lines().join(QLatin1Char(';')));
    rdbFZDJ->setChecked(true);
}

void TfrmMain::WHDJClick() {
    TfrmWHDJSet dlg(this);
    dlg.LoadSettings(edtWHDJ->text());
    dlg.exec();
    if (dlg.Cancelled) return;
    edtWHDJ->setText(dlg.Lines().join(QLatin1Char(';')));
    rdbWHDJ->setChecked(true);
}

void TfrmMain::CoolImmitClick() {
    CurChipCode = GetCodes();
    TfrmCoolImmit dlg(this);
    dlg.fraChipCode1->EnableCodes(Q(CurChipCode), false);
    dlg.SetText(edtCoolImmit->text());
    if (dlg.exec() == QDialog::Accepted) edtCoolImmit->setText(dlg.GetText());
}

}  // namespace vek
