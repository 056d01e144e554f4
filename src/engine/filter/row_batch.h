#pragma once
// A batch list whose every scheme is made of common-filter rows alone (the
// usual list: plans of a few 常用过滤 rows each) judged as one table. The
// general road asks each scheme, each scheme each of its filters through a
// virtual call, and each row looks its feature up in the bet's features;
// here the features all the rows read are worked out once per bet into one
// array, and the rows of every scheme are read from a flat table in list
// order. The verdict is the one of TBatchFlt::Rejects over the same schemes,
// rule for rule (hard rows, tolerant rows, a filter's own tolerance, the
// set's total tolerance, the list's tolerance and its unticked entries).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/chip/chip_view.h"
#include "engine/chip/features.h"
#include "engine/filter/filter_factory.h"

namespace vek {

struct TFltProjectSet;

class TRowBatch {
public:
    // False (and nothing kept) when a scheme holds a filter other than a
    // common filter, or the rows read more distinct features than the
    // table holds: such a list goes the general road.
    bool Build(const std::vector<std::unique_ptr<TFilterFactory>>& sets, const std::vector<TFltProjectSet>& projects,
               int32_t min, int32_t max);
    // One filter set, as a pass judges it: Rejects is then
    // TFilterFactoryBase::IsChipRejected of the set.
    bool Build(const TFilterFactoryBase& set);
    // TBatchFlt::Rejects of the schemes Build was given. The view may carry
    // the bet's features (TBetFeatures); the values are the same either way.
    bool Rejects(const TChipView& bet) const;

private:
    static constexpr size_t kMostFeatures = 64;
    // Rows and values the tables below take: every row's range within
    // 0..kMostValue, at most kMostWords * 64 rows.
    static constexpr int32_t kMostValue = 4094;
    static constexpr size_t kMostWords = 4;
    struct TFeature {
        uint32_t TableAt = 0;    // its first entry in m_table
        uint32_t TableSize = 0;  // entries; the last one stands for every larger value
    };
    struct TRow {
        uint32_t Feature;  // index into the bet's values
        int32_t Min;
        int32_t Max;
        bool CanErr;
    };
    struct TRowFilter {
        uint32_t EndRow;  // its rows end here, and the next filter's begin
        bool UseTolerance;
        bool HasTolerance;
        bool TotalTolerant;
        int32_t TolMin;
        int32_t TolMax;
        bool AnyTolerant = false;
    };
    struct TScheme {
        uint32_t EndFilter;
        int32_t TotalMin;
        int32_t TotalMax;
        bool CanErr;  // the list entry is ticked: a rejection counts toward the tolerance
    };
    // The schemes with their entries' ticks; the list's tolerance min..max.
    bool BuildFrom(const std::vector<const TFilterFactoryBase*>& sets, const std::vector<bool>& ticked, int32_t min,
                   int32_t max);
    void BuildTables();
    // The verdict from the bet's values, with row bits of W words.
    template <size_t W>
    bool Judge(const int32_t* values) const;

    std::vector<TVekFunc::TFeatureAsk> m_asks;  // what each feature is
    std::vector<TFeature> m_features;
    // With tables (m_words > 0): for each feature and each of its values,
    // the rows that value lies outside of, one bit a row, m_words words an
    // entry; and for each filter its hard rows' bits, then its tolerant
    // rows' bits (2 * m_words words a filter). A bet's failed rows are then
    // one table entry per feature.
    size_t m_words = 0;
    std::vector<uint64_t> m_table;
    std::vector<uint64_t> m_filterRows;
    // When every scheme is one filter of hard rows alone (the usual plan)
    // and all rows fit one word, a scheme's verdict is one of two, by
    // whether any of its rows fails.
    struct TOneFilterScheme {
        uint64_t Rows;
        bool RejectsOnFail;
        bool RejectsOtherwise;
        bool CanErr;
    };
    std::vector<TOneFilterScheme> m_oneFilter;
    std::vector<TRow> m_rows;
    std::vector<TRowFilter> m_filters;
    std::vector<TScheme> m_schemes;
    int32_t m_min = 0;
    int32_t m_max = 0;
};

}  // namespace vek
