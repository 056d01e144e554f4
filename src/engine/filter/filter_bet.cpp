#include "filter/filter_bet.h"

#include <cstdint>

namespace vek {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Blank-separated numbers of one zone; false on anything that is not a number
// of one or two digits, or on more numbers than a zone holds.
bool ReadZone(std::string_view text, uint8_t* out, int& count) {
    count = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size()) break;
        int v = 0;
        int digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 2 || (i < text.size() && !IsBlank(text[i]))) return false;
        if (count >= kMaxCodes) return false;
        out[count++] = static_cast<uint8_t>(v);
    }
    return true;
}

}  // namespace

bool BetTextToView(std::string_view text, TChipView& view) {
    const size_t plus = text.find('+');
    const std::string_view front = text.substr(0, plus);
    const std::string_view back = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
    uint8_t nums[2 * kMaxCodes];
    int a = 0;
    int b = 0;
    const bool ok = ReadZone(front, nums, a) && ReadZone(back, nums + a, b);
    view.Assign(nums, ok ? a + b : 0, ok ? a : 0);
    view.Text = text;
    return ok;
}

}  // namespace vek
