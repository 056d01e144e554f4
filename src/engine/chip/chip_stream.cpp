#include "engine/chip/chip_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <climits>
#include <exception>
#include <vector>

#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"

namespace vek {

namespace {

std::string RewriteNameFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".~rw" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

int64_t OpenFileSize(std::FILE* f) {
    std::fflush(f);
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_size);
}

}  // namespace

TChipStreamBase::TChipStreamBase(std::string fileName, int32_t initialRecordSize)
    : m_fileName(std::move(fileName)) {
    InitHeader(initialRecordSize);
    if (FileExists(m_fileName)) {
        m_file = std::fopen(m_fileName.c_str(), "r+b");
        if (!m_file) throw FileError("对不起，打开文件失败：" + m_fileName);
        char raw[TChipFileHeader::kSize];
        if (std::fread(raw, 1, sizeof raw, m_file) != sizeof raw) {
            std::fclose(m_file);
            m_file = nullptr;
            throw FileError("对不起，投注结果文件格式错误或文件已损坏（文件不足32字节的文件头）：" + m_fileName);
        }
        if (OpenFileSize(m_file) > kMaxChipFileSize) {
            std::fclose(m_file);
            m_file = nullptr;
            throw FileError(ChipFileTooLargeText(m_fileName));
        }
        const TChipFileHeader h = TChipFileHeader::Decode(raw);
        if (h.RecordCount < 0 || h.RecordSize < 0 || h.RecordSize > kMaxRecordSize ||
            (h.RecordSize == 0 && h.RecordCount > 0)) {
            std::fclose(m_file);
            m_file = nullptr;
            throw FileError("对不起，投注结果文件格式错误或文件已损坏（文件头不正确）：" + m_fileName);
        }
        Header = h;
    } else {
        m_file = std::fopen(m_fileName.c_str(), "w+b");
        if (!m_file) throw FileError("对不起，创建文件失败：" + m_fileName);
        WriteHeader();
    }
}

TChipStreamBase::~TChipStreamBase() {
    try {
        if (!m_rewritePath.empty() && std::uncaught_exceptions() > m_uncaughtAtClear) {
            Discard();
        } else {
            Close();
        }
    } catch (...) {
        Discard();
    }
}

void TChipStreamBase::InitHeader(int32_t recordSize) {
    Header = TChipFileHeader{};
    Header.RecordSize = recordSize;
}

void TChipStreamBase::WriteHeader() {
    if (!m_file) throw FileError("对不起，文件未打开：" + m_fileName);
    const off_t pos = ::ftello(m_file);
    char raw[TChipFileHeader::kSize];
    Header.Encode(raw);
    if (::fseeko(m_file, 0, SEEK_SET) != 0 || std::fwrite(raw, 1, sizeof raw, m_file) != sizeof raw)
        throw FileError("对不起，写入文件失败：" + m_fileName);
    if (pos > 0) ::fseeko(m_file, pos, SEEK_SET);
}

int32_t TChipStreamBase::RecountRecords() {
    const int64_t size = m_file ? OpenFileSize(m_file) : 0;
    int64_t count = 0;
    if (Header.RecordSize > 0 && size > TChipFileHeader::kSize)
        count = (size - TChipFileHeader::kSize) / Header.RecordSize;
    Header.RecordCount = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
    return Header.RecordCount;
}

void TChipStreamBase::Clear() {
    if (m_rewritePath.empty()) {
        const std::string temp = RewriteNameFor(m_fileName);
        std::FILE* f = std::fopen(temp.c_str(), "w+b");
        if (!f) throw FileError("对不起，创建文件失败：" + temp);
        if (m_file) std::fclose(m_file);  // the old file stays as it is until Close
        m_file = f;
        m_rewritePath = temp;
        m_uncaughtAtClear = std::uncaught_exceptions();
    } else {
        std::fflush(m_file);
        if (::ftruncate(::fileno(m_file), 0) != 0) throw FileError("对不起，写入文件失败：" + m_rewritePath);
    }
    Header.TotalBets = Header.RecordCount = Header.CompoundCount = 0;
    ::fseeko(m_file, 0, SEEK_SET);
    WriteHeader();
    ::fseeko(m_file, TChipFileHeader::kSize, SEEK_SET);
}

void TChipStreamBase::Close() {
    if (!m_file) return;
    WriteHeader();
    bool ok = std::fflush(m_file) == 0;
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (m_rewritePath.empty()) {
        if (!ok) throw FileError("对不起，写入文件失败：" + m_fileName);
        return;
    }
    const std::string temp = std::move(m_rewritePath);
    m_rewritePath.clear();
    try {
        if (!ok) throw FileError(temp);
        ReplaceDurably(temp, m_fileName);
    } catch (const FileError&) {
        ::unlink(temp.c_str());
        throw FileError("对不起，写入文件失败：" + m_fileName);
    }
}

void TChipStreamBase::Discard() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_rewritePath.empty()) {
        ::unlink(m_rewritePath.c_str());
        m_rewritePath.clear();
    }
}

void TChipStreamBase::ForEachRecord(const std::function<void(std::string_view)>& each) {
    if (!m_file) throw FileError("对不起，文件未打开：" + m_fileName);
    const int64_t count = Header.RecordCount;
    const int64_t size = Header.RecordSize;
    if (count <= 0) return;
    if (size <= 0) throw FileError("对不起，投注结果文件格式错误或文件已损坏（记录长度为0却有记录）：" + m_fileName);
    const int64_t have = (OpenFileSize(m_file) - TChipFileHeader::kSize) / size;
    if (have < count) {
        throw FileError("对不起，投注结果文件格式错误或文件已损坏（文件头记录数为 " + std::to_string(count) + "，第 " +
                        std::to_string(std::max<int64_t>(have, 0) + 1) + " 条记录不完整）：" + m_fileName);
    }
    if (::fseeko(m_file, TChipFileHeader::kSize, SEEK_SET) != 0) throw FileError("对不起，读取文件失败：" + m_fileName);
    const int64_t perBlock = std::max<int64_t>(1, (1 << 20) / size);
    std::string block;
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(perBlock, count - done);
        block.resize(static_cast<size_t>(n * size));
        if (std::fread(block.data(), 1, block.size(), m_file) != block.size())
            throw FileError("对不起，读取文件失败：" + m_fileName);
        for (int64_t i = 0; i < n; ++i)
            each(std::string_view(block).substr(static_cast<size_t>(i * size), static_cast<size_t>(size)));
        done += n;
    }
}

std::string TChipStream::GetText(std::string_view separator) {
    std::string out;
    bool first = true;
    ForEachRecord([&](std::string_view raw) {
        if (!first) out += separator;
        first = false;
        out += RecordText(raw);
    });
    return out;
}

void TChipStream::ReadAll(TArrBinChipF& records) {
    records.clear();
    records.reserve(static_cast<size_t>(std::max(Header.RecordCount, 0)));
    ForEachRecord([&](std::string_view raw) { records.emplace_back(raw.begin(), raw.end()); });
}

bool TChipStream::WriteChipText(std::string_view) { return false; }

std::string TChipStream::RecordText(std::string_view raw) const {
    if (raw.size() == 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
        const auto v = static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                            (uint32_t{p[3]} << 24));
        return std::to_string(v);
    }
    return std::string(raw);
}

void TVekChipStream::ReadAll(TArrBinChipF& records) {
    records.clear();
    records.reserve(static_cast<size_t>(std::max(Header.RecordCount, 0)));
    // The stream knows no lottery: a record must be bet text padded with
    // blanks (zero bytes are damage, not padding).
    const TBetRecordCheck check{TLotteryInfo{}};
    TChipView view;
    ForEachRecord([&](std::string_view raw) {
        if (!check.ToView(raw, view))
            throw ConversionError(TBetRecordCheck::RefusalText(static_cast<int64_t>(records.size()) + 1, raw, FileName()));
        TByteArrayChip& nums = records.emplace_back(view.A, view.A + view.ACount);
        nums.insert(nums.end(), view.B, view.B + view.BCount);
    });
}

bool TVekChipStream::WriteChipText(std::string_view text) {
    const int32_t size = Header.RecordSize;
    if (!File() || size <= 0 || text.size() > static_cast<size_t>(size)) return false;
    std::string record(text);
    record.append(static_cast<size_t>(size) - text.size(), ' ');
    ::fseeko(File(), 0, SEEK_CUR);  // a write may follow a read on the same stream
    if (std::fwrite(record.data(), 1, record.size(), File()) != record.size())
        throw FileError("对不起，写入文件失败：" + FileName());
    return true;
}

std::string TVekChipStream::RecordText(std::string_view raw) const {
    // Only the blanks a record is padded with: a zero byte is part of what
    // the record holds (damage), never the end of a bet.
    size_t b = 0, e = raw.size();
    while (b < e && raw[b] == ' ') ++b;
    while (e > b && raw[e - 1] == ' ') --e;
    return std::string(raw.substr(b, e - b));
}

}  // namespace vek
