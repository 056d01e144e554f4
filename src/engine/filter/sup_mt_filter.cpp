#include "engine/filter/sup_mt_filter.h"

#include <bit>
#include <memory>

#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/common/bit_count.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/filter_text.h"
#include "engine/filter/media_debug.h"
#include "engine/filter/media_rows.h"

namespace vek {

namespace {

// A row is cut to this many characters before it is split; a longer row
// loses its last fields and is refused.
constexpr size_t kRowLimit = 200;

// The fields of a row after its state: split at every "|", the empty piece
// after a final "|" included.
std::vector<std::string_view> Fields(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t p = s.find('|', start);
        if (p == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

// At most `chars` characters (code points) of a UTF-8 text.
std::string Utf8Left(std::string_view s, size_t chars) {
    size_t i = 0;
    for (size_t seen = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (seen++ == chars) break;
    }
    return std::string(s.substr(0, i));
}

}  // namespace

TSupMTFilter::TSupMTFilter() { Name = "超级媒体过滤"; }

bool TSupMTFilter::Prepare(const TFilterContext&) {
    Rows.clear();
    m_rows.clear();
    if (IsMediaFilePath(CondText)) {
        // The file is read once; the filter works from its text from then on,
        // even when the file changes later in the run.
        const std::string path = MapFilePath(Trim(CondText));
        if (path.empty()) return false;
        try {
            CondText = ReadMediaFile(path);
        } catch (const VekError&) {
            return false;
        }
    }
    if (!LoadConditionLines()) return false;
    for (size_t i = 0; i < Lines.size(); ++i) {
        const std::string& line = Lines[i];
        if (line.empty() || (line[0] != 'Y' && line[0] != 'y')) continue;
        const std::string body = line.size() > 2 ? Utf8Left(std::string_view(line).substr(2), kRowLimit) : std::string();
        const std::vector<std::string_view> f = Fields(body);
        if (f.size() < 5) return false;
        TMTFilter item;
        item.Bet = Trim(f[1]);
        item.Delete = f[4] == kMediaActionDelete;
        // Read as the media dialog shows them (at most two digits of a
        // maximum), so opening and confirming a row never changes its filter.
        if (!ReadMediaRange(f[2], item.MatchMin, item.MatchMax) || !ReadMediaRange(f[3], item.ErrMin, item.ErrMax))
            return false;
        TChipView pred;
        if (!TVekResult::TextToView(item.Bet, pred)) return false;

        Row r{pred.AMask, pred.BMask, {}, static_cast<int>(i)};
        for (int n = 0; n <= 2 * 64; ++n) {
            const bool inMatch = n >= item.MatchMin && n <= item.MatchMax;
            const bool inErr = n >= item.ErrMin && n <= item.ErrMax;
            if (item.Delete) r.state[n] = !inMatch ? kHolds : inErr ? kOver : kViolated;
            else r.state[n] = inMatch ? kHolds : inErr ? kViolated : kOver;
        }
        m_rows.push_back(r);
        Rows.push_back(std::move(item));
    }
    return true;
}

int TSupMTFilter::Common(const Row& r, const TChipView& bet) const {
    return BitCount(bet.AMask & r.aMask) + BitCount(bet.BMask & r.bMask);
}

int32_t TSupMTFilter::Execute(const TChipView& bet) const {
    int32_t count = 0;
    int32_t over = 0;
    for (const Row& r : m_rows) {
        const uint8_t st = r.state[Common(r, bet)];
        if (st == kHolds) continue;
        ++count;
        if (st != kOver) continue;
        ++over;
        if (!HasSupLine || over > SupLineMax) return OverToleranceReject;
    }
    if (HasSupLine && (over > SupLineMax || over < SupLineMin)) return OverToleranceReject;
    return count;
}

void TSupMTFilter::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    int32_t count = 0;
    int32_t over = 0;
    for (const Row& r : m_rows) {
        const int n = Common(r, bet);
        const uint8_t st = r.state[n];
        if (st != kHolds) ++count;
        if (st == kOver) ++over;
        if (showAll || st != kHolds) result.Items.push_back({Lines[static_cast<size_t>(r.line)], std::to_string(n), st});
    }
    mediadebug::Complete(*this, count, over, Execute(bet), result);
}

void FillBatchMediaFilters(TFilterFactoryBase& set, const std::vector<std::string>& mediaFiles, bool useTotal,
                           int32_t totalMin, int32_t totalMax) {
    set.Clear();
    for (const std::string& path : mediaFiles) {
        auto f = std::make_unique<TSupMTFilter>();
        f->CondText = path;
        f->TotalTolerant = true;
        set.Add(std::move(f));
    }
    set.SetTotalTolerance(useTotal, useTotal ? totalMin : 0, useTotal ? totalMax : 0);
}

}  // namespace vek
