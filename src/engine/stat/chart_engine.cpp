#include "engine/stat/chart_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {

int64_t ToInt(std::string_view text) {
    const std::string t = Trim(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    if (i == t.size() || t.size() - i > 18) throw ConversionError("'" + t + "' 不是有效的整数");
    int64_t v = 0;
    for (size_t j = i; j < t.size(); ++j) {
        if (t[j] < '0' || t[j] > '9') throw ConversionError("'" + t + "' 不是有效的整数");
        v = v * 10 + (t[j] - '0');
    }
    return t[0] == '-' ? -v : v;
}

bool TryInt(std::string_view text, int64_t& v) {
    try {
        v = ToInt(text);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

// "lo-hi" after the first ":" of a masked range; false when ":" is missing or
// first.
bool ParseMaskRange(std::string_view arg, TChartParams& p) {
    const size_t colon = arg.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    p.Mask = std::string(arg.substr(0, colon));
    p.MaskBits = ParsePositionMask(p.Mask);
    const std::string_view range = arg.substr(colon + 1);
    const size_t dash = range.find('-', 1);
    if (dash == std::string_view::npos) throw ConversionError("'" + std::string(range) + "' 不是有效的范围");
    p.Lo = ToInt(range.substr(0, dash));
    p.Hi = ToInt(range.substr(dash + 1));
    return true;
}

// Inheritance conditions read their reference draw per draw here, not at
// parse time.
class NoDraws : public IDrawLookup {
public:
    std::string DrawBefore(int) const override { return {}; }
};

uint64_t MaskOf(const uint8_t* nums, int k) {
    uint64_t m = 0;
    for (int i = 0; i < k; ++i)
        if (nums[i] < 64) m |= uint64_t{1} << nums[i];
    return m;
}

uint64_t TextMask(std::string_view text) {
    uint8_t nums[kMaxCodes * 2];
    const int k = TVekResult::ParseCodes(text, nums, kMaxCodes * 2);
    return k < 0 ? 0 : MaskOf(nums, k);
}

TChipView ViewOf(const TByteArrayChip& nums) {
    TChipView v;
    v.Assign(nums.data(), static_cast<int>(nums.size()), static_cast<int>(nums.size()));
    return v;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

bool ParseChartParam(int32_t code, std::string_view arg, std::string_view param, const TLotteryInfo& lottery,
                     TChartParams& p) {
    p = TChartParams();
    p.Mask = std::string(arg);
    p.MaskBits = arg.empty() ? kAllPositions : ParsePositionMask(arg);
    switch (code) {
    case 502:
    case 562: return ParseMaskRange(arg, p);
    case 551: {
        const size_t qi = arg.find("期");
        int64_t n = 0;
        if (qi == std::string_view::npos || !TryInt(arg.substr(0, qi), n)) return false;
        p.IssueCount = static_cast<int32_t>(std::clamp<int64_t>(n, 0, 1000000));
        if (Contains(arg, "冷号")) p.Lo = 0, p.Hi = 5;
        else if (Contains(arg, "温号")) p.Lo = 5, p.Hi = 15;
        else if (Contains(arg, "热号")) p.Lo = 15, p.Hi = 10000;
        return true;
    }
    case 552: {
        TCodeShotSet set;
        TVekFunc::ParseCodeShotSet(std::string(arg) + ":0-5", NoDraws(), set);
        p.Mask = set.Name;
        p.MaskBits = ParsePositionMask(set.Name);
        p.Depth = set.Depth;
        p.Kind = set.Kind;
        return true;
    }
    case 561: {
        const size_t slash = arg.find('/');
        if (slash == std::string_view::npos || slash == 0) return false;
        p.Modulus = static_cast<int32_t>(ToInt(arg.substr(0, slash)));
        for (size_t i = slash + 1; i < arg.size(); i += 2)
            if (arg[i] >= '0' && arg[i] <= '9') p.Remainders |= static_cast<uint16_t>(1u << (arg[i] - '0'));
        return true;
    }
    case 571: {
        const int n = lottery.ZoneA.CodeMax - lottery.ZoneA.CodeMin + 1;
        p.GridSide = n > 0 ? static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(n)) + 0.49999)) : 0;
        return true;
    }
    case 572: p.Spiral = TVekFunc::BuildSpiral(lottery.ZoneA); return true;
    case 573: p.Grades = TVekFunc::ParseCodeGrades(arg); return true;
    case 581:
        p.Key = std::string(arg.substr(0, std::min<size_t>(2, arg.size())));
        p.Partners = arg.size() > 3 ? std::string(arg.substr(3)) : std::string();
        return true;
    case 605: {
        const size_t slash = param.find('/');
        if (slash == std::string_view::npos || slash == 0) return false;
        p.Modulus = static_cast<int32_t>(ToInt(param.substr(0, slash)));
        p.ModSets = TVekResult::ParseModSets(param.substr(slash + 1), ',');
        return true;
    }
    case 606: p.GapSet = TVekResult::ListToSet64(param, ','); return true;
    case 802: {
        const size_t open = arg.find('[');
        const size_t comma = arg.find(',');
        if (open == std::string_view::npos || comma == std::string_view::npos || comma < open || arg.size() < 2)
            throw ConversionError("'" + std::string(arg) + "' 不是有效的选号参数");
        p.IssueCount = static_cast<int32_t>(ToInt(arg.substr(open + 1, comma - open - 1)));
        const std::string_view w = arg.substr(comma + 1, arg.size() - comma - 2);
        p.PickCount = static_cast<int32_t>(ToInt(w) + 4);
        return true;
    }
    default: return true;
    }
}

TChartRun BuildChartSeries(const TChartRequest& req, const TStatHistory& history, std::string_view fromIssue,
                           std::string_view toIssue) {
    TChartRun run;
    run.ChartTitle = req.Title + "\n ";
    TChartParams p;
    const TLotteryInfo& lot = history.Lottery();
    if (!ParseChartParam(req.Code, req.Arg, req.Param, lot, p)) return run;
    run.Parsed = true;

    const int big = BigCodeMinOf(lot);
    const int code = req.Code;
    const bool hotLine = code == 572 && Contains(req.Arg, "热线码");
    // "(含特码)" puts every special number on the spiral by its value, a
    // second zone's too, as the proposal it charts does.
    const bool hotWithSpecial = Contains(req.Arg, "(含特码)");
    const std::vector<const TStatDraw*> draws = history.WindowDraws(fromIssue, toIssue);

    // The previous draw of codes 601, 602 (from the draw before the window)
    // and of the hot-line hits (none for the first row).
    TByteArrayChip prev;
    bool havePrev = false;
    if ((code == 601 || code == 602) && !draws.empty()) {
        const std::string prevIssue = history.GetPrevIssue(draws.front()->Issue);
        const std::string t = prevIssue.empty() ? std::string() : history.GetDrawResult(prevIssue, 0, false);
        if (!t.empty()) prev = StatDrawNumbers(t, prevIssue);
        havePrev = true;
    }

    std::map<std::string, int32_t> histogram;
    std::vector<uint32_t> weights;
    int64_t valueSum = 0, changeSum = 0;
    int32_t previousValue = 0;

    for (const TStatDraw* d : draws) {
        ++run.DrawCount;
        const std::string label = d->Issue.size() > 2 ? d->Issue.substr(2) : std::string();
        // A draw the tables leave out is left out here too.
        std::string bad;
        if (!StatDrawReads(*d, lot.ZoneA, &bad)) {
            run.DamagedDraws.push_back({d->Issue, bad});
            continue;
        }
        const std::string text = StatDrawText(*d, lot.ZoneA, true);
        const TByteArrayChip nums = StatDrawNumbers(text, d->Issue);
        const TChipView view = ViewOf(nums);
        auto aux = [&](int series, double value, const std::string& lbl) {
            run.Series[static_cast<size_t>(series)].push_back({value, lbl});
        };
        auto at = [&](int pos) { return pos >= 1 && pos <= static_cast<int>(nums.size()) ? nums[static_cast<size_t>(pos - 1)] : 0; };

        bool skip = false;
        int64_t v = 0;
        if (code >= 1 && code <= 500) {
            v = req.Arg.empty() ? TVekFunc::GetFeatureValue(code, view, big)
                                : TVekFunc::GetMaskedFeatureValue(code, view, p.MaskBits, big);
        } else if (code == 501 || code == 502) {
            // The omissions just before the draw are those after the newest
            // earlier draw with a row: a damaged draw in between has none and
            // is left out, as the omission tables leave it out.
            const TStatMissRow* before = history.MissRowBefore(d->Issue);
            if (code == 501 && !before) {
                v = 0;
            } else {
                history.ReadMissStat(before ? std::string_view(before->Issue) : std::string_view(), weights);
                v = code == 501 ? TVekFunc::GetMaskedWeightSum(weights, view, p.MaskBits)
                                : TVekFunc::CountMappedInRange(view, weights, p.MaskBits, p.Hi, p.Lo);
            }
        } else if (code == 551) {
            const uint64_t cls = TextMask(history.GetCodesByFrequency(d->Issue, p.IssueCount, static_cast<int>(p.Lo),
                                                                      static_cast<int>(p.Hi)));
            v = std::popcount(view.AMask & cls);
            aux(1, std::popcount(cls), label);
        } else if (code == 552) {
            const std::string ref = history.GetDrawResult(d->Issue, p.Depth, false);
            if (!ref.empty()) {
                const TByteArrayChip r = StatDrawNumbers(ref, d->Issue);
                switch (p.Kind) {
                case 0: v = TCPBaseFunc::CountSortedHits(view, p.MaskBits, r); break;
                case 1: v = TVekResult::CountParityMatches(nums, r, p.Mask); break;
                case 2: v = TVekResult::CountPrimeMatches(nums, r, p.Mask); break;
                default: v = TVekResult::CountEqualMasked(nums, r, p.Mask); break;
                }
            }
        } else if (code == 561) {
            v = TCPBaseFunc::CountModInSet(view, p.Remainders, p.Modulus);
        } else if (code == 562) {
            v = TCPBaseFunc::CountInRangeMasked(view, p.MaskBits, static_cast<int>(p.Hi), static_cast<int>(p.Lo));
        } else if (code == 571) {
            if (req.Arg == "R0") v = TVekFunc::CountEmptyGridRows(view, p.GridSide, lot.ZoneA.CodeMax);
            else if (req.Arg.size() >= 2 && req.Arg[1] == '0') v = TVekFunc::CountEmptyGridColumns(view, p.GridSide);
            else v = TVekFunc::CountGridPatternHits(view, req.Arg, p.GridSide);
        } else if (code == 572) {
            if (hotLine) {
                if (!havePrev) {
                    skip = true;
                } else {
                    TLineCounts counts{};
                    TVekFunc::CountRowColumnHits(ViewOf(prev), p.Spiral, counts);
                    const std::string hot = TVekFunc::GetHotLineCodes(p.Spiral, counts);
                    aux(1, TVekResult::GetCodeCount(hot), label);
                    v = TVekFunc::CountSpiralPatternHits(view, TVekFunc::GetHotLines(counts), p.Spiral);
                }
                prev = hotWithSpecial ? StatDrawNumbers(Trim(d->ResultA1 + " " + d->ResultA2), d->Issue) : nums;
                havePrev = true;
            } else if (req.Arg == "R0") {
                v = TVekFunc::CountEmptySpiralRows(view, p.Spiral);
            } else if (req.Arg.size() >= 2 && req.Arg[1] == '0') {
                v = TVekFunc::CountEmptySpiralColumns(view, p.Spiral);
            } else {
                v = TVekFunc::CountSpiralPatternHits(view, req.Arg, p.Spiral);
            }
        } else if (code == 573) {
            v = TVekFunc::GetGradeSum(view, p.Grades);
        } else if (code == 581) {
            v = TVekFunc::GetPartnerHits(text, p.Key, p.Partners);
            if (v < 0) skip = true;
        } else if (code == 601) {
            v = TVekFunc::GetMaskedDeviation(view, ViewOf(prev), p.MaskBits);
            prev = nums;
        } else if (code == 602) {
            std::string digits = TVekResult::GetTailDigits(prev);
            if (Contains(req.Arg, "遗漏")) digits = TVekResult::GetMissingTailDigits(digits);
            v = TVekResult::CountTailsIn(digits, nums, Contains(req.Arg, "\\"));
            prev = nums;
        } else if (code == 603 || code == 604) {
            v = TVekFunc::GetCombinedValue(code, p.MaskBits, view);
        } else if (code == 605) {
            v = TVekFunc::CountPosModHits(view, p.Modulus, p.ModSets);
        } else if (code == 606) {
            v = TVekFunc::CountGapsInSet(view, p.GapSet, lot.ZoneA.CodeMax, lot.ZoneA.CodeCount);
        } else if (code == 802) {
            const uint64_t picks =
                TextMask(history.PickByGoldenSection(d->Issue, p.IssueCount, "1,3,5,7", p.PickCount, lot.ZoneA.CodeMax));
            v = std::popcount(view.AMask & picks);
            aux(1, std::popcount(picks), label);
        } else if (code == 1010) {
            v = at(1);
            for (int pos = 2; pos <= static_cast<int>(nums.size()) && pos <= 8; ++pos) aux(pos - 1, at(pos), {});
        } else if (code >= 1011 && code <= 1017) {
            v = at(code - 1010);
        } else if (code >= 1021 && code <= 1027) {
            const int n = at(code - 1020);
            v = n % 2;
            aux(1, n, label);
        } else if (code >= 1031 && code <= 1037) {
            const int n = at(code - 1030);
            v = big > 0 ? n / big : 0;
            aux(1, n, label);
        } else if (code >= 1041 && code <= 1047) {
            const int n = at(code - 1040);
            v = n < 64 && ((PrimeCodeSet >> n) & 1) ? 1 : 0;
            aux(1, n, label);
        } else if (code >= 1051 && code <= 1057) {
            // The positional entry's trends: the tail digit, the 0/1/2 route
            // and the tail's size (5-9 big) of one position's number.
            const int n = at(code - 1050);
            v = n % 10;
            aux(1, n, label);
        } else if (code >= 1061 && code <= 1067) {
            const int n = at(code - 1060);
            v = n % 3;
            aux(1, n, label);
        } else if (code >= 1071 && code <= 1077) {
            const int n = at(code - 1070);
            v = n % 10 >= 5 ? 1 : 0;
            aux(1, n, label);
        } else if (code == 20000) {
            v = req.ValueCallback ? req.ValueCallback->GetValue(nums) : 0;
            aux(1, static_cast<double>(v), label);
        }
        if (skip) continue;

        const auto value = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        switch (req.Mode) {
        case ChartHistogram: ++histogram[std::to_string(value)]; break;
        case ChartTable: run.StatPoints.push_back({d->Issue, value, text, {}, false}); break;
        default: run.StatPoints.push_back({label, value, {}, {}, false}); break;
        }

        if (run.ValueCount == 0) {
            run.ValueMin = run.ValueMax = value;
        } else {
            const int32_t change = static_cast<int32_t>(std::llabs(static_cast<int64_t>(value) - previousValue));
            if (run.ValueCount == 1) run.ChangeMin = run.ChangeMax = change;
            run.ChangeMin = std::min(run.ChangeMin, change);
            run.ChangeMax = std::max(run.ChangeMax, change);
            changeSum += change;
            run.ValueMin = std::min(run.ValueMin, value);
            run.ValueMax = std::max(run.ValueMax, value);
        }
        previousValue = value;
        valueSum += value;
        ++run.ValueCount;
    }

    // Averages over the draws that gave a value: a draw its code skips (no
    // key, no previous draw) must not pull the average towards 0.
    run.ValueAvg = run.ValueCount > 0 ? static_cast<double>(valueSum) / run.ValueCount : 0.0;
    run.ChangeAvg = run.ValueCount > 1 ? static_cast<double>(changeSum) / (run.ValueCount - 1) : 0.0;

    switch (req.Mode) {
    case ChartHistogram:
        for (auto& s : run.Series) s.clear();
        for (const auto& [caption, count] : histogram) {
            run.StatPoints.push_back({caption, count, {}, {}, false});
            run.Series[kBarSeries].push_back({static_cast<double>(count), caption});
        }
        break;
    case ChartTable:
        run.TableRows = BuildChartTableRows(run, req.Param);
        break;
    default:
        run.Series[0].clear();
        for (const TStatRec& r : run.StatPoints) run.Series[0].push_back({static_cast<double>(r.Value), r.Caption});
        break;
    }
    return run;
}

std::string BuildChartTableRows(const TChartRun& run, std::string_view indicatorParam) {
    const std::string head = "<tr bgcolor=\"#F1EDEE\">" + TdCenter("期  号") + TdCenter("开奖号码") +
                             TdCenter(HtmlEscape(indicatorParam)) + "</tr>\n";
    std::string html = head;
    for (const TStatRec& r : run.StatPoints) {
        html += "<tr><td align=\"center\"><b>" + HtmlEscape(r.Caption) + "</b></td><td align=\"center\"><b>" +
                HtmlEscape(r.Result) + "</b></td><td align=\"center\"><b><font color=\"#000080\">" +
                std::to_string(r.Value) + "</font></b></td></tr>\n";
    }
    html += head;
    html += "<tr>" + TdCenter("合   计") + "<td align=\"center\" colspan=\"2\"><font color=\"#000080\">最小值：" +
            std::to_string(run.ValueMin) + "  最大值：" + std::to_string(run.ValueMax) +
            "  平均值：" + FormatFixed(run.ValueAvg, 2) + "</font></td></tr>\n";
    return html;
}

}  // namespace vek
