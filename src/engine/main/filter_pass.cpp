#include "engine/main/filter_pass.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/chip/chip_base.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/undo.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/work_pool.h"
#include "engine/common/text_codec.h"
#include "engine/filter/row_batch.h"

namespace vek {

namespace {

// Records judged between two looks at the progress: a step starts at
// kFirstStep records and doubles while steps end quickly (fewer hand-overs to
// the pool, fewer and larger writes), halving when one takes long, so a cancel
// is answered within a fraction of a second whatever the filters cost. The
// outputs do not depend on the step: records are written in file order.
constexpr size_t kFirstStep = TFilterPass::kPollEvery * 128;
constexpr size_t kLeastStep = TFilterPass::kPollEvery * 16;
constexpr size_t kMostStep = TFilterPass::kPollEvery * 512;
constexpr auto kQuickStep = std::chrono::milliseconds(25);
constexpr auto kSlowStep = std::chrono::milliseconds(250);
// Records of one part at least: below that, handing a part to a thread costs
// more than judging it.
constexpr size_t kLeastPart = 1000;

// Fixed-length records in one block: the mapped input, or the input with its
// compounds expanded.
struct TRecordBlock {
    const char* Data = nullptr;
    size_t Count = 0;
    int32_t Size = 0;

    std::string_view Raw(size_t i) const {
        return std::string_view(Data + i * static_cast<size_t>(Size), static_cast<size_t>(Size));
    }
};

// What stopped a range: the first record that is not bet text (the smallest
// index found wins), or an exception a filter threw on a worker thread.
struct TJudgeStop {
    explicit TJudgeStop(size_t none) : Bad(none) {}
    std::atomic<size_t> Bad;
    std::mutex Lock;
    std::exception_ptr Error;
};

// The verdicts of one step of records [First, Last): a byte per record (1:
// removed), split into parts judged side by side, and where each part's kept
// and removed records go in the two outputs (record positions, from the
// prefix sums of the parts' counts). Two steps alternate, so one is written
// while the next is judged; they are reused, so a pass allocates only while
// its steps grow.
struct TStep {
    size_t First = 0;
    size_t Parts = 0;
    std::vector<uint8_t> Removed;
    std::vector<size_t> PartFirst;  // Parts + 1 bounds
    std::vector<size_t> PartKept;
    std::vector<int64_t> KeptAt;
    std::vector<int64_t> RemovedAt;
};

// Judges records [first, last) straight from the block: each record's text
// parsed once into a view and judged; its verdict stored and the kept ones
// counted.
void JudgePart(const TFilterFactoryBase& set, const TRowBatch* rows, const TBetRecordCheck& check,
               const TRecordBlock& block, size_t first, size_t last, uint8_t* removed, size_t& kept,
               TJudgeStop& stop) noexcept {
    try {
        size_t count = 0;
        TChipView view;
        for (size_t i = first; i < last; ++i) {
            if (!check.ToView(block.Raw(i), view)) {
                size_t seen = stop.Bad.load();
                while (i < seen && !stop.Bad.compare_exchange_weak(seen, i)) {
                }
                return;
            }
            const bool out = rows ? rows->Rejects(view) : set.IsChipRejected(view);
            removed[i - first] = out;
            count += !out;
        }
        kept = count;
    } catch (...) {
        std::lock_guard guard(stop.Lock);
        if (!stop.Error) stop.Error = std::current_exception();
    }
}

// Copies part p's records, as they are in the input, to their places in the
// two outputs, straight into the writers' blocks, so parts are written side
// by side.
void PlacePart(const TRecordBlock& block, const TStep& step, size_t p, const TBetFileWriter& kept,
               const TBetFileWriter& removed) {
    TBetFileWriter::TPlacer to[2] = {{kept, step.KeptAt[p]}, {removed, step.RemovedAt[p]}};
    const size_t size = static_cast<size_t>(block.Size);
    for (size_t i = step.PartFirst[p]; i < step.PartFirst[p + 1]; ++i)
        to[step.Removed[i - step.First]].Add(block.Data + i * size);
    to[0].Done();
    to[1].Done();
}

// Every record of the view with its compounds replaced by their single bets,
// in file order. The block's records are as wide as the widest bet.
TChipRecords ExpandRecords(const TChipFileView& view, const TLotteryInfo& lottery) {
    const int aCount = lottery.ACount;
    const int bCount = lottery.HasZoneB ? lottery.BCount : 0;
    int64_t total = 0;
    int width = 0;
    for (size_t i = 0; i < view.Count(); ++i) {
        const TCompoundShape s = TVekResult::CompoundShape(view.Text(i), aCount, bCount);
        if (s.Count > kMaxChipFileSize - total) {
            total = kMaxChipFileSize;
            break;
        }
        total += s.Count;
        width = std::max(width, s.Length);
    }
    if (total > 0 && (width <= 0 || width > kMaxRecordSize ||
                      total > (kMaxChipFileSize - TChipFileHeader::kSize) / width))
        throw FileError("对不起，分解后的投注注数过多，超出了投注结果文件的容量（2GB）！");
    TChipRecords out(width);
    out.Reserve(static_cast<size_t>(total));
    for (size_t i = 0; i < view.Count(); ++i)
        TVekResult::ExpandCompound(view.Text(i), aCount, bCount, [&](std::string_view bet) { out.Add(bet); });
    return out;
}

// Whether a record holds more numbers in a zone than a single bet does, as
// every reader of records decides it (TVekResult::ContentOf); the numbers
// are counted from the zones' lengths, "01 02 03" being three, so a scan of
// a file of single bets costs little.
bool IsCompound(std::string_view text, int aCount, int bCount) {
    const size_t plus = text.find('+');
    auto numbers = [](std::string_view zone) {
        while (!zone.empty() && zone.back() == ' ') zone.remove_suffix(1);
        while (!zone.empty() && zone.front() == ' ') zone.remove_prefix(1);
        return static_cast<int>((zone.size() + 1) / 3);
    };
    const bool hasBack = plus != std::string_view::npos;
    const int front = numbers(hasBack ? text.substr(0, plus) : text);
    const int back = hasBack ? numbers(text.substr(plus + 1)) : 0;
    return TVekResult::ContentOf(front, back, hasBack, aCount, bCount).Compound;
}

bool HoldsCompounds(const TChipFileView& view, const TLotteryInfo& lottery) {
    const int bCount = lottery.HasZoneB ? lottery.BCount : 0;
    for (size_t i = 0; i < view.Count(); ++i)
        if (IsCompound(view.Text(i), lottery.ACount, bCount)) return true;
    return false;
}

// Replaces the removed-bets file with the input's header and no bet.
void WriteEmptyRemoved(const std::string& path, TChipFileHeader header) {
    header.TotalBets = header.RecordCount = 0;
    char raw[TChipFileHeader::kSize];
    header.Encode(raw);
    WriteFileAtomic(path, std::string_view(raw, sizeof raw));
}

// Writes the scratch copy of the input on a thread of its own while the
// bets are judged; Wait() rethrows its failure. The copy replaces the old
// one only at Commit, once judging has found every record a bet: a refused
// file leaves the old copy as it was. The thread is always joined, also when
// the pass ends early.
class TBackgroundCopy {
public:
    TBackgroundCopy(const TChipFileView& source, const std::string& target) {
        if (target.empty()) return;
        m_thread = std::thread([this, &source, target] {
            try {
                m_copy = std::make_unique<TScratchCopy>(source, target);
            } catch (...) {
                m_error = std::current_exception();
            }
        });
    }
    ~TBackgroundCopy() {
        if (m_thread.joinable()) m_thread.join();
    }
    TBackgroundCopy(const TBackgroundCopy&) = delete;
    TBackgroundCopy& operator=(const TBackgroundCopy&) = delete;

    void Wait() {
        if (m_thread.joinable()) m_thread.join();
        if (m_error) std::rethrow_exception(m_error);
    }
    void Commit() {
        Wait();
        if (m_copy) m_copy->Commit();
    }

private:
    std::thread m_thread;
    std::unique_ptr<TScratchCopy> m_copy;
    std::exception_ptr m_error;
};

}  // namespace

bool TFilterPass::PrepareSet(TFilterFactoryBase& set, const TFilterContext& ctx,
                             const TFilterFactoryBase::TAskHook& ask, std::string* message) {
    std::string refusal;
    if (set.PrepareAll(ctx, ask, &refusal)) return true;
    if (message) *message = refusal.empty() ? kPrepareRefused : refusal;
    return false;
}

std::string TFilterPass::SummaryText(const std::string& before, int64_t kept) {
    std::string s = "过滤前为：" + before + " 注。\r\n过滤后为：" + std::to_string(kept) + " 注。\r\n\r\n";
    if (kept > 0)
        s += "特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n投注结果是否中奖将取决于你的过滤条件！";
    else
        s += "特别提醒：请检查您的过滤条件设置是否正确！\r\n原因分析：您可以使用过滤校验功能对过滤条件进行检验！";
    return s;
}

TFilterPassResult TFilterPass::RunFilter(TFilterFactoryBase& set, const TFilterContext& ctx,
                                         const TFilterFactoryBase::TAskHook& ask, const TFilterPassOptions& options,
                                         bool viewEmpty) {
    TFilterPassResult res;
    if (!FileExists(options.CurTZFile) || viewEmpty) {
        res.State = TFilterPassResult::Outcome::NoBets;
        res.Message = MissingFileText(options.CurTZFile, kNoBetsRun);
        return res;
    }
    if (set.GetCount() == 0) {
        res.State = TFilterPassResult::Outcome::NoFilters;
        res.Message = kNoFilters;
        return res;
    }
    res = FilterPass(set, ctx, ask, options);
    res.ShowResultPage = true;
    return res;
}

TFilterPassResult TFilterPass::FilterPass(TFilterFactoryBase& set, const TFilterContext& ctx,
                                          const TFilterFactoryBase::TAskHook& ask, const TFilterPassOptions& options) {
    TFilterPassResult res;
    NullProgress none;
    IProgress& prog = options.Progress ? *options.Progress : none;
    const std::string& input = options.InputFile.empty() ? options.CurTZFile : options.InputFile;
    if (!FileExists(input)) {
        res.State = TFilterPassResult::Outcome::NoBets;
        res.Message = MissingFileText(input, kNoBetFile);
        return res;
    }

    try {
        if (std::string refusal; !options.Prepared && !set.PrepareAll(ctx, ask, &refusal)) {
            res.State = TFilterPassResult::Outcome::PrepareRefused;
            res.Message = refusal.empty() ? kPrepareRefused : refusal;
            return res;
        }

        // The judging below parses every record once through the check of
        // the lottery and refuses the file at the first that is no bet.
        auto view = TChipFileView::OpenParsedByReader(input, options.Lottery);
        TChipFileHeader header = view->Header();

        // Every record must be a whole bet of the lottery; one that is not
        // (random damage, zero bytes a power cut left) stops the pass.
        const TBetRecordCheck check(options.Lottery);
        // A set of 常用过滤 rows alone is judged as one table of rows.
        TRowBatch rowTable;
        const TRowBatch* const rows = rowTable.Build(set) ? &rowTable : nullptr;
        TChipRecords expanded;
        TRecordBlock block{view->Records(), view->Count(), header.RecordSize};
        if (options.UncombineBeforeFlt && HoldsCompounds(*view, options.Lottery)) {
            CheckBetFileRecords(options.Lottery, view->Records(), view->Count(), header.RecordSize, input);
            expanded = ExpandRecords(*view, options.Lottery);
            block = TRecordBlock{expanded.Data().data(), expanded.Count(), expanded.RecordSize()};
            header.RecordSize = expanded.RecordSize();
        }
        // A header-only input may say 0: the outputs then keep it.
        if (block.Count == 0) block.Size = header.RecordSize;

        // The scratch copy is written while the bets are judged.
        TBackgroundCopy scratch(*view, options.TempTZFile);

        constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();
        TBetFileWriter kept(options.CurTZFile, nullptr, kNoLimit);
        TBetFileWriter removed(options.FltTZFile, nullptr, kNoLimit);
        kept.SetHeaderTemplate(header);
        removed.SetHeaderTemplate(header);

        const size_t n = block.Count;
        res.Before = static_cast<int64_t>(n);
        const int threads = PassThreadCount(set.IsThreadSafe(), options.Threads, n);
        res.ThreadsUsed = threads;
        prog.SetMax(static_cast<int64_t>(n));
        prog.SetInfo(kProgressInfo);
        prog.SetPos(0);

        // Two steps alternate: while the parts of one are judged, the
        // records of the one before are written to their places in the
        // outputs by the same threads.
        TStep steps[2];
        bool pending = false;  // the previous step is judged, not yet written
        int cur = 0;
        int64_t keptSoFar = 0, removedSoFar = 0;
        TJudgeStop stop(n);
        const auto cancelled = [&] {
            kept.Discard();
            removed.Discard();
            WriteEmptyRemoved(options.FltTZFile, header);
            res.State = TFilterPassResult::Outcome::Cancelled;
            res.Message = kCancelled;
            return res;
        };
        size_t step = kFirstStep;
        for (size_t first = 0; first < n;) {
            const size_t last = std::min(n, first + step);
            // Record i + 1 (from 1) is polled before it is judged when it is
            // a multiple of 500.
            for (size_t i = first; i < last; ++i) {
                if ((i + 1) % kPollEvery != 0) continue;
                prog.SetPos(static_cast<int64_t>(i + 1));
                if (prog.Cancelled()) return cancelled();
            }

            const auto started = std::chrono::steady_clock::now();
            const size_t count = last - first;
            const size_t parts =
                threads <= 1 ? 1 : std::clamp<size_t>(count / kLeastPart, 1, static_cast<size_t>(threads) * 4);
            const size_t chunk = (count + parts - 1) / parts;
            TStep& s = steps[cur];
            const TStep& previous = steps[1 - cur];
            s.First = first;
            s.Parts = parts;
            s.Removed.resize(count);
            s.PartFirst.resize(parts + 1);
            for (size_t p = 0; p <= parts; ++p) s.PartFirst[p] = std::min(last, first + p * chunk);
            s.PartKept.assign(parts, 0);
            const size_t writeParts = pending ? previous.Parts : 0;
            // The previous step's parts come first: they were ready first.
            TWorkPool::Shared().Run(writeParts + parts, threads, [&](size_t t) {
                if (t < writeParts) {
                    PlacePart(block, previous, t, kept, removed);
                    return;
                }
                const size_t p = t - writeParts;
                JudgePart(set, rows, check, block, s.PartFirst[p], s.PartFirst[p + 1],
                          s.Removed.data() + (s.PartFirst[p] - first), s.PartKept[p], stop);
            });
            if (stop.Error) std::rethrow_exception(stop.Error);
            if (stop.Bad.load() < n) {
                const size_t i = stop.Bad.load();
                throw ConversionError(
                    BetRecordRefusal(options.Lottery, static_cast<int64_t>(i) + 1, block.Raw(i), input));
            }
            s.KeptAt.resize(parts);
            s.RemovedAt.resize(parts);
            for (size_t p = 0; p < parts; ++p) {
                s.KeptAt[p] = keptSoFar;
                s.RemovedAt[p] = removedSoFar;
                keptSoFar += static_cast<int64_t>(s.PartKept[p]);
                removedSoFar += static_cast<int64_t>(s.PartFirst[p + 1] - s.PartFirst[p] - s.PartKept[p]);
            }
            pending = true;
            cur = 1 - cur;
            first = last;

            const auto took = std::chrono::steady_clock::now() - started;
            if (took < kQuickStep) step = std::min(step * 2, kMostStep);
            else if (took > kSlowStep) step = std::max(step / 2, kLeastStep);
        }
        if (pending) {
            const TStep& lastStep = steps[1 - cur];
            TWorkPool::Shared().Run(lastStep.Parts, threads,
                                    [&](size_t p) { PlacePart(block, lastStep, p, kept, removed); });
        }
        kept.SetPlacedCount(keptSoFar);
        removed.SetPlacedCount(removedSoFar);

        TBetFileWriter::FinishPassPair(removed, kept);
        scratch.Wait();
        // A cancel given after the last poll (or while a short file was
        // judged without one) still keeps the bet file as it was.
        if (prog.Cancelled()) return cancelled();
        scratch.Commit();
        if (options.Undo) {
            options.Undo->SetCapacity(options.UndoDepth);
            options.Undo->SaveSnapshot(*view, options.Lottery);
        }
        TBetFileWriter::CommitPassPair(removed, kept);
        view.reset();

        res.Kept = kept.Count();
        res.Removed = removed.Count();
        res.State = TFilterPassResult::Outcome::Done;
        // Before and after are both counts of the bets judged, read from the
        // files: with compounds expanded first, both count single bets.
        res.Message = SummaryText(std::to_string(res.Before), res.Kept);
    } catch (const VekError& e) {
        // A refused file or a failed write: its text says what and where.
        res.State = TFilterPassResult::Outcome::Failed;
        res.Message = e.what();
    } catch (const std::exception& e) {
        res.State = TFilterPassResult::Outcome::Failed;
        res.Message = std::string(kFailed) + "\r\n" + e.what();
    }
    return res;
}

}  // namespace vek
