#pragma once
// 合并投注: the bets of several bet files (and of the current one) collected,
// every distinct bet counted, and the bets whose count lies in a range
// returned as the new current bet file, a way to keep the bets several plans
// agree on. Bets are compared as exact texts: two that differ only in
// spacing are different groups.

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

class IProgress;
class TChipResult;
class TUnDoList;

// A collected bet: its ordinal within its source file and its text (the
// left list's name and value).
struct TMergeEntry {
    int64_t Ordinal = 0;
    std::string Text;
    bool operator==(const TMergeEntry&) const = default;
};

// A row of the merge result: group number (from 1), the bet, its count.
struct TMergeGroup {
    int64_t Number = 0;
    std::string Text;
    int64_t Count = 0;
    bool operator==(const TMergeGroup&) const = default;
};

class TBetMerger {
public:
    static constexpr const char* kTooFew = "当前投注结果小于2注，无法进行合并处理！";
    static constexpr const char* kNoCurrent = "对不起，当前投注结果为空！";
    static constexpr const char* kProgressInfo = "正在进行合并投注，请稍等 ...";
    static constexpr const char* kAddFilter = "投注结果文件(*.vek)|*.vek|投注结果文件(*.txt)|*.txt";
    static constexpr const char* kSaveFilter = "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*";
    // The count range the dialog accepts.
    static constexpr int64_t kMinCount = 1;
    static constexpr int64_t kMaxCount = 10000;

    // 添加 / 投注结果: the file's bets appended with their ordinals. Returns
    // the number added; lines that are no bet text are left out and counted
    // in `skipped`. Throws FileError (nothing added) for a missing or damaged
    // file, a folder, one without any bet, and one holding a bet of another
    // lottery (named with its line).
    int64_t AddFile(const TChipResult& lib, const std::string& file, int64_t* skipped = nullptr);
    // 清除.
    void Clear() { m_entries.clear(); }
    const std::vector<TMergeEntry>& Entries() const { return m_entries; }

    // 合并投注: the collected bets sorted and counted. False (with kTooFew)
    // for fewer than two bets. The progress advances at every 500th entry of
    // the walk and cannot cancel.
    bool Merge(IProgress* progress, std::string* message = nullptr);
    const std::vector<TMergeGroup>& Groups() const { return m_groups; }

    // 保存: one line per group, its three cells each followed by two blanks.
    // Throws FileError.
    void SaveGroups(const std::string& file) const;

    // 返回投注: the bets whose count lies in [min, max] written as the bet
    // file (record form), after `undo` took its snapshot. Returns their
    // number; with none the bet file is left as it was (no snapshot) and the
    // answer is 0. Throws FileError when the file cannot be written.
    int64_t ReturnBets(const TChipResult& lib, const std::string& curTZFile, int64_t min, int64_t max,
                       TUnDoList* undo = nullptr) const;

private:
    std::vector<TMergeEntry> m_entries;
    std::vector<TMergeGroup> m_groups;
};

}  // namespace vek
