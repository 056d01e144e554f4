#pragma once
// The common filter ("常用过滤"): up to sixteen number indicators of a bet,
// each with an inclusive range. It has no own tolerance: a row either is a
// hard condition or, when its name is among the tolerance names, one unit of
// the set's total tolerance.
//
// Condition text: "name:min-max;" per row (奇号个数:2-5;号码和值:60-180;).
// Tolerance names: each tolerant row's name followed by "|".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/filter/filter.h"

namespace vek {

// The sixteen rows the common-filter frame offers, in row order: the
// indicator name written into the condition text, the row's label, the
// range of values its combos offer and the range selected at first.
struct TCommRow {
    std::string_view Name;
    std::string_view Label;
    int32_t Low;
    int32_t High;
    int32_t DefaultMin;
    int32_t DefaultMax;
};

inline constexpr TCommRow kCommRows[16] = {
    {"奇号个数", "≤  奇号个数  ≤", 0, 10, 2, 5},
    {"大号个数", "≤  大号个数  ≤", 0, 10, 2, 5},
    {"号码和值", "≤  号码和值  ≤", 6, 380, 60, 180},
    {"最大号码", "≤  最大号码  ≤", 1, 60, 28, 36},
    {"最小号码", "≤  最小号码  ≤", 1, 60, 1, 8},
    {"最大奇号连续", "≤最大奇号连续≤", 0, 9, 0, 3},
    {"最大偶号连续", "≤最大偶号连续≤", 0, 9, 0, 3},
    {"尾数和值", "≤  尾数和值  ≤", 0, 63, 18, 48},
    {"极号间距", "≤  极号间距  ≤", 1, 60, 22, 36},
    {"最大邻号间距", "≤最大邻号间距≤", 1, 60, 8, 18},
    {"AC值", "≤   AC  值   ≤", 0, 28, 6, 16},
    {"连号个数", "≤  连号个数  ≤", 0, 9, 0, 3},
    {"质号个数", "≤  质号个数  ≤", 0, 10, 2, 4},
    {"尾数组数", "≤  尾数组数  ≤", 1, 10, 3, 6},
    {"连号组数", "≤  连号组数  ≤", 0, 6, 0, 2},
    {"最大升序连号", "≤最大升序连号≤", 0, 9, 0, 3},
};

struct TCommFltItem {
    int32_t Kind = 0;  // feature code; -1 for a name the table does not know
    int32_t Min = 0;
    int32_t Max = 0;
    bool CanErr = false;  // the row may fail without removing the bet
};

class TCommFilterBase : public TFilter {
public:
    TCommFilterBase();
    ~TCommFilterBase() override;

    // Always true: a row that does not read keeps the numbers read before
    // the error (the rest 0), so a bet with a non-zero value fails it.
    bool Prepare(const TFilterContext& ctx) override;
    // HardReject as soon as a row without tolerance fails; else the number
    // of failed tolerant rows.
    int32_t Execute(const TChipView& bet) const override;
    // The number of failed rows, never HardReject.
    void ExecuteCounts(const TChipView& bet, int32_t& count, int32_t& overCount) const override;
    void Debug(const TChipView& bet, bool showAll, TDebugResult& result) const override;
    bool Edit() override { return true; }
    // Each row's range becomes the narrowest one that covers the set's share
    // of its draws.
    int32_t BatchUpdate(std::vector<std::string>& lines, const TBatFltSet& set, const TFilterContext& ctx) override;

    // Why a condition text cannot be read whole: a row that names no row of
    // the table above, a bound that is no integer or lies outside its row's
    // range, or a minimum above the maximum. The row at fault goes to *row;
    // empty when every row reads. Prepare reads such a row all the same (as
    // 0 to 0, which fails nearly every bet), so loaders ask this first.
    static std::string UnreadableRow(std::string_view condText, std::string* row = nullptr);

    // The value of row `index` for the bet.
    virtual int32_t GetItemValue(int index, const TChipView& bet) const = 0;
    // The feature code of a row name; -1 when unknown.
    virtual int32_t ItemKindOf(std::string_view name) const = 0;

    std::vector<std::string> Lines;      // one row per line
    std::vector<TCommFltItem> CondItems;  // the rows as read
    std::string TolNames;                 // "name|" per tolerant row

    // A row as Execute asks it: rows without tolerance come first, so a
    // failing bet stops early (the verdict does not depend on the order).
    struct OrderedRow {
        int32_t index;
        int32_t kind;
        int32_t min;
        int32_t max;
        bool canErr;
    };
    // The prepared rows and the threshold of big numbers they are read
    // with: what a batch run that judges many plans' rows at once takes
    // from a TCommFilter.
    const std::vector<OrderedRow>& OrderedRows() const { return m_order; }
    int32_t BigCodeMin() const { return m_bigCodeMin; }

protected:
    std::vector<OrderedRow> m_order;
    int32_t m_bigCodeMin = kDefaultBigCodeMin;

private:
    std::vector<int> m_lineOf;  // CondItems[i] was read from split line m_lineOf[i]
};

class TCommFilter : public TCommFilterBase {
public:
    // The base verdict with the feature library called directly.
    int32_t Execute(const TChipView& bet) const override;
    int32_t GetItemValue(int index, const TChipView& bet) const override;
    int32_t ItemKindOf(std::string_view name) const override;
};

}  // namespace vek
