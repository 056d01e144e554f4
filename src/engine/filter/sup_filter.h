#pragma once
// The base of every filter whose settings are condition lines: it takes the
// tolerance lines ("E|min-max", then "S|min-max") off the condition text and
// leaves the rest, one condition per line, to the concrete Prepare.
//
// In ini values a condition text is stored on one line: CR becomes ";" and
// the LF right after it the character 7. A ";" inside a condition line
// therefore comes back as a line break.

#include <string>
#include <string_view>
#include <vector>

#include "engine/filter/filter.h"

namespace vek {

class TSupFilter : public TFilter {
public:
    TSupFilter();
    ~TSupFilter() override;

    // Every concrete class overrides these four.
    int32_t Execute(const TChipView& bet) const override;
    void Debug(const TChipView& bet, bool showAll, TDebugResult& result) const override;
    bool Edit() override;
    bool Prepare(const TFilterContext& ctx) override;

    // The common first step of the concrete Prepare: fills Lines from
    // CondText without its tolerance lines; false when no condition line is
    // left.
    bool LoadConditionLines();
    // The condition lines of `condText`, trimmed, blank ones left out, as a
    // loader checks them before any filter is made; empty when the text holds
    // none or its tolerance lines do not read (the pass asks about those).
    static std::vector<std::string> ConditionRows(std::string_view condText);
    // True once a count can no longer pass the own tolerance, so an Execute
    // may stop counting.
    bool IsOverTolerance(int32_t count) const {
        return count > TolMax || (!HasTolerance && count > 0);
    }

    // CR -> ";" and the LF right after it -> character 7; and back.
    static std::string EncodeLineBreaks(std::string_view text);
    static std::string DecodeLineBreaks(std::string_view text);

    std::vector<std::string> Lines;  // condition lines after the tolerance lines
    bool HasSupLine = false;         // an "S|" line was read
    int32_t SupLineMin = 0;
    int32_t SupLineMax = 0;
};

}  // namespace vek
