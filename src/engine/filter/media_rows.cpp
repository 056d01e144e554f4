#include "engine/filter/media_rows.h"

#include <algorithm>
#include <charconv>

#include "engine/chip/chip_result.h"
#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"

namespace vek {

namespace {

// The format error of the bet codec, for an empty prediction (which the
// codec itself lets through as a bet of no numbers).
constexpr std::string_view kEmptyPrediction = ": 投注复式格式错误或包含非法字符！ ";

// The range's upper limit: no lottery draws more than 13 numbers into one
// prediction's reach.
constexpr int kRangeTop = 13;

bool ToInt(std::string_view s, int& v) {
    const std::string t = Trim(s);
    if (t.empty()) return false;
    const char* first = t.data();
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    return ec == std::errc() && end == t.data() + t.size();
}

// The GBK bytes of a text: media names compare in GBK order.
std::string GbkKey(const std::string& s) {
    try {
        return Utf8ToGb18030(s);
    } catch (const VekError&) {
        return s;
    }
}

}  // namespace

TMediaRowCheck CheckMediaRows(const std::vector<TMediaRow>& rows, const TChipResult& codec) {
    TMediaRowCheck check;
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const TMediaRow& r : rows) texts.push_back(MediaRowText(r));
    for (size_t i = 0; i < rows.size(); ++i) {
        const TMediaRow& r = rows[i];
        std::string why = Trim(r.Prediction).empty() ? r.Prediction + std::string(kEmptyPrediction)
                                                     : codec.CheckBetText(r.Prediction);
        if (why.empty() && r.Medium.find_first_of("|;") != std::string::npos) why = kMediaBadMedium;
        int matchMin = 0, matchMax = 0, tolMin = 0, tolMax = 0;
        if (why.empty() && r.Used &&
            (!ReadMediaRange(r.MatchRange, matchMin, matchMax) || !ReadMediaRange(r.TolRange, tolMin, tolMax)))
            why = kMediaBadRange;
        if (why.empty() && r.Used && (matchMin > matchMax || tolMin > tolMax)) why = kMediaReversedRange;
        if (why.empty() && std::find(texts.begin() + static_cast<std::ptrdiff_t>(i) + 1, texts.end(), texts[i]) !=
                               texts.end())
            why = kMediaDuplicateRow;
        if (why.empty()) continue;
        check.Row = static_cast<int>(i);
        check.Message = std::string(kMediaCheckHead) + why;
        return check;
    }
    return check;
}

bool ReadMediaRange(std::string_view range, int& min, int& max, size_t maxDigits) {
    const size_t dash = range.find('-');
    if (dash == std::string_view::npos) return false;
    return ToInt(range.substr(0, dash), min) && ToInt(range.substr(dash + 1, maxDigits), max);
}

std::string MediaRangeAsRead(std::string_view range) {
    int lo = 0, hi = 0;
    if (!ReadMediaRange(range, lo, hi)) return std::string(range);
    return std::to_string(lo) + "-" + std::to_string(hi);
}

std::string WithRangeMin(std::string_view range, int min) {
    const size_t dash = range.find('-');
    const std::string_view tail = dash == std::string_view::npos ? std::string_view("-") : range.substr(dash, 3);
    return std::to_string(min) + std::string(tail);
}

std::string WithRangeMax(std::string_view range, int max) {
    const size_t dash = range.find('-');
    const std::string head = dash == std::string_view::npos ? std::string(range) + "-" : std::string(range.substr(0, dash + 1));
    return head + std::to_string(max);
}

std::string StepMediaRange(std::string_view range, int step) {
    int lo = 0, hi = 0;
    if (!ReadMediaRange(range, lo, hi, 3)) return std::string(range);
    switch (step) {
        case 1: ++lo; break;
        case 2: --lo; break;
        case 3: ++hi; break;
        case 4: --hi; break;
        default: return std::string(range);
    }
    lo = std::max(lo, 0);
    hi = std::min(hi, kRangeTop);
    return std::to_string(lo) + "-" + std::to_string(hi);
}

void StepMediaRow(TMediaRow& row, int tag) {
    std::string* range = tag / 10 == 2 ? &row.MatchRange : tag / 10 == 3 ? &row.TolRange : nullptr;
    if (range) *range = StepMediaRange(*range, tag % 10);
}

void SortMediaRows(std::vector<TMediaRow>& rows, int kind, const TChipResult& codec) {
    if (kind == kMediaSortByBetCount) {
        std::vector<std::pair<int64_t, TMediaRow>> keyed;
        keyed.reserve(rows.size());
        for (TMediaRow& r : rows) {
            const int64_t n = codec.GetBetCount(r.Prediction);
            keyed.emplace_back(n, std::move(r));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].second);
        return;
    }
    std::vector<std::pair<std::string, TMediaRow>> keyed;
    keyed.reserve(rows.size());
    for (TMediaRow& r : rows) {
        std::string key = GbkKey(r.Medium);
        keyed.emplace_back(std::move(key), std::move(r));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].second);
}

TMediaRow MediaRowLike(const TMediaRow& pattern, std::string medium, std::string prediction) {
    TMediaRow r;
    r.Used = true;
    r.Medium = std::move(medium);
    r.Prediction = std::move(prediction);
    r.MatchRange = pattern.MatchRange;
    r.TolRange = pattern.TolRange;
    r.Action = pattern.Action;
    return r;
}

std::vector<TMediaRow> MediaRowsFromDraws(TdmLottery& dm, int lotteryId, const TMediaRow& pattern) {
    std::vector<TMediaRow> rows;
    auto st = dm.conShare().Prepare(
        "SELECT Issue, ResultA1 FROM LotteryIssue WHERE LotteryID = ? AND ResultA1 IS NOT NULL AND "
        "trim(ResultA1) <> '' ORDER BY Issue");
    st.Bind(1, lotteryId);
    while (st.Step()) rows.push_back(MediaRowLike(pattern, Trim(st.Text(0)), Trim(st.Text(1))));
    return rows;
}

std::vector<TMediaRow> MediaRowsFromBetFile(const TChipResult& codec, const std::string& path,
                                            const TMediaRow& pattern) {
    TStrArrayChip bets;
    codec.LoadBets(path, bets, false);
    std::vector<TMediaRow> rows;
    rows.reserve(bets.size());
    for (std::string& bet : bets) {
        std::string text = Trim(bet);
        if (!text.empty()) rows.push_back(MediaRowLike(pattern, std::string(kMediaBetFileMedium), std::move(text)));
    }
    return rows;
}

std::vector<TMediaRow> LoadIssueMediaRows(TdmLottery& dm, int lotteryId, const std::string& issue,
                                          const TMediaRow& pattern) {
    std::vector<TMediaRow> rows;
    auto st = dm.conShare().Prepare(
        "SELECT MediaName, Commend FROM FL_MediaCommend WHERE LotteryID = ? AND Issue = ? ORDER BY MediaName");
    st.Bind(1, lotteryId).Bind(2, issue);
    while (st.Step()) rows.push_back(MediaRowLike(pattern, st.Text(0), st.Text(1)));
    return rows;
}

int SaveIssueMediaRows(TdmLottery& dm, int lotteryId, const std::string& issue, const std::vector<TMediaRow>& rows,
                       const TChipResult& codec) {
    SqliteDb& db = dm.conShare();
    SqliteTransaction tx(db);
    auto st = db.Prepare(
        "INSERT INTO FL_MediaCommend (LotteryID, Issue, MediaName, Commend, FsCount) VALUES (?, ?, ?, ?, ?)");
    int saved = 0;
    for (const TMediaRow& r : rows) {
        if (Trim(r.Medium).empty() || Trim(r.Prediction).empty() || !codec.CheckBetText(r.Prediction).empty())
            continue;
        try {
            st.Bind(1, lotteryId).Bind(2, issue).Bind(3, r.Medium).Bind(4, r.Prediction);
            st.Bind(5, codec.GetBetCount(r.Prediction)).Exec();
            ++saved;
        } catch (const VekError&) {
            // A medium the issue has already: that row is not stored.
        }
    }
    tx.Commit();
    return saved;
}

}  // namespace vek
