#include "engine/data/history_update.h"

#include "engine/common/progress.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/download.h"
#include "engine/data/draw_import.h"
#include "engine/data/qv_db.h"

namespace vek {

namespace {

constexpr const char* kNoOnlineCode = "对不起， 尚未提供此玩法数据！";
constexpr const char* kUpdateFailed = "对不起，更新数据失败！";
constexpr const char* kUpdateFailedLong =
    "对不起，更新数据失败！\r\n可能您的彩票期号已经更新，或者服务器未提供最新数据下载！";

constexpr const char* kDamagedReply = "对不起，数据服务器返回的数据已损坏或格式不对，无法读取！";

// What a failed request met, for the message.
std::string FetchFailure(const TFeedFetch& fetch) {
    switch (fetch.kind) {
        case TFeedFetch::Kind::Reply: break;
        case TFeedFetch::Kind::Unreachable: return "无法连接数据服务器，或下载中途中断";
        case TFeedFetch::Kind::HttpError:
            return "数据服务器出错（HTTP " + std::to_string(fetch.httpStatus) + "）";
        case TFeedFetch::Kind::TimedOut: return "数据服务器长时间没有响应";
        case TFeedFetch::Kind::Cancelled: return "下载已取消";
        case TFeedFetch::Kind::TooLarge: {
            // The server did answer: a broken connection is not the reason.
            constexpr int64_t kMB = int64_t{1} << 20, kKB = int64_t{1} << 10;
            const std::string limit = fetch.maxBytes >= kMB   ? std::to_string(fetch.maxBytes / kMB) + " MB"
                                      : fetch.maxBytes >= kKB ? std::to_string(fetch.maxBytes / kKB) + " KB"
                                                              : std::to_string(fetch.maxBytes) + " 字节";
            return "数据服务器返回的数据过大（超过 " + limit + "），已停止下载";
        }
    }
    return {};
}

// An empty body or JSON null: the service's way of saying it has nothing,
// unlike a body that is not JSON at all.
bool SaysNothing(std::string_view body) {
    const size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return true;
    const size_t last = body.find_last_not_of(" \t\r\n");
    return body.substr(first, last - first + 1) == "null";
}

std::string YearList(const std::vector<int>& years) {
    std::string s;
    for (int y : years) {
        if (!s.empty()) s += "、";
        s += std::to_string(y);
    }
    return s;
}

}  // namespace

std::string TDownTextFeedClient::GetUtf8Text(const std::string& url) { return m_down.GetUtf8Text(url); }

std::string TDownTextFeedClient::GetETag() { return m_down.GetETag(); }

TFeedFetch TDownTextFeedClient::LastFetch() {
    TFeedFetch f;
    f.httpStatus = m_down.LastStatus();
    f.maxBytes = m_down.Options().MaxBodyBytes;
    if (m_down.LastSucceeded())
        f.kind = TFeedFetch::Kind::Reply;
    else if (m_down.LastCancelled())
        f.kind = TFeedFetch::Kind::Cancelled;
    else if (m_down.LastTooLarge())
        f.kind = TFeedFetch::Kind::TooLarge;
    else if (m_down.LastTimedOut())
        f.kind = TFeedFetch::Kind::TimedOut;
    else if (f.httpStatus >= 300)
        f.kind = TFeedFetch::Kind::HttpError;
    else
        f.kind = TFeedFetch::Kind::Unreachable;
    return f;
}

std::string TQvDBMarkStore::ReadMark(const std::string& lotName) { return m_db.ReadSinceMark(lotName, ""); }

void TQvDBMarkStore::WriteMark(const std::string& lotName, const std::string& mark) {
    m_db.WriteSinceMark(lotName, mark);
}

std::string TLatestUpdate::Message() const {
    switch (status) {
        case Status::NoOnlineCode: return kNoOnlineCode;
        case Status::BadAddress: return kUpdateFailedLong;
        case Status::NoReply:
            return "对不起，没有取得最新数据：" + FetchFailure(fetch) +
                   "！\r\n本地开奖数据没有改动，请检查网络连接和数据服务地址，稍后再试。";
        case Status::Damaged: return std::string(kDamagedReply) + "\r\n本地开奖数据没有改动，请稍后再试。";
        case Status::NoData: return "对不起，暂时无最新数据！";
        case Status::NoNewDraws: return "暂时没有新的开奖数据，本地开奖数据已是最新。";
        case Status::UpToDate: {
            std::string s = "服务器返回的 " + std::to_string(rowsWritten) +
                            " 期开奖数据与本地数据相同，本地开奖数据已是最新，没有需要更新的数据。";
            if (rejected > 0)
                s += "\r\n另有 " + std::to_string(rejected) + " 期数据的期号或开奖号码不符合本玩法的规则，未保存。";
            return s;
        }
        case Status::NothingImported: {
            std::string s = "对不起，服务器返回的 " + std::to_string(draws) + " 期开奖数据都未能保存！";
            if (rejected > 0)
                s += "\r\n其中 " + std::to_string(rejected) + " 期的期号或开奖号码不符合本玩法的规则。";
            return s;
        }
        case Status::Imported: {
            std::string s = "恭喜，数据更新成功！\r\n";
            if (rowsAdded > 0) s += "新增 " + std::to_string(rowsAdded) + " 期";
            if (rowsAdded > 0 && rowsChanged > 0) s += "，";
            if (rowsChanged > 0) s += "更新 " + std::to_string(rowsChanged) + " 期";
            s += "开奖数据。";
            if (rejected > 0)
                s += "\r\n另有 " + std::to_string(rejected) + " 期数据的期号或开奖号码不符合本玩法的规则，未保存。";
            return s;
        }
    }
    return {};
}

TLatestUpdate UpdateLatestDraws(TdmLottery& dm, const TLotteryInfo& lottery, const std::string& baseUrl,
                                IDrawFeedClient& client, IDrawMarkStore& marks, int currentYear) {
    TLatestUpdate out;
    if (lottery.LotName.empty()) {
        out.status = TLatestUpdate::Status::NoOnlineCode;
        return out;
    }
    std::string mark = marks.ReadMark(lottery.LotName);
    if (mark.empty()) mark = std::to_string(currentYear);
    out.url = DrawFeedUrl(baseUrl, lottery.LotName, mark);
    if (out.url.empty()) {
        out.status = TLatestUpdate::Status::BadAddress;
        return out;
    }
    const std::string body = client.GetUtf8Text(out.url);
    out.fetch = client.LastFetch();
    if (out.fetch.kind != TFeedFetch::Kind::Reply) {
        out.status = TLatestUpdate::Status::NoReply;
        return out;
    }
    if (SaysNothing(body)) {
        out.status = TLatestUpdate::Status::NoData;
        return out;
    }
    TLotteryInfo rules;
    dm.GetLotteryInfo(lottery.LotteryID, rules);
    const TDrawReply reply = ParseDrawReply(body, rules);
    if (reply.kind != TDrawReply::Kind::Array) {
        out.status = TLatestUpdate::Status::Damaged;
        return out;
    }
    out.draws = reply.elements;
    out.rejected = reply.rejected;
    if (reply.elements == 0) {
        out.status = TLatestUpdate::Status::NoNewDraws;
        return out;
    }
    TDrawImportCounts counts;
    out.rowsWritten = dm.ImportDraws(lottery.LotteryID, reply.rows, &counts);
    if (out.rowsWritten == 0) {
        // The mark stays: the next request asks for the same draws again.
        out.status = TLatestUpdate::Status::NothingImported;
        return out;
    }
    out.rowsAdded = counts.Inserted;
    out.rowsChanged = counts.Updated;
    // Draws downloaded again as they were stored are no update, though the
    // reply is good and the mark moves past them.
    out.status = counts.Changed() > 0 ? TLatestUpdate::Status::Imported : TLatestUpdate::Status::UpToDate;
    // A tag that could not stand in an address is not kept, so the next
    // request repeats the last good one.
    const std::string next = DrawMarkFromETag(client.GetETag());
    if (!next.empty()) {
        marks.WriteMark(lottery.LotName, next);
        out.newMark = next;
    }
    return out;
}

std::string THistoryUpdate::Message() const {
    switch (status) {
        case Status::Success:
            if (rowsWritten == 0) return "所选年份暂时没有开奖数据，本次没有更新任何数据。";
            if (rowsChanged == 0)
                return "所选年份的开奖数据与本地数据相同，本地开奖数据已是最新，没有需要更新的数据。";
            return "恭喜，更新成功！";
        case Status::BadRange: return "对不起，开始年份不能大于结束年份！";
        case Status::NoOnlineCode: return kNoOnlineCode;
        case Status::BadAddress: return kUpdateFailedLong;
        case Status::Cancelled: return "更新数据操作被取消！";
        case Status::Failed: {
            if (rejectedYear != 0) return kUpdateFailed;
            if (!failedYears.empty() && importedYears.empty() && emptyYears.empty() && damagedYears.empty())
                return std::string(kUpdateFailed) + "\r\n所有年份的数据都未能取得（" + YearList(failedYears) +
                       "）：" + FetchFailure(lastFailure) + "，请检查网络连接和数据服务地址！";
            std::string s = kUpdateFailed;
            if (!failedYears.empty())
                s += "\r\n未能取得以下年份的数据（" + FetchFailure(lastFailure) + "）：" + YearList(failedYears);
            if (!damagedYears.empty())
                s += "\r\n以下年份的数据已损坏或格式不对，无法读取：" + YearList(damagedYears);
            return s;
        }
    }
    return {};
}

THistoryUpdate RunHistoryUpdate(TdmLottery& dm, const TLotteryInfo& lottery, const std::string& baseUrl,
                                int fromYear, int toYear, IDrawFeedClient& client, IProgress& progress) {
    THistoryUpdate out;
    if (lottery.LotName.empty()) {
        out.status = THistoryUpdate::Status::NoOnlineCode;
        return out;
    }
    if (toYear < fromYear) {
        out.status = THistoryUpdate::Status::BadRange;
        return out;
    }
    if (DrawFeedUrl(baseUrl, lottery.LotName, std::to_string(fromYear)).empty()) {
        out.status = THistoryUpdate::Status::BadAddress;
        return out;
    }
    TLotteryInfo rules;
    dm.GetLotteryInfo(lottery.LotteryID, rules);
    progress.SetMax(toYear - fromYear + 1);
    progress.SetPos(0);
    int done = 0;
    for (int year = fromYear; year <= toYear; ++year) {
        if (progress.Cancelled()) {
            out.status = THistoryUpdate::Status::Cancelled;
            return out;
        }
        const std::string url = DrawFeedUrl(baseUrl, lottery.LotName, std::to_string(year));
        const std::string body = client.GetUtf8Text(url);
        const TFeedFetch fetch = client.LastFetch();
        if (fetch.kind == TFeedFetch::Kind::Cancelled) {
            out.status = THistoryUpdate::Status::Cancelled;
            return out;
        }
        if (fetch.kind != TFeedFetch::Kind::Reply) {
            // Not answered: the bar does not move for it.
            out.failedYears.push_back(year);
            out.lastFailure = fetch;
            continue;
        }
        const bool nothing = SaysNothing(body);
        const TDrawReply reply = nothing ? TDrawReply{} : ParseDrawReply(body, rules);
        if (!nothing && reply.kind != TDrawReply::Kind::Array) {
            out.damagedYears.push_back(year);
            continue;
        }
        if (reply.elements == 0) {
            // Before the lottery started, or early on 1 January: nothing to store.
            out.emptyYears.push_back(year);
        } else {
            TDrawImportCounts counts;
            const int written = dm.ImportDraws(lottery.LotteryID, reply.rows, &counts);
            if (written == 0) {
                out.status = THistoryUpdate::Status::Failed;
                out.rejectedYear = year;
                return out;
            }
            out.rowsWritten += written;
            out.rowsChanged += counts.Changed();
            out.importedYears.push_back(year);
        }
        progress.SetPos(++done);
    }
    if (!out.failedYears.empty() || !out.damagedYears.empty()) out.status = THistoryUpdate::Status::Failed;
    return out;
}

}  // namespace vek
