#include "engine/filter/sup_filter.h"

#include "engine/common/text_codec.h"

namespace vek {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kBell = '\x07';

// One walk for both directions: `brk` becomes `brkTo`, and `follow` right
// after it becomes `followTo`.
std::string Recode(std::string_view text, char brk, char brkTo, char follow, char followTo) {
    std::string s(text);
    const size_t n = s.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (s[i] != brk) continue;
        s[i] = brkTo;
        if (s[i + 1] == follow) s[i + 1] = followTo;
    }
    if (n > 0 && s[n - 1] == brk) s[n - 1] = brkTo;
    return s;
}

}  // namespace

TSupFilter::TSupFilter() = default;
TSupFilter::~TSupFilter() = default;

int32_t TSupFilter::Execute(const TChipView&) const { return 0; }
void TSupFilter::Debug(const TChipView&, bool, TDebugResult&) const {}
bool TSupFilter::Edit() { return TFilter::Edit(); }
bool TSupFilter::Prepare(const TFilterContext&) { return true; }

std::vector<std::string> TSupFilter::ConditionRows(std::string_view condText) {
    TSupFilter lines;
    lines.CondText = std::string(condText);
    std::vector<std::string> rows;
    if (!lines.LoadConditionLines()) return rows;
    for (const std::string& line : lines.Lines)
        if (!Trim(line).empty()) rows.push_back(Trim(line));
    return rows;
}

bool TSupFilter::LoadConditionLines() {
    Lines.clear();
    HasSupLine = false;
    SupLineMin = 0;
    SupLineMax = 0;
    if (Trim(CondText).empty()) return false;
    Lines = SplitLines(CondText.find(';') != std::string::npos ? DecodeLineBreaks(CondText) : CondText);
    if (Lines.empty()) return false;
    if (ParseTolerance(Lines.front())) {
        Lines.erase(Lines.begin());
        if (Lines.empty()) return false;
    }
    bool has = false;
    int32_t lo = 0;
    int32_t hi = 0;
    if (ParseRangeLine(Lines.front(), 's', has, lo, hi)) {
        Lines.erase(Lines.begin());
        HasSupLine = true;
        SupLineMin = lo;
        SupLineMax = hi;
        return !Lines.empty();
    }
    return true;
}

std::string TSupFilter::EncodeLineBreaks(std::string_view text) { return Recode(text, kCr, ';', kLf, kBell); }

std::string TSupFilter::DecodeLineBreaks(std::string_view text) { return Recode(text, ';', kCr, kBell, kLf); }

}  // namespace vek
