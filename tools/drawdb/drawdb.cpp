// Builds the shipped draw database from the schema, the lotteries and the
// shipped draw histories under resources/db. The build runs it and puts the
// result beside them, where a new program folder copies it from instead of
// importing the histories at its first start. By hand:
//
//   drawdb --resources resources/db --out vek.db

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/data/lottery_db.h"

int main(int argc, char** argv) {
    std::string resources, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--resources") == 0) resources = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    }
    if (resources.empty() || out.empty()) {
        std::fprintf(stderr, "usage: drawdb --resources DIR --out FILE\n");
        return 2;
    }
    try {
        std::error_code ec;
        std::filesystem::remove(out, ec);  // a new database, never an update of the last build's
        vek::TLotteryDb::ImportDatabase(out, resources);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drawdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
