#include "engine/stat/no_draw_notice.h"

#include "engine/stat/stat_history.h"
#include "engine/stat/stat_html.h"

namespace vek {

std::string ReversedIssueRangeText(std::string_view fromIssue, std::string_view toIssue) {
    return "起始期号 " + std::string(fromIssue) + " 大于结束期号 " + std::string(toIssue) + "，请重新选择期号范围！";
}

std::string NoDrawText(bool hasHistory, std::string_view fromIssue, std::string_view toIssue, std::string_view what) {
    if (!hasHistory || fromIssue.empty() || toIssue.empty())
        return "历史数据不存在：当前彩票还没有开奖数据，无法" + std::string(what) +
               "！\r\n请先通过“数据维护”录入或导入开奖数据，或通过“在线升级”下载历史数据。";
    if (fromIssue > toIssue) return ReversedIssueRangeText(fromIssue, toIssue);
    return "第" + std::string(fromIssue) + "期到第" + std::string(toIssue) + "期之间没有开奖数据，无法" +
           std::string(what) + "！";
}

std::string NoDrawText(const TStatHistory& history, std::string_view fromIssue, std::string_view toIssue,
                       std::string_view what) {
    return NoDrawText(!history.AllResultDraws().empty(), fromIssue, toIssue, what);
}

std::string NoticeRows(std::string_view text) {
    const std::string escaped = ReplaceAll(ReplaceAll(HtmlEscape(text), "\r\n", "<br>"), "\n", "<br>");
    return "<tr><td align=\"center\" style=\"padding: 24px; color: #800000; font-size: 14px;\">" + escaped +
           "</td></tr>";
}

}  // namespace vek
