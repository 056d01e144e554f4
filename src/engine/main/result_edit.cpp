#include "engine/main/result_edit.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "engine/chip/chip_base.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/chip_result.h"
#include "engine/chip/patterns.h"
#include "engine/chip/undo.h"
#include "engine/chip/vek_chip.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/filter/func_plugin.h"
#include "engine/main/chip_panel.h"

namespace vek {

namespace {

constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

TResultOutcome Fail(std::string message) {
    TResultOutcome r;
    r.Ok = false;
    r.Message = std::move(message);
    return r;
}

// The single bets of a bet or compound typed by the user, each `betLength`
// characters. Throws VekError when they cannot be made.
std::vector<std::string> NewBets(const TChipResult& lib, const std::string& text, int betLength) {
    const std::string compound = TChipResult::FormatCompound(Trim(text));
    std::vector<std::string> bets;
    const int64_t n = lib.ExpandToStream([&](std::string_view bet) { bets.emplace_back(Trim(bet)); }, compound,
                                         betLength);
    if (n < 0) throw ConversionError("对不起，投注号码与投注结果的长度不符：" + compound);
    return bets;
}

// A bet file rebuilt record by record into a temporary file and renamed over
// the old one; the header words besides the counts are kept.
class TRewrite {
public:
    TRewrite(const std::string& file, const TLotteryInfo& lottery)
        : m_view(file, lottery), m_out(file, nullptr, kNoLimit) {
        m_out.SetHeaderTemplate(m_view.Header());
    }
    const TChipFileView& Old() const { return m_view; }
    int32_t RecordSize() const { return m_view.Header().RecordSize; }
    void Keep(size_t first, size_t count) {
        if (count > 0 && !m_out.AddRecords(m_view.Records() + first * static_cast<size_t>(RecordSize()), count))
            throw FileError("对不起，写入投注结果失败：" + m_out.Target());
    }
    void Add(std::string_view text) {
        if (!m_out.Add(text)) throw ConversionError("对不起，投注号码超出了投注结果的记录长度：" + std::string(text));
    }
    int64_t Commit() {
        m_out.Commit();
        return m_out.Count();
    }

private:
    TChipFileView m_view;
    TBetFileWriter m_out;
};

std::optional<int> ParseInt(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

// ---------------------------------------------------------------- the view

TResultPage TResultEdit::ReadPage(const TChipResult& lib, const std::string& file, int page) {
    return ReadPage(lib, file, page, lib.Lottery());
}

TResultPage TResultEdit::ReadPage(const TChipResult& lib, const std::string& file, int page,
                                  const TLotteryInfo& lottery) {
    TResultPage out;
    out.Page = page;
    if (IsFolder(file)) throw FileError(FolderNotFileText(file));
    if (!FileExists(file) || page < 1) return out;
    const int64_t first = static_cast<int64_t>(page - 1) * kPageSize;
    const TChipRecords records = ReadChipRecordRange(file, lottery, first, kPageSize);
    size_t count = records.Count();
    // Records of blanks at the end are no bets.
    while (count > 0 && records.Text(count - 1).empty()) --count;
    out.Rows.reserve(count);
    for (size_t i = 0; i < count; ++i)
        out.Rows.push_back({first + static_cast<int64_t>(i) + 1, lib.ShownBetText(records.Text(i))});
    return out;
}

TResultCounts TResultEdit::ReadCounts(const TChipResult& lib, const std::string& file) {
    TResultCounts c;
    TChipFileInfo info;
    std::string error;
    if ((FileExists(file) || IsFolder(file)) && !ReadChipFileInfo(file, info, &error)) {
        c.Damaged = error;
        return c;
    }
    c.TotalBets = TChipResult::ReadTotalBets(file);
    c.PageCount = lib.GetPageCount(file);
    return c;
}

std::optional<int> TResultEdit::NavigatePage(std::string_view pageText, int tag, int totalPages) {
    const auto typed = ParseInt(pageText);
    if (!typed) return std::nullopt;
    int64_t page = int64_t{*typed} + tag;
    if (page > totalPages) page = totalPages;
    if (page < 1) page = 1;
    return static_cast<int>(page);
}

std::string TResultEdit::CopyText(const std::vector<std::string>& topToBottom) {
    std::string out;
    for (auto it = topToBottom.rbegin(); it != topToBottom.rend(); ++it) out += *it + "\r\n";
    return out;
}

// ---------------------------------------------------------------- edits in place

TResultOutcome TResultEdit::EditBet(const TChipResult& lib, const std::string& file, int64_t ordinal,
                                    const std::string& text, int betLength) {
    if (!FileExists(file)) return Fail(MissingFileText(file, kNoResult));
    try {
        const std::vector<std::string> bets = NewBets(lib, text, betLength);
        if (bets.empty()) return Fail(kNoWholeBet);
        TRewrite rw(file, lib.Lottery());
        const size_t total = rw.Old().Count();
        if (ordinal < 1 || static_cast<size_t>(ordinal) > total) return Fail("对不起，要编辑的投注不存在！");
        const size_t at = static_cast<size_t>(ordinal) - 1;
        // New bets go to the end, the last record takes the edited one's place
        // and the file loses its last record.
        rw.Keep(0, at);
        rw.Add(bets.back());
        rw.Keep(at + 1, total - at - 1);
        for (size_t i = 0; i + 1 < bets.size(); ++i) rw.Add(bets[i]);
        TResultOutcome r;
        r.Ok = true;
        r.Count = rw.Commit();
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

TResultOutcome TResultEdit::AddBets(const TChipResult& lib, const std::string& file, const std::string& text,
                                    int betLength) {
    if (!FileExists(file)) return Fail(MissingFileText(file, kNoResult));
    try {
        const std::vector<std::string> bets = NewBets(lib, text, betLength);
        if (bets.empty()) return Fail(kNoWholeBet);
        TRewrite rw(file, lib.Lottery());
        rw.Keep(0, rw.Old().Count());
        for (const auto& bet : bets) rw.Add(bet);
        const int64_t total = rw.Commit();
        TResultOutcome r;
        r.Ok = true;
        r.Count = static_cast<int64_t>(bets.size());
        r.ShowPage = static_cast<int>((total + kPageSize - 1) / kPageSize);
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

TResultOutcome TResultEdit::DeleteRange(const TLotteryInfo& lottery, const std::string& file, int64_t first,
                                        int64_t last, TUnDoList* undo) {
    if (!FileExists(file)) return Fail(MissingFileText(file, kNoResult));
    try {
        TChipFileInfo info;
        std::string why;
        if (!ReadChipFileInfo(file, info, &why)) return Fail(why);
        if (first < 1 || last < first || last > info.Header.RecordCount)
            return Fail("对不起，要删除的投注不存在！");
        if (undo) undo->SaveSnapshot(lottery);
        TRewrite rw(file, lottery);
        const size_t total = rw.Old().Count();
        rw.Keep(0, static_cast<size_t>(first - 1));
        rw.Keep(static_cast<size_t>(last), total - static_cast<size_t>(last));
        TResultOutcome r;
        r.Ok = true;
        r.Count = rw.Commit();
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

// ---------------------------------------------------------------- whole files

TResultOutcome TResultEdit::LoadResult(TChipResult& lib, const std::string& source, const std::string& curTZFile,
                                       TUnDoList* undo) {
    if (IsFolder(source)) return Fail(FolderNotFileText(source));
    if (!FileExists(source)) return Fail(kOpenFailed);
    if (undo) undo->SaveSnapshot(lib.Lottery());
    lib.SetResultUncombined(false);
    std::string error;
    if (!lib.ImportResultFile(source, curTZFile, &error))
        return Fail(std::string(kOpenFailed) + (error.empty() ? "" : "\r\n" + error));
    TResultOutcome r;
    r.Ok = true;
    r.Count = TChipResult::ReadTotalBets(curTZFile);
    r.ShowPage = 1;
    r.Recount = true;
    return r;
}

TResultOutcome TResultEdit::AppendResult(TChipResult& lib, const std::string& source, const std::string& curTZFile,
                                         bool importRepeats, TUnDoList* undo, IProgress* progress) {
    if (IsFolder(source)) return Fail(FolderNotFileText(source));
    if (!FileExists(source)) return Fail(kOpenFailed);
    if (undo) undo->SaveSnapshot(lib.Lottery());
    lib.SetResultUncombined(false);
    try {
        TStrArrayChip added;
        if (HasExtension(source, ".txt")) {
            // A bet text is read as an import reads it: every line must be a
            // bet of the lottery, or nothing is appended.
            const std::string scratch = curTZFile + ".~append.vek";
            struct Remove {
                const std::string& path;
                ~Remove() { std::remove(path.c_str()); }
            } remove{scratch};
            std::string error;
            if (!lib.ImportTextBets(source, scratch, &error)) return Fail(error);
            lib.LoadBets(scratch, added, false);
        } else {
            lib.LoadBets(source, added, false);
        }
        TStrArrayChip list;
        if (FileExists(curTZFile)) lib.LoadBets(curTZFile, list, false);
        const size_t before = list.size();
        // The list must not move while the set points into its texts.
        list.reserve(before + added.size());
        std::unordered_set<std::string_view> seen;
        if (!importRepeats) {
            seen.reserve(before + added.size());
            for (const auto& bet : list) seen.insert(bet);
        }
        for (size_t i = 0; i < added.size(); ++i) {
            if (progress && i % 500 == 0) progress->SetPos(static_cast<int64_t>(i));
            if (!importRepeats && seen.count(added[i]) != 0) continue;
            list.push_back(std::move(added[i]));
            if (!importRepeats) seen.insert(list.back());
        }
        TResultOutcome r;
        r.Count = static_cast<int64_t>(list.size() - before);
        if (list.empty()) {
            // Nothing on either side: an empty bet file, as the generator makes one.
            if (!FileExists(curTZFile)) {
                TChipFileHeader h;
                char raw[TChipFileHeader::kSize];
                h.Encode(raw);
                WriteFileAtomic(curTZFile, std::string_view(raw, sizeof raw));
            }
        } else {
            std::string error;
            if (!lib.SaveBets(curTZFile, list, 2, &error)) return Fail(std::string(kOpenFailed) + "\r\n" + error);
        }
        r.Ok = true;
        r.ShowPage = 1;
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(std::string(kOpenFailed) + "\r\n" + e.what());
    }
}

TResultOutcome TResultEdit::SaveResult(const TChipResult& lib, const std::string& target,
                                       const std::string& curTZFile) {
    if (!FileExists(curTZFile)) return Fail(MissingFileText(curTZFile, kNoResult));
    const int kind = HasExtension(target, ".txt") ? 1 : 2;
    std::string error;
    if (!lib.ExportResultFile(target, curTZFile, kind, &error))
        return Fail(std::string(kSaveFailed) + (error.empty() ? "" : "\r\n" + error));
    TResultOutcome r;
    r.Ok = true;
    r.Message = kSaved;
    return r;
}

TResultOutcome TResultEdit::ExtractTails(const TChipResult& lib, const std::string& curTZFile,
                                         const std::string& target, IProgress* progress) {
    if (!FileExists(curTZFile)) return Fail(MissingFileText(curTZFile, kNoResult));
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    try {
        TStrArrayChip bets;
        lib.LoadBets(curTZFile, bets, false);
        prog.SetMax(static_cast<int64_t>(bets.size()));
        prog.SetInfo("正在进行转换，请稍等 ...");
        prog.SetPos(0);
        TStrArrayChip tails;
        std::unordered_set<std::string> seen;
        for (size_t i = 0; i < bets.size(); ++i) {
            if (prog.Cancelled()) return TResultOutcome{};
            std::string tail = GetTailString(bets[i]);
            if (seen.insert(tail).second) tails.push_back(std::move(tail));
            prog.SetPos(static_cast<int64_t>(i + 1));
        }
        std::string error;
        if (!lib.SaveBets(target, tails, 1, &error)) return Fail(std::string(kSaveFailed) + "\r\n" + error);
        TResultOutcome r;
        r.Ok = true;
        r.Count = static_cast<int64_t>(tails.size());
        r.Message = "保存投注尾数成功！";
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

TResultOutcome TResultEdit::ExpandCompounds(const TChipResult& lib, const std::string& curTZFile, int aCount) {
    if (!FileExists(curTZFile)) return Fail(MissingFileText(curTZFile, kNoResult));
    try {
        TStrArrayChip bets, singles;
        lib.LoadBets(curTZFile, bets, false);
        TVekChip::ExpandCompoundList(bets, singles, aCount, aCount);
        if (!singles.empty()) {
            std::string error;
            if (!lib.SaveBets(curTZFile, singles, 2, &error)) return Fail(error);
        }
        TResultOutcome r;
        r.Ok = true;
        r.Count = static_cast<int64_t>(singles.size());
        r.ShowPage = 1;
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

TResultOutcome TResultEdit::RestoreCompound(const TChipResult& lib, const std::string& curTZFile,
                                            std::string& codes) {
    std::string error;
    codes = lib.GetUsedCodes(curTZFile, &error);
    if (codes.empty()) return Fail(error);
    TResultOutcome r;
    r.Ok = true;
    r.Message = "投注结果还原完毕，结果如下：\r\n\r\n投注复式：" + codes + "\r\n投注信息：" + lib.GetBetInfo(codes);
    return r;
}

TResultOutcome TResultEdit::RunFunctionPlugin(TChipResult& lib, const std::string& dllPath,
                                              const std::string& curTZFile, TUnDoList* undo, void* parentWindow) {
    if (!FileExists(curTZFile)) return Fail(MissingFileText(curTZFile, kNoResult));
    if (undo) undo->SaveSnapshot(lib.Lottery());
    try {
        lib.ExpandFile(curTZFile);
    } catch (const VekError& e) {
        return Fail(e.what());
    }
    std::string error;
    if (!RunFuncPlugin(dllPath, curTZFile, lib.Lottery(), parentWindow, error)) return Fail(error);
    TResultOutcome r;
    r.Ok = true;
    r.Count = TChipResult::ReadTotalBets(curTZFile);
    r.ShowPage = 1;
    return r;
}

// ---------------------------------------------------------------- the generator

TResultOutcome TResultEdit::Shrink(TChipBase& chip, int tag, const std::string& curTZFile, bool viewEmpty,
                                   const std::string& shownCount, TUnDoList* undo, IProgress* progress) {
    if (!FileExists(curTZFile) || viewEmpty) return Fail(MissingFileText(curTZFile, "投注结果为空，请先进行投注操作！"));
    if (undo) undo->SaveSnapshot(chip.Lottery());
    int kept = 0;
    try {
        // The window's shrink options are empty; the reduction takes none.
        kept = chip.ShrinkResult(tag, std::string(), progress);
    } catch (const VekError& e) {
        return Fail(e.what());
    }
    TResultOutcome r;
    r.Ok = true;
    r.Count = kept;
    r.ShowPage = 1;
    r.Recount = true;
    if (kept < 0)
        r.Message = "缩水操作被用户取消！";
    else
        r.Message = "缩水处理前：" + shownCount + " 注\r\n缩水处理后：" + std::to_string(kept) + " 注";
    return r;
}

bool TResultEdit::SameBetRules(const TLotteryInfo& made, const TLotteryInfo& current) {
    if (made.LotteryID == 0 || made.LotteryID == current.LotteryID) return true;
    const auto sameZone = [](const TLotBaseRule& a, const TLotBaseRule& b) {
        return a.CodeMin == b.CodeMin && a.CodeMax == b.CodeMax && a.CodeCount == b.CodeCount;
    };
    return made.ACount == current.ACount && sameZone(made.ZoneA, current.ZoneA) && made.HasZoneB == current.HasZoneB &&
           (!made.HasZoneB || (made.BCount == current.BCount && sameZone(made.ZoneB, current.ZoneB)));
}

std::string TResultEdit::ForeignListRefusal(const TLotteryInfo& made, const TLotteryInfo& current,
                                            std::string_view action) {
    if (SameBetRules(made, current)) return {};
    return "对不起，当前投注结果是“" + made.LotteryName + "”的投注，不符合“" + current.LotteryName +
           "”的规则，不能进行" + std::string(action) + "！\r\n\r\n请重新投注，或在“选择彩票”中切换回“" +
           made.LotteryName + "”。";
}

std::string TResultEdit::SwitchQuestion(const TLotteryInfo& made, const TLotteryInfo& next, int64_t bets) {
    return "当前列出的 " + std::to_string(bets) + " 注是“" + made.LotteryName + "”的投注结果，不属于“" +
           next.LotteryName + "”。\r\n\r\n是否清空投注结果，开始“" + next.LotteryName +
           "”的新投注？\r\n（清空后仍可用“过滤恢复”找回原来的投注结果）";
}

TResultEdit::TGenerateOutcome TResultEdit::Generate(const TChipPanel& panel, TChipBase& chip, const TChipResult& lib,
                                                    const std::string& curTZFile, TUnDoList* undo,
                                                    IProgress* progress) {
    TGenerateOutcome out;
    if (panel.EntryKind == 1 && panel.Modes.Page == 1) {
        out.Refused = true;
        out.Message = "对不起，位势选号不能跟缩水投注组合使用！";
        return out;
    }
    // Settings that cannot give a bet are refused here, before the undo
    // snapshot: the list shown and what 过滤恢复 restores stay as they were.
    if (!panel.SaveToChip(chip, curTZFile) || !chip.CheckYield()) {
        out.Refused = true;
        out.Message = chip.GetLastError().empty() ? "对不起，投注条件设置错误！" : chip.GetLastError();
        return out;
    }
    if (progress) {
        progress->SetInfo("正在进行投注操作，请稍等...");
        progress->SetPos(0);
    }
    out.UndoEnabled = undo ? undo->SaveSnapshot(lib.Lottery()) : false;
    const int64_t count = chip.Execute(progress);
    out.ShowPage = count > 0;
    const std::string info = lib.GetBetInfo(panel.Codes);
    // A refused or empty generation leaves the list, and the line that
    // describes it.
    if (out.ShowPage) out.Status = "原式：" + info;
    if (count > 0) {
        out.Count = chip.EntryKind == 1 ? chip.FilteredCount : count;
        out.Message = "投注原式: " + info + "\r\n处理后为: " + std::to_string(out.Count) +
                      " 注\r\n\r\n您可以使用条件过滤对投注结果进行进一步优化。";
    } else {
        out.Count = count;
        out.Message = chip.GetLastError();
        out.MessageAlways = true;
    }
    return out;
}

}  // namespace vek
