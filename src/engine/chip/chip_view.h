#pragma once
// The bet under test as filters and feature routines read it: built once per
// record, passed by reference, never through a global. Numbers are at most 60,
// so a zone's numbers fit a 64-bit mask (bit n set for number n).

#include <bit>
#include <cstdint>
#include <string_view>

#include "engine/common/lottery_types.h"

namespace vek {

constexpr int kMaxCodes = 64;  // numbers one zone of one bet can hold (60 plus room)

class TBetFeatures;

struct TChipView {
    uint8_t A[kMaxCodes] = {};  // first-zone numbers, ascending
    int ACount = 0;
    uint64_t AMask = 0;
    uint8_t B[kMaxCodes] = {};  // second-zone numbers, ascending
    int BCount = 0;
    uint64_t BMask = 0;
    // The bet text the view was built from, when the caller has it (plug-in
    // filters judge the text). Not owned: it points into the caller's record
    // and is valid while that record is. Assign leaves it as it is.
    std::string_view Text;
    // The bet's features computed so far, when the caller keeps them for the
    // bet (engine/chip/features.h): every filter and every plan that judges
    // the bet then shares each value. Not owned; null: each feature is
    // computed when asked. Like Text, valid while the caller's object is;
    // Assign leaves it as it is.
    TBetFeatures* Features = nullptr;

    // Builds the view from numbers in text order: the first `aCount` are zone
    // A, the rest zone B. Numbers above 63 are ignored in the masks.
    void Assign(const uint8_t* nums, int total, int aCount) {
        ACount = BCount = 0;
        AMask = BMask = 0;
        for (int i = 0; i < total && i < 2 * kMaxCodes; ++i) {
            const uint8_t n = nums[i];
            if (i < aCount) {
                if (ACount < kMaxCodes) A[ACount++] = n;
                if (n < 64) AMask |= uint64_t{1} << n;
            } else {
                if (BCount < kMaxCodes) B[BCount++] = n;
                if (n < 64) BMask |= uint64_t{1} << n;
            }
        }
    }
    void Assign(const TByteArrayChip& nums, int aCount) {
        Assign(nums.data(), static_cast<int>(nums.size()), aCount);
    }

    // Numbers of the bet shared with a set given as a mask.
    int CommonA(uint64_t mask) const { return std::popcount(AMask & mask); }
};

// A set of the values 0..255 (position sets, digit sets, accepted counts).
// Values outside the range are never members.
struct TSet256 {
    uint64_t W[4] = {};

    constexpr void Include(int v) {
        if (v >= 0 && v < 256) W[v >> 6] |= uint64_t{1} << (v & 63);
    }
    constexpr bool Contains(int v) const {
        return v >= 0 && v < 256 && ((W[v >> 6] >> (v & 63)) & 1) != 0;
    }
    constexpr bool Empty() const { return (W[0] | W[1] | W[2] | W[3]) == 0; }
    constexpr bool operator==(const TSet256&) const = default;
};

}  // namespace vek
