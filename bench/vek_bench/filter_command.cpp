// vek-bench filter: one filter pass over a bet file, timed.
//
//   vek-bench filter --db DIR --lottery ID --in FILE --set FILE.flt|FILE.chp
//                    --kept FILE --removed FILE [--threads N] [--issue ISSUE] [--sync 0]
//
// The set (a filter-set file or a plan's filter part) is prepared against the
// lottery's whole draw history from the program folder's database (read
// only if a filter of the set asks for a draw), for the issue given or the
// one after the newest draw. The input file is left as
// it is; the kept and the removed bets are written to their files, each with
// the input's header. Prints "before=N after=M seconds=S" (S from preparing
// the set to both files in place). --sync 0 leaves the outputs' data and the
// folder unsynced, only to measure what making them durable costs. The process then ends at once, as the
// window goes on after a pass (PrintRunFigures). A filter that does not
// prepare, or a file that cannot be read, prints the message on stderr and
// exits with 1.

#include <cstdio>
#include <string>

#include "bench_command.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_factory.h"
#include "engine/main/filter_pass.h"

namespace vek::bench {
namespace {

// Renames as usual, syncs nothing and starts no writeback.
class TNoSync : public TDurableCalls {
public:
    int DataSync(int, const std::string&) override { return 0; }
    int FolderSync(int, const std::string&) override { return 0; }
    int StartWriteback(int) override { return 0; }
};

int RunFilter(const TArgs& args) {
    static TNoSync noSync;
    if (args.Get("sync", "1") == "0") SetDurableCalls(&noSync);
    TProgramFolderData folder(args.Require("db"));
    const TLotteryInfo lottery = folder.Lottery(args.RequireInt("lottery"));
    const std::string input = AbsolutePath(args.Require("in"));
    const std::string setFile = AbsolutePath(args.Require("set"));

    TDrawHistory history;
    history.LoadOnFirstUse(folder.Data(), lottery);
    const TFilterContext ctx = RunContext(lottery, history, args.Get("issue"));

    // Plug-in filters are found by their registrations in the folder's vek.ini.
    TExtIniFile ini(GetExePath("vek.ini"));
    TFilterFactory set;
    set.SetPluginIni(&ini);
    set.LoadFromFile(setFile);

    TFilterPassOptions options;
    options.InputFile = input;
    options.CurTZFile = AbsolutePath(args.Require("kept"));
    options.FltTZFile = AbsolutePath(args.Require("removed"));
    options.Lottery = lottery;
    options.Threads = args.Has("threads") ? args.RequireInt("threads") : 0;

    const double start = NowSeconds();
    const TFilterPassResult r = TFilterPass::FilterPass(set, ctx, RefuseQuestion, options);
    PrintRunFigures(r.State == TFilterPassResult::Outcome::Done, r.Message, r.Before, r.Kept, NowSeconds() - start);
}

const TRegisterCommand kFilter{
    {"filter",
     "--db DIR --lottery ID --in FILE --set FILE.flt|FILE.chp --kept FILE --removed FILE [--threads N] "
     "[--issue ISSUE] [--sync 0]",
     RunFilter}};

}  // namespace
}  // namespace vek::bench
