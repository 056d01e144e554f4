#pragma once
// The draw text file of the draw maintenance form: a line "[" name "]", then
// one line per draw in ascending issue order with the fields joined by two
// blanks: issue, date (yyyy-mm-dd), ResultA1, ResultA2, Sale, Count1, Bonus1,
// Count2, Bonus2, Count3, Bonus3. Files are written in UTF-8 with CR LF;
// GBK files are read as well.

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

class TdmLottery;

// A draw line that was not stored, and why.
struct TRefusedDrawLine {
    int Line = 0;  // line number in the file, from 1
    std::string Text;  // the line, trimmed
    std::string Reason;  // in Chinese, for the message
};

struct TDrawTextImport {
    // How many refused lines keep their text and reason for the message.
    static constexpr size_t kRefusedKept = 5;

    int Imported = 0;  // draws stored
    int Existing = 0;  // draws whose issue was already stored (left as they are)
    int Invalid = 0;  // draw lines that could not be read (issue, date, numbers, amounts)
    int Unassigned = 0;  // lines before the first name line, or after one naming no stored lottery
    // The first kRefusedKept of the Invalid and Unassigned lines, in file order.
    std::vector<TRefusedDrawLine> Refused;

    int RefusedCount() const { return Invalid + Unassigned; }
};

class TDrawTextFile {
public:
    TDrawTextFile() = delete;

    // Every draw of every lottery takes a few megabytes; a larger file is
    // another kind of file, refused before it is read.
    static constexpr int64_t kMaxFileBytes = int64_t{64} << 20;

    // Writes every draw of the lottery; the third field is ResultA1, or with
    // TailDigits the last digit of each of its numbers written one after the
    // other, ResultA2 then being left out. The file is replaced atomically.
    // Returns the number of draws written. Throws FileError.
    static int Export(TdmLottery& dm, int LotteryID, const std::string& LotteryName, const std::string& FileName,
                      bool TailDigits);

    // Reads a draw text file and inserts its draws under the lottery named by
    // the nearest "[name]" line above them. An issue that is already stored is
    // not changed. Without WithSpecial the fourth field is ignored. Lines that
    // belong to no stored lottery are counted, not stored. Throws FileError
    // when the file cannot be read, is a folder, is larger than
    // kMaxFileBytes or is no text (UTF-16, binary); nothing is stored then.
    static TDrawTextImport Import(TdmLottery& dm, const std::string& FileName, bool WithSpecial);

    // The messages the form shows afterwards. The import's names the lines
    // that were refused: how many, and the first few with their reason.
    static std::string ExportMessage(int count);
    static std::string ImportMessage(const TDrawTextImport& result);

    // The last digit of each number of a bet text, one after the other
    // ("03 15 27" gives "357").
    static std::string TailString(const std::string& codes);
};

}  // namespace vek
