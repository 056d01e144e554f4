#pragma once
// What the statistics computations hand to the windows: the points of a chart
// run or the rows of the match table, and the two provider interfaces a
// filter dialog or plug-in hands in (a value per draw, a match per draw).

#include <cstdint>
#include <string>
#include <vector>

#include "common/lottery_types.h"

namespace vek {

// One point of a chart run or one row of the match table.
struct TStatRec {
    std::string Caption;  // issue label or value label
    int32_t Value = 0;    // indicator value or occurrence count
    std::string Result;   // the draw's numbers
    std::string Desc;     // description returned by the match provider
    bool Matched = false;
};
using TArrStatRec = std::vector<TStatRec>;

// A value per draw, handed in by a filter dialog or plug-in.
class IHelp {
public:
    virtual ~IHelp() = default;
    virtual int32_t GetValue(const TByteArrayChip& codes) = 0;
};

// A match per draw with a description of what was matched.
class IHtml {
public:
    virtual ~IHtml() = default;
    virtual bool Match(const TByteArrayChip& codes, std::string& desc) = 0;
};

}  // namespace vek
