#include "engine/filter/hit_fb_filter.h"

#include <algorithm>
#include <bit>

#include "engine/chip/vek_result.h"
#include "engine/common/text_codec.h"
#include "engine/common/bit_count.h"
#include "engine/filter/filter_text.h"
#include "engine/filter/media_debug.h"

namespace vek {

namespace {

constexpr int kMaxHits = 2 * 64;
constexpr int64_t kScale = 10000;  // four decimals

// The part of a condition line after its ":" is read up to this many
// characters, as the old byte strings were.
constexpr int kPartLimit = 500;

bool ReadBand(std::string_view text, int64_t& lo, int64_t& hi) {
    const size_t tilde = text.find('~');
    if (tilde == std::string_view::npos) return false;
    return THitFBFilter::ParsePercent(text.substr(0, tilde), lo) &&
           THitFBFilter::ParsePercent(text.substr(tilde + 1), hi);
}

}  // namespace

THitFBFilter::THitFBFilter() { Name = "分组分布过滤"; }

bool THitFBFilter::ParsePercent(std::string_view text, int64_t& value) {
    const std::string t = Trim(text);
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    int64_t whole = 0;
    int digits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
        if (digits >= 12) return false;
        whole = whole * 10 + (t[i] - '0');
    }
    int64_t frac = 0;  // five decimals, the fifth for rounding
    int fracDigits = 0;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++fracDigits)
            if (fracDigits < 5) frac = frac * 10 + (t[i] - '0');
    }
    if (i != t.size() || digits + fracDigits == 0) return false;
    for (int d = std::min(fracDigits, 5); d < 5; ++d) frac *= 10;
    const int64_t v = whole * kScale + (frac + 5) / 10;
    value = neg ? -v : v;
    return true;
}

std::string THitFBFilter::PercentText(int64_t value) {
    std::string s = value < 0 ? "-" : "";
    const int64_t a = value < 0 ? -value : value;
    s += std::to_string(a / kScale);
    int64_t frac = a % kScale;
    if (frac != 0) {
        std::string f = std::to_string(frac);
        f = std::string(4 - f.size(), '0') + f;
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return s + "%";
}

bool THitFBFilter::Prepare(const TFilterContext& ctx) {
    MediaBets.clear();
    Sets.clear();
    m_media.clear();
    m_lines.clear();
    m_anyB = false;
    if (!LoadConditionLines()) return false;

    std::string media = Lines.front();
    Lines.erase(Lines.begin());
    std::replace(media.begin(), media.end(), '|', '\r');
    std::replace(media.begin(), media.end(), '#', '\n');
    for (const std::string& raw : SplitLines(media)) {
        std::string bet = Trim(raw);
        if (bet.empty()) continue;
        TChipView v;
        if (!TVekResult::TextToView(bet, v)) return false;
        m_media.push_back({v.AMask, v.BMask});
        m_anyB = m_anyB || v.BMask != 0;
        MediaBets.push_back(std::move(bet));
    }
    if (m_media.empty()) return false;

    const int codeCount = ctx.Lottery.ZoneA.CodeCount > 0 ? ctx.Lottery.ZoneA.CodeCount : ctx.Lottery.ACount;
    const int32_t total = static_cast<int32_t>(m_media.size());
    for (const std::string& text : Lines) {
        const size_t colon = text.find(':');
        if (colon == std::string::npos) return false;
        const std::string_view mask = std::string_view(text).substr(0, colon);
        const std::string_view rest = filtertext::Left(std::string_view(text).substr(colon + 1), kPartLimit);
        const size_t bar = rest.find('|');
        if (bar == std::string_view::npos) return false;
        TMZFBSet set;
        if (!ReadBand(rest.substr(0, bar), set.PctMin, set.PctMax) ||
            !ReadBand(rest.substr(bar + 1), set.ErrPctMin, set.ErrPctMax))
            return false;
        Line line{};
        const int flags = std::max(codeCount, static_cast<int>(mask.size()) - 1);
        set.HitFlags.assign(static_cast<size_t>(std::max(codeCount, 0) + 1), false);
        for (int k = 0; k <= flags && k <= kMaxHits; ++k) {
            const bool on = static_cast<size_t>(k) < mask.size() && mask[static_cast<size_t>(k)] == 'Y';
            if (k <= codeCount) set.HitFlags[static_cast<size_t>(k)] = on;
            // A hit count past CodeCount (a compound under test) is chosen
            // only where the mask says so.
            line.chosen[k] = on;
        }
        line.state.resize(static_cast<size_t>(total) + 1);
        for (int32_t s = 0; s <= total; ++s) {
            const int64_t share = Share(s);
            const bool inner = share >= set.PctMin && share <= set.PctMax;
            const bool wide = share >= set.ErrPctMin && share <= set.ErrPctMax;
            line.state[static_cast<size_t>(s)] = inner ? kHolds : wide ? kViolated : kOver;
        }
        m_lines.push_back(std::move(line));
        Sets.push_back(std::move(set));
    }
    return true;
}

int64_t THitFBFilter::Share(int32_t chosen) const {
    // 100 x chosen / total in ten-thousandths of a percent, to the nearest.
    const int64_t total = static_cast<int64_t>(m_media.size());
    return (2 * 100 * kScale * chosen + total) / (2 * total);
}

int THitFBFilter::Histogram(const TChipView& bet, int32_t (&h)[2 * 64 + 1]) const {
    // No media bet shares more numbers than the bet has; only that much of
    // the histogram is cleared and read.
    const int top = std::min(kMaxHits, BitCount(bet.AMask) + (m_anyB ? BitCount(bet.BMask) : 0));
    std::fill(h, h + top + 1, 0);
    if (m_anyB)
        for (const Media& m : m_media) ++h[BitCount(bet.AMask & m.aMask) + BitCount(bet.BMask & m.bMask)];
    else
        for (const Media& m : m_media) ++h[BitCount(bet.AMask & m.aMask)];
    return top;
}

int32_t THitFBFilter::Chosen(const Line& line, const int32_t (&h)[2 * 64 + 1], int top) {
    int32_t s = 0;
    for (int k = 0; k <= top; ++k)
        if (line.chosen[k]) s += h[k];
    return s;
}

int32_t THitFBFilter::Execute(const TChipView& bet) const {
    int32_t h[kMaxHits + 1];
    const int top = Histogram(bet, h);
    int32_t count = 0;
    int32_t over = 0;
    for (const Line& line : m_lines) {
        const uint8_t st = line.state[static_cast<size_t>(Chosen(line, h, top))];
        if (st == kHolds) continue;
        ++count;
        if (st != kOver) continue;
        ++over;
        if (!HasSupLine || over > SupLineMax) return OverToleranceReject;
    }
    if (HasSupLine && (over < SupLineMin || over > SupLineMax)) return OverToleranceReject;
    return count;
}

void THitFBFilter::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    int32_t h[kMaxHits + 1];
    const int top = Histogram(bet, h);
    int32_t count = 0;
    int32_t over = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const int32_t s = Chosen(m_lines[i], h, top);
        const uint8_t st = m_lines[i].state[static_cast<size_t>(s)];
        if (st != kHolds) ++count;
        if (st == kOver) ++over;
        if (showAll || st != kHolds) result.Items.push_back({Lines[i], PercentText(Share(s)), st});
    }
    mediadebug::Complete(*this, count, over, Execute(bet), result);
}

}  // namespace vek
