#include "engine/main/print_output.h"

#include <dlfcn.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <memory>

#include "engine/chip/chip_file.h"
#include "engine/chip/chip_result.h"
#include "engine/chip/group_notation.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/library_file.h"
#include "engine/common/text_codec.h"
#include "engine/data/product_services.h"
#include "engine/main/plan.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {

// Colours of the old sheet by their palette index: 40 (tan) for the title
// and the heading row, 34 (light turquoise) for every other bet row.
constexpr lxw_color_t kColour40 = 0xFFCC99;
constexpr lxw_color_t kColour34 = 0xCCFFFF;

constexpr const char* kTitle = "以下投注结果由《Quorva乐透彩》软件提供";
constexpr const char* kPublisher = "Quorva乐透彩：中国乐透型彩票的选号、过滤与投注工具";
constexpr const char* kContact = "使用帮助与意见反馈请见软件“使用帮助”菜单";

int ItemOr(const std::vector<int>& items, int index, int def) {
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : def;
}

// The numbers of a single bet, one per column: the blank-separated items
// without the "+" between the zones.
std::vector<std::string> BetNumbers(std::string_view bet) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < bet.size()) {
        while (i < bet.size() && bet[i] == ' ') ++i;
        size_t j = i;
        while (j < bet.size() && bet[j] != ' ') ++j;
        if (j > i && bet.substr(i, j - i) != "+") out.emplace_back(bet.substr(i, j - i));
        i = j;
    }
    return out;
}

// A compound in the position columns: the parts of a positional (comma)
// form, one per column; any other compound is one text in the first column,
// since its numbers have no positions.
std::vector<std::string> CompoundParts(const std::string& compound) {
    std::vector<std::string> parts;
    if (compound.find(',') != std::string::npos)
        TAChipFunc::SplitToList(compound, parts);
    else
        parts.push_back(compound);
    return parts;
}

// A file written beside its target by someone else (the spreadsheet
// library) and renamed over the target; removed unless committed.
class TTempBeside {
public:
    explicit TTempBeside(const std::string& target)
        : m_target(target), m_path(TemporaryNameBeside(target, "part")) {}
    ~TTempBeside() {
        if (!m_done) ::unlink(m_path.c_str());
    }
    TTempBeside(const TTempBeside&) = delete;
    TTempBeside& operator=(const TTempBeside&) = delete;
    const std::string& Path() const { return m_path; }
    bool Commit() {
        try {
            ReplaceDurably(m_path, m_target);
            m_done = true;
        } catch (const FileError&) {
            m_done = false;
        }
        return m_done;
    }

private:
    std::string m_target;
    std::string m_path;
    bool m_done = false;
};

struct TWorkbookCloser {
    void operator()(lxw_workbook* wb) const {
        if (wb) workbook_close(wb);
    }
};

}  // namespace

// ---------------------------------------------------------------- settings

const std::vector<int>& TPrintSettings::ColumnItems() {
    static const std::vector<int> items = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return items;
}

const std::vector<int>& TPrintSettings::EmptyRowItems() {
    static const std::vector<int> items = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 50, 100, 200, 1000, 10000, 100000};
    return items;
}

int TPrintSettings::CompoundColumns() const { return ItemOr(ColumnItems(), FSColIndex, 2); }
int TPrintSettings::SingleColumns() const { return ItemOr(ColumnItems(), DSColIndex, 4); }
int TPrintSettings::EmptyRowEvery() const { return ItemOr(EmptyRowItems(), EmptyRowDisIndex, 5); }

void TPrintSettings::Load(const TExtIniFile& ini) {
    FSColIndex = ini.ReadInteger(kSection, "cbxFSCol", 1);
    DSColIndex = ini.ReadInteger(kSection, "cbxDSCol", 3);
    EmptyRowDisIndex = ini.ReadInteger(kSection, "cbxEmptyRowDis", 4);
    SeparatorChar = ini.ReadString(kSection, "cbxSeparatorChar", "-");
    SetTeam = ini.ReadBool(kSection, "cbxSetTeam", true);
    SetChip = ini.ReadBool(kSection, "cbxSetChip", true);
    SetFilter = ini.ReadBool(kSection, "cbxSetFilter", true);
    ShowChipID = ini.ReadBool(kSection, "chkShowChipID", true);
}

bool TPrintSettings::Save(TExtIniFile& ini) const {
    bool ok = ini.WriteInteger(kSection, "cbxFSCol", FSColIndex);
    ok = ini.WriteInteger(kSection, "cbxDSCol", DSColIndex) && ok;
    ok = ini.WriteInteger(kSection, "cbxEmptyRowDis", EmptyRowDisIndex) && ok;
    ok = ini.WriteString(kSection, "cbxSeparatorChar", SeparatorChar) && ok;
    ok = ini.WriteBool(kSection, "cbxSetTeam", SetTeam) && ok;
    ok = ini.WriteBool(kSection, "cbxSetChip", SetChip) && ok;
    ok = ini.WriteBool(kSection, "cbxSetFilter", SetFilter) && ok;
    ok = ini.WriteBool(kSection, "chkShowChipID", ShowChipID) && ok;
    return ok;
}

// ---------------------------------------------------------------- text outputs

std::vector<std::string> TPrintOutput::BuildInfoText(const TPrintContext& context) {
    return {"[投注结果信息]",
            "彩票名称：" + context.Lottery.LotteryName,
            "彩票期号：" + context.Issue + "期",
            "投注复式：" + context.ChipCode,
            "投注时间: " + FormatLocalTime(context.Time),
            ""};
}

TOutputResult TPrintOutput::WriteTextOutput(const TChipResult& lib, const std::string& betFile,
                                            const std::string& reportFile, const TPrintSettings& settings,
                                            const TPrintContext& context) {
    TOutputResult r;
    r.File = reportFile;
    if (!FileExists(betFile)) {
        r.Message = "对不起，投注结果为空，请先进行投注操作！";
        return r;
    }
    TReportContext rc;
    rc.Issue = context.Issue;
    rc.ChipCode = context.ChipCode;
    rc.Time = context.Time;
    rc.Separator = settings.SeparatorChar;
    rc.Numbered = settings.ShowChipID;
    std::string error;
    r.Ok = lib.WriteReport(reportFile, betFile, settings.SingleColumns(), settings.CompoundColumns(),
                           settings.EmptyRowEvery(), std::string(), rc, &error);
    if (!r.Ok) r.Message = error;
    return r;
}

TOutputResult TPrintOutput::WriteSettingsText(const std::string& file, TPlanTarget& plan,
                                              const TPrintSettings& settings, const TPrintContext& context) {
    TOutputResult r;
    r.File = file;
    std::string error;
    if (!TPlanFile::SavePlanParts(file, plan, settings.SetChip, settings.SetFilter, &error)) {
        r.Message = error;
        return r;
    }
    try {
        std::vector<std::string> lines = SplitLines(ReadTextFile(file));
        if (settings.SetTeam) {
            std::vector<std::string> info = BuildInfoText(context);
            lines.insert(lines.begin(), info.begin(), info.end());
        }
        WriteTextLines(file, lines);
        r.Ok = true;
    } catch (const VekError& e) {
        r.Message = e.what();
    }
    return r;
}

void TPrintOutput::SplitBets(const TChipResult& lib, const std::string& betFile, TStrArrayChip& compounds,
                             TStrArrayChip& singles) {
    if (HasExtension(betFile, ".txt"))
        lib.LoadBetsSplit(betFile, compounds, lib.SingleBetLength(), singles);
    else
        lib.SplitRecordsByForm(betFile, compounds, singles);
    if (!singles.empty() && singles.front().find(',') != std::string::npos) {
        compounds.insert(compounds.begin(), singles.begin(), singles.end());
        singles.clear();
    }
}

// ---------------------------------------------------------------- the spreadsheet

TOutputResult TPrintOutput::WriteSpreadsheet(const TChipResult& lib, const std::string& betFile,
                                             const std::string& xlsxFile, const TPrintContext& context) {
    TOutputResult r;
    r.File = xlsxFile;
    if (!FileExists(betFile)) {
        r.Message = "对不起，投注结果为空，请先进行投注操作！";
        return r;
    }
    TStrArrayChip compounds, singles;
    try {
        SplitBets(lib, betFile, compounds, singles);
    } catch (const VekError& e) {
        r.Message = e.what();
        return r;
    }
    constexpr int kFirstBetRow = 8;  // row 9 of the sheet
    const int64_t rows = kFirstBetRow + static_cast<int64_t>(singles.size() + compounds.size());
    if (rows > kMaxSheetRows) {
        r.Message = "对不起，投注结果超过了电子表格的最大行数（" + std::to_string(kMaxSheetRows) +
                    " 行），请先减少投注后再输出！";
        return r;
    }

    const TLotteryInfo& lot = context.Lottery;
    const int positions = std::max(1, lot.ACount + (lot.HasZoneB ? lot.BCount : 0));
    const auto lastCol = static_cast<lxw_col_t>(positions);

    // The file is built beside the target and renamed at the end.
    TTempBeside temp(xlsxFile);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // a sheet of a million rows in little memory
    std::unique_ptr<lxw_workbook, TWorkbookCloser> wb(workbook_new_opt(temp.Path().c_str(), &options));
    if (!wb) {
        r.Message = "对不起，无法创建电子表格文件：" + xlsxFile;
        return r;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), nullptr);

    lxw_format* small = workbook_add_format(wb.get());
    format_set_font_size(small, 9);
    lxw_format* title = workbook_add_format(wb.get());
    format_set_pattern(title, LXW_PATTERN_SOLID);
    format_set_bg_color(title, kColour40);
    lxw_format* heading = workbook_add_format(wb.get());
    format_set_font_size(heading, 9);
    format_set_pattern(heading, LXW_PATTERN_SOLID);
    format_set_bg_color(heading, kColour40);
    lxw_format* even = workbook_add_format(wb.get());
    format_set_font_size(even, 9);
    format_set_num_format(even, "@");
    lxw_format* odd = workbook_add_format(wb.get());
    format_set_font_size(odd, 9);
    format_set_num_format(odd, "@");
    format_set_pattern(odd, LXW_PATTERN_SOLID);
    format_set_bg_color(odd, kColour34);

    worksheet_set_column(ws, 0, 0, 6, small);
    worksheet_set_column(ws, 1, lastCol, 5, small);

    const std::string blocks[7] = {
        kTitle,
        kPublisher,
        kContact,
        "彩票期号：" + lot.LotteryName + " 第" + context.Issue + "期，投注复式：" + context.ChipCode,
        "",
        "投注时间：" + FormatLocalTime(context.Time),
        ""};
    for (lxw_row_t row = 0; row < 7; ++row)
        worksheet_merge_range(ws, row, 0, row, lastCol, blocks[row].c_str(), row == 0 ? title : nullptr);

    worksheet_write_string(ws, 7, 0, "序号", heading);
    for (int k = 1; k <= positions; ++k)
        worksheet_write_string(ws, 7, static_cast<lxw_col_t>(k), ("第" + std::to_string(k) + "位").c_str(), heading);

    int64_t s = 0;
    auto writeRow = [&](const std::vector<std::string>& cells) {
        const auto row = static_cast<lxw_row_t>(kFirstBetRow + s);
        lxw_format* f = (s % 2 == 1) ? odd : even;
        worksheet_set_row(ws, row, 12, nullptr);
        worksheet_write_number(ws, row, 0, static_cast<double>(s + 1), f);
        const size_t columns = std::max(cells.size(), static_cast<size_t>(positions));
        for (size_t c = 0; c < columns; ++c) {
            const auto col = static_cast<lxw_col_t>(c + 1);
            if (c < cells.size())
                worksheet_write_string(ws, row, col, cells[c].c_str(), f);
            else
                worksheet_write_blank(ws, row, col, f);
        }
        ++s;
    };
    for (const auto& bet : singles) writeRow(BetNumbers(bet));
    for (const auto& compound : compounds) writeRow(CompoundParts(compound));

    const lxw_error rc = workbook_close(wb.release());
    if (rc != LXW_NO_ERROR) {
        r.Message = std::string("对不起，电子表格文件写入失败：") + lxw_strerror(rc);
        return r;
    }
    if (!temp.Commit()) {
        r.Message = "对不起，电子表格文件保存失败：" + xlsxFile;
        return r;
    }
    r.Ok = true;
    return r;
}

// ---------------------------------------------------------------- slips and terminal

std::string TPrintOutput::SlipText(const TChipResult& lib, const std::string& betFile) {
    TStrArrayChip bets;
    lib.LoadBets(betFile, bets, false);
    std::string text;
    for (size_t i = 0; i < bets.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += bets[i];
    }
    return text;
}

TOutputResult TPrintOutput::PrintSlips(const std::string& libraryPath, const TChipResult& lib,
                                       const std::string& betFile) {
    TOutputResult r;
    const std::string missing = "对不起，投注单打印模块没有成功装入，文件被破坏或丢失!\r\n" + libraryPath;
    if (libraryPath.empty() || libraryPath.front() != '/' || !FileExists(libraryPath)) {
        r.Message = missing;
        return r;
    }
    std::string text;
    try {
        text = SlipText(lib, betFile);
    } catch (const VekError& e) {
        r.Message = e.what();
        return r;
    }
    // A library cut short would end the program inside dlopen.
    void* handle = LibraryFileFault(libraryPath).empty() ? ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!handle) {
        r.Message = missing;
        return r;
    }
    using TQvPrtCode = void (*)(const char*, const char*, const char*);
    auto print = reinterpret_cast<TQvPrtCode>(::dlsym(handle, "qvPrtCode"));
    if (!print) {
        ::dlclose(handle);
        r.Message = missing;
        return r;
    }
    print(kProductCode, "", text.c_str());
    ::dlclose(handle);
    r.Ok = true;
    return r;
}

TOutputResult TPrintOutput::StartTicketTerminal(const TChipResult& lib, const std::string& betFile,
                                                const std::string& ticketFile, const std::string& programPath,
                                                const TPrintSettings& settings, const TPrintContext& context) {
    // The terminal program reads the bets as bet text after their running
    // numbers, whatever the printed report looks like.
    TPrintSettings ticket = settings;
    ticket.SeparatorChar.clear();
    ticket.ShowChipID = true;
    TOutputResult r = WriteTextOutput(lib, betFile, ticketFile, ticket, context);
    if (!r.Ok) return r;
    if (RunTicketPrinter(GetTerminalGameCode(context.Lottery.LotteryID), ticketFile, programPath) != kTicketStarted) {
        r.Ok = false;
        r.Message = kNoTerminal;
    }
    return r;
}

}  // namespace vek
