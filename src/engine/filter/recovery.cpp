#include "engine/filter/recovery.h"

#include <algorithm>
#include <unordered_set>

#include "engine/chip/chip_file.h"
#include "engine/chip/undo.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"

namespace vek {

namespace {

// The numbers of a bet text as tokens; "**" stays a token of its own.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '+')) ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '+') ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

TStrArrayChip TFltCallback::LoadRemovedBets(const std::string& fltTZFile, const TLotteryInfo& lottery,
                                            const std::string& curTZFile) {
    TStrArrayChip list;
    if (IsFolder(fltTZFile)) throw FileError(FolderNotFileText(fltTZFile));
    if (!FileExists(fltTZFile)) return list;
    if (!curTZFile.empty() && !RemovedBetsBelong(curTZFile, fltTZFile)) return list;
    TVekResult(lottery).LoadBets(fltTZFile, list, false);
    return list;
}

bool TFltCallback::MatchesPattern(std::string_view entry, std::string_view pattern) {
    const std::vector<std::string_view> have = Tokens(entry);
    for (std::string_view p : Tokens(pattern)) {
        if (p == "**") continue;
        if (std::find(have.begin(), have.end(), p) == have.end()) return false;
    }
    return true;
}

std::vector<size_t> TFltCallback::QuerySelect(const TStrArrayChip& entries, std::string_view pattern) {
    std::vector<size_t> out;
    for (size_t i = 0; i < entries.size(); ++i)
        if (MatchesPattern(entries[i], pattern)) out.push_back(i);
    return out;
}

TRecoverResult TFltCallback::Recover(const std::string& curTZFile, const TLotteryInfo& lottery,
                                     const TStrArrayChip& entries,
                                     const std::vector<bool>& ticked, TUnDoList* undo) {
    TRecoverResult res;
    if (IsFolder(curTZFile)) {
        res.State = TRecoverResult::Outcome::Failed;
        res.Msg = FolderNotFileText(curTZFile);
        return res;
    }
    if (!FileExists(curTZFile)) return res;
    const size_t n = std::min(entries.size(), ticked.size());
    if (std::count(ticked.begin(), ticked.begin() + static_cast<std::ptrdiff_t>(n), true) == 0) {
        res.State = TRecoverResult::Outcome::NothingTicked;
        res.Msg = "对不起，请先选择您想回收的投注！";
        return res;
    }
    try {
        const TChipFileView file(curTZFile, lottery);
        std::unordered_set<std::string_view> present;
        present.reserve(file.Count() + n);
        for (size_t i = 0; i < file.Count(); ++i) present.insert(file.Text(i));

        // From the last ticked entry to the first, as the list gives them up.
        std::vector<std::string> added;
        added.reserve(n);  // `present` views into these strings: no reallocation
        int32_t size = file.RecordSize();
        for (size_t k = n; k-- > 0;) {
            if (!ticked[k]) continue;
            res.Taken.push_back(k);
            const std::string text = Trim(entries[k]);
            if (text.empty()) continue;
            if (present.count(text)) {
                ++res.Skipped;
                continue;
            }
            added.push_back(text);
            present.insert(added.back());
            size = std::max(size, static_cast<int32_t>(text.size()));
        }
        if (added.empty()) {
            // Every ticked bet is in the file already: it stays as it is, and
            // no undo snapshot stands for a change that did not happen.
            res.State = TRecoverResult::Outcome::Done;
            res.Msg = "本次总计回收投注数：0注";
            return res;
        }
        if (size > kMaxRecordSize) throw FileError("对不起，投注号码太长，无法回收！");

        TChipFileHeader h = file.Header();
        const int64_t records = static_cast<int64_t>(file.Count()) + static_cast<int64_t>(added.size());
        if (TChipFileHeader::kSize + records * size > kMaxChipFileSize)
            throw FileError("对不起，投注结果太大，无法回收！");
        h.TotalBets += static_cast<int32_t>(added.size());
        h.RecordCount = static_cast<int32_t>(records);
        h.RecordSize = size;

        AtomicFile out(curTZFile);
        out.Open();
        char raw[TChipFileHeader::kSize];
        h.Encode(raw);
        out.Write(std::string_view(raw, sizeof raw));
        std::string buf;
        auto record = [&](std::string_view text) {
            buf.append(text);
            buf.append(static_cast<size_t>(size) - text.size(), ' ');
            if (buf.size() >= (1u << 20)) {
                out.Write(buf);
                buf.clear();
            }
        };
        if (size == file.RecordSize()) {
            out.Write(std::string_view(file.Records(), file.Count() * static_cast<size_t>(size)));
        } else {
            // A longer bet widens every record rather than being cut.
            for (size_t i = 0; i < file.Count(); ++i) record(file.Text(i));
        }
        for (const std::string& a : added) record(a);
        out.Write(buf);
        if (undo) undo->SaveSnapshot(file, lottery);
        out.Commit();
        res.State = TRecoverResult::Outcome::Done;
        res.Recovered = static_cast<int64_t>(added.size());
        res.Msg = "本次总计回收投注数：" + std::to_string(res.Recovered) + "注";
    } catch (const VekError& e) {
        res = TRecoverResult{};
        res.State = TRecoverResult::Outcome::Failed;
        res.Msg = e.what();
    }
    return res;
}

int TFltCallback::ColumnCount(int width, const TStrArrayChip& entries) {
    const int per = entries.empty() ? 80 : 15 * static_cast<int>(entries.front().size());
    return per > 0 ? std::max(width / per, 1) : 1;
}

void TFltCallback::SaveList(const std::string& file, const TStrArrayChip& entries) {
    WriteTextLines(file, entries, "\r\n");
}

}  // namespace vek
