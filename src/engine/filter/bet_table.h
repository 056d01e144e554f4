#pragma once
// The bets of a bet file held once for runs that judge every bet several
// times (batch runs, reports, the pair check): the record texts stay in the
// mapped file (or in one block of expanded records) and each bet's numbers are
// parsed once into a shared pool, so a run over many schemes never parses a
// bet text twice and never allocates per bet.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chip/chip_file.h"
#include "engine/chip/chip_view.h"
#include "engine/common/lottery_types.h"
#include "engine/common/work_pool.h"

namespace vek {

class TBetTable {
public:
    TBetTable();
    ~TBetTable();
    TBetTable(const TBetTable&) = delete;
    TBetTable& operator=(const TBetTable&) = delete;

    // Every record of a bet file of `lottery`, through the door (chip_file.h).
    // With `expand`, compounds are replaced by their single bets in memory;
    // the file itself is never changed. Throws FileError for a missing,
    // damaged or refused file, naming the first record that is no bet.
    void LoadFile(const std::string& path, const TLotteryInfo& lottery, bool expand = false);
    // Bet texts held by the caller (validation sources). Texts that are not
    // bet text are kept and reported by Parsed(i) false.
    void AssignTexts(const std::vector<std::string>& texts);

    size_t Count() const { return m_bets.size(); }
    std::string_view Text(size_t i) const;
    // False when the bet's text is not bet text (only with AssignTexts).
    bool Parsed(size_t i) const { return m_bets[i].parsed; }
    // Fills the view with the bet's numbers and text.
    void View(size_t i, TChipView& view) const;
    // The first zone of the bet as a set of numbers.
    uint64_t AMask(size_t i) const { return m_bets[i].aMask; }

    // The header of the file read (the record size of expanded records
    // replaces the file's own); zeros after AssignTexts.
    const TChipFileHeader& Header() const { return m_header; }
    // Whether LoadFile expanded at least one compound.
    bool Expanded() const { return m_expanded; }

private:
    struct Bet {
        uint32_t offset = 0;  // first number in the pool
        uint8_t total = 0;    // numbers of both zones
        uint8_t aCount = 0;   // of which in the first zone
        bool parsed = false;
        uint64_t aMask = 0;
    };
    void Add(std::string_view text, bool mustParse, size_t recordNo);
    // Every record of the file source parsed, on the shared pool's threads.
    void ParseAll(size_t total);

    std::unique_ptr<TChipFileView> m_file;
    TChipRecords m_expandedRecords;
    std::vector<std::string> m_ownTexts;
    enum class Source { None, File, Expanded, Own } m_source = Source::None;
    std::vector<Bet> m_bets;
    std::vector<uint8_t> m_pool;
    TChipFileHeader m_header;
    bool m_expanded = false;
};

// Bets judged between two looks at the progress in the parallel runs: large
// enough that starting threads costs nothing next to the judging, small
// enough that a cancel is answered at once.
constexpr size_t kParallelStep = 500 * 256;

// The threads a run over `count` bets uses: 1 when its filters may not judge
// from several threads (`threadSafe` false) or there are few bets, else
// `wanted` (0: one per processor).
int RunThreadCount(bool threadSafe, int wanted, size_t count);


}  // namespace vek
