#pragma once
// The bet result file: a 32-byte little-endian header followed by fixed-length
// bet-text records without line breaks; record i (from 0) starts at
// 32 + i × RecordSize. Every set of bets the program generates, filters,
// pages or saves lives in one. This is the byte level: reading and checking
// headers, whole-block reads and writes, page reads by seeking, and the
// writer every generation and filter pass writes a new file through.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/file_util.h"
#include "engine/common/lottery_types.h"

namespace vek {

struct TChipFileHeader {
    int32_t TotalBets = 0;      // single bets the file stands for
    int32_t RecordCount = 0;    // records that follow the header
    int32_t RecordSize = 0;     // bytes per record
    int32_t CompoundCount = 0;  // 0 in files written here
    uint8_t Reserved[16] = {};

    static constexpr int kSize = 32;
    // The 32 header bytes, little-endian whatever the host.
    void Encode(char* out) const;
    static TChipFileHeader Decode(const char* in);
};

// The bet file and the removed-bets file written by one pass carry the same
// stamp in the last eight reserved header bytes. A process that dies between the two
// renames leaves a removed-bets file whose stamp the bet file does not have:
// it is then recognised as belonging to a pass that never finished, instead
// of offering bets for recovery that are still in the bet file.
uint64_t PassStampOf(const TChipFileHeader& header);
void SetPassStamp(TChipFileHeader& header, uint64_t stamp);
// The stamp of a pass over a file stamped `previous` that kept and removed
// so many bets: never 0 (0: written before stamps, or by another program) and
// never `previous`. It depends on nothing else, so a pass writes the same
// bytes every time.
uint64_t NextPassStamp(uint64_t previous, int64_t kept, int64_t removed);
// Whether `removedFile` holds the bets removed from `betFile` as it is now:
// false only when the removed-bets file carries a stamp that the bet file
// does not. A file whose header cannot be read is left to its reader's
// error.
bool RemovedBetsBelong(const std::string& betFile, const std::string& removedFile);

// Records per page of the result list.
constexpr int kChipPageSize = 1000;
// A 60-number compound with both zones is under 400 characters; a header
// claiming records far longer is damaged, not a bet file.
constexpr int32_t kMaxRecordSize = 4096;
// The format counts and addresses in 32 bits: no file may pass 2 GiB. A
// larger file is refused by every reader (its records past 2 GiB cannot be
// counted), and a writer refuses to make one.
constexpr int64_t kMaxChipFileSize = 0x7FFFFFFF;
// The text for the user about a file that passes the limit.
std::string ChipFileTooLargeText(const std::string& path);

// Fixed-length records held in one block, so reading, sorting and writing a
// file of a million bets never allocates per record. Shorter texts are padded
// with blanks, which the readers trim; blanks sort before every digit, so
// padded records compare as their texts do.
class TChipRecords {
public:
    TChipRecords() = default;
    explicit TChipRecords(int32_t recordSize) : m_size(recordSize) {}

    int32_t RecordSize() const { return m_size; }
    size_t Count() const { return m_size > 0 ? m_data.size() / static_cast<size_t>(m_size) : 0; }
    bool Empty() const { return Count() == 0; }

    // The record's bytes as stored.
    std::string_view Raw(size_t i) const {
        return std::string_view(m_data).substr(i * static_cast<size_t>(m_size), static_cast<size_t>(m_size));
    }
    // The record's bet text: blanks and control bytes at either end dropped.
    std::string_view Text(size_t i) const;

    void Reserve(size_t count) { m_data.reserve(count * static_cast<size_t>(m_size)); }
    // Appends a text as one record, padded with blanks. A text longer than the
    // record is refused (false): a record is never cut.
    bool Add(std::string_view text);

    std::string& Data() { return m_data; }
    const std::string& Data() const { return m_data; }

    // One record per non-empty trimmed line; the record size is the longest
    // trimmed line, so lines of different lengths (compounds and singles
    // mixed) all stay whole.
    static TChipRecords FromLines(const TStrArrayChip& lines);

private:
    int32_t m_size = 0;
    std::string m_data;
};

// What a bet file holds according to its header and its size.
struct TChipFileInfo {
    TChipFileHeader Header;
    int64_t FileSize = 0;
};

// Reads and checks the header of a bet file, without its records: for
// readers of the counts alone. False with a text for the user in *error when
// the file is missing or a folder, shorter than a header, its header cannot
// be right (negative counts, record size 0 with records, a record size beyond
// any bet), or the header disagrees with the file's size in either direction
// (RecordCount × RecordSize + 32 bytes, no more and no less): a file cut
// short and a header that counts fewer records than follow are both damage.
bool ReadChipFileInfo(const std::string& path, TChipFileInfo& info, std::string* error = nullptr);

// Every way to read the records of a bet file goes through the door below:
// the header is checked as ReadChipFileInfo does, and every record read is
// held to `lottery` (the lottery the file belongs to) by TBetRecordCheck. A
// file that fails either is refused with FileError, its text for the user
// naming the file and the first bad record, and nothing of it is used.

// Every record of the file in one read.
TChipRecords LoadChipRecords(const std::string& path, const TLotteryInfo& lottery, TChipFileHeader* header = nullptr);

// Up to `count` records from record `first` (0-based): the header and those
// records are read and checked, nothing else, so a page costs one seek and
// one read whatever the file's size.
TChipRecords ReadChipRecordRange(const std::string& path, const TLotteryInfo& lottery, int64_t first, int64_t count,
                                 TChipFileHeader* header = nullptr);

// Replaces `path` with a bet file of the records: TotalBets and RecordCount
// are their number, CompoundCount and the reserved bytes 0. Written to a
// temporary file and renamed, so the old file stays whole on failure. Throws
// FileError, also when the file would pass the format's 2 GiB.
void SaveChipRecords(const std::string& path, const TChipRecords& records);

// A bet file mapped read-only: every record in place, without copying it
// into fresh memory. The constructor is the door for a whole file: it throws
// FileError (with a text for the user) unless the header agrees with the
// file's size and every record is a whole bet of `lottery`.
class TChipFileView {
public:
    TChipFileView(const std::string& path, const TLotteryInfo& lottery);
    ~TChipFileView();
    TChipFileView(const TChipFileView&) = delete;
    TChipFileView& operator=(const TChipFileView&) = delete;

    // For a reader that parses every record once anyway, through a
    // TBetRecordCheck of the same lottery, before it uses the record, and
    // refuses the file with BetRecordRefusal at the first one that is no bet
    // (the filter pass, whose judging is that parse): the header is checked
    // here, the records are left to that parse, so a pass reads its input
    // once.
    static std::unique_ptr<TChipFileView> OpenParsedByReader(const std::string& path, const TLotteryInfo& lottery);

    const std::string& Path() const { return m_path; }
    const TChipFileHeader& Header() const { return m_header; }
    int32_t RecordSize() const { return m_header.RecordSize; }
    size_t Count() const { return m_count; }
    const char* Records() const { return m_records; }
    std::string_view Raw(size_t i) const {
        return std::string_view(m_records + i * static_cast<size_t>(m_header.RecordSize),
                                static_cast<size_t>(m_header.RecordSize));
    }
    // The record's bet text, the padding blanks dropped.
    std::string_view Text(size_t i) const;

private:
    TChipFileView(const std::string& path, const TLotteryInfo& lottery, bool checkRecords);

    std::string m_path;
    TChipFileHeader m_header;
    size_t m_count = 0;
    void* m_map = nullptr;
    size_t m_mapSize = 0;
    const char* m_records = nullptr;
};

// Writes a bet file record by record through a temporary file beside the
// target and a small reused buffer; the target is replaced only by Commit,
// and stays as it was when the writer is destroyed without one.
class TChipFileWriter {
public:
    // Throws FileError when the temporary file cannot be created.
    TChipFileWriter(const std::string& path, int32_t recordSize);
    ~TChipFileWriter();
    TChipFileWriter(const TChipFileWriter&) = delete;
    TChipFileWriter& operator=(const TChipFileWriter&) = delete;

    // One record, blank-padded. False for a text longer than the record (a
    // record is never cut). Throws FileError when the file would pass 2 GiB.
    bool Add(std::string_view text);
    int64_t Count() const { return m_count; }
    // Header (TotalBets = RecordCount = the records added, unless given),
    // flush, rename over the target. Throws FileError.
    void Commit(int32_t totalBets = -1);

private:
    void Flush();

    AtomicFile m_file;
    int32_t m_size;
    int64_t m_count = 0;
    std::string m_buffer;
};

// Records in ascending text order.
void SortChipRecords(TChipRecords& records);
// A whole bet file of `lottery` sorted / shuffled and replaced through a
// temporary file; a damaged file throws FileError and stays as it was.
void SortChipFile(const std::string& path, const TLotteryInfo& lottery);
void ShuffleChipFile(const std::string& path, const TLotteryInfo& lottery, uint64_t seed);
// Records in a random order, every order equally likely for a given source
// of randomness (the seed).
void ShuffleChipRecords(TChipRecords& records, uint64_t seed);

// Copies the bet file `source` over `target` through a temporary file and a
// rename, once `source` has passed the door as a bet file of `lottery`.
// Throws FileError; a damaged source is refused with its text and the target
// stays as it was, as it does on any other failure.
void CopyFileReplacing(const std::string& source, const std::string& target, const TLotteryInfo& lottery);
// The same for a file its reader has opened through the door already.
void CopyFileReplacing(const TChipFileView& source, const std::string& target);
// The same for a scratch copy the program never reads back, of a file its
// reader has opened: it is not made durable (a crash may lose it without
// harm), and the file it replaces is freed in the background, so the copy
// costs little beside a filter pass.
void CopyScratchFile(const TChipFileView& source, const std::string& target);
// The same in two steps, for a reader that finds out only later whether the
// file holds bets alone (the filter pass, whose judging checks the records):
// the copy is written beside the target at once, and replaces it only at
// Commit. Dropped without Commit, it leaves the target as it was.
class TScratchCopy {
public:
    // Throws FileError.
    TScratchCopy(const TChipFileView& source, const std::string& target);
    ~TScratchCopy();
    TScratchCopy(const TScratchCopy&) = delete;
    TScratchCopy& operator=(const TScratchCopy&) = delete;
    // Throws FileError; the target then stays as it was.
    void Commit();

private:
    std::unique_ptr<AtomicFile> m_out;
};

// True when the file name ends in `ext` (".txt"), letters of either case.
bool HasExtension(std::string_view path, std::string_view ext);
// The extension with its point, lower case ("" when there is none).
std::string LowerExtension(std::string_view path);

class IProgress;

// One generation's output: fixed-length records written through a block
// buffer into a temporary file, a header placeholder first. The first record
// fixes the record size. Writing stops (and every later Add answers false)
// when the progress is cancelled, when the record limit or the format's
// 2 GiB would be passed, or when a text is longer than the record size.
class TBetFileWriter {
public:
    enum class Stop { None, Cancelled, TooMany, TooLong };

    // `maxRecords` is the most records the file may take (further bounded by
    // the format's 2 GiB). Throws FileError when the temporary file cannot be
    // made.
    TBetFileWriter(std::string target, IProgress* progress, int64_t maxRecords);
    // Removes the temporary file unless committed.
    ~TBetFileWriter();
    TBetFileWriter(const TBetFileWriter&) = delete;
    TBetFileWriter& operator=(const TBetFileWriter&) = delete;

    // Fixes the record size before the first record (a header-only file
    // still says 0).
    void SetRecordSize(int32_t size);
    // The header words to write besides the counts (record size, compound
    // count, reserved bytes), kept even when no record follows: a rewrite of
    // an existing file keeps its header.
    void SetHeaderTemplate(const TChipFileHeader& header);
    // One record, blank-padded to the record size.
    bool Add(std::string_view text);
    // `count` records of RecordSize bytes each, back to back.
    bool AddRecords(const char* data, size_t count);

    // For a writer whose records are placed by several threads at once, each
    // knowing where its records go: `count` records of RecordSize bytes at
    // record position `index` (from 0). Calls for different positions may run
    // side by side; they do not mix with Add. The records are gathered into
    // blocks of kPlaceBlockBytes at offsets that are multiples of it, and a
    // block goes to the temporary file in one write once every byte of it is
    // placed (the last one at Finish). Throws FileError, also when the file
    // would pass the format's 2 GiB (the capacity message).
    void PlaceRecords(int64_t index, const char* data, size_t count) const;
    // The same for one thread's records at consecutive positions from
    // `index`, handed over one at a time and copied straight into the blocks
    // (no buffer of the caller's in between). Done() hands the last bytes
    // over; a placer dropped without it (an exception on the way) has placed
    // only what it handed over before. Throws FileError as PlaceRecords does.
    class TPlacer {
    public:
        TPlacer(const TBetFileWriter& writer, int64_t index);
        TPlacer(const TPlacer&) = delete;
        TPlacer& operator=(const TPlacer&) = delete;
        // RecordSize bytes.
        void Add(const char* record) {
            if (m_room < m_size) return Cross(record);
            std::memcpy(m_at, record, m_size);
            m_at += m_size;
            m_room -= m_size;
        }
        void Done();

    private:
        // A record that starts or ends in the next block.
        void Cross(const char* record);
        void NextBlock();

        const TBetFileWriter& m_writer;
        size_t m_size;
        int64_t m_next;      // the file offset of the first byte, until a block is open
        int64_t m_block = -1;  // the block being filled
        char* m_from = nullptr;  // where this placer began in it
        char* m_at = nullptr;
        size_t m_room = 0;  // bytes it may still take
    };
    // Then the number of records placed, before Finish: every record below it
    // must have been placed once, or Finish throws FileError.
    void SetPlacedCount(int64_t count) {
        m_count = count;
        m_placedCount = true;
    }
    // Whole, aligned blocks let the kernel keep the file's pages in large
    // folios: the sync then hands the disk a few large segments instead of
    // thousands of small ones (on a virtual disk whose queue takes a fixed
    // number of segments, the writes of small pieces queue behind each other
    // and the sync takes twice as long). Larger blocks sync no faster, and
    // while threads that share a core fill them they fall out of the cache.
    static constexpr size_t kPlaceBlockBytes = size_t{64} << 10;
    // The disk is started on the placed blocks, and on records added in
    // order, every so many bytes written (sync_file_range), so that the
    // sync at the end has little left.
    static constexpr size_t kWritebackBytes = size_t{4} << 20;

    int64_t Count() const { return m_count; }
    int32_t RecordSize() const { return m_recordSize; }
    Stop Stopped() const { return m_stop; }
    // The most records this file can still take in all (the limit or 2 GiB).
    int64_t Capacity(int32_t recordSize) const;

    // Flushes the records and writes the header (TotalBets = RecordCount =
    // Count, RecordSize 0 without records). The file stays under TempPath()
    // and can be read from there. Throws FileError.
    void Finish();
    // Finish (when not done), sync and rename over the target; the folder
    // is synced too unless `syncFolder` is false. Throws FileError.
    void Commit(bool syncFolder = true);
    void Discard();
    // The two outputs of a pass whose header template is the input's: both
    // get the pass's stamp (chip_file.h), are finished and synced to the
    // disk (side by side), so that they can replace the old files durably.
    static void FinishPassPair(TBetFileWriter& removed, TBetFileWriter& kept);
    // Then the removed bets are renamed over their target before the kept
    // ones, so a rename that fails leaves the bet file as it was, and a
    // process that dies in between leaves a removed-bets file that is
    // recognised as not belonging to the bet file. The folder is synced
    // once after both renames.
    static void CommitPassPair(TBetFileWriter& removed, TBetFileWriter& kept);
    // Tests stop a pass between the two renames, as a killed process would.
    static void SetBetweenRenamesHook(std::function<void()> hook);
    const std::string& TempPath() const { return m_file.TempPath(); }
    const std::string& Target() const { return m_file.Target(); }

private:
    struct TPlacedBlocks;

    bool Room(size_t count);
    void Flush();
    // Records added in order went to the file: the disk is started on them
    // every kWritebackBytes.
    void Written(size_t bytes);
    // Writes the placed blocks not yet written (the file's last one).
    void WritePlacedTail();
    // The placed blocks: the memory of block `number`, and `bytes` more of
    // it placed (written to the file once all of it is).
    char* OpenBlock(int64_t number) const;
    void BlockPlaced(int64_t number, size_t bytes) const;
    // The file offset no placed record may pass (the limit or 2 GiB).
    int64_t PlaceLimit() const;

    AtomicFile m_file;
    std::unique_ptr<TPlacedBlocks> m_placed;
    IProgress* m_progress;
    int64_t m_maxRecords;
    int64_t m_count = 0;
    int64_t m_nextPoll = 0;
    int32_t m_recordSize = 0;
    bool m_sizeFixed = false;
    bool m_hasTemplate = false;
    bool m_finished = false;
    bool m_placedCount = false;
    TChipFileHeader m_template;
    Stop m_stop = Stop::None;
    std::string m_buffer;
    size_t m_unstarted = 0;  // bytes written in order since the disk was last started
};

}  // namespace vek
