#pragma once
// Media rows and the files that hold them.
//
// A media row is a prediction published by some source with a rule on how
// many of a bet's numbers must, or must not, coincide with it; one text line,
// fields ended by "|":
//   Y|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|
// state ("Y"/"y" used, "N" kept but ignored), medium, prediction (bet text),
// match range, tolerance range, action ("删除" or "保留").
//
// A media condition is an optional "E|min-max" line, an optional "S|min-max"
// line, then the rows. The media dialog hands it over on one line with ";"
// after every line; a media file (*.lsm, "超级媒体文件", in data/mt/ of the
// program folder) holds the same lines with CR LF after each. GBK files
// load alike.
//
// Also here: the batch media list (the media files the batch page filters
// with at once, kept in a filter-set file) and the media template file
// (data/XWMTSet.mtm: per template a section, per medium the key
// medium = "match@_@tolerance").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// The count of the two media filters for a bet beyond their over-tolerance
// allowance. Unlike HardReject it is a count like any other for the
// tolerance mapping: it lies outside every own tolerance and maps to 1.
inline constexpr int32_t OverToleranceReject = 999998;

inline constexpr std::string_view kMediaActionDelete = "删除";
inline constexpr std::string_view kMediaActionKeep = "保留";
// Section and key of the batch media list in a filter-set file.
inline constexpr std::string_view kBatchMediaSection = "过滤";
inline constexpr std::string_view kBatchMediaKey = "批量媒体过滤";

// One row as the media dialog lists it: the state and the fields as text.
struct TMediaRow {
    bool Used = true;
    std::string Medium;
    std::string Prediction;
    std::string MatchRange;  // "3-5"
    std::string TolRange;    // "1-6"
    std::string Action;      // kMediaActionDelete or kMediaActionKeep
    std::vector<std::string> Extra;  // fields after the sixth, kept as they are
};

// A media condition as the media dialog edits it.
struct TMediaCondition {
    bool HasTol = false;
    int32_t TolMin = 0;
    int32_t TolMax = 0;
    bool HasSup = false;  // written only together with the own tolerance
    int32_t SupMin = 0;
    int32_t SupMax = 0;
    std::vector<TMediaRow> Rows;
};

// Whether a condition is the path of a media file rather than its rows: the
// whole trimmed text is one line without "|" in which ".lsm" (any case)
// occurs after the first character. A medium whose name holds ".lsm" does
// not make a condition a path.
bool IsMediaFilePath(std::string_view condition);

// The lines of a condition text in either of its forms (";" after each line,
// or line breaks; the character 7 of the ini form is dropped).
std::vector<std::string> MediaConditionLines(std::string_view text);

// A media file holds a row per tip, per past draw or per bet of a bet file
// the dialog imported: 16 MB are about 300,000 双色球 rows, more than a
// filter pass can judge every bet against. A file past this is another kind
// of file, refused before it is read, and the writer refuses to make one, so
// every media file the program writes reads back.
inline constexpr int64_t kMaxMediaFileBytes = int64_t{16} << 20;
// The media dialog takes no condition larger than that (its text as handed
// over): plans and filter sets are bounded to hold one such condition beside
// every other, so whatever the dialog takes saves and loads again.
bool MediaConditionTooLarge(std::string_view condition);
// The dialog's refusal of such a condition.
std::string MediaConditionTooLargeText();

// The whole media file as condition text (UTF-8 or GBK; lines as in the
// file). Throws FileError, also for a folder, a file over kMaxMediaFileBytes
// and one that is no such text (UTF-16, binary).
std::string ReadMediaFile(const std::string& path);
// Writes a condition text as a media file: its lines, each followed by
// CR LF, in UTF-8, replacing the file atomically. False, and nothing
// written, for a condition without lines. Throws FileError, also before
// writing anything for a file that would pass kMaxMediaFileBytes.
bool WriteMediaFile(const std::string& path, std::string_view condition);

// "Y|" or "N|", then every field followed by "|".
std::string MediaRowText(const TMediaRow& row);
// A list line as the dialog reads it: only a line longer than 12 characters
// (counted as GBK counted them) after trimming is a row; "Y" or "y" first is
// a used row; the text from the third character is split at every "|".
bool ParseMediaRowLine(std::string_view line, TMediaRow& row);
// The dialog's condition: the tolerance lines, then every row, each line
// followed by ";".
std::string MediaConditionText(const TMediaCondition& cond);
// A condition text or a media file path into the dialog's form: an "E|" line
// first and an "S|" line after it are the tolerances, the other lines rows.
// A missing file gives an empty condition. Throws FileError for a file that
// exists but cannot be read.
TMediaCondition LoadMediaCondition(std::string_view textOrPath);
// A media file the user opens: every line that is not blank must read as a
// tolerance line or as a row with its five fields and a known action, else
// the whole file is refused (false) and `cond` is left as it was. A copy cut
// short or a file of other bytes so never turns into rows of garbage.
// Throws FileError when the file cannot be read.
bool LoadMediaFileStrict(const std::string& path, TMediaCondition& cond);
// The predictions (third field) of the rows of a media file, for importing
// them as bets; lines without one are skipped. Throws FileError.
std::vector<std::string> MediaFileBets(const std::string& path);

// The batch media list of a filter-set file, entries as stored (a path read
// from a file is mapped when it is opened). Nothing for a file without it.
// Throws FileError for a file that exists but cannot be read.
std::vector<std::string> LoadBatchMediaList(const std::string& fltFile);
// Writes the list into the filter-set file (its other keys and sections
// stay). False with *error for a path that would break the list (";" or a
// line break in it) or a file that cannot be written.
bool SaveBatchMediaList(const std::string& fltFile, const std::vector<std::string>& paths,
                        std::string* error = nullptr);

// One medium of a media template.
struct TMediaTemplateEntry {
    std::string Medium;
    std::string MatchRange;
    std::string TolRange;
};

// The template file of the program folder (the one the media statistics
// window writes).
std::string MediaTemplateFile();
// The template names (sections) of a template file, in file order; none
// when the file does not exist. A file that exists but cannot be read (or is
// far larger than any template file) throws FileError: it is not a file
// without templates.
std::vector<std::string> MediaTemplateNames(const std::string& file);
// The media of one template, in file order: the first "=" ends the medium,
// the first "@_@" the match range. Lines without "=" are no entry. Throws
// FileError as MediaTemplateNames.
std::vector<TMediaTemplateEntry> ReadMediaTemplate(const std::string& file, std::string_view name);
// For every row with a medium (trimmed, not empty) that the template holds
// (its first entry counts), the match range and the tolerance range (at most
// ten characters) of the template. Returns the number of rows changed.
int ApplyMediaTemplate(std::vector<TMediaRow>& rows, const std::vector<TMediaTemplateEntry>& entries);
// The template's media as used keep rows without a prediction.
std::vector<TMediaRow> ImportMediaTemplate(const std::vector<TMediaTemplateEntry>& entries);
// Replaces the template `name` with one key per row that has a medium (a
// medium met twice keeps the later row's ranges). Media that cannot be an
// ini key are left out. False with *error for an unusable name or a file
// that cannot be written.
bool ExportMediaTemplate(const std::string& file, std::string_view name, const std::vector<TMediaRow>& rows,
                         std::string* error = nullptr);

}  // namespace vek
