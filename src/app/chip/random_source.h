#pragma once
// The random choices of the number widgets ("机选") draw through this type so
// that a test can hand in a fixed sequence instead of the clock-seeded one.

#include <functional>

namespace vek {

// A uniformly drawn integer from lo to hi, both included (lo <= hi).
using TRandomSource = std::function<int(int lo, int hi)>;

// A generator seeded once from the system's entropy source.
TRandomSource DefaultRandomSource();

}  // namespace vek
