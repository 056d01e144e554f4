// Filter sets: the verdict, preparing, the name table, plug-in lookup, and
// the filter-set file with its long conditions.

#include "engine/filter/filter_factory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/filter/comm_filter.h"
#include "engine/filter/filter_kinds.h"
#include "engine/filter/gw_type_filter.h"
#include "engine/filter/hz_jo_filter.h"
#include "engine/filter/sup_filter.h"
#include "filter_test_util.h"
#include "unreadable_rows.h"

using namespace vek;
using vek::filtertest::ProgramDir;
using vek::filtertest::StubFilter;

namespace {

// The outcome in the tests that use this bet comes from preset stub counts or from placeholders,
// so its six numbers carry no meaning of their own.
TChipView AnyBet() { return filtertest::View("01 02 03 04 05 06"); }

// An aggregate, so that the verdict table can nest a whole filter list in braces within each case.
struct StubDef {
    const char* name;
    int32_t count;
    bool tolerant;
};

// The set takes ownership, and the returned pointer is only borrowed: it is good for as long as
// the set keeps the filter. The tolerance flag is set first because f is empty after the move. The
// downcast holds since the object was created as a StubFilter two lines earlier.
StubFilter* AddStub(TFilterFactoryBase& set, const StubDef& s) {
    auto f = std::make_unique<StubFilter>(s.name, s.count);
    f->TotalTolerant = s.tolerant;
    return static_cast<StubFilter*>(set.Add(std::move(f)));
}

std::string Bytes(const std::string& path) { return ReadFileBytes(path); }

// Here n counts units, not bytes: Repeat("号", 1000) is 1000 characters but 3000 bytes in UTF-8.
std::string Repeat(std::string_view unit, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
}

}  // namespace

// Filters are asked in set order. A violation of a non-tolerant filter rejects at once, while a
// tolerant one adds 1 to a total whatever its count, so counts of 5 and 9 make 2 and fit 0-2.
// HardReject is not reduced to 1: it breaks 0-10 and passes when the maximum is HardReject itself.
// Exceeding the maximum stops the asking, and a total below the minimum after the last filter
// rejects too, as 0 does for 2-3.
TEST(FilterSet, Verdict) {
    struct Case {
        const char* what;
        std::vector<StubDef> filters;
        int32_t min, max;
        bool rejected;
        // A 0 shows that the verdict was settled before the last filter's turn; a 1 shows that the
        // pass reached it exactly once.
        int askedLast;  // how often the last filter was asked
    } cases[] = {
        {"0-0, tolerant A reports 1", {{"A", 1, true}, {"B", 0, false}}, 0, 0, true, 0},
        {"0-2, tolerant A reports 1", {{"A", 1, true}, {"B", 0, false}}, 0, 2, false, 1},
        {"0-2, non-tolerant B reports 1", {{"B", 1, false}, {"A", 0, true}}, 0, 2, true, 0},
        {"0-2, counts mapped to 1 each", {{"A", 5, true}, {"C", 9, true}}, 0, 2, false, 1},
        {"0-1, two tolerant violations", {{"A", 1, true}, {"C", 1, true}}, 0, 1, true, 1},
        {"2-3, nothing violated", {{"A", 0, true}, {"B", 0, false}}, 2, 3, true, 1},
        {"2-3, two violations", {{"A", 1, true}, {"C", 1, true}}, 2, 3, false, 1},
        {"hard reject within a wide total", {{"A", HardReject, true}}, 0, HardReject, false, 1},
        {"hard reject above the total", {{"A", HardReject, true}, {"B", 0, true}}, 0, 10, true, 0},
        {"empty set", {}, 0, 0, false, 0},
        {"empty set with a minimum", {}, 1, 3, true, 0},
    };
    for (const auto& c : cases) {
        TFilterFactory set;
        StubFilter* last = nullptr;
        for (const auto& s : c.filters) last = AddStub(set, s);
        set.SetTotalTolerance(true, c.min, c.max);
        EXPECT_EQ(set.IsChipRejected(AnyBet()), c.rejected) << c.what;
        // The two empty sets leave last null, as there is no filter whose calls could be counted.
        if (last) {
            EXPECT_EQ(last->calls, c.askedLast) << c.what;
        }
    }
}

// The first argument of SetTotalTolerance does not alter the verdict: with it false, one tolerant
// violation still passes under 0-2 and still fails under 0-0.
TEST(FilterSet, VerdictUsesTheBoundsEvenWhenSwitchedOff) {
    TFilterFactory set;
    AddStub(set, {"A", 1, true});
    set.SetTotalTolerance(false, 0, 2);
    EXPECT_FALSE(set.IsChipRejected(AnyBet()));
    set.SetTotalTolerance(false, 0, 0);
    EXPECT_TRUE(set.IsChipRejected(AnyBet()));
}

TEST(FilterSet, ListOperations) {
    TFilterFactory set;
    // An index outside the list gives null rather than an error, on an empty set as well as below
    // 0 and at the count itself.
    EXPECT_EQ(set.GetFilter(0), nullptr);
    AddStub(set, {"号码个数过滤", 0, false});
    AddStub(set, {"MyPlug", 0, false});
    EXPECT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetFilter(-1), nullptr);
    EXPECT_EQ(set.GetFilter(2), nullptr);
    EXPECT_EQ(set.Find(" myplug "), set.GetFilter(1));  // trimmed, ASCII case ignored
    EXPECT_EQ(set.Find("号码个数过滤"), set.GetFilter(0));
    // Find compares whole names, so the beginning of an existing name is no match.
    EXPECT_EQ(set.Find("号码个数"), nullptr);
    bool on = true;
    // The starting values differ from the expected false, 2 and 5, so an output that
    // GetTotalTolerance left untouched would show up.
    int32_t lo = -1, hi = -1;
    set.SetTotalTolerance(false, 2, 5);
    set.GetTotalTolerance(on, lo, hi);
    EXPECT_FALSE(on);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 5);
    set.Clear();
    EXPECT_EQ(set.GetCount(), 0);
}

// The third constructor argument is what the stub's preparation reports: A fails and B succeeds. A
// stands first, so B's prepared counter tells whether the pass went on after A's failure.
TEST(FilterSet, PrepareAllAsksAboutEachFailure) {
    TFilterFactory set;
    auto* a = static_cast<StubFilter*>(set.Add(std::make_unique<StubFilter>("A", 0, false)));
    auto* b = static_cast<StubFilter*>(set.Add(std::make_unique<StubFilter>("B", 0, true)));
    a->ParseTolerance("E|1-2");  // reset by preparing

    std::vector<std::string> asked;
    EXPECT_FALSE(set.PrepareAll(TFilterContext{}, [&](const std::string& q) {
        asked.push_back(q);
        return false;
    }));
    EXPECT_EQ(asked, std::vector<std::string>{"A 过滤条件设置错误，忽略并继续吗？"});
    EXPECT_EQ(b->prepared, 0);  // No stops at once
    // The tolerance read from "E|1-2" is gone although A failed to prepare, so the reset does not
    // depend on success.
    EXPECT_FALSE(a->HasTolerance);

    // The answer true skips over A's failure: B gets prepared and the whole pass reports success,
    // even though one filter is not ready.
    EXPECT_TRUE(set.PrepareAll(TFilterContext{}, [](const std::string&) { return true; }));
    EXPECT_EQ(b->prepared, 1);
    EXPECT_EQ(set.GetCount(), 2);  // Yes keeps the filter in the set

    EXPECT_FALSE(set.PrepareAll(TFilterContext{}, nullptr));  // nobody to ask: stop
}

// A name found nowhere still yields an object, so its condition text and key are not lost. That
// object fails to prepare, which raises the question, and even after a Yes it answers HardReject
// for the bet.
TEST(FilterSet, UnknownNameGivesAPlaceholderThatNeverPassesABet) {
    TFilterFactory set;
    TFilter* f = set.FindOrCreate(" 不存在的过滤 ");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Name, "不存在的过滤");  // kept, so a saved set keeps its key
    // The second call finds the placeholder under its trimmed name, so asking again for an unknown
    // name does not add another one.
    EXPECT_EQ(set.FindOrCreate("不存在的过滤"), f);
    f->CondText = "D|x";

    std::string question;
    EXPECT_TRUE(set.PrepareAll(TFilterContext{}, [&](const std::string& q) {
        question = q;
        return true;
    }));
    EXPECT_EQ(question, "不存在的过滤 过滤条件设置错误，忽略并继续吗？");
    EXPECT_EQ(f->Execute(AnyBet()), HardReject);
    // Even a total as wide as 0-100 does not let the bet through, because the placeholder reports
    // HardReject and not a plain count.
    set.SetTotalTolerance(true, 0, 100);
    EXPECT_TRUE(set.IsChipRejected(AnyBet()));
    EXPECT_FALSE(f->Edit());
    TDebugResult r;
    f->DebugChip(AnyBet(), true, r);
    EXPECT_NE(r.Message.find("不存在的过滤"), std::string::npos);
}

// An empty set counts as thread-safe, since there is no filter to object. A single filter that is
// not thread-safe turns the answer to false for the whole set.
TEST(FilterSet, ThreadSafeOnlyWhenEveryFilterIs) {
    TFilterFactory set;
    EXPECT_TRUE(set.IsThreadSafe());
    set.FindOrCreate("常用过滤");
    set.FindOrCreate("和值奇偶过滤");
    set.FindOrCreate("尾数类型过滤");
    EXPECT_TRUE(set.IsThreadSafe());
    auto plug = std::make_unique<StubFilter>("plug");
    plug->threadSafe = false;
    set.Add(std::move(plug));
    EXPECT_FALSE(set.IsThreadSafe());
}

TEST(FilterNames, TableInItsFixedOrder) {
    const std::vector<std::string_view> expected = {
        "常用过滤",     "号码个数过滤", "号码和值过滤", "连续号码过滤", "定位过滤",     "冷号过滤",
        "号码匹配过滤", "遗漏总值过滤", "遗传号码过滤", "交集滤除",     "交集保留",     "开奖记录过滤",
        "冷温热号过滤", "数字特征过滤", "超级媒体过滤", "余数过滤",     "号码区间过滤", "遗漏区间过滤",
        "号码生克过滤", "行列组合过滤", "江恩螺旋过滤", "号码搭配过滤", "号码等级和过滤", "散度偏度过滤",
        "历史排除过滤", "差值组合过滤", "和值组合过滤", "分组分布过滤", "遗漏尾数过滤", "定位余数过滤",
        "间距个数过滤", "单值排除过滤", "尾数匹配过滤", "尾数类型过滤", "和值奇偶过滤",
    };
    // Collected in table order and compared as a whole at the end, so a moved, missing, added or
    // misspelt kind fails the test.
    std::vector<std::string_view> names;
    for (const auto& k : FilterKinds()) {
        names.push_back(k.Name);
        // Every kind that is built names itself as the table does.
        if (k.Create) {
            EXPECT_EQ(k.Create()->Name, k.Name) << k.Class;
        }
    }
    EXPECT_EQ(names, expected);
}

// A dynamic_cast of null gives null, so each check covers both a missing filter and one of the
// wrong class.
TEST(FilterNames, FindOrCreateMakesTheKindOfTheName) {
    TFilterFactory set;
    EXPECT_NE(dynamic_cast<TCommFilter*>(set.FindOrCreate(" 常用过滤 ")), nullptr);
    EXPECT_NE(dynamic_cast<THzJoFilter*>(set.FindOrCreate("和值奇偶过滤")), nullptr);
    EXPECT_NE(dynamic_cast<TGwTypeFilter*>(set.FindOrCreate("尾数类型过滤")), nullptr);
    EXPECT_EQ(set.FindOrCreate("常用过滤"), set.GetFilter(0));  // the existing object
    // Four calls have been made but only three names used, so the repeated "常用过滤", once with
    // blanks and once without, added nothing.
    EXPECT_EQ(set.GetCount(), 3);
}

// --- plug-ins ---------------------------------------------------------------

namespace {

// One (name, path) pair for each call of the maker, in call order. It shows what the loader was
// handed and, by its size, whether it was called at all.
struct MakerLog {
    std::vector<std::pair<std::string, std::string>> calls;
};

// The maker is set on the class, not on one set, so it serves every factory until it is replaced.
// It refers to the caller's log, which must therefore outlive it; this is why the tests take it
// out with nullptr. The call is logged before the throw, so a failing load leaves its entry too.
void InstallMaker(MakerLog& log, bool throws = false) {
    TFilterFactoryBase::SetDllFilterMaker([&log, throws](const std::string& name, const std::string& path) {
        log.calls.emplace_back(name, path);
        if (throws) throw VekError("过滤插件没有成功装入!");
        auto f = std::make_unique<StubFilter>(name, 0);
        f->threadSafe = false;
        return std::unique_ptr<TFilter>(std::move(f));
    });
}

}  // namespace

TEST(FilterPlugins, RegisteredNamesBecomePluginFilters) {
    ProgramDir dir;
    const std::string iniPath = dir.File("vek.ini");
    // The fields of a registration are separated by "&_&" and the third is the library path.
    // "Com\my.so" gets forward slashes and the program folder in front, the blanks around
    // "/opt/plug/abs.so" are dropped, and "broken" has only two fields and so no path.
    WriteFileAtomic(iniPath,
                    "[过滤插件]\r\n"
                    "myplug=1.0&_&作者&_&Com\\my.so\r\n"
                    "abs=1.0&_&作者&_& /opt/plug/abs.so \r\n"
                    "MixedCase=1.0&_&作者&_&Com\\mixed.so\r\n"
                    "broken=1.0&_&作者\r\n"
                    "drive=1.0&_&作者&_&C:\\x\\d.dll\r\n");
    TExtIniFile ini(iniPath);
    MakerLog log;
    InstallMaker(log);

    TFilterFactory set;
    set.SetPluginIni(&ini);
    // The lookup ignores outer blanks and ASCII case, but the filter and the maker both get the
    // registered spelling "myplug", not the one asked for.
    TFilter* my = set.FindOrCreate(" MyPlug ");
    EXPECT_EQ(my->Name, "myplug");
    EXPECT_FALSE(my->IsThreadSafe());
    TFilter* abs = set.FindOrCreate("abs");
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0].first, "myplug");
    EXPECT_EQ(log.calls[0].second, dir.File("Com/my.so"));  // relative to the program folder
    EXPECT_EQ(log.calls[1].second, "/opt/plug/abs.so");
    EXPECT_EQ(set.FindOrCreate("MYPLUG"), my);
    EXPECT_EQ(set.FindOrCreate("abs"), abs);

    // A registration keeps the name as the plug-in reports it; the filter is
    // named as registered, and either form finds the registration.
    TFilter* mixed = set.FindOrCreate("mixedcase");
    EXPECT_EQ(dynamic_cast<TPlaceholderFilter*>(mixed), nullptr);
    EXPECT_EQ(mixed->Name, "MixedCase");
    EXPECT_EQ(set.FindOrCreate("MIXEDCASE"), mixed);
    EXPECT_EQ(log.calls.back().second, dir.File("Com/mixed.so"));
    // A second set has no "MixedCase" object to find, so this lookup has to go through the
    // registration in the ini file again.
    TFilterFactory reloaded;
    reloaded.SetPluginIni(&ini);
    EXPECT_EQ(dynamic_cast<TPlaceholderFilter*>(reloaded.FindOrCreate("mixedcase")), nullptr);
    // A registration without a library path is reported, not a crash.
    auto* broken = dynamic_cast<TPlaceholderFilter*>(set.FindOrCreate("broken"));
    // The type has to be established before Reason() can be read, because only the placeholder has
    // it here; the reason names the registration concerned.
    ASSERT_NE(broken, nullptr);
    EXPECT_NE(broken->Reason().find("broken"), std::string::npos);
    // A drive-letter path is a missing library, handed on as such.
    set.FindOrCreate("drive");
    EXPECT_EQ(log.calls.back().first, "drive");
    EXPECT_EQ(log.calls.back().second, "");
    // The maker still refers to log, which is destroyed when this test ends, so no later set may
    // call it.
    TFilterFactoryBase::SetDllFilterMaker(nullptr);
}

// The error thrown by the maker does not reach the caller of FindOrCreate; it ends in a
// placeholder that fails to prepare.
TEST(FilterPlugins, AFailingLoaderGivesAPlaceholder) {
    ProgramDir dir;
    WriteFileAtomic(dir.File("vek.ini"), "[过滤插件]\r\nbad=1&_&a&_&/x/bad.so\r\n");
    TExtIniFile ini(dir.File("vek.ini"));
    MakerLog log;
    InstallMaker(log, true);
    TFilterFactory set;
    set.SetPluginIni(&ini);
    auto* f = dynamic_cast<TPlaceholderFilter*>(set.FindOrCreate("bad"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Prepare(TFilterContext{}));
    // The user is asked by the pass; going on ignores the plug-in.
    EXPECT_EQ(f->Execute(AnyBet()), 0);
    // The kind separates this placeholder from the one for an unknown name: an unloaded plug-in
    // reports 0 violations after the user goes on, whereas an unknown name reports HardReject.
    EXPECT_EQ(f->Kind(), TPlaceholderFilter::TKind::UnloadedPlugin);

    // Without a loader at all the same holds.
    TFilterFactoryBase::SetDllFilterMaker(nullptr);
    TFilterFactory other;
    other.SetPluginIni(&ini);
    EXPECT_NE(dynamic_cast<TPlaceholderFilter*>(other.FindOrCreate("bad")), nullptr);
}

// Here the library path comes from the caller, so no ini file is set. The name loses its outer
// blanks but keeps its case and the blank inside it.
TEST(FilterPlugins, FindOrAddDll) {
    MakerLog log;
    InstallMaker(log);
    TFilterFactory set;
    TFilter* f = set.FindOrAddDll(" My Plug ", "/p/x.so");
    EXPECT_EQ(f->Name, "My Plug");
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0], (std::pair<std::string, std::string>{"My Plug", "/p/x.so"}));
    // An existing filter wins over the path given: "/other.so" is ignored, and the log still
    // holding one call shows that the maker was not asked.
    EXPECT_EQ(set.FindOrAddDll("MY PLUG", "/other.so"), f);
    EXPECT_EQ(log.calls.size(), 1u);
    TFilterFactoryBase::SetDllFilterMaker(nullptr);
}

// --- filter-set files ---------------------------------------------------------

TEST(FilterSetFile, SavedFormAndAdvancedListEntries) {
    ProgramDir dir;
    TFilterFactory set;
    // The cast gives access to TolNames, the list of tolerant conditions inside the common filter,
    // each name ended by "|".
    auto* comm = static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"));
    comm->CondText = "奇号个数:2-5;号码和值:60-180;";
    comm->TolNames = "奇号个数|";
    TFilter* pos = set.FindOrCreate("定位余数过滤");
    pos->CondText = "E|0-1\r\nD|x";
    pos->TotalTolerant = true;
    TFilter* rem = set.FindOrCreate("余数过滤");
    rem->CondText = "K|y";
    rem->TotalTolerant = false;
    set.SetTotalTolerance(true, 1, 3);
    const std::string path = dir.File("a.flt");
    set.SaveToFile(path);

    // The CR LF inside the second condition is stored as ";" and the byte 7, which keeps the value
    // on one line of the file. The literal is split after \x07 because the D that follows is a hex
    // digit and would become part of the escape. The remaining filter was not tolerant, so it is
    // missing from the "高级过滤" list.
    EXPECT_EQ(Bytes(path),
              "[过滤]\r\n"
              "常用过滤=奇号个数:2-5;号码和值:60-180;\r\n"
              "定位余数过滤=E|0-1;\x07" "D|x\r\n"
              "余数过滤=K|y\r\n"
              "[容错]\r\n"
              "常用过滤=奇号个数|\r\n"
              "高级过滤=定位余数过滤|\r\n"
              "总容错=Y|1-3\r\n");

    TFilterFactory back;
    back.LoadFromFile(path);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_TRUE(back.Find("定位余数过滤")->TotalTolerant);
    EXPECT_FALSE(back.Find("余数过滤")->TotalTolerant);  // not found inside "定位余数过滤|"
    EXPECT_EQ(back.Find("定位余数过滤")->CondText, "E|0-1\r\nD|x");
    auto* comm2 = dynamic_cast<TCommFilterBase*>(back.Find("常用过滤"));
    ASSERT_NE(comm2, nullptr);
    EXPECT_EQ(comm2->TolNames, "奇号个数|");
    // The common filter is tolerant after loading although the "高级过滤" list does not name it.
    EXPECT_TRUE(comm2->TotalTolerant);
    EXPECT_TRUE(back.TotalTolEnabled());
    EXPECT_EQ(back.TotalMin(), 1);
    EXPECT_EQ(back.TotalMax(), 3);
}

// In the throwing cases both bounds stay 0 while the switch reads as on. For "Y|1-" this holds
// although the 1 could be read, so a half-read range does not reach the set.
TEST(FilterSetFile, TotalToleranceForms) {
    struct Case {
        const char* value;  // nullptr: key missing
        bool on;
        int32_t min, max;
        bool throws;
    } cases[] = {
        {"Y|0-4", true, 0, 4, false},
        {"Y|12-30", true, 12, 30, false},
        {"N|0-4", false, 0, 0, false},  // off: both bounds 0, whatever was stored
        {"", false, 0, 0, false},
        {nullptr, false, 0, 0, false},
        {"Y|a-3", true, 0, 0, true},
        {"Y|3", true, 0, 0, true},
        {"Y|1-", true, 0, 0, true},
    };
    for (const auto& c : cases) {
        ProgramDir dir;
        // One valid filter line makes the file acceptable as a set, so a failure can come only
        // from the tolerance value, and the count of 1 shows that the filters were read before it.
        std::string text = "[过滤]\r\n和值奇偶过滤=K|YYYYYY:号码和值:偶数\r\n";
        // The null case leaves out the whole section, while the empty string writes the key with
        // nothing after it; both come out as switched off.
        if (c.value) text += std::string("[容错]\r\n总容错=") + c.value + "\r\n";
        WriteFileAtomic(dir.File("t.flt"), text);
        TFilterFactory set;
        if (c.throws) {
            EXPECT_THROW(set.LoadFromFile(dir.File("t.flt")), ConversionError) << c.value;
            EXPECT_EQ(set.GetCount(), 1) << c.value;  // the filters read so far stay
        } else {
            set.LoadFromFile(dir.File("t.flt"));
        }
        EXPECT_EQ(set.TotalTolEnabled(), c.on) << (c.value ? c.value : "-");
        EXPECT_EQ(set.TotalMin(), c.min) << (c.value ? c.value : "-");
        EXPECT_EQ(set.TotalMax(), c.max) << (c.value ? c.value : "-");
    }
}

TEST(FilterSetFile, LoadReplacesTheSetAndKeepsKeyOrder) {
    ProgramDir dir;
    WriteFileAtomic(dir.File("t.flt"),
                    "[过滤]\r\n尾数类型过滤=号码和值|YYYYYY:1*****=0\r\n和值奇偶过滤=K|YYYYYY:号码和值:偶数\r\n"
                    "=orphan\r\n");
    TFilterFactory set;
    AddStub(set, {"old", 0, false});
    // The stub "old" has to vanish: loading replaces the content and does not merge. The order of
    // the keys in the file becomes the order of the filters.
    set.LoadFromFile(dir.File("t.flt"));
    ASSERT_EQ(set.GetCount(), 2);  // a line without a key names no filter
    EXPECT_EQ(set.GetFilter(0)->Name, "尾数类型过滤");
    EXPECT_EQ(set.GetFilter(1)->Name, "和值奇偶过滤");

    // A missing file is an empty set; a folder is said to be one, and the set
    // stays as it was.
    AddStub(set, {"kept", 0, false});
    const std::string folder = dir.File("folder.flt");
    std::filesystem::create_directory(folder);
    // Caught by hand because the message is compared too; ADD_FAILURE reports the case in which
    // nothing is thrown.
    try {
        set.LoadFromFile(folder);
        ADD_FAILURE() << "a folder loaded";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), FolderNotFileText(folder));
    }
    // Three are the two loaded filters and "kept", so the refused folder removed nothing. The
    // missing file below throws nothing and does empty the set.
    EXPECT_EQ(set.GetCount(), 3);
    set.LoadFromFile(dir.File("missing.flt"));
    EXPECT_EQ(set.GetCount(), 0);
}

// A file that is no filter set is refused, not read as a set of none, and
// the set is left as it was.
TEST(FilterSetFile, AFileThatIsNoSetIsRefused) {
    ProgramDir dir;
    std::string random(3000, '\0');
    // A fixed seed gives the same 3000 bytes in every run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition, and the top byte is taken because the low bits of
    // such a generator repeat after short periods.
    uint32_t x = 7;
    for (char& c : random) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first one, after "[". The 14 counts every byte, including the two of the byte order
    // mark.
    const std::string utf16("\xFF\xFE[\0\xC7\x8F\xE4\x6E]\0\r\0\n\0", 14);
    const struct {
        const char* name;
        // A std::string keeps the embedded zero bytes of the UTF-16 and random cases, which a
        // plain char pointer would cut short. In the oversized case the digits alone already
        // number kMaxPlanFileBytes, so the header and key push the file over that size.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"utf-16", utf16},
        {"random", random},
        {"cut inside the first header", "[过"},
        {"a bet part only", "[投注]\r\n投注复式=01 02 03 04 05 06 07\r\n"},
        {"larger than any set", "[过滤]\r\n号码和值过滤=K|" + std::string(kMaxPlanFileBytes, '1') + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("no.flt");
        {
            // The inner block closes the stream, which flushes the bytes before the load reads
            // them. Each case overwrites the same file, and binary mode keeps line ends from being
            // translated.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        TFilterFactory set;
        AddStub(set, {"old", 0, false});
        EXPECT_THROW(set.LoadFromFile(file), FileError);
        // The filter "old" is still there, so the refusal comes before the set is cleared.
        ASSERT_EQ(set.GetCount(), 1);
        EXPECT_EQ(set.GetFilter(0)->Name, "old");
    }
    // A set of one condition saved by a condition dialog has no "容错".
    WriteFileAtomic(dir.File("one.flt"), "[过滤]\r\n号码和值过滤=K|80-110\r\n");
    TFilterFactory set;
    set.LoadFromFile(dir.File("one.flt"));
    EXPECT_EQ(set.GetCount(), 1);
}

// A condition row that cannot be read whole refuses the set, naming the file,
// the filter and the row; the set stays as it was. A row that merely names
// a range without draws loads.
TEST(FilterSetFile, UnreadableRowsRefuseTheSet) {
    ProgramDir dir;
    const std::string file = dir.File("rows.flt");
    for (const test::TUnreadableRow& r : test::UnreadableRows()) {
        SCOPED_TRACE(r.Condition);
        WriteFileAtomic(file, r.SetText());
        TFilterFactory set;
        AddStub(set, {"old", 0, false});
        // The table holds both kinds of rows: for one that reads, the load must succeed and
        // replace "old"; for the others it must throw.
        if (r.Reads()) {
            set.LoadFromFile(file);
            ASSERT_EQ(set.GetCount(), 1);
            // The count is 1 before and after the load, so it is the name that proves the
            // replacement.
            EXPECT_EQ(set.GetFilter(0)->Name, r.Filter);
            continue;
        }
        try {
            set.LoadFromFile(file);
            ADD_FAILURE() << "loaded";
        } catch (const FileError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(file), std::string::npos) << m;
            EXPECT_NE(m.find("过滤：" + r.Filter), std::string::npos) << m;
            // The CR LF after the row makes sure that the message quotes it to its end and not
            // just its beginning.
            EXPECT_NE(m.find("条件：" + r.Row + "\r\n"), std::string::npos) << m;
        }
        ASSERT_EQ(set.GetCount(), 1);
        EXPECT_EQ(set.GetFilter(0)->Name, "old");
    }
}

// Saving merges into an existing file: the keys of the set are written, while other sections and
// even older filter keys that the set does not hold remain.
TEST(FilterSetFile, SaveKeepsTheFileOtherSections) {
    ProgramDir dir;
    const std::string path = dir.File("plan.chp");
    WriteFileAtomic(path, "[投注]\r\n号码=01 02\r\n\r\n[过滤]\r\n冷号过滤=old\r\n");
    TFilterFactory set;
    set.FindOrCreate("和值奇偶过滤")->CondText = "D|YYYYYY:号码和值:奇数";
    set.SaveToFile(path);
    TExtIniFile ini(path);
    EXPECT_EQ(ini.ReadString("投注", "号码", ""), "01 02");
    EXPECT_EQ(ini.ReadString("过滤", "冷号过滤", ""), "old");  // the file is opened as it is
    EXPECT_EQ(ini.ReadString("过滤", "和值奇偶过滤", ""), "D|YYYYYY:号码和值:奇数");
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// The line feeds must not reach the file as real line ends, or the second row would become a line
// of its own. The filter behind it would show such damage.
TEST(FilterSetFile, LoneLineFeedsDoNotBreakTheFile) {
    ProgramDir dir;
    TFilterFactory set;
    set.FindOrCreate("和值奇偶过滤")->CondText = "D|YYYYYY:号码和值:奇数\nK|YYYnnn:尾数和值:偶数\n";
    set.FindOrCreate("尾数类型过滤")->CondText = "号码和值|YYYYYY:1*****=0";
    set.SaveToFile(dir.File("t.flt"));
    TFilterFactory back;
    back.LoadFromFile(dir.File("t.flt"));
    ASSERT_EQ(back.GetCount(), 2);
    // The round trip is not exact: a lone line feed comes back as CR LF, the one at the end of the
    // text included.
    EXPECT_EQ(back.GetFilter(0)->CondText, "D|YYYYYY:号码和值:奇数\r\nK|YYYnnn:尾数和值:偶数\r\n");
    EXPECT_EQ(back.GetFilter(1)->CondText, "号码和值|YYYYYY:1*****=0");
}

TEST(FilterSetFile, SaveLoadSaveIsByteIdentical) {
    ProgramDir dir;
    TFilterFactory set;
    auto* comm = static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"));
    comm->CondText = "奇号个数:2-5;大号个数:2-4;号码和值:60-180;";
    comm->TolNames = "奇号个数|大号个数|";
    TFilter* hz = set.FindOrCreate("和值奇偶过滤");
    hz->CondText = "E|0-1\r\nD|YYYnnn:号码和值:奇数\r\nK|YYYYYY:尾数和值:偶数";
    hz->TotalTolerant = true;
    set.FindOrCreate("尾数类型过滤")->CondText = "E|0-0\r\nS|0-1\r\n号码和值|YYYYYY:1**0*2=1,2";
    TFilter* big = set.FindOrCreate("定位过滤");
    // Each row has 33 bytes, so 100 rows and the 7 bytes in front make 3307, well over the 2000
    // from which a loaded condition moves to a side file.
    big->CondText = "E|0-3\r\n" + Repeat("D|01 02 03 04 05 06 07 08 09 10\r\n", 100);  // a long condition
    big->TotalTolerant = true;
    set.FindOrCreate("余数过滤")->CondText = "K|x";
    set.SetTotalTolerance(true, 0, 2);

    set.SaveToFile(dir.File("first.flt"));
    TFilterFactory back;
    back.LoadFromFile(dir.File("first.flt"));
    // After loading, the long condition is replaced by the path of its side file. The second save
    // has to expand it again, otherwise the path would be written and the two files would differ.
    EXPECT_NE(back.Find("定位过滤")->CondText.find(".mod"), std::string::npos);
    back.SaveToFile(dir.File("second.flt"));
    EXPECT_EQ(Bytes(dir.File("first.flt")), Bytes(dir.File("second.flt")));
}

// The limit is 2000 in a width where a Chinese character counts two, not in bytes: 1000 times "号"
// is exactly 2000 and stays, although it takes 3000 bytes in UTF-8, and one more "x" makes 2001
// and moves it.
TEST(FilterSetFile, LongConditionsMoveToSideFiles) {
    struct Case {
        std::string text;
        bool moved;
    } cases[] = {
        {std::string(2000, 'x'), false},
        {std::string(2001, 'x'), true},
        {Repeat("号", 1000), false},  // a Chinese character counts two
        {Repeat("号", 1000) + "x", true},
    };
    for (const auto& c : cases) {
        ProgramDir dir;
        std::string ini = "[过滤]\r\n和值奇偶过滤=" + TSupFilter::EncodeLineBreaks(c.text) + "\r\n";
        WriteFileAtomic(dir.File("t.flt"), ini);
        TFilterFactory set;
        set.LoadFromFile(dir.File("t.flt"));
        TFilter* f = set.GetFilter(0);
        if (!c.moved) {
            EXPECT_EQ(f->CondText, c.text);
            continue;
        }
        EXPECT_EQ(f->CondText, dir.File("~和值奇偶过滤.mod"));
        EXPECT_EQ(Bytes(f->CondText), c.text);
        EXPECT_EQ(set.ExpandCondition(f->CondText), c.text);
        // These texts need not be valid conditions, so the callback agrees to go on and the result
        // is not looked at; what counts is that the text is back in CondText.
        set.PrepareAll(TFilterContext{}, [](const std::string&) { return true; });
        EXPECT_EQ(f->CondText, c.text);  // restored before preparing
    }
}

// The filter name becomes part of a file name. Names with path separators or control characters
// are replaced by a hashed form starting with "~#", and plain ones are used as they are.
TEST(FilterSetFile, LongConditionNamesStayInTheirFolder) {
    ProgramDir dir;
    TFilterFactory set;
    const std::string text(2500, 'k');
    struct Case {
        const char* name;
        bool hashed;
    } cases[] = {
        {"../../escape", true}, {"a/b", true}, {"a\\b", true}, {"bad\x01name", true},
        {"..", false},  // "~...mod" is a plain name in the folder
        {"号码个数过滤", false},
    };
    for (const auto& c : cases) {
        const std::string path = set.StoreLongCondition(text, c.name);
        // A result that differs from the text means that a path came back, so the text was really
        // stored in a file.
        ASSERT_NE(path, text) << c.name;
        EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(dir.File("")).parent_path())
            << c.name;
        const std::string file = std::filesystem::path(path).filename().string();
        // rfind with position 0 looks only at the start of the string, so this is a prefix test.
        EXPECT_EQ(file.rfind("~#", 0) == 0, c.hashed) << file;
        EXPECT_EQ(set.ExpandCondition(path), text);
    }
    // A name too long for a file name is hashed as well.
    const std::string longName = Repeat("号", 80);
    EXPECT_EQ(std::filesystem::path(set.StoreLongCondition(text, longName)).filename().string().rfind("~#", 0), 0u);
    // Two different unsafe names do not share a side file.
    EXPECT_NE(set.StoreLongCondition(text, "x/1"), set.StoreLongCondition(text, "x/2"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape.mod"));
}

TEST(FilterSetFile, OnlySideFilesThisProgramWroteAreReadBack) {
    ProgramDir dir;
    const std::string foreign = dir.File("~和值奇偶过滤.mod");
    WriteFileAtomic(foreign, "D|YYYYYY:号码和值:奇数");
    TFilterFactory set;
    // A text with ".mod" after its first character is a path; one this
    // program did not write reads as empty (and so fails to prepare).
    EXPECT_EQ(set.ExpandCondition(foreign), "");
    // The rule looks only for ".mod" behind the first character, so even a text shaped like a
    // condition is taken for a path and, not being a file this program wrote, reads as empty.
    EXPECT_EQ(set.ExpandCondition("D|x.mod"), "");
    EXPECT_EQ(set.ExpandCondition(".mod"), ".mod");  // at the first character: not a path
    EXPECT_EQ(set.ExpandCondition("D|YYYYYY:号码和值:奇数"), "D|YYYYYY:号码和值:奇数");

    WriteFileAtomic(dir.File("t.flt"), "[过滤]\r\n和值奇偶过滤=" + foreign + "\r\n");
    // Loading accepts the foreign path as a condition. It is during preparing that it expands to
    // an empty text, which fails and raises the one question counted below.
    set.LoadFromFile(dir.File("t.flt"));
    std::vector<std::string> asked;
    set.PrepareAll(TFilterContext{}, [&](const std::string& q) {
        asked.push_back(q);
        return true;
    });
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(set.GetFilter(0)->CondText, "");

    // A side file of ours that has disappeared is an empty condition too.
    const std::string mine = set.StoreLongCondition(std::string(2100, 'z'), "gone");
    std::filesystem::remove(mine);
    EXPECT_EQ(set.ExpandCondition(mine), "");
}

TEST(FilterSetFile, AFailedSaveLeavesNothingBehind) {
    ProgramDir dir;
    std::filesystem::create_directories(dir.File("taken.flt"));  // a folder where the file should go
    TFilterFactory set;
    set.FindOrCreate("和值奇偶过滤")->CondText = "D|YYYYYY:号码和值:奇数";
    EXPECT_THROW(set.SaveToFile(dir.File("taken.flt")), FileError);
    // A default-constructed directory_iterator is the end, so the distance is the number of
    // entries, folders included.
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.Path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);  // only the folder itself: no temporary file left

    // A name that would add lines of its own to the file is refused, not written.
    TFilterFactory bad;
    bad.Add(std::make_unique<StubFilter>("a\r\n[过滤]"));
    EXPECT_THROW(bad.SaveToFile(dir.File("bad.flt")), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.flt")));
}

// Both texts have 2407 bytes and share one filter name, so both sets want the same side file. The
// first gets the plain name; the second must get another path, since the name is taken by a
// different text.
TEST(FilterSetFile, TwoSetsKeepTheirOwnLongConditions) {
    ProgramDir dir;
    const std::string a = "E|0-1\r\n" + Repeat("D|01 02 03\r\n", 200);
    const std::string b = "E|0-2\r\n" + Repeat("K|04 05 06\r\n", 200);
    TFilterFactory first, second;
    const std::string pa = first.StoreLongCondition(a, "定位过滤");
    const std::string pb = second.StoreLongCondition(b, "定位过滤");  // a batch run loads another plan
    EXPECT_EQ(pa, dir.File("~定位过滤.mod"));
    EXPECT_NE(pa, pb);
    EXPECT_EQ(first.ExpandCondition(pa), a);  // not replaced by the other plan's text
    EXPECT_EQ(second.ExpandCondition(pb), b);
    // Storing again after the second set's call still gives the first path, so repeated saves of
    // an unchanged condition do not pile up files.
    EXPECT_EQ(first.StoreLongCondition(a, "定位过滤"), pa);  // the same text keeps its file
}
