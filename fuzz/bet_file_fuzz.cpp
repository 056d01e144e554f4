// Bet files (.vek) and bet text files (.txt) as the program reads them.
#include "engine/chip/chip_file.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "fuzz_env.h"

using namespace vek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& env = fuzz::Env();
    const TVekResult lib(env.Ssq);
    for (const char* name : {"in.vek", "in.txt"}) {
        const std::string file = env.File(data, size, name);
        TChipFileInfo info;
        ReadChipFileInfo(file, info);
        // The door every reader passes: whole file, mapped view and one page.
        try {
            LoadChipRecords(file, env.Ssq);
        } catch (const VekError&) {
        }
        try {
            const TChipFileView view(file, env.Ssq);
        } catch (const VekError&) {
        }
        try {
            ReadChipRecordRange(file, env.Ssq, 1, kChipPageSize);
        } catch (const VekError&) {
        }
        try {
            TStrArrayChip list;
            lib.LoadBets(file, list, false);
            lib.LoadBets(file, list, true);
        } catch (const VekError&) {
        }
    }
    return 0;
}
