/*
 * Puts a tool box beside the stat window's chart, with a page for all numbers and one for each
 * position of a draw, and a legend below it. The buttons carry the stat window's own actions. A
 * number trend has the kind 11010 + n, where n is the position and 0 means every position. When
 * the lottery changes, FollowLottery renews the issues, then the pages, and redraws only if the
 * window is visible and has a kind; a hidden window is redrawn by ShowInstance, which starts at
 * position 0 again.
 */
#include "app/stat/frm_chip_assistant.h"

#include <QAction>
#include <algorithm>
#include <QLabel>
#include <QPointer>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"

namespace vek {

namespace {

// The QPointer turns null by itself when the window is deleted, so Instance() then returns null
// and ShowInstance makes a new one.
QPointer<TfrmChipAssistant>& TheInstance() {
    static QPointer<TfrmChipAssistant> instance;
    return instance;
}

// Indexed by group number: one entry for all numbers plus kPositions. Raising kPositions needs
// another caption here.
const char* const kGroupCaptions[] = {"全部号码",   "第一位号码", "第二位号码", "第三位号码",
                                      "第四位号码", "第五位号码", "第六位号码", "第七位号码"};

// The actions of group n: all numbers, or the four trends of position n.
QStringList GroupActions(int n) {
    if (n == 0)
        return {QStringLiteral("actCommCodeCount"), QStringLiteral("actCommCodeSeq"), QStringLiteral("actCommCodeSum"),
                QStringLiteral("actCommOther"),     QStringLiteral("actZstCode0"),    QStringLiteral("actCodeMiss")};
    QStringList out;
    // The position is appended to each stem: n = 3 gives actZstCode3, actZstCodeOdd3,
    // actZstCodeLarge3 and actZstCodePrime3.
    for (const char* stem : {"actZstCode", "actZstCodeOdd", "actZstCodeLarge", "actZstCodePrime"})
        out << QString::fromLatin1(stem) + QString::number(n);
    return out;
}

}  // namespace

TfrmChipAssistant::TfrmChipAssistant(QWidget* parent, TdmLottery* dm) : TfrmStat(parent, dm), TKeptWindow(this) {
    setObjectName(QStringLiteral("frmChipAssistant"));
    setWindowTitle(QStringLiteral("投注助手"));
    setProperty("HelpContext", HelpTopic::kChipAssistant);
    lblHeader->setText(QStringLiteral("投注助手"));

    UpdateGroups();

    // ShowStat writes into this label, so it must exist before a statistic is shown.
    lblInfo = new QLabel(QStringLiteral("感谢您使用Quorva软件！"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    InfoLayout()->addWidget(lblInfo);
    MarkFollowed();
}

void TfrmChipAssistant::ShowStat(int kind) {
    TfrmStat::ShowStat(kind);
    lblInfo->setText(QString::fromUtf8(ChipAssistantLegend(kind).data()));
}

void TfrmChipAssistant::UpdateGroups() {
    // The upper bound keeps n inside kGroupCaptions in the loop below.
    const int count = std::clamp(static_cast<int>(CurLottery.ZoneA.KjBaseCodeCount), 0, static_cast<int>(kPositions));
    if (grpbarList && grpCode.size() == count + 1) return;
    // A tool box cannot hide a group: another lottery gets a bar of its own.
    const int current = grpbarList ? grpbarList->currentIndex() : 0;
    // The pages and their buttons go with the box, so the pointers in grpCode must be dropped too.
    // The actions stay, as a tool button does not own its default action.
    delete grpbarList;
    grpCode.clear();
    grpbarList = new QToolBox(this);
    grpbarList->setObjectName(QStringLiteral("grpbarList"));
    grpbarList->setMinimumWidth(170);
    for (int n = 0; n <= count; ++n) {
        auto* page = new QWidget(grpbarList);
        page->setObjectName(QStringLiteral("grpCode%1").arg(n));
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(2, 2, 2, 2);
        v->setSpacing(1);
        for (const QString& name : GroupActions(n)) {
            auto* b = new QToolButton(page);
            b->setDefaultAction(StatAction(name));
            b->setObjectName(QStringLiteral("btn_") + name);
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            v->addWidget(b);
        }
        v->addStretch(1);
        grpCode << page;
        grpbarList->addItem(page, QString::fromUtf8(kGroupCaptions[n]));
    }
    // With page 7 open, a lottery of five positions opens page 5.
    grpbarList->setCurrentIndex(std::min(current, count));
    SideLayout()->addWidget(grpbarList, 1);
}

void TfrmChipAssistant::FollowLottery() {
    FillIssueRange();
    UpdateGroups();
    // A window being shown starts on every position anyway (ShowInstance).
    if (!isVisible() || StatKind() == 0) return;
    // The trend of a position the new lottery's draws do not have gives way
    // to the trend of every position.
    const int position = StatKind() >= 11010 && StatKind() < 11050 ? StatKind() % 10 : 0;
    // Kind 11026 gives position 6. With five positions grpCode has six pages, 0 to 5, so 6 is out
    // of range and the chart falls back to position 0. Kinds outside the trends count as position
    // 0 and are just refreshed.
    RunGuarded([this, position] {
        if (position >= grpCode.size())
            ShowPositionChart(0);
        else
            Refresh();
    });
}

void TfrmChipAssistant::ShowPositionChart(int n) {
    // Only the choice of page depends on this check; the chart below is drawn in either case.
    if (n >= 0 && n < grpCode.size()) grpbarList->setCurrentWidget(grpCode[n]);
    Engine().StatTitle = "号码走势图";
    ShowStat(11010 + n);
}

TfrmChipAssistant* TfrmChipAssistant::Instance() { return TheInstance().data(); }

TfrmChipAssistant* TfrmChipAssistant::ShowInstance(QWidget* mainWindow) {
    QPointer<TfrmChipAssistant>& w = TheInstance();
    if (!w) w = new TfrmChipAssistant(mainWindow);
    ShowKeptWindow(*w);
    w->ShowPositionChart(0);
    return w;
}

}  // namespace vek
