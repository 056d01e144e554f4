#pragma once
// Whole-file reads and the one way files are replaced: written to a temporary
// file in the same folder and renamed over the old one, so a file is never
// left half-written and a failed or cancelled operation leaves it as it was.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// No file this program reads whole comes near this size; a larger one is
// another kind of file (or a file with a hole punched to gigabytes), and
// reading it would take minutes and gigabytes of memory.
inline constexpr int64_t kMaxWholeFileBytes = int64_t{1} << 30;

// The whole file as bytes. A file larger than `maxBytes` is refused by its
// size before a byte is read (TooLargeFileText), a folder by what it is
// (FolderNotFileText). Throws FileError.
std::string ReadFileBytes(const std::string& path, int64_t maxBytes = kMaxWholeFileBytes);

// A text file read in blocks that stops at the first line longer than
// `maxLine` bytes: a file of one endless line (binary data, a hole) costs a
// block, not the whole file. Size and folder rules as ReadFileBytes.
struct TBoundedText {
    std::string Bytes;  // the whole file, or the lines before the long one
    int64_t LongLine = 0;  // the number (from 1) of the line that was too long; 0 when none was
};
TBoundedText ReadFileBytesLineBounded(const std::string& path, size_t maxLine, int64_t maxBytes);

// Replaces `path` with exactly `bytes` (temporary file + fsync + rename).
// Throws FileError; on failure the old file is untouched.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

bool FileExists(const std::string& path);
// A folder (or a link to one) at `path`.
bool IsFolder(const std::string& path);
// The refusal of a folder given where a file is expected.
std::string FolderNotFileText(const std::string& path);
// The refusal of a file that is not there: `missing` ("投注结果为空，请先进行投注
// 操作！" …), or the folder refusal when a folder holds its name; a user
// sent to make the file again would only meet the folder.
std::string MissingFileText(const std::string& path, std::string_view missing);
// The refusal of a file that could not be opened for reading, in words a user
// can act on (no read permission, no such file, …); `err` is the errno of the
// failed open.
std::string CannotOpenFileText(const std::string& path, int err);
// The same for a file opened to be read and written (a database, a store):
// a file the user may only read is refused for want of the right to write.
std::string CannotOpenReadWriteText(const std::string& path, int err);
// The refusal of a file that was opened but could not be read to its end (an
// input/output error of the disk or share); `err` is the errno of the failed
// read.
std::string CannotReadFileText(const std::string& path, int err);
// Size in bytes; 0 for a missing file or one that is not a regular file.
int64_t FileSize(const std::string& path);

// Settings, batch lists and templates stay far below this; a larger file is
// another kind of file, and reading it whole would take minutes and
// gigabytes.
inline constexpr int64_t kMaxSettingsFileBytes = 4 << 20;
// Plans and filter sets (and a condition dialog's own filter-set files) hold
// the media filter's rows beside every other condition: as many rows as the
// largest media file holds (16 MB, see kMaxMediaFileBytes), with the room of
// a settings file for the rest. Whatever the media dialog hands over must
// save into a plan and load again.
inline constexpr int64_t kMaxPlanFileBytes = (int64_t{16} << 20) + kMaxSettingsFileBytes;
// The refusal of a file over kMaxSettingsFileBytes.
std::string TooLargeSettingsFileText(const std::string& path);
// The refusal of a file over `maxBytes`, the limit given in MB or GB.
std::string TooLargeFileText(const std::string& path, int64_t maxBytes);
// Every file the program writes it must read back: a writer whose content
// would pass what its readers take refuses before a byte is written, with
// this text, and the old file stays as it was. It names no file: the one
// written may be a temporary beside the one the user chose.
std::string TooLargeToWriteText(int64_t maxBytes);
// Throws FileError(TooLargeToWriteText) when `size` passes `maxBytes`.
void CheckWriteSize(int64_t size, int64_t maxBytes);

// Gives the user write permission on an existing file (what clearing the
// read-only attribute was on the old system). A missing file is left alone.
// False when the permission could not be changed.
bool MakeUserWritable(const std::string& path);

// A name beside `target` for a file being written: target + "." + tag + the
// process id + "_" + a counter. Such names left by a process that died are
// removed by the next write into their folder (SweepDeadTemporaries).
std::string TemporaryNameBeside(const std::string& target, std::string_view tag);
// Removes the temporaries of processes that are no longer running from
// `folder` (a look through one folder: cheap beside any write). Returns how
// many files were removed.
int SweepDeadTemporaries(const std::string& folder);
// Removes what a killed run can leave beside a working file under a fixed
// name, which no process id marks as dead: "<file>.~append.vek", where
// 追加 of earlier builds staged the bets it appended. Only the run that holds
// the program folder's working files calls it, at its start. Returns how
// many files were removed.
int SweepWorkFileScratch(const std::vector<std::string>& workFiles);

// A second name (a hard link beside it, tagged "old") for the file at `path`,
// so that renaming a new file over `path` does not free the old one's blocks
// inside rename(), which takes milliseconds for a large file. Empty when there
// is no regular file there or no link can be made.
std::string KeepOldFile(const std::string& path);
// Unlinks such names at once and frees their blocks in the background (one
// batch at a time; the previous batch is waited for first), in a child
// process, so that ending the program never waits for it. A name a crash
// leaves behind is swept with the other temporaries.
void RemoveInBackground(std::vector<std::string> paths);
// Waits until the blocks of every batch are held by the child process that
// frees them (a fork, not the freeing): a process that ends right after it
// neither leaves work undone nor waits for the kernel to free them.
void HandOffRemovals();
// Waits until every background removal is done.
void FinishRemovals();

// The calls that make a replacement durable: the new file's data reach the
// disk before its rename, and the rename reaches it after. Every replacement
// of a bet file or a user's file goes through them, whatever the file
// system promises on its own. Tests put in one that records the calls (or
// fails them); everything else uses the system's.
class TDurableCalls {
public:
    virtual ~TDurableCalls() = default;
    virtual int DataSync(int fd, const std::string& path);               // fdatasync
    virtual int Rename(const std::string& from, const std::string& to);  // rename
    virtual int FolderSync(int fd, const std::string& folder);           // fsync of the folder
    // pwrite: the writes of records placed by several threads, which decide
    // how the file lies in the page cache and so what its sync costs.
    virtual long WriteAt(int fd, const char* data, size_t bytes, int64_t offset);
    // sync_file_range(SYNC_FILE_RANGE_WRITE) over the whole file: the disk
    // starts on the data written so far, the sync later waits for it.
    virtual int StartWriteback(int fd);
};
// nullptr puts the system's calls back. Returns the previous ones.
TDurableCalls* SetDurableCalls(TDurableCalls* calls);

// Replaces `target` by the finished file `source` beside it: the source's
// data synced, the target's permissions kept, renamed, the folder synced, so
// a power cut leaves the old file or the new one, never an empty one.
// Throws FileError; the target is then untouched and the source is left to
// the caller.
void ReplaceDurably(const std::string& source, const std::string& target);
// Puts a copy of `source` at `target`: written beside it under a temporary
// name the sweep knows, made writable by its owner (an installed source may
// be read-only), synced and renamed into place. Throws FileError; `target`
// is then as it was.
void CopyFileDurably(const std::string& source, const std::string& target);
// Makes a rename to `path` durable by syncing the folder that holds it (a
// failure loses nothing already written and is not reported).
void SyncFolderOf(const std::string& path);

// A file being written under a temporary name beside its target. Commit()
// flushes it and renames it over the target; destroying it uncommitted removes
// the temporary file and leaves the target as it was. A target that is a
// symbolic link has the file it points to replaced, so the link survives.
class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Opens the temporary file (mode "wb"). Throws FileError.
    std::FILE* Open();
    std::FILE* Handle() const { return m_file; }
    const std::string& TempPath() const { return m_temp; }
    const std::string& Target() const { return m_target; }

    void Write(std::string_view bytes);
    // Writes straight to the temporary file at `offset`, past the buffer of
    // Write (a caller keeps the two apart); several threads may write at
    // once. Like bytes written through Handle(), they are made durable by a
    // later Sync or Commit. Throws FileError.
    void WriteAt(std::string_view bytes, int64_t offset) const;
    // Starts writing what has reached the temporary file to the disk without
    // waiting for it, so that Sync has less left to wait for (nothing for a
    // file that is not durable). Safe beside WriteAt.
    void StartWriteback() const;
    // Flush and sync what was written so far (several files of one
    // operation can be made durable at once, on different threads). Bytes
    // written through Handle() afterwards must be followed by another Sync.
    // Throws FileError.
    void Sync();
    // Flush, sync (unless Sync has already made every byte durable), close
    // and rename over the target, then sync the folder unless `syncFolder`
    // is false (a caller renaming several files into one folder syncs it
    // once afterwards with SyncFolderOf). Throws FileError.
    void Commit(bool syncFolder = true);
    // Close and remove the temporary file.
    void Discard();
    // For a file nothing reads back after a crash: Commit neither fsyncs it
    // nor its folder.
    void SetDurable(bool durable) { m_durable = durable; }

private:
    std::string m_target;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    bool m_synced = false;  // nothing was written since the last Sync
    bool m_durable = true;
};

}  // namespace vek
