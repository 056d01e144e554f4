#pragma once
// Undo snapshots of the current bet file. Every command that rewrites the
// bet file first copies it into a snapshot; undo ("过滤恢复") copies the
// newest one back. The snapshots are whole-file copies in a ring of numbered
// files in the program folder ("~undo1.int" …), deleted with the other "~"
// files when the program ends.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {
class TChipFileView;
}

namespace vek {

class TUnDoList {
public:
    // `folder` holds the slot files; `curTZFile` is the bet file snapshots
    // are taken of and restored to.
    TUnDoList(std::string folder, std::string curTZFile);
    TUnDoList(const TUnDoList&) = delete;
    TUnDoList& operator=(const TUnDoList&) = delete;

    // Number of slots, at least 1 (the program passes SYSTEM/RecordEdit; 0
    // or a missing key gives 1). Changing it keeps the newest snapshots that
    // fit, in order, so an undo never restores a slot left over from another
    // capacity; the same value only rebuilds the file names.
    void SetCapacity(int n);
    void BuildFileNames();
    // Copies the bet file into the next slot, as the bets of the list's own
    // lottery (SetListLottery; `lottery` while none is set). True when the
    // bet file existed. A snapshot taken without a bet file restores to "no
    // bet file"; a damaged bet file is not copied (the slot then restores
    // nothing). A readable list that cannot be copied throws FileError, so
    // the command stops before it replaces the list.
    //
    // The snapshot waits beside the slots ("~undo.int") and joins the ring
    // only once the bet file has changed since: a command that refuses after
    // taking it replaces nothing, and the ring (with what it held before)
    // stays as it was. Every later call settles that first.
    bool SaveSnapshot(const TLotteryInfo& lottery);
    // The same when the bet file is open in `current` (every record of it
    // checked by its reader), which is copied without a second check.
    bool SaveSnapshot(const TChipFileView& current, const TLotteryInfo& lottery);
    // Copies the newest snapshot not yet restored back over the bet file.
    // True while a further undo step is available; with none left (or no
    // snapshot at all) nothing is restored and the answer is false.
    bool Undo();

    // What the last Undo brought back.
    enum class Restored : uint8_t { Nothing, Bets, NoBets };
    Restored LastRestored() const { return m_restored; }
    // The lottery of the bets it brought back (as they were when taken).
    const TLotteryInfo& RestoredLottery() const { return m_restoredLottery; }

    // The ring is kept in a small index file beside the slots ("~undo.idx"),
    // rewritten whenever it changes, so that a run that did not end leaves
    // its snapshots usable. Load reads it at the next start: the slots whose
    // files are as the index describes them are offered again, with their
    // lotteries found by `lotteryOf` (id -> definition; id 0 when unknown).
    // True when an undo step is available afterwards. False, with nothing
    // offered, for a missing or unreadable index.
    bool Load(const std::function<TLotteryInfo(int32_t)>& lotteryOf);
    // True when slot files of an earlier run lie in the folder.
    bool HasSlotFiles() const;

    const std::vector<std::string>& Files() {
        Settle();
        return m_files;
    }
    int Capacity() const { return m_capacity; }
    // The ring as it stands once a waiting snapshot is settled.
    int NextSlot() {
        Settle();
        return m_nextSlot;
    }
    int LastSlot() {
        Settle();
        return m_lastSlot;
    }
    bool Wrapped() {
        Settle();
        return m_wrapped;
    }
    // A number the caller attaches to every snapshot taken from now on (the
    // program: the lottery the bets belong to); RestoredTag() is that of the
    // snapshot the last Undo restored (0 before any).
    void SetTag(int32_t tag) { m_tag = tag; }
    int32_t RestoredTag() const { return m_restoredTag; }
    // The lottery whose bets the bet file holds from now on: snapshots read
    // the file as its bets and keep it with them. Sets the tag to its id.
    void SetListLottery(const TLotteryInfo& lottery) {
        m_listLottery = lottery;
        m_tag = lottery.LotteryID;
    }
    int UndoCount() const { return m_undoCount; }
    // Settles a snapshot waiting for its command first.
    bool CanUndo() {
        Settle();
        return m_canUndo;
    }
    const std::string& CurTZFile() const { return m_curTZFile; }
    void SetCurTZFile(std::string file) { m_curTZFile = std::move(file); }

private:
    enum class Slot : uint8_t { Empty, Bets, NoBets };
    // Where a file stands on the disk: a file replaced by rename, or written
    // in place, differs in one of these (the bytes decide when none does).
    struct TStamp {
        bool Exists = false;
        uint64_t Device = 0, Inode = 0;
        int64_t Size = 0, MTimeNs = 0;
        bool operator==(const TStamp&) const = default;
    };
    // A snapshot whose command has not yet shown whether it replaced the
    // bet file.
    struct TPending {
        Slot State = Slot::Empty;
        TStamp Before;  // the bet file when it was taken
        int32_t Tag = 0;
        TLotteryInfo Lottery;
    };

    static TStamp StampOf(const std::string& file);
    std::string SlotFile(int slot) const;
    std::string PendingFile() const;
    std::string IndexFile() const;
    bool TakeSnapshot(const TLotteryInfo& lottery, const std::function<bool(const std::string&)>& copy);
    // The pending snapshot joins the ring when the bet file changed since it
    // was taken, and is dropped otherwise.
    void Settle();
    bool BetFileChangedSince(const TPending& p) const;
    void SaveIndex() const;
    // The slots the next undos would restore, newest first.
    std::vector<int> Chain() const;

    std::string m_folder;
    std::string m_curTZFile;
    std::vector<std::string> m_files;
    std::vector<Slot> m_slots;
    std::vector<int32_t> m_tags;  // per slot, as taken
    std::vector<TLotteryInfo> m_lotteries;  // per slot: the bets' lottery
    std::vector<int64_t> m_sizes;  // per slot: the size of its file
    std::optional<TPending> m_pending;
    TLotteryInfo m_listLottery;
    TLotteryInfo m_restoredLottery;
    Restored m_restored = Restored::Nothing;
    int32_t m_tag = 0;
    int32_t m_restoredTag = 0;
    int m_capacity = 1;
    int m_nextSlot = 0;
    int m_lastSlot = 0;
    bool m_wrapped = false;
    int m_undoCount = 0;
    bool m_canUndo = false;
};

}  // namespace vek
