// Plans of the main window: the whole of panels ① and ② in one file, or one
// of its parts.

#include "app/common/frm_base.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/main/frm_main_base.h"
#include "app/main/result_model.h"
#include "engine/chip/chip_base.h"
#include "engine/common/errors.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/filter.h"
#include "engine/filter/filter_factory.h"
#include "engine/main/chip_panel.h"
#include "engine/main/plan.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vek {

namespace {

QString Filter() { return QString::fromUtf8(TPlanFile::kFileFilter); }
QString Ext() { return QString::fromUtf8(TPlanFile::kExtension); }

// The refusal of a plan, with the reason when there is one: a file the user
// may not read is mended differently from a file that is no plan.
void ShowLoadFailed(const std::string& why, QWidget* owner) {
    QString text = QString::fromUtf8(TPlanFile::kLoadFailed);
    if (!why.empty()) text += QStringLiteral("\r\n") + Q(why);
    TShareFuncUi::ShowWarning(text, owner);
}

// The values a plan held that were left out, for the user to mend, and an
// issue other than the lottery's current one that the plan set (CurIssue is
// what the issue list now shows).
void ShowLoaded(const std::vector<std::string>& bad, const std::string& planIssue, TdmLottery* dm, QWidget* owner) {
    std::string note;
    if (dm) {
        const TLotteryPanelInfo info = LotteryPanelInfo(*dm, CurLottery);
        const std::string current = info.CurrentIssue >= 0 ? info.Issues[info.CurrentIssue] : std::string();
        const bool drawn = !CurIssue.empty() && !dm->GetDrawResult(CurLottery.LotteryID, CurIssue, 0, false).empty();
        note = TPlanFile::IssueNote(planIssue, CurIssue, current, drawn);
    }
    const std::string text = TPlanFile::LoadedMessage(bad, note);
    if (!text.empty()) TShareFuncUi::ShowWarning(Q(text), owner);
}

}  // namespace

bool TfrmMainBase::SavePlan(const std::string& fileName, std::string* error) {
    if (!m_chip || !m_filterFactory) return false;
    StorePanel(m_panel);
    ReadFilterArea();
    TPlanTarget target = PlanTarget();
    return TPlanFile::SavePlan(fileName, target, error);
}

bool TfrmMainBase::LoadPlan(const std::string& fileName, std::string* error) {
    if (!m_chip || !m_filterFactory) return false;
    StorePanel(m_panel);
    ReadFilterArea();
    TPlanTarget target = PlanTarget();
    const TFilterContext ctx = MakeFilterContext();
    target.Check = &ctx;
    if (!TPlanFile::LoadPlan(fileName, target, error)) return false;
    ShowPanel(m_panel);
    ShowFilterArea();
    ProjModified = false;
    // What the line said about the list belonged to the work before the plan.
    ClearListStatus();
    ShowLoaded(target.BadValues, m_panel.Issue, m_dm.get(), this);
    return true;
}

void TfrmMainBase::LoadLastPlanAtStart() {
    TPlanTarget target = PlanTarget();
    StorePanel(m_panel);
    ReadFilterArea();
    std::string message;
    if (TPlanFile::LoadLastPlan(*AppIni, LastProjFile, target, &message)) {
        ShowPanel(m_panel);
        ShowFilterArea();
        ProjModified = false;
    }
    // Said before the user works on: the close writes the file anew.
    if (!message.empty()) TShareFuncUi::ShowWarning(Q(message), this);
}

bool TfrmMainBase::SaveChipPlan(const std::string& fileName) {
    if (!m_chip) return false;
    StorePanel(m_panel);
    TPlanTarget target = PlanTarget();
    std::string error;
    if (TPlanFile::SaveChipPlan(fileName, target, &error)) return true;
    if (!error.empty()) TShareFuncUi::ShowWarning(Q(error), this);
    return false;
}

bool TfrmMainBase::LoadChipPlan(const std::string& fileName, std::string* error) {
    if (!m_chip) return false;
    StorePanel(m_panel);
    TPlanTarget target = PlanTarget();
    const TFilterContext ctx = MakeFilterContext();
    target.Check = &ctx;
    if (!TPlanFile::LoadChipPlan(fileName, target, error)) return false;
    ShowPanel(m_panel);
    ShowLoaded(target.BadValues, m_panel.Issue, m_dm.get(), this);
    return true;
}

bool TfrmMainBase::SavePlanParts(const std::string& fileName, bool withChip, bool withFilter) {
    if (!m_chip || !m_filterFactory) return false;
    StorePanel(m_panel);
    ReadFilterArea();
    TPlanTarget target = PlanTarget();
    return TPlanFile::SavePlanParts(fileName, target, withChip, withFilter);
}

void TfrmMainBase::NewPlanClick() {
    // A modified plan is not thrown away unasked, as on closing.
    if (ProjModified && !AskSavePlan()) return;
    ReadFilterArea();
    m_area.Clear();
    ShowFilterArea();
    // Nothing of the old plan stays on show, and what is shown is what every
    // action works on: the bets are emptied from the list's file too, behind
    // an undo snapshot that 过滤恢复 brings back. A list that cannot be
    // emptied stays, shown as it is.
    if (EmptyListUndoably()) {
        edtCurPage->setText(QStringLiteral("1"));
        for (QPushButton* b : {btnPriorPage, btnNextPage, btnJumpPage}) b->setEnabled(false);
        stpChip->clear();
    }
    ProjModified = false;
    ClearEntry();
}

void TfrmMainBase::LoadPlanClick() {
    const QString file = m_dialogs->SelectOpenFile(Filter(), Q(DefaultChipDir));
    if (file.isEmpty()) return;
    std::string error;
    if (LoadPlan(file.toStdString(), &error))
        ProjModified = false;
    else
        ShowLoadFailed(error, this);
}

bool TfrmMainBase::SavePlanClick() {
    const QString file = m_dialogs->SelectSaveFile(
        Filter(), Q(DefaultChipDir), Q(TPlanFile::ProposedName(CurIssue, CurLottery.LotteryName, false)), Ext());
    if (file.isEmpty()) return false;
    std::string why;
    if (SavePlan(file.toStdString(), &why)) {
        TShareFuncUi::ShowInfo(QString::fromUtf8(TPlanFile::kSaved), this);
        ProjModified = false;
        return true;
    }
    // The reason tells a plan too large apart from settings the generator
    // refuses.
    QString text = QString::fromUtf8(TPlanFile::kSaveFailed);
    if (!why.empty()) text += QStringLiteral("\r\n") + Q(why);
    TShareFuncUi::ShowWarning(text, this);
    return false;
}

void TfrmMainBase::FileLoadChipSetClick() {
    const QString file = m_dialogs->SelectOpenFile(Filter(), QString());
    if (file.isEmpty()) return;
    std::string error;
    if (!LoadChipPlan(file.toStdString(), &error)) ShowLoadFailed(error, this);
}

void TfrmMainBase::FileSaveChipSetClick() {
    const QString file = m_dialogs->SelectSaveFile(
        Filter(), QString(), Q(TPlanFile::ProposedName(CurIssue, CurLottery.LotteryName, false)), Ext());
    if (!file.isEmpty()) SaveChipPlan(file.toStdString());
}

void TfrmMainBase::FileLoadFltSetClick() {
    const QString file = m_dialogs->SelectOpenFile(Filter(), QString());
    if (file.isEmpty()) return;
    try {
        LoadFilterSet(file.toStdString());
    } catch (const VekError& e) {
        ShowLoadFailed(e.what(), this);
    }
}

void TfrmMainBase::FileSaveFltSetClick() {
    const QString file = m_dialogs->SelectSaveFile(
        Filter(), QString(), Q(TPlanFile::ProposedName(CurIssue, CurLottery.LotteryName, true)), Ext());
    if (file.isEmpty() || !m_filterFactory) return;
    ReadFilterArea();
    TPlanTarget target = PlanTarget();
    std::string error;
    if (!TPlanFile::SaveFilterPlan(file.toStdString(), target, &error) && !error.empty())
        TShareFuncUi::ShowWarning(Q(error), this);
}

}  // namespace vek
