// vek-bench batch: one batch run over a bet file, timed.
//
//   vek-bench batch --db DIR --lottery ID --in FILE --list FILE.xwb
//                   --kept FILE --removed FILE [--threads N] [--issue ISSUE]
//
// The schemes of the batch list (plans or filter sets) are prepared against
// the lottery's whole draw history from the program folder's database (read
// only if a filter asks for a draw), for the issue given or the one after
// the newest draw, and the list's own
// tolerance line is the batch tolerance; its relative entries are taken
// against the program folder, as the program takes them. The input file is left as it is:
// the kept file becomes a second name of it (a copy across file systems),
// which the run then replaces by the kept bets as the window replaces the
// bet file (a kept file that is the input is run over in place); the
// removed bets go to the removed file. A finished run leaves no file but
// these behind. Prints
// "before=N after=M seconds=S" (S from preparing the schemes to both files in
// place) and ends the process at once. A scheme that does not prepare, or a file that cannot be read,
// prints the message on stderr and exits with 1; a scheme that cannot be read
// does so before any output is made.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench_command.h"
#include "engine/chip/chip_file.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/batch_flt.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_factory.h"

namespace vek::bench {
namespace {

int RunBatch(const TArgs& args) {
    // Relative paths of the command line are taken against the caller's
    // folder, before the program folder becomes the base of relative paths.
    const std::string input = AbsolutePath(args.Require("in"));
    const std::string listFile = AbsolutePath(args.Require("list"));
    const std::string kept = AbsolutePath(args.Require("kept"));
    const std::string removed = AbsolutePath(args.Require("removed"));
    TProgramFolderData folder(args.Require("db"));
    const TLotteryInfo lottery = folder.Lottery(args.RequireInt("lottery"));

    TBatchList list;
    if (!list.Load(listFile)) {
        std::fprintf(stderr, "batch list not found: %s\n", listFile.c_str());
        return 1;
    }
    TExtIniFile ini(GetExePath("vek.ini"));
    // Every scheme is read before the kept file is made: a list the run
    // would refuse leaves no output that could pass for its result.
    for (const TFltProjectSet& p : list.Entries) {
        TFilterFactory scheme;
        scheme.SetPluginIni(&ini);
        try {
            scheme.LoadFromFile(MapFilePath(p.FileName));
        } catch (const VekError& e) {
            std::fprintf(stderr, "%s\n%s\n", e.what(), p.FileName.c_str());
            return 1;
        }
    }
    TDrawHistory history;
    history.LoadOnFirstUse(folder.Data(), lottery);
    TBatchEnv env;
    env.Context.Lottery = lottery;
    env.Context.Issue = args.Has("issue") ? args.Get("issue") : IssueAfterNewest(history);
    env.Context.History = &history;
    env.Context.Warn = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    env.Ask = [](const std::string& question) {
        std::fprintf(stderr, "%s\n", question.c_str());
        return false;
    };
    env.PluginIni = &ini;

    // The window runs over the bet file in place and renames the kept bets
    // over it. The kept file starts as a second name of the input, which
    // costs nothing, and the run's rename leaves the input as it is; a copy
    // is made only where no link can be (another file system). The last
    // run's kept bets are freed in the background, as the run frees the
    // files it replaces.
    // A kept file that is the input already (the same path, or another name
    // of it) is run over in place: renaming a second name of a file over
    // the same file does nothing, and would leave the staged name behind.
    struct stat inputStat {}, keptStat {};
    const bool inPlace = ::stat(input.c_str(), &inputStat) == 0 && ::stat(kept.c_str(), &keptStat) == 0 &&
                         inputStat.st_dev == keptStat.st_dev && inputStat.st_ino == keptStat.st_ino;
    if (!inPlace) {
        const std::string staged = TemporaryNameBeside(kept, "tmp");
        if (::link(input.c_str(), staged.c_str()) == 0) {
            if (std::string old = KeepOldFile(kept); !old.empty()) RemoveInBackground({old});
            if (std::rename(staged.c_str(), kept.c_str()) != 0) {
                std::remove(staged.c_str());
                throw std::runtime_error("cannot replace " + kept);
            }
        } else {
            const TChipFileView source(input, lottery);
            CopyScratchFile(source, kept);
        }
    }
    TBatchRunOptions options;
    options.CurTZFile = kept;
    options.FltTZFile = removed;
    options.CanErr = list.CanErr;
    options.CanErrMin = list.CanErrMin;
    options.CanErrMax = list.CanErrMax;
    options.Lottery = lottery;
    options.Threads = args.Has("threads") ? args.RequireInt("threads") : 0;

    const double start = NowSeconds();
    const TBatchRunResult r = TBatchFlt::Run(list.Entries, env, options);
    PrintRunFigures(r.State == TBatchRunResult::Outcome::Done, r.Msg, r.Before, r.Kept, NowSeconds() - start);
}

const TRegisterCommand kBatch{
    {"batch",
     "--db DIR --lottery ID --in FILE --list FILE.xwb --kept FILE --removed FILE [--threads N] [--issue ISSUE]",
     RunBatch}};

}  // namespace
}  // namespace vek::bench
