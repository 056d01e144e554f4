#include "engine/filter/row_batch.h"

#include <algorithm>
#include <bit>
#include <typeinfo>

#include "engine/chip/features.h"
#include "engine/common/bit_count.h"
#include "engine/filter/batch_flt.h"
#include "engine/filter/comm_filter.h"

namespace vek {

bool TRowBatch::Build(const std::vector<std::unique_ptr<TFilterFactory>>& sets,
                      const std::vector<TFltProjectSet>& projects, int32_t min, int32_t max) {
    std::vector<const TFilterFactoryBase*> all;
    std::vector<bool> ticked;
    for (size_t i = 0; i < sets.size() && i < projects.size(); ++i) {
        all.push_back(sets[i].get());
        ticked.push_back(projects[i].CanErr);
    }
    if (sets.size() != projects.size()) {
        *this = TRowBatch();
        return false;
    }
    return BuildFrom(all, ticked, min, max);
}

bool TRowBatch::Build(const TFilterFactoryBase& set) {
    // An unticked entry and a tolerance of none: the list rejects what the
    // set rejects.
    return BuildFrom({&set}, {false}, 0, 0);
}

bool TRowBatch::BuildFrom(const std::vector<const TFilterFactoryBase*>& sets, const std::vector<bool>& ticked,
                          int32_t min, int32_t max) {
    *this = TRowBatch();
    for (size_t i = 0; i < sets.size(); ++i) {
        const TFilterFactoryBase& set = *sets[i];
        for (int f = 0; f < set.GetCount(); ++f) {
            const TFilter* filter = set.GetFilter(f);
            // Only the common filter itself: a kind derived from it judges
            // in its own way.
            if (filter == nullptr || typeid(*filter) != typeid(TCommFilter)) {
                *this = TRowBatch();
                return false;
            }
            const auto& comm = static_cast<const TCommFilter&>(*filter);
            for (const TCommFilterBase::OrderedRow& r : comm.OrderedRows()) {
                const int32_t code = r.kind, big = comm.BigCodeMin();
                size_t at = 0;
                while (at < m_asks.size() && (m_asks[at].Code != code || m_asks[at].Big != big)) ++at;
                if (at == m_asks.size()) {
                    if (at == kMostFeatures) {
                        *this = TRowBatch();
                        return false;
                    }
                    m_asks.push_back({code, big, TVekFunc::CountedSet(code, big)});
                    m_features.emplace_back();
                }
                m_rows.push_back({static_cast<uint32_t>(at), r.min, r.max, r.canErr});
            }
            m_filters.push_back({static_cast<uint32_t>(m_rows.size()), filter->UseTolerance, filter->HasTolerance,
                                 filter->TotalTolerant, filter->TolMin, filter->TolMax, false});
        }
        m_schemes.push_back(
            {static_cast<uint32_t>(m_filters.size()), set.TotalMin(), set.TotalMax(), ticked[i]});
    }
    m_min = min;
    m_max = max;
    BuildTables();
    return true;
}

void TRowBatch::BuildTables() {
    const size_t rows = m_rows.size();
    const size_t words = (rows + 63) / 64;
    if (rows == 0 || words > kMostWords) return;
    for (const TRow& r : m_rows)
        if (r.Min < 0 || r.Max > kMostValue) return;
    std::vector<size_t> own;  // the rows of one feature
    for (size_t i = 0; i < m_features.size(); ++i) {
        own.clear();
        int32_t top = 0;
        for (size_t r = 0; r < rows; ++r)
            if (m_rows[r].Feature == i) {
                own.push_back(r);
                top = std::max(top, m_rows[r].Max);
            }
        // Values 0..top+1 each; the last entry, every row's value outside,
        // also stands for larger and negative values.
        TFeature& f = m_features[i];
        f.TableAt = static_cast<uint32_t>(m_table.size() / words);
        f.TableSize = static_cast<uint32_t>(top) + 2;
        m_table.resize(m_table.size() + f.TableSize * words, 0);
        for (uint32_t v = 0; v < f.TableSize; ++v) {
            uint64_t* entry = m_table.data() + (f.TableAt + v) * words;
            const auto value = static_cast<int32_t>(v);
            for (const size_t r : own)
                if (value < m_rows[r].Min || value > m_rows[r].Max) entry[r / 64] |= uint64_t{1} << (r % 64);
        }
    }
    m_filterRows.assign(m_filters.size() * 2 * words, 0);
    uint32_t r = 0;
    for (size_t f = 0; f < m_filters.size(); ++f) {
        uint64_t* bits = m_filterRows.data() + f * 2 * words;
        for (; r < m_filters[f].EndRow; ++r) {
            const bool tolerant = m_rows[r].CanErr;
            bits[(tolerant ? words : 0) + r / 64] |= uint64_t{1} << (r % 64);
            m_filters[f].AnyTolerant = m_filters[f].AnyTolerant || tolerant;
        }
    }
    m_words = words;

    if (words != 1) return;
    uint32_t first = 0;
    for (const TScheme& scheme : m_schemes) {
        if (scheme.EndFilter != first + 1 || m_filters[first].AnyTolerant) {
            m_oneFilter.clear();
            return;
        }
        // TFilterFactoryBase::IsChipRejected of a set of one filter whose
        // count is HardReject when a row fails and its count of no failed
        // tolerant row otherwise.
        const TRowFilter& f = m_filters[first];
        const auto rejects = [&](int32_t counted) {
            return counted > scheme.TotalMax || (counted > 0 && !f.TotalTolerant) || counted < scheme.TotalMin;
        };
        const int32_t none = f.UseTolerance && f.HasTolerance ? (0 < f.TolMin || 0 > f.TolMax) : 0;
        m_oneFilter.push_back({m_filterRows[first * 2], rejects(HardReject), rejects(none), scheme.CanErr});
        ++first;
    }
}

// Every scheme is asked, and every filter and row of it. The general road
// stops at the first decisive answer, but a scheme's sum only grows and the
// list's count too, so the verdict is the same: a scheme rejects when a
// filter outside the total tolerance fails or its sum leaves the total
// range; the list when an unticked entry rejects or the count leaves its
// range. Without early stops the answers of the rows do not steer the
// branches, which a bet's data would make unforeseeable.
template <size_t W>
bool TRowBatch::Judge(const int32_t* values) const {
    // W words of row bits (W = 0: no tables, each row compared).
    const size_t features = m_features.size();
    uint64_t outside[W > 0 ? W : 1] = {};
    if constexpr (W > 0) {
        for (size_t i = 0; i < features; ++i) {
            const TFeature& feature = m_features[i];
            const auto v = static_cast<uint32_t>(values[i]);
            const uint64_t* entry =
                m_table.data() + (feature.TableAt + (v < feature.TableSize ? v : feature.TableSize - 1)) * W;
            for (size_t w = 0; w < W; ++w) outside[w] |= entry[w];
        }
    }
    if constexpr (W == 1) {
        if (!m_oneFilter.empty()) {
            int32_t count = 0;
            bool untickedRejects = false;
            for (const TOneFilterScheme& scheme : m_oneFilter) {
                const bool rejects = (outside[0] & scheme.Rows) != 0 ? scheme.RejectsOnFail : scheme.RejectsOtherwise;
                count += rejects;
                untickedRejects |= rejects & !scheme.CanErr;
            }
            return untickedRejects | (count > m_max) | (count < m_min);
        }
    }
    const TRowFilter* const filters = m_filters.data();
    const uint64_t* bits = m_filterRows.data();
    int32_t count = 0;
    bool untickedRejects = false;
    uint32_t f = 0, r = 0;
    for (const TScheme& scheme : m_schemes) {
        int64_t sum = 0;
        bool decisive = false;
        for (; f < scheme.EndFilter; ++f) {
            const TRowFilter& filter = filters[f];
            int32_t failed = 0;
            bool hard = false;
            if constexpr (W > 0) {
                for (size_t w = 0; w < W; ++w) hard |= (outside[w] & bits[w]) != 0;
                if (filter.AnyTolerant)
                    for (size_t w = 0; w < W; ++w) failed += BitCount(outside[w] & bits[W + w]);
                bits += 2 * W;
            } else {
                for (; r < filter.EndRow; ++r) {
                    const TRow& row = m_rows[r];
                    const int32_t v = values[row.Feature];
                    const bool out = (v < row.Min) | (v > row.Max);
                    failed += out & row.CanErr;
                    hard |= out & !row.CanErr;
                }
            }
            // TFilter::ExecuteChecked of TCommFilter::Execute's count.
            int32_t counted = hard ? HardReject : failed;
            if (filter.UseTolerance && !hard)
                counted = filter.HasTolerance ? (failed < filter.TolMin) | (failed > filter.TolMax) : failed > 0;
            sum += counted;
            decisive |= (counted > 0) & !filter.TotalTolerant;
        }
        const bool rejects = decisive | (sum > scheme.TotalMax) | (sum < scheme.TotalMin);
        count += rejects;
        untickedRejects |= rejects & !scheme.CanErr;
    }
    return untickedRejects | (count > m_max) | (count < m_min);
}

bool TRowBatch::Rejects(const TChipView& bet) const {
    int32_t values[kMostFeatures];
    TVekFunc::FeatureValues(bet, m_asks, values);
    switch (m_words) {
        case 1: return Judge<1>(values);
        case 2: return Judge<2>(values);
        case 3: return Judge<3>(values);
        case 4: return Judge<4>(values);
        default: return Judge<0>(values);
    }
}

}  // namespace vek
