#pragma once
// The block the sanitizer build's own checks lose on purpose (see
// tests/CMakeLists.txt): their runs pass only when LeakSanitizer reports it
// at exit, so a sanitizer run that stops finding leaks -- leak checks
// switched off, or LeakSanitizer failing at exit the way it does without
// default_options.cpp -- fails.

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace vek::test {

// The size names the block in the report.
inline constexpr std::size_t kLostBlockBytes = 4242;

// Out of line, so that no live frame still holds the address when the check
// runs at exit.
[[gnu::noinline]] inline void LoseBlock() {
    void* volatile block = std::malloc(kLostBlockBytes);
    std::memset(block, 0x5a, kLostBlockBytes);
    block = nullptr;
}

}  // namespace vek::test
