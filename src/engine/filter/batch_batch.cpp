#include "engine/filter/batch_batch.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/chip/features.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/progress.h"
#include "engine/filter/bet_table.h"
#include "engine/filter/flt_validate.h"
#include "engine/filter/row_batch.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {

// Every batch file of the list read and prepared; false with the message of
// the first one that is refused or cannot be read.
bool LoadBatches(const TArrFltProject& batches, const TBatchEnv& env,
                 std::vector<std::unique_ptr<TBatchFltFactory>>& out, std::string& msg,
                 IProgress* progress = nullptr) {
    for (const TFltProjectSet& b : batches) {
        if (progress && !out.empty()) progress->SetPos(static_cast<int64_t>(out.size()));
        out.push_back(std::make_unique<TBatchFltFactory>());
        TBatchFltFactory& f = *out.back();
        // A batch file missing at run time is a batch without schemes, which
        // never rejects.
        try {
            f.LoadFromFile(MapFilePath(b.FileName));
        } catch (const VekError& e) {
            msg = e.what();
            return false;
        }
        // A plan the batch names but that is gone would judge nothing: the
        // run would look sound while it filters with less than the batch says.
        for (const TFltProjectSet& p : f.Projects)
            if (!FileExists(MapFilePath(p.FileName))) {
                msg = MissingFileText(MapFilePath(p.FileName), "过滤方案文件不存在，请检查或删除后重试！\r\n" +
                                                                   p.FileName + "\r\n（批量方案：" + b.FileName + "）");
                return false;
            }
        std::string failed, error;
        if (!f.CreateFactories(env, &failed, &error)) {
            msg = error.empty() ? TBatchFlt::kPrepareRefused + b.FileName
                                : error + "\r\n" + failed + "\r\n" + b.FileName;
            return false;
        }
    }
    return true;
}

}  // namespace

TBatchRunResult TBatBatFlt::Run(const TArrFltProject& batches, const TBatchEnv& env,
                                const TBatchRunOptions& options) {
    TBatchRunResult res;
    NullProgress none;
    IProgress& prog = options.Progress ? *options.Progress : none;
    res.ShowResultPage = true;
    res.Msg = TBatchFlt::CheckReady(batches, options.CurTZFile);
    if (!res.Msg.empty()) return res;
    const int32_t min = options.CanErr ? options.CanErrMin : 0;
    const int32_t max = options.CanErr ? options.CanErrMax : 0;

    try {
        std::vector<std::unique_ptr<TBatchFltFactory>> sets;
        if (!LoadBatches(batches, env, sets, res.Msg)) return res;

        prog.SetInfo("正在进行批量过滤准备，请稍等 ...");
        prog.SetPos(0);
        TBetTable table;
        table.LoadFile(options.CurTZFile, options.Lottery);
        const size_t n = table.Count();
        prog.SetMax(static_cast<int64_t>(n));
        prog.SetPos(0);
        if (n == 0) {
            res.Msg = "投注结果为空，过滤操作被取消！";
            return res;
        }

        std::vector<uint8_t> removed(n, 0);
        bool safe = true;
        for (const auto& b : sets) safe = safe && b->IsThreadSafe();
        const int threads = RunThreadCount(safe, options.Threads, n);
        const int big = env.Context.BigCodeMin();
        // A batch whose schemes are 常用过滤 alone is judged as one table of
        // rows (TBatchFltFactory::IsRejected's verdict).
        std::vector<TRowBatch> rows(sets.size());
        std::vector<uint8_t> flat(sets.size(), 0);
        for (size_t k = 0; k < sets.size(); ++k)
            flat[k] = rows[k].Build(sets[k]->Factories, sets[k]->Projects, sets[k]->CanErrMin, sets[k]->CanErrMax);
        for (size_t first = 0; first < n; first += kParallelStep) {
            const size_t last = std::min(n, first + kParallelStep);
            // Polled at bets 1, 501, 1001 …
            for (size_t j = first + 1; j < last; j += 500) {
                prog.SetPos(static_cast<int64_t>(j + 1));
                if (prog.Cancelled()) {
                    res.State = TBatchRunResult::Outcome::Cancelled;
                    res.Msg = TBatchFlt::kCancelled;
                    return res;
                }
            }
            ParallelRanges(first, last, threads, [&](size_t a, size_t b) {
                TChipView view;
                TBetFeatures features;  // each feature of a bet computed once for every scheme of every batch
                for (size_t j = a; j < b; ++j) {
                    table.View(j, view);
                    features.Attach(view, big);
                    int32_t count = 0;
                    for (size_t k = 0; k < sets.size(); ++k) {
                        if (!(flat[k] ? rows[k].Rejects(view) : sets[k]->IsRejected(view))) continue;
                        ++count;
                        if (count > max || !batches[k].CanErr) {
                            count = -1;
                            break;
                        }
                    }
                    removed[j] = count < min || count > max;
                }
            });
        }

        FinishBatchRun(table, removed, options, res);
    } catch (const VekError& e) {
        res.State = TBatchRunResult::Outcome::Failed;
        res.Msg = e.what();
    }
    return res;
}

bool TBatBatFlt::ValidateReport(const TStrArrayChip& chips, const TArrFltProject& batches, bool canErr,
                                int32_t canErrMin, int32_t canErrMax, const TBatchEnv& env, IProgress* progress,
                                bool curTZExists, const std::string& reportFile, std::string& result) {
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    const size_t n = chips.size();
    // Each batch read and prepared is a step of the bar, so it moves from
    // the first one.
    const int64_t loadSteps = static_cast<int64_t>(batches.size());
    int32_t min = 0, max = 0;
    if (!StartValidateReport(chips, curTZExists, canErr, canErrMin, canErrMax, prog,
                             loadSteps + static_cast<int64_t>(n), min, max, result))
        return false;
    try {
        std::vector<std::unique_ptr<TBatchFltFactory>> sets;
        if (!LoadBatches(batches, env, sets, result, &prog)) return false;

        std::string page = TFltValidate::ReportHead("Quorva乐透彩批量批量方案过滤校验结果");
        page += "\r\n<body text=\"#000000\" leftmargin=\"5\" topmargin=\"5\">\r\n";
        page += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" align=\"center\" style=\"BORDER-COLLAPSE: "
                "collapse\" bordercolor=#669999>";
        page += "<tr align=\"center\" bgcolor=\"#C0C0C0\"><td height=\"25\" nowrap>被校验投注</td>";
        for (size_t k = 1; k <= batches.size(); ++k) page += "<td width=\"40\">批量" + std::to_string(k) + "</td>";
        page += "<td width=\"40\">容错</td><td width=\"40\">判定</td></tr>";

        TBetTable table;
        table.AssignTexts(chips);
        std::vector<int64_t> rejections(batches.size(), 0);
        TChipView view;
        TBetFeatures features;
        int64_t done = 0;
        for (size_t i = 0; i < n; ++i) {
            prog.SetPos(loadSteps + static_cast<int64_t>(i + 1));
            if (i % 200 == 1 && prog.Cancelled()) break;
            ++done;
            page += "<tr align=\"center\"><td nowrap>" + HtmlEscape(chips[i]) + "</td>";
            table.View(i, view);
            features.Attach(view, env.Context.BigCodeMin());
            int32_t count = 0, unticked = 0;
            for (size_t b = 0; b < sets.size(); ++b) {
                if (sets[b]->IsRejected(view)) {
                    page += "<td><font color=red>×</font></td>";
                    ++count;
                    ++rejections[b];
                    if (!batches[b].CanErr) ++unticked;
                } else {
                    page += "<td><font color=blue>√</font></td>";
                }
            }
            page += "<td>" + std::to_string(count) + "</td>";
            page += TBatchFlt::Removed(count, unticked, min, max) ? "<td><font color=red>滤除</font></td>"
                                                                  : "<td><font color=blue>保留</font></td>";
            page += "</tr>\r\n";
        }
        page += "<tr align=\"center\"><td>过滤注数</td>";
        for (int64_t r : rejections) page += "<td>" + std::to_string(r) + "</td>";
        page += "<td colspan=2>过滤注数</td></tr><tr align=\"center\"><td>保留注数</td>";
        // Kept counts are of the bets judged, which after a cancel are fewer
        // than the bets listed.
        for (int64_t r : rejections) page += "<td>" + std::to_string(done - r) + "</td>";
        page += "<td colspan=2>保留注数</td></tr></table></body></html>";
        WriteFileAtomic(reportFile, page);
        result = reportFile;
        return true;
    } catch (const VekError& e) {
        result = e.what();
        return false;
    }
}

}  // namespace vek
