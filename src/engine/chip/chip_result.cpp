#include "engine/chip/chip_result.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/chip/chip_file.h"
#include "engine/chip/group_notation.h"
#include "engine/chip/result_file_view.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"

namespace vek {

const char* const TChipResult::kNoResultText = "对不起，投注结果为空，请先进行投注操作！";

namespace {

// Group-notation texts of more bets than this are refused rather than
// expanded into a text file nobody could use.
constexpr int64_t kMaxTextFileBets = 100'000'000;

// Whether there is no bet file at `file`; a folder there is no missing file
// but one given by mistake, and is said to be one.
bool NoBetFile(const std::string& file) {
    if (IsFolder(file)) throw FileError(FolderNotFileText(file));
    return !FileExists(file);
}

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// Sorts trimmed items by length against `length`; false (with the 1-based
// number in *stopAt) when a shorter item ends the reading.
template <typename Items, typename Get>
void SplitByLength(const Items& items, size_t count, Get get, TStrArrayChip& longer, int length,
                   TStrArrayChip& equal, int* stopAt) {
    if (stopAt) *stopAt = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view t = TrimView(get(items, i));
        if (t.empty()) continue;
        if (static_cast<int64_t>(t.size()) == length) {
            equal.emplace_back(t);
        } else if (static_cast<int64_t>(t.size()) > length) {
            longer.emplace_back(t);
        } else {
            if (stopAt) *stopAt = static_cast<int>(i + 1);
            return;
        }
    }
}

// The length of every bet a group-notation text expands to.
int GroupBetLength(std::string_view text) {
    int len = 0;
    bool inGroup = false;
    for (char c : text) {
        if (c == '(') {
            inGroup = true;
            ++len;
        } else if (c == ')') {
            inGroup = false;
        } else if (!inGroup) {
            ++len;
        }
    }
    return len;
}

// The variants of a text with its first group replaced by each member.
std::vector<std::string> SplitFirstGroup(const std::string& text) {
    std::vector<std::string> out;
    const size_t open = text.find('(');
    if (open == std::string::npos) return out;
    size_t close = text.find(')', open + 1);
    const size_t end = close == std::string::npos ? text.size() : close + 1;
    if (close == std::string::npos) close = text.size();
    std::string seen;
    for (char c : text.substr(open + 1, close - open - 1)) {
        if (c == ' ' || seen.find(c) != std::string::npos) continue;
        seen += c;
        out.push_back(text.substr(0, open) + c + text.substr(end));
    }
    return out;
}

// The lines of a text file, read through one reused buffer: CR LF, a lone CR
// and a lone LF each end a line. Memory stays the same whatever the file's size.
class TLineReader {
public:
    explicit TLineReader(const std::string& path) : m_path(path) {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) throw FileError(CannotOpenFileText(path, errno));
        struct stat st {};
        if (::fstat(m_fd, &st) == 0) m_size = static_cast<int64_t>(st.st_size);
        m_buf.resize(kBlock);
    }
    ~TLineReader() { ::close(m_fd); }
    TLineReader(const TLineReader&) = delete;
    TLineReader& operator=(const TLineReader&) = delete;

    int64_t Size() const { return m_size; }
    int64_t LineNo() const { return m_line; }
    // The byte position in the file of a character of the last line.
    int64_t PositionOf(const char* c) const { return m_dropped + (c - m_buf.data()); }
    // The next line without its end; false at the end of the file. Throws
    // FileError for a line longer than `maxLine` and for bytes that are no
    // single-byte text (a zero byte: UTF-16 or binary).
    bool Next(std::string_view& line, size_t maxLine) {
        for (;;) {
            if (m_skipLf && m_pos < m_end) {
                // The LF of a CR LF (also when a block ended between them).
                if (m_buf[m_pos] == '\n') ++m_pos;
                m_skipLf = false;
            }
            const size_t i = LineEnd(m_pos);
            if (i < m_end || (m_eof && m_pos < m_end)) {
                line = std::string_view(m_buf.data() + m_pos, i - m_pos);
                ++m_line;
                if (line.size() > maxLine) throw LongLine(maxLine);
                if (m_zeroAt < i) throw FileError(NotSingleByteTextText(m_path));
                m_pos = i;
                if (i < m_end) {
                    ++m_pos;
                    if (m_buf[i] == '\r') m_skipLf = true;
                }
                return true;
            }
            if (m_eof) return false;
            if (i - m_pos > maxLine) {
                ++m_line;
                throw LongLine(maxLine);
            }
            Fill();
        }
    }

private:
    static constexpr size_t kBlock = size_t{1} << 20;
    static constexpr size_t kAlign = 64;

    // The first CR or LF from `from` on (m_end when there is none), noting
    // a zero byte before it in m_zeroAt. Sixteen bytes at a time, each
    // compared with the three at once; the last few eight at a time: a word
    // without a byte below 14 holds none of the three.
    size_t LineEnd(size_t from) {
        constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
        const char* const b = m_buf.data();
        size_t i = from;
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
        while (i + 16 <= m_end) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const auto found = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)), _mm_cmpeq_epi8(x, zero))));
            if (found == 0) {
                i += 16;
                continue;
            }
            i += static_cast<size_t>(std::countr_zero(found));
            if (b[i] != '\0') return i;
            if (m_zeroAt > i) m_zeroAt = i;
            ++i;
        }
#endif
        for (;;) {
            while (i + 8 <= m_end) {
                uint64_t w;
                std::memcpy(&w, b + i, 8);
                if (((w - kOnes * 14) & ~w & kHighs) != 0) break;
                i += 8;
            }
            for (const size_t stop = std::min(i + 8, m_end); i < stop; ++i) {
                const char c = b[i];
                if (c == '\n' || c == '\r') return i;
                if (c == '\0' && m_zeroAt > i) m_zeroAt = i;
            }
            if (i >= m_end) return m_end;
        }
    }

    FileError LongLine(size_t maxLine) const {
        return FileError("对不起，第 " + std::to_string(m_line) + " 行超过 " + std::to_string(maxLine) +
                         " 个字符，不是投注：\r\n" + m_path);
    }
    void Fill() {
        // The rest of a line moves to the front, just so far that the block
        // read after it starts at a cache line: the kernel copies a block
        // to an aligned place faster.
        const size_t rest = m_end - m_pos;
        if (m_buf.size() < kAlign + rest + kBlock) m_buf.resize(kAlign + rest + kBlock);
        char* const base = m_buf.data();
        const size_t lead = (kAlign - (reinterpret_cast<uintptr_t>(base) + rest) % kAlign) % kAlign;
        m_dropped += static_cast<int64_t>(m_pos) - static_cast<int64_t>(lead);
        m_zeroAt = std::numeric_limits<size_t>::max();  // the rest is looked through again
        std::memmove(base + lead, base + m_pos, rest);
        m_pos = lead;
        m_end = lead + rest;
        ssize_t n;
        do {
            n = ::read(m_fd, base + m_end, kBlock);
        } while (n < 0 && errno == EINTR);
        if (n < 0) throw FileError("对不起，读取文件失败：" + m_path);
        if (n == 0) m_eof = true;
        if (m_first && n > 0) {
            m_first = false;
            const std::string_view head(base + m_pos, rest + static_cast<size_t>(n));
            if (head.size() >= 2 && (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF"))
                throw FileError(NotSingleByteTextText(m_path));
            if (head.substr(0, 3) == "\xEF\xBB\xBF") m_pos += 3;  // a UTF-8 byte-order mark
        }
        m_end += static_cast<size_t>(n);
    }

    std::string m_path;
    int m_fd = -1;
    int64_t m_size = 0;
    int64_t m_line = 0;
    int64_t m_dropped = 0;  // the file offset of the buffer's first byte (may be below 0)
    std::string m_buf;
    size_t m_pos = 0, m_end = 0;
    bool m_eof = false, m_first = true, m_skipLf = false;
    size_t m_zeroAt = std::numeric_limits<size_t>::max();  // a zero byte in the buffer, where seen
};

}  // namespace

TChipResult::TChipResult(const TLotteryInfo& lottery, std::string curTZFile)
    : m_lottery(lottery), m_curTZFile(std::move(curTZFile)) {}

int TChipResult::SingleBetLength() const {
    if (m_lottery.BCount <= 0) return m_lottery.ACount * 3 - 1;
    return m_lottery.ACount * 3 + m_lottery.BCount * 3 + 1;
}

void TChipResult::ReadRecords(const std::string& file, TStrArrayChip& list, bool numbered) const {
    if (IsFolder(file)) throw FileError(FolderNotFileText(file));
    const TChipFileView records(file, m_lottery);
    list.reserve(list.size() + records.Count());
    for (size_t i = 0; i < records.Count(); ++i) {
        if (numbered) {
            list.push_back(std::to_string(i + 1) + "=" + std::string(records.Text(i)));
        } else {
            list.emplace_back(records.Text(i));
        }
    }
}

bool TChipResult::IsCompoundBet(std::string_view bet) const {
    // A player who picks only the first zone of a two-zone lottery gets bets
    // shorter than a bet of both zones; they are single bets all the same.
    const size_t both = static_cast<size_t>(std::max(0, SingleBetLength()));
    const size_t firstZone = static_cast<size_t>(std::max(0, m_lottery.ACount * 3 - 1));
    return bet.size() > (bet.find('+') != std::string_view::npos ? both : firstZone);
}

void TChipResult::SplitRecordsByForm(const std::string& file, TStrArrayChip& compounds,
                                     TStrArrayChip& singles) const {
    const TChipFileView records(file, m_lottery);
    for (size_t i = 0; i < records.Count(); ++i) {
        const std::string_view bet = TrimView(records.Text(i));
        if (bet.empty()) continue;
        (IsCompoundBet(bet) ? compounds : singles).emplace_back(bet);
    }
}

bool TChipResult::WriteRecords(const std::string& file, const TStrArrayChip& lines, std::string* error) const {
    // The longest bet sets the record size, so no bet is ever cut.
    size_t size = 0;
    for (const std::string& line : lines) size = std::max(size, TrimView(line).size());
    if (size == 0) {
        if (error) *error = "对不起，没有可以保存的投注！";
        return false;
    }
    if (size > static_cast<size_t>(kMaxRecordSize)) {
        if (error) *error = "对不起，投注文本过长，不是有效的投注！";
        return false;
    }
    try {
        TChipFileWriter out(file, static_cast<int32_t>(size));
        for (const std::string& line : lines) {
            const std::string_view t = TrimView(line);
            if (!t.empty()) out.Add(t);
        }
        out.Commit();
        return true;
    } catch (const FileError& e) {
        if (error) *error = e.what();
        return false;
    }
}

int TChipResult::SplitRecordsByLength(const std::string& file, TStrArrayChip& longer, int length,
                                      TStrArrayChip& equal, int* stopAt) const {
    if (stopAt) *stopAt = 0;
    if (NoBetFile(file)) return 0;
    const TChipFileView records(file, m_lottery);
    SplitByLength(records, records.Count(), [](const TChipFileView& r, size_t i) { return r.Text(i); }, longer,
                  length, equal, stopAt);
    return 1;
}

int TChipResult::SplitLinesByLength(const std::string& file, TStrArrayChip& longer, int length,
                                    TStrArrayChip& equal, int* stopAt) const {
    if (stopAt) *stopAt = 0;
    if (NoBetFile(file)) return 0;
    const std::vector<std::string> lines = ReadBetTextLines(file);
    SplitByLength(lines, lines.size(),
                  [](const std::vector<std::string>& l, size_t i) { return std::string_view(l[i]); }, longer,
                  length, equal, stopAt);
    return 1;
}

bool TChipResult::DoCheckFile(const std::string&, int) const { return true; }

void TChipResult::DoExpandFile(const std::string& file, IProgress* progress) { ExpandTextFile(file, progress); }

int TChipResult::GetPageCount(const std::string& file) const {
    const int64_t records = ReadRecordCount(file);
    return static_cast<int>((records + kChipPageSize - 1) / kChipPageSize);
}

void TChipResult::ExpandFile(const std::string& file, IProgress* progress) {
    DoExpandFile(FileOrCurrent(file), progress);
}

int64_t TChipResult::ExpandToStream(const TRecordSink& sink, const std::string& compound, int recordLength) const {
    const int length = recordLength > 0 ? recordLength : m_lottery.ACount + m_lottery.BCount;
    if (CountGroupBets(compound) == 0) return 0;
    if (GroupBetLength(compound) > length) return -1;
    std::string record;
    return ExpandGroups(compound, [&](std::string_view bet) {
        record.assign(bet);
        record.append(static_cast<size_t>(length) - bet.size(), ' ');
        sink(record);
    });
}

int64_t TChipResult::ExpandToList(TStrArrayChip& list, const std::string& compound) const {
    return ExpandGroups(compound, [&](std::string_view bet) { list.emplace_back(bet); });
}

void TChipResult::ExpandTextFile(const std::string& file, IProgress* progress) {
    if (m_resultUncombined || NoBetFile(file)) return;
    std::vector<std::string> lines;
    for (const std::string& l : ReadBetTextLines(file)) {
        const std::string_view t = TrimView(l);
        if (!t.empty()) lines.emplace_back(t);
    }
    int64_t total = 0;
    for (const std::string& l : lines) {
        total += CountGroupBets(l);
        if (total > kMaxTextFileBets) throw FileError("对不起，分解后的投注注数过多，无法处理！");
    }
    // A few long compounds are split at their first group first, so the
    // progress bar gets more than a handful of steps.
    while (lines.size() <= 9) {
        std::vector<std::string> next;
        bool split = false;
        for (const std::string& l : lines) {
            std::vector<std::string> parts;
            if (l.size() > 50) parts = SplitFirstGroup(l);
            if (parts.empty()) {
                next.push_back(l);
            } else {
                split = true;
                for (std::string& p : parts) next.push_back(std::move(p));
            }
        }
        lines.swap(next);
        if (!split) break;
    }
    if (progress) {
        progress->SetMax(static_cast<int64_t>(lines.size()));
        progress->SetInfo("正在将复式投注结果分解为单注，请稍等 ...");
        progress->SetPos(0);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        ExpandGroups(lines[i], [&](std::string_view bet) { out.emplace_back(bet); });
        if (progress) {
            progress->SetPos(static_cast<int64_t>(i + 1));
            if (progress->Cancelled()) return;
        }
    }
    WriteFileAtomic(file, JoinLines(out, "\r\n"));
    m_resultUncombined = true;
}

void TChipResult::ReadPage(TStrArrayChip& list, const std::string& file, int page) const {
    ReadPage(list, file, page, m_lottery);
}

void TChipResult::ReadPage(TStrArrayChip& list, const std::string& file, int page, const TLotteryInfo& lottery) const {
    const std::string& f = FileOrCurrent(file);
    if (NoBetFile(f)) return;
    list.clear();
    if (page < 1) return;
    const int64_t first = static_cast<int64_t>(page - 1) * kChipPageSize;
    const TChipRecords records = ReadChipRecordRange(f, lottery, first, kChipPageSize);
    list.reserve(records.Count());
    for (size_t i = 0; i < records.Count(); ++i) {
        list.push_back(" " + std::to_string(first + static_cast<int64_t>(i) + 1) + "=" +
                       ShownBetText(records.Text(i)));
    }
    while (!list.empty() && list.back().size() <= 3) list.pop_back();
}

std::string TChipResult::ShownBetText(std::string_view record) const {
    if (m_lottery.BCount <= 0 || record.find('+') != std::string_view::npos) return std::string(record);
    // Bet text ("01 02 03 04 05 06") without a second zone is a first-zone
    // bet: a "+" after ACount characters would land among its numbers. Only
    // the one-character-per-position notation is split by position.
    if (record.find(' ') != std::string_view::npos) return std::string(record);
    const size_t cut = std::min(record.size(), static_cast<size_t>(std::max(m_lottery.ACount, 0)));
    return std::string(record.substr(0, cut)) + "+" + std::string(record.substr(cut));
}

std::string TChipResult::StoredBetText(std::string_view shown) {
    std::string out(shown);
    if (out.find(" + ") != std::string::npos) return out;
    const size_t plus = out.find('+');
    if (plus != std::string::npos) out.erase(plus, 1);
    return out;
}

std::string TChipResult::GetUsedCodes(const std::string& file, std::string* error) const {
    const std::unique_ptr<TChipFileView> view = OpenResultFileView(FileOrCurrent(file), m_lottery, error);
    if (!view) return {};
    const TChipFileView& records = *view;
    std::vector<std::string> positions;
    for (size_t i = 0; i < records.Count(); ++i) {
        const std::string_view t = records.Text(i);
        if (positions.size() < t.size()) positions.resize(t.size());
        for (size_t p = 0; p < t.size(); ++p) {
            if (t[p] != ' ' && positions[p].find(t[p]) == std::string::npos) positions[p] += t[p];
        }
    }
    std::string out;
    for (size_t p = 0; p < positions.size(); ++p) {
        if (p) out += ',';
        out += positions[p].empty() ? "#" : positions[p];
    }
    return out;
}

std::string TChipResult::ToBracketForm(const std::string& text) const { return GroupsToBracketForm(text); }

std::string TChipResult::ToCommaForm(const std::string& text) const {
    return TAChipFuncBase::GroupsToCommaText(text);
}

void TChipResult::DoSplitPositions(const std::string& text, TStrArrayChip& list) const {
    SplitGroupPositions(text, list);
}

std::string TChipResult::CheckBet(const std::string&) const { return {}; }

std::string TChipResult::CheckBetText(const std::string& text) const { return CheckBet(text); }

std::string TChipResult::CheckLotteryBet(const std::string& text) const { return CheckBetText(text); }


bool TChipResult::IsLotteryBet(std::string_view text) const { return CheckLotteryBet(std::string(text)).empty(); }

std::function<TChipResult::TBetForm(std::string_view)> TChipResult::LotteryBetCheck() const {
    return [this](std::string_view text) {
        if (!IsLotteryBet(text)) return TBetForm::NotABet;
        return IsCompoundBet(text) ? TBetForm::Compound : TBetForm::Single;
    };
}

int64_t TChipResult::MaxImportTextBytes() const {
    const int64_t shortest = std::max(2, m_lottery.ACount * 3 - 1);
    return (kMaxChipFileSize - TChipFileHeader::kSize) / shortest * (shortest + 2);
}

std::vector<std::string> TChipResult::ReadBetTextLines(const std::string& file) {
    const TBoundedText read = ReadFileBytesLineBounded(file, kMaxBetLine, kMaxBetTextBytes);
    if (!IsSingleByteText(read.Bytes)) throw FileError(NotSingleByteTextText(file));
    if (read.LongLine > 0)
        throw FileError("对不起，第 " + std::to_string(read.LongLine) + " 行超过 " + std::to_string(kMaxBetLine) +
                        " 个字符，不是投注：\r\n" + file);
    return SplitLines(DecodeText(read.Bytes));
}

int TChipResult::CountPositionMisses(const std::string& a, const std::string& b) const {
    const TStrArrayChip pa = GetPositionArray(a);
    const TStrArrayChip pb = GetPositionArray(b);
    int matched = 0;
    for (size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
        if (pa[i].empty() || pb[i].empty()) continue;
        if (pb[i].find_first_of(pa[i]) != std::string::npos) ++matched;
    }
    return static_cast<int>(pa.size()) - matched;
}

int TChipResult::CountMisses(const std::string& a, const std::string& b) const {
    int count = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const bool hit = i < a.size() && (a[i] == b[i] || a[i] == '*');
        if (!hit) ++count;
    }
    return count;
}

int TChipResult::CountHits(const std::string& a, const std::string& b) const {
    return static_cast<int>(b.size()) - CountMisses(a, b);
}

int TChipResult::CountMaskedHits(const std::string& a, const std::string& b, const std::string& mask) const {
    int count = 0;
    for (size_t i = 0; i < b.size() && i < mask.size(); ++i) {
        if (mask[i] == 'Y' && i < a.size() && (a[i] == b[i] || a[i] == '*')) ++count;
    }
    return count;
}

int64_t TChipResult::LoadBets(const std::string& file, TStrArrayChip& list, bool numbered) const {
    if (!HasExtension(file, ".txt")) {
        ReadRecords(file, list, numbered);
        return static_cast<int64_t>(list.size());
    }
    const size_t start = list.size();
    TStrArrayChip compounds;
    ReadTextBets(file, compounds, list);
    for (std::string& c : compounds) list.push_back(std::move(c));
    if (numbered) {
        for (size_t i = start; i < list.size(); ++i) list[i] = std::to_string(i - start + 1) + "=" + list[i];
    }
    return static_cast<int64_t>(list.size());
}

bool TChipResult::SaveBets(const std::string& file, const TStrArrayChip& list, int kind, std::string* error) const {
    if (kind == 2) return WriteRecords(file, list, error);
    if (kind != 1) return true;
    try {
        WriteFileAtomic(file, JoinLines(list, "\r\n"));
        return true;
    } catch (const FileError& e) {
        if (error) *error = e.what();
        return false;
    }
}

bool TChipResult::ImportResultFile(const std::string& source, const std::string& target, std::string* error) const {
    if (error) error->clear();
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    const std::string ext = LowerExtension(source);
    try {
        if (IsFolder(source)) return fail(FolderNotFileText(source));
        if (ext == LowerExtension(target)) {
            // A damaged record file would replace good bets with bad ones:
            // the copy refuses it.
            if (ext != ".txt") {
                CopyFileReplacing(source, target, m_lottery);
                return true;
            }
            if (!FileExists(source)) return fail("对不起，文件不存在：" + source);
            CopyFileDurably(source, target);
            return true;
        }
        if (ext != ".txt") return false;
        if (!FileExists(source)) return fail("对不起，文件不存在：" + source);
        return ImportTextBets(source, target, error);
    } catch (const VekError& e) {
        return fail(e.what());
    }
}

std::string TChipResult::ForeignLineText(const std::string& file, int64_t line, const std::string& bet) const {
    const std::string why = CheckLotteryBet(bet);
    // The bet is quoted cut short; the reason follows it.
    return "对不起，文件第 " + std::to_string(line) + " 行的投注不是“" + m_lottery.LotteryName + "”的投注：\r\n" +
           ShownLine(bet) + why.substr(std::min(bet.size(), why.size())) + "\r\n" + file;
}

namespace {

constexpr int64_t kNoRecordLimit = std::numeric_limits<int64_t>::max();

FileError TooManyBets(const std::string& source) {
    return FileError("对不起，投注注数过多，超出了投注结果文件的容量（2GB）：" + source);
}

// Records [first, first + count) of a whole bet file of `lottery` into the
// writer, a block at a time through the checked page reader, each
// blank-padded to the writer's record size.
void CopyRecordBlocks(const TLotteryInfo& lottery, const std::string& from, int64_t first, int64_t count,
                      TBetFileWriter& out) {
    if (count <= 0) return;
    TChipFileInfo info;
    std::string why;
    if (!ReadChipFileInfo(from, info, &why)) throw FileError(why);
    const int32_t size = info.Header.RecordSize;
    const int64_t perBlock = std::max<int64_t>(1, (int64_t{1} << 20) / std::max(size, 1));
    for (int64_t at = first; at < first + count; at += perBlock) {
        const int64_t want = std::min(perBlock, first + count - at);
        const TChipRecords block = ReadChipRecordRange(from, lottery, at, want);
        bool ok = true;
        if (size == out.RecordSize()) {
            ok = out.AddRecords(block.Data().data(), block.Count());
        } else {
            for (size_t i = 0; ok && i < block.Count(); ++i) ok = out.Add(block.Raw(i));
        }
        if (!ok) throw TooManyBets(out.Target());
    }
}

// The bet file an import writes. Single bets go straight into it in the
// text's order, after the records of the file appended to; the record size
// is the widest of them, and a later single bet wider than those before it
// (a bet of both zones after bets of the first zone) has the records written
// so far copied once into a wider file. Compounds go to a scratch file
// beside it; when there are some, the bets are joined at the end into one
// file as wide as the widest, compounds after the appended-to records and
// before the single bets.
class TImportedBets {
public:
    TImportedBets(const TChipResult& lib, std::string target, std::string source, TChipResult::TAppendTo* append)
        : m_lib(lib), m_target(std::move(target)), m_source(std::move(source)), m_append(append),
          m_compounds(m_target + ".~compounds") {
        m_compounds.SetDurable(false);
    }

    void Single(std::string_view bet, int64_t position) {
        if (!Keep(bet, position)) return;
        const auto length = static_cast<int32_t>(bet.size());
        if (m_size == 0) {
            m_size = length;
            m_out->SetRecordSize(m_size);
        } else if (length > m_size) {
            Widen(length);
        }
        // Records are handed to the writer a block at a time (a record is
        // at most kMaxRecordSize bytes, far less than a block).
        const auto size = static_cast<size_t>(m_size);
        if (m_fill + size > kBlockBytes) FlushBlock();
        if (!m_block) m_block = std::make_unique_for_overwrite<char[]>(kBlockBytes);
        char* const at = m_block.get() + m_fill;
        const size_t n = bet.size();
        if (n >= 16 && n <= 32) {
            // A single bet: its first and last sixteen bytes (overlapping)
            // are two moves, where a call of memcpy would cost more.
            std::memcpy(at, bet.data(), 16);
            std::memcpy(at + n - 16, bet.data() + n - 16, 16);
        } else {
            std::memcpy(at, bet.data(), n);
        }
        if (size > n) std::memset(at + n, ' ', size - n);
        m_fill += size;
        Counted();
    }

    void Compound(std::string_view bet, int64_t position) {
        if (!Keep(bet, position)) return;
        if (m_compoundCount++ == 0) m_compounds.Open();
        m_widest = std::max(m_widest, bet.size());
        m_compoundBuf.append(bet);
        m_compoundBuf += '\n';
        if (m_compoundBuf.size() >= (size_t{1} << 20)) {
            m_compounds.Write(m_compoundBuf);
            m_compoundBuf.clear();
        }
        Counted();
    }

    int64_t Added() const { return m_added; }
    size_t Widest() const { return std::max(m_widest, static_cast<size_t>(std::max(m_size, 0))); }

    void Commit() {
        Start();
        FlushBlock();
        // Every bet of the text was a repeat: the list stays as it is,
        // instead of being written again for nothing.
        if (m_append && m_added == 0 && m_before > 0) {
            m_out->Discard();
            return;
        }
        if (m_compoundCount == 0) {
            m_out->Commit();
            return;
        }
        m_compounds.Write(m_compoundBuf);
        m_compoundBuf.clear();
        if (std::fflush(m_compounds.Handle()) != 0) throw FileError("对不起，写入投注结果失败：" + m_target);
        m_out->Finish();
        TBetFileWriter all(m_target, nullptr, kNoRecordLimit);
        all.SetRecordSize(static_cast<int32_t>(Widest()));
        CopyRecordBlocks(m_lib.Lottery(), m_out->TempPath(), 0, m_before, all);
        {
            TLineReader back(m_compounds.TempPath());
            std::string_view bet;
            while (back.Next(bet, kMaxRecordSize))
                if (!all.Add(bet)) throw TooManyBets(m_source);
        }
        CopyRecordBlocks(m_lib.Lottery(), m_out->TempPath(), m_before, m_out->Count() - m_before, all);
        all.Commit();
        m_out->Discard();
        m_compounds.Discard();
    }

    // The writer is made, and the appended-to records copied into it, at
    // the first bet: a text refused at its first line does not read the
    // bet file.
    void Start() {
        if (m_out) return;
        m_out = std::make_unique<TBetFileWriter>(m_target, nullptr, kNoRecordLimit);
        if (!m_append || m_append->BetFile.empty() || !FileExists(m_append->BetFile)) return;
        const std::string& file = m_append->BetFile;
        TChipFileInfo info;
        std::string why;
        if (!ReadChipFileInfo(file, info, &why)) throw FileError(why);
        m_before = info.Header.RecordCount;
        if (m_before == 0) return;
        m_size = info.Header.RecordSize;
        m_out->SetRecordSize(m_size);
        CopyRecordBlocks(m_lib.Lottery(), file, 0, m_before, *m_out);
    }

private:
    bool Keep(std::string_view bet, int64_t position) {
        Start();
        return !m_append || !m_append->Keep || m_append->Keep(bet, position);
    }

    void Counted() {
        ++m_added;
        if (m_append && m_append->Progress && (m_added & 0xFFFF) == 0) m_append->Progress->SetPos(m_added);
    }

    void FlushBlock() {
        if (m_fill == 0) return;
        if (!m_out->AddRecords(m_block.get(), m_fill / static_cast<size_t>(m_size))) throw TooManyBets(m_source);
        m_fill = 0;
    }

    void Widen(int32_t size) {
        FlushBlock();
        m_out->Finish();
        auto wider = std::make_unique<TBetFileWriter>(m_target, nullptr, kNoRecordLimit);
        wider->SetRecordSize(size);
        CopyRecordBlocks(m_lib.Lottery(), m_out->TempPath(), 0, m_out->Count(), *wider);
        m_out->Discard();
        m_out = std::move(wider);
        m_size = size;
    }

    const TChipResult& m_lib;
    std::string m_target, m_source;
    TChipResult::TAppendTo* m_append;
    std::unique_ptr<TBetFileWriter> m_out;
    static constexpr size_t kBlockBytes = size_t{1} << 20;
    std::unique_ptr<char[]> m_block;  // single bets not yet handed to m_out
    size_t m_fill = 0;                // bytes of them
    int32_t m_size = 0;   // of the records written so far; 0 while not known
    int64_t m_before = 0;  // the appended-to records at the start of m_out
    int64_t m_added = 0;
    AtomicFile m_compounds;
    std::string m_compoundBuf;
    int64_t m_compoundCount = 0;
    size_t m_widest = 0;
};

}  // namespace

void TChipResult::CopyCheckedRecords(const std::string& from, TBetFileWriter& out) const {
    TChipFileInfo info;
    std::string why;
    if (!ReadChipFileInfo(from, info, &why)) throw FileError(why);
    CopyRecordBlocks(m_lottery, from, 0, info.Header.RecordCount, out);
}

bool TChipResult::ImportTextBets(const std::string& source, const std::string& target, std::string* error,
                                 TAppendTo* append) const {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    TLineReader in(source);
    // A text beyond what a bet file can take is refused before its first
    // line is read: reading it would take minutes for nothing.
    if (in.Size() > MaxImportTextBytes()) {
        return fail("对不起，文本文件太大（" + std::to_string(in.Size() >> 20) +
                    " MB），其中的投注超出了投注结果文件的容量（2GB），无法调入：\r\n" + source);
    }
    std::string_view line;
    if (!in.Next(line, kMaxBetLine)) return fail("对不起，文件中没有投注：" + source);
    TImportedBets out(*this, target, source, append);
    if (line.find("Quorva") != std::string_view::npos) {
        // A printed report: small, and read by its own rules.
        TStrArrayChip compounds, singles;
        ReadTextBets(source, compounds, singles);
        if (compounds.empty() && singles.empty()) return fail("对不起，文件中没有投注：" + source);
        TStrArrayChip bets = std::move(compounds);
        bets.insert(bets.end(), singles.begin(), singles.end());
        for (const std::string& bet : bets) {
            const std::string why = CheckLotteryBet(bet);
            if (!why.empty()) return fail(ShownLine(bet) + why.substr(std::min(bet.size(), why.size())) + "\r\n" + source);
        }
        if (std::any_of(bets.begin(), bets.end(),
                        [](const std::string& b) { return b.size() > static_cast<size_t>(kMaxRecordSize); }))
            return fail("对不起，投注文本过长，不是有效的投注！");
        // In the report's order, all in one record size.
        for (const std::string& bet : bets) out.Single(bet, -1);
        out.Commit();
        if (append) append->Added = out.Added();
        return true;
    }

    // A line is a single bet when it is as long as a single bet of its own
    // form (both zones, or the first zone alone), a compound when longer.
    const auto both = static_cast<size_t>(std::max(SingleBetLength(), 0));
    const auto firstZone =
        m_lottery.BCount > 0 ? static_cast<size_t>(std::max(m_lottery.ACount * 3 - 1, 0)) : both;
    const std::function<TBetForm(std::string_view)> readBet = LotteryBetCheck();
    bool any = false;
    do {
        const std::string_view t = TrimView(line);
        if (t.empty()) continue;
        // Shorter than a single bet of its own form (both zones when it
        // holds a "+"): cut short. A line as long as a bet of both zones is
        // long enough whatever its form, and is not searched for the "+".
        const bool cut = t.size() < both && (t.size() < firstZone ||
                                             (firstZone != both && std::memchr(t.data(), '+', t.size()) != nullptr));
        const TBetForm form = cut ? TBetForm::NotABet : readBet(t);
        if (form == TBetForm::NotABet) return fail(RefusedLineText(source, in.LineNo(), t));
        any = true;
        if (form == TBetForm::Single) {
            out.Single(t, in.PositionOf(t.data()));
        } else {
            out.Compound(t, in.PositionOf(t.data()));
        }
    } while (in.Next(line, kMaxBetLine));
    if (!any) return fail("对不起，文件中没有投注：" + source);
    if (out.Widest() > static_cast<size_t>(kMaxRecordSize)) return fail("对不起，投注文本过长，不是有效的投注！");
    out.Commit();
    if (append) append->Added = out.Added();
    return true;
}

std::string TChipResult::RefusedLineText(const std::string& source, int64_t lineNo, std::string_view line) const {
    // Bets are plain ASCII; a line of other bytes is shown as the text says
    // it (GBK where it is no UTF-8).
    const std::string t = IsValidUtf8(line) ? std::string(line) : Gb18030ToUtf8(line);
    const bool twoZones = m_lottery.BCount > 0 && t.find('+') != std::string::npos;
    const int length = twoZones || m_lottery.BCount <= 0 ? SingleBetLength() : m_lottery.ACount * 3 - 1;
    // A line cut short would otherwise lose the lines after it without a word.
    if (static_cast<int>(t.size()) < length)
        return "对不起，第 " + std::to_string(lineNo) + " 行不是完整的投注：" + ShownLine(t);
    return ForeignLineText(source, lineNo, t);
}

bool TChipResult::ExportResultFile(const std::string& target, const std::string& source, int kind,
                                   std::string* error) const {
    try {
        if (LowerExtension(source) == LowerExtension(target) && !HasExtension(source, ".txt")) {
            CopyFileReplacing(source, target, m_lottery);
            return true;
        }
        if (LowerExtension(source) == LowerExtension(target)) {
            CopyFileDurably(source, target);
            return true;
        }
        TStrArrayChip bets;
        LoadBets(source, bets, false);
        return SaveBets(target, bets, kind, error);
    } catch (const VekError& e) {
        if (error) *error = e.what();
        return false;
    }
}

int64_t TChipResult::LoadBetsSplit(const std::string& file, TStrArrayChip& longer, int length,
                                   TStrArrayChip& equal) const {
    if (HasExtension(file, ".txt")) {
        ReadTextBets(file, longer, equal);
    } else {
        SplitRecordsByLength(file, longer, length, equal);
    }
    return static_cast<int64_t>(longer.size() + equal.size());
}

int TChipResult::ReadRecordCount(const std::string& file) {
    TChipFileInfo info;
    if (!ReadChipFileInfo(file, info)) return 0;
    return info.Header.RecordCount;
}

int TChipResult::ReadTotalBets(const std::string& file) {
    TChipFileInfo info;
    if (!ReadChipFileInfo(file, info)) return 0;
    return std::max(info.Header.TotalBets, 0);
}

bool TChipResult::CheckResultExists(std::string* warning) const {
    if (FileExists(m_curTZFile)) return true;
    if (warning) *warning = kNoResultText;
    return false;
}

void TChipResult::SortResultFile(const std::string& file) const {
    const std::string& f = FileOrCurrent(file);
    // A folder in place of the file is said to be one.
    if (FileExists(f) || IsFolder(f)) SortChipFile(f, m_lottery);
}

void TChipResult::ShuffleResultFile(const std::string& file, std::optional<uint64_t> seed) const {
    const std::string& f = FileOrCurrent(file);
    if (!FileExists(f) && !IsFolder(f)) return;
    const uint64_t s =
        seed ? *seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    ShuffleChipFile(f, m_lottery, s);
}

std::string TChipResult::FormatCompound(const std::string& text) { return FormatGroupCompound(text); }

TStrArrayChip TChipResult::GetPositionArray(const std::string& text) { return GroupPositionArray(text); }

bool TChipResult::MatchPattern(const std::string& pattern, const std::string& value) {
    return MatchGroupPattern(pattern, value);
}

}  // namespace vek
