#include "engine/filter/dll_filter.h"

#include <cstdio>
#include <mutex>

#include "engine/filter/filter_factory.h"
#include "plugin-sdk/vek_plugin.h"

namespace vek {

namespace {

std::mutex& ReportLock() {
    static std::mutex m;
    return m;
}

TPluginReportHook& ReportSlot() {
    static TPluginReportHook hook;
    return hook;
}

void Report(const std::string& message) {
    TPluginReportHook hook;
    {
        std::lock_guard guard(ReportLock());
        hook = ReportSlot();
    }
    if (hook) hook(message);
}

// The bet as the plug-in sees it. The text lives in a buffer of the calling
// thread that keeps its capacity, so judging a bet allocates nothing.
void FillBet(const TChipView& view, std::string& text, VekBet& bet) {
    if (!view.Text.empty()) {
        text.assign(view.Text);
    } else {
        // A caller that judged numbers only: the bet text is made from them.
        text.clear();
        char buf[4];
        for (int i = 0; i < view.ACount; ++i) {
            std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(view.A[i]));
            if (i > 0) text += ' ';
            text += buf;
        }
        if (view.BCount > 0) {
            text += " +";
            for (int i = 0; i < view.BCount; ++i) {
                std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(view.B[i]));
                text += ' ';
                text += buf;
            }
        }
    }
    bet = VekBet{};
    bet.struct_size = sizeof(VekBet);
    bet.text = text.c_str();
    bet.text_len = static_cast<int32_t>(text.size());
    bet.a_count = view.ACount;
    bet.a = view.A;
    bet.b_count = view.BCount;
    bet.b = view.B;
    bet.a_mask = view.AMask;
    bet.b_mask = view.BMask;
}

// The debug record a plug-in writes through its sink.
struct SinkState {
    VekDebugSink sink{};
    TDebugResult* result = nullptr;

    static TDebugResult& Of(VekDebugSink* s) { return *static_cast<SinkState*>(s->host_data)->result; }
};

void SinkAddItem(VekDebugSink* s, const char* condition, const char* value, int32_t state) {
    try {
        SinkState::Of(s).Items.push_back(TOneDebugResult{PluginText(condition), PluginText(value), state});
    } catch (...) {
    }
}

void SinkSetMessage(VekDebugSink* s, const char* text) {
    try {
        SinkState::Of(s).Message = PluginText(text);
    } catch (...) {
    }
}

void SinkSetCounts(VekDebugSink* s, int32_t err, int32_t over) {
    TDebugResult& r = SinkState::Of(s);
    r.ErrCount = err;
    r.OverCount = over;
}

void SinkSetRangeText(VekDebugSink* s, const char* text) {
    try {
        SinkState::Of(s).RangeText = PluginText(text);
    } catch (...) {
    }
}

void SinkSetTotalErr(VekDebugSink* s, int32_t total) { SinkState::Of(s).TotalErr = total; }

void SinkSetFilterName(VekDebugSink* s, const char* name) {
    try {
        SinkState::Of(s).FilterName = PluginText(name);
    } catch (...) {
    }
}

}  // namespace

// --- TDllFilterBase ----------------------------------------------------------

TDllFilterBase::TDllFilterBase(std::string name, std::string dllPath, std::shared_ptr<IPluginHost> host)
    : DllPath(std::move(dllPath)), m_host(host ? std::move(host) : GetPluginHost()) {
    Name = name.empty() ? std::string("过滤插件") : std::move(name);
}

TDllFilterBase::~TDllFilterBase() {
    if (m_instance && m_api && m_api->destroy) {
        try {
            m_api->destroy(m_instance);
        } catch (...) {
        }
    }
    m_instance = nullptr;
    m_binding.reset();
    m_api = nullptr;
    m_library.reset();
}

int32_t TDllFilterBase::Execute(const TChipView& bet) const {
    thread_local std::string text;
    VekBet b;
    FillBet(bet, text, b);
    try {
        return m_api->execute(m_instance, &b);
    } catch (...) {
        return HardReject;  // a bet the plug-in could not judge is not let through
    }
}

void TDllFilterBase::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    std::string text;
    VekBet b;
    FillBet(bet, text, b);
    try {
        if (m_api->debug_record) {
            SinkState state;
            state.result = &result;
            VekDebugSink& sink = state.sink;
            sink.struct_size = sizeof(VekDebugSink);
            sink.host_data = &state;
            sink.add_item = &SinkAddItem;
            sink.set_message = &SinkSetMessage;
            sink.set_counts = &SinkSetCounts;
            sink.set_range_text = &SinkSetRangeText;
            sink.set_total_err = &SinkSetTotalErr;
            sink.set_filter_name = &SinkSetFilterName;
            m_api->debug_record(m_instance, &b, showAll ? 1 : 0, &sink);
        } else if (m_api->debug_text) {
            result.Message = PluginText(m_api->debug_text(m_instance, &b, showAll ? 1 : 0));
        }
    } catch (...) {
        result.Message = "对不起，过滤插件解释该注时出错！";
    }
}

void TDllFilterBase::SetLotInfo(const TLotteryInfo& lottery) const {
    if (m_api->set_lot_info)
        m_api->set_lot_info(m_instance, lottery.LotteryName.c_str(), lottery.ZoneA.CodeMax, lottery.ZoneA.CodeCount);
}

void TDllFilterBase::SetFilterStr() const {
    if (m_api->set_filter_str) m_api->set_filter_str(m_instance, CondText.c_str());
}

bool TDllFilterBase::Edit() {
    try {
        SetLotInfo(m_host->LotteryInfo());
        SetFilterStr();
        if (!m_api->open || m_api->open(m_instance, m_host->ParentWindow()) == 0) return false;
        // A plug-in without get_filter_str keeps the condition it was given.
        if (m_api->get_filter_str) CondText = PluginText(m_api->get_filter_str(m_instance));
        return true;
    } catch (...) {
        return false;
    }
}

bool TDllFilterBase::Prepare(const TFilterContext& ctx) {
    try {
        SetLotInfo(ctx.Lottery);
        SetFilterStr();
        return !m_api->prepare || m_api->prepare(m_instance) != 0;
    } catch (...) {
        return false;
    }
}

bool TDllFilterBase::IsThreadSafe() const { return (m_api->flags & VEK_FILTER_THREAD_SAFE) != 0; }

// --- TDllFilter --------------------------------------------------------------

TDllFilter::TDllFilter(std::string name, std::string dllPath, std::shared_ptr<IPluginHost> host)
    : TDllFilterBase(std::move(name), std::move(dllPath), std::move(host)) {
    try {
        LoadDll();
    } catch (const PluginError& e) {
        const std::string head = e.Stage() == PluginError::TStage::Load ? "过滤插件没有成功装入!\r\n"
                                                                        : "定位应用入口函数失败!\r\n";
        throw PluginError(e.Stage(), head + (DllPath.empty() ? Name : DllPath) + "\r\n" + e.what());
    }
}

TDllFilter::~TDllFilter() = default;

std::unique_ptr<TDllFilter> TDllFilter::CreateForDll(const std::string& name, const std::string& dllPath) {
    return std::make_unique<TDllFilter>(name, dllPath);
}

std::string TDllFilter::LoadFault(const std::string& name, const std::string& dllPath) {
    try {
        TDllFilter probe(name, dllPath);
    } catch (const VekError& e) {
        return e.what();
    }
    return {};
}

void TDllFilter::LoadDll() {
    using TStage = PluginError::TStage;
    m_library = std::make_unique<TPluginLibrary>(DllPath);
    m_api = m_library->FilterApi();
    if (!m_api) throw PluginError(TStage::Entry, "该文件不是过滤插件。");
    if (!m_api->execute) throw PluginError(TStage::Entry, "该过滤插件没有判断函数（execute），无法判断投注。");
    if (m_api->create) {
        m_binding = std::make_unique<TPluginHostBinding>(m_host, *this);
        try {
            m_instance = m_api->create(m_binding->Table());
        } catch (...) {
            m_instance = nullptr;
        }
        if (!m_instance) throw PluginError(TStage::Entry, "过滤插件未能建立过滤实例。");
    }
}

// --- the factory's maker -----------------------------------------------------

void SetPluginReportHook(TPluginReportHook hook) {
    std::lock_guard guard(ReportLock());
    ReportSlot() = std::move(hook);
}

void InstallDllFilterMaker() {
    TFilterFactoryBase::SetDllFilterMaker([](const std::string& name, const std::string& dllPath) {
        try {
            return std::unique_ptr<TFilter>(std::make_unique<TDllFilter>(name, dllPath));
        } catch (const VekError& e) {
            Report(e.what());
            throw;
        }
    });
}

}  // namespace vek
