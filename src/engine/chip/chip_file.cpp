#include "chip/chip_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "common/errors.h"
#include "common/file_util.h"

namespace vek {

namespace {

void PutLe32(char* out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>((u >> 8) & 0xFF);
    out[2] = static_cast<char>((u >> 16) & 0xFF);
    out[3] = static_cast<char>((u >> 24) & 0xFF);
}

int32_t GetLe32(const char* in) {
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string DamagedText(const std::string& path, const std::string& why) {
    return "对不起，投注结果文件格式错误或文件已损坏（" + why + "）：" + path;
}

bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Opens the file and checks its header; the stream is left after the header.
FilePtr OpenChecked(const std::string& path, TChipFileInfo& info) {
    std::string error;
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        throw FileError(FileExists(path) ? "对不起，打开文件失败：" + path : "对不起，文件不存在：" + path);
    }
    struct stat st {};
    if (::fstat(::fileno(f.get()), &st) != 0) throw FileError("对不起，打开文件失败：" + path);
    info.FileSize = static_cast<int64_t>(st.st_size);
    char raw[TChipFileHeader::kSize];
    if (info.FileSize < TChipFileHeader::kSize ||
        std::fread(raw, 1, sizeof raw, f.get()) != sizeof raw) {
        throw FileError(DamagedText(path, "文件不足32字节的文件头"));
    }
    info.Header = TChipFileHeader::Decode(raw);
    const TChipFileHeader& h = info.Header;
    if (h.RecordCount < 0) throw FileError(DamagedText(path, "记录数为负数"));
    if (h.RecordSize < 0 || h.RecordSize > kMaxRecordSize)
        throw FileError(DamagedText(path, "记录长度 " + std::to_string(h.RecordSize) + " 不可能"));
    if (h.RecordSize == 0 && h.RecordCount > 0)
        throw FileError(DamagedText(path, "记录长度为0却有记录"));
    if (h.RecordSize == 0) {
        info.CompleteRecords = 0;
    } else {
        const int64_t room = (info.FileSize - TChipFileHeader::kSize) / h.RecordSize;
        info.CompleteRecords = room < h.RecordCount ? room : h.RecordCount;
    }
    return f;
}

void ReadBlock(std::FILE* f, std::string& into, size_t bytes, const std::string& path) {
    into.resize(bytes);
    if (bytes > 0 && std::fread(into.data(), 1, bytes, f) != bytes)
        throw FileError("对不起，读取文件失败：" + path);
}

}  // namespace

void TChipFileHeader::Encode(char* out) const {
    PutLe32(out, TotalBets);
    PutLe32(out + 4, RecordCount);
    PutLe32(out + 8, RecordSize);
    PutLe32(out + 12, CompoundCount);
    std::memcpy(out + 16, Reserved, sizeof Reserved);
}

TChipFileHeader TChipFileHeader::Decode(const char* in) {
    TChipFileHeader h;
    h.TotalBets = GetLe32(in);
    h.RecordCount = GetLe32(in + 4);
    h.RecordSize = GetLe32(in + 8);
    h.CompoundCount = GetLe32(in + 12);
    std::memcpy(h.Reserved, in + 16, sizeof h.Reserved);
    return h;
}

std::string_view TChipRecords::Text(size_t i) const {
    std::string_view r = Raw(i);
    size_t b = 0, e = r.size();
    while (b < e && IsBlankByte(r[b])) ++b;
    while (e > b && IsBlankByte(r[e - 1])) --e;
    return r.substr(b, e - b);
}

bool TChipRecords::Add(std::string_view text) {
    if (m_size <= 0 || text.size() > static_cast<size_t>(m_size)) return false;
    m_data.append(text);
    m_data.append(static_cast<size_t>(m_size) - text.size(), ' ');
    return true;
}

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

bool ReadChipFileInfo(const std::string& path, TChipFileInfo& info, std::string* error) {
    try {
        OpenChecked(path, info);
        return true;
    } catch (const FileError& e) {
        if (error) *error = e.what();
        return false;
    }
}

TChipRecords LoadChipRecords(const std::string& path, TChipFileHeader* header) {
    TChipFileInfo info;
    FilePtr f = OpenChecked(path, info);
    const TChipFileHeader& h = info.Header;
    if (info.CompleteRecords < h.RecordCount) {
        throw FileError(DamagedText(path, "文件头记录数为 " + std::to_string(h.RecordCount) + "，第 " +
                                              std::to_string(info.CompleteRecords + 1) + " 条记录不完整"));
    }
    TChipRecords out(h.RecordSize);
    ReadBlock(f.get(), out.Data(), static_cast<size_t>(h.RecordCount) * static_cast<size_t>(h.RecordSize), path);
    if (header) *header = h;
    return out;
}

TChipRecords ReadChipRecordRange(const std::string& path, int64_t first, int64_t count,
                                 TChipFileHeader* header) {
    TChipFileInfo info;
    FilePtr f = OpenChecked(path, info);
    const TChipFileHeader& h = info.Header;
    if (header) *header = h;
    TChipRecords out(h.RecordSize);
    if (first < 0 || count <= 0 || first >= info.CompleteRecords) return out;
    const int64_t n = std::min(count, info.CompleteRecords - first);
    if (::fseeko(f.get(), static_cast<off_t>(TChipFileHeader::kSize + first * h.RecordSize), SEEK_SET) != 0)
        throw FileError("对不起，读取文件失败：" + path);
    ReadBlock(f.get(), out.Data(), static_cast<size_t>(n * h.RecordSize), path);
    return out;
}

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

namespace {

void Reorder(TChipRecords& records, const std::vector<uint32_t>& order) {
    const size_t size = static_cast<size_t>(records.RecordSize());
    std::string out(records.Data().size(), '\0');
    const char* data = records.Data().data();
    for (size_t i = 0; i < order.size(); ++i) std::memcpy(out.data() + i * size, data + order[i] * size, size);
    records.Data().swap(out);
}

}  // namespace

void SortChipRecords(TChipRecords& records) {
    const size_t n = records.Count();
    if (n < 2) return;
    const size_t size = static_cast<size_t>(records.RecordSize());
    const char* data = records.Data().data();
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [data, size](uint32_t a, uint32_t b) {
        return std::memcmp(data + a * size, data + b * size, size) < 0;
    });
    Reorder(records, order);
}

void ShuffleChipRecords(TChipRecords& records, uint64_t seed) {
    const size_t n = records.Count();
    if (n < 2) return;
    std::mt19937_64 rng(seed);
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    for (size_t i = n - 1; i > 0; --i) {
        std::uniform_int_distribution<size_t> pick(0, i);
        std::swap(order[i], order[pick(rng)]);
    }
    Reorder(records, order);
}

void CopyFileReplacing(const std::string& source, const std::string& target) {
    FilePtr in(std::fopen(source.c_str(), "rb"));
    if (!in) throw FileError("对不起，打开文件失败：" + source);
    AtomicFile out(target);
    out.Open();
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in.get())) > 0) out.Write(std::string_view(buf, n));
    if (std::ferror(in.get())) throw FileError("对不起，读取文件失败：" + source);
    out.Commit();
}

std::string LowerExtension(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

bool HasExtension(std::string_view path, std::string_view ext) {
    std::string want(ext);
    for (char& c : want)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return LowerExtension(path) == want;
}

}  // namespace vek
