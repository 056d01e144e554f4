/*
 * Reads, edits, replaces and generates the current bet file, and keeps a small side note of which
 * lottery made it. In-place edits go through TRewrite, which copies the records to keep and the
 * new bets into a second file and swaps it in on Commit, so an error thrown before that leaves the
 * list unchanged. Appending without repeats looks each bet up in TSeenBets, which holds compact
 * keys or references into mapped files. Operations that take an undo list save its snapshot before
 * they replace the list. Engine errors of type VekError are mostly caught here and handed back as
 * a failed outcome with a message.
 */
#include "engine/main/result_edit.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <deque>
#include <fstream>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/chip/chip_base.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/chip_result.h"
#include "engine/chip/patterns.h"
#include "engine/chip/undo.h"
#include "engine/chip/vek_chip.h"
#include "engine/chip/vek_result.h"
#include "engine/chip/chip_view.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/filter/func_plugin.h"
#include "engine/main/chip_panel.h"

namespace vek {

namespace {

// Passed as the limit to both kinds of bet file writer built here. It is the largest int64_t, so
// no real count reaches it; a writer can still refuse a bet for its own reasons, and those results
// are checked.
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

// Shared by the early returns and the catch blocks. Fields other than Ok and Message keep their
// defaults, so a failure never carries a count computed before the error.
TResultOutcome Fail(std::string message) {
    TResultOutcome r;
    r.Ok = false;
    r.Message = std::move(message);
    return r;
}

// The single bets of a bet or compound typed by the user, each `betLength`
// characters. Throws VekError when they cannot be made.
std::vector<std::string> NewBets(const TChipResult& lib, const std::string& text, int betLength) {
    // The text is trimmed and normalised once, and the same normalised form is expanded and quoted
    // in the error, so the user sees what was actually tried.
    const std::string compound = TChipResult::FormatCompound(Trim(text));
    std::vector<std::string> bets;
    // The callback gets a view, so each single bet is copied into its own string before the next
    // one is produced.
    const int64_t n = lib.ExpandToStream([&](std::string_view bet) { bets.emplace_back(Trim(bet)); }, compound,
                                         betLength);
    // A negative return is the failure signal. Zero is not an error at this point: the vector
    // stays empty and both callers answer it with kNoWholeBet.
    if (n < 0) throw ConversionError("对不起，投注号码与投注结果的长度不符：" + compound);
    return bets;
}

// A bet file rebuilt record by record into a temporary file and renamed over
// the old one; the header words besides the counts are kept.
class TRewrite {
public:
    // The view must be opened before the writer gets its header: the template comes from the old
    // file, and the record size the writer works with has to match the raw bytes that Keep copies.
    // Member order matters too, since m_view is initialised first.
    TRewrite(const std::string& file, const TLotteryInfo& lottery)
        : m_view(file, lottery), m_out(file, nullptr, kNoLimit) {
        m_out.SetHeaderTemplate(m_view.Header());
    }
    const TChipFileView& Old() const { return m_view; }
    int32_t RecordSize() const { return m_view.Header().RecordSize; }
    // Copies count raw records starting at the zero-based record first, without decoding them. The
    // range is not checked against the file here, so callers must keep first + count within
    // Old().Count(). A count of zero is a no-op, which lets callers pass the empty stretch before
    // the first or after the last record.
    void Keep(size_t first, size_t count) {
        if (count > 0 && !m_out.AddRecords(m_view.Records() + first * static_cast<size_t>(RecordSize()), count))
            throw FileError("对不起，写入投注结果失败：" + m_out.Target());
    }
    // Appends one bet as text. The record size is the old file's, so a bet longer than that is
    // refused by the writer and becomes an exception; the caller then returns before Commit and
    // the list stays as it was.
    void Add(std::string_view text) {
        if (!m_out.Add(text)) throw ConversionError("对不起，投注号码超出了投注结果的记录长度：" + std::string(text));
    }
    // The one step that replaces the bet file. The returned count covers the kept and the added
    // records together, not just the new ones.
    int64_t Commit() {
        m_out.Commit();
        return m_out.Count();
    }

private:
    TChipFileView m_view;
    TBetFileWriter m_out;
};

// A text file mapped read-only, so that bets found in it can be compared
// where they lie.
class TMappedText {
public:
    // Maps the whole file and throws when it cannot be opened or mapped. An empty file is accepted
    // without a mapping, because mmap refuses a length of zero; At then answers every position
    // with an empty view.
    explicit TMappedText(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw FileError(CannotOpenFileText(path, errno));
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            m_size = static_cast<size_t>(st.st_size);
            void* map = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
            // The size is reset on failure so that it never claims bytes that m_data does not
            // point to. The throw waits until the descriptor is closed, since a constructor that
            // throws does not run its destructor.
            if (map == MAP_FAILED) m_size = 0;
            else m_data = static_cast<const char*>(map);
        }
        ::close(fd);
        if (!m_data && st.st_size > 0) throw FileError("对不起，读取文件失败：" + path);
    }
    ~TMappedText() {
        if (m_data) ::munmap(const_cast<char*>(m_data), m_size);
    }
    // Copying is disabled because the destructor unmaps the memory; two owners of one mapping
    // would unmap it twice.
    TMappedText(const TMappedText&) = delete;
    TMappedText& operator=(const TMappedText&) = delete;
    // Returns a view into the mapping, cut at the end of the file. It is valid only while this
    // object lives, so a TSeenBets that refers to it must not be used after it.
    std::string_view At(uint64_t position, size_t length) const {
        if (position >= m_size) return {};
        return std::string_view(m_data + position, std::min<size_t>(length, m_size - position));
    }

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
};

// The bets 追加 without repeats has met: the list's and those appended.
// A bet in the form the program writes (numbers ascending, one blank apart,
// " + " between the zones) is its sets of numbers, which fit one 64-bit key
// for the lotteries of up to 62 numbers in all: those keys go into a table
// of their own, 8 bytes a slot. Any other bet is a reference to where it
// lies (a record of the list or of the bet file appended, a stretch of the
// text appended) in a second table, compared there; bets found nowhere (the
// lines of a printed report) are kept as copies. Memory grows by some
// bytes a bet instead of a copy of every text. The list's own repeats stay.
class TSeenBets {
public:
    // The list, records and text are borrowed and must outlive the set. The expected number of new
    // bets only sizes the key table in advance; a wrong guess costs a later regrowth, not a wrong
    // answer.
    TSeenBets(const TLotteryInfo& lottery, const TChipFileView* list, const TChipFileView* records,
              const TMappedText* text, int64_t expected)
        : m_check(lottery), m_records(records), m_text(text) {
        const int aMax = lottery.ZoneA.CodeMax > 0 ? std::min(lottery.ZoneA.CodeMax, 99) : 99;
        const int bZone = lottery.BCount > 0 ? lottery.ZoneB.CodeMax : lottery.ZoneA.CodeMax;
        const int bMax = bZone > 0 ? std::min(bZone, 99) : 99;
        // The second zone's mask is shifted past bit aMax so that the zones cannot overlap in one
        // key. With zones up to 33 and 16 the shift is 34 and the highest bit is 34 + 16 = 50,
        // which fits.
        m_bShift = aMax + 1;
        // A bet written as the program writes it has a second zone only
        // where the lottery has one.
        m_keyed = lottery.ACount > 0 && aMax + 1 + (lottery.BCount > 0 ? bMax : 0) < 64;
        // The test below demands that this highest bit stays under 64. A zone up to 80 gives 81
        // and fails it, so such a lottery has its bets stored as references instead.
        const size_t listed = list ? list->Count() : 0;
        m_keys.Reserve(listed + static_cast<size_t>(std::max<int64_t>(expected, 0)));
        m_refs.Reserve(1 << 12);
        // Must be set before the loop, because adding a list record may compare it with an earlier
        // one through TextOf, which reads m_list. The result of Add is ignored: a repeat inside
        // the list is simply already present.
        m_list = list;
        for (size_t i = 0; i < listed; ++i) Add(list->Text(i), uint64_t{i} << 2);
    }

    // False when the bet was met before; else it is met from now on.
    // `position`: the byte position of a text's bet, the record number of
    // a bet file's, -1 for a bet found nowhere.
    bool Insert(std::string_view bet, int64_t position) {
        if (position < 0) {
            // The two low bits of a reference name its source: 0 the list, 1 the text, 2 the
            // appended bet file, 3 an owned copy. Here the rest is the index the copy is about to
            // get, so it has to be taken before emplace_back.
            const uint64_t ref = (uint64_t{m_owned.size()} << 2) | 3;
            // The copy is stored first because the reference table may need to read it back
            // through TextOf when it compares or grows. If the bet turns out to be a repeat, no
            // slot refers to the copy and it can be popped again.
            m_owned.emplace_back(bet);
            if (Add(bet, ref)) return true;
            m_owned.pop_back();
            return false;
        }
        // Packs the byte position and the length less one, which has 12 bits and so covers lengths
        // 1 to 4096. A bet of 17 characters at byte 100 gives ((100 << 12 | 16) << 2) | 1 =
        // 1638465.
        if (m_text) return Add(bet, (((static_cast<uint64_t>(position) << 12) | (bet.size() - 1)) << 2) | 1);
        return Add(bet, (static_cast<uint64_t>(position) << 2) | 2);
    }

private:
    // Zeroed 64-bit words of their own mapping, in huge pages where the
    // system gives them: every look-up lands somewhere else in a table of
    // tens of megabytes, and with small pages most of the time would go to
    // finding the page.
    class TSlots {
    public:
        TSlots() = default;
        // Anonymous mappings come zeroed from the system, which is what marks each slot as empty,
        // so no clearing pass is needed. A failed mapping is reported as bad_alloc, which is not
        // handled as a VekError by the callers here.
        explicit TSlots(size_t n) : m_size(n) {
            m_bytes = n * sizeof(uint64_t);
            void* map = ::mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (map == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            ::madvise(map, m_bytes, MADV_HUGEPAGE);
#endif
            m_data = static_cast<uint64_t*>(map);
        }
        ~TSlots() {
            if (m_data) ::munmap(m_data, m_bytes);
        }
        // Moving is a swap with an empty object, so the source ends with no mapping to release.
        // Move assignment hands the old mapping to the source, and a temporary on the right-hand
        // side then unmaps it.
        TSlots(TSlots&& o) noexcept { swap(o); }
        TSlots& operator=(TSlots&& o) noexcept {
            swap(o);
            return *this;
        }
        void swap(TSlots& o) noexcept {
            std::swap(m_data, o.m_data);
            std::swap(m_size, o.m_size);
            std::swap(m_bytes, o.m_bytes);
        }
        size_t size() const { return m_size; }
        uint64_t& operator[](size_t i) { return m_data[i]; }
        uint64_t operator[](size_t i) const { return m_data[i]; }
        const uint64_t* begin() const { return m_data; }
        const uint64_t* end() const { return m_data + m_size; }

    private:
        uint64_t* m_data = nullptr;
        size_t m_size = 0, m_bytes = 0;
    };

    // Open addressing, 0 marking an empty slot, at most 70 % full.
    struct TTable {
        TSlots Slots;
        size_t Used = 0;
        // Picks a power of two, since the probes wrap with size − 1 as a mask. For 1000 bets 1024
        // slots are too few (7168 < 10000), so 2048 are taken. A larger table replaces the old one
        // without moving its entries, so this may be called only while the table is empty.
        void Reserve(size_t count) {
            size_t n = 1 << 10;
            while (n * 7 < count * 10) n <<= 1;
            if (n > Slots.size()) Slots = TSlots(n);
        }
        // Asks whether one more entry would pass the 70 % limit. With 1024 slots the 717th entry
        // gives 7170 > 7168, so the table grows before it is placed. The free slots also guarantee
        // that each probe loop meets an empty one and ends.
        bool Full() const { return (Used + 1) * 10 > Slots.size() * 7; }
    };

    // Spreads the bits of a word before its low bits choose a slot. Keys are sets of numbers as
    // bits, so their low bits alone would crowd many bets together. Each step is reversible (an
    // xor-shift or a multiplication by an odd number), so two different keys never mix to the same
    // value.
    static uint64_t Mix(uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ULL;
        return h ^ (h >> 33);
    }
    // The extra mixing matters because InsertRef uses both ends of the hash: the low bits pick the
    // slot and the top 16 become the tag.
    static uint64_t Hash(std::string_view bet) {
        uint64_t h = 1469598103934665603ULL;  // FNV-1a, then mixed
        for (unsigned char c : bet) h = (h ^ c) * 1099511628211ULL;
        return Mix(h);
    }

    // The table is chosen from the bet's text alone, so equal texts always land in the same table
    // and the other one need not be searched. Bets that are not in the written form are compared
    // as text, character by character.
    bool Add(std::string_view bet, uint64_t ref) {
        if (m_keyed && m_check.IsWrittenBet(bet)) {
            TChipView view;
            m_check.ToView(bet, view);
            return InsertKey(view.AMask | (view.BMask << m_bShift));
        }
        return InsertRef(bet, ref);
    }

    // Returns false when the key is already there. Growth is checked before the search, so the
    // slot found stays valid when it is filled; a repeat arriving at a full table can therefore
    // trigger a growth as well.
    bool InsertKey(uint64_t key) {
        if (m_keys.Full()) {
            // After the swap old holds the previous slots and the member the new, empty ones of
            // twice the size. Used is left alone, because the same entries are merely placed
            // again.
            TSlots old(m_keys.Slots.size() * 2);
            old.swap(m_keys.Slots);
            for (uint64_t k : old)
                if (k != 0) PlaceKey(k);
        }
        const size_t mask = m_keys.Slots.size() - 1;
        for (size_t at = Mix(key) & mask;; at = (at + 1) & mask) {
            if (m_keys.Slots[at] == key) return false;
            if (m_keys.Slots[at] == 0) {
                m_keys.Slots[at] = key;
                ++m_keys.Used;
                return true;
            }
        }
    }
    // Places a key without looking for an equal one. That holds only for keys already known to be
    // distinct, as they are when an old table is emptied into a larger one.
    void PlaceKey(uint64_t key) {
        const size_t mask = m_keys.Slots.size() - 1;
        size_t at = Mix(key) & mask;
        while (m_keys.Slots[at] != 0) at = (at + 1) & mask;
        m_keys.Slots[at] = key;
    }

    // A slot is split into 48 low bits for the reference plus one and 16 high bits for the hash
    // tag. Changing this number moves both the largest storable reference and the tag width.
    static constexpr int kRefBits = 48;
    static constexpr uint64_t kRefMask = (uint64_t{1} << kRefBits) - 1;

    // Undoes the packing done in Insert and the constructor. For 1638465 the low bits are 1, the
    // position is 1638465 >> 14 = 100 and the length is 16 + 1 = 17. The view points into whatever
    // holds the bet, so that source must still be alive.
    std::string_view TextOf(uint64_t ref) const {
        switch (ref & 3) {
            case 0: return m_list->Text(ref >> 2);
            case 1: return m_text->At(ref >> 14, ((ref >> 2) & 0xFFF) + 1);
            case 2: return m_records->Text(ref >> 2);
            default: return m_owned[ref >> 2];
        }
    }

    // A slot of the references: the hash's top bits above the reference + 1.
    bool InsertRef(std::string_view bet, uint64_t ref) {
        // The one is added because the list's first record has reference 0, which would otherwise
        // look like an empty slot. A reference too big for 48 bits would run into the tag, so it
        // is refused; for a text this allows byte positions below 2^34.
        if (ref + 1 > kRefMask) throw FileError("对不起，文件太大，无法去除重复号码！");
        if (m_refs.Full()) {
            TSlots old(m_refs.Slots.size() * 2);
            old.swap(m_refs.Slots);
            // The slot keeps only 16 bits of the hash, so the full hash is computed again from the
            // text it refers to. The slot's content does not depend on the table size and moves
            // over unchanged.
            for (uint64_t slot : old)
                if (slot != 0) PlaceRef(Hash(TextOf((slot & kRefMask) - 1)), slot);
        }
        const uint64_t h = Hash(bet);
        const size_t mask = m_refs.Slots.size() - 1;
        const uint64_t tag = h >> kRefBits;
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            const uint64_t slot = m_refs.Slots[at];
            if (slot == 0) break;
            // The tag is compared first, so most other bets met on the way are passed over without
            // touching their text. Equal tags prove nothing by themselves; the texts decide.
            if ((slot >> kRefBits) == tag && TextOf((slot & kRefMask) - 1) == bet) return false;
        }
        // PlaceRef walks again from the same hash and stops at the empty slot that ended the
        // search, since nothing was inserted in between.
        PlaceRef(h, (tag << kRefBits) | (ref + 1));
        ++m_refs.Used;
        return true;
    }
    void PlaceRef(uint64_t h, uint64_t slot) {
        const size_t mask = m_refs.Slots.size() - 1;
        size_t at = h & mask;
        while (m_refs.Slots[at] != 0) at = (at + 1) & mask;
        m_refs.Slots[at] = slot;
    }

    TBetRecordCheck m_check;
    bool m_keyed = false;
    int m_bShift = 0;
    TTable m_keys, m_refs;
    // Borrowed sources for references of kinds 0, 2 and 1. One of them may be null as long as no
    // reference of its kind was ever stored.
    const TChipFileView* m_list = nullptr;
    const TChipFileView* m_records;
    const TMappedText* m_text;
    // Holds the copies for references of kind 3, addressed by index. Entries are removed only from
    // the end and only right after a refused insertion, so stored indexes stay valid.
    std::deque<std::string> m_owned;
};

// Accepts a whole decimal integer after trimming and nothing else: "12a", an empty text, a leading
// plus sign and a value outside int give nullopt. The end pointer is checked because from_chars
// stops quietly at the first foreign character.
std::optional<int> ParseInt(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

// ---------------------------------------------------------------- the view

TResultPage TResultEdit::ReadPage(const TChipResult& lib, const std::string& file, int page) {
    // The page number is set first, so that a missing file or a page below 1 still returns an
    // empty page carrying the number asked for. A folder of that name is an error instead.
    TResultPage out;
    out.Page = page;
    if (IsFolder(file)) throw FileError(FolderNotFileText(file));
    if (!FileExists(file) || page < 1) return out;
    // Widened before the multiplication, so that a high page number cannot overflow int. The same
    // offset later gives each row its ordinal in the whole file, counted from 1.
    const int64_t first = static_cast<int64_t>(page - 1) * kPageSize;
    const TChipRecords records = ReadChipRecordRange(file, lib.Lottery(), first, kPageSize);
    size_t count = records.Count();
    // Records of blanks at the end are no bets.
    while (count > 0 && records.Text(count - 1).empty()) --count;
    out.Rows.reserve(count);
    for (size_t i = 0; i < count; ++i)
        out.Rows.push_back({first + static_cast<int64_t>(i) + 1, lib.ShownBetText(records.Text(i))});
    return out;
}

TResultCounts TResultEdit::ReadCounts(const TChipResult& lib, const std::string& file) {
    TResultCounts c;
    TChipFileInfo info;
    std::string error;
    // A missing file is not treated as damage, while an existing file or folder whose header
    // cannot be read is. In that case the counts are not asked for and keep their defaults.
    if ((FileExists(file) || IsFolder(file)) && !ReadChipFileInfo(file, info, &error)) {
        c.Damaged = error;
        return c;
    }
    c.TotalBets = TChipResult::ReadTotalBets(file);
    c.PageCount = lib.GetPageCount(file);
    return c;
}

// Adds the step tag to the typed page and clamps the sum. Typing 7 with a step of 1 in a list of 7
// pages stays at 7, and 3 with −5 gives 1. The lower bound is applied last, so an empty list with
// no pages also answers 1.
std::optional<int> TResultEdit::NavigatePage(std::string_view pageText, int tag, int totalPages) {
    const auto typed = ParseInt(pageText);
    if (!typed) return std::nullopt;
    int64_t page = int64_t{*typed} + tag;
    if (page > totalPages) page = totalPages;
    if (page < 1) page = 1;
    return static_cast<int>(page);
}

std::string TResultEdit::CopyText(const std::vector<std::string>& topToBottom) {
    std::string out;
    // Lines are taken from the last entry to the first, and each ends with CR LF, including the
    // final one.
    for (auto it = topToBottom.rbegin(); it != topToBottom.rend(); ++it) out += *it + "\r\n";
    return out;
}

// ---------------------------------------------------------------- edits in place

TResultOutcome TResultEdit::EditBet(const TChipResult& lib, const std::string& file, int64_t ordinal,
                                    const std::string& text, int betLength) {
    if (!FileExists(file)) return Fail(MissingFileText(file, kNoResult));
    try {
        const std::vector<std::string> bets = NewBets(lib, text, betLength);
        if (bets.empty()) return Fail(kNoWholeBet);
        TRewrite rw(file, lib.Lottery());
        const size_t total = rw.Old().Count();
        if (ordinal < 1 || static_cast<size_t>(ordinal) > total) return Fail("对不起，要编辑的投注不存在！");
        // With 10 bets, ordinal 4 and a text that expands to b1, b2, b3, records 1 to 3 are kept,
        // b3 takes place 4, records 5 to 10 follow, and b1 and b2 go to the end, 12 bets in all.
        // Positions other than the edited one do not shift.
        const size_t at = static_cast<size_t>(ordinal) - 1;
        // New bets go to the end, the last record takes the edited one's place
        // and the file loses its last record.
        rw.Keep(0, at);
        rw.Add(bets.back());
        rw.Keep(at + 1, total - at - 1);
        for (size_t i = 0; i + 1 < bets.size(); ++i) rw.Add(bets[i]);
        TResultOutcome r;
        r.Ok = true;
        r.Count = rw.Commit();
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

TResultOutcome TResultEdit::AddBets(const TChipResult& lib, const std::string& file, const std::string& text,
                                    int betLength) {
    if (!FileExists(file)) return Fail(MissingFileText(file, kNoResult));
    try {
        const std::vector<std::string> bets = NewBets(lib, text, betLength);
        if (bets.empty()) return Fail(kNoWholeBet);
        TRewrite rw(file, lib.Lottery());
        rw.Keep(0, rw.Old().Count());
        for (const auto& bet : bets) rw.Add(bet);
        const int64_t total = rw.Commit();
        TResultOutcome r;
        r.Ok = true;
        // Count is the number of bets added, whereas EditBet and DeleteRange report the size of
        // the whole list after the edit.
        r.Count = static_cast<int64_t>(bets.size());
        // Rounds up to the page holding the last new bet: a total that exactly fills its pages
        // stays on the last of them, and one bet more opens the next page.
        r.ShowPage = static_cast<int>((total + kPageSize - 1) / kPageSize);
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

TResultOutcome TResultEdit::DeleteRange(const TLotteryInfo& lottery, const std::string& file, int64_t first,
                                        int64_t last, TUnDoList* undo) {
    if (!FileExists(file)) return Fail(MissingFileText(file, kNoResult));
    try {
        TChipFileInfo info;
        std::string why;
        if (!ReadChipFileInfo(file, info, &why)) return Fail(why);
        // The range is one-based and inclusive, and is checked before the snapshot so that a
        // refused request does not disturb the undo list.
        if (first < 1 || last < first || last > info.Header.RecordCount)
            return Fail("对不起，要删除的投注不存在！");
        if (undo) undo->SaveSnapshot(lottery);
        TRewrite rw(file, lottery);
        const size_t total = rw.Old().Count();
        // Deleting 3 to 5 of 10 keeps two records from index 0 and then five from index 5. The
        // one-based last serves directly as the zero-based index of the first record after the
        // gap.
        rw.Keep(0, static_cast<size_t>(first - 1));
        rw.Keep(static_cast<size_t>(last), total - static_cast<size_t>(last));
        TResultOutcome r;
        r.Ok = true;
        r.Count = rw.Commit();
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

// ---------------------------------------------------------------- whole files

TResultOutcome TResultEdit::LoadResult(TChipResult& lib, const std::string& source, const std::string& curTZFile,
                                       TUnDoList* undo) {
    if (IsFolder(source)) return Fail(FolderNotFileText(source));
    if (!FileExists(source)) return Fail(kOpenFailed);
    // Taken after the source is known to exist but before the import, which writes over the list.
    if (undo) undo->SaveSnapshot(lib.Lottery());
    lib.SetResultUncombined(false);
    std::string error;
    if (!lib.ImportResultFile(source, curTZFile, &error))
        return Fail(std::string(kOpenFailed) + (error.empty() ? "" : "\r\n" + error));
    TResultOutcome r;
    r.Ok = true;
    r.Count = TChipResult::ReadTotalBets(curTZFile);
    r.ShowPage = 1;
    r.Recount = true;
    return r;
}

TResultOutcome TResultEdit::AppendResult(TChipResult& lib, const std::string& source, const std::string& curTZFile,
                                         bool importRepeats, TUnDoList* undo, IProgress* progress) {
    if (IsFolder(source)) return Fail(FolderNotFileText(source));
    if (!FileExists(source)) return Fail(kOpenFailed);
    if (undo) undo->SaveSnapshot(lib.Lottery());
    lib.SetResultUncombined(false);
    try {
        const bool haveList = FileExists(curTZFile);
        // Without repeats every bet is looked up among the list's and those
        // appended before it; the set refers to them where they lie.
        std::optional<TChipFileView> list;
        // The view is opened only when repeats must be found. It is declared outside both branches
        // because the set built in either of them keeps pointing into it.
        if (!importRepeats && haveList) {
            list.emplace(curTZFile, lib.Lottery());
        }
        TResultOutcome r;
        if (HasExtension(source, ".txt")) {
            // A bet text is read as an import reads it, line by line into
            // the new bet file after the list's records: every line must be
            // a bet of the lottery, or nothing is appended.
            TChipResult::TAppendTo to;
            to.BetFile = haveList ? curTZFile : std::string();
            to.Progress = progress;
            std::unique_ptr<TMappedText> text;
            std::unique_ptr<TSeenBets> seen;
            if (!importRepeats) {
                text = std::make_unique<TMappedText>(source);
                // As many bets as the text holds lines of single bets, at most.
                const int64_t lines = static_cast<int64_t>(FileSize(source)) / std::max(lib.SingleBetLength() + 2, 3);
                seen = std::make_unique<TSeenBets>(lib.Lottery(), list ? &*list : nullptr, nullptr, text.get(), lines);
                // The importer calls this for each bet and keeps it when true is returned. The
                // lambda captures by reference, so it must not be called once seen is gone; the
                // import on the next lines finishes before that.
                to.Keep = [&](std::string_view bet, int64_t position) { return seen->Insert(bet, position); };
            }
            std::string error;
            if (!lib.ImportTextBets(source, curTZFile, &error, &to)) return Fail(error);
            r.Count = to.Added;
        } else {
            // The bet file appended is read as the list is, block by block;
            // it is mapped only to look its bets up without repeats.
            TChipFileInfo in;
            std::string why;
            if (!ReadChipFileInfo(source, in, &why)) throw FileError(why);
            std::optional<TChipFileView> added;
            if (!importRepeats) {
                added.emplace(source, lib.Lottery());
            }
            const int64_t count = in.Header.RecordCount;
            TChipFileInfo info;
            if (haveList && !ReadChipFileInfo(curTZFile, info, &why)) throw FileError(why);
            const int64_t before = info.Header.RecordCount;
            if (count == 0 && before == 0) {
                // Nothing on either side: an empty bet file, as the generator makes one.
                if (!haveList) {
                    TChipFileHeader h;
                    char raw[TChipFileHeader::kSize];
                    h.Encode(raw);
                    WriteFileAtomic(curTZFile, std::string_view(raw, sizeof raw));
                }
            } else {
                TBetFileWriter out(curTZFile, nullptr, kNoLimit);
                // One file has one record size, so the wider of the two is taken: 20 and 24 bytes
                // give 24. A side without records counts as 0 and does not widen the result.
                out.SetRecordSize(std::max(before > 0 ? info.Header.RecordSize : 0,
                                           count > 0 ? in.Header.RecordSize : 0));
                if (before > 0) lib.CopyCheckedRecords(curTZFile, out);
                if (!added) {
                    lib.CopyCheckedRecords(source, out);
                } else {
                    // Building the set already enters the list's bets, so the loop below has only
                    // the new file's bets to test. Those also get tested against each other, as
                    // each kept one is entered.
                    TSeenBets seen(lib.Lottery(), list ? &*list : nullptr, &*added, nullptr, count);
                    for (size_t i = 0; i < added->Count(); ++i) {
                        if (progress && i % 65536 == 0) progress->SetPos(static_cast<int64_t>(i));
                        const std::string_view bet = added->Text(i);
                        // Blank records are skipped before the lookup. The index passed on must be
                        // the record number in this very view, because the set later reads the bet
                        // back from it.
                        if (bet.empty() || !seen.Insert(bet, static_cast<int64_t>(i))) continue;
                        if (!out.Add(bet)) throw FileError("对不起，投注注数过多，超出了投注结果文件的容量（2GB）：" + source);
                    }
                }
                // The writer counts the list's records too, so they are subtracted. When nothing
                // new was found the commit is left out and the existing bet file is not replaced.
                r.Count = out.Count() - before;
                if (r.Count > 0) out.Commit();
            }
        }
        r.Ok = true;
        r.ShowPage = 1;
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(std::string(kOpenFailed) + "\r\n" + e.what());
    }
}

TResultOutcome TResultEdit::SaveResult(const TChipResult& lib, const std::string& target,
                                       const std::string& curTZFile) {
    if (!FileExists(curTZFile)) return Fail(MissingFileText(curTZFile, kNoResult));
    // The extension alone decides the format: 1 for .txt and 2 for anything else. The same codes
    // are passed to SaveBets elsewhere, 1 for the tails text and 2 for the bet file.
    const int kind = HasExtension(target, ".txt") ? 1 : 2;
    std::string error;
    if (!lib.ExportResultFile(target, curTZFile, kind, &error))
        return Fail(std::string(kSaveFailed) + (error.empty() ? "" : "\r\n" + error));
    TResultOutcome r;
    r.Ok = true;
    r.Message = kSaved;
    return r;
}

TResultOutcome TResultEdit::ExtractTails(const TChipResult& lib, const std::string& curTZFile,
                                         const std::string& target, IProgress* progress) {
    if (!FileExists(curTZFile)) return Fail(MissingFileText(curTZFile, kNoResult));
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    try {
        TStrArrayChip bets;
        lib.LoadBets(curTZFile, bets, false);
        prog.SetMax(static_cast<int64_t>(bets.size()));
        prog.SetInfo("正在进行转换，请稍等 ...");
        prog.SetPos(0);
        TStrArrayChip tails;
        std::unordered_set<std::string> seen;
        for (size_t i = 0; i < bets.size(); ++i) {
            // A cancel returns before the target is written, with a default outcome that has no
            // message, so the caller has nothing to report.
            if (prog.Cancelled()) return TResultOutcome{};
            std::string tail = GetTailString(bets[i]);
            // Tails stay in the order of their first appearance. The set keeps its own copy, which
            // is why the string can be moved into the result afterwards.
            if (seen.insert(tail).second) tails.push_back(std::move(tail));
            prog.SetPos(static_cast<int64_t>(i + 1));
        }
        std::string error;
        if (!lib.SaveBets(target, tails, 1, &error)) return Fail(std::string(kSaveFailed) + "\r\n" + error);
        TResultOutcome r;
        r.Ok = true;
        r.Count = static_cast<int64_t>(tails.size());
        r.Message = "保存投注尾数成功！";
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

TResultOutcome TResultEdit::ExpandCompounds(const TChipResult& lib, const std::string& curTZFile, int aCount) {
    if (!FileExists(curTZFile)) return Fail(MissingFileText(curTZFile, kNoResult));
    try {
        TStrArrayChip bets, singles;
        lib.LoadBets(curTZFile, bets, false);
        // Zone by zone, as every reader of a record counts its bets: a second
        // zone of more numbers than a single bet's is split as well.
        const int bCount = lib.Lottery().HasZoneB ? lib.Lottery().BCount : 0;
        // A bet of 8 numbers at aCount 6 becomes 28 single bets; with 3 numbers in a second zone
        // that takes 1, it becomes 28 × 3 = 84. They are collected in memory first, since the same
        // file is both source and target.
        for (const std::string& bet : bets)
            TVekResult::ExpandCompound(bet, aCount, bCount, [&](std::string_view one) { singles.emplace_back(one); });
        // When no single bet comes out, the file is not written and the outcome reports a count of
        // 0.
        if (!singles.empty()) {
            std::string error;
            if (!lib.SaveBets(curTZFile, singles, 2, &error)) return Fail(error);
        }
        TResultOutcome r;
        r.Ok = true;
        r.Count = static_cast<int64_t>(singles.size());
        r.ShowPage = 1;
        r.Recount = true;
        return r;
    } catch (const VekError& e) {
        return Fail(e.what());
    }
}

TResultOutcome TResultEdit::RestoreCompound(const TChipResult& lib, const std::string& curTZFile,
                                            std::string& codes) {
    std::string error;
    // An empty result is the failure signal, with the reason in error. The codes are also handed
    // to the caller through the parameter, which is overwritten even on failure.
    codes = lib.GetUsedCodes(curTZFile, &error);
    if (codes.empty()) return Fail(error);
    TResultOutcome r;
    r.Ok = true;
    r.Message = "投注结果还原完毕，结果如下：\r\n\r\n投注复式：" + codes + "\r\n投注信息：" + lib.GetBetInfo(codes);
    return r;
}

TResultOutcome TResultEdit::RunFunctionPlugin(TChipResult& lib, const std::string& dllPath,
                                              const std::string& curTZFile, TUnDoList* undo, void* parentWindow) {
    if (!FileExists(curTZFile)) return Fail(MissingFileText(curTZFile, kNoResult));
    // The snapshot comes before the expansion, because ExpandFile already changes the bet file. If
    // the plugin then fails, the file stays expanded and the snapshot still holds the earlier
    // form.
    if (undo) undo->SaveSnapshot(lib.Lottery());
    try {
        lib.ExpandFile(curTZFile);
    } catch (const VekError& e) {
        return Fail(e.what());
    }
    std::string error;
    if (!RunFuncPlugin(dllPath, curTZFile, lib.Lottery(), parentWindow, error)) return Fail(error);
    TResultOutcome r;
    r.Ok = true;
    r.Count = TChipResult::ReadTotalBets(curTZFile);
    r.ShowPage = 1;
    return r;
}

// ---------------------------------------------------------------- the generator

TResultOutcome TResultEdit::Shrink(TChipBase& chip, int tag, const std::string& curTZFile, bool viewEmpty,
                                   const std::string& shownCount, TUnDoList* undo, IProgress* progress) {
    if (!FileExists(curTZFile) || viewEmpty) return Fail(MissingFileText(curTZFile, "投注结果为空，请先进行投注操作！"));
    if (undo) undo->SaveSnapshot(chip.Lottery());
    int kept = 0;
    try {
        // The window's shrink options are empty; the reduction takes none.
        kept = chip.ShrinkResult(tag, std::string(), progress);
    } catch (const VekError& e) {
        return Fail(e.what());
    }
    TResultOutcome r;
    r.Ok = true;
    r.Count = kept;
    r.ShowPage = 1;
    r.Recount = true;
    // A negative number means the reduction was cancelled. The outcome is still Ok in that case,
    // so a caller must look at Count before using it as a number of bets.
    if (kept < 0)
        r.Message = "缩水操作被用户取消！";
    else
        r.Message = "缩水处理前：" + shownCount + " 注\r\n缩水处理后：" + std::to_string(kept) + " 注";
    return r;
}

// Compares the number ranges and pick counts rather than the names, so lotteries with equal rules
// may share a list. An unknown maker, ID 0, is let through. Second-zone values are compared only
// when the lottery has such a zone, so leftovers in an unused one do not matter.
bool TResultEdit::SameBetRules(const TLotteryInfo& made, const TLotteryInfo& current) {
    if (made.LotteryID == 0 || made.LotteryID == current.LotteryID) return true;
    const auto sameZone = [](const TLotBaseRule& a, const TLotBaseRule& b) {
        return a.CodeMin == b.CodeMin && a.CodeMax == b.CodeMax && a.CodeCount == b.CodeCount;
    };
    return made.ACount == current.ACount && sameZone(made.ZoneA, current.ZoneA) && made.HasZoneB == current.HasZoneB &&
           (!made.HasZoneB || (made.BCount == current.BCount && sameZone(made.ZoneB, current.ZoneB)));
}

// An empty string means the action may go on; any other text is the refusal to show.
std::string TResultEdit::ForeignListRefusal(const TLotteryInfo& made, const TLotteryInfo& current,
                                            std::string_view action) {
    if (SameBetRules(made, current)) return {};
    return "对不起，当前投注结果是“" + made.LotteryName + "”的投注，不符合“" + current.LotteryName +
           "”的规则，不能进行" + std::string(action) + "！\r\n\r\n请重新投注，或在“选择彩票”中切换回“" +
           made.LotteryName + "”。";
}

namespace {

std::string ListLotteryFile(const std::string& curTZFile) { return curTZFile + ".lot"; }

// What names one list in the note: its size and its header, in hex.
std::string ListStampOf(const std::string& curTZFile) {
    if (!FileExists(curTZFile)) return "-";
    std::ifstream in(curTZFile, std::ios::binary);
    char head[TChipFileHeader::kSize] = {};
    in.read(head, sizeof head);
    static const char* const digits = "0123456789abcdef";
    std::string out = std::to_string(FileSize(curTZFile)) + ":";
    // Runs over the bytes actually read, so a file shorter than a header gives a shorter stamp
    // instead of padding. A byte 0x1f is written as "1f".
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
        const auto c = static_cast<unsigned char>(head[i]);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct TNoteEntry {
    int32_t LotteryID = 0;
    std::string Stamp;  // empty: a note naming no list
};

// Reads up to two entries, newest first, each an ID and optionally a blank and a stamp. An
// unreadable note counts as none. Lines without a positive ID are skipped and do not use up one of
// the two places.
std::vector<TNoteEntry> ReadNote(const std::string& curTZFile) {
    std::vector<TNoteEntry> out;
    const std::string file = ListLotteryFile(curTZFile);
    if (!FileExists(file)) return out;
    std::string text;
    try {
        text = ReadFileBytes(file, 4096);
    } catch (const std::exception&) {
        return out;
    }
    size_t pos = 0;
    while (pos < text.size() && out.size() < 2) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(pos, end - pos);
        // The position moves past the line and its line ends before the line is judged, so the
        // continue below cannot loop on the same line forever.
        pos = text.find_first_not_of("\r\n", end);
        if (pos == std::string::npos) pos = text.size();
        const size_t blank = line.find(' ');
        const auto id = ParseInt(line.substr(0, blank));
        if (!id || *id <= 0) continue;
        TNoteEntry e;
        e.LotteryID = static_cast<int32_t>(*id);
        if (blank != std::string_view::npos) e.Stamp = std::string(line.substr(blank + 1));
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

// Must be called after the list has been written, because the stamp is taken from the file as it
// is now. ID 0 removes the note.
void TResultEdit::KeepListLottery(const std::string& curTZFile, int32_t lotteryID) {
    const std::string file = ListLotteryFile(curTZFile);
    if (lotteryID == 0) {
        std::remove(file.c_str());
        return;
    }
    const std::string stamp = ListStampOf(curTZFile);
    std::string text = std::to_string(lotteryID) + " " + stamp + "\r\n";
    // The former first entry moves to second place unless it equals the new one. If the previous
    // list is later put back with the same size and header, its lottery can still be found.
    const std::vector<TNoteEntry> before = ReadNote(curTZFile);
    if (!before.empty() && !(before[0].LotteryID == lotteryID && before[0].Stamp == stamp))
        text += std::to_string(before[0].LotteryID) + (before[0].Stamp.empty() ? "" : " " + before[0].Stamp) + "\r\n";
    WriteFileAtomic(file, text);
}

// Returns the lottery noted for the list as it stands, or 0 when neither stamp fits. An entry
// without a stamp never matches, since the stamp computed here is never empty.
int32_t TResultEdit::KeptListLottery(const std::string& curTZFile) {
    const std::string stamp = ListStampOf(curTZFile);
    for (const TNoteEntry& e : ReadNote(curTZFile))
        if (e.Stamp == stamp) return e.LotteryID;
    return 0;
}

// Gives the noted lotteries without checking the stamps, newest first and without repeats, so
// these are candidates rather than an answer.
std::vector<int32_t> TResultEdit::NotedListLotteries(const std::string& curTZFile) {
    std::vector<int32_t> out;
    for (const TNoteEntry& e : ReadNote(curTZFile))
        if (std::find(out.begin(), out.end(), e.LotteryID) == out.end()) out.push_back(e.LotteryID);
    return out;
}

bool TResultEdit::ListReadsAs(const std::string& curTZFile, const TLotteryInfo& lottery) {
    try {
        // Opening the view is the whole test: its constructor throws when the file cannot be read
        // under this lottery's rules.
        const TChipFileView view(curTZFile, lottery);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string TResultEdit::SwitchQuestion(const TLotteryInfo& made, const TLotteryInfo& next, int64_t bets) {
    return "当前列出的 " + std::to_string(bets) + " 注是“" + made.LotteryName + "”的投注结果，不属于“" +
           next.LotteryName + "”。\r\n\r\n是否清空投注结果，开始“" + next.LotteryName +
           "”的新投注？\r\n（清空后仍可用“过滤恢复”找回原来的投注结果）";
}

TResultEdit::TGenerateOutcome TResultEdit::Generate(const TChipPanel& panel, TChipBase& chip, const TChipResult& lib,
                                                    const std::string& curTZFile, TUnDoList* undo,
                                                    IProgress* progress) {
    TGenerateOutcome out;
    if (panel.EntryKind == 1 && panel.Modes.Page == 1) {
        out.Refused = true;
        out.Message = "对不起，位势选号不能跟缩水投注组合使用！";
        return out;
    }
    // Settings that cannot give a bet are refused here, before the undo
    // snapshot: the list shown and what 过滤恢复 restores stay as they were.
    if (!panel.SaveToChip(chip, curTZFile) || !chip.CheckYield()) {
        out.Refused = true;
        out.Message = chip.GetLastError().empty() ? "对不起，投注条件设置错误！" : chip.GetLastError();
        return out;
    }
    if (progress) {
        progress->SetInfo("正在进行投注操作，请稍等...");
        progress->SetPos(0);
    }
    // Stands after the refusals and before Execute, which may replace the list. Without an undo
    // list the result is false.
    out.UndoEnabled = undo ? undo->SaveSnapshot(lib.Lottery()) : false;
    const int64_t count = chip.Execute(progress);
    out.ShowPage = count > 0;
    const std::string info = lib.GetBetInfo(panel.Codes);
    // A refused or empty generation leaves the list, and the line that
    // describes it.
    if (out.ShowPage) out.Status = "原式：" + info;
    if (count > 0) {
        // For entry kind 1 the number left after filtering is reported instead of Execute's own
        // return value, though that return value still decides whether there is a page to show.
        out.Count = chip.EntryKind == 1 ? chip.FilteredCount : count;
        out.Message = "投注原式: " + info + "\r\n处理后为: " + std::to_string(out.Count) +
                      " 注\r\n\r\n您可以使用条件过滤对投注结果进行进一步优化。";
    } else {
        // Zero and negative values are passed on unchanged, and the text comes from the chip's
        // last error. MessageAlways is set in this branch alone.
        out.Count = count;
        out.Message = chip.GetLastError();
        out.MessageAlways = true;
    }
    return out;
}

}  // namespace vek
