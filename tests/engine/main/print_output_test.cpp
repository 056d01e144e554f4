// The print dialog's outputs: the spreadsheet read back from its XML, the
// slip printer through the sample library that records its calls, the
// ticket terminal through a stand-in program, and the text outputs.

#include "engine/main/print_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "engine/chip/vek_chip.h"
#include "engine/chip/vek_result.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/filter/filter_factory.h"
#include "engine/main/chip_panel.h"
#include "engine/main/filter_area.h"
#include "engine/main/plan.h"
#include "engine/stat/stat_html.h"
#include "main_test_util.h"

namespace vek {
namespace {

using namespace maintest;

// The sheet of an .xlsx file, unpacked with Python's zip module.
std::string SheetXml(const ProgramDir& dir, const std::string& xlsx) {
    const std::string out = dir.File("unzipped");
    const std::string cmd = "python3 -m zipfile -e '" + xlsx + "' '" + out + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    return Bytes(out + "/xl/worksheets/sheet1.xml");
}

// The text or value of one cell ("B9"); "<none>" when the sheet lacks it.
std::string Cell(const std::string& xml, const std::string& ref) {
    const size_t at = xml.find("<c r=\"" + ref + "\"");
    if (at == std::string::npos) return "<none>";
    const size_t close = xml.find('>', at);
    if (xml[close - 1] == '/') return "";  // an empty cell
    const size_t end = xml.find("</c>", close);
    const std::string body = xml.substr(close + 1, end - close - 1);
    for (const char* tag : {"<t>", "<v>"}) {
        const size_t open = body.find(tag);
        if (open != std::string::npos) return body.substr(open + 3, body.find("</", open) - open - 3);
    }
    return "";
}

TPrintContext Context(const TLotteryInfo& lot) {
    TPrintContext c;
    c.Lottery = lot;
    c.Issue = "2024085";
    c.ChipCode = "01 02 03 04 05 06 07 + 08";
    c.Time = 1721900000;
    return c;
}

TEST(PrintOutput, TheSpreadsheetHoldsTheCellsOfTheOldSheet) {
    ProgramDir dir;
    const TLotteryInfo lot = Ssq(true);
    const TVekResult lib(lot);
    const std::string bets = dir.File("~CurTZ.vek");
    WriteBets(bets, {"01 02 03 04 05 06 + 08", "01 02 03 04 05 07 + 08", "01 02 03 04 05 06 07 + 08 09"});
    const std::string xlsx = dir.File("out.xlsx");
    const auto r = TPrintOutput::WriteSpreadsheet(lib, bets, xlsx, Context(lot));
    ASSERT_TRUE(r.Ok) << r.Message;
    const std::string xml = SheetXml(dir, xlsx);
    ASSERT_FALSE(xml.empty());

    EXPECT_EQ(Cell(xml, "A1"), "以下投注结果由《Quorva乐透彩》软件提供");
    EXPECT_EQ(Cell(xml, "A4"), "彩票期号：双色球 第2024085期，投注复式：01 02 03 04 05 06 07 + 08");
    EXPECT_EQ(Cell(xml, "A6"), "投注时间：" + FormatLocalTime(1721900000));
    for (int row = 1; row <= 7; ++row)
        EXPECT_NE(xml.find("<mergeCell ref=\"A" + std::to_string(row) + ":H" + std::to_string(row) + "\"/>"),
                  std::string::npos)
            << row;
    EXPECT_EQ(Cell(xml, "A8"), "序号");
    const char* headings[] = {"B8", "C8", "D8", "E8", "F8", "G8", "H8"};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Cell(xml, headings[k]), "第" + std::to_string(k + 1) + "位");
    EXPECT_EQ(Cell(xml, "I8"), "<none>");

    // Singles first, one number a column, the second zone's in the last.
    EXPECT_EQ(Cell(xml, "A9"), "1");
    EXPECT_EQ(Cell(xml, "B9"), "01");
    EXPECT_EQ(Cell(xml, "G9"), "06");
    EXPECT_EQ(Cell(xml, "H9"), "08");
    EXPECT_EQ(Cell(xml, "A10"), "2");
    EXPECT_EQ(Cell(xml, "G10"), "07");
    // The compound follows, numbered on, whole in the first position column.
    EXPECT_EQ(Cell(xml, "A11"), "3");
    EXPECT_EQ(Cell(xml, "B11"), "01 02 03 04 05 06 07 + 08 09");
    EXPECT_EQ(Cell(xml, "A12"), "<none>");
    EXPECT_NE(xml.find("<row r=\"9\""), std::string::npos);
    EXPECT_NE(xml.find("ht=\"12\""), std::string::npos);

    const std::string styles = Bytes(dir.File("unzipped/xl/styles.xml"));
    EXPECT_NE(styles.find("FFFFCC99"), std::string::npos) << "colour 40";
    EXPECT_NE(styles.find("FFCCFFFF"), std::string::npos) << "colour 34";
    EXPECT_NE(styles.find("formatCode=\"@\""), std::string::npos);
    // Nothing but the workbook is left beside it.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}

TEST(PrintOutput, ASevenNumberLotteryUsesColumnsAToH) {
    ProgramDir dir;
    TLotteryInfo lot = Ssq();
    lot.LotteryName = "七乐彩";
    lot.ACount = lot.ZoneA.CodeCount = 7;
    lot.ZoneA.CodeMax = 30;
    const TVekResult lib(lot);
    EXPECT_EQ(lib.SingleBetLength(), 20);
    const std::string bets = dir.File("~CurTZ.vek");
    WriteBets(bets, {"01 02 03 04 05 06 07"});
    ASSERT_TRUE(TPrintOutput::WriteSpreadsheet(lib, bets, dir.File("q.xlsx"), Context(lot)).Ok);
    const std::string xml = SheetXml(dir, dir.File("q.xlsx"));
    EXPECT_EQ(Cell(xml, "H8"), "第7位");
    EXPECT_EQ(Cell(xml, "I8"), "<none>");
    EXPECT_EQ(Cell(xml, "H9"), "07");
    EXPECT_NE(xml.find("<mergeCell ref=\"A1:H1\"/>"), std::string::npos);
}

TEST(PrintOutput, FirstZoneBetsOfATwoZoneLotteryAreRows) {
    // Bets of the red numbers alone, as a player generates them for 双色球,
    // next to a bet of both zones and a first-zone compound.
    ProgramDir dir;
    const TLotteryInfo lot = Ssq(true);
    const TVekResult lib(lot);
    const std::string bets = dir.File("~CurTZ.vek");
    WriteBets(bets, {"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 05 06 + 08", "01 02 03 04 05 06 07"});
    TStrArrayChip compounds, singles;
    TPrintOutput::SplitBets(lib, bets, compounds, singles);
    EXPECT_EQ(singles, (TStrArrayChip{"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 05 06 + 08"}));
    EXPECT_EQ(compounds, (TStrArrayChip{"01 02 03 04 05 06 07"}));
    ASSERT_TRUE(TPrintOutput::WriteSpreadsheet(lib, bets, dir.File("r.xlsx"), Context(lot)).Ok);
    const std::string xml = SheetXml(dir, dir.File("r.xlsx"));
    EXPECT_EQ(Cell(xml, "G10"), "07");
    EXPECT_EQ(Cell(xml, "H11"), "08");
    EXPECT_EQ(Cell(xml, "A12"), "4");
}

TEST(PrintOutput, SinglesWithCommasCountAsCompounds) {
    ProgramDir dir;
    const TLotteryInfo lot = Ssq();
    const TVekResult lib(lot);
    const std::string bets = dir.File("pos.txt");
    // As long as a single bet, but a positional text.
    WriteText(bets, "1,2,3,4,5,6,7,8,9\r\n");
    TStrArrayChip compounds, singles;
    TPrintOutput::SplitBets(lib, bets, compounds, singles);
    EXPECT_TRUE(singles.empty());
    ASSERT_EQ(compounds.size(), 1u);
    ASSERT_TRUE(TPrintOutput::WriteSpreadsheet(lib, bets, dir.File("p.xlsx"), Context(lot)).Ok);
    const std::string xml = SheetXml(dir, dir.File("p.xlsx"));
    EXPECT_EQ(Cell(xml, "B9"), "1");
    EXPECT_EQ(Cell(xml, "G9"), "6");
    EXPECT_EQ(Cell(xml, "J9"), "9") << "parts beyond the position columns are kept";
}

TEST(PrintOutput, TheSlipPrinterGetsTheProductTitleAndEveryBet) {
    ProgramDir dir;
    const TVekResult lib(Ssq());
    const std::string bets = dir.File("~CurTZ.vek");
    WriteBets(bets, {"01 02 03 04 05 06", "07 08 09 10 11 12"});
    const std::string record = dir.File("calls.txt");
    ::setenv("QVPRT_RECORD_FILE", record.c_str(), 1);
    const std::string library = std::string(VEK_TEST_PLUGIN_DIR) + "/libqvprt.so";
    ASSERT_TRUE(FileExists(library)) << library;
    auto r = TPrintOutput::PrintSlips(library, lib, bets);
    ASSERT_TRUE(r.Ok) << r.Message;
    r = TPrintOutput::PrintSlips(library, lib, bets);
    ASSERT_TRUE(r.Ok);
    const std::string call = "qvPrtCode 3 0 36\nvek\n\n01 02 03 04 05 06\r\n07 08 09 10 11 12\n";
    EXPECT_EQ(Bytes(record), call + call);
    ::unsetenv("QVPRT_RECORD_FILE");

    r = TPrintOutput::PrintSlips(dir.File("libqvprt.so"), lib, bets);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Message.find("没有成功装入"), std::string::npos);
    EXPECT_FALSE(TPrintOutput::PrintSlips("libqvprt.so", lib, bets).Ok) << "only an absolute path is loaded";

    // A printing library copied only in half is refused, not loaded (which
    // ended the program with a bus error).
    const std::string whole = Bytes(library);
    WriteFileAtomic(dir.File("libqvprt_half.so"), whole.substr(0, whole.size() / 2));
    r = TPrintOutput::PrintSlips(dir.File("libqvprt_half.so"), lib, bets);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Message.find("没有成功装入"), std::string::npos);
}

TEST(PrintOutput, TheTicketTerminalStartsWithTheGameCodeAndTheReport) {
    ProgramDir dir;
    TLotteryInfo lot = Ssq();
    lot.LotteryID = 11;
    const TVekResult lib(lot);
    const std::string bets = dir.File("~CurTZ.vek");
    WriteBets(bets, {"01 02 03 04 05 06"});
    const std::string args = dir.File("args.txt");
    const std::string program = dir.File("tixvane.sh");
    WriteText(program, "#!/bin/sh\necho \"$@\" > '" + args + ".part' && mv '" + args + ".part' '" + args + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string ticket = dir.File("~投注结果.txt");
    auto r = TPrintOutput::StartTicketTerminal(lib, bets, ticket, program, TPrintSettings{}, Context(lot));
    ASSERT_TRUE(r.Ok) << r.Message;
    for (int i = 0; i < 200 && !FileExists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(Bytes(args), "130011 " + ticket + "\n");
    EXPECT_EQ(Bytes(ticket).rfind("以下投注结果由《Quorva乐透彩》软件提供", 0), 0u);

    r = TPrintOutput::StartTicketTerminal(lib, bets, ticket, dir.File("none.sh"), TPrintSettings{}, Context(lot));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message,
              "对不起，彩票机打印程序不存在！\r\n请检查《Tixvane》是否正确安装，并确认打印系统与彩票终端机已正确连接。");
}

TEST(PrintOutput, TextOutputsAndTheSettingsText) {
    ProgramDir dir;
    const TLotteryInfo lot = Ssq();
    const TVekResult lib(lot);
    const std::string bets = dir.File("~CurTZ.vek");
    WriteBets(bets, FirstBets(12));
    TPrintSettings settings;
    EXPECT_EQ(settings.CompoundColumns(), 2);
    EXPECT_EQ(settings.SingleColumns(), 4);
    EXPECT_EQ(settings.EmptyRowEvery(), 5);
    const auto report = TPrintOutput::WriteTextOutput(lib, bets, dir.File("TempFile.txt"), settings, Context(lot));
    ASSERT_TRUE(report.Ok) << report.Message;
    const std::string text = Bytes(dir.File("TempFile.txt"));
    EXPECT_NE(text.find("<打印结束>"), std::string::npos);
    // 12 singles, 4 a line: three lines.
    EXPECT_NE(text.find(" 9: "), std::string::npos);

    EXPECT_EQ(TPrintOutput::BuildInfoText(Context(lot)),
              (std::vector<std::string>{"[投注结果信息]", "彩票名称：双色球", "彩票期号：2024085期",
                                        "投注复式：01 02 03 04 05 06 07 + 08",
                                        "投注时间: " + FormatLocalTime(1721900000), ""}));

    TChipPanel panel;
    panel.Codes = "01 02 03 04 05 06 07";
    TVekChip chip(lot, bets);
    TFilterArea area;
    *area.SupRow(3) = {true, "K|80-110", false};
    TFilterFactory set;
    TPlanTarget plan;
    plan.Panel = &panel;
    plan.Chip = &chip;
    plan.Area = &area;
    plan.Set = &set;
    plan.CurTZFile = bets;
    const std::string file = dir.File("CurChip.txt");
    settings.SetTeam = settings.SetChip = settings.SetFilter = false;
    ASSERT_TRUE(TPrintOutput::WriteSettingsText(file, plan, settings, Context(lot)).Ok);
    EXPECT_EQ(FileSize(file), 0);
    settings.SetTeam = settings.SetFilter = true;
    ASSERT_TRUE(TPrintOutput::WriteSettingsText(file, plan, settings, Context(lot)).Ok);
    const std::string both = Bytes(file);
    EXPECT_EQ(both.rfind("[投注结果信息]\r\n彩票名称：双色球\r\n", 0), 0u) << both;
    EXPECT_NE(both.find("号码和值过滤=K|80-110\r\n"), std::string::npos);
    EXPECT_EQ(both.find("[投注]"), std::string::npos);
}

TEST(PrintOutput, SettingsComeBackFromTheFormsSection) {
    ProgramDir dir;
    TExtIniFile ini(dir.File("vek.ini"));
    TPrintSettings fresh;
    fresh.Load(ini);
    EXPECT_EQ(fresh, TPrintSettings{});
    TPrintSettings s;
    s.FSColIndex = 0;
    s.DSColIndex = 8;
    s.EmptyRowDisIndex = 16;
    s.SeparatorChar = ";";
    s.SetChip = false;
    ASSERT_TRUE(s.Save(ini));
    TExtIniFile again(dir.File("vek.ini"));
    TPrintSettings back;
    back.Load(again);
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.CompoundColumns(), 1);
    EXPECT_EQ(back.SingleColumns(), 9);
    EXPECT_EQ(back.EmptyRowEvery(), 100000);
}

}  // namespace
}  // namespace vek
