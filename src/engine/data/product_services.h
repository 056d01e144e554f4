#pragma once
// What ties the program to its installation: the configuration store QvDB,
// the per-product data folder with the user store, the help pages and the
// external ticket-terminal program.
//
// The stores are process-wide objects opened once at start-up (before any
// worker thread) and freed together at exit by FreeProductServices(); calls
// into one store from several threads are serialised by the store itself.

#include <functional>
#include <string>
#include <string_view>

namespace vek {

class TQvDB;
class TDbIni;
class TDBIniFile;

// ---- the configuration store ----------------------------------------------

// Opens qv.cfg in the program folder with the installation's password (or the
// given file and password) as the global QvDB, replacing one opened before.
// Throws VekError when it cannot be opened.
TQvDB& OpenQvDB();
TQvDB& OpenQvDB(const std::string& fileName, const std::string& password);
// The same for a store the program cannot work without: when `fileName` is
// missing, empty, cannot be opened with `password` or holds no wheel table,
// it is set aside as "<fileName>.bad" (nothing is deleted) and replaced by a
// copy of `shippedFile` before opening. Throws VekError, naming the file,
// when there is no usable shipped copy either. OpenQvDB() does this with the
// copy in the installation's resources.
TQvDB& OpenQvDB(const std::string& fileName, const std::string& password, const std::string& shippedFile);
// The global configuration store; null until OpenQvDB.
TQvDB* QvDB();

// ---- the data folder and the user store ------------------------------------

// Sets UserDataDir to the program folder's "qv/<product>/", creates it with
// its parents, and opens the user store "user" there (UserDbIni) with its
// logical file "user" (UserIni). The main window passes "vek". Throws
// VekError when the folder cannot be made or the store cannot be opened; a
// product name that is not a plain folder name is refused the same way.
void InitAppData(std::string_view product);
void InitAppData(std::string_view product, const std::string& password);
// Starts opening the user store of `product` on a worker thread (its key
// derivation is a noticeable part of a start), so that the InitAppData that
// follows for the same product and password only waits for what is left of
// it. Errors are InitAppData's to report; FreeProductServices drops a store
// prepared and never taken.
void PrepareAppData(std::string_view product);

// Starts deriving the keys of qv.cfg and of the product's user store of the
// program folder on worker threads, for the openings that follow to take:
// the first thing a start does, so that the derivation runs beside the
// loading of the window system. Stores not there yet are left alone.
void DeriveStoreKeysEarly(std::string_view product);
// The data folder with a trailing "/"; empty before InitAppData.
std::string UserDataDir();
TDbIni* UserDbIni();
TDBIniFile* UserIni();
// The data folder followed by `fileName` ("CurChip.txt" of the print dialog).
std::string GetDataFilePath(std::string_view fileName);
// The folder that holds the per-product data folders: the program folder.
std::string GetCommonDataFolder();

// Frees UserIni, then UserDbIni, then QvDB, swallowing errors, and clears
// UserDataDir.
void FreeProductServices();

// ---- game codes and the ticket terminal -------------------------------------

// The ticket terminal's code of a lottery: 11 → 130011, 19 → 130019,
// 33 → 110033, 51 → 220051, 52 → 210053, any other → 0.
int GetTerminalGameCode(int lotteryID);

// The two settings that may name the ticket-terminal program, tried in this
// order: section "software\pfsoft\TixOut", then "software\qvsoft\TixOut",
// key "path" (program ini store).
inline constexpr const char* kTixOutSection1 = "software\\pfsoft\\TixOut";
inline constexpr const char* kTixOutSection2 = "software\\qvsoft\\TixOut";
inline constexpr const char* kTixOutValue = "path";

// Reads a setting (section, key) → value, empty when missing.
using TSettingReader = std::function<std::string(const std::string& section, const std::string& ident)>;

// The terminal program's path: the first setting, or the second when the
// first is missing or empty.
std::string TicketTerminalPath(const TSettingReader& read);

// Result codes of RunTicketPrinter.
inline constexpr int kTicketStarted = 0;
inline constexpr int kTicketNotInstalled = 255;
inline constexpr int kTicketStartFailed = 157;

// Starts the terminal program on a bet file, without a shell and without
// waiting: arguments the game code in decimal and the file name with every
// blank replaced by "|". 0 when the start was requested, 255 when the path is
// empty or names no existing file, 157 when it could not be started.
int RunTicketPrinter(int gameCode, const std::string& fileName, const std::string& programPath);
int RunTicketPrinter(int gameCode, const std::string& fileName, const TSettingReader& read);

// ---- help --------------------------------------------------------------------

// The page of a help topic (a help-context number as decimal text) in a help
// folder: "<topic>.html" when it exists, else the start page "index.html".
// Empty when the folder has no start page: the caller then opens the web help.
std::string HelpPagePath(const std::string& helpDir, std::string_view topic);
// The installation's help folder (resources "help/").
std::string HelpFolder();
// The web help address: the installation's help base address (setting
// [Web] HelpBaseUrl) followed by "help/?" and the topic; empty when no base
// address is set.
std::string HelpWebUrl(std::string_view topic);
std::string HelpWebUrl(std::string_view baseUrl, std::string_view topic);

}  // namespace vek
