#pragma once
// The bet library: everything done with whole bet result files — reading and
// writing records, pages of 1,000, conversion to and from bet text files by
// extension, expansion, sorting, shuffling — and the positional group
// notation. TChipResult is the base; TVekResult (vek_result.h) fills in what
// depends on lotto bet text. The library keeps no bet state: it holds the
// lottery it works for and the name of the current bet file, which an empty
// file name stands for.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class IProgress;
class TBetFileWriter;

// Receives one record (or one bet) at a time.
using TRecordSink = std::function<void(std::string_view)>;

// Optional details of the printable report.
struct TReportContext {
    std::string Issue;     // the issue bet on
    std::string ChipCode;  // the compound the bets were made from
    int64_t Time = 0;      // seconds since 1970 (local time is printed); 0: now
    // How the listing shows each bet: the text put between its numbers
    // instead of the blank ("" keeps the blank), and whether a running
    // number stands before it.
    std::string Separator;
    bool Numbered = true;
};

class TChipResult {
public:
    TChipResult() = default;
    explicit TChipResult(const TLotteryInfo& lottery, std::string curTZFile = {});
    virtual ~TChipResult() = default;

    // The longest bet, compound or report line is a few hundred characters;
    // a text line far longer is no bet, and taking it for a compound would
    // hold the window for minutes.
    static constexpr size_t kMaxBetLine = 4096;
    // A bet text larger than this holds more bets than a bet result file
    // (2 GiB of records) can take.
    static constexpr int64_t kMaxBetTextBytes = int64_t{4} << 30;
    // The largest bet text whose bets can fit a bet result file of this
    // lottery: as many lines as 2 GiB holds records of its shortest bet,
    // each with CR LF. An import refuses a larger text before reading it.
    int64_t MaxImportTextBytes() const;

    // The lines of a bet text file (UTF-8 or GBK), read up to the first line
    // longer than kMaxBetLine: such a line, a file over kMaxBetTextBytes, a
    // folder or a file that is no text (UTF-16, binary) throws FileError
    // before the rest of the file is read.
    static std::vector<std::string> ReadBetTextLines(const std::string& file);

    const TLotteryInfo& Lottery() const { return m_lottery; }
    void SetLottery(const TLotteryInfo& lottery) { m_lottery = lottery; }
    // The current bet file, used where a file name is empty.
    const std::string& CurTZFile() const { return m_curTZFile; }
    void SetCurTZFile(std::string file) { m_curTZFile = std::move(file); }
    // The current bet file holds single bets only (set by expansion, cleared
    // by the program when bets are loaded or appended).
    bool ResultUncombined() const { return m_resultUncombined; }
    void SetResultUncombined(bool value) { m_resultUncombined = value; }

    // Length of a single bet's text: ACount × 3 − 1, plus BCount × 3 + 2
    // with a second zone.
    int SingleBetLength() const;

    // ---- operations the lotto variant fills in or replaces
    // Appends every record's text ("n=" + text, n from 1, when numbered).
    // Throws FileError for a missing or damaged file (a record cut short is
    // reported, never skipped).
    virtual void ReadRecords(const std::string& file, TStrArrayChip& list, bool numbered) const;
    // Replaces the file with one record per non-empty trimmed line. The
    // record size is the longest line, so no bet is cut. False (and *error)
    // for an empty list or a failed write; the old file is then untouched.
    virtual bool WriteRecords(const std::string& file, const TStrArrayChip& lines,
                              std::string* error = nullptr) const;
    virtual int ReadTextBets(const std::string& file, TStrArrayChip& compounds, TStrArrayChip& singles) const = 0;
    // Trimmed records (lines) of `length` go to `equal`, longer ones to
    // `longer`, empty ones are skipped; the first shorter one ends the
    // reading (its 1-based number in *stopAt, else 0). 0 for a missing file,
    // else 1.
    virtual int SplitRecordsByLength(const std::string& file, TStrArrayChip& longer, int length,
                                     TStrArrayChip& equal, int* stopAt = nullptr) const;
    virtual int SplitLinesByLength(const std::string& file, TStrArrayChip& longer, int length,
                                   TStrArrayChip& equal, int* stopAt = nullptr) const;
    virtual int64_t DoGetBetCount(const std::string& compound) const = 0;
    // Whether a bet (trimmed) stands for more than one single bet. Base: it
    // is longer than the single bet of its own form, both zones (it holds a
    // "+") or the first zone alone.
    virtual bool IsCompoundBet(std::string_view bet) const;
    virtual std::string DoGetBetInfo(const std::string& compound) const = 0;
    virtual bool DoCheckFile(const std::string& file, int length) const;
    // Base: a group-notation text file expanded in place (ExpandTextFile).
    virtual void DoExpandFile(const std::string& file, IProgress* progress);
    // Writes the printable report of a bet file. False (and *error) when it
    // cannot be written.
    virtual bool WriteReport(const std::string& reportFile, const std::string& betFile, int singlesPerLine,
                             int compoundsPerLine, int blankEvery, const std::string& remark,
                             const TReportContext& context, std::string* error = nullptr) const = 0;
    // Records / 1,000, a remainder adding a page; counts only records the
    // file really holds. 0 for a missing or damaged file.
    virtual int GetPageCount(const std::string& file) const;
    bool CheckFile(const std::string& file) const { return DoCheckFile(file, 13); }
    void ExpandFile(const std::string& file, IProgress* progress = nullptr);
    // Every bet of a compound written to the sink as one record of
    // `recordLength` bytes (blank-padded). Base: group notation, length 0
    // meaning ACount + BCount. Returns the count, -1 when a bet would not fit
    // the record (nothing written then).
    virtual int64_t ExpandToStream(const TRecordSink& sink, const std::string& compound, int recordLength) const;
    // Every group-notation bet of a compound appended to the list.
    int64_t ExpandToList(TStrArrayChip& list, const std::string& compound) const;
    // A group-notation text file expanded in place, once: does nothing while
    // ResultUncombined is set, sets it afterwards. A cancel through the
    // progress leaves the file as it was.
    void ExpandTextFile(const std::string& file, IProgress* progress = nullptr);
    // Page `page` (from 1) of the file as lines " n=text", n counting the
    // whole file from 1: one seek and at most 1,000 records, stopping at the
    // end of the file. A missing file leaves the list untouched. Throws
    // FileError for a damaged header or a record on the page that is no bet
    // of the lottery.
    void ReadPage(TStrArrayChip& list, const std::string& file, int page) const;
    // The same for a list that belongs to `lottery`, which need not be this
    // one's: bets kept across a change of lottery are held to their own.
    void ReadPage(TStrArrayChip& list, const std::string& file, int page, const TLotteryInfo& lottery) const;
    // Base: per record position the distinct characters in order of first
    // appearance, positions joined by ",", an empty position "#". A missing
    // or unreadable file gives "" and the warning in *error.
    virtual std::string GetUsedCodes(const std::string& file, std::string* error = nullptr) const;
    virtual std::string MergeCodes(const std::string& a, const std::string& b) const = 0;
    virtual TStrArrayChip GetMissingDigits(const TStrArrayChip& items) const = 0;
    virtual std::string ToBracketForm(const std::string& text) const;
    virtual std::string ToCommaForm(const std::string& text) const;
    virtual void DoSplitPositions(const std::string& text, TStrArrayChip& list) const;
    // "" when valid, else the error text. Base: every text is valid.
    virtual std::string CheckBet(const std::string& text) const;
    // A whole bet as stored (both zones where the lottery has two); what an
    // import checks every bet with. Base: CheckBet.
    virtual std::string CheckBetText(const std::string& text) const;
    // A whole bet of the current lottery as it can be bet: CheckBetText, and
    // enough numbers in each zone for one single bet, so that bets of another
    // lottery are not taken for this one's. Base: CheckBetText.
    virtual std::string CheckLotteryBet(const std::string& text) const;
    // CheckLotteryBet(text) is empty; what an import asks of every line, so
    // the lotto library answers it without allocating.
    virtual bool IsLotteryBet(std::string_view text) const;
    // IsLotteryBet for many texts in a row (the lines of a bet text), with
    // what the check needs of the lottery made once. A bet it takes is also
    // said to be a single bet or a compound (IsCompoundBet), read from the
    // same reading of the text as the check.
    enum class TBetForm { NotABet, Single, Compound };
    virtual std::function<TBetForm(std::string_view)> LotteryBetCheck() const;
    virtual int CountPositionMisses(const std::string& a, const std::string& b) const;
    // Base forms compare character positions over the length of b; "*" in a
    // matches anything.
    virtual int CountMisses(const std::string& a, const std::string& b) const;
    virtual int CountHits(const std::string& a, const std::string& b) const;
    virtual int CountMaskedHits(const std::string& a, const std::string& b, const std::string& mask) const;
    virtual int CountCommon(const std::string& a, const std::string& b) const = 0;
    virtual std::string GetHitText(const std::string& bet, const std::string& draw) const = 0;

    // ---- operations of the library itself
    // A ".txt" file (any case) through ReadTextBets, compounds after singles;
    // any other through ReadRecords. Returns the list's count.
    int64_t LoadBets(const std::string& file, TStrArrayChip& list, bool numbered) const;
    // Kind 1: a text file, one line each (CR LF); kind 2: WriteRecords; any
    // other kind writes nothing and answers true.
    bool SaveBets(const std::string& file, const TStrArrayChip& list, int kind, std::string* error = nullptr) const;
    // Makes `target` hold the bets of `source`. The same extension (either
    // case) copies the file, a record file only when it is whole; a ".txt"
    // source is converted, compounds first, after every bet has been checked.
    // True when the target was written; false with *error for a bad source
    // (the target untouched) and false with an empty *error when there is
    // nothing to do (a record file to a ".txt" target is an export).
    bool ImportResultFile(const std::string& source, const std::string& target, std::string* error = nullptr) const;
    // A bet text made a bet file, read once line by line into the new file
    // (memory does not grow with the text). Every line must be a bet of the
    // lottery (IsLotteryBet), else the text is refused naming its line; a
    // text too large for a bet file is refused before it is read. A line is
    // a single bet or a compound by its own form: a bet of both zones (with
    // " + ") and one of the first zone alone may follow each other in any
    // order, as the program writes them. Compounds come first in the new
    // file, the single bets after them in the text's order; the record size
    // is the longest bet's.
    // With `append` the records of its bet file come before the text's bets
    // (the record size is then at least theirs, every record blank-padded to
    // it), and only the bets its filter keeps are written.
    struct TAppendTo;
    bool ImportTextBets(const std::string& source, const std::string& target, std::string* error = nullptr,
                        TAppendTo* append = nullptr) const;
    struct TAppendTo {
        // The bet file whose records come first: read block by block and
        // checked as every reader checks them. Empty or missing: none.
        std::string BetFile;
        // Asked for every bet of the text, in the text's order, with the
        // bet's byte position in the text file (-1 when the bet is no byte
        // range of the file as it stands, as for a printed report); false
        // leaves the bet out. None keeps every bet.
        std::function<bool(std::string_view bet, int64_t position)> Keep;
        IProgress* Progress = nullptr;  // the count of the text's bets read so far
        int64_t Added = 0;              // afterwards: the text's bets written
    };
    // The records of the bet file `from` copied into `out` block by block
    // (memory does not grow with the file), each blank-padded to the
    // writer's record size, after the same check every reader makes. The
    // file must be whole (its header's count of records all there). Throws
    // FileError.
    void CopyCheckedRecords(const std::string& from, TBetFileWriter& out) const;
    // The refusal of line `lineNo` of a bet text, which is no bet of the
    // lottery: cut short, or no bet of it (ForeignLineText).
    std::string RefusedLineText(const std::string& source, int64_t lineNo, std::string_view line) const;
    // The refusal of a bet text whose line `line` holds `bet`, which is no
    // bet of the lottery: the file, the line, the bet and the reason.
    std::string ForeignLineText(const std::string& file, int64_t line, const std::string& bet) const;
    // A different extension: LoadBets then SaveBets(kind); the same: a copy.
    bool ExportResultFile(const std::string& target, const std::string& source, int kind,
                          std::string* error = nullptr) const;
    // The records of a bet file split into compounds and single bets
    // (IsCompoundBet). Every record is read; empty ones are skipped. Throws
    // FileError for a damaged file.
    void SplitRecordsByForm(const std::string& file, TStrArrayChip& compounds, TStrArrayChip& singles) const;
    // A ".txt" file through ReadTextBets, else SplitRecordsByLength; returns
    // the two lists' counts summed.
    int64_t LoadBetsSplit(const std::string& file, TStrArrayChip& longer, int length, TStrArrayChip& equal) const;
    // RecordCount (of the records the file really holds) / TotalBets of the
    // header; 0 when the file cannot be read.
    static int ReadRecordCount(const std::string& file);
    static int ReadTotalBets(const std::string& file);
    int64_t GetBetCount(const std::string& compound) const { return DoGetBetCount(compound); }
    std::string GetBetInfo(const std::string& compound) const { return DoGetBetInfo(compound); }
    // Whether the current bet file exists; when not, the warning in *warning.
    bool CheckResultExists(std::string* warning = nullptr) const;
    // Sorts the named file (empty: the current one) in ascending text order.
    // A missing file is left alone; a damaged one throws FileError untouched.
    void SortResultFile(const std::string& file = {}) const;
    // Puts the records in a random order (every order equally likely). The
    // seed makes the order repeatable; none seeds from the clock.
    void ShuffleResultFile(const std::string& file = {}, std::optional<uint64_t> seed = std::nullopt) const;
    static std::string FormatCompound(const std::string& text);
    void SplitPositions(const std::string& text, TStrArrayChip& list) const { DoSplitPositions(text, list); }
    static TStrArrayChip GetPositionArray(const std::string& text);
    static bool MatchPattern(const std::string& pattern, const std::string& value);

    // The text the page shows for a stored record, and back: for a lottery
    // with a second zone a record without "+" shows one after its first
    // ACount characters; a record that holds " + " already shows as stored.
    std::string ShownBetText(std::string_view record) const;
    static std::string StoredBetText(std::string_view shown);

    // The warning of every operation that needs a bet file and finds none.
    static const char* const kNoResultText;

protected:
    const std::string& FileOrCurrent(const std::string& file) const {
        return file.empty() ? m_curTZFile : file;
    }

private:
    TLotteryInfo m_lottery;
    std::string m_curTZFile;
    bool m_resultUncombined = false;
};

}  // namespace vek
