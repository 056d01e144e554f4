#pragma once
// Undo snapshots of the current bet file. Every command that rewrites the
// bet file first copies it into a snapshot; undo ("过滤恢复") copies the
// newest one back. The snapshots are whole-file copies in a ring of numbered
// files in the program folder ("~undo1.int" …), deleted with the other "~"
// files when the program ends.

#include <cstdint>
#include <functional>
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
    // Copies the bet file, a bet file of `lottery`, into the next slot. True
    // when the bet file existed. A snapshot taken without a bet file restores
    // to "no bet file"; a damaged bet file is not copied (the slot then
    // restores nothing).
    bool SaveSnapshot(const TLotteryInfo& lottery);
    // The same when the bet file is open in `current` (every record of it
    // checked by its reader), which is copied without a second check.
    bool SaveSnapshot(const TChipFileView& current, const TLotteryInfo& lottery);
    // Copies the newest snapshot not yet restored back over the bet file.
    // True while a further undo step is available; with none left (or no
    // snapshot at all) nothing is restored and the answer is false.
    bool Undo();

    const std::vector<std::string>& Files() const { return m_files; }
    int Capacity() const { return m_capacity; }
    int NextSlot() const { return m_nextSlot; }
    int LastSlot() const { return m_lastSlot; }
    bool Wrapped() const { return m_wrapped; }
    // A number the caller attaches to every snapshot taken from now on (the
    // program: the lottery the bets belong to); RestoredTag() is that of the
    // snapshot the last Undo restored (0 before any).
    void SetTag(int32_t tag) { m_tag = tag; }
    int32_t RestoredTag() const { return m_restoredTag; }
    int UndoCount() const { return m_undoCount; }
    bool CanUndo() const { return m_canUndo; }
    const std::string& CurTZFile() const { return m_curTZFile; }
    void SetCurTZFile(std::string file) { m_curTZFile = std::move(file); }

private:
    enum class Slot : uint8_t { Empty, Bets, NoBets };

    std::string SlotFile(int slot) const;
    bool TakeSnapshot(const TLotteryInfo& lottery, const std::function<void(const std::string&)>& copy);
    // The slots the next undos would restore, newest first.
    std::vector<int> Chain() const;

    std::string m_folder;
    std::string m_curTZFile;
    std::vector<std::string> m_files;
    std::vector<Slot> m_slots;
    std::vector<int32_t> m_tags;  // per slot, as taken
    std::vector<TLotteryInfo> m_lotteries;  // per slot: the bets' lottery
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
