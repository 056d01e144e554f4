#include "engine/data/draw_text.h"

#include <vector>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/draw_import.h"
#include "engine/data/lottery_db.h"
#include "engine/data/sqlite_db.h"

namespace vek {

namespace {

constexpr const char* kSep = "  ";
constexpr const char* kEol = "\r\n";

// The fields of a line split at every occurrence of two blanks, each trimmed.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (true) {
        const size_t at = line.find(kSep, pos);
        if (at == std::string::npos) {
            out.push_back(Trim(std::string_view(line).substr(pos)));
            break;
        }
        out.push_back(Trim(std::string_view(line).substr(pos, at - pos)));
        pos = at + 2;
    }
    return out;
}

bool ToInt64(const std::string& s, int64_t& v) {
    size_t i = 0;
    bool neg = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size() || s.size() - i > 18) return false;
    v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (neg) v = -v;
    return true;
}

void NoteRefused(TDrawTextImport& result, int line, const std::string& text, const std::string& reason) {
    if (result.Refused.size() < TDrawTextImport::kRefusedKept) result.Refused.push_back({line, text, reason});
}

// A line's numbers checked as the draw feed checks them: the count the
// lottery draws, each number within its zone, none twice, and the special
// numbers present exactly where the lottery has them. Without `withSpecial`
// the special field is not read (and not stored).
bool CheckDrawLine(const TLotteryInfo& lottery, const std::string& base, const std::string& special,
                   bool withSpecial, std::string& resultA1, std::string& resultA2) {
    if (!withSpecial) {
        const bool known = lottery.ZoneA.CodeMax > 0;
        resultA2.clear();
        return NormalizeDrawNumbers(base, known ? lottery.ZoneA.CodeMin : 1, known ? lottery.ZoneA.CodeMax : 60,
                                    known ? lottery.ZoneA.KjBaseCodeCount : 0, resultA1) &&
               !resultA1.empty();
    }
    // Older files hold "0" for a draw without special numbers.
    const bool noSpecial = special.empty() || special == "0";
    if (base.find('+') != std::string::npos || special.find('+') != std::string::npos) return false;
    return SplitDrawResult(noSpecial ? base : base + " + " + special, lottery, resultA1, resultA2) &&
           !resultA1.empty();
}

}  // namespace

std::string TDrawTextFile::TailString(const std::string& codes) {
    std::string out;
    const std::string t = Trim(codes);
    for (size_t p = 1; p < t.size(); p += 3) out += t[p];
    return out;
}

int TDrawTextFile::Export(TdmLottery& dm, int LotteryID, const std::string& LotteryName,
                          const std::string& FileName, bool TailDigits) {
    std::string out = "[" + LotteryName + "]" + kEol;
    int count = 0;
    auto st = dm.conShare().Prepare(
        "SELECT Issue, EndTime, ResultA1, ResultA2, Sale, Count1, Bonus1, Count2, Bonus2, Count3, Bonus3 "
        "FROM LotteryIssue WHERE LotteryID = ? ORDER BY Issue");
    st.Bind(1, LotteryID);
    while (st.Step()) {
        double t = 0;
        const std::string date = ParseDateTime(st.Text(1), t) ? FormatDate(t) : std::string();
        const std::string a1 = Trim(st.Text(2));
        std::string line = st.Text(0) + kSep + date + kSep + (TailDigits ? TailString(a1) : a1);
        if (!TailDigits) line += kSep + Trim(st.Text(3));
        for (int c = 4; c <= 10; ++c) line += kSep + std::to_string(st.Int(c));
        out += line + kEol;
        ++count;
    }
    WriteFileAtomic(FileName, out);
    return count;
}

TDrawTextImport TDrawTextFile::Import(TdmLottery& dm, const std::string& FileName, bool WithSpecial) {
    const std::string bytes = ReadFileBytes(FileName, kMaxFileBytes);
    if (!IsSingleByteText(bytes)) throw FileError(NotSingleByteTextText(FileName));
    const std::string text = DecodeText(bytes);
    TDrawTextImport result;
    SqliteDb& db = dm.conShare();
    SqliteTransaction tx(db);
    auto ins = db.Prepare(
        "INSERT OR IGNORE INTO LotteryIssue (LotteryID, Issue, EndTime, ResultA1, ResultA2, Sale, Count1, Bonus1, "
        "Count2, Bonus2, Count3, Bonus3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int lottery = 0;
    bool named = false;  // a name line came before
    std::string nameLine;  // the last one, as the refusals quote it
    TLotteryInfo info;  // the rules of `lottery`
    int lineNo = 0;
    for (const std::string& raw : SplitLines(text)) {
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty()) continue;
        if (line[0] == '[') {
            const std::string name = Trim(std::string_view(line).substr(1, line.size() >= 2 ? line.size() - 2 : 0));
            lottery = name.empty() ? 0 : dm.GetLotteryID(name);
            named = true;
            nameLine = line;
            info = TLotteryInfo();
            if (lottery > 0) dm.GetLotteryInfo(lottery, info);
            continue;
        }
        // A draw line that names no lottery of its own is not stored under
        // whichever lottery happens to be current.
        if (lottery <= 0) {
            ++result.Unassigned;
            NoteRefused(result, lineNo, line,
                        named ? "上方的“" + ShownLine(nameLine, 24) + "”不是已有的彩票玩法" : "上方没有“[彩票名称]”行");
            continue;
        }
        std::vector<std::string> f = SplitFields(line);
        while (f.size() < 12) f.emplace_back();
        std::string resultA1, resultA2;
        const std::string endTime = NormalizeDateTime(f[1]);
        // A draw the lottery cannot have is refused here: statistics and
        // history filters would read it as a real draw.
        const char* reason = nullptr;
        if (f[0].empty() || f[0].size() > 32)
            reason = "期号为空或过长";
        else if (endTime.empty())
            reason = "开奖日期无法识别";
        else if (!CheckDrawLine(info, f[2], f[3], WithSpecial, resultA1, resultA2))
            reason = "开奖号码不符合本玩法的规则";
        int64_t money[7] = {};
        for (int i = 0; !reason && i < 7; ++i) {
            const std::string& v = f[static_cast<size_t>(4 + i)];
            if (!v.empty() && !ToInt64(v, money[i])) reason = "销售额、注数或奖金不是整数";
        }
        if (reason) {
            ++result.Invalid;
            NoteRefused(result, lineNo, line, reason);
            continue;
        }
        ins.Bind(1, lottery).Bind(2, f[0]).Bind(3, endTime).Bind(4, resultA1);
        ins.Bind(5, resultA2);
        for (int i = 0; i < 7; ++i) ins.Bind(6 + i, money[i]);
        try {
            ins.Exec();
        } catch (const VekError&) {
            ins.Reset();
            ++result.Invalid;
            NoteRefused(result, lineNo, line, "无法写入数据库");
            continue;
        }
        if (db.Changes() > 0) ++result.Imported;
        else ++result.Existing;
    }
    tx.Commit();
    return result;
}

std::string TDrawTextFile::ExportMessage(int count) {
    return "开奖记录导出完毕，本次共成功保存 " + std::to_string(count) + " 条记录！";
}

std::string TDrawTextFile::ImportMessage(const TDrawTextImport& result) {
    std::string s = "开奖记录导入完毕，本次共成功导入 " + std::to_string(result.Imported) + " 条记录！";
    const int refused = result.RefusedCount();
    if (refused == 0) return s;
    s += "\r\n\r\n另有 " + std::to_string(refused) + " 行未能导入：";
    for (const TRefusedDrawLine& r : result.Refused) {
        // A long line is cut (never inside a character) so the box stays readable.
        const std::string shown = GbkLength(r.Text) > 48 ? GbkLeft(r.Text, 45) + "..." : r.Text;
        s += "\r\n第 " + std::to_string(r.Line) + " 行：" + shown + "（" + r.Reason + "）";
    }
    if (refused > static_cast<int>(result.Refused.size()))
        s += "\r\n……其余 " + std::to_string(refused - static_cast<int>(result.Refused.size())) + " 行从略。";
    return s;
}

}  // namespace vek
