#pragma once
// The real 双色球 history of the shared data, as first-zone draw texts.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vek::filtertest {

// Up to `limit` draws, oldest first: "10 11 12 13 26 28".
inline std::vector<std::string> SsqDraws(size_t limit = SIZE_MAX) {
    std::vector<std::string> out;
    std::ifstream in(std::string(VEK_SHARED_DATA) + "/draws/ssq.txt");
    std::string line;
    while (out.size() < limit && std::getline(in, line)) {
        std::istringstream fields(line);
        std::string issue, date, n;
        fields >> issue >> date;
        std::string text;
        for (int i = 0; i < 6 && fields >> n; ++i) text += (i ? " " : "") + n;
        if (!text.empty()) out.push_back(text);
    }
    return out;
}

}  // namespace vek::filtertest
