#pragma once
// The program-wide variables: the current lottery and issue, the bet under
// test, the names of the working files and the settings several windows read.
// They belong to the program; engine routines get what they read as
// arguments. Only the main thread touches them, except ProgressCancel, which a
// loop on a worker thread polls.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"

class QWidget;

namespace vek {

class TExtIniFile;

extern TLotteryInfo CurLottery;  // the current lottery, all zero until one is applied
extern std::string CurIssue;     // the issue the user bets on
// First-zone result of the draw before CurIssue (read by the plug-in host).
extern std::string CurKjResult;
extern std::string CurChipCode;     // the compound bet text of the main window
extern TByteArrayChip CurChipBytes;  // the bet under test
// Numbers >= it are "big"; BigCodeMinOf(CurLottery) once a lottery is applied.
extern int32_t BigCodeMin;
extern bool ResultUncombined;  // the current bet file holds single bets only
// The lottery the current bet list was made under (LotteryID 0: not known).
extern TLotteryInfo ResultLottery;
// The lottery the bets on the list belong to: they are read as its bets,
// also when another lottery has been chosen since and they were kept.
const TLotteryInfo& ListLottery();
// True, after a warning naming `action`, when the list holds bets kept from
// another lottery whose rules differ from the current one's: `action` would
// judge them, or add bets to them, by the current rules.
bool RefusedForeignList(std::string_view action, QWidget* parent);
// The lottery whose bets the last pass removed ("~FltTZ.vek"): the one noted
// beside that file by the pass that wrote it. Without a note describing the
// file as it is, the list's: removed bets are read only while they belong to
// the list, and a pass runs only over bets of the current rules.
TLotteryInfo RemovedLottery();
// Noted beside "~FltTZ.vek" by a pass that rewrote it from bets of `whose`;
// a note that cannot be written leaves the list's lottery to be assumed.
void NoteRemovedLottery(const TLotteryInfo& whose);
// True, after a warning naming `action`, when the removed bets that `action`
// would read are another lottery's whose rules differ from the current one's
// (a pass, then a change of lottery, whether the list was kept or emptied).
bool RefusedForeignRemoved(std::string_view action, QWidget* parent);
extern bool ShowChipInfo;      // show the summary after generation
extern bool ShowFltInfo;       // show the summary after filtering
extern bool ProjModified;      // the plan changed since it was loaded or saved
// Set by the progress dialog's cancel button, cleared by position 0.
extern std::atomic<bool> ProgressCancel;

// Working files: relative names until MakeWorkFileNamesAbsolute(), absolute
// in the program folder afterwards.
extern std::string TempTZFile;    // "~TempTZ.vek": copy taken before a filter run
extern std::string CurTZFile;     // "~CurTZ.vek": the current bet result file
extern std::string FltTZFile;     // "~FltTZ.vek": bets removed by the last filter run
extern std::string LastProjFile;  // "LastProj.tmp": plan saved at exit
extern std::string LastBatFile;   // "LastBat.tmp": last batch list
extern std::string LastBBFile;    // "LastBB.tmp": last batch-of-batches list
extern std::string FltCheckFile;  // "~FltCheck.htm": filter validation report
// The media template file; stays relative (resolve it with GetExePath).
extern const std::string MTSetFile;
// Default folder of plans, batches and exports, with a trailing "/".
extern std::string DefaultChipDir;
extern std::vector<std::string> ServerList;  // update-server base addresses
extern std::string ServerUrl;                 // the chosen one, ending in "/"
constexpr int32_t LoopMinutes = 30;           // the main window's periodic timer

// The program ini store on vek.ini. Never null: until OpenAppIni() (and when
// the file cannot be opened) it is an empty store kept in memory.
extern TExtIniFile* AppIni;
// Read with AppIni from section SYSTEM.
extern int32_t DefaultIssues;     // default number of issues of statistics ranges
extern bool ShowChartBackImage;  // chart option of the statistics settings
extern bool ColorChart;          // chart option of the statistics settings

// Opens AppIni on `fileName` (vek.ini in the program folder at start-up):
// the file is made writable by the user, loaded, and DefaultIssues,
// ShowChartBackImage and ColorChart are read from it. False when the store
// cannot be made on that file (it exists but cannot be read, is no regular
// file, or its permission cannot be changed): AppIni is then an empty store in
// memory that never touches the file, and the three settings keep their
// defaults.
bool OpenAppIni(const std::string& fileName);
// Frees the store on the file; AppIni is the empty store in memory again.
void CloseAppIni();

// The seven working-file names made absolute in the program folder (safe to
// call again: each is built from its initial name).
void MakeWorkFileNamesAbsolute();

// DefaultChipDir, ShowChipInfo and ShowFltInfo from section SYSTEM. A
// DefaultChipDir of an older settings file (a drive-letter path) or an empty
// one gives the program folder's "User/".
void ReadMainSettings(const TExtIniFile& ini);

// ServerList from `daturl` (entries separated by ";"); a value shorter than 8
// characters is replaced by `builtInUrl`. `uslast` picks ServerUrl (entry 0
// when it is out of range).
void LoadServerList(std::string_view daturl, int uslast, std::string_view builtInUrl);
// ServerUrl := url with a "/" appended when it lacks one.
void SetServerUrl(std::string_view url);

// Every variable back to its initial value (tests; AppIni to an empty store
// in memory).
void ResetGlobals();

}  // namespace vek
