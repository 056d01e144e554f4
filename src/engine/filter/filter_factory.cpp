#include "engine/filter/filter_factory.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/filter/comm_filter.h"
#include "engine/filter/filter_kinds.h"
#include "engine/filter/filter_names.h"
#include "engine/filter/filter_text.h"
#include "engine/filter/hot_code_filter.h"
#include "engine/filter/kj_rec_filter.h"
#include "engine/filter/sup_filter.h"
#include "engine/stat/no_draw_notice.h"

namespace vek {

namespace {

// Side files this program wrote for long conditions. Only these are read
// back: a condition text comes from a file and could name any path.
struct LongConditionRegistry {
    std::mutex lock;
    std::set<std::string> paths;
};

LongConditionRegistry& Registry() {
    static LongConditionRegistry r;
    return r;
}

std::mutex& MakerLock() {
    static std::mutex m;
    return m;
}

TFilterFactoryBase::TDllFilterMaker& MakerSlot() {
    static TFilterFactoryBase::TDllFilterMaker maker;
    return maker;
}

std::string HashName(std::string_view name) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// File names are limited to 255 bytes; a name near that is hashed as well.
constexpr size_t kMaxSideFileName = 200;

std::string SideFileName(std::string_view name) {
    std::string file = "~" + std::string(name) + ".mod";
    if (!IsSafeFileName(file) || file.size() > kMaxSideFileName) file = "~#" + HashName(name) + ".mod";
    return file;
}

// A lone LF would end the ini line and cut the value (or the section) short;
// it separates lines just as CR LF does, so it is stored as CR LF.
std::string NormaliseLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

void WriteOrThrow(TExtIniFile& ini, std::string_view section, std::string_view key, std::string_view value) {
    if (!ini.WriteString(section, key, value))
        throw FileError("对不起，过滤设置文件保存失败！\r\n" + ini.LastError());
}


}  // namespace

// --- TPlaceholderFilter ----------------------------------------------------

TPlaceholderFilter::TPlaceholderFilter(std::string name, std::string reason, TKind kind)
    : m_reason(std::move(reason)), m_kind(kind) {
    if (!name.empty()) Name = std::move(name);
}

int32_t TPlaceholderFilter::Execute(const TChipView&) const {
    return m_kind == TKind::UnloadedPlugin ? 0 : HardReject;
}

void TPlaceholderFilter::Debug(const TChipView&, bool, TDebugResult& result) const {
    if (m_kind == TKind::UnloadedPlugin) {
        result.Message = m_reason.empty() ? "过滤插件没有成功装入!" : m_reason;
        result.ErrCount = 0;
        return;
    }
    result.Message = "对不起，无法识别的过滤条件：" + Name;
    if (!m_reason.empty()) result.Message += "\r\n" + m_reason;
    result.ErrCount = 1;
}

bool TPlaceholderFilter::Prepare(const TFilterContext&) { return false; }

// --- TFilterFactoryBase ----------------------------------------------------

TFilterFactoryBase::TFilterFactoryBase() = default;

TFilterFactoryBase::~TFilterFactoryBase() { Clear(); }

TFilter* TFilterFactoryBase::GetFilter(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_filters[static_cast<size_t>(index)].get();
}

TFilter* TFilterFactoryBase::Add(std::unique_ptr<TFilter> filter) {
    if (!filter) return nullptr;
    m_filters.push_back(std::move(filter));
    return m_filters.back().get();
}

void TFilterFactoryBase::Clear() { m_filters.clear(); }

TFilter* TFilterFactoryBase::Find(std::string_view name) const {
    const std::string key = filtertext::LowerAscii(Trim(name));
    for (const auto& f : m_filters)
        if (filtertext::LowerAscii(f->Name) == key) return f.get();
    return nullptr;
}

void TFilterFactoryBase::SetTotalTolerance(bool enabled, int32_t min, int32_t max) {
    m_totalTolEnabled = enabled;
    m_totalMin = min;
    m_totalMax = max;
}

void TFilterFactoryBase::GetTotalTolerance(bool& enabled, int32_t& min, int32_t& max) const {
    enabled = m_totalTolEnabled;
    min = m_totalMin;
    max = m_totalMax;
}

bool TFilterFactoryBase::IsChipRejected(const TChipView& bet) const {
    // The bounds apply whether or not the total tolerance is switched on: an
    // unticked box is stored as 0 to 0, which makes any violation decisive.
    int64_t sum = 0;
    for (const auto& f : m_filters) {
        const int32_t v = f->ExecuteChecked(bet);
        sum += v;
        if (sum > m_totalMax) return true;
        if (v > 0 && !f->TotalTolerant) return true;
    }
    return sum < m_totalMin;
}

bool TFilterFactoryBase::PrepareAll(const TFilterContext& ctx, const TAskHook& ask, std::string* refusal) {
    if (refusal) refusal->clear();
    for (const auto& f : m_filters) f->CondText = ExpandCondition(f->CondText);
    // Checked before any filter prepares: a filter with no draw to read
    // would otherwise prepare on nothing (every number cold, every omission
    // 0) and remove bets for no reason, or fail as if its condition were
    // wrong.
    if (std::string why = NoDrawRefusal(ctx); !why.empty()) {
        if (refusal) *refusal = std::move(why);
        return false;
    }
    for (const auto& f : m_filters) {
        if (f->ResetAndPrepare(ctx)) continue;
        if (!ask || !ask(f->Name + " 过滤条件设置错误，忽略并继续吗？")) return false;
    }
    return true;
}

std::string TFilterFactoryBase::NoDrawRefusal(const TFilterContext& ctx) const {
    const IDrawHistory* history = ctx.History;
    if (!history) return {};
    std::string names;
    for (const auto& f : m_filters) {
        if (!f->ReadsPastDraws()) continue;
        if (!names.empty()) names += "、";
        names += "“" + Trim(f->Name) + "”";
    }
    if (names.empty()) return {};
    // The newest issue below ctx.Issue with a result: the rows of issues not
    // drawn yet carry none.
    std::string last = ctx.Issue;
    for (std::string p = history->PrevIssue(ctx.Issue); !p.empty() && p < last; p = history->PrevIssue(p)) {
        if (!Trim(history->DrawResult(p, 0, false)).empty()) return {};
        last = p;
    }
    const std::string what = "按" + names + "过滤";
    bool anyDraw = false;
    for (const THistoryDraw& d : history->DrawsBetween(std::string(), std::string(1, '\x7f')))
        anyDraw = anyDraw || !Trim(d.Result).empty();
    if (!anyDraw) return NoDrawText(false, {}, {}, what);
    // A plan whose issue the lottery does not have leaves none chosen.
    if (ctx.Issue.empty()) return "没有选定投注期号，无法" + what + "！\r\n请先选择要投注的期号。";
    return "历史数据不存在：第" + ctx.Issue + "期之前还没有开奖数据，无法" + what +
           "！\r\n请检查当前期号，或在“数据维护”中录入之前的开奖数据。";
}

bool TFilterFactoryBase::IsThreadSafe() const {
    for (const auto& f : m_filters)
        if (!f->IsThreadSafe()) return false;
    return true;
}

// --- long conditions -------------------------------------------------------

bool TFilterFactoryBase::ReadLongCondition(std::string_view cond, std::string& text) const {
    if (cond.size() < 2 || cond.find(".mod", 1) == std::string_view::npos) return false;
    const std::string path(cond);
    {
        auto& r = Registry();
        std::lock_guard guard(r.lock);
        if (r.paths.count(path) == 0) return false;
    }
    text.clear();
    try {
        if (FileExists(path)) text = DecodeText(ReadFileBytes(path));
    } catch (const VekError&) {
        text.clear();  // a side file that cannot be read is a missing condition
    }
    return true;
}

std::string TFilterFactoryBase::ExpandCondition(std::string_view cond) const {
    if (cond.size() < 2 || cond.find(".mod", 1) == std::string_view::npos) return std::string(cond);
    std::string text;
    ReadLongCondition(cond, text);  // a path this program did not write stays empty
    return text;
}

std::string TFilterFactoryBase::StoreLongCondition(std::string_view cond, std::string_view name) const {
    if (GbkLength(cond) <= kLongConditionLimit) return std::string(cond);
    std::string path = JoinPath(ProgramFolder::Get(), SideFileName(name));
    auto& r = Registry();
    std::lock_guard guard(r.lock);
    // Another set (a plan loaded by a batch run, say) may already keep a
    // different condition of the same filter in that file, and still refer to
    // it: that text gets a file of its own instead of replacing the other.
    if (r.paths.count(path) != 0 && FileExists(path)) {
        std::string old;
        try {
            old = ReadFileBytes(path);
        } catch (const VekError&) {
            old.clear();
        }
        if (old != cond) {
            const std::string key = std::string(name) + '\n' + std::string(cond);
            path = JoinPath(ProgramFolder::Get(), "~#" + HashName(key) + ".mod");
        }
    }
    try {
        WriteFileAtomic(path, cond);
    } catch (const VekError&) {
        return std::string(cond);
    }
    r.paths.insert(path);
    return path;
}

// --- filter-set files ------------------------------------------------------

void TFilterFactoryBase::SaveToIni(TExtIniFile& ini) const {
    std::string advanced;
    for (const auto& f : m_filters) {
        if (Trim(f->Name).empty()) continue;  // no key to store it under
        std::string cond;
        // The file must hold the condition itself: a side file is temporary.
        if (!ReadLongCondition(f->CondText, cond)) cond = f->CondText;
        WriteOrThrow(ini, kFilterSection, f->Name, TSupFilter::EncodeLineBreaks(NormaliseLineEnds(cond)));
    }
    for (const auto& f : m_filters) {
        if (Trim(f->Name).empty()) continue;
        if (f->Name == kCommFilterName) {
            if (const auto* comm = dynamic_cast<const TCommFilterBase*>(f.get()))
                WriteOrThrow(ini, kToleranceSection, kCommFilterName, comm->TolNames);
        } else if (f->TotalTolerant) {
            advanced += f->Name + "|";
        }
    }
    WriteOrThrow(ini, kToleranceSection, kAdvancedKey, advanced);
    WriteOrThrow(ini, kToleranceSection, kTotalKey,
                 std::string(m_totalTolEnabled ? "Y|" : "N|") + std::to_string(m_totalMin) + "-" +
                     std::to_string(m_totalMax));
}

void TFilterFactoryBase::SaveToFile(const std::string& fileName) const {
    TExtIniFile ini(fileName, kMaxPlanFileBytes);
    if (ini.LoadFailed()) throw FileError("对不起，过滤设置文件保存失败！\r\n" + ini.LastError());
    // One save at the end, through a temporary file renamed over the old
    // one: the file holds the whole set or stays as it was, and a set that
    // holds tens of megabytes of media rows is not written once per filter.
    if (!ini.WriteTogether([&] { SaveToIni(ini); }))
        throw FileError("对不起，过滤设置文件保存失败！\r\n" + ini.LastError());
}

std::string TFilterFactoryBase::UnreadableRow(std::string_view name, std::string_view cond, std::string* row) {
    const std::string key = Trim(name);
    if (key == kCommFilterName) return TCommFilterBase::UnreadableRow(cond, row);
    if (key == kKjRecFilterName) return TKjRecFilter::UnreadableRow(cond, row);
    if (key == THotCodeFilter::kFilterName) return THotCodeFilter::UnreadableRow(cond, row);
    return {};
}

std::string TFilterFactoryBase::UnreadableRowText(std::string_view fileName, std::string_view name,
                                                  std::string_view row, std::string_view why) {
    return "对不起，过滤条件无法读取，没有调出，也没有过滤：\r\n文件：" + std::string(fileName) + "\r\n过滤：" +
           Trim(name) + "\r\n条件：" + std::string(row) + "\r\n" + std::string(why);
}

void TFilterFactoryBase::LoadFromIni(const TExtIniFile& ini) {
    const std::string advanced = ini.ReadString(kToleranceSection, kAdvancedKey, "");
    const std::string total = ini.ReadString(kToleranceSection, kTotalKey, "");

    std::vector<std::string> keys;
    ini.ReadSection(kFilterSection, keys);
    std::vector<std::pair<std::string, std::string>> conditions;
    for (const auto& key : keys) {
        if (Trim(key).empty()) continue;  // a line that names no filter
        std::string value = TSupFilter::DecodeLineBreaks(ini.ReadString(kFilterSection, key, ""));
        std::string row;
        if (std::string why = UnreadableRow(key, value, &row); !why.empty())
            throw FileError(UnreadableRowText(ini.FileName(), key, row, why));
        conditions.emplace_back(key, std::move(value));
    }

    Clear();
    for (auto& [key, text] : conditions) {
        std::string value = StoreLongCondition(text, key);
        TFilter* f = FindOrCreate(key);
        f->CondText = std::move(value);
        if (f->Name == kCommFilterName) {
            if (auto* comm = dynamic_cast<TCommFilterBase*>(f))
                comm->TolNames = ini.ReadString(kToleranceSection, kCommFilterName, "");
        } else {
            f->TotalTolerant = filtertext::InTerminatedList(advanced, key) ||
                               filtertext::InTerminatedList(advanced, f->Name);
        }
    }

    SetTotalTolerance(false, 0, 0);
    if (!total.empty() && total[0] == 'Y') {
        m_totalTolEnabled = true;
        const std::string_view body = std::string_view(total).substr(std::min<size_t>(2, total.size()));
        int32_t lo = 0;
        int32_t hi = 0;
        if (!filtertext::ToInt(filtertext::Before(body, '-'), lo) ||
            body.find('-') == std::string_view::npos || !filtertext::ToInt(filtertext::After(body, '-'), hi))
            throw ConversionError("对不起，总容错设置错误：" + total);
        m_totalMin = lo;
        m_totalMax = hi;
    }
}

void TFilterFactoryBase::CheckSetFile(const TExtIniFile& ini, const std::string& fileName) {
    if (IsFolder(fileName)) throw FileError(FolderNotFileText(fileName));
    // The reader's refusal already names the file and why it was not read.
    if (ini.LoadFailed()) throw FileError(ini.LastError());
    if (!FileExists(fileName)) return;
    bool binary = false;
    for (const std::string& line : ini.Lines()) binary = binary || line.find('\0') != std::string::npos;
    if (binary || (!ini.SectionExists(kFilterSection) && !ini.SectionExists(kToleranceSection)))
        throw FileError("对不起，文件不是过滤设置文件：" + fileName);
}

void TFilterFactoryBase::LoadFromFile(const std::string& fileName) {
    TExtIniFile ini(fileName, kMaxPlanFileBytes);
    CheckSetFile(ini, fileName);
    LoadFromIni(ini);
}

// --- plug-in filters -------------------------------------------------------

void TFilterFactoryBase::SetDllFilterMaker(TDllFilterMaker maker) {
    std::lock_guard guard(MakerLock());
    MakerSlot() = std::move(maker);
}

std::unique_ptr<TFilter> TFilterFactoryBase::MakeDllFilter(const std::string& name, const std::string& dllPath) {
    TDllFilterMaker maker;
    {
        std::lock_guard guard(MakerLock());
        maker = MakerSlot();
    }
    using TKind = TPlaceholderFilter::TKind;
    if (!maker)
        return std::make_unique<TPlaceholderFilter>(name, "过滤插件没有成功装入!\r\n" + dllPath, TKind::UnloadedPlugin);
    try {
        if (auto f = maker(name, dllPath)) return f;
    } catch (const std::exception& e) {
        return std::make_unique<TPlaceholderFilter>(name, e.what(), TKind::UnloadedPlugin);
    }
    return std::make_unique<TPlaceholderFilter>(name, "过滤插件没有成功装入!\r\n" + dllPath, TKind::UnloadedPlugin);
}

TFilter* TFilterFactoryBase::FindOrAddDll(std::string_view name, std::string_view dllPath) {
    if (TFilter* f = Find(name)) return f;
    // Found again in any case (Find), named as the plug-in spells itself.
    return Add(MakeDllFilter(Trim(name), std::string(dllPath)));
}

// --- TFilterFactory --------------------------------------------------------

TFilterFactory::TFilterFactory() = default;
TFilterFactory::~TFilterFactory() = default;

TFilter* TFilterFactory::FindOrCreate(std::string_view name) {
    if (TFilter* f = Find(name)) return f;
    const std::string trimmed = Trim(name);
    const std::string key = filtertext::LowerAscii(trimmed);
    if (const TFilterCreator create = FindFilterKind(key)) return Add(create());

    if (m_pluginIni) {
        // Keys are compared without ASCII case, so a set saved under any
        // spelling finds its plug-in again; the filter takes the name as the
        // registration spells it (as the plug-in reports it), which is what
        // its questions and records show the user.
        bool found = false;
        std::string value, registered;
        for (const std::string& line : m_pluginIni->ReadSectionLines(kPluginSection)) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos || filtertext::LowerAscii(Trim(line.substr(0, eq))) != key) continue;
            registered = Trim(line.substr(0, eq));
            value = line.substr(eq + 1);
            found = true;
            break;
        }
        if (found) {
            std::vector<std::string> parts;
            std::string_view rest = value;
            for (size_t p; (p = rest.find("&_&")) != std::string_view::npos; rest.remove_prefix(p + 3))
                parts.emplace_back(rest.substr(0, p));
            parts.emplace_back(rest);
            if (parts.size() < 3)
                return Add(std::make_unique<TPlaceholderFilter>(trimmed, "过滤插件注册信息错误：" + trimmed + "=" + value));
            return Add(MakeDllFilter(registered, MapFilePath(Trim(parts[2]))));
        }
    }
    return Add(std::make_unique<TPlaceholderFilter>(trimmed));
}

}  // namespace vek
