#include "engine/chip/undo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/chip/chip_file.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"

namespace vek {

TUnDoList::TUnDoList(std::string folder, std::string curTZFile)
    : m_folder(std::move(folder)), m_curTZFile(std::move(curTZFile)) {
    m_slots.assign(1, Slot::Empty);
    m_tags.assign(1, 0);
    m_lotteries.assign(1, TLotteryInfo{});
    m_sizes.assign(1, 0);
    BuildFileNames();
}

std::string TUnDoList::SlotFile(int slot) const {
    return JoinPath(m_folder, "~undo" + std::to_string(slot + 1) + ".int");
}

std::string TUnDoList::PendingFile() const { return JoinPath(m_folder, "~undo.int"); }

std::string TUnDoList::IndexFile() const { return JoinPath(m_folder, "~undo.idx"); }

TUnDoList::TStamp TUnDoList::StampOf(const std::string& file) {
    TStamp s;
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.Exists = true;
    s.Device = static_cast<uint64_t>(st.st_dev);
    s.Inode = static_cast<uint64_t>(st.st_ino);
    s.Size = static_cast<int64_t>(st.st_size);
    s.MTimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

void TUnDoList::BuildFileNames() {
    m_files.clear();
    for (int k = 0; k < m_capacity; ++k) m_files.push_back(SlotFile(k));
}

std::vector<int> TUnDoList::Chain() const {
    std::vector<int> chain;
    if (!m_canUndo) return chain;
    int slot = m_lastSlot;
    int count = m_undoCount;
    for (;;) {
        chain.push_back(slot);
        ++count;
        --slot;
        if (count >= m_capacity) break;
        if (slot == -1) {
            if (!m_wrapped) break;
            slot = m_capacity - 1;
        }
    }
    return chain;
}

void TUnDoList::SetCapacity(int n) {
    Settle();
    n = std::max(n, 1);
    if (n == m_capacity) {
        BuildFileNames();
        return;
    }
    // The newest snapshots that fit move to slots 0..k-1, oldest first, as
    // if they had been taken into the new ring; every other slot file goes.
    std::vector<int> chain = Chain();
    chain.erase(std::remove_if(chain.begin(), chain.end(), [&](int s) { return m_slots[static_cast<size_t>(s)] == Slot::Empty; }),
                chain.end());
    if (chain.size() > static_cast<size_t>(n)) chain.resize(static_cast<size_t>(n));
    const int k = static_cast<int>(chain.size());
    std::vector<Slot> kept(static_cast<size_t>(k));
    std::vector<int32_t> keptTags(static_cast<size_t>(k));
    std::vector<TLotteryInfo> keptLotteries(static_cast<size_t>(k));
    std::vector<int64_t> keptSizes(static_cast<size_t>(k));
    std::vector<std::string> moved(static_cast<size_t>(k));
    for (int j = 0; j < k; ++j) {
        const int from = chain[static_cast<size_t>(j)];
        kept[static_cast<size_t>(j)] = m_slots[static_cast<size_t>(from)];
        keptTags[static_cast<size_t>(j)] = m_tags[static_cast<size_t>(from)];
        keptLotteries[static_cast<size_t>(j)] = m_lotteries[static_cast<size_t>(from)];
        keptSizes[static_cast<size_t>(j)] = m_sizes[static_cast<size_t>(from)];
        if (kept[static_cast<size_t>(j)] != Slot::Bets) continue;
        moved[static_cast<size_t>(j)] = JoinPath(m_folder, "~undo.move" + std::to_string(j) + ".int");
        if (std::rename(SlotFile(from).c_str(), moved[static_cast<size_t>(j)].c_str()) != 0)
            kept[static_cast<size_t>(j)] = Slot::Empty;
    }
    for (int s = 0; s < m_capacity; ++s) ::unlink(SlotFile(s).c_str());

    m_capacity = n;
    m_slots.assign(static_cast<size_t>(n), Slot::Empty);
    m_tags.assign(static_cast<size_t>(n), 0);
    m_lotteries.assign(static_cast<size_t>(n), TLotteryInfo{});
    m_sizes.assign(static_cast<size_t>(n), 0);
    for (int j = 0; j < k; ++j) {
        const int to = k - 1 - j;  // newest in the highest used slot
        m_tags[static_cast<size_t>(to)] = keptTags[static_cast<size_t>(j)];
        m_sizes[static_cast<size_t>(to)] = keptSizes[static_cast<size_t>(j)];
        m_lotteries[static_cast<size_t>(to)] = keptLotteries[static_cast<size_t>(j)];
        Slot state = kept[static_cast<size_t>(j)];
        if (state == Slot::Bets && std::rename(moved[static_cast<size_t>(j)].c_str(), SlotFile(to).c_str()) != 0) {
            ::unlink(moved[static_cast<size_t>(j)].c_str());
            state = Slot::Empty;
        }
        m_slots[static_cast<size_t>(to)] = state;
    }
    m_lastSlot = std::max(k - 1, 0);
    m_nextSlot = k % n;
    m_wrapped = k == n;
    m_undoCount = 0;
    m_canUndo = k > 0;
    BuildFileNames();
    // A ring that never held a step leaves no index behind.
    if (m_canUndo || FileExists(IndexFile())) SaveIndex();
}

bool TUnDoList::SaveSnapshot(const TLotteryInfo& lottery) {
    const TLotteryInfo whose = m_listLottery.LotteryID != 0 ? m_listLottery : lottery;
    return TakeSnapshot(whose, [&](const std::string& target) {
        std::optional<TChipFileView> checked;
        try {
            checked.emplace(m_curTZFile, whose);
        } catch (const FileError&) {
            return false;  // a damaged list: nothing of it to bring back
        }
        CopyFileReplacing(*checked, target);
        return true;
    });
}

bool TUnDoList::SaveSnapshot(const TChipFileView& current, const TLotteryInfo& lottery) {
    if (current.Path() != m_curTZFile) return SaveSnapshot(lottery);
    const TLotteryInfo whose = m_listLottery.LotteryID != 0 ? m_listLottery : lottery;
    return TakeSnapshot(whose, [&](const std::string& target) {
        CopyFileReplacing(current, target);
        return true;
    });
}

bool TUnDoList::TakeSnapshot(const TLotteryInfo& lottery, const std::function<bool(const std::string&)>& copy) {
    Settle();
    TPending p;
    p.Before = StampOf(m_curTZFile);
    p.Tag = m_tag;
    p.Lottery = lottery;
    const std::string target = PendingFile();
    ::unlink(target.c_str());
    // A file in the slot the snapshot will take that the ring does not hold
    // (left by another run) is never to be taken for one.
    if (m_slots[static_cast<size_t>(m_nextSlot)] == Slot::Empty) ::unlink(SlotFile(m_nextSlot).c_str());
    if (!p.Before.Exists) {
        p.State = FileExists(m_curTZFile) ? Slot::Empty : Slot::NoBets;
    } else {
        try {
            p.State = copy(target) ? Slot::Bets : Slot::Empty;
        } catch (const FileError& e) {
            // The list is readable but its copy could not be kept: the
            // command must not replace what could not be brought back.
            ::unlink(target.c_str());
            throw FileError(std::string("对不起，无法为“过滤恢复”保存当前的投注结果，操作已取消，投注结果未作修改。\r\n") +
                            e.what());
        }
    }
    m_pending = p;
    // A damaged list leaves nothing to find after a crash: the folder stays
    // as it was until the command's change settles the step.
    if (p.State != Slot::Empty) SaveIndex();
    return p.Before.Exists;
}

bool TUnDoList::BetFileChangedSince(const TPending& p) const {
    const TStamp now = StampOf(m_curTZFile);
    if (!(now == p.Before)) return true;
    if (!now.Exists || p.State != Slot::Bets) return false;
    // The same file, size and time: written in place within the clock's
    // step, or not at all. The bytes tell.
    std::ifstream a(PendingFile(), std::ios::binary), b(m_curTZFile, std::ios::binary);
    if (!a || !b) return true;
    std::vector<char> x(1 << 16), y(1 << 16);
    for (;;) {
        a.read(x.data(), static_cast<std::streamsize>(x.size()));
        b.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (a.gcount() != b.gcount()) return true;
        if (a.gcount() == 0) return false;
        if (!std::equal(x.begin(), x.begin() + a.gcount(), y.begin())) return true;
    }
}

void TUnDoList::Settle() {
    if (!m_pending) return;
    const TPending p = *m_pending;
    m_pending.reset();
    if (!BetFileChangedSince(p)) {
        // The command replaced nothing: no step to undo.
        ::unlink(PendingFile().c_str());
        if (FileExists(IndexFile())) SaveIndex();
        return;
    }
    const int slot = m_nextSlot;
    const std::string file = SlotFile(slot);
    Slot state = p.State;
    if (state == Slot::Bets && std::rename(PendingFile().c_str(), file.c_str()) != 0) state = Slot::Empty;
    if (state != Slot::Bets) {
        ::unlink(file.c_str());
        ::unlink(PendingFile().c_str());
    }
    m_slots[static_cast<size_t>(slot)] = state;
    m_tags[static_cast<size_t>(slot)] = p.Tag;
    m_lotteries[static_cast<size_t>(slot)] = p.Lottery;
    m_sizes[static_cast<size_t>(slot)] = state == Slot::Bets ? FileSize(file) : 0;
    m_lastSlot = slot;
    if (++m_nextSlot >= m_capacity) {
        m_nextSlot = 0;
        m_wrapped = true;
    }
    m_undoCount = 0;
    m_canUndo = true;
    SaveIndex();
}

bool TUnDoList::Undo() {
    m_restored = Restored::Nothing;
    m_restoredLottery = TLotteryInfo{};
    Settle();
    if (!m_canUndo) return false;
    ++m_undoCount;
    const Slot state = m_slots[static_cast<size_t>(m_lastSlot)];
    m_restoredTag = m_tags[static_cast<size_t>(m_lastSlot)];
    const std::string source = SlotFile(m_lastSlot);
    if (state == Slot::Bets && FileExists(source)) {
        try {
            CopyFileReplacing(source, m_curTZFile, m_lotteries[static_cast<size_t>(m_lastSlot)]);
            m_restored = Restored::Bets;
            m_restoredLottery = m_lotteries[static_cast<size_t>(m_lastSlot)];
        } catch (const FileError&) {
            // Left to the caller: nothing was restored.
        }
    } else if (state == Slot::NoBets) {
        ::unlink(m_curTZFile.c_str());
        m_restored = Restored::NoBets;
        m_restoredLottery = m_lotteries[static_cast<size_t>(m_lastSlot)];
    }
    struct TSaveIndex {
        const TUnDoList* self;
        ~TSaveIndex() { self->SaveIndex(); }
    } saveIndex{this};
    --m_lastSlot;
    if (m_undoCount >= m_capacity) {
        m_wrapped = false;
        m_canUndo = false;
        m_lastSlot = std::max(m_lastSlot, 0);
        return false;
    }
    if (m_lastSlot == -1) {
        if (m_wrapped) {
            m_lastSlot = m_capacity - 1;
            return true;
        }
        m_lastSlot = 0;
        m_canUndo = false;
        return false;
    }
    return true;
}

}  // namespace vek

namespace vek {

void TUnDoList::SaveIndex() const {
    std::ostringstream out;
    out << "VEKUNDO1\n"
        << m_capacity << ' ' << m_nextSlot << ' ' << m_lastSlot << ' ' << int{m_wrapped} << ' ' << m_undoCount << ' '
        << int{m_canUndo} << '\n';
    for (int s = 0; s < m_capacity; ++s)
        out << "S " << static_cast<int>(m_slots[static_cast<size_t>(s)]) << ' ' << m_tags[static_cast<size_t>(s)]
            << ' ' << m_sizes[static_cast<size_t>(s)] << '\n';
    if (m_pending) {
        const TStamp& b = m_pending->Before;
        out << "P " << static_cast<int>(m_pending->State) << ' ' << m_pending->Tag << ' ' << int{b.Exists} << ' '
            << b.Device << ' ' << b.Inode << ' ' << b.Size << ' ' << b.MTimeNs << '\n';
    }
    try {
        WriteFileAtomic(IndexFile(), out.str());
    } catch (const std::exception&) {
        // Only a start after a crash reads it; this run goes on without.
    }
}

bool TUnDoList::HasSlotFiles() const {
    for (int k = 1; k <= 64; ++k)
        if (FileExists(JoinPath(m_folder, "~undo" + std::to_string(k) + ".int"))) return true;
    return FileExists(PendingFile());
}

bool TUnDoList::Load(const std::function<TLotteryInfo(int32_t)>& lotteryOf) {
    std::string text;
    try {
        if (!FileExists(IndexFile())) return false;
        text = ReadFileBytes(IndexFile(), 1 << 20);
    } catch (const std::exception&) {
        return false;
    }
    std::istringstream in(text);
    std::string magic;
    int capacity = 0, next = 0, last = 0, wrapped = 0, undoCount = 0, canUndo = 0;
    if (!(in >> magic >> capacity >> next >> last >> wrapped >> undoCount >> canUndo) || magic != "VEKUNDO1" ||
        capacity < 1 || capacity > 10000 || next < 0 || next >= capacity || last < 0 || last >= capacity ||
        undoCount < 0 || undoCount > capacity)
        return false;
    const auto validState = [](int v) { return v >= 0 && v <= static_cast<int>(Slot::NoBets); };
    std::vector<Slot> slots(static_cast<size_t>(capacity), Slot::Empty);
    std::vector<int32_t> tags(static_cast<size_t>(capacity), 0);
    std::vector<int64_t> sizes(static_cast<size_t>(capacity), 0);
    for (int s = 0; s < capacity; ++s) {
        std::string kind;
        int state = 0;
        if (!(in >> kind >> state >> tags[static_cast<size_t>(s)] >> sizes[static_cast<size_t>(s)]) || kind != "S" ||
            !validState(state))
            return false;
        slots[static_cast<size_t>(s)] = static_cast<Slot>(state);
        // A slot whose file is not the one the index describes restores
        // nothing rather than bets of another moment.
        if (slots[static_cast<size_t>(s)] == Slot::Bets &&
            (!FileExists(SlotFile(s)) || FileSize(SlotFile(s)) != sizes[static_cast<size_t>(s)]))
            slots[static_cast<size_t>(s)] = Slot::Empty;
    }
    std::optional<TPending> pending;
    std::string kind;
    if (in >> kind) {
        TPending p;
        int state = 0, exists = 0;
        if (kind != "P" || !(in >> state >> p.Tag >> exists >> p.Before.Device >> p.Before.Inode >> p.Before.Size >>
                             p.Before.MTimeNs) ||
            !validState(state))
            return false;
        p.State = static_cast<Slot>(state);
        p.Before.Exists = exists != 0;
        if (p.State == Slot::Bets && !FileExists(PendingFile())) p.State = Slot::Empty;
        p.Lottery = lotteryOf(p.Tag);
        pending = p;
    }
    m_capacity = capacity;
    m_slots = std::move(slots);
    m_tags = std::move(tags);
    m_sizes = std::move(sizes);
    m_lotteries.assign(static_cast<size_t>(capacity), TLotteryInfo{});
    for (int s = 0; s < capacity; ++s)
        if (m_slots[static_cast<size_t>(s)] != Slot::Empty)
            m_lotteries[static_cast<size_t>(s)] = lotteryOf(m_tags[static_cast<size_t>(s)]);
    m_nextSlot = next;
    m_lastSlot = last;
    m_wrapped = wrapped != 0;
    m_undoCount = undoCount;
    m_canUndo = canUndo != 0;
    m_pending = pending;
    BuildFileNames();
    // A command the run died in settles as it would have.
    Settle();
    if (m_canUndo) {
        const std::vector<int> chain = Chain();
        m_canUndo = std::any_of(chain.begin(), chain.end(),
                                [&](int s) { return m_slots[static_cast<size_t>(s)] != Slot::Empty; });
    }
    SaveIndex();
    return m_canUndo;
}

}  // namespace vek
