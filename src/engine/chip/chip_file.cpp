/*
 * Reads, checks, writes, reorders and copies bet result files: a 32-byte little-endian header,
 * then records of one fixed size padded with blanks. Readers hold the header against the file size
 * and, unless the caller parses the records itself, have CheckBetFileRecords check them. Writers
 * fill a temporary file, put the header in last, when the count is known, and replace the target
 * at Commit, so an earlier failure leaves the old file. TBetFileWriter takes records in order or,
 * placed by index, from several threads. A filter pass ends with FinishPassPair, then
 * CommitPassPair, which leave two files sharing one stamp.
 */
#include "engine/chip/chip_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/work_pool.h"
#include "engine/chip/vek_result.h"

namespace vek {

namespace {

// Works on the unsigned value, so the bytes do not depend on the host's byte order and a negative
// value keeps its bit pattern. 300 (0x12C) is stored as 2C 01 00 00.
void PutLe32(char* out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>((u >> 8) & 0xFF);
    out[2] = static_cast<char>((u >> 16) & 0xFF);
    out[3] = static_cast<char>((u >> 24) & 0xFF);
}

// The bytes are read as unsigned before shifting: a signed char of 0x80 or more would spread its
// sign over the higher bytes. A set top bit gives a negative result, which CheckHeader refuses for
// the record count and the record size.
int32_t GetLe32(const char* in) {
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

// Closes the stream on every way out, so the throws after fopen need no cleanup of their own.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string DamagedText(const std::string& path, const std::string& why) {
    return "对不起，投注结果文件格式错误或文件已损坏（" + why + "）：" + path;
}

// Control bytes such as NUL, tab and line ends count as blank too. Without the cast, the bytes of
// UTF-8 text would be negative where char is signed and would be trimmed as blanks.
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Checks a header against the file size and fills info; throws FileError.
// The header must account for every byte of the file: records missing at the
// end (a file cut short, a header claiming more) and records the header does
// not count (a header claiming fewer, which would lose the rest without a
// word at the next pass) are both damage.
void CheckHeader(const std::string& path, const char* raw, TChipFileInfo& info) {
    // The caller has already set info.FileSize; this limit comes first so that an oversized file
    // gets its own message instead of one about damage.
    if (info.FileSize > kMaxChipFileSize) throw FileError(ChipFileTooLargeText(path));
    info.Header = TChipFileHeader::Decode(raw);
    const TChipFileHeader& h = info.Header;
    if (h.RecordCount < 0) throw FileError(DamagedText(path, "记录数为负数"));
    if (h.RecordSize < 0 || h.RecordSize > kMaxRecordSize)
        throw FileError(DamagedText(path, "记录长度 " + std::to_string(h.RecordSize) + " 不正确"));
    // Size 0 is accepted for a file without records only.
    if (h.RecordSize == 0 && h.RecordCount > 0) throw FileError(DamagedText(path, "记录长度为0却有记录"));
    const int64_t body = info.FileSize - TChipFileHeader::kSize;
    // Widened before the product, since count times size can pass the int32 range.
    const int64_t expected = int64_t{h.RecordCount} * h.RecordSize;
    if (body == expected) return;
    const std::string count = "文件头记录数为 " + std::to_string(h.RecordCount) + "，";
    // Take size 20 and count 3, so 60 bytes expected. A body of 65 has 5 stray bytes and ends
    // here; 50 breaks off inside record 3; 40 and 80 hold whole records, but 2 and 4 of them. Size
    // 0 must throw here, because the lines below divide by it.
    if (h.RecordSize == 0 || (body > expected && body % h.RecordSize != 0))
        throw FileError(DamagedText(path, count + "文件末尾多出 " + std::to_string(body - expected) + " 字节"));
    const int64_t whole = body / h.RecordSize;
    if (body % h.RecordSize != 0)
        throw FileError(DamagedText(path, count + "第 " + std::to_string(whole + 1) + " 条记录不完整"));
    throw FileError(DamagedText(path, count + (body < expected ? "文件只有 " : "文件却有 ") + std::to_string(whole) +
                                          " 条记录"));
}

// `err` is the errno of the failed open: the user learns why (no permission,
// no such file, a folder) and which file.
[[noreturn]] void ThrowOpenFailure(const std::string& path, int err) { throw FileError(CannotOpenFileText(path, err)); }

// Opens the file and checks its header; the stream is left after the header.
FilePtr OpenChecked(const std::string& path, TChipFileInfo& info) {
    // A folder opens for reading here: it is named before the open.
    if (IsFolder(path)) ThrowOpenFailure(path, EISDIR);
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) ThrowOpenFailure(path, errno);
    struct stat st {};
    // The size is asked of the open stream, not of the path, so it belongs to the file being read
    // even if another one is renamed over the path meanwhile.
    if (::fstat(::fileno(f.get()), &st) != 0) throw FileError("对不起，打开文件失败：" + path);
    info.FileSize = static_cast<int64_t>(st.st_size);
    char raw[TChipFileHeader::kSize];
    if (info.FileSize < TChipFileHeader::kSize ||
        std::fread(raw, 1, sizeof raw, f.get()) != sizeof raw) {
        throw FileError(DamagedText(path, "文件不足32字节的文件头"));
    }
    CheckHeader(path, raw, info);
    return f;
}

// Replaces the content of `into`. Zero bytes give an empty buffer without a read; anything short
// of `bytes` is a failure, as the callers have already checked the length against the file size.
void ReadBlock(std::FILE* f, std::string& into, size_t bytes, const std::string& path) {
    into.resize(bytes);
    if (bytes > 0 && std::fread(into.data(), 1, bytes, f) != bytes)
        throw FileError("对不起，读取文件失败：" + path);
}

}  // namespace

std::string ChipFileTooLargeText(const std::string& path) {
    return "对不起，文件过大，超出了投注结果文件的容量（2GB）：" + path;
}

// Four 32-bit words at offsets 0, 4, 8 and 12, then the 16 reserved bytes up to 32. `out` needs
// room for all 32. Decode mirrors this layout, so the two must change together.
void TChipFileHeader::Encode(char* out) const {
    PutLe32(out, TotalBets);
    PutLe32(out + 4, RecordCount);
    PutLe32(out + 8, RecordSize);
    PutLe32(out + 12, CompoundCount);
    std::memcpy(out + 16, Reserved, sizeof Reserved);
}

// Takes the bytes as they are, negative counts included; judging them is left to CheckHeader.
TChipFileHeader TChipFileHeader::Decode(const char* in) {
    TChipFileHeader h;
    h.TotalBets = GetLe32(in);
    h.RecordCount = GetLe32(in + 4);
    h.RecordSize = GetLe32(in + 8);
    h.CompoundCount = GetLe32(in + 12);
    std::memcpy(h.Reserved, in + 16, sizeof h.Reserved);
    return h;
}

// The stamp lies in reserved bytes 8 to 15, low byte first. The loop goes from the top byte down,
// so byte 15 ends up in the highest place. RemovedBetsBelong takes 0 as "no stamp".
uint64_t PassStampOf(const TChipFileHeader& header) {
    uint64_t stamp = 0;
    for (int i = 15; i >= 8; --i) stamp = (stamp << 8) | header.Reserved[i];
    return stamp;
}

// Leaves reserved bytes 0 to 7 alone. For the stamp 0x0102, byte 8 becomes 02, byte 9 becomes 01
// and the others 0.
void SetPassStamp(TChipFileHeader& header, uint64_t stamp) {
    for (int i = 0; i < 8; ++i) header.Reserved[8 + i] = static_cast<uint8_t>(stamp >> (8 * i));
}

// The result depends on the arguments alone, so equal input gives an equal stamp. The previous
// stamp is mixed in so that two passes in a row with the same counts still get different stamps.
uint64_t NextPassStamp(uint64_t previous, int64_t kept, int64_t removed) {
    // splitmix64 over the three values
    uint64_t x = previous;
    for (uint64_t v : {static_cast<uint64_t>(kept), static_cast<uint64_t>(removed)}) {
        x += 0x9E3779B97F4A7C15ull ^ v;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        x ^= x >> 31;
    }
    // Repeating the previous stamp would make files of two passes look like a pair, so one bit is
    // flipped. Were both 1, the flip would give 0, which means "no stamp"; 2 is returned then, as
    // 1 would be the repeat again.
    if (x == previous) x ^= 1;
    return x == 0 ? 2 : x;
}

namespace {

// False when the file is missing, unreadable or shorter than a header. The header is not held
// against the file size, since the callers want the stamp alone.
bool ReadHeaderOf(const std::string& file, TChipFileHeader& header) {
    std::ifstream in(file, std::ios::binary);
    char raw[TChipFileHeader::kSize];
    if (!in.read(raw, sizeof raw)) return false;
    header = TChipFileHeader::Decode(raw);
    return true;
}

}  // namespace

// Compares the stamps FinishPassPair put into both files. Doubt counts as yes: an unreadable
// header on either side or a removed file without a stamp gives true. False needs a stamp in the
// removed file and another value in the bet file, as when a pass was cut off between its two
// renames.
bool RemovedBetsBelong(const std::string& betFile, const std::string& removedFile) {
    TChipFileHeader bets, removed;
    if (!ReadHeaderOf(removedFile, removed)) return true;
    const uint64_t stamp = PassStampOf(removed);
    if (stamp == 0) return true;
    return !ReadHeaderOf(betFile, bets) || PassStampOf(bets) == stamp;
}

// Returns a slice of the record without copying it; a record of blanks alone gives an empty slice.
std::string_view TChipRecords::Text(size_t i) const {
    std::string_view r = Raw(i);
    size_t b = 0, e = r.size();
    while (b < e && IsBlankByte(r[b])) ++b;
    while (e > b && IsBlankByte(r[e - 1])) --e;
    return r.substr(b, e - b);
}

// A text that is too long is refused, not cut, and leaves the data unchanged. Each record must
// take exactly m_size bytes, or all later ones would be read at wrong offsets: with size 8, "01
// 02" gets three blanks.
bool TChipRecords::Add(std::string_view text) {
    if (m_size <= 0 || text.size() > static_cast<size_t>(m_size)) return false;
    m_data.append(text);
    m_data.append(static_cast<size_t>(m_size) - text.size(), ' ');
    return true;
}

// The first pass finds the record size (the longest trimmed line) and the number of records, the
// second adds them; both skip blank lines. Lines of 5, 0 and 8 bytes give size 8 and two records,
// 16 bytes in all.
TChipRecords TChipRecords::FromLines(const TStrArrayChip& lines) {
    auto trimmed = [](std::string_view s) {
        size_t b = 0, e = s.size();
        while (b < e && IsBlankByte(s[b])) ++b;
        while (e > b && IsBlankByte(s[e - 1])) --e;
        return s.substr(b, e - b);
    };
    size_t longest = 0, count = 0;
    for (const std::string& line : lines) {
        const size_t n = trimmed(line).size();
        if (n == 0) continue;
        ++count;
        if (n > longest) longest = n;
    }
    // The record size is an int32 and the cast below could not hold a longer length; the result is
    // then empty, as it is when every line is blank.
    if (longest > static_cast<size_t>(INT32_MAX)) longest = 0;
    TChipRecords out(static_cast<int32_t>(longest));
    if (longest == 0) return out;
    out.m_data.reserve(count * longest);
    for (const std::string& line : lines) {
        const std::string_view t = trimmed(line);
        if (!t.empty()) out.Add(t);
    }
    return out;
}

// Checks the header but not the records, and closes the file at once. On false, `info` may already
// hold the size and the decoded header of the refused file, so it must not be used.
bool ReadChipFileInfo(const std::string& path, TChipFileInfo& info, std::string* error) {
    try {
        OpenChecked(path, info);
        return true;
    } catch (const FileError& e) {
        if (error) *error = e.what();
        return false;
    }
}

// The header check has tied count times size to the real file length, so a false count cannot ask
// for more memory than the file has bytes. `header` is filled only after the records have passed
// their check.
TChipRecords LoadChipRecords(const std::string& path, const TLotteryInfo& lottery, TChipFileHeader* header) {
    TChipFileInfo info;
    FilePtr f = OpenChecked(path, info);
    const TChipFileHeader& h = info.Header;
    TChipRecords out(h.RecordSize);
    ReadBlock(f.get(), out.Data(), static_cast<size_t>(h.RecordCount) * static_cast<size_t>(h.RecordSize), path);
    CheckBetFileRecords(lottery, out.Data().data(), out.Count(), h.RecordSize, path);
    if (header) *header = h;
    return out;
}

// Reads and checks just the records asked for. Of 100 records, first 95 and count 20 give the last
// five.
TChipRecords ReadChipRecordRange(const std::string& path, const TLotteryInfo& lottery, int64_t first, int64_t count,
                                 TChipFileHeader* header) {
    TChipFileInfo info;
    FilePtr f = OpenChecked(path, info);
    const TChipFileHeader& h = info.Header;
    if (header) *header = h;
    TChipRecords out(h.RecordSize);
    // A range outside the file is no error but an empty result. `header` is already filled by
    // then, so the caller still learns the record count.
    if (first < 0 || count <= 0 || first >= h.RecordCount) return out;
    const int64_t n = std::min(count, h.RecordCount - first);
    if (::fseeko(f.get(), static_cast<off_t>(TChipFileHeader::kSize + first * h.RecordSize), SEEK_SET) != 0)
        throw FileError("对不起，读取文件失败：" + path);
    ReadBlock(f.get(), out.Data(), static_cast<size_t>(n * h.RecordSize), path);
    CheckBetFileRecords(lottery, out.Data().data(), out.Count(), h.RecordSize, path, first);
    return out;
}

// Both counts in the header become the number of records held. The size limit is tested before the
// temporary file is opened, and a failure while writing comes back as one FileError with the cause
// appended.
void SaveChipRecords(const std::string& path, const TChipRecords& records) {
    const int64_t bytes = TChipFileHeader::kSize + static_cast<int64_t>(records.Data().size());
    if (bytes > kMaxChipFileSize)
        throw FileError("对不起，投注注数过多，超出了投注结果文件的容量（2GB）：" + path);
    TChipFileHeader h;
    h.TotalBets = h.RecordCount = static_cast<int32_t>(records.Count());
    h.RecordSize = records.RecordSize();
    char raw[TChipFileHeader::kSize];
    h.Encode(raw);
    AtomicFile out(path);
    try {
        out.Open();
        out.Write(std::string_view(raw, sizeof raw));
        out.Write(records.Data());
        out.Commit();
    } catch (const FileError& e) {
        throw FileError(std::string("对不起，保存投注结果失败：") + e.what());
    }
}

// A view from OpenParsedByReader has had no such check: a tab or NUL at the edge of a record stays
// in its text there.
std::string_view TChipFileView::Text(size_t i) const {
    // Checked records hold bet text and blanks only.
    std::string_view r = Raw(i);
    size_t b = 0, e = r.size();
    while (b < e && r[b] == ' ') ++b;
    while (e > b && r[e - 1] == ' ') --e;
    return r.substr(b, e - b);
}

TChipFileView::TChipFileView(const std::string& path, const TLotteryInfo& lottery)
    : TChipFileView(path, lottery, true) {}

// Skips the record check, not the header check, which saves a pass over the data. The reader has
// to refuse malformed records itself.
std::unique_ptr<TChipFileView> TChipFileView::OpenParsedByReader(const std::string& path, const TLotteryInfo& lottery) {
    return std::unique_ptr<TChipFileView>(new TChipFileView(path, lottery, false));
}

TChipFileView::TChipFileView(const std::string& path, const TLotteryInfo& lottery, bool checkRecords) : m_path(path) {
    if (IsFolder(path)) ThrowOpenFailure(path, EISDIR);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowOpenFailure(path, errno);
    // A mapping outlives its descriptor, so the descriptor can be closed on every way out of the
    // constructor, success included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FileError("对不起，打开文件失败：" + path);
    TChipFileInfo info;
    info.FileSize = static_cast<int64_t>(st.st_size);
    char raw[TChipFileHeader::kSize];
    if (info.FileSize < TChipFileHeader::kSize || ::pread(fd, raw, sizeof raw, 0) != sizeof raw)
        throw FileError(DamagedText(path, "文件不足32字节的文件头"));
    CheckHeader(path, raw, info);
    m_header = info.Header;
    m_count = static_cast<size_t>(info.Header.RecordCount);
    // Without records nothing is mapped, and the destructor then has nothing to unmap.
    if (m_count == 0) return;
    // The header is mapped along with the records because an mmap offset must be a multiple of the
    // page size, which 32 is not.
    m_mapSize = TChipFileHeader::kSize + m_count * static_cast<size_t>(m_header.RecordSize);
    void* map = ::mmap(nullptr, m_mapSize, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) throw FileError("对不起，读取文件失败：" + path);
    ::madvise(map, m_mapSize, MADV_SEQUENTIAL);
    m_map = map;
    m_records = static_cast<const char*>(map) + TChipFileHeader::kSize;
    if (checkRecords) {
        // No destructor runs for an object whose constructor throws, so the mapping has to be
        // released here.
        try {
            CheckBetFileRecords(lottery, m_records, m_count, m_header.RecordSize, path);
        } catch (...) {
            ::munmap(m_map, m_mapSize);
            throw;
        }
    }
}

TChipFileView::~TChipFileView() {
    if (m_map) ::munmap(m_map, m_mapSize);
}

// The zero bytes hold the header's place: the first flush puts the records at offset 32, where the
// header written by Commit does not touch them.
TChipFileWriter::TChipFileWriter(const std::string& path, int32_t recordSize) : m_file(path), m_size(recordSize) {
    m_file.Open();
    m_buffer.reserve(1 << 20);
    m_buffer.assign(TChipFileHeader::kSize, '\0');  // the header comes last, at Commit
}

TChipFileWriter::~TChipFileWriter() = default;

// False concerns one text that does not fit, and the writer can go on with others. A file beyond
// the size limit throws instead. Both are decided before the buffer is changed.
bool TChipFileWriter::Add(std::string_view text) {
    if (m_size <= 0 || text.size() > static_cast<size_t>(m_size)) return false;
    if (TChipFileHeader::kSize + (m_count + 1) * static_cast<int64_t>(m_size) > kMaxChipFileSize)
        throw FileError("对不起，投注注数过多，超出了投注结果文件的容量（2GB）：" + m_file.Target());
    m_buffer.append(text);
    m_buffer.append(static_cast<size_t>(m_size) - text.size(), ' ');
    ++m_count;
    if (m_buffer.size() >= (1 << 20)) Flush();
    return true;
}

void TChipFileWriter::Flush() {
    m_file.Write(m_buffer);
    m_buffer.clear();
}

// A negative `totalBets` means the record count. The remaining records go out first, then the
// header goes over the zero bytes at offset 0, and only then is the target replaced.
void TChipFileWriter::Commit(int32_t totalBets) {
    try {
        Flush();
        TChipFileHeader h;
        h.RecordCount = static_cast<int32_t>(m_count);
        h.TotalBets = totalBets >= 0 ? totalBets : h.RecordCount;
        h.RecordSize = m_size;
        char raw[TChipFileHeader::kSize];
        h.Encode(raw);
        std::FILE* f = m_file.Handle();
        if (std::fflush(f) != 0 || ::fseeko(f, 0, SEEK_SET) != 0 || std::fwrite(raw, 1, sizeof raw, f) != sizeof raw)
            throw FileError("cannot write " + m_file.TempPath());
        m_file.Commit();
    } catch (const FileError& e) {
        throw FileError(std::string("对不起，保存投注结果失败：") + e.what());
    }
}

namespace {

// Uses memcpy because records need not start on an 8-byte boundary. The swap, on a little-endian
// host, gives the first byte the most weight, so comparing two numbers compares the texts from the
// left.
uint64_t LoadBigEndian64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_bswap64(v);
}

// Byte order of the records, compared eight bytes at a time (as big-endian
// words, which orders them as memcmp does) so the comparison stays inline.
std::vector<uint32_t> SortedOrder(const char* data, size_t size, size_t n) {
    // Sorting 32-bit indexes instead of records moves 4 bytes per swap; they suffice because the
    // file header counts records in an int32.
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // Whole words first, then a tail of at most 7 bytes by memcmp: size 20 gives two words and 4
    // bytes.
    const size_t words = size / 8;
    // std::sort does not keep the order of equal elements, but records that compare equal here are
    // identical byte for byte, so the result is the same.
    std::sort(order.begin(), order.end(), [data, size, words](uint32_t a, uint32_t b) {
        const char* pa = data + a * size;
        const char* pb = data + b * size;
        for (size_t w = 0; w < words; ++w) {
            const uint64_t x = LoadBigEndian64(pa + 8 * w), y = LoadBigEndian64(pb + 8 * w);
            if (x != y) return x < y;
        }
        return std::memcmp(pa + 8 * words, pb + 8 * words, size - 8 * words) < 0;
    });
    return order;
}

// Fisher-Yates: every position can receive every record, so every order is
// equally likely.
std::vector<uint32_t> ShuffledOrder(size_t n, uint64_t seed) {
    // The seed fixes the order for a given standard library; another library may draw differently,
    // as the standard leaves the distribution's method open.
    std::mt19937_64 rng(seed);
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // The test keeps n - 1 from wrapping when n is 0. With n = 4, i runs 3, 2, 1 and each draw
    // includes i itself, so a record may stay where it is.
    for (size_t i = n > 0 ? n - 1 : 0; i > 0; --i) {
        std::uniform_int_distribution<size_t> pick(0, i);
        std::swap(order[i], order[pick(rng)]);
    }
    return order;
}

// `order` names, for each new place, the old index: {2, 0, 1} turns A, B, C into C, A, B. It must
// have one entry for each record. The copy needs a second buffer as large as the records.
void Reorder(TChipRecords& records, const std::vector<uint32_t>& order) {
    const size_t size = static_cast<size_t>(records.RecordSize());
    std::string out(records.Data().size(), '\0');
    const char* data = records.Data().data();
    for (size_t i = 0; i < order.size(); ++i) std::memcpy(out.data() + i * size, data + order[i] * size, size);
    records.Data().swap(out);
}

// `view` may map the very file at `path`: the writer fills a temporary file, and after the rename
// the mapping still shows the old content until the view ends. Raw records have exactly the record
// size, so Add accepts them. The header is built anew, without the old file's other words.
void RewriteInOrder(const std::string& path, const TChipFileView& view, const std::vector<uint32_t>& order) {
    TChipFileWriter out(path, view.RecordSize());
    for (uint32_t i : order) out.Add(view.Raw(i));
    out.Commit();
}

}  // namespace

void SortChipRecords(TChipRecords& records) {
    if (records.Count() < 2) return;
    Reorder(records, SortedOrder(records.Data().data(), static_cast<size_t>(records.RecordSize()), records.Count()));
}

void ShuffleChipRecords(TChipRecords& records, uint64_t seed) {
    if (records.Count() < 2) return;
    Reorder(records, ShuffledOrder(records.Count(), seed));
}

// The records stay in the mapping; memory is needed for the order list and the writer's buffer. A
// file with fewer than two records is checked but not rewritten.
void SortChipFile(const std::string& path, const TLotteryInfo& lottery) {
    const TChipFileView view(path, lottery);
    if (view.Count() < 2) return;
    RewriteInOrder(path, view,
                   SortedOrder(view.Records(), static_cast<size_t>(view.RecordSize()), view.Count()));
}

// Same path as SortChipFile with a drawn order in place of the sorted one, so the same seed and
// count repeat the result.
void ShuffleChipFile(const std::string& path, const TLotteryInfo& lottery, uint64_t seed) {
    const TChipFileView view(path, lottery);
    if (view.Count() < 2) return;
    RewriteInOrder(path, view, ShuffledOrder(view.Count(), seed));
}

namespace {

// The copy's bytes into the temporary file of `out`.
void WriteCopy(const std::string& source, AtomicFile& out) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) ThrowOpenFailure(source, errno);
    try {
        // Opened inside the try, so that a temporary file that cannot be created still leads to
        // the close of `in`.
        const int fd = ::fileno(out.Open());
        // The kernel copies page cache to page cache; read/write where it cannot.
        ssize_t n;
        // Null offsets make each call advance both file positions, up to 1 GiB at a time, until 0
        // marks the end of the source.
        while ((n = ::copy_file_range(in, nullptr, fd, nullptr, size_t{1} << 30, 0)) > 0) {
        }
        // These four errors mean that the kernel or file system cannot copy this way, not that the
        // copy failed. Both positions are then still where the last good call left them, so the
        // loop below carries on from there.
        if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            throw FileError(std::string("cannot write ") + out.TempPath() + ": " + std::strerror(errno));
        if (n < 0) {
            char buf[1 << 16];
            while ((n = ::read(in, buf, sizeof buf)) > 0) out.Write(std::string_view(buf, static_cast<size_t>(n)));
            if (n < 0) throw FileError(CannotReadFileText(source, errno));
        }
    } catch (const FileError& e) {
        ::close(in);
        throw FileError("对不起，复制文件失败：" + out.Target() + "（" + e.what() + "）");
    }
    ::close(in);
}

// WriteCopy words its own failures, so only those of Commit get the message here; one try around
// both would put the prefix on twice.
void CopyOver(const std::string& source, const std::string& target) {
    AtomicFile out(target);
    WriteCopy(source, out);
    try {
        out.Commit();
    } catch (const FileError& e) {
        throw FileError("对不起，复制文件失败：" + target + "（" + e.what() + "）");
    }
}

}  // namespace

void CopyFileReplacing(const std::string& source, const std::string& target, const TLotteryInfo& lottery) {
    // Held for its check alone: a damaged source throws before anything is written for the target.
    const TChipFileView checked(source, lottery);
    CopyOver(source, target);
}

// Relies on whatever check the open view has had and does none itself. The bytes are read through
// the path again, not from the mapping.
void CopyFileReplacing(const TChipFileView& source, const std::string& target) {
    CopyOver(source.Path(), target);
}

// Does the long part, writing the bytes, ahead of time; Commit then only has to put the finished
// copy in place.
TScratchCopy::TScratchCopy(const TChipFileView& source, const std::string& target)
    : m_out(std::make_unique<AtomicFile>(target)) {
    m_out->SetDurable(false);
    WriteCopy(source.Path(), *m_out);
}

TScratchCopy::~TScratchCopy() = default;

void TScratchCopy::Commit() {
    // A scratch copy replaces one as large as itself: its blocks are freed
    // after the rename, not inside it.
    const std::string old = KeepOldFile(m_out->Target());
    try {
        m_out->Commit();
    } catch (const FileError& e) {
        // The name KeepOldFile returned is removed on both ways out, here at once and after a
        // success in the background. An empty name means there is none to remove.
        if (!old.empty()) ::unlink(old.c_str());
        throw FileError("对不起，复制文件失败：" + m_out->Target() + "（" + e.what() + "）");
    }
    if (!old.empty()) RemoveInBackground({old});
}

void CopyScratchFile(const TChipFileView& source, const std::string& target) { TScratchCopy(source, target).Commit(); }

// The result includes the dot: "/a.b/plan.TXT" gives ".txt". "/a.b/plan" gives nothing, since its
// last dot belongs to a folder. Only ASCII letters are lowered, whatever the locale.
std::string LowerExtension(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// `ext` needs its dot: "TXT" does not match "plan.txt", while ".TXT" does. An empty `ext` matches
// a path without an extension.
bool HasExtension(std::string_view path, std::string_view ext) {
    std::string want(ext);
    for (char& c : want)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return LowerExtension(path) == want;
}

namespace {

// The writer's block buffer.
constexpr size_t kBufferBytes = 1 << 20;
// Records between two looks at the cancel flag.
constexpr int64_t kPollEvery = 1 << 16;

}  // namespace

// ---------------------------------------------------------------------------
// TBetFileWriter

TBetFileWriter::TBetFileWriter(std::string target, IProgress* progress, int64_t maxRecords)
    : m_file(std::move(target)),
      m_placed(std::make_unique<TPlacedBlocks>()),
      m_progress(progress),
      m_maxRecords(maxRecords),
      m_nextPoll(kPollEvery) {
    m_file.Open();
    m_buffer.reserve(kBufferBytes);
    // The first flush sends these bytes to offset 0. When records are placed by index instead, the
    // buffer holds nothing else, and its flush in Finish touches only the header's place in block
    // 0.
    m_buffer.assign(TChipFileHeader::kSize, '\0');
}

TBetFileWriter::~TBetFileWriter() = default;

// The lower of the caller's maximum and what fits the file. With room for 2,000,000,000 bytes,
// 25-byte records and a maximum of 100,000,000, the answer is 80,000,000. Without a size yet, only
// the maximum counts.
int64_t TBetFileWriter::Capacity(int32_t recordSize) const {
    const int64_t bySize = recordSize > 0 ? (kMaxChipFileSize - TChipFileHeader::kSize) / recordSize : m_maxRecords;
    return std::min(m_maxRecords, bySize);
}

// The first size stands and a later call is ignored, because records already written lie at
// offsets computed from it.
void TBetFileWriter::SetRecordSize(int32_t size) {
    if (m_count > 0 || m_sizeFixed) return;
    m_recordSize = size;
    m_sizeFixed = true;
}

// Has to come before the first record, or its record size is ignored. Finish starts from this
// header and replaces the counts and the size, so the other words reach the new file.
void TBetFileWriter::SetHeaderTemplate(const TChipFileHeader& header) {
    m_template = header;
    m_hasTemplate = true;
    SetRecordSize(header.RecordSize);
}

// Decides before anything is written and leaves m_count to the caller. A stop is final: every
// later request is refused too.
bool TBetFileWriter::Room(size_t count) {
    if (m_stop != Stop::None) return false;
    if (m_count + static_cast<int64_t>(count) > Capacity(m_recordSize)) {
        m_stop = Stop::TooMany;
        return false;
    }
    if (m_count + static_cast<int64_t>(count) >= m_nextPoll) {
        // Progress and cancel are looked at once per kPollEvery (65,536) records at most: after a
        // look at 70,000 the next comes at 135,536 or later.
        m_nextPoll = m_count + static_cast<int64_t>(count) + kPollEvery;
        if (m_progress) {
            m_progress->SetPos(m_count + static_cast<int64_t>(count));
            if (m_progress->Cancelled()) {
                m_stop = Stop::Cancelled;
                return false;
            }
        }
    }
    return true;
}

// Without a size set beforehand the first text fixes it, so no later one may be longer: after a
// 5-byte text, one of 8 bytes stops the writer as TooLong.
bool TBetFileWriter::Add(std::string_view text) {
    if (!m_sizeFixed) SetRecordSize(static_cast<int32_t>(text.size()));
    if (m_stop != Stop::None) return false;
    if (static_cast<int64_t>(text.size()) > m_recordSize) {
        m_stop = Stop::TooLong;
        return false;
    }
    if (!Room(1)) return false;
    m_buffer.append(text);
    m_buffer.append(static_cast<size_t>(m_recordSize) - text.size(), ' ');
    ++m_count;
    if (m_buffer.size() >= kBufferBytes) Flush();
    return true;
}

// `data` must hold `count` records already padded to the record size, which has to be set before;
// neither is checked here.
bool TBetFileWriter::AddRecords(const char* data, size_t count) {
    if (count == 0) {
        // A stretch without bets still answers a cancel.
        if (m_stop == Stop::None && m_progress && m_progress->Cancelled()) m_stop = Stop::Cancelled;
        return m_stop == Stop::None;
    }
    if (!Room(count)) return false;
    const size_t bytes = count * static_cast<size_t>(m_recordSize);
    m_count += static_cast<int64_t>(count);
    if (bytes >= kBufferBytes / 4) {
        // A large block goes to the file as it is, without a copy.
        Flush();
        // The flush just before keeps the order: records still in the buffer belong ahead of
        // these.
        m_file.Write(std::string_view(data, bytes));
        Written(bytes);
        return true;
    }
    m_buffer.append(data, bytes);
    if (m_buffer.size() >= kBufferBytes) Flush();
    return true;
}

// Blocks written between two starts of the writeback.
constexpr int kBlocksPerWriteback =
    static_cast<int>(TBetFileWriter::kWritebackBytes / TBetFileWriter::kPlaceBlockBytes);

// The blocks records are placed into: a block is held until every byte of
// it has been placed, then written whole by the thread that placed the last
// bytes, and its memory kept for the next one. Only the blocks the threads
// are placing into are held (a few per thread).
struct TBetFileWriter::TPlacedBlocks {
    // Placed is a sum of bytes, not a map of them, so it shows a full block only if no byte is
    // placed twice.
    struct TBlock {
        std::unique_ptr<char[]> Bytes;
        size_t Placed = 0;
    };
    std::mutex Lock;
    std::unordered_map<int64_t, TBlock> Open;  // by block number
    std::vector<std::unique_ptr<char[]>> Spare;
    int Unstarted = 0;  // blocks written since the last writeback was started
    int64_t Bytes = 0;  // placed so far
};

// The file offset just past the last record that may be placed; NextBlock cuts a block's room off
// there.
int64_t TBetFileWriter::PlaceLimit() const {
    return TChipFileHeader::kSize + Capacity(m_recordSize) * m_recordSize;
}

// Creates the block at its first use. The lock covers the lookup, not the copying: the memory
// stays put until all its bytes are reported to BlockPlaced, so a thread may use the pointer until
// it reports its own.
char* TBetFileWriter::OpenBlock(int64_t number) const {
    TPlacedBlocks& placed = *m_placed;
    std::lock_guard guard(placed.Lock);
    TPlacedBlocks::TBlock& b = placed.Open[number];
    if (!b.Bytes) {
        if (placed.Spare.empty()) {
            // Left uninitialised, since only placed bytes get to the file: full blocks, and the
            // filled part of the last one.
            b.Bytes = std::make_unique_for_overwrite<char[]>(kPlaceBlockBytes);
        } else {
            b.Bytes = std::move(placed.Spare.back());
            placed.Spare.pop_back();
        }
        if (number == 0) {
            // The header's place, written at Finish.
            std::memset(b.Bytes.get(), 0, TChipFileHeader::kSize);
            // Counting the header's 32 bytes as placed lets block 0 reach the full size like any
            // other block.
            b.Placed = TChipFileHeader::kSize;
        }
    }
    return b.Bytes.get();
}

// The block must be open and the bytes already copied. The thread whose report makes it full takes
// it out of the map under the lock, so no other can write it, and then writes it without the lock
// while the others go on.
void TBetFileWriter::BlockPlaced(int64_t number, size_t bytes) const {
    TPlacedBlocks& placed = *m_placed;
    std::unique_ptr<char[]> whole;
    {
        // Threads copy disjoint bytes into a block; this lock orders every
        // copy before the block's write.
        std::lock_guard guard(placed.Lock);
        const auto it = placed.Open.find(number);
        it->second.Placed += bytes;
        placed.Bytes += static_cast<int64_t>(bytes);
        if (it->second.Placed != kPlaceBlockBytes) return;
        whole = std::move(it->second.Bytes);
        placed.Open.erase(it);
    }
    try {
        m_file.WriteAt(std::string_view(whole.get(), kPlaceBlockBytes),
                       number * static_cast<int64_t>(kPlaceBlockBytes));
    } catch (const FileError&) {
        throw FileError("对不起，写入投注结果失败：" + m_file.Target());
    }
    bool start = false;
    {
        std::lock_guard guard(placed.Lock);
        placed.Spare.push_back(std::move(whole));
        // The counter changes under the lock, so one thread alone sees it reach the mark and
        // starts the writeback.
        start = ++placed.Unstarted == kBlocksPerWriteback;
        if (start) placed.Unstarted = 0;
    }
    // The disk gets the blocks written so far while the pass goes on, so
    // the sync at its end waits for little more than the last blocks and
    // the journal.
    if (start) m_file.StartWriteback();
}

// Threads may call this at the same time if their index ranges do not overlap. The record size
// must be set before; m_count is not changed here.
void TBetFileWriter::PlaceRecords(int64_t index, const char* data, size_t count) const {
    if (count == 0) return;
    if (index < 0 || index + static_cast<int64_t>(count) > Capacity(m_recordSize))
        throw FileError("对不起，投注注数过多，超出了投注结果文件的容量（2GB）！");
    if (!m_file.Handle()) throw FileError("对不起，写入投注结果失败：" + m_file.Target());
    constexpr auto kBlock = static_cast<int64_t>(kPlaceBlockBytes);
    int64_t at = TChipFileHeader::kSize + index * m_recordSize;
    const int64_t end = at + static_cast<int64_t>(count) * m_recordSize;
    // A stretch is cut at block borders. If blocks had 1,000 bytes, three 25-byte records from
    // index 38 would run from 982 to 1,057: 18 bytes into block 0 and 57 into block 1.
    while (at < end) {
        const int64_t number = at / kBlock;
        const auto from = static_cast<size_t>(at - number * kBlock);
        const size_t bytes = std::min(kPlaceBlockBytes - from, static_cast<size_t>(end - at));
        std::memcpy(OpenBlock(number) + from, data, bytes);
        BlockPlaced(number, bytes);
        at += static_cast<int64_t>(bytes);
        data += bytes;
    }
}

TBetFileWriter::TPlacer::TPlacer(const TBetFileWriter& writer, int64_t index)
    : m_writer(writer),
      m_size(static_cast<size_t>(writer.m_recordSize)),
      m_next(TChipFileHeader::kSize + index * writer.m_recordSize) {
    // Only the lower end is checked here; a record past the upper end is refused by NextBlock.
    if (index < 0 || !writer.m_file.Handle()) throw FileError("对不起，写入投注结果失败：" + writer.Target());
}

// Copies a record that may not fit the current block: with 18 bytes left, a 25-byte record puts 18
// there and 7 at the start of the next. The lock is taken in NextBlock, not for each record.
void TBetFileWriter::TPlacer::Cross(const char* record) {
    for (size_t done = 0; done < m_size;) {
        if (m_room == 0) NextBlock();
        const size_t n = std::min(m_room, m_size - done);
        std::memcpy(m_at, record + done, n);
        m_at += n;
        m_room -= n;
        done += n;
    }
}

// Call this only when the current block has no room left, as the next position jumps to the
// following block's start. With no block open, it begins at m_next, which may lie inside a block.
void TBetFileWriter::TPlacer::NextBlock() {
    constexpr auto kBlock = static_cast<int64_t>(kPlaceBlockBytes);
    if (m_block >= 0) {
        m_writer.BlockPlaced(m_block, static_cast<size_t>(m_at - m_from));
        m_next = (m_block + 1) * kBlock;
    }
    // Cleared before the refusal below can throw, so that a later Done does not report the
    // finished block a second time.
    m_block = -1;
    // The block's room ends where the file must end: a record past it
    // comes back here and is refused.
    const int64_t number = m_next / kBlock;
    const int64_t room = std::min((number + 1) * kBlock, m_writer.PlaceLimit()) - m_next;
    if (room <= 0) throw FileError("对不起，投注注数过多，超出了投注结果文件的容量（2GB）！");
    m_from = m_at = m_writer.OpenBlock(number) + (m_next - number * kBlock);
    m_room = static_cast<size_t>(room);
    m_block = number;
}

// Reports the partly filled last block. Without that report its bytes stay uncounted and
// WritePlacedTail refuses the file. A second call does nothing.
void TBetFileWriter::TPlacer::Done() {
    if (m_block >= 0 && m_at > m_from) m_writer.BlockPlaced(m_block, static_cast<size_t>(m_at - m_from));
    m_block = -1;
    m_room = 0;
}

// Reads the blocks without the lock, so all placing threads must have ended before Finish.
void TBetFileWriter::WritePlacedTail() {
    if (!m_placedCount) return;
    TPlacedBlocks& placed = *m_placed;
    const int64_t end = TChipFileHeader::kSize + m_count * m_recordSize;
    constexpr auto kBlock = static_cast<int64_t>(kPlaceBlockBytes);
    const auto refused = [this] { return FileError("对不起，写入投注结果失败：" + m_file.Target()); };
    // A record never placed would leave bytes in the file nobody wrote: the
    // file is refused instead.
    if (placed.Bytes != end - TChipFileHeader::kSize) throw refused();
    for (const auto& [number, block] : placed.Open) {
        // Every block but the last was written once it was whole.
        const int64_t start = number * kBlock;
        // The last block must be filled exactly to the end of the file. With blocks of 1,000 bytes
        // and an end at 2,300, block 2 must hold 300; any other open block is a gap.
        const int64_t bytes = std::min(kBlock, end - start);
        if (bytes <= 0 || block.Placed != static_cast<size_t>(bytes)) throw refused();
        try {
            m_file.WriteAt(std::string_view(block.Bytes.get(), static_cast<size_t>(bytes)), start);
        } catch (const FileError&) {
            throw refused();
        }
    }
    placed.Open.clear();
    placed.Spare.clear();
}

void TBetFileWriter::Flush() {
    if (!m_buffer.empty()) m_file.Write(m_buffer);
    Written(m_buffer.size());
    m_buffer.clear();
}

// The counterpart, for appended records, of the block count in BlockPlaced: writing back early
// leaves less for the final sync.
void TBetFileWriter::Written(size_t bytes) {
    m_unstarted += bytes;
    if (m_unstarted < kWritebackBytes) return;
    m_unstarted = 0;
    m_file.StartWriteback();
}

// Completes the temporary file and leaves the target alone. A second call returns at once, which
// lets CommitPassPair use Commit after FinishPassPair has done this step.
void TBetFileWriter::Finish() {
    if (m_finished) return;
    // The header below goes over the place the first block kept for it.
    WritePlacedTail();
    Flush();
    TChipFileHeader h = m_template;
    h.TotalBets = h.RecordCount = static_cast<int32_t>(m_count);
    // Without records or a template the size becomes 0, which CheckHeader accepts for an empty
    // file. A template's size is kept even when no record follows.
    h.RecordSize = m_count > 0 || m_hasTemplate ? m_recordSize : 0;
    char raw[TChipFileHeader::kSize];
    h.Encode(raw);
    std::FILE* f = m_file.Handle();
    if (!f || std::fseek(f, 0, SEEK_SET) != 0 || std::fwrite(raw, 1, sizeof raw, f) != sizeof raw ||
        std::fseek(f, 0, SEEK_END) != 0 || std::fflush(f) != 0)
        throw FileError("对不起，写入投注结果失败：" + m_file.Target());
    m_finished = true;
}

// With `syncFolder` false the caller has to sync the folder itself, as CommitPassPair does once
// for both renames.
void TBetFileWriter::Commit(bool syncFolder) {
    Finish();
    m_file.Commit(syncFolder);
}

void TBetFileWriter::Discard() { m_file.Discard(); }

namespace {

// A static inside the function exists from its first use, whatever the order in which other
// statics are set up.
std::function<void()>& BetweenRenamesHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void TBetFileWriter::SetBetweenRenamesHook(std::function<void()> hook) { BetweenRenamesHook() = std::move(hook); }

// First half of ending a pass: both outputs are stamped, completed and synced, but no target is
// replaced yet. The stamp builds on the one the kept output's template brought along.
void TBetFileWriter::FinishPassPair(TBetFileWriter& removed, TBetFileWriter& kept) {
    const uint64_t stamp = NextPassStamp(PassStampOf(kept.m_template), kept.m_count, removed.m_count);
    for (TBetFileWriter* w : {&removed, &kept}) {
        // Must precede Finish, which encodes the template into the file and does nothing when
        // called again.
        SetPassStamp(w->m_template, stamp);
        w->Finish();
    }
    // Both outputs reach the disk before either replaces a file: a rename
    // is not ordered after the data by every file system (XFS, F2FS, NFS,
    // vfat, ext4 with data=writeback), and a power cut would leave the
    // user's bet file empty. The two are synced side by side.
    std::exception_ptr failed;
    // An exception that leaves a thread function ends the program, so it is carried over in
    // `failed`, which is read only after the join.
    std::thread other([&] {
        try {
            removed.m_file.Sync();
        } catch (...) {
            failed = std::current_exception();
        }
    });
    try {
        kept.m_file.Sync();
    } catch (...) {
        // Destroying a thread that has not been joined would end the program, so it is joined
        // before the exception goes on.
        other.join();
        throw;
    }
    other.join();
    if (failed) std::rethrow_exception(failed);
}

// Second half, to follow FinishPassPair: by itself, Commit would give the two files neither the
// common stamp nor the sync of both before the first rename.
void TBetFileWriter::CommitPassPair(TBetFileWriter& removed, TBetFileWriter& kept) {
    // The outputs of the pass before are as large as these: freeing them is
    // left to a background thread instead of the two renames.
    std::vector<std::string> old;
    for (const TBetFileWriter* w : {&removed, &kept})
        if (std::string name = KeepOldFile(w->Target()); !name.empty()) old.push_back(std::move(name));
    try {
        // The removed bets go first. If the pass is cut off after this rename, the old bet file is
        // still whole and RemovedBetsBelong sees differing stamps; in the other order the removed
        // bets could be in neither file.
        removed.Commit(false);
        if (BetweenRenamesHook()) BetweenRenamesHook()();
        kept.Commit(false);
    } catch (...) {
        for (const std::string& name : old) ::unlink(name.c_str());
        throw;
    }
    // One folder sync makes both renames durable (two when the files live
    // in different folders).
    const auto folder = [](const std::string& path) { return path.substr(0, path.rfind('/') + 1); };
    SyncFolderOf(kept.Target());
    if (folder(removed.Target()) != folder(kept.Target())) SyncFolderOf(removed.Target());
    RemoveInBackground(std::move(old));
}

}  // namespace vek
