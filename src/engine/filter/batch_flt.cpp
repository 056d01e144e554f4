#include "engine/filter/batch_flt.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <type_traits>

#include "engine/chip/chip_base.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/features.h"
#include "engine/chip/vek_result.h"
#include "engine/chip/undo.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/common/work_pool.h"
#include "engine/filter/bet_table.h"
#include "engine/filter/flt_validate.h"
#include "engine/filter/row_batch.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {

constexpr int kPollEvery = 500;

}  // namespace

// ---------------------------------------------------------------- list files

bool TBatchList::ParseTolerance(std::string_view line, int32_t& min, int32_t& max) {
    bool has = false;
    int32_t lo = 0, hi = 0;
    if (line.empty() || !TFilter::ParseRangeLine(line, 'E', has, lo, hi) || !has) return false;
    min = lo;
    max = hi;
    return true;
}

TFltProjectSet TBatchList::ParseEntry(std::string_view line) {
    TFltProjectSet e;
    auto from = [&](size_t column) { return column - 1 < line.size() ? line.substr(column - 1) : std::string_view{}; };
    if (!line.empty() && (line[0] == '@' || line[0] == '&')) {
        e.CanErr = line.size() > 3 && line[3] == '1';
        e.FileName = Trim(from(line[0] == '@' ? 14 : 6));
    } else {
        e.FileName = Trim(line);
    }
    return e;
}

std::string TBatchList::FormatEntry(const TFltProjectSet& entry) {
    // The image indexes are never set: "---" stands for none.
    return std::string("@1 ") + (entry.CanErr ? "1" : "0") + " --- --- " + entry.FileName;
}

bool TBatchList::Load(const std::string& fileName) {
    if (!FileExists(fileName)) return false;
    if (FileSize(fileName) > kMaxSettingsFileBytes) throw VekError(TooLargeSettingsFileText(fileName));
    const std::vector<std::string> lines = SplitLines(ReadTextFile(fileName));
    TBatchList list;
    size_t first = 0;
    if (!lines.empty() && ParseTolerance(lines[0], list.CanErrMin, list.CanErrMax)) {
        list.CanErr = true;
        first = 1;
    }
    for (size_t i = first; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty()) continue;
        list.Entries.push_back(ParseEntry(lines[i]));
    }
    *this = std::move(list);
    return true;
}

void TBatchList::Save(const std::string& fileName) const {
    std::vector<std::string> lines;
    if (CanErr) lines.push_back("E|" + std::to_string(CanErrMin) + "-" + std::to_string(CanErrMax));
    for (const TFltProjectSet& e : Entries) lines.push_back(FormatEntry(e));
    const std::string text = JoinLines(lines, "\r\n");
    CheckWriteSize(static_cast<int64_t>(text.size()), kMaxSettingsFileBytes);
    WriteFileAtomic(fileName, text);
}

// ---------------------------------------------------------------- schemes

bool LoadScheme(TFilterFactory& set, const std::string& path, const TBatchEnv& env, std::string& error) {
    error.clear();
    set.SetPluginIni(env.PluginIni);
    try {
        set.LoadFromFile(MapFilePath(path));
    } catch (const VekError& e) {
        error = e.what();
        if (error.empty()) error = "对不起，过滤方案文件读取失败！";
        return false;
    }
    return set.PrepareAll(env.Context, env.Ask, &error);
}

TBatchFltFactory::TBatchFltFactory() = default;
TBatchFltFactory::~TBatchFltFactory() = default;

void TBatchFltFactory::Clear() {
    Projects.clear();
    Factories.clear();
    CanErr = false;
    CanErrMin = 0;
    CanErrMax = 0;
}

bool TBatchFltFactory::LoadFromFile(const std::string& fileName) {
    Clear();
    TBatchList list;
    if (!list.Load(fileName)) return false;
    CanErr = list.CanErr;
    CanErrMin = list.CanErrMin;
    CanErrMax = list.CanErrMax;
    Projects = std::move(list.Entries);
    return true;
}

bool TBatchFltFactory::CreateFactories(const TBatchEnv& env, std::string* failedPath, std::string* error) {
    Factories.clear();
    for (const TFltProjectSet& p : Projects) {
        Factories.push_back(std::make_unique<TFilterFactory>());
        std::string err;
        if (!LoadScheme(*Factories.back(), p.FileName, env, err)) {
            if (failedPath) *failedPath = p.FileName;
            if (error) *error = err;
            return false;
        }
    }
    return true;
}

bool TBatchFltFactory::IsRejected(const TChipView& bet) const {
    return TBatchFlt::Rejects(Factories, Projects, bet, CanErrMin, CanErrMax);
}

bool TBatchFltFactory::IsThreadSafe() const {
    for (const auto& f : Factories)
        if (!f->IsThreadSafe()) return false;
    return true;
}

// ---------------------------------------------------------------- the run

std::string TBatchFlt::CheckReady(const TArrFltProject& projects, const std::string& curTZFile) {
    if (!FileExists(curTZFile)) return MissingFileText(curTZFile, kNoBets);
    if (projects.empty()) return "对不起，请选择添加过滤方案文件后再进行批量过滤！";
    for (const TFltProjectSet& p : projects)
        if (!FileExists(MapFilePath(p.FileName)))
            return MissingFileText(MapFilePath(p.FileName), "过滤方案文件不存在，请检查或删除后重试！\r\n" + p.FileName);
    return {};
}

std::string TBatchFlt::SummaryText(int64_t before, int64_t kept) {
    std::string s = "过滤前为：" + std::to_string(before) + " 注。\r\n过滤后为：" + std::to_string(kept) + " 注。\r\n\r\n";
    if (kept < 1)
        s += "特别提醒：请检查您的过滤条件设置是否正确！\r\n原因分析：您可以使用过滤校验功能对过滤条件进行检验！";
    else
        s += "特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n投注结果是否中奖将取决于你的过滤条件！";
    return s;
}

namespace {

// Writes every bet of `table` to the output its flag names, blank-padded to
// `size`, in table order: the table is cut into parts, each part's kept bets
// are counted, and the prefix sums of the counts tell every part where its
// records go, so the parts are written side by side.
template <class Source>
void PlaceBatchResult(const Source& table, const std::vector<uint8_t>& removed, int32_t size, TBetFileWriter& cur,
                      TBetFileWriter& flt) {
    const size_t n = table.Count();
    if (n == 0) return;
    const size_t record = static_cast<size_t>(std::max(size, 1));
    const int threads = PassThreadCount(true, 0, n);
    const size_t parts = std::clamp<size_t>(n / 4096, 1, static_cast<size_t>(threads) * 4);
    const size_t chunk = (n + parts - 1) / parts;
    std::vector<int64_t> keptAt(parts + 1, 0);
    for (size_t p = 0; p < parts; ++p) {
        const size_t a = std::min(n, p * chunk), b = std::min(n, a + chunk);
        keptAt[p + 1] = keptAt[p] + static_cast<int64_t>(std::count(removed.begin() + static_cast<ptrdiff_t>(a),
                                                                    removed.begin() + static_cast<ptrdiff_t>(b), 0));
    }
    constexpr size_t kBytes = 64 * 1024;
    const size_t room = std::max<size_t>(1, kBytes / record);
    TWorkPool::Shared().Run(parts, threads, [&](size_t p) {
        const size_t a = std::min(n, p * chunk), b = std::min(n, a + chunk);
        std::string buffer[2];
        buffer[0].reserve(room * record);
        buffer[1].reserve(room * record);
        TBetFileWriter* const to[2] = {&cur, &flt};
        int64_t at[2] = {keptAt[p], static_cast<int64_t>(a) - keptAt[p]};
        auto flush = [&](int w) {
            const size_t count = buffer[w].size() / record;
            to[w]->PlaceRecords(at[w], buffer[w].data(), count);
            at[w] += static_cast<int64_t>(count);
            buffer[w].clear();
        };
        for (size_t i = a; i < b; ++i) {
            const int w = removed[i] ? 1 : 0;
            const std::string_view text = table.Text(i);
            // A record is never cut.
            if (text.size() > record) throw FileError("对不起，写入投注结果失败：" + to[w]->Target());
            buffer[w].append(text);
            buffer[w].append(record - text.size(), ' ');
            if (buffer[w].size() >= room * record) flush(w);
        }
        for (int w = 0; w < 2; ++w)
            if (!buffer[w].empty()) flush(w);
    });
    cur.SetPlacedCount(keptAt[parts]);
    flt.SetPlacedCount(static_cast<int64_t>(n) - keptAt[parts]);
}

// WriteBatchResult over a bet table or straight over a bet file's records.
template <class Source>
bool WriteBatchRecords(const Source& table, const std::vector<uint8_t>& removed, const std::string& curTZFile,
                       const std::string& fltTZFile, const TLotteryInfo& lottery, TUnDoList* undo, int64_t& kept,
                       const IProgress* progress) {
    constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();
    TBetFileWriter cur(curTZFile, nullptr, kNoLimit);
    TBetFileWriter flt(fltTZFile, nullptr, kNoLimit);
    TChipFileHeader header = table.Header();
    // A header-only input may say 0; the longest bet then sets the size.
    if (header.RecordSize <= 0)
        for (size_t i = 0; i < table.Count(); ++i)
            header.RecordSize = std::max<int32_t>(header.RecordSize, static_cast<int32_t>(table.Text(i).size()));
    cur.SetHeaderTemplate(header);
    flt.SetHeaderTemplate(header);
    PlaceBatchResult(table, removed, header.RecordSize, cur, flt);
    TBetFileWriter::FinishPassPair(flt, cur);
    // The last look at the cancel: until the renames nothing is replaced.
    if (progress && progress->Cancelled()) return false;
    if (undo) {
        // A file judged straight from its view has had every record checked:
        // the snapshot copies it without reading it again.
        if constexpr (std::is_same_v<Source, TChipFileView>)
            undo->SaveSnapshot(table, lottery);
        else
            undo->SaveSnapshot(lottery);
    }
    TBetFileWriter::CommitPassPair(flt, cur);
    kept = cur.Count();
    return true;
}

template <class Source>
void FinishBatchRecords(const Source& table, const std::vector<uint8_t>& removed, const TBatchRunOptions& options,
                        TBatchRunResult& res) {
    int64_t kept = 0;
    if (!WriteBatchRecords(table, removed, options.CurTZFile, options.FltTZFile, options.Lottery, options.Undo, kept,
                           options.Progress)) {
        res.State = TBatchRunResult::Outcome::Cancelled;
        res.Msg = TBatchFlt::kCancelled;
        return;
    }
    res.State = TBatchRunResult::Outcome::Done;
    res.Before = static_cast<int64_t>(table.Count());
    res.Kept = kept;
    res.Msg = TBatchFlt::SummaryText(res.Before, res.Kept);
}

}  // namespace

bool WriteBatchResult(const TBetTable& table, const std::vector<uint8_t>& removed, const std::string& curTZFile,
                      const std::string& fltTZFile, const TLotteryInfo& lottery, TUnDoList* undo, int64_t& kept,
                      const IProgress* progress) {
    return WriteBatchRecords(table, removed, curTZFile, fltTZFile, lottery, undo, kept, progress);
}

void FinishBatchRun(const TBetTable& table, const std::vector<uint8_t>& removed, const TBatchRunOptions& options,
                    TBatchRunResult& res) {
    FinishBatchRecords(table, removed, options, res);
}

TBatchRunResult TBatchFlt::Run(const TArrFltProject& projects, const TBatchEnv& env,
                               const TBatchRunOptions& options) {
    TBatchRunResult res;
    NullProgress none;
    IProgress& prog = options.Progress ? *options.Progress : none;
    if (!FileExists(options.CurTZFile) || FileSize(options.CurTZFile) <= 4) {
        res.Msg = MissingFileText(options.CurTZFile, kNoBets);
        return res;
    }
    res.Msg = CheckReady(projects, options.CurTZFile);
    if (!res.Msg.empty()) return res;

    res.ShowResultPage = true;
    const int32_t min = options.CanErr ? options.CanErrMin : 0;
    const int32_t max = options.CanErr ? options.CanErrMax : 0;
    prog.SetInfo("正在进行批量过滤准备，请稍等 ...");
    prog.SetPos(0);

    try {
        // Every scheme is loaded and prepared before any bet is judged, so a
        // refused preparation stops the run before anything is touched.
        std::vector<std::unique_ptr<TFilterFactory>> sets;
        for (const TFltProjectSet& p : projects) {
            sets.push_back(std::make_unique<TFilterFactory>());
            std::string err;
            if (!LoadScheme(*sets.back(), p.FileName, env, err)) {
                res.State = err.empty() ? TBatchRunResult::Outcome::Refused : TBatchRunResult::Outcome::Failed;
                res.Msg = err.empty() ? kPrepareRefused + p.FileName : err + "\r\n" + p.FileName;
                return res;
            }
        }

        // Compounds are expanded into a table of single bets first. Without
        // that, each bet is read straight from the mapped file as it is
        // judged: a table of every bet's numbers, built before the first one
        // is judged, took as long as judging them all.
        std::unique_ptr<TBetTable> table;
        std::unique_ptr<TChipFileView> file;
        const TBetRecordCheck check(options.Lottery);
        if (options.UncombineBeforeFlt) {
            table = std::make_unique<TBetTable>();
            table->LoadFile(options.CurTZFile, options.Lottery, true);
        } else {
            // The judging below parses every record once through the check
            // and refuses the file at the first that is no bet.
            file = TChipFileView::OpenParsedByReader(options.CurTZFile, options.Lottery);
        }
        const size_t n = table ? table->Count() : file->Count();
        std::vector<uint8_t> removed(n, 0);
        prog.SetMax(static_cast<int64_t>(n) * static_cast<int64_t>(projects.size()));

        // A bet removed by one scheme is offered to none after it, and a
        // bet's count depends on its own verdicts alone; so each block of
        // bets goes through every scheme in list order at once. The result is
        // that of one scheme after another over the whole set, with one
        // meeting point of the threads per block instead of one per scheme
        // and block, and each bet's numbers read once per block.
        bool safe = true;
        for (const auto& set : sets) safe = safe && set->IsThreadSafe();
        // A list of common-filter schemes alone is judged as one table.
        TRowBatch rows;
        const bool flat = rows.Build(sets, projects, min, max);
        const int threads = RunThreadCount(safe, options.Threads, n);
        const size_t schemes = projects.size();
        const int big = env.Context.BigCodeMin();
        std::atomic<size_t> bad{n};  // the first record that is not bet text
        for (size_t first = 0; first < n; first += kParallelStep) {
            const size_t last = std::min(n, first + kParallelStep);
            // Every scheme's polls of the block (every 500 bets of each).
            for (size_t i = 0; i < schemes; ++i) {
                if (first == 0) prog.SetInfo("正在进行批量过滤处理，请稍等 ...\r\n>> " + projects[i].FileName);
                for (size_t j = first; j < last; j += kPollEvery) {
                    prog.SetPos(static_cast<int64_t>(j * schemes + i));
                    if (prog.Cancelled()) {
                        res.State = TBatchRunResult::Outcome::Cancelled;
                        res.Msg = kCancelled;
                        return res;
                    }
                }
            }
            // Each bet's verdict is its own, so parts of the block are
            // judged side by side; a bet has met every scheme once its part
            // is done, so its count is needed no longer than that.
            ParallelRanges(first, last, threads, [&](size_t a, size_t b) {
                TChipView view;
                // What the schemes share of a bet, its numbers and its
                // features, is worked out once for all of them.
                TBetFeatures features;
                for (size_t j = a; j < b; ++j) {
                    if (table) {
                        table->View(j, view);
                    } else {
                        if (!check.ToView(file->Raw(j), view)) {
                            size_t seen = bad.load();
                            while (j < seen && !bad.compare_exchange_weak(seen, j)) {
                            }
                            return;
                        }
                    }
                    if (flat) {
                        removed[j] = rows.Rejects(view);
                    } else {
                        features.Attach(view, big);
                        removed[j] = Rejects(sets, projects, view, min, max);
                    }
                }
            });
            // The first record that is not bet text stops the run, as it
            // would have had the whole file been read before judging.
            if (const size_t j = bad.load(); j < n)
                throw ConversionError(BetRecordRefusal(options.Lottery, static_cast<int64_t>(j) + 1, file->Raw(j),
                                                       options.CurTZFile));
        }

        if (table)
            FinishBatchRecords(*table, removed, options, res);
        else
            FinishBatchRecords(*file, removed, options, res);
    } catch (const VekError& e) {
        res.State = TBatchRunResult::Outcome::Failed;
        res.Msg = e.what();
    }
    return res;
}

// ---------------------------------------------------------------- the report

bool StartValidateReport(const TStrArrayChip& chips, bool curTZExists, bool canErr, int32_t canErrMin,
                         int32_t canErrMax, IProgress& progress, int64_t steps, int32_t& min, int32_t& max,
                         std::string& result) {
    if (chips.empty()) {
        result = curTZExists ? "投注结果为空，请先进行投注操作！" : "过滤结果为空，请先进行投注和过滤操作！";
        return false;
    }
    min = canErr ? canErrMin : 0;
    max = canErr ? canErrMax : 0;
    progress.SetMax(steps);
    progress.SetInfo("正在进行过滤条件校验，请稍等 ...");
    progress.SetPos(0);
    return true;
}

bool TBatchFlt::ValidateReport(const TStrArrayChip& chips, const TArrFltProject& projects, bool canErr,
                               int32_t canErrMin, int32_t canErrMax, const TBatchEnv& env, IProgress* progress,
                               bool curTZExists, const std::string& reportFile, std::string& result) {
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    const size_t n = chips.size();
    // Loading and preparing a scheme takes as long as judging many bets:
    // each counts as a step of the bar, so it moves from the first one.
    const int64_t loadSteps = static_cast<int64_t>(projects.size());
    const int64_t steps = loadSteps + static_cast<int64_t>(n) * static_cast<int64_t>(std::max<size_t>(projects.size(), 1));
    int32_t min = 0, max = 0;
    if (!StartValidateReport(chips, curTZExists, canErr, canErrMin, canErrMax, prog, steps, min, max, result))
        return false;
    try {
        std::vector<std::unique_ptr<TFilterFactory>> sets;
        for (const TFltProjectSet& p : projects) {
            sets.push_back(std::make_unique<TFilterFactory>());
            std::string err;
            if (!LoadScheme(*sets.back(), p.FileName, env, err)) {
                result = err.empty() ? kPrepareRefused + p.FileName : err + "\r\n" + p.FileName;
                return false;
            }
            prog.SetPos(static_cast<int64_t>(sets.size()));
        }

        TBetTable table;
        table.AssignTexts(chips);
        std::vector<std::string> rows(n);
        std::vector<int32_t> kills(n, 0), killsUnticked(n, 0);
        std::vector<uint8_t> started(n, 0);
        TChipView view;
        bool cancelled = false;
        for (size_t i = 0; i < projects.size() && !cancelled; ++i) {
            prog.SetInfo("正在进行批量过滤处理，请稍等 ...\r\n>> " + projects[i].FileName);
            for (size_t j = 0; j < n; ++j) {
                // The position is a plain store, set for every bet; the
                // cancel flag is asked at the usual cadence.
                prog.SetPos(loadSteps + static_cast<int64_t>(i * n + j));
                if (j % kPollEvery == 0 && prog.Cancelled()) {
                    cancelled = true;
                    break;
                }
                if (i == 0) {
                    rows[j] = "<tr align=\"center\"><td width=\"160\">" + HtmlEscape(chips[j]) + "</td>";
                    started[j] = 1;
                }
                table.View(j, view);
                // A text that is not bet text is judged as no bet: every scheme
                // that removes bets regardless rejects it.
                if (sets[i]->IsChipRejected(view)) {
                    ++kills[j];
                    if (!projects[i].CanErr) ++killsUnticked[j];
                    rows[j] += "<td width=\"50\"><font color=red>×</font></td>";
                } else {
                    rows[j] += "<td width=\"50\"><font color=blue>√</font></td>";
                }
            }
        }

        const int width = 160 + 50 * static_cast<int>(projects.size()) + 100;
        AtomicFile out(reportFile);
        out.Open();
        auto line = [&](std::string_view piece) {
            out.Write(piece);
            out.Write("\r\n");
        };
        line(TFltValidate::ReportHead("Quorva乐透彩批量方案过滤校验结果"));
        line("<body text=\"#000000\" leftmargin=\"5\" topmargin=\"5\">");
        std::string head = TFltValidate::TableOpen(width) +
                           "<tr align=\"center\" bgcolor=\"#C0C0C0\"><td height=\"25\" width=\"160\">被校验投注</td>";
        for (size_t k = 1; k <= projects.size(); ++k) head += "<td width=\"50\">方案" + std::to_string(k) + "</td>";
        head += "<td width=\"50\">判定</td><td width=\"50\">容错</td></tr></table>\r\n";
        line(head);
        for (size_t j = 0; j < n; ++j) {
            if (!started[j]) continue;
            std::string row = TFltValidate::TableOpen(width) + rows[j];
            row += Removed(kills[j], killsUnticked[j], min, max) ? "<td width=\"50\"><font color=red>滤除</font></td>"
                                                                 : "<td width=\"50\"><font color=blue>保留</font></td>";
            row += "<td width=\"50\">" + std::to_string(kills[j]) + "</td></tr>";
            row += "</table>\r\n";
            line(row);
        }
        line("</body></html>");
        out.Commit();
        result = reportFile;
        return true;
    } catch (const VekError& e) {
        result = e.what();
        return false;
    }
}

}  // namespace vek
