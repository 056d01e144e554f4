#include "engine/main/bet_merge.h"

#include <strings.h>

#include <algorithm>

#include "engine/chip/chip_result.h"
#include "engine/chip/undo.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"

namespace vek {

namespace {

// Spacing aside: a bet typed with two blanks somewhere is still a bet (and
// stays its own text in the count).
std::string Compact(std::string_view bet) {
    std::string compact;
    for (char c : bet) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (compact.empty() || compact.back() == ' ')) continue;
        compact += blank ? ' ' : c;
    }
    while (!compact.empty() && compact.back() == ' ') compact.pop_back();
    return compact;
}

// Bet text that is no bet of the lottery: the reason, else "".
std::string ForeignReason(const TChipResult& lib, const std::string& compact) {
    if (compact.empty() || !lib.CheckBetText(compact).empty()) return {};
    const std::string why = lib.CheckLotteryBet(compact);
    return why.substr(std::min(compact.size(), why.size()));
}

// The refusal of a file holding a bet of another lottery, naming the first
// such bet in the file: by its line in a bet text (whose bets the library
// lists compounds last), else by its record.
FileError ForeignBetRefusal(const TChipResult& lib, const std::string& file, const std::string& bet, size_t index) {
    std::string where = "第 " + std::to_string(index + 1) + " 条记录";
    std::string shown = bet;
    std::string why = ForeignReason(lib, Compact(bet));
    if (file.size() >= 4 && strcasecmp(file.c_str() + file.size() - 4, ".txt") == 0) {
        const std::vector<std::string> lines = TChipResult::ReadBetTextLines(file);
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string reason = ForeignReason(lib, Compact(Trim(lines[n])));
            if (reason.empty()) continue;
            where = "第 " + std::to_string(n + 1) + " 行";
            shown = lines[n];
            why = reason;
            break;
        }
    }
    return FileError("对不起，文件" + where + "的投注不是“" + lib.Lottery().LotteryName +
                     "”的投注，未添加任何投注：\r\n" + ShownLine(shown) + why + "\r\n" + file);
}

}  // namespace

int64_t TBetMerger::AddFile(const TChipResult& lib, const std::string& file, int64_t* skipped) {
    if (skipped) *skipped = 0;
    if (IsFolder(file)) throw FileError(FolderNotFileText(file));
    if (!FileExists(file)) throw FileError("对不起，文件不存在：" + file);
    TStrArrayChip bets;
    lib.LoadBets(file, bets, false);
    // A line that is no bet would be counted as one and merged with the rest.
    std::vector<size_t> valid;
    valid.reserve(bets.size());
    for (size_t i = 0; i < bets.size(); ++i) {
        const std::string compact = Compact(bets[i]);
        if (compact.empty() || !lib.CheckBetText(compact).empty()) continue;
        // Bet text of another lottery (5 + 2 numbers where this one bets
        // 6 + 1) would be merged as this lottery's and could come back as
        // the current bets: the whole file is refused.
        if (!lib.CheckLotteryBet(compact).empty()) throw ForeignBetRefusal(lib, file, bets[i], i);
        valid.push_back(i);
    }
    if (valid.empty()) throw FileError("对不起，文件中没有有效的投注号码，未添加任何投注：\r\n" + file);
    if (skipped) *skipped = static_cast<int64_t>(bets.size() - valid.size());
    m_entries.reserve(m_entries.size() + valid.size());
    for (size_t i : valid) m_entries.push_back({static_cast<int64_t>(i) + 1, std::move(bets[i])});
    return static_cast<int64_t>(valid.size());
}

bool TBetMerger::Merge(IProgress* progress, std::string* message) {
    if (m_entries.size() < 2) {
        if (message) *message = kTooFew;
        return false;
    }
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    prog.SetInfo(kProgressInfo);
    prog.SetMax(static_cast<int64_t>(m_entries.size()));

    std::vector<const std::string*> sorted;
    sorted.reserve(m_entries.size());
    for (const auto& e : m_entries) sorted.push_back(&e.Text);
    std::sort(sorted.begin(), sorted.end(), [](const std::string* a, const std::string* b) { return *a < *b; });

    m_groups.clear();
    int64_t count = 1;
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (*sorted[i] == *sorted[i - 1]) {
            ++count;
        } else {
            m_groups.push_back({static_cast<int64_t>(m_groups.size()) + 1, *sorted[i - 1], count});
            count = 1;
        }
        if (i % 500 == 0) prog.SetPos(static_cast<int64_t>(i));
    }
    m_groups.push_back({static_cast<int64_t>(m_groups.size()) + 1, *sorted.back(), count});
    return true;
}

void TBetMerger::SaveGroups(const std::string& file) const {
    std::vector<std::string> lines;
    lines.reserve(m_groups.size());
    for (const auto& g : m_groups)
        lines.push_back(std::to_string(g.Number) + "  " + g.Text + "  " + std::to_string(g.Count) + "  ");
    WriteTextLines(file, lines);
}

int64_t TBetMerger::ReturnBets(const TChipResult& lib, const std::string& curTZFile, int64_t min,
                               int64_t max, TUnDoList* undo) const {
    TStrArrayChip bets;
    for (const auto& g : m_groups)
        if (g.Count >= min && g.Count <= max) bets.push_back(g.Text);
    if (bets.empty()) return 0;
    if (undo) undo->SaveSnapshot(lib.Lottery());
    std::string error;
    if (!lib.SaveBets(curTZFile, bets, 2, &error)) throw FileError(error);
    return static_cast<int64_t>(bets.size());
}

}  // namespace vek
