// Panel ③ of the main window: generation, the paged bet result and the
// commands of the result menu.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#include "app/chip/fra_chip_code.h"
#include "app/chip/frm_chip_edit.h"
#include "app/common/frm_progress.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/main/frm_main_base.h"
#include "app/main/result_model.h"
#include "engine/chip/chip_base.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/undo.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/data/dm_lottery.h"
#include "engine/main/result_edit.h"

namespace vek {

namespace {

// The bet library of the list's own lottery when the list was kept across a
// change of lottery (null otherwise): such bets are saved, sorted and
// shuffled as the bets they are.
std::unique_ptr<TVekResult> ForeignListLib(const TVekResult& lib) {
    if (ListLottery().LotteryID == lib.Lottery().LotteryID) return nullptr;
    return std::make_unique<TVekResult>(ListLottery(), lib.CurTZFile());
}

using WaitCursor = TWaitCursor;

// The text of the first record of a bet file, the padding dropped; empty
// when the file holds none.
std::string FirstRecordText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char head[TChipFileHeader::kSize] = {};
    if (!in.read(head, sizeof head)) return {};
    const TChipFileHeader h = TChipFileHeader::Decode(head);
    if (h.RecordCount <= 0 || h.RecordSize <= 0 || h.RecordSize > 4096) return {};
    std::string record(static_cast<size_t>(h.RecordSize), ' ');
    in.read(record.data(), h.RecordSize);
    record.resize(static_cast<size_t>(in.gcount()));
    const size_t end = record.find_last_not_of(" \0");
    return end == std::string::npos ? std::string() : record.substr(0, end + 1);
}

}  // namespace

const TVekResult& TfrmMainBase::ListLib() {
    const TLotteryInfo& whose = ListLottery();
    if (whose.LotteryID == m_resultLib->Lottery().LotteryID) return *m_resultLib;
    if (!m_listLib || m_listLib->Lottery().LotteryID != whose.LotteryID)
        m_listLib = std::make_unique<TVekResult>(whose, m_resultLib->CurTZFile());
    return *m_listLib;
}

TUnDoList* TfrmMainBase::UndoForReplace(bool* taken) {
    *taken = false;
    if (!m_undo || ListLottery().LotteryID == CurLottery.LotteryID) return m_undo.get();
    *taken = m_undo->SaveSnapshot(ListLottery());
    return nullptr;
}

bool TfrmMainBase::ViewEmpty() const {
    const TResultRow* first = m_resultModel->Row(0);
    return !first || QString::fromStdString(first->Text).trimmed().isEmpty();
}


bool TfrmMainBase::RefusedForeignList(std::string_view action) { return vek::RefusedForeignList(action, this); }

TfrmMainBase::TListState TfrmMainBase::ReadListState() const {
    TListState s;
    if (!m_resultLib || (!FileExists(CurTZFile) && !IsFolder(CurTZFile))) return s;
    s.Present = true;
    const TResultCounts c = TResultEdit::ReadCounts(*m_resultLib, CurTZFile);
    if (!c.Damaged.empty()) {
        s.Damaged = c.Damaged;
        return s;
    }
    s.Bets = c.TotalBets;
    s.Pages = c.PageCount;
    if (s.Pages == 0) return s;
    // A sound header says nothing of the records: the page on show is read
    // as the list's own lottery's bets, as the view reads it.
    try {
        const auto foreign = ForeignListLib(*m_resultLib);
        TResultEdit::ReadPage(foreign ? *foreign : *m_resultLib, CurTZFile, std::clamp(CurrentPage(), 1, s.Pages));
    } catch (const FileError& e) {
        s.Damaged = e.what();
    }
    return s;
}

bool TfrmMainBase::TellDamagedList(const TListState& list) {
    if (list.Damaged.empty()) return false;
    m_resultModel->SetPage(TResultPage{});
    ShowDamagedCounts();
    SetListStatus(QStringLiteral("投注结果文件已损坏"));
    m_damagedWarned = Q(list.Damaged);
    TShareFuncUi::ShowWarning(m_damagedWarned, this);
    return true;
}

void TfrmMainBase::ShowDamagedCounts() {
    lblResultCount->setText(QStringLiteral("0"));
    lblTotalPage->setText(QStringLiteral("0"));
}

int TfrmMainBase::CurrentPage() const {
    const int page = m_resultModel->Page().Page;
    return page > 0 ? page : 1;
}

// Only a snapshot that the command's change of the list settled into the
// ring can be undone: a command refused after taking one leaves none.
void TfrmMainBase::SetUndoEnabled(bool enabled) {
    Action("actUnDo")->setEnabled(enabled && m_undo && m_undo->CanUndo());
}

void TfrmMainBase::ShowResultPage(const std::string& file, int page, bool recount) {
    if (!m_resultLib) return;
    const std::string name = file.empty() ? CurTZFile : file;
    try {
        // A folder in place of the file is read, and refused as one.
        if (!FileExists(name) && !IsFolder(name)) return;
        if (recount) ClearListStatus();
        // Shown in the layout of the lottery they belong to.
        const auto foreign = ForeignListLib(*m_resultLib);
        TResultPage p = TResultEdit::ReadPage(foreign ? *foreign : *m_resultLib, name, page);
        p.Page = page;
        m_resultModel->SetPage(std::move(p));
        lstResult->setCurrentIndex(m_resultModel->index(0, 1));
        lstResult->scrollToTop();
        edtCurPage->setText(QString::number(page));
        if (recount) RefreshCounts();
        for (QPushButton* b : {btnPriorPage, btnNextPage, btnJumpPage}) b->setEnabled(true);
    } catch (const FileError& e) {
        // A page holding a record that is no bet is not shown: its bets
        // would be taken for the file's. The damage is told once.
        m_resultModel->SetPage(TResultPage{});
        // The counts read the header alone, which may be sound: the damage
        // told already is still this damage, not to be told again.
        const QString told = m_damagedWarned;
        if (recount) RefreshCounts();
        if (m_damagedWarned.isEmpty()) m_damagedWarned = told;
        ShowDamagedCounts();
        ReportDamagedFile(e.what());
    } catch (const std::exception&) {
        // A page that cannot be read leaves the view as it was; the counts
        // say that the file is damaged.
        if (recount) RefreshCounts();
    }
}

void TfrmMainBase::RefreshCounts() {
    if (!m_resultLib) return;
    const TResultCounts c = TResultEdit::ReadCounts(*m_resultLib, CurTZFile);
    if (c.Damaged.empty()) {
        lblResultCount->setText(QString::number(c.TotalBets));
        lblTotalPage->setText(QString::number(c.PageCount));
        m_damagedWarned.clear();
        // An empty list is every lottery's: whatever emptied it (deleting
        // every row, a pass or a reduction that kept nothing, 过滤恢复 of an
        // empty snapshot), it is the current lottery's from now on, so no
        // action refuses it in another lottery's name and the bets added
        // next are read by the rules they were made by.
        if (c.TotalBets == 0 && ResultLottery.LotteryID != CurLottery.LotteryID) {
            SetResultLottery(CurLottery);
            ClearListStatus();
        } else if (TResultEdit::KeptListLottery(CurTZFile) != ResultLottery.LotteryID) {
            // A change made in place (a deletion, an edit, a sort) leaves the
            // note describing the list before it: noted again, a start after
            // a crash needs no guess at whose bets these are.
            SetResultLottery(ResultLottery);
        }
        // Bets of another lottery still listed after a change of them (a
        // deletion) are named as such again.
        ShowForeignListStatus();
        return;
    }
    ShowDamagedCounts();
    ReportDamagedFile(c.Damaged);
}

void TfrmMainBase::ReportDamagedFile(const std::string& why) {
    SetListStatus(QStringLiteral("投注结果文件已损坏"));
    // Told once per damaged state, not on every page turned.
    const QString text = QString::fromStdString(why);
    if (text == m_damagedWarned) return;
    m_damagedWarned = text;
    TShareFuncUi::ShowWarning(text, this);
}

void TfrmMainBase::SetListStatus(const QString& text) {
    stpInfo->setText(text);
    stpInfo->setToolTip(QString());
    m_listStatus = true;
}

void TfrmMainBase::ClearListStatus() {
    if (!m_listStatus) return;
    stpInfo->setText(QStringLiteral("就绪"));
    m_listStatus = false;
}

void TfrmMainBase::SetResultLottery(const TLotteryInfo& lottery) {
    ResultLottery = lottery;
    if (m_undo) m_undo->SetListLottery(lottery);
    // Kept beside the list for a start after a crash; a list whose lottery
    // cannot be kept is still read right for the rest of this run.
    try {
        TResultEdit::KeepListLottery(CurTZFile, lottery.LotteryID);
    } catch (const std::exception&) {
    }
}

void TfrmMainBase::ListReplaced(const TLotteryInfo& whose, int page) {
    SetResultLottery(whose);
    ShowResultPage(std::string(), page, true);
}

void TfrmMainBase::ShowForeignListStatus() {
    if (ResultLottery.LotteryID != 0 && ResultLottery.LotteryID != CurLottery.LotteryID && m_damagedWarned.isEmpty())
        SetListStatus(Q(TResultEdit::ForeignListStatus(ResultLottery)));
}

TLotteryInfo TfrmMainBase::KnownLottery(int32_t id) const {
    if (id <= 0) return {};
    if (id == CurLottery.LotteryID) return CurLottery;
    TLotteryInfo info;
    try {
        if (m_dm && m_dm->Connected()) m_dm->GetLotteryInfo(id, info);
    } catch (const std::exception&) {
        return {};
    }
    if (info.LotteryID != id || info.LotteryName.empty()) return {};
    return info;
}

TLotteryInfo TfrmMainBase::WhoseBetsListed(const std::vector<int32_t>& prefer) const {
    std::vector<int32_t> ids = prefer;
    ids.push_back(CurLottery.LotteryID);
    for (const int32_t id : TResultEdit::NotedListLotteries(CurTZFile)) ids.push_back(id);
    std::vector<int32_t> tried;
    const auto readsAs = [&](int32_t id, const std::function<bool(const TLotteryInfo&)>& fits) {
        if (id <= 0 || std::find(tried.begin(), tried.end(), id) != tried.end()) return TLotteryInfo{};
        const TLotteryInfo info = KnownLottery(id);
        if (info.LotteryID == 0 || !fits(info)) return TLotteryInfo{};
        tried.push_back(id);
        return TResultEdit::ListReadsAs(CurTZFile, info) ? info : TLotteryInfo{};
    };
    const auto any = [](const TLotteryInfo&) { return true; };
    for (const int32_t id : ids)
        if (const TLotteryInfo info = readsAs(id, any); info.LotteryID != 0) return info;
    // Any other lottery of the database: first those whose single bet has
    // the shape of the list's first bet (many read a bet of fewer numbers as
    // a compound of their own).
    std::vector<int32_t> others;
    if (m_dm && m_dm->Connected()) {
        try {
            const QStringList names =
                Q(m_dm->GetLotteryNames(0)).split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
            for (const QString& name : names) others.push_back(m_dm->GetLotteryID(name.toStdString()));
        } catch (const std::exception&) {
        }
    }
    const std::string first = FirstRecordText(CurTZFile);
    const size_t plus = first.find('+');
    const auto countOf = [](std::string_view zone) {
        int n = 0;
        for (size_t i = 0; i < zone.size(); ++i)
            if (zone[i] != ' ' && (i == 0 || zone[i - 1] == ' ')) ++n;
        return n;
    };
    const int a = countOf(std::string_view(first).substr(0, plus));
    const int b = plus == std::string::npos ? 0 : countOf(std::string_view(first).substr(plus + 1));
    const auto sameShape = [&](const TLotteryInfo& info) {
        return info.ACount == a && (info.HasZoneB ? info.BCount : 0) == b;
    };
    for (const int32_t id : others)
        if (const TLotteryInfo info = readsAs(id, sameShape); info.LotteryID != 0) return info;
    for (const int32_t id : others)
        if (const TLotteryInfo info = readsAs(id, any); info.LotteryID != 0) return info;
    return {};
}

void TfrmMainBase::ReadListLotteryAtStart() {
    if (!FileExists(CurTZFile)) {
        SetResultLottery(CurLottery);
        return;
    }
    const TLotteryInfo noted = KnownLottery(TResultEdit::KeptListLottery(CurTZFile));
    if (noted.LotteryID != 0) {
        // The note was written for this very list: its page is enough to
        // tell that the lottery still takes its bets (a big list is not read
        // whole at every start).
        SetResultLottery(noted);
        if (ReadListState().Damaged.empty()) return;
    }
    // The note is missing, speaks of another list (the run died between the
    // list's rename and its own), names no lottery known, or disagrees with
    // the list: the bets say whose they are.
    const bool hadNote = !TResultEdit::NotedListLotteries(CurTZFile).empty() || FileExists(CurTZFile + ".lot");
    const TLotteryInfo read = WhoseBetsListed({});
    if (read.LotteryID == 0) {
        SetResultLottery(noted.LotteryID != 0 ? noted : CurLottery);
        return;
    }
    SetResultLottery(read);
    if (hadNote && read.LotteryID == CurLottery.LotteryID)
        SetListStatus(QStringLiteral("投注结果旁记录的彩票与投注结果不符，已按“%1”的投注读出").arg(Q(read.LotteryName)));
}

TLotteryInfo TfrmMainBase::LotteryOf(int32_t id) const {
    if (id == 0 || id == ResultLottery.LotteryID) return ListLottery();
    if (id == CurLottery.LotteryID) return CurLottery;
    TLotteryInfo info;
    if (m_dm) m_dm->GetLotteryInfo(id, info);
    return info.LotteryID == id ? info : ListLottery();
}

void TfrmMainBase::ListAfterLotteryChange() {
    const int32_t before = std::exchange(m_lotteryBefore, CurLottery.LotteryID);
    TListState list = ReadListState();
    QString found;
    if (!list.Damaged.empty()) {
        // Not the bets of the lottery it was taken for: read as the lottery
        // now chosen first, then as any, before it is called damaged.
        const TLotteryInfo read = WhoseBetsListed({CurLottery.LotteryID, before});
        if (read.LotteryID != 0) {
            SetResultLottery(read);
            list = ReadListState();
            found = QStringLiteral("投注结果不是原来记录的彩票的投注，已按“%1”的投注读出").arg(Q(read.LotteryName));
        }
    }
    if (!list.Damaged.empty()) {
        // Whose bets a list that cannot be read holds is not asked about: it
        // is told as damaged, and keeps its lottery for 过滤恢复 and a switch
        // back.
        ShowResultPage(std::string(), 1, true);
        return;
    }
    const bool listed = list.Pages > 0;
    if (!listed || ResultLottery.LotteryID == 0 || ResultLottery.LotteryID == CurLottery.LotteryID) {
        // Nothing of another lottery on show (or its own lottery is back):
        // the list is read again, in its own lottery's layout.
        if (!listed) SetResultLottery(CurLottery);
        ShowResultPage(std::string(), 1, true);
        ClearListStatus();
        if (!m_damagedWarned.isEmpty())
            SetListStatus(QStringLiteral("投注结果文件已损坏"));
        else if (!found.isEmpty())
            SetListStatus(found);
        return;
    }
    const QString question = Q(TResultEdit::SwitchQuestion(ResultLottery, CurLottery, list.Bets));
    if (TShareFuncUi::AskQuestion(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this) !=
        QMessageBox::Yes) {
        ShowResultPage(std::string(), 1, true);
        ShowForeignListStatus();
        return;
    }
    try {
        // Nothing is cleared that 过滤恢复 could not bring back.
        const bool taken = m_undo && m_undo->SaveSnapshot(ListLottery());
        m_chip->SetCurTZFile(CurTZFile);
        m_chip->OutputFile = CurTZFile;
        m_chip->ClearResultFile();
        SetUndoEnabled(taken);
    } catch (const std::exception& e) {
        TShareFuncUi::ShowWarning(Q(e.what()), this);
        ShowResultPage(std::string(), 1, true);
        ShowForeignListStatus();
        return;
    }
    m_resultModel->Clear();
    stpChip->clear();
    ListReplaced(CurLottery);
}

void TfrmMainBase::BetFileReplaced(const TLotteryInfo& whose) {
    SetUndoEnabled(true);
    ListReplaced(whose);
}

void TfrmMainBase::PageClick(int tag) {
    const auto page =
        TResultEdit::NavigatePage(edtCurPage->text().toStdString(), tag, lblTotalPage->text().toInt());
    if (!page) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(TResultEdit::kBadPage), this);
        return;
    }
    edtCurPage->setText(QString::number(*page));
    ShowResultPage(std::string(), *page, false);
}

// ---------------------------------------------------------------------------
// Generation and undo

void TfrmMainBase::ChipClick() {
    if (!m_chip || !m_resultLib) return;
    TChipPanel panel;
    StorePanel(panel);
    m_panel = panel;
    CurChipCode = panel.Codes;
    // The quick refusals are answered before the progress dialog shows.
    if (panel.EntryKind == 1 && panel.Modes.Page == 1) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，位势选号不能跟缩水投注组合使用！"), this);
        return;
    }
    if (!panel.SaveToChip(*m_chip, CurTZFile) || !m_chip->CheckYield()) {
        const std::string error = m_chip->GetLastError();
        TShareFuncUi::ShowWarning(error.empty() ? QStringLiteral("对不起，投注条件设置错误！") : Q(error), this);
        return;
    }
    TResultEdit::TGenerateOutcome out;
    bool keptTaken = false;
    TUnDoList* const undo = UndoForReplace(&keptTaken);
    {
        WaitCursor wait;
        RunLoop(
            [&](IProgress& progress) {
                out = TResultEdit::Generate(panel, *m_chip, *m_resultLib, CurTZFile, undo, &progress);
            },
            QStringLiteral("正在进行投注操作，请稍等..."));
        if (out.ShowPage) {
            ListReplaced(CurLottery);
            SetListStatus(QStringLiteral("投注完毕"));
        }
        if (!out.Status.empty()) stpChip->setText(Q(out.Status));
        SetUndoEnabled(out.UndoEnabled || keptTaken);
        btnFilter->setEnabled(true);
        if (frmProgress) frmProgress->close();
    }
    if (out.Refused) {
        TShareFuncUi::ShowWarning(Q(out.Message), this);
        return;
    }
    if (out.MessageAlways || ShowChipInfo) {
        if (!out.Message.empty()) TShareFuncUi::ShowInfo(Q(out.Message), this);
    }
}

void TfrmMainBase::UndoClick() {
    if (!Action("actUnDo")->isEnabled() || !m_undo) return;
    bool more = false;
    try {
        WaitCursor wait;
        more = m_undo->Undo();
        switch (m_undo->LastRestored()) {
        case TUnDoList::Restored::Nothing:
            // The step held no list that could be read back: the list shown
            // stays, and so does whose it is.
            TShareFuncUi::ShowWarning(QStringLiteral("对不起，上一步之前的投注结果已损坏或已丢失，无法恢复！"), this);
            SetUndoEnabled(more);
            return;
        case TUnDoList::Restored::NoBets:
            // Back to no list at all: nothing left on show.
            m_resultModel->Clear();
            ShowDamagedCounts();
            ListReplaced(CurLottery);
            break;
        case TUnDoList::Restored::Bets: {
            // The bets back are read as the lottery they were taken as, which
            // may be another than the current one (cleared after a switch).
            // The copy back read them as that lottery's already; a step of
            // an earlier run whose lottery is gone is read as its bets say.
            TLotteryInfo whose = m_undo->RestoredLottery();
            if (whose.LotteryID == 0) {
                whose = WhoseBetsListed({});
                if (whose.LotteryID == 0) whose = ListLottery();
            }
            ListReplaced(whose);
            break;
        }
        }
        if (ResultLottery.LotteryID != 0 && ResultLottery.LotteryID != CurLottery.LotteryID)
            ShowForeignListStatus();
        else if (m_damagedWarned.isEmpty())
            SetListStatus(QStringLiteral("已恢复上一步的投注结果"));
    } catch (const std::exception&) {
        TShareFuncUi::ShowWarning(QStringLiteral("打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
    }
    SetUndoEnabled(more);
}

// ---------------------------------------------------------------------------
// The list and its menu

std::vector<int64_t> TfrmMainBase::SelectedOrdinals() const {
    std::vector<int64_t> out;
    for (const QModelIndex& index : lstResult->selectionModel()->selectedRows())
        if (const TResultRow* r = m_resultModel->Row(index.row())) out.push_back(r->Ordinal);
    std::sort(out.begin(), out.end());
    return out;
}

void TfrmMainBase::UpdateResultButtons() {
    const QModelIndex cur = lstResult->currentIndex();
    const TResultRow* r = cur.isValid() ? m_resultModel->Row(cur.row()) : nullptr;
    const bool bet = r && r->Text.size() > 3;
    Action("actChipEdit")->setEnabled(bet);
    Action("actChipDeleteSelect")->setEnabled(bet);
}

void TfrmMainBase::ResultContextMenu(const QPoint& pos) {
    const QModelIndex index = lstResult->indexAt(pos);
    if (!index.isValid()) return;
    if (ViewEmpty()) {
        TellDamagedList(ReadListState());
        return;
    }
    if (lstResult->selectionModel()->selectedRows().size() <= 1)
        lstResult->setCurrentIndex(m_resultModel->index(index.row(), 1));
    const TResultRow* r = m_resultModel->Row(index.row());
    const bool bet = r && r->Text.size() > 3;
    Action("actChipEdit")->setEnabled(bet);
    Action("actChipDeleteSelect")->setEnabled(bet);
    popResult->popup(lstResult->viewport()->mapToGlobal(pos));
}

void TfrmMainBase::ChipEditClick() {
    const QModelIndex cur = lstResult->currentIndex();
    const TResultRow* r = cur.isValid() ? m_resultModel->Row(cur.row()) : nullptr;
    if (!m_resultLib) return;
    // An empty view may be a list that cannot be read: the file says which.
    if (!r || r->Text.size() <= 3) {
        TellDamagedList(ReadListState());
        return;
    }
    if (RefusedForeignList("投注编辑")) return;
    const TResultRow row = *r;
    const std::string stored = StripPlus(row.Text);
    TfrmChipEdit dlg(this);
    dlg.CheckHash = true;
    dlg.SetChip(Q(stored));
    dlg.exec();
    if (dlg.Cancelled) return;
    const int64_t before = TResultEdit::ReadCounts(*m_resultLib, CurTZFile).TotalBets;
    const TResultOutcome out = TResultEdit::EditBet(*m_resultLib, CurTZFile, row.Ordinal, dlg.GetChip().toStdString(),
                                                    static_cast<int>(stored.size()));
    if (!out.Ok) {
        ShowOutcome(false, out.Message);
        return;
    }
    ShowResultPage(std::string(), CurrentPage(), true);
    // A compound becomes several bets at the end of the file; say how many.
    SetListStatus(QStringLiteral("第 %1 注已修改为 %2 注").arg(row.Ordinal).arg(out.Count - before + 1));
}

void TfrmMainBase::ChipDeleteClick() {
    if (ViewEmpty()) {
        TellDamagedList(ReadListState());
        return;
    }
    const std::vector<int64_t> ordinals = SelectedOrdinals();
    if (ordinals.empty()) return;
    const int page = CurrentPage();
    const TResultOutcome out =
        TResultEdit::DeleteRange(ListLottery(), CurTZFile, ordinals.front(), ordinals.back(), m_undo.get());
    // Only a delete that happened can be undone; after a refused one, undo
    // would bring back an older file instead.
    if (out.Ok)
        SetUndoEnabled(true);
    else
        ShowOutcome(false, out.Message);
    RefreshCounts();
    ShowResultPage(std::string(), std::clamp(page, 1, std::max(1, lblTotalPage->text().toInt())), true);
}

void TfrmMainBase::ChipAddClick() {
    if (!m_resultLib) return;
    if (TellDamagedList(ReadListState())) return;
    if (RefusedForeignList("添加投注")) return;
    if (!FileExists(CurTZFile)) {
        TShareFuncUi::ShowWarning(Q(MissingFileText(CurTZFile, TResultEdit::kNoResult)), this);
        return;
    }
    const QModelIndex cur = lstResult->currentIndex();
    const TResultRow* r = cur.isValid() ? m_resultModel->Row(cur.row()) : nullptr;
    const std::string stored = r ? StripPlus(r->Text) : std::string();
    TfrmChipEdit dlg(this);
    dlg.CheckHash = true;
    dlg.SetChip(Q(stored));
    dlg.exec();
    if (dlg.Cancelled) return;
    const int length = stored.empty() ? m_resultLib->SingleBetLength() : static_cast<int>(stored.size());
    const TResultOutcome out = TResultEdit::AddBets(*m_resultLib, CurTZFile, dlg.GetChip().toStdString(), length);
    if (!out.Ok) {
        ShowOutcome(false, out.Message);
        return;
    }
    RefreshCounts();
    ShowResultPage(std::string(), out.ShowPage > 0 ? out.ShowPage : lblTotalPage->text().toInt(), true);
    const int last = m_resultModel->rowCount() - 1;
    lstResult->setCurrentIndex(m_resultModel->index(last, 1));
    lstResult->scrollTo(m_resultModel->index(last, 1));
}

void TfrmMainBase::CopyClick() {
    if (ViewEmpty()) {
        TellDamagedList(ReadListState());
        return;
    }
    QModelIndexList rows = lstResult->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<std::string> texts;
    for (const QModelIndex& i : rows)
        if (const TResultRow* r = m_resultModel->Row(i.row())) texts.push_back(r->Text);
    QApplication::clipboard()->setText(Q(TResultEdit::CopyText(texts)));
}

void TfrmMainBase::ClearResultClick() {
    ProjModified = false;
    if (EmptyListUndoably()) stpChip->clear();
}

bool TfrmMainBase::EmptyListUndoably() {
    if (m_chip && FileExists(CurTZFile)) {
        const TListState list = ReadListState();
        try {
            // A damaged list is emptied without a snapshot: emptying is how
            // it is got rid of, and its bytes are no bets to bring back.
            const bool snapshot = list.Bets > 0 && list.Damaged.empty() && m_undo && m_undo->SaveSnapshot(ListLottery());
            m_chip->SetCurTZFile(CurTZFile);
            m_chip->OutputFile = CurTZFile;
            m_chip->ClearResultFile();
            if (snapshot) SetUndoEnabled(true);
        } catch (const std::exception& e) {
            TShareFuncUi::ShowWarning(Q(e.what()), this);
            ShowResultPage(std::string(), 1, true);
            return false;
        }
    }
    m_resultModel->Clear();
    ClearListStatus();
    lblResultCount->setText(QStringLiteral("0"));
    lblTotalPage->setText(QStringLiteral("0"));
    // An empty list is the current lottery's.
    SetResultLottery(CurLottery);
    m_damagedWarned.clear();
    return true;
}

void TfrmMainBase::ShrinkClick(int tag) {
    if (!m_chip) return;
    m_chip->SetCurTZFile(CurTZFile);
    TResultOutcome out;
    // Whether there are bets to reduce is the file's to say, not the view's.
    const TListState list = ReadListState();
    if (TellDamagedList(list)) return;
    const std::string shown = std::to_string(list.Bets);
    const bool empty = list.Pages == 0;
    if (RefusedForeignList("投注结果缩水")) return;
    if (empty) {
        out = TResultEdit::Shrink(*m_chip, tag, CurTZFile, true, shown, m_undo.get());
    } else {
        RunLoop([&](IProgress& progress) { out = TResultEdit::Shrink(*m_chip, tag, CurTZFile, false, shown, m_undo.get(), &progress); },
                QStringLiteral("正在进行缩水处理，请稍等..."));
    }
    if (frmProgress) frmProgress->close();
    if (out.ShowPage > 0) {
        SetUndoEnabled(true);
        ShowResultPage(std::string(), out.ShowPage, out.Recount);
    }
    if (!out.Message.empty() && (empty || ShowChipInfo)) TShareFuncUi::ShowInfo(Q(out.Message), this);
}

void TfrmMainBase::SortClick() {
    if (!m_resultLib || !FileExists(CurTZFile)) return;
    try {
        WaitCursor wait;
        const auto foreign = ForeignListLib(*m_resultLib);
        (foreign ? *foreign : *m_resultLib).SortResultFile(CurTZFile);
    } catch (const VekError& e) {
        // A damaged file is refused and stays as it was.
        TShareFuncUi::ShowWarning(Q(e.what()), this);
        return;
    }
    ShowResultPage(std::string(), 1, false);
}

void TfrmMainBase::ChaosClick() {
    if (!m_resultLib || !FileExists(CurTZFile)) return;
    try {
        WaitCursor wait;
        const auto foreign = ForeignListLib(*m_resultLib);
        (foreign ? *foreign : *m_resultLib).ShuffleResultFile(CurTZFile);
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(Q(e.what()), this);
        return;
    }
    ShowResultPage(std::string(), 1, false);
}

void TfrmMainBase::UnCombineClick() {
    if (!m_resultLib) return;
    if (RefusedForeignList("分解复式")) return;
    TResultOutcome out;
    {
        WaitCursor wait;
        out = TResultEdit::ExpandCompounds(*m_resultLib, CurTZFile, CurLottery.ACount);
    }
    if (!out.Ok) ShowOutcome(false, out.Message);
    ShowResultPage(std::string(), 1, true);
}

void TfrmMainBase::LoadResultClick(bool append) {
    if (!m_resultLib) return;
    if (append && RefusedForeignList("追加")) return;
    const QString file = m_dialogs->SelectOpenFile(QString::fromUtf8(TResultEdit::kResultOpenFilter), Q(DefaultChipDir));
    if (file.isEmpty() || !FileExists(file.toStdString())) return;
    TResultOutcome out;
    if (append) {
        const bool repeats = TShareFuncUi::AskQuestion(QStringLiteral("是否导入重复号码？"),
                                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                                       this) == QMessageBox::Yes;
        WaitCursor wait;
        RunLoop(
            [&](IProgress& progress) {
                out = TResultEdit::AppendResult(*m_resultLib, file.toStdString(), CurTZFile, repeats, m_undo.get(),
                                                &progress);
            },
            QStringLiteral("正在导入投注结果，请稍等..."));
    } else {
        WaitCursor wait;
        bool keptTaken = false;
        out = TResultEdit::LoadResult(*m_resultLib, file.toStdString(), CurTZFile, UndoForReplace(&keptTaken));
    }
    if (frmProgress) frmProgress->close();
    ResultUncombined = false;
    m_resultLib->SetResultUncombined(false);
    if (!out.Ok) {
        ShowOutcome(false, out.Message.empty() ? TResultEdit::kOpenFailed : out.Message);
        return;
    }
    SetUndoEnabled(true);
    // The bets loaded are taken as the current lottery's; the line about the
    // last generation no longer describes them. Appended ones join the
    // list's own.
    if (!append) stpChip->clear();
    ListReplaced(append ? ListLottery() : CurLottery);
}

void TfrmMainBase::SaveResultClick() {
    if (!m_resultLib) return;
    if (!FileExists(CurTZFile)) {
        TShareFuncUi::ShowWarning(Q(MissingFileText(CurTZFile, TResultEdit::kNoResult)), this);
        return;
    }
    const QString file = m_dialogs->SelectSaveFile(QString::fromUtf8(TResultEdit::kResultFilter), Q(DefaultChipDir),
                                                   Q(TResultEdit::ProposedResultName(CurLottery.LotteryName, CurIssue)),
                                                   QStringLiteral("vek"));
    if (file.isEmpty()) return;
    const auto foreign = ForeignListLib(*m_resultLib);
    const TResultOutcome out = TResultEdit::SaveResult(foreign ? *foreign : *m_resultLib, file.toStdString(), CurTZFile);
    ShowOutcome(out.Ok, out.Message.empty() ? (out.Ok ? TResultEdit::kSaved : TResultEdit::kSaveFailed) : out.Message);
}

void TfrmMainBase::ExtractTailsClick() {
    if (!m_resultLib || !FileExists(CurTZFile)) {
        TShareFuncUi::ShowWarning(Q(MissingFileText(CurTZFile, TResultEdit::kNoResult)), this);
        return;
    }
    const QString file =
        m_dialogs->SelectSaveFile(QStringLiteral("投注结果文件(*.txt)|*.txt"), Q(DefaultChipDir),
                                  Q(TResultEdit::ProposedTailName(CurIssue, CurLottery.LotteryName)),
                                  QStringLiteral("txt"));
    if (file.isEmpty()) return;
    TResultOutcome out;
    // The list's bets are read as those of the lottery they belong to.
    const auto foreign = ForeignListLib(*m_resultLib);
    const TChipResult& lib = foreign ? *foreign : *m_resultLib;
    RunLoop([&](IProgress& progress) { out = TResultEdit::ExtractTails(lib, CurTZFile, file.toStdString(), &progress); },
            QStringLiteral("正在进行转换，请稍等 ..."));
    if (frmProgress) frmProgress->close();
    ShowOutcome(out.Ok, out.Message);
}

void TfrmMainBase::ResultToFsClick() {
    if (!m_resultLib) return;
    if (RefusedForeignList("投注结果还原")) return;
    std::string codes;
    const TResultOutcome out = TResultEdit::RestoreCompound(*m_resultLib, CurTZFile, codes);
    if (codes.empty()) {
        if (!out.Ok) ShowOutcome(false, out.Message);
        return;
    }
    SetCodes(codes);
    ShowOutcome(true, out.Message);
}

}  // namespace vek
