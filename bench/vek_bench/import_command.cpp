// vek-bench import: 导入 of a bet text into a bet file, timed, beside a plain
// program that reads, checks and writes the same records.
//
//   vek-bench import --db DIR --lottery ID --in FILE.txt --out FILE.vek [--plain 1]
//
// Prints "bets=N seconds=S peak_rss_mib=M": N the records of the new bet
// file, S the import as the window runs it (ImportResultFile), M the peak
// resident memory of the process. With --plain 1 the same text is read by a
// plain loop instead (getline, each line checked as two-digit numbers one
// blank apart, written as fixed records through a stdio buffer, header last):
// what the import costs beside the least a program must do.
//
//   vek-bench append --db DIR --lottery ID --in FILE --list FILE.vek --out FILE.vek [--repeats 0|1]
//
// 追加 as the window runs it (AppendResult): the bet file --list is first
// copied to --out as it is (not timed; 追加 checks its records), then the bets of --in (a text or a bet file)
// are appended to it, with repeats (--repeats 1, the default) or without.
// Prints "bets=N added=A seconds=S peak_rss_mib=M".

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_command.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/vek_result.h"
#include "engine/common/file_util.h"
#include "engine/main/result_edit.h"

namespace vek::bench {
namespace {

double PeakRssMib() {
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// The plain program: no library, a line is taken when it is two-digit
// numbers one blank apart, the zone mark " + " allowed.
long long PlainImport(const std::string& in, const std::string& out) {
    std::ifstream text(in, std::ios::binary);
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) return -1;
    char header[32] = {};
    std::fwrite(header, 1, sizeof header, f);
    std::string line;
    long long count = 0;
    size_t size = 0;
    while (std::getline(text, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        // Two-digit numbers one blank apart; the zone mark "+" between two.
        for (size_t i = 0; i < line.size();) {
            const bool number = i + 1 < line.size() && line[i] >= '0' && line[i] <= '9' && line[i + 1] >= '0' &&
                                line[i + 1] <= '9';
            const bool mark = line[i] == '+' && i > 0 && i + 1 < line.size();
            if (!number && !mark) return -1;
            i += number ? 2 : 1;
            if (i < line.size() && line[i++] != ' ') return -1;
        }
        if (size == 0) size = line.size();
        line.resize(size, ' ');
        std::fwrite(line.data(), 1, size, f);
        ++count;
    }
    TChipFileHeader h;
    h.TotalBets = h.RecordCount = static_cast<int32_t>(count);
    h.RecordSize = static_cast<int32_t>(size);
    h.Encode(header);
    std::fseek(f, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, f);
    std::fclose(f);
    return count;
}

int RunImport(const TArgs& args) {
    TProgramFolderData folder(args.Require("db"));
    const TLotteryInfo lottery = folder.Lottery(args.RequireInt("lottery"));
    const std::string in = args.Require("in"), out = args.Require("out");
    const double start = NowSeconds();
    long long bets = 0;
    if (args.Get("plain") == "1") {
        bets = PlainImport(in, out);
    } else {
        std::string error;
        if (!TVekResult(lottery).ImportResultFile(in, out, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        bets = TChipResult::ReadRecordCount(out);
    }
    std::printf("bets=%lld seconds=%.3f peak_rss_mib=%.1f\n", bets, NowSeconds() - start, PeakRssMib());
    return bets < 0 ? 1 : 0;
}

int RunAppend(const TArgs& args) {
    TProgramFolderData folder(args.Require("db"));
    TVekResult lib(folder.Lottery(args.RequireInt("lottery")));
    const std::string in = args.Require("in"), list = args.Require("list"), out = args.Require("out");
    // A plain copy: one that maps the list to check it would count its
    // pages in the peak memory printed below, which is 追加's.
    std::filesystem::copy_file(list, out, std::filesystem::copy_options::overwrite_existing);
    const double start = NowSeconds();
    const TResultOutcome r = TResultEdit::AppendResult(lib, in, out, args.Get("repeats", "1") != "0", nullptr);
    const double seconds = NowSeconds() - start;
    if (!r.Ok) {
        std::fprintf(stderr, "%s\n", r.Message.c_str());
        return 1;
    }
    std::printf("bets=%d added=%lld seconds=%.3f peak_rss_mib=%.1f\n", TChipResult::ReadRecordCount(out),
                static_cast<long long>(r.Count), seconds, PeakRssMib());
    return 0;
}

const TRegisterCommand regAppend{
    {"append", "--db DIR --lottery ID --in FILE --list FILE.vek --out FILE.vek [--repeats 0|1]", RunAppend}};

const TRegisterCommand reg{{"import", "--db DIR --lottery ID --in FILE.txt --out FILE.vek [--plain 1]", RunImport}};

}  // namespace
}  // namespace vek::bench
