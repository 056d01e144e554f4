/*
 * Loads filter plug-ins from shared libraries and carries calls both ways across a C interface.
 * TPluginLibrary opens a library, checks its interface table and keeps size-limited copies of its
 * filter and function tables. In the other direction TPluginHostBinding builds a VekHost table of
 * plain functions, which find their state through host_data, call an IPluginHost and hand back
 * text kept in that state. Adapters wrap the plug-in's callbacks as interfaces for the host's
 * dialogs. One process-wide host sits behind a mutex and serves bindings made without a host of
 * their own. Exceptions from host calls become empty, zero or unavailable answers.
 */
#include "engine/filter/plugin_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/common/library_file.h"
#include "engine/common/text_codec.h"
#include "engine/filter/filter_callbacks.h"
#include "plugin-sdk/vek_plugin.h"

namespace vek {

// --- IPluginHost defaults ----------------------------------------------------

std::string IPluginHost::PrevIssue(int32_t, const std::string&) const { return {}; }
std::string IPluginHost::KjResult(int32_t, const std::string&) const { return {}; }
TDialogAnswer IPluginHost::ShowHelp(int32_t) { return TDialogAnswer::Unavailable; }
TDialogAnswer IPluginHost::PickDraw(std::string&) { return TDialogAnswer::Unavailable; }
TDialogAnswer IPluginHost::ErrAssistant(TFilter&, const std::string&, int32_t, int32_t&, int32_t&) {
    return TDialogAnswer::Unavailable;
}
TDialogAnswer IPluginHost::BatFltSetDialog(const TBatFltSet&, TBatFltSet&) { return TDialogAnswer::Unavailable; }
TDialogAnswer IPluginHost::FltAssistantHtml(IHtml&, const std::string&, const std::string&, int32_t&, int32_t&) {
    return TDialogAnswer::Unavailable;
}
TDialogAnswer IPluginHost::FltAssistantHelp(IHelp&, const std::string&, const std::string&, int32_t&, int32_t&) {
    return TDialogAnswer::Unavailable;
}
TDialogAnswer IPluginHost::FltAssistant(const std::string&, const std::string&, int32_t, int32_t&, int32_t&) {
    return TDialogAnswer::Unavailable;
}
TDialogAnswer IPluginHost::HisCondDialog(IHisCond&, const std::string&, int32_t, const std::string&,
                                         const std::string&, int32_t, std::string&) {
    return TDialogAnswer::Unavailable;
}

namespace {

// Function-local statics here and in HostSlot are built on first use, so neither depends on the
// initialisation order of other source files.
std::mutex& HostLock() {
    static std::mutex m;
    return m;
}

// Holds the process-wide host and is never null, because it starts with a plain IPluginHost and
// SetPluginHost replaces null with another one. The caller must hold HostLock while using the
// returned reference.
std::shared_ptr<IPluginHost>& HostSlot() {
    static std::shared_ptr<IPluginHost> host = std::make_shared<IPluginHost>();
    return host;
}

// A table the other side wrote: its struct_size says how much of it exists;
// the members it lacks stay zero (absent).
template <class T>
std::unique_ptr<T> CopyTable(const T* table) {
    // T must be a plain C struct, since it is zeroed and filled bytewise. If T has 64 bytes and
    // the plug-in reports 40, 40 are copied and the last 24 stay zero. If it reports 80, the copy
    // stops at 64.
    auto copy = std::make_unique<T>();
    std::memset(copy.get(), 0, sizeof(T));
    if (!table) return copy;
    const size_t n = std::min<size_t>(table->struct_size, sizeof(T));
    std::memcpy(copy.get(), table, n);
    // The memcpy brought in the plug-in's own size, which may exceed T. Storing n keeps the copy
    // from claiming members that were not copied.
    copy->struct_size = static_cast<uint32_t>(n);
    return copy;
}

}  // namespace

// Null puts the default host back, whose dialogs all answer Unavailable. Bindings that already
// exist keep the host they were created with.
void SetPluginHost(std::shared_ptr<IPluginHost> host) {
    std::lock_guard guard(HostLock());
    HostSlot() = host ? std::move(host) : std::make_shared<IPluginHost>();
}

// Returns a shared pointer by value, so the caller's host stays alive even if another thread
// replaces it right afterwards.
std::shared_ptr<IPluginHost> GetPluginHost() {
    std::lock_guard guard(HostLock());
    return HostSlot();
}

// Null becomes an empty string, so the services and adapters can pass plug-in pointers on without
// testing them. The result is a separate string and does not depend on the plug-in's buffer
// afterwards.
std::string PluginText(const char* text) {
    if (!text) return {};
    return DecodeText(std::string_view(text));
}

// --- TPluginLibrary ----------------------------------------------------------

namespace {

// What the loader's English report means for the user, in words they can act
// on; the loader's own text names internals (ELF headers, sonames) instead.
std::string LoadFailureReason(const std::string& path, const char* why) {
    // dlerror may return null, from which a std::string must not be built. An empty text matches
    // no test below and ends in the general reason.
    const std::string text = why ? why : "";
    const auto has = [&](const char* part) { return text.find(part) != std::string::npos; };
    if (has("invalid ELF header") || has("file too short") || has("not an ELF"))
        return "该文件不是插件程序库（.so）文件。";
    if (has("wrong ELF class") || has("ELF file OS ABI") || has("ELF file data encoding") ||
        has("ELF file version") || has("wrong ELF") || has("ELF load command"))
        return "该插件是为其他系统或处理器编译的，不能在本机使用。";
    // Has to come before the "cannot open shared object file" test: the loader's text for an
    // unreadable file contains both phrases, and the file would otherwise be reported as missing.
    if (has("Permission denied")) return "没有读取该文件的权限。";
    if (const size_t end = text.find(": cannot open shared object file"); end != std::string::npos) {
        // "[<plug-in>: ]<file>: cannot open shared object file: …": the
        // plug-in itself or a library it needs is missing.
        const size_t colon = text.rfind(": ", end == 0 ? 0 : end - 1);
        // The backward search starts at end − 1 so that it skips the separator found at end. In
        // "/p/a.so: libz.so.1: cannot open…" end is 18 and colon is 7, so 9 characters from
        // position 9 give "libz.so.1". Without a prefix there is no earlier colon and everything
        // before end is the name.
        const std::string file = colon == std::string::npos ? text.substr(0, end) : text.substr(colon + 2, end - colon - 2);
        // When the name is the plug-in's own path, the plug-in could not be opened. Another name
        // is a library it depends on, which the user has to install.
        if (file.empty() || file == path) return "插件文件不存在或无法打开。";
        return "插件需要的程序库 " + file + " 没有安装。";
    }
    if (has("undefined symbol")) return "插件与本程序的版本不符（缺少它需要的函数）。";
    return "无法装入该文件。";
}

}  // namespace

// Either completes with an open library and an accepted table, or throws PluginError with a stage:
// Load up to and including dlopen, Entry afterwards.
TPluginLibrary::TPluginLibrary(const std::string& path) : m_path(path) {
    using TStage = PluginError::TStage;
    // dlopen looks up a name without a slash in the system's library directories and resolves a
    // relative path against the working directory. Demanding a leading slash ensures that exactly
    // the named file is loaded.
    if (path.empty() || path.front() != '/') throw PluginError(TStage::Load, "插件文件不存在或路径不完整。");
    // A file cut short would end the program inside dlopen, not fail it.
    if (std::string fault = LibraryFileFault(path); !fault.empty()) throw PluginError(TStage::Load, fault);
    ::dlerror();
    // RTLD_NOW resolves every function reference at once, so an undefined symbol fails here with a
    // reason instead of ending the program at the first call. RTLD_LOCAL keeps the plug-in's
    // symbols from satisfying references in libraries loaded later. The dlerror call before it
    // discards any older error.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        throw PluginError(TStage::Load, LoadFailureReason(path, ::dlerror()));
    }
    // A destructor does not run for an object whose constructor throws, so from here on the catch
    // block below must close the handle itself.
    try {
        auto entry = reinterpret_cast<VekPluginEntryFn>(::dlsym(m_handle, VEK_PLUGIN_ENTRY_NAME));
        if (!entry) throw PluginError(TStage::Entry, "该文件不是本程序的插件（没有入口函数 vek_plugin_entry）。");
        try {
            m_info = entry(VEK_PLUGIN_ABI_VERSION);
        } catch (...) {
            m_info = nullptr;  // a plug-in must not throw; it is refused as if it had declined
        }
        if (!m_info) throw PluginError(TStage::Entry, "插件拒绝在本程序的接口版本下运行。");
        // The table's size is checked before abi_version is read, because a shorter table would
        // not contain that member.
        if (!VEK_HAS_MEMBER(m_info, VekPluginInfo, abi_version))
            throw PluginError(TStage::Entry, "插件的接口表不完整。");
        // Only an exact match is accepted: a newer plug-in is refused just like an older one.
        if (m_info->abi_version != VEK_PLUGIN_ABI_VERSION)
            throw PluginError(TStage::Entry, "插件的接口版本 " + std::to_string(m_info->abi_version) +
                                                 " 与本程序的接口版本 " + std::to_string(VEK_PLUGIN_ABI_VERSION) +
                                                 " 不符。");
        // Both tables are optional, and a missing one leaves its pointer null. m_info itself is
        // not copied and points to memory supplied by the plug-in, so it must not be used after
        // dlclose.
        if (VEK_HAS_MEMBER(m_info, VekPluginInfo, filter) && m_info->filter) m_filter = CopyTable(m_info->filter);
        if (VEK_HAS_MEMBER(m_info, VekPluginInfo, function) && m_info->function)
            m_function = CopyTable(m_info->function);
    } catch (...) {
        m_filter.reset();
        m_function.reset();
        ::dlclose(m_handle);
        m_handle = nullptr;
        throw;
    }
}

// The copied tables still contain addresses of functions inside the library, so they are dropped
// before dlclose unmaps that code. Whatever calls through them must be finished by then.
TPluginLibrary::~TPluginLibrary() {
    m_filter.reset();
    m_function.reset();
    if (m_handle) ::dlclose(m_handle);
}

// An absent member, a null function and an exception all give an empty text. Decoding happens
// inside the try, so the caller gets a string of its own instead of a pointer into the plug-in.
std::string TPluginLibrary::Version() const {
    if (!VEK_HAS_MEMBER(m_info, VekPluginInfo, get_version) || !m_info->get_version) return {};
    try {
        return PluginText(m_info->get_version());
    } catch (...) {
        return {};
    }
}

std::string TPluginLibrary::Author() const {
    if (!VEK_HAS_MEMBER(m_info, VekPluginInfo, get_author) || !m_info->get_author) return {};
    try {
        return PluginText(m_info->get_author());
    } catch (...) {
        return {};
    }
}

// --- TPluginHostBinding ------------------------------------------------------

namespace {

// The plug-in's callbacks in the form the host's assistants call.
class ValueAdapter : public IHelp {
public:
    // Like the other two adapters, this one borrows the callback table and does not copy it. It
    // must not be used beyond the service call that created it.
    explicit ValueAdapter(const VekValueCallback* cb) : m_cb(cb) {}
    int GetValue(const TByteArrayChip& chip) override {
        if (!m_cb || !m_cb->get_value) return 0;
        return m_cb->get_value(m_cb->user, chip.data(), static_cast<int32_t>(chip.size()));
    }

private:
    const VekValueCallback* m_cb;
};

class MatchAdapter : public IHtml {
public:
    explicit MatchAdapter(const VekMatchCallback* cb) : m_cb(cb) {}
    // The description is returned whether or not the chip matched. The plug-in's pointer is
    // decoded at once, so it needs to stay valid only until this call returns.
    bool Match(const TByteArrayChip& chip, std::string& desc) override {
        desc.clear();
        if (!m_cb || !m_cb->match) return false;
        const char* d = nullptr;
        const int32_t r = m_cb->match(m_cb->user, chip.data(), static_cast<int32_t>(chip.size()), &d);
        desc = PluginText(d);
        return r != 0;
    }

private:
    const VekMatchCallback* m_cb;
};

// A callback the plug-in lacks and a callback that reports failure both surface as the same
// VekError, thrown into the host's dialog code. If the dialog lets it escape, the HisCondDialog
// service turns it into Unavailable.
class HisCondAdapter : public IHisCond {
public:
    explicit HisCondAdapter(const VekHisCondCallback* cb) : m_cb(cb) {}

    std::string FixedPosCond(const std::string& chip, const std::string& posMask) override {
        // This test must precede Lines, which reads m_cb->user without checking. Unsupported does
        // not return, so no branch is needed after it.
        if (!m_cb || !m_cb->fixed_pos_cond) Unsupported();
        return Lines(m_cb->fixed_pos_cond, chip.c_str(), posMask.c_str());
    }
    std::string SeqCombCond(const std::string& chip, int count, int total) override {
        if (!m_cb || !m_cb->seq_comb_cond) Unsupported();
        return Lines(m_cb->seq_comb_cond, chip.c_str(), static_cast<int32_t>(count), static_cast<int32_t>(total));
    }
    std::string TypeCombCond(const std::string& chip, const std::string& indicators,
                             const std::string& valueMask) override {
        if (!m_cb || !m_cb->type_comb_cond) Unsupported();
        return Lines(m_cb->type_comb_cond, chip.c_str(), indicators.c_str(), valueMask.c_str());
    }
    std::string GroupCombCond(const std::string& chip, const std::string& types, const std::string& posMask) override {
        if (!m_cb || !m_cb->group_comb_cond) Unsupported();
        return Lines(m_cb->group_comb_cond, chip.c_str(), types.c_str(), posMask.c_str());
    }

private:
    [[noreturn]] static void Unsupported() { throw VekError("该过滤条件不支持该生成方式!"); }

    // Calls fn with the user pointer first, the given arguments next and the address for the
    // result last, the order all four callbacks share. The c_str pointers in args stay valid
    // because the callers' strings outlive the call. Success with a null result gives an empty
    // text.
    template <class Fn, class... Args>
    std::string Lines(Fn fn, Args... args) {
        const char* lines = nullptr;
        if (fn(m_cb->user, args..., &lines) != VEK_COND_OK) Unsupported();
        return PluginText(lines);
    }

    const VekHisCondCallback* m_cb;
};

}  // namespace

// Storage behind everything the services hand to the plug-in as a pointer. The table's host_data
// points back to this object, so its address must not change while the plug-in holds the table.
struct TPluginHostState {
    VekHost table{};
    // Not owned here: the binding's m_host keeps the host alive.
    IPluginHost* host = nullptr;
    TFilter* owner = nullptr;
    std::string text;  // the last text handed to the plug-in
    // Kept apart from text, so the names returned by GetLotteryInfo survive later text calls and
    // change only with the next GetLotteryInfo.
    TLotteryInfo lottery;
    TBatFltSet batSet;
    // Points into the strings of batSet.Draws and has to be rebuilt whenever batSet changes.
    std::vector<const char*> batDraws;
    VekBatFltSet batTable{};

    // h must be the table of a living binding, as neither h nor host_data is tested.
    static TPluginHostState& Of(const VekHost* h) { return *static_cast<TPluginHostState*>(h->host_data); }
    // The returned pointer is valid only until the next service that returns text, because issues,
    // draws and dialog lines share this one buffer. A plug-in that needs two texts together must
    // copy the first. An empty string gives a pointer to "", not null.
    const char* Keep(std::string s) {
        text = std::move(s);
        return text.c_str();
    }
};

namespace {

using TState = TPluginHostState;

// The enum's number goes to the plug-in unchanged, so the values of TDialogAnswer must agree with
// the VEK_ answer codes such as VEK_UNAVAILABLE.
int32_t Answer(TDialogAnswer a) { return static_cast<int32_t>(a); }

// rule_name borrows the string inside r, so r must live as long as the plug-in may read z.
// GetLotteryInfo therefore passes zones of the stored lottery, not of a temporary.
void FillZone(const TLotBaseRule& r, VekZoneRule& z) {
    z.rule_id = r.RuleID;
    z.rule_name = r.RuleName.c_str();
    z.code_min = r.CodeMin;
    z.code_max = r.CodeMax;
    z.code_count = r.CodeCount;
    z.kj_base_code_count = r.KjBaseCodeCount;
    z.kj_spec_code_count = r.KjSpecCodeCount;
    z.has_spec = r.HasSpec ? 1 : 0;
}

// Every service catches what the host throws: nothing may reach the plug-in.
int32_t HostFlag(const VekHost*) { return 1; }

int32_t GetLotteryId(const VekHost* h) {
    try {
        return TState::Of(h).host->LotteryInfo().LotteryID;
    } catch (...) {
        return 0;
    }
}

int32_t GetLotteryInfo(const VekHost* h, VekLotteryInfo* out) {
    // The caller states the size of its struct in struct_size, and a size that cannot even cover
    // that field is refused before anything is written.
    if (!out || out->struct_size < sizeof(uint32_t)) return 0;
    TState& s = TState::Of(h);
    try {
        s.lottery = s.host->LotteryInfo();
    } catch (...) {
        // Drops the lottery of an earlier call, so a failed query does not pass off old data as
        // current.
        s.lottery = TLotteryInfo{};
    }
    VekLotteryInfo full{};
    // Keeps the caller's own size, since the copy below overwrites the start of its struct.
    full.struct_size = out->struct_size;
    full.lottery_id = s.lottery.LotteryID;
    full.type_id = s.lottery.TypeID;
    full.lottery_name = s.lottery.LotteryName.c_str();
    full.a_count = s.lottery.ACount;
    full.b_count = s.lottery.BCount;
    FillZone(s.lottery.ZoneA, full.zone_a);
    full.has_zone_b = s.lottery.HasZoneB ? 1 : 0;
    FillZone(s.lottery.ZoneB, full.zone_b);
    full.lot_name = s.lottery.LotName.c_str();
    // Copies only the part both sides know. A caller with a shorter struct gets just its leading
    // members with nothing written past its end, and one with a longer struct finds the excess
    // bytes unchanged.
    std::memcpy(out, &full, std::min<size_t>(out->struct_size, sizeof full));
    // The struct has been filled even when 0 is returned; 0 says that the lottery has no id.
    return s.lottery.LotteryID != 0 ? 1 : 0;
}

const char* GetCurIssue(const VekHost* h) {
    TState& s = TState::Of(h);
    try {
        return s.Keep(s.host->CurIssue());
    } catch (...) {
        return s.Keep({});
    }
}

const char* PrevIssue(const VekHost* h, int32_t lotteryId, const char* issue) {
    TState& s = TState::Of(h);
    try {
        // Decoded into a local string before Keep replaces the buffer, so the plug-in may pass the
        // very pointer it got from an earlier text call.
        std::string is = PluginText(issue);
        // Only when both the lottery and the issue are left out does the call mean the current
        // ones. If just one is missing, the host receives the arguments as they came.
        if (lotteryId == 0 && is.empty()) {
            lotteryId = s.host->LotteryInfo().LotteryID;
            is = s.host->CurIssue();
        }
        return s.Keep(s.host->PrevIssue(lotteryId, is));
    } catch (...) {
        return s.Keep({});
    }
}

const char* GetKjResult(const VekHost* h, int32_t lotteryId, const char* issue) {
    TState& s = TState::Of(h);
    try {
        return s.Keep(s.host->KjResult(lotteryId, PluginText(issue)));
    } catch (...) {
        return s.Keep({});
    }
}

const char* GetCurKjResult(const VekHost* h) {
    TState& s = TState::Of(h);
    try {
        return s.Keep(s.host->CurKjResult());
    } catch (...) {
        return s.Keep({});
    }
}

int32_t GetDefaultIssues(const VekHost* h) {
    try {
        return TState::Of(h).host->DefaultIssues();
    } catch (...) {
        return 0;
    }
}

int32_t ShowHelp(const VekHost* h, int32_t context) {
    try {
        return Answer(TState::Of(h).host->ShowHelp(context));
    } catch (...) {
        return VEK_UNAVAILABLE;
    }
}

int32_t PickDraw(const VekHost* h, const char** draw) {
    TState& s = TState::Of(h);
    std::string text;
    TDialogAnswer a = TDialogAnswer::Unavailable;
    try {
        a = s.host->PickDraw(text);
    } catch (...) {
        a = TDialogAnswer::Unavailable;
    }
    // Whatever a cancelled or failed dialog left in text is dropped, so the plug-in sees a draw
    // only together with a Confirmed answer. Otherwise *draw points to an empty string.
    if (a != TDialogAnswer::Confirmed) text.clear();
    const char* p = s.Keep(std::move(text));
    if (draw) *draw = p;
    return Answer(a);
}

// Runs a range dialog; min and max are written only when the user confirmed.
template <class F>
int32_t RangeDialog(int32_t* min, int32_t* max, F&& run) {
    // The host's dialog starts from 0 and 0, because the plug-in's present values are not read.
    // Working on locals also keeps a dialog that is cancelled or throws halfway from changing
    // them.
    int32_t lo = 0;
    int32_t hi = 0;
    TDialogAnswer a = TDialogAnswer::Unavailable;
    try {
        a = run(lo, hi);
    } catch (...) {
        a = TDialogAnswer::Unavailable;
    }
    if (a == TDialogAnswer::Confirmed) {
        if (min) *min = lo;
        if (max) *max = hi;
    }
    return Answer(a);
}

int32_t ErrAssistant(const VekHost* h, const char* title, int32_t helpContext, int32_t* min, int32_t* max) {
    TState& s = TState::Of(h);
    // The title is decoded inside the lambda, so an exception from that is caught by RangeDialog
    // along with those of the dialog.
    return RangeDialog(min, max, [&](int32_t& lo, int32_t& hi) {
        return s.host->ErrAssistant(*s.owner, PluginText(title), helpContext, lo, hi);
    });
}

int32_t BatFltSetDialog(const VekHost* h, const VekBatFltSet* in, const VekBatFltSet** out) {
    TState& s = TState::Of(h);
    // Cleared first, so that every answer but Confirmed leaves the plug-in with null instead of an
    // old pointer.
    if (out) *out = nullptr;
    TBatFltSet given;
    if (in) {
        // Each member is read only if the plug-in's struct is long enough to hold it; the others
        // keep the defaults of TBatFltSet. A zero or negative draw_count adds no draws.
        if (VEK_HAS_MEMBER(in, VekBatFltSet, draws) && in->draws)
            for (int32_t i = 0; i < in->draw_count; ++i) given.Draws.push_back(PluginText(in->draws[i]));
        if (VEK_HAS_MEMBER(in, VekBatFltSet, delete_sup)) given.DeleteSup = in->delete_sup != 0;
        if (VEK_HAS_MEMBER(in, VekBatFltSet, overlay_rate)) given.OverlayRate = in->overlay_rate;
        if (VEK_HAS_MEMBER(in, VekBatFltSet, issue_min)) given.IssueMin = PluginText(in->issue_min);
        if (VEK_HAS_MEMBER(in, VekBatFltSet, issue_max)) given.IssueMax = PluginText(in->issue_max);
    }
    // Gives each draw an entry at the same index in DrawChips, left at its default value.
    given.DrawChips.resize(given.Draws.size());
    TBatFltSet result;
    TDialogAnswer a = TDialogAnswer::Unavailable;
    try {
        a = s.host->BatFltSetDialog(given, result);
    } catch (...) {
        a = TDialogAnswer::Unavailable;
    }
    // Returning before batSet is touched keeps the table from an earlier confirmed call valid. A
    // new confirmation replaces the strings and pointers behind that table.
    if (a != TDialogAnswer::Confirmed) return Answer(a);
    s.batSet = std::move(result);
    s.batDraws.clear();
    // Pointers are taken only after the result has moved into the state. A short string may keep
    // its characters inside the string object, so pointers taken from the local result could
    // dangle.
    for (const auto& d : s.batSet.Draws) s.batDraws.push_back(d.c_str());
    s.batTable = VekBatFltSet{};
    s.batTable.struct_size = sizeof(VekBatFltSet);
    s.batTable.draw_count = static_cast<int32_t>(s.batDraws.size());
    s.batTable.draws = s.batDraws.empty() ? nullptr : s.batDraws.data();
    s.batTable.delete_sup = s.batSet.DeleteSup ? 1 : 0;
    s.batTable.overlay_rate = s.batSet.OverlayRate;
    s.batTable.issue_min = s.batSet.IssueMin.c_str();
    s.batTable.issue_max = s.batSet.IssueMax.c_str();
    if (out) *out = &s.batTable;
    return Answer(a);
}

int32_t FltAssistantHtml(const VekHost* h, const VekMatchCallback* cb, const char* caption, const char* condition,
                         int32_t* min, int32_t* max) {
    TState& s = TState::Of(h);
    return RangeDialog(min, max, [&](int32_t& lo, int32_t& hi) {
        // The adapter lives on the stack of this call, so the host has to be done with it when its
        // dialog function returns.
        MatchAdapter adapter(cb);
        return s.host->FltAssistantHtml(adapter, PluginText(caption), PluginText(condition), lo, hi);
    });
}

int32_t FltAssistantHelp(const VekHost* h, const VekValueCallback* cb, const char* caption, const char* condition,
                         int32_t* min, int32_t* max) {
    TState& s = TState::Of(h);
    return RangeDialog(min, max, [&](int32_t& lo, int32_t& hi) {
        ValueAdapter adapter(cb);
        return s.host->FltAssistantHelp(adapter, PluginText(caption), PluginText(condition), lo, hi);
    });
}

int32_t FltAssistant(const VekHost* h, const char* title, const char* param, int32_t helpContext, int32_t* min,
                     int32_t* max) {
    TState& s = TState::Of(h);
    return RangeDialog(min, max, [&](int32_t& lo, int32_t& hi) {
        return s.host->FltAssistant(PluginText(title), PluginText(param), helpContext, lo, hi);
    });
}

int32_t HisCondDialog(const VekHost* h, const VekHisCondCallback* cb, const char* title, int32_t helpContext,
                      const char* indicators, const char* values, int32_t startPage, const char** lines) {
    TState& s = TState::Of(h);
    std::string text;
    TDialogAnswer a = TDialogAnswer::Unavailable;
    try {
        // Built per call around the plug-in's table, and a null cb is accepted: the adapter then
        // reports each way of generating conditions as unsupported.
        HisCondAdapter adapter(cb);
        a = s.host->HisCondDialog(adapter, PluginText(title), helpContext, PluginText(indicators),
                                  PluginText(values), startPage, text);
    } catch (...) {
        a = TDialogAnswer::Unavailable;
    }
    if (a != TDialogAnswer::Confirmed) text.clear();
    const char* p = s.Keep(std::move(text));
    if (lines) *lines = p;
    return Answer(a);
}

}  // namespace

// Without a host the binding takes the process-wide one as it is at this moment, and a later
// SetPluginHost does not affect it. The owner is held by address and must outlive the plug-in's
// use of the table.
TPluginHostBinding::TPluginHostBinding(std::shared_ptr<IPluginHost> host, TFilter& owner)
    : m_host(host ? std::move(host) : GetPluginHost()), m_state(std::make_unique<TPluginHostState>()) {
    TState& s = *m_state;
    s.host = m_host.get();
    s.owner = &owner;
    VekHost& t = s.table;
    // Lets the plug-in find out which services this host's table contains, as struct_size does for
    // the tables passed the other way.
    t.struct_size = sizeof(VekHost);
    t.abi_version = VEK_PLUGIN_ABI_VERSION;
    t.host_data = &s;
    t.host_flag = &HostFlag;
    t.get_lottery_id = &GetLotteryId;
    t.get_lottery_info = &GetLotteryInfo;
    t.get_cur_issue = &GetCurIssue;
    t.prev_issue = &PrevIssue;
    t.get_kj_result = &GetKjResult;
    t.get_cur_kj_result = &GetCurKjResult;
    t.get_default_issues = &GetDefaultIssues;
    t.show_help = &ShowHelp;
    t.pick_draw = &PickDraw;
    t.err_assistant = &ErrAssistant;
    t.bat_flt_set_dialog = &BatFltSetDialog;
    t.flt_assistant_html = &FltAssistantHtml;
    t.flt_assistant_help = &FltAssistantHelp;
    t.flt_assistant = &FltAssistant;
    t.his_cond_dialog = &HisCondDialog;
}

// Defined here because destroying the unique_ptr needs the complete TPluginHostState, which is
// defined in this source file.
TPluginHostBinding::~TPluginHostBinding() = default;

// The table belongs to the binding, so a plug-in must not call through it once the binding has
// been destroyed.
const VekHost* TPluginHostBinding::Table() const { return &m_state->table; }

}  // namespace vek
