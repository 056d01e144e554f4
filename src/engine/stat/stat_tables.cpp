#include "engine/stat/stat_tables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "engine/chip/features.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {

constexpr const char* kRed = "#FF0000";
constexpr const char* kNavy = "#000080";
constexpr const char* kBlue = "#0000FF";

// Numbers a table counts are 1..60; the zone's bounds are clamped to that so
// a damaged rule row can never index past a counter table.
struct ZoneRange {
    int Min = 1;
    int Max = 0;
};

ZoneRange RangeOf(const TLotBaseRule& zone) {
    ZoneRange r;
    r.Min = std::max(zone.CodeMin, 1);
    r.Max = std::min(zone.CodeMax, 60);
    return r;
}

std::string HeadRow(const std::vector<std::string>& cells, std::string_view attrs = " bgcolor=\"#F1EDEE\"") {
    std::string s = "<tr";
    s.append(attrs);
    s += ">";
    for (const std::string& c : cells) s += TdCenter("<b>" + c + "</b>");
    s += "</tr>\n";
    return s;
}

TChipView ViewOf(const TByteArrayChip& nums) {
    TChipView v;
    v.Assign(nums.data(), static_cast<int>(nums.size()), static_cast<int>(nums.size()));
    return v;
}

uint64_t MaskOf(const TByteArrayChip& nums) {
    uint64_t m = 0;
    for (uint8_t n : nums)
        if (n < 64) m |= uint64_t{1} << n;
    return m;
}

std::string ValueCell(const std::string& v) { return "<td><font color=\"#FF0000\">" + v + "</font></td>"; }

// ------------------------------------------------------------ kinds 1-4

const std::vector<std::string>& RegularHeadings(int kind) {
    static const std::vector<std::string> k1 = {"奇号<br>个数",   "大号<br>个数",   "质号<br>个数",  "大奇号<br>个数",
                                                "小奇号<br>个数", "大偶号<br>个数", "小偶号<br>个数"};
    static const std::vector<std::string> k2 = {"连号<br>个数",     "连号<br>组数",     "最大<br>升序连号",
                                                "最大<br>奇号连续", "最大<br>偶号连续", "最大<br>质号连续"};
    static const std::vector<std::string> k3 = {"号码<br>和值", "尾数<br>和值", "奇号<br>和值", "偶号<br>和值",
                                                "质号<br>和值", "大号<br>和值", "小号<br>和值"};
    static const std::vector<std::string> k4 = {"最大<br>邻号间距", "极号<br>间距",   "邻号<br>间距和",
                                                "尾数<br>组数",     "最大<br>号码",   "最小<br>号码",
                                                "数字<br>AC值",     "号码<br>散度",   "号码<br>偏度"};
    switch (kind) {
    case 1: return k1;
    case 2: return k2;
    case 3: return k3;
    default: return k4;
    }
}

void RegularValues(int kind, const TChipView& v, const TChipView& prev, int big, std::vector<int>& out) {
    out.clear();
    switch (kind) {
    case 1:
        for (int cls : {0, 2, 4, 5, 6, 7, 8}) out.push_back(TVekFunc::GetClassCount(v, cls, big));
        break;
    case 2:
        out.push_back(TVekFunc::GetConsecutiveCount(v));
        out.push_back(TVekFunc::GetConsecutiveGroupCount(v));
        out.push_back(TVekFunc::GetMaxConsecutiveRun(v));
        for (int cls : {0, 1, 4}) out.push_back(TVekFunc::GetMaxClassRun(v, cls, big));
        break;
    case 3:
        out.push_back(TVekFunc::GetSum(v));
        out.push_back(TVekFunc::GetTailSum(v));
        for (int cls : {0, 1, 4, 2, 3}) out.push_back(TVekFunc::GetClassSum(v, cls, big));
        break;
    default:
        out.push_back(TVekFunc::GetMaxNeighbourGap(v));
        out.push_back(TVekFunc::GetSpan(v));
        out.push_back(TVekFunc::GetNeighbourDiffSum(v));
        out.push_back(TVekFunc::GetTailGroupCount(v));
        out.push_back(TVekFunc::GetMaxCode(v));
        out.push_back(TVekFunc::GetMinCode(v));
        out.push_back(TVekFunc::GetACValue(v));
        out.push_back(TVekFunc::GetDispersion(v));
        out.push_back(TVekFunc::GetDeviation(v, prev));
        break;
    }
}

std::string BuildRegular(int kind, const TStatHistory& h, const std::vector<const TStatDraw*>& draws) {
    const TLotteryInfo& lot = h.Lottery();
    const int big = BigCodeMinOf(lot);
    const std::vector<std::string>& cols = RegularHeadings(kind);
    std::vector<std::string> head = {"期号", "开奖结果"};
    head.insert(head.end(), cols.begin(), cols.end());
    const std::string headRow = HeadRow(head);

    std::string html = headRow;
    std::vector<double> totals(cols.size(), 0.0);
    std::vector<int> values;
    TChipView prev;
    if (kind == 4 && !draws.empty()) {
        // The deviation of the first row is taken against the draw before it.
        const std::string prevText = h.PrevReadableResult(draws.front()->Issue);
        if (!prevText.empty()) prev = ViewOf(StatDrawNumbers(prevText, h.GetPrevIssue(draws.front()->Issue)));
    }
    for (const TStatDraw* d : draws) {
        const std::string text = StatDrawText(*d, lot.ZoneA, true);
        const TChipView v = ViewOf(StatDrawNumbers(text, d->Issue));
        RegularValues(kind, v, prev, big, values);
        html += "<tr>" + TdCenter(HtmlEscape(d->Issue)) + TdCenter(HtmlEscape(text));
        for (size_t i = 0; i < values.size() && i < totals.size(); ++i) {
            html += ValueCell(std::to_string(values[i]));
            totals[i] += values[i];
        }
        html += "</tr>\n";
        prev = v;
    }
    html += headRow;
    const double divisor = std::max<double>(static_cast<double>(draws.size()), 1.0);
    std::string sum = "<tr><td align=\"center\" colspan=\"2\">合计</td>";
    std::string avg = "<tr><td align=\"center\" colspan=\"2\">平均值</td>";
    for (double t : totals) {
        sum += "<td><font color=\"#000080\">" + FormatFixed(t, 0) + "</font></td>";
        avg += "<td><font color=\"#000080\">" + FormatFixed(t / divisor, 2) + "</font></td>";
    }
    html += sum + "</tr>\n" + avg + "</tr>\n";
    return html;
}

// ------------------------------------------------------------ kinds 5, 6

// The number columns of the distribution tables. A lottery with a second
// zone draws its special numbers there: they get columns of their own over
// that zone's numbers, after the first zone's, since a back number equal to
// a front number of the same draw is a hit of each zone. A lottery whose
// special number comes from the first zone marks it among the base numbers.
struct DrawColumns {
    int FrontMax = 0;  // the first zone's columns 01..FrontMax
    int BackMax = 0;   // then the second zone's 01..BackMax; 0 without one

    int Count() const { return FrontMax + BackMax; }
};

DrawColumns ColumnsOf(const TLotteryInfo& lot) {
    DrawColumns c;
    c.FrontMax = std::min(lot.ZoneA.CodeMax, 60);
    if (!SpecialsInFirstZone(lot)) c.BackMax = std::min(lot.ZoneB.CodeMax, 60);
    return c;
}

// The column headings in column order; the second zone's in blue.
std::vector<std::string> NumberHeadings(const DrawColumns& c) {
    std::vector<std::string> out;
    for (int n = 1; n <= c.FrontMax; ++n) out.push_back(Code2(n));
    for (int n = 1; n <= c.BackMax; ++n)
        out.push_back(std::string("<font color=\"") + kBlue + "\">" + Code2(n) + "</font>");
    return out;
}

// One number column of a draw's row.
struct DrawCell {
    int Number = 0;
    bool Back = false;     // a column of the second zone
    bool Drawn = false;    // a base number of the draw
    bool Special = false;  // a special number of the draw
};

// Calls `cell` for each column in order with what the draw put there: the
// base numbers `drawn` and the special numbers `special` (bit n for n).
template <typename F>
void ForEachDrawCell(const DrawColumns& c, uint64_t drawn, uint64_t special, F&& cell) {
    const uint64_t frontSpecial = c.BackMax > 0 ? 0 : special;
    for (int n = 1; n <= c.FrontMax; ++n) {
        const uint64_t bit = uint64_t{1} << n;
        cell(DrawCell{n, false, (drawn & bit) != 0, (frontSpecial & bit) != 0});
    }
    for (int n = 1; n <= c.BackMax; ++n) cell(DrawCell{n, true, false, (special & (uint64_t{1} << n)) != 0});
}

// Every special number of a draw: a second zone of two numbers has two.
uint64_t SpecialMaskOf(const TStatDraw& d) {
    return d.ResultA2.empty() ? 0 : MaskOf(StatDrawNumbers(d.ResultA2, d.Issue));
}

// ------------------------------------------------------------ kind 5

std::string BuildDistribution(const TStatHistory& h, const std::vector<const TStatDraw*>& draws) {
    const DrawColumns cols = ColumnsOf(h.Lottery());
    std::vector<std::string> head = {"期号", "开奖结果"};
    for (std::string& c : NumberHeadings(cols)) head.push_back(std::move(c));
    const std::string headRow = HeadRow(head);
    std::array<int, 61> dots{}, stars{};
    bool lastHadSpecial = false;
    const std::string dot = TdCenter("<font color=\"#FF0000\">●</font>");
    const std::string star = TdCenter("<font color=\"#0000FF\">★</font>");
    const std::string empty = TdCenter("&nbsp;");

    std::string html = headRow;
    for (const TStatDraw* d : draws) {
        const uint64_t special = SpecialMaskOf(*d);
        lastHadSpecial = (special & ~uint64_t{1}) != 0;
        std::string text = d->ResultA1;
        if (!d->ResultA2.empty()) text += " " + d->ResultA2;
        html += "<tr>" + TdCenter(HtmlEscape(d->Issue)) + TdCenter(HtmlEscape(text));
        ForEachDrawCell(cols, MaskOf(StatDrawNumbers(d->ResultA1, d->Issue)), special, [&](const DrawCell& c) {
            const size_t n = static_cast<size_t>(c.Number);
            if (c.Drawn) {
                html += dot;
                ++dots[n];
            } else if (c.Special) {
                html += star;
                ++stars[n];
            } else {
                html += empty;
            }
        });
        html += "</tr>\n";
    }
    const auto blank = [](int columns) {
        return columns > 0 ? "<td colspan=\"" + std::to_string(columns) + "\">&nbsp;</td>" : std::string();
    };
    html += headRow;
    html += "<tr><td align=\"center\" colspan=\"2\">基码出号次数</td>";
    for (int n = 1; n <= cols.FrontMax; ++n) html += TdColor(kRed, std::to_string(dots[static_cast<size_t>(n)]));
    html += blank(cols.BackMax) + "</tr>\n";
    if (lastHadSpecial) {
        html += "<tr><td align=\"center\" colspan=\"2\">特码出号次数</td>";
        const bool secondZone = cols.BackMax > 0;
        const int starMax = secondZone ? cols.BackMax : cols.FrontMax;
        if (secondZone) html += blank(cols.FrontMax);
        for (int n = 1; n <= starMax; ++n) html += TdColor(kBlue, std::to_string(stars[static_cast<size_t>(n)]));
        html += "</tr>\n";
    }
    return html;
}

// ------------------------------------------------------------ kind 6

struct MissDraw {
    const TStatDraw* Draw = nullptr;
    const TStatMissRow* Miss = nullptr;
    TByteArrayChip Codes;
    uint64_t CodeMask = 0;
    uint64_t SpecialMask = 0;
    std::array<uint32_t, 61> BackMiss{};  // the second zone's omissions after the draw
};

// The omission rows hold the first zone alone. The second zone's omissions
// are counted here the way those rows count the first zone's: over the draws
// that have a row, 0 for a number drawn, else one more than before.
void CountBackMisses(const TStatHistory& h, int backMax, std::vector<MissDraw>& rows) {
    if (backMax <= 0 || rows.empty()) return;
    std::array<uint32_t, 61> running{};
    size_t next = 0;
    for (const TStatDraw* d : h.AllResultDraws()) {
        if (next == rows.size()) break;
        if (!h.FindMissRow(d->Issue)) continue;
        // A second result that does not read (its draw is no row of the
        // table) leaves none of its numbers drawn.
        uint8_t nums[kMaxCodes * 2];
        const int k = TVekResult::ParseCodes(d->ResultA2, nums, kMaxCodes * 2);
        uint64_t drawn = 0;
        for (int i = 0; i < k; ++i)
            if (nums[i] < 64) drawn |= uint64_t{1} << nums[i];
        for (int n = 1; n <= backMax; ++n) {
            uint32_t& miss = running[static_cast<size_t>(n)];
            miss = (drawn & (uint64_t{1} << n)) ? 0 : miss + 1;
        }
        if (rows[next].Draw == d) rows[next++].BackMiss = running;
    }
}

std::string BuildMissDistribution(const TStatHistory& h, const std::vector<const TStatDraw*>& draws) {
    const TLotteryInfo& lot = h.Lottery();
    const DrawColumns cols = ColumnsOf(lot);
    const int big = BigCodeMinOf(lot);
    std::vector<MissDraw> rows;
    for (const TStatDraw* d : draws) {
        const TStatMissRow* m = h.FindMissRow(d->Issue);
        if (!m) continue;  // only draws with an omission row take part
        MissDraw r;
        r.Draw = d;
        r.Miss = m;
        r.Codes = StatDrawNumbers(d->ResultA1, d->Issue);
        r.CodeMask = MaskOf(r.Codes);
        r.SpecialMask = SpecialMaskOf(*d);
        rows.push_back(std::move(r));
    }
    CountBackMisses(h, cols.BackMax, rows);

    std::string html = "<tr bgcolor=\"#F3F3F3\"><td align=\"center\" rowspan=\"2\"><b>期号</b></td>"
                       "<td align=\"center\" colspan=\"" + std::to_string(cols.Count()) + "\"><b>开奖号码区</b></td>"
                       "<td align=\"center\" colspan=\"6\"><b>数据区</b></td></tr>\n<tr bgcolor=\"#F3F3F3\">";
    for (const std::string& c : NumberHeadings(cols)) html += TdCenter(c);
    for (const char* c : {"和值", "奇偶", "大小", "尾和", "AC值", "极差"}) html += TdCenter(c);
    html += "</tr>\n";

    for (size_t i = 0; i < rows.size(); ++i) {
        const MissDraw& r = rows[i];
        html += "<tr>" + TdCenter(HtmlEscape(r.Draw->Issue));
        ForEachDrawCell(cols, r.CodeMask, r.SpecialMask, [&](const DrawCell& c) {
            const int n = c.Number;
            const uint64_t bit = uint64_t{1} << n;
            if (c.Special) {
                html += "<td align=\"center\" bgcolor=\"#0088FF\"><font color=\"#FFFFFF\"><b>" + Code2(n) +
                        "</b></font></td>";
            } else if (c.Drawn) {
                const char* colour = "#FF3300";
                const bool run3 = ((r.CodeMask & (bit >> 1)) && (r.CodeMask & (bit >> 2))) ||
                                  ((r.CodeMask & (bit >> 1)) && (r.CodeMask & (bit << 1))) ||
                                  ((r.CodeMask & (bit << 1)) && (r.CodeMask & (bit << 2)));
                if (run3) {
                    colour = "#AA0022";
                } else {
                    int vertical = 1;
                    for (size_t j = i; j > 0 && rows[j - 1].Miss->Miss[n] == 0; --j) ++vertical;
                    for (size_t j = i + 1; j < rows.size() && rows[j].Miss->Miss[n] == 0; ++j) ++vertical;
                    if (vertical >= 3) colour = "#FF33FF";
                }
                html += std::string("<td align=\"center\" bgcolor=\"") + colour + "\"><font color=\"#FFFFFF\"><b>" +
                        Code2(n) + "</b></font></td>";
            } else {
                const uint32_t miss = c.Back ? r.BackMiss[static_cast<size_t>(n)] : r.Miss->Miss[n];
                html += "<td align=\"center\" bgcolor=\"#FFFFFF\"><font color=\"#666666\">" + std::to_string(miss) +
                        "</font></td>";
            }
        });
        const TChipView v = ViewOf(r.Codes);
        const int k = v.ACount;
        const int odd = TVekFunc::GetClassCount(v, 0, big);
        const int bigs = TVekFunc::GetClassCount(v, 2, big);
        html += TdCenter(std::to_string(TVekFunc::GetSum(v)));
        html += TdCenter(std::to_string(odd) + ":" + std::to_string(k - odd));
        html += TdCenter(std::to_string(bigs) + ":" + std::to_string(k - bigs));
        html += TdCenter(std::to_string(TVekFunc::GetTailSum(v)));
        html += TdCenter(std::to_string(TVekFunc::GetACValue(v)));
        html += TdCenter(std::to_string(TVekFunc::GetSpan(v)));
        html += "</tr>\n";
    }
    return html;
}

// ------------------------------------------------------------ kinds 10, 11

std::string BuildMissTable(int kind, const TStatHistory& h, const TStatTableArgs& args) {
    const ZoneRange z = RangeOf(h.Lottery().ZoneA);
    std::vector<std::string> head = {"期号", "开奖结果"};
    if (kind == 10) {
        for (int n = z.Min; n <= z.Max; ++n) head.push_back(Code2(n));
    } else {
        head.push_back("号码遗漏总值");
        head.push_back("遗传号码个数");
    }
    const std::string headRow = HeadRow(head);
    std::string html = headRow;
    for (const TStatMissRow* r : h.WindowMissRows(args.FromIssue, args.ToIssue)) {
        html += "<tr>" + TdCenter(HtmlEscape(r->Issue)) + TdCenter(HtmlEscape(h.GetDrawResult(r->Issue, 0, true)));
        if (kind == 10) {
            for (int n = z.Min; n <= z.Max; ++n)
                html += TdColor(kRed, r->Miss[n] == 0 ? std::string("●") : std::to_string(r->Miss[n]));
        } else {
            html += TdColor(kRed, std::to_string(r->MissSumA));
            html += TdColor(kRed, std::to_string(r->InheritNumA));
        }
        html += "</tr>\n";
    }
    html += headRow;
    return html;
}

// ------------------------------------------------------------ kinds 12, 13

using PairMatrix = std::vector<std::array<uint32_t, 60>>;

PairMatrix CountPairs(const TStatHistory& h, const std::vector<const TStatDraw*>& draws, bool withSpecial) {
    const TLotBaseRule& za = h.Lottery().ZoneA;
    int k = za.KjBaseCodeCount;
    const bool addB = withSpecial && za.CodeCount > za.KjBaseCodeCount && za.HasSpec;
    if (addB) k += za.KjSpecCodeCount;
    PairMatrix m(60);
    for (auto& row : m) row.fill(0);
    for (const TStatDraw* d : draws) {
        const std::string text = addB ? StatDrawText(*d, za, false) : d->ResultA1;
        const TByteArrayChip nums = StatDrawNumbers(text, d->Issue);
        const int used = std::min(k, static_cast<int>(nums.size()));
        for (int i = 0; i < used; ++i) {
            for (int j = 0; j < used; ++j) {
                const int a = nums[static_cast<size_t>(i)], b = nums[static_cast<size_t>(j)];
                if (i == j || a < 1 || a > 60 || b < 1 || b > 60) continue;
                ++m[static_cast<size_t>(a - 1)][static_cast<size_t>(b - 1)];
            }
        }
    }
    return m;
}

std::string BuildXsxk(const TStatHistory& h, const std::vector<const TStatDraw*>& draws) {
    const ZoneRange z = RangeOf(h.Lottery().ZoneA);
    const PairMatrix m = CountPairs(h, draws, true);
    std::vector<std::string> head = {"号码"};
    for (int n = z.Min; n <= z.Max; ++n) head.push_back(Code2(n));
    const std::string headRow = HeadRow(head);
    std::string html = headRow;
    for (int a = z.Min; a <= z.Max; ++a) {
        const auto& row = m[static_cast<size_t>(a - 1)];
        // The diagonal and the cells outside the zone count as 0.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (int b = 1; b <= 60; ++b) {
            const uint32_t c = (b == a || b < z.Min || b > z.Max) ? 0 : row[static_cast<size_t>(b - 1)];
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
        html += "<tr>" + TdCenter("<b>" + Code2(a) + "</b>");
        for (int b = z.Min; b <= z.Max; ++b) {
            if (b == a) {
                html += TdCenter("/");
                continue;
            }
            const uint32_t c = row[static_cast<size_t>(b - 1)];
            if (c == lo) html += TdColor(kBlue, std::to_string(c));
            else if (c == hi) html += TdColor(kRed, std::to_string(c));
            else html += TdCenter(std::to_string(c));
        }
        html += "</tr>\n";
    }
    html += headRow;
    html += "<tr>" + TdCenter("说明") + "<td align=\"left\" colspan=\"" + std::to_string(z.Max - z.Min + 1) + "\">" +
            std::string(kXsxkNote) + "</td></tr>\n";
    return html;
}

std::string BuildContemp(const TStatHistory& h, const std::vector<const TStatDraw*>& draws) {
    const ZoneRange z = RangeOf(h.Lottery().ZoneA);
    const PairMatrix m = CountPairs(h, draws, false);
    const std::string headRow = HeadRow({"号码", "同出0次", "同出1次", "同出2次", "同出3次以上"});
    std::string html = headRow;
    for (int a = z.Min; a <= z.Max; ++a) {
        std::array<std::string, 4> cells;
        for (int b = z.Min; b <= z.Max; ++b) {
            if (b == a) continue;
            const uint32_t c = m[static_cast<size_t>(a - 1)][static_cast<size_t>(b - 1)];
            cells[std::min<uint32_t>(c, 3)] += Code2(b) + " ";
        }
        html += "<tr><td align=\"left\">&nbsp;" + Code2(a) + "</td>";
        for (const std::string& c : cells) html += "<td align=\"left\">" + c + "&nbsp;</td>";
        html += "</tr>\n";
    }
    html += headRow;
    return html;
}

// ------------------------------------------------------------ kind 20 + N

std::string BuildRemainders(int n, const TStatHistory& h, const std::vector<const TStatDraw*>& draws) {
    std::vector<std::string> head = {"期号", "开奖结果"};
    for (int r = 0; r < n; ++r) head.push_back("余" + std::to_string(r));
    const std::string headRow = HeadRow(head);
    std::string html = headRow;
    std::vector<int> counts(static_cast<size_t>(n));
    for (const TStatDraw* d : draws) {
        const std::string text = StatDrawText(*d, h.Lottery().ZoneA, false);
        std::fill(counts.begin(), counts.end(), 0);
        for (uint8_t v : StatDrawNumbers(text, d->Issue)) ++counts[v % n];
        html += "<tr>" + TdCenter(HtmlEscape(d->Issue)) + TdCenter(HtmlEscape(text));
        for (int c : counts) html += TdColor(kRed, std::to_string(c));
        html += "</tr>\n";
    }
    html += headRow;
    return html;
}

// ------------------------------------------------------------ kind 30

std::string BuildMatch(const std::vector<const TStatDraw*>& draws, const TStatTableArgs& args) {
    if (args.StatPoints) args.StatPoints->clear();
    if (!args.MatchCallback) return {};
    const std::string headRow = HeadRow({"期  号", "开奖号码", "号码特征", HtmlEscape(args.IndicatorParam)});
    std::string html = headRow;
    int matches = 0;
    for (const TStatDraw* d : draws) {
        TStatRec rec;
        rec.Caption = d->Issue;
        rec.Result = d->ResultA1;
        rec.Matched = args.MatchCallback->Match(StatDrawNumbers(d->ResultA1, d->Issue), rec.Desc);
        if (rec.Matched) ++matches;
        html += "<tr>" + TdCenter(HtmlEscape(rec.Caption)) + TdCenter(HtmlEscape(rec.Result)) +
                TdColor(kNavy, HtmlEscape(rec.Desc)) +
                (rec.Matched ? TdColor(kNavy, "匹配") : TdColor(kRed, "不匹配")) + "</tr>\n";
        if (args.StatPoints) args.StatPoints->push_back(std::move(rec));
    }
    html += headRow;
    // Over no draw the ratio has no meaning; 0.00 says "nothing matched".
    const double ratio = draws.empty() ? 0.0 : matches * 100.0 / static_cast<double>(draws.size());
    html += "<tr>" + TdCenter("合计") + "<td align=\"center\" colspan=\"3\">共计:" + std::to_string(draws.size()) +
            "个开奖结果, 其中有:" + std::to_string(matches) + " 个匹配, 匹配比率为:" + FormatFixed(ratio, 2) +
            "%</td></tr>\n";
    return html;
}

// ------------------------------------------------------------ kind 31

std::string BuildFollow(const TStatHistory& h, const std::vector<const TStatDraw*>& draws) {
    const ZoneRange z = RangeOf(h.Lottery().ZoneA);
    // 32-bit cells: over a long history one pair can follow far more than
    // 255 times.
    std::vector<std::array<uint32_t, 60>> m(60);
    for (auto& row : m) row.fill(0);
    TByteArrayChip prev;
    bool havePrev = false;
    for (const TStatDraw* d : draws) {
        if (!havePrev) {
            const std::string text = h.PrevReadableResult(d->Issue);
            if (text.empty()) continue;
            prev = StatDrawNumbers(text, d->Issue);
            havePrev = true;
        }
        const TByteArrayChip cur = StatDrawNumbers(d->ResultA1, d->Issue);
        for (uint8_t p : prev)
            for (uint8_t c : cur)
                if (p >= 1 && p <= 60 && c >= 1 && c <= 60) ++m[p - 1][c - 1];
        prev = cur;
    }
    std::vector<std::string> head = {"号码"};
    for (int n = z.Min; n <= z.Max; ++n) head.push_back(Code2(n));
    const std::string headRow = HeadRow(head, " class=\"TableHead\" bgcolor=\"#F1EDEE\"");
    std::string html = headRow;
    for (int p = z.Min; p <= z.Max; ++p) {
        html += "<tr onclick=\"bgstyle(this);\"><td align=\"center\" bgcolor=\"#F3F3F3\">" + Code2(p) + "</td>";
        for (int c = z.Min; c <= z.Max; ++c)
            html += TdCenter(std::to_string(m[static_cast<size_t>(p - 1)][static_cast<size_t>(c - 1)]));
        html += "</tr>\n";
    }
    html += headRow;
    return html;
}

}  // namespace

bool IsStatTableKind(int kind) {
    return (kind >= 1 && kind <= 6) || kind == 10 || kind == 11 || kind == 12 || kind == 13 ||
           (kind >= 21 && kind <= 29) || kind == 30 || kind == 31;
}

std::string BuildStatTable(int kind, const TStatHistory& history, const TStatTableArgs& args) {
    if (!IsStatTableKind(kind)) return {};
    if (kind == 10 || kind == 11) return BuildMissTable(kind, history, args);
    std::vector<const TStatDraw*> draws = history.WindowDraws(args.FromIssue, args.ToIssue);
    // A stored draw whose numbers do not read is left out (the window names
    // it); the other draws still make their table.
    std::erase_if(draws, [&](const TStatDraw* d) { return !StatDrawReads(*d, history.Lottery().ZoneA); });
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4: return BuildRegular(kind, history, draws);
    case 5: return BuildDistribution(history, draws);
    case 6: return BuildMissDistribution(history, draws);
    case 12: return BuildXsxk(history, draws);
    case 13: return BuildContemp(history, draws);
    case 30: return BuildMatch(draws, args);
    case 31: return BuildFollow(history, draws);
    default: return BuildRemainders(kind - 20, history, draws);
    }
}

}  // namespace vek
