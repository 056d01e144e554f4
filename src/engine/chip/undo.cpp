#include "engine/chip/undo.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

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
    BuildFileNames();
}

std::string TUnDoList::SlotFile(int slot) const {
    return JoinPath(m_folder, "~undo" + std::to_string(slot + 1) + ".int");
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
    std::vector<std::string> moved(static_cast<size_t>(k));
    for (int j = 0; j < k; ++j) {
        const int from = chain[static_cast<size_t>(j)];
        kept[static_cast<size_t>(j)] = m_slots[static_cast<size_t>(from)];
        keptTags[static_cast<size_t>(j)] = m_tags[static_cast<size_t>(from)];
        keptLotteries[static_cast<size_t>(j)] = m_lotteries[static_cast<size_t>(from)];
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
    for (int j = 0; j < k; ++j) {
        const int to = k - 1 - j;  // newest in the highest used slot
        m_tags[static_cast<size_t>(to)] = keptTags[static_cast<size_t>(j)];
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
}

bool TUnDoList::SaveSnapshot(const TLotteryInfo& lottery) {
    return TakeSnapshot(lottery, [&](const std::string& target) { CopyFileReplacing(m_curTZFile, target, lottery); });
}

bool TUnDoList::SaveSnapshot(const TChipFileView& current, const TLotteryInfo& lottery) {
    if (current.Path() != m_curTZFile) return SaveSnapshot(lottery);
    return TakeSnapshot(lottery, [&](const std::string& target) { CopyFileReplacing(current, target); });
}

bool TUnDoList::TakeSnapshot(const TLotteryInfo& lottery, const std::function<void(const std::string&)>& copy) {
    const bool exists = FileExists(m_curTZFile);
    const std::string target = SlotFile(m_nextSlot);
    Slot state = Slot::NoBets;
    if (exists) {
        try {
            copy(target);
            state = Slot::Bets;
        } catch (const FileError&) {
            state = Slot::Empty;  // never restore what the slot held before
        }
    }
    if (state != Slot::Bets) ::unlink(target.c_str());
    m_slots[static_cast<size_t>(m_nextSlot)] = state;
    m_tags[static_cast<size_t>(m_nextSlot)] = m_tag;
    m_lotteries[static_cast<size_t>(m_nextSlot)] = lottery;
    m_lastSlot = m_nextSlot;
    if (++m_nextSlot >= m_capacity) {
        m_nextSlot = 0;
        m_wrapped = true;
    }
    m_undoCount = 0;
    m_canUndo = true;
    return exists;
}

bool TUnDoList::Undo() {
    if (!m_canUndo) return false;
    ++m_undoCount;
    const Slot state = m_slots[static_cast<size_t>(m_lastSlot)];
    m_restoredTag = m_tags[static_cast<size_t>(m_lastSlot)];
    const std::string source = SlotFile(m_lastSlot);
    if (state == Slot::Bets && FileExists(source)) {
        try {
            CopyFileReplacing(source, m_curTZFile, m_lotteries[static_cast<size_t>(m_lastSlot)]);
        } catch (const FileError&) {
            // Left to the caller: reading the bet file afterwards tells.
        }
    } else if (state == Slot::NoBets) {
        ::unlink(m_curTZFile.c_str());
    }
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
