#include "engine/stat/xw_media.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/chip/vek_result.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"
#include "engine/stat/stat_history.h"

namespace vek {

namespace {

uint64_t NumberSet(std::string_view text) {
    // Tips are typed by people: read every two-digit number of the text.
    uint64_t m = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] >= '0' && text[i] <= '9') {
            size_t e = i;
            int v = 0;
            while (e < text.size() && text[e] >= '0' && text[e] <= '9' && e - i < 3) v = v * 10 + (text[e++] - '0');
            if (e - i <= 2 && v < 64) m |= uint64_t{1} << v;
            while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
            i = e;
        } else {
            ++i;
        }
    }
    return m;
}

const char* Order(bool descending) { return descending ? " DESC" : ""; }

}  // namespace

int TXwMedia::MatchNum(std::string_view tip, std::string_view draw) {
    return std::popcount(NumberSet(tip) & NumberSet(draw) & ~uint64_t{1});
}

int TXwMedia::UpdateMatchNums(TdmLottery& dm, int lotteryId, IProgress* progress,
                              std::vector<TIssueText>* damaged) {
    struct Pending {
        std::string Issue, Media;
        int Match;  // -1: the draw does not read, no count
    };
    std::vector<Pending> pending;
    {
        auto st = dm.conShare().Prepare(
            "SELECT t.Issue, t.MediaName, t.Commend, d.ResultA1 FROM FL_MediaCommend t "
            "LEFT JOIN LotteryIssue d ON d.LotteryID = t.LotteryID AND d.Issue = t.Issue "
            "WHERE t.LotteryID = ? AND (t.MatchNum IS NULL OR t.MatchNum = 0) ORDER BY t.Issue");
        st.Bind(1, lotteryId);
        std::vector<std::array<std::string, 4>> all;
        while (st.Step()) all.push_back({st.Text(0), st.Text(1), st.Text(2), st.IsNull(3) ? std::string() : st.Text(3)});
        if (progress) {
            progress->SetInfo(std::string(kMediaProgressText));
            progress->SetMax(static_cast<int64_t>(all.size()));
            progress->SetPos(0);
        }
        int pos = 0;
        for (const auto& r : all) {
            if (progress) progress->SetPos(++pos);
            const std::string draw = Trim(r[3]);
            // A tip whose draw is not known yet keeps its null.
            if (draw.empty()) continue;
            // Counting the numbers of a draw typed in wrongly that happen to
            // read would store a count that is no one's.
            uint8_t nums[64];
            if (TVekResult::ParseCodes(draw, nums, 64) < 0) {
                if (damaged && (damaged->empty() || damaged->back().Issue != r[0])) damaged->push_back({r[0], draw});
                pending.push_back({r[0], r[1], -1});
                continue;
            }
            pending.push_back({r[0], r[1], MatchNum(r[2], draw)});
        }
    }
    SqliteDb& db = dm.conShare();
    SqliteTransaction tx(db);
    auto up = db.Prepare("UPDATE FL_MediaCommend SET MatchNum = ? WHERE LotteryID = ? AND Issue = ? AND MediaName = ?");
    for (const Pending& p : pending) {
        up.Reset();
        if (p.Match < 0)
            up.BindNull(1);
        else
            up.Bind(1, p.Match);
        up.Bind(2, lotteryId).Bind(3, p.Issue).Bind(4, p.Media);
        up.Exec();
    }
    tx.Commit();
    return static_cast<int>(std::count_if(pending.begin(), pending.end(), [](const Pending& p) { return p.Match >= 0; }));
}

int TXwMedia::RecalcMatchNums(TdmLottery& dm, int lotteryId, IProgress* progress,
                              std::vector<TIssueText>* damaged) {
    auto st = dm.conShare().Prepare("UPDATE FL_MediaCommend SET MatchNum = NULL WHERE LotteryID = ?");
    st.Bind(1, lotteryId);
    st.Exec();
    return UpdateMatchNums(dm, lotteryId, progress, damaged);
}

std::string TXwMedia::GetMediaNames(TdmLottery& dm, int lotteryId) {
    auto st = dm.conShare().Prepare(
        "SELECT DISTINCT MediaName FROM FL_MediaCommend WHERE LotteryID = ? ORDER BY MediaName");
    st.Bind(1, lotteryId);
    std::string out;
    while (st.Step()) out += st.Text(0) + "\r\n";
    return out;
}

std::vector<TIssueTip> TXwMedia::IssueTips(TdmLottery& dm, int lotteryId, const std::string& issue, int sortColumn,
                                           bool descending) {
    static const char* const kCols[] = {"MediaName", "MatchNum", "FsCount"};
    const char* col = kCols[std::clamp(sortColumn, 0, 2)];
    auto st = dm.conShare().Prepare(std::string("SELECT MediaName, Commend, FsCount, MatchNum FROM FL_MediaCommend "
                                                "WHERE LotteryID = ? AND Issue = ? ORDER BY ") +
                                    col + Order(descending));
    st.Bind(1, lotteryId).Bind(2, issue);
    std::vector<TIssueTip> out;
    while (st.Step()) {
        TIssueTip t;
        t.MediaName = st.Text(0);
        t.Commend = st.Text(1);
        t.FsCount = st.Int(2);
        if (!st.IsNull(3)) t.MatchNum = st.Int(3);
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<TMediumTip> TXwMedia::MediaTips(TdmLottery& dm, int lotteryId, const std::string& media,
                                           const std::string& fromIssue, const std::string& toIssue, int sortColumn,
                                           bool descending) {
    static const char* const kCols[] = {"t.Issue", "t.MatchNum", "t.FsCount", "d.Bonus2"};
    const char* col = kCols[std::clamp(sortColumn, 0, 3)];
    auto st = dm.conShare().Prepare(
        std::string("SELECT t.Issue, d.ResultA1, t.Commend, t.FsCount, t.MatchNum, d.Bonus2 FROM FL_MediaCommend t "
                    "LEFT JOIN LotteryIssue d ON d.LotteryID = t.LotteryID AND d.Issue = t.Issue "
                    "WHERE t.LotteryID = ? AND t.MediaName = ? AND t.MatchNum > 0 AND t.Issue >= ? AND t.Issue <= ? "
                    "ORDER BY ") +
        col + Order(descending));
    st.Bind(1, lotteryId).Bind(2, media).Bind(3, fromIssue).Bind(4, toIssue);
    std::vector<TMediumTip> out;
    while (st.Step()) {
        TMediumTip t;
        t.Issue = st.Text(0);
        t.Result = st.IsNull(1) ? std::string() : Trim(st.Text(1));
        t.Commend = st.Text(2);
        t.FsCount = st.Int(3);
        t.MatchNum = st.Int(4);
        t.Bonus2 = st.IsNull(5) ? 0 : st.Int(5);
        out.push_back(std::move(t));
    }
    return out;
}

void TXwMedia::MediaRanges(const std::vector<TMediumTip>& tips, std::string& hitRange, std::string& bonusRange) {
    int64_t shotMin = 0, shotMax = 0, bonusMin = 5000000, bonusMax = 0;
    bool first = true;
    for (const TMediumTip& t : tips) {
        if (first || t.MatchNum < shotMin) shotMin = t.MatchNum;
        if (first || t.MatchNum > shotMax) shotMax = t.MatchNum;
        first = false;
        bonusMin = std::min(bonusMin, t.Bonus2);
        bonusMax = std::max(bonusMax, t.Bonus2);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld - %lld", static_cast<long long>(shotMin), static_cast<long long>(shotMax));
    hitRange = buf;
    std::snprintf(buf, sizeof buf, "%lld - %lld", static_cast<long long>(bonusMin), static_cast<long long>(bonusMax));
    bonusRange = buf;
}

std::vector<TMediaSummary> TXwMedia::Summary(TdmLottery& dm, int lotteryId, const TMediaSummaryFilter& f) {
    static const char* const kCols[] = {"MediaName", "MtTimes", "CountAvg", "ShotMin", "ShotMax"};
    std::string sql =
        "SELECT t.MediaName AS MediaName, COUNT(*) AS MtTimes, SUM(t.FsCount) * 1.0 / COUNT(*) AS CountAvg, "
        "MIN(t.MatchNum) AS ShotMin, MAX(t.MatchNum) AS ShotMax FROM FL_MediaCommend t "
        "JOIN LotteryIssue d ON d.LotteryID = t.LotteryID AND d.Issue = t.Issue "
        "WHERE t.LotteryID = ? AND t.MatchNum > 0";
    SqlArgs args{lotteryId};
    if (f.Issues) {
        sql += " AND t.Issue >= ? AND t.Issue <= ?";
        args.emplace_back(f.Issues->first);
        args.emplace_back(f.Issues->second);
    }
    if (f.Bonus2) {
        sql += " AND d.Bonus2 >= ? AND d.Bonus2 <= ?";
        args.emplace_back(f.Bonus2->first);
        args.emplace_back(f.Bonus2->second);
    }
    sql += " GROUP BY t.MediaName";
    std::string having;
    if (f.Times) {
        having += " COUNT(*) >= ? AND COUNT(*) <= ?";
        args.emplace_back(f.Times->first);
        args.emplace_back(f.Times->second);
    }
    if (f.CountAvg) {
        if (!having.empty()) having += " AND";
        having += " SUM(t.FsCount) * 1.0 / COUNT(*) >= ? AND SUM(t.FsCount) * 1.0 / COUNT(*) <= ?";
        args.emplace_back(f.CountAvg->first);
        args.emplace_back(f.CountAvg->second);
    }
    if (!having.empty()) sql += " HAVING" + having;
    sql += std::string(" ORDER BY ") + kCols[std::clamp(f.SortColumn, 0, 4)] + Order(f.Descending);
    auto st = dm.conShare().Prepare(sql);
    BindArgs(st, args);
    std::vector<TMediaSummary> out;
    while (st.Step()) out.push_back({st.Text(0), st.Int(1), st.Double(2), st.Int(3), st.Int(4)});
    return out;
}

std::string TXwMedia::TemplateValue(int64_t shotMin, int64_t shotMax) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lld-%lld@_@%lld-%lld", static_cast<long long>(shotMin),
                  static_cast<long long>(shotMax), static_cast<long long>(std::max<int64_t>(shotMin - 1, 0)),
                  static_cast<long long>(std::min<int64_t>(shotMax + 1, 13)));
    return buf;
}

std::string TXwMedia::TemplateFile() { return GetExePath("data\\XWMTSet.mtm"); }

std::string TXwMedia::TemplateFileProblem(const std::string& file, const TExtIniFile& ini) {
    if (IsFolder(file)) return FolderNotFileText(file);
    // The reader's refusal already names the file and why it was not read.
    if (ini.LoadFailed()) return ini.LastError();
    // A text file never holds a zero byte; UTF-16 text and pictures do. Such
    // a file read as no templates would be replaced by the next one saved.
    for (const std::string& line : ini.Lines())
        if (line.find('\0') != std::string::npos) return "对不起，文件不是过滤模板文件：\r\n" + file;
    return {};
}

bool TXwMedia::TemplateExists(const std::string& file, std::string_view name) {
    return TExtIniFile(file).SectionExists(name);
}

bool TXwMedia::SaveTemplate(const std::string& file, std::string_view name, const std::vector<TMediaSummary>& rows,
                            std::string* error) {
    auto bad = [](std::string_view s) {
        return s.find_first_of("\r\n") != std::string_view::npos || (!s.empty() && s.front() == '[');
    };
    if (Trim(name).empty() || bad(name) || name.find(']') != std::string_view::npos) {
        if (error) *error = "对不起，模板名称无效！";
        return false;
    }
    TExtIniFile ini(file);
    if (const std::string why = TemplateFileProblem(file, ini); !why.empty()) {
        if (error) *error = why;
        return false;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(rows.size());
    for (const TMediaSummary& r : rows) {
        // A key holding "=" would be read back under another name.
        if (r.MediaName.empty() || bad(r.MediaName) || r.MediaName.find('=') != std::string::npos) continue;
        entries.emplace_back(r.MediaName, TemplateValue(r.ShotMin, r.ShotMax));
    }
    // One save at the end, in time linear in the rows: a template the file
    // cannot take leaves the old one as it was, not half replaced.
    const bool saved = ini.WriteSection(name, entries);
    if (!saved && error) *error = ini.LastError();
    return saved;
}

}  // namespace vek
