#pragma once
// The one table of condition rows that loaders of filter sets must refuse (and
// of rows they must take), kept in tests/fixtures/filter/unreadable_rows.tsv
// so that the engine, the window and vek-bench are tried on the same rows.

#include <fstream>
#include <string>
#include <vector>

namespace vek::test {

struct TUnreadableRow {
    std::string Filter;     // the key in the set's "过滤" section
    std::string Condition;  // the value, as stored
    std::string Row;        // the row a refusal names; empty: the set loads

    bool Reads() const { return Row.empty(); }
    // The filter-set file that holds this row alone.
    std::string SetText() const { return "[过滤]\r\n" + Filter + "=" + Condition + "\r\n"; }
};

inline std::vector<TUnreadableRow> UnreadableRows() {
    std::vector<TUnreadableRow> rows;
    std::ifstream in(std::string(VEK_FIXTURES) + "/filter/unreadable_rows.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find('\t');
        const size_t b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string row = line.substr(b + 1);
        rows.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), row == "-" ? std::string() : row});
    }
    return rows;
}

}  // namespace vek::test
