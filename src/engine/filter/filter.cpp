#include "engine/filter/filter.h"

#include <climits>
#include <mutex>
#include <utility>

#include "engine/filter/filter_names.h"
#include "engine/filter/filter_text.h"

namespace vek {

namespace {

std::mutex& EditHookLock() {
    static std::mutex m;
    return m;
}

TFilter::TEditHook& EditHookSlot() {
    static TFilter::TEditHook hook;
    return hook;
}

bool IsLetter(char c, char letter) {
    auto up = [](char x) { return (x >= 'a' && x <= 'z') ? static_cast<char>(x - 'a' + 'A') : x; };
    return up(c) == up(letter);
}

// The two numbers of a range line: from the third character up to the first
// "-", and at most nine characters after it. Each is stored as soon as it
// reads, so a bad maximum leaves the minimum set.
bool ReadRangeNumbers(std::string_view line, size_t dash, int32_t& min, int32_t& max) {
    const std::string_view minText = dash > 2 ? line.substr(2, dash - 2) : std::string_view{};
    if (!filtertext::ToInt(minText, min)) return false;
    return filtertext::ToInt(line.substr(dash + 1, 9), max);
}

}  // namespace

TFilter::TFilter() = default;
TFilter::~TFilter() = default;

bool TFilter::Edit() {
    TEditHook hook;
    {
        std::lock_guard guard(EditHookLock());
        hook = EditHookSlot();
    }
    return hook ? hook(*this) : false;
}

void TFilter::SetEditHook(TEditHook hook) {
    std::lock_guard guard(EditHookLock());
    EditHookSlot() = std::move(hook);
}

int32_t TFilter::ExecuteAtIssue(const TChipView& bet, std::string_view) const { return Execute(bet); }

int32_t TFilter::BatchUpdate(std::vector<std::string>&, const TBatFltSet&, const TFilterContext&) { return 0; }

void TFilter::ExecuteCounts(const TChipView& bet, int32_t& count, int32_t&) const { count = Execute(bet); }

bool TFilter::ResetAndPrepare(const TFilterContext& ctx) {
    HasTolerance = false;
    TolMin = 0;
    TolMax = 0;
    return Prepare(ctx);
}

bool TFilter::ParseTolerance(std::string_view line) {
    const size_t dash = line.find('-');
    if (dash == std::string_view::npos) return false;
    HasTolerance = IsLetter(line[0], 'E');
    if (!HasTolerance) return false;
    return ReadRangeNumbers(line, dash, TolMin, TolMax);
}

bool TFilter::ParseRangeLine(std::string_view line, char letter, bool& hasRange, int32_t& min,
                             int32_t& max) {
    const size_t dash = line.find('-');
    if (dash == std::string_view::npos) return false;
    hasRange = IsLetter(line[0], letter);
    if (!hasRange) return false;
    return ReadRangeNumbers(line, dash, min, max);
}

void TFilter::DebugAtIssue(const TChipView& bet, std::string_view, bool showAll, TDebugResult& result) const {
    Debug(bet, showAll, result);
}

namespace {

void ClearDebug(TDebugResult& result) {
    result.Items.clear();
    result.ErrCount = 0;
    result.OverCount = 0;
    result.Message.clear();
    result.RangeText.clear();
}

}  // namespace

void TFilter::DebugChip(const TChipView& bet, bool showAll, TDebugResult& result) const {
    ClearDebug(result);
    Debug(bet, showAll, result);
    CompleteDebug(result);
}

void TFilter::DebugChipAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                               TDebugResult& result) const {
    ClearDebug(result);
    DebugAtIssue(bet, issue, showAll, result);
    CompleteDebug(result);
}

void TFilter::CompleteDebug(TDebugResult& result) const {
    if (!result.RangeText.empty()) return;  // the filter (a plug-in) explained itself fully

    result.FilterName = Name;
    if (result.OverCount > 0 && (!HasSupTolerance || result.OverCount > SupMax))
        result.TotalErr = 1;
    else if (HasTolerance)
        result.TotalErr = (result.ErrCount < TolMin || result.ErrCount > TolMax) ? 1 : 0;
    else
        result.TotalErr = result.ErrCount > 0 ? 1 : 0;
    if (HasTolerance && HasSupTolerance)
        result.TotalErr = (result.OverCount < SupMin || result.OverCount > SupMax) ? 1 : 0;
    // The common filter has no own tolerance: each failed row is one unit of
    // the total tolerance, so its share is the number of failed rows.
    if (result.FilterName == kCommFilterName) result.TotalErr = result.ErrCount;

    result.RangeText = HasTolerance ? "本容:" + std::to_string(TolMin) + "-" + std::to_string(TolMax)
                                    : std::string("本容(无)");
    result.RangeText += "<br>";
    result.RangeText += (HasTolerance && HasSupTolerance)
                            ? "超容:" + std::to_string(SupMin) + "-" + std::to_string(SupMax)
                            : std::string("超容(无)");
}

int32_t TFilter::RunBatchUpdate(std::vector<std::string>& lines, const TBatFltSet& set,
                                const TFilterContext& ctx) {
    return set.Draws.empty() ? 0 : BatchUpdate(lines, set, ctx);
}

int32_t TFilter::ExecuteUnlimited(const TChipView& bet, std::string_view issue, int mode) {
    HasTolerance = true;
    HasSupTolerance = true;
    TolMax = INT32_MAX;
    SupMax = INT32_MAX;
    return mode == 2 ? 0 : ExecuteAtIssue(bet, issue);
}

int32_t TFilter::ExecuteTwoLevel(const TChipView& bet) const {
    int32_t count = 0;
    int32_t over = 0;
    ExecuteCounts(bet, count, over);
    return TwoLevel(count, over);
}

void TFilter::ExecuteCountsAtIssue(const TChipView& bet, std::string_view, int32_t& count, int32_t& overCount) const {
    ExecuteCounts(bet, count, overCount);
}

int32_t TFilter::ExecuteTwoLevelAtIssue(const TChipView& bet, std::string_view issue) const {
    int32_t count = 0;
    int32_t over = 0;
    ExecuteCountsAtIssue(bet, issue, count, over);
    return TwoLevel(count, over);
}

int32_t TFilter::TwoLevel(int32_t count, int32_t over) const {
    auto twoLevel = [](int32_t v, int32_t lo, int32_t hi) {
        if (v >= lo && v <= hi) return 0;
        return v == 0 ? 1 : v;
    };
    if (HasTolerance) count = twoLevel(count, TolMin, TolMax);
    over = HasSupTolerance ? twoLevel(over, SupMin, SupMax) : 0;
    const int64_t sum = int64_t{count} + over;
    if (sum > 1 && UseTolerance) return 1;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

}  // namespace vek
