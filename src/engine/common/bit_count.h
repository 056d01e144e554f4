#pragma once
// The number of set bits of a 64-bit word, inline. Without a popcount
// instruction in the target, std::popcount is a library call, and the
// filters count shared numbers of every bet several times over.

#include <bit>
#include <cstdint>

namespace vek {

inline int BitCount(uint64_t x) {
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#endif
}

}  // namespace vek
