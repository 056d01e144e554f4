#include "engine/main/filter_area.h"

#include <charconv>

#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/text_codec.h"
#include "engine/filter/comm_filter.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/filter_names.h"
#include "engine/filter/plugin_registry.h"

namespace vek {

namespace {

bool ParseInt(std::string_view text, int32_t& out) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+') ++first;
    int32_t v = 0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) return false;
    out = v;
    return true;
}

// "Y|min-max" or "N|min-max": the two values whatever the switch says.
bool ParseTotalValues(std::string_view total, int32_t& min, int32_t& max) {
    if (total.size() < 2) return false;
    const std::string_view body = total.substr(2);
    const size_t dash = body.find('-', body.empty() || body[0] != '-' ? 0 : 1);
    if (dash == std::string_view::npos) return false;
    int32_t lo = 0, hi = 0;
    if (!ParseInt(body.substr(0, dash), lo) || !ParseInt(body.substr(dash + 1), hi)) return false;
    min = lo;
    max = hi;
    return true;
}

// The common filter's rows are separated by ";", which the filter-set file's
// line encoding reads back as line breaks; the area keeps the ";" form.
std::string CommonRowsText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += ';';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The plug-in rows compare names as the filter set does for plug-in
// filters: trimmed, ASCII letters without case (a plug-in filter's name is
// stored lower-cased).
TFilter* FindDllFilter(const TFilterFactoryBase& set, std::string_view name) { return set.Find(name); }

}  // namespace

// ---------------------------------------------------------------- building

void TFilterArea::BuildPluginRows(const TExtIniFile& ini) {
    Dll.clear();
    FuncPlugins.clear();
    RegistrationErrors.clear();
    for (auto& reg : TPluginRegistry::Read(ini, TPluginKind::Filter)) {
        if (!reg.Valid()) {
            RegistrationErrors.push_back(std::move(reg.Error));
            continue;
        }
        TDllRow row;
        row.Name = std::move(reg.Name);
        row.DllPath = std::move(reg.Path);
        Dll.push_back(std::move(row));
    }
    for (auto& reg : TPluginRegistry::Read(ini, TPluginKind::Function)) {
        if (!reg.Valid()) {
            RegistrationErrors.push_back(std::move(reg.Error));
            continue;
        }
        FuncPlugins.push_back({std::move(reg.Name), std::move(reg.Path)});
    }
}

std::vector<std::string> TFilterArea::ToleranceItems() const {
    std::vector<std::string> items;
    const int last = static_cast<int>(Dll.size()) + kToleranceItemsBase;
    items.reserve(static_cast<size_t>(last) + 1);
    for (int i = 0; i <= last; ++i) items.push_back(std::to_string(i));
    return items;
}

// ---------------------------------------------------------------- rows

TFilterRowState* TFilterArea::SupRow(int row) {
    return row >= 1 && row <= kSupRowCount ? &Sup[row - 1] : nullptr;
}

const TFilterRowState* TFilterArea::SupRow(int row) const {
    return row >= 1 && row <= kSupRowCount ? &Sup[row - 1] : nullptr;
}

int TFilterArea::SupRowOf(std::string_view filterName) {
    for (const auto& def : kSupRows)
        if (def.FilterName == filterName) return def.Row;
    return 0;
}

void TFilterArea::ToggleTab(TFilterTab tab, bool tolerance) {
    auto flag = [tolerance](TFilterRowState& s) -> bool& { return tolerance ? s.Tolerant : s.Checked; };
    if (tab == TFilterTab::Plugins) {
        if (Dll.empty()) return;
        const bool value = !flag(Dll.front().State);
        for (auto& row : Dll) flag(row.State) = value;
        return;
    }
    const int first = tab == TFilterTab::AdvancedA ? 1 : 10;
    const bool value = !flag(Sup[first - 1]);
    for (const auto& def : kSupRows)
        if (def.Tab == tab) flag(Sup[def.Row - 1]) = value;
}

void TFilterArea::Clear() {
    CommCondition.clear();
    CommTolNames.clear();
    for (auto& row : Sup) row = {};
    for (auto& row : Dll) row.State = {};
    TotalChecked = false;
}

bool TFilterArea::ApplyTotalRange(std::string_view range) {
    const size_t dash = range.find('-');
    if (dash == std::string_view::npos || dash == 0) return false;
    int32_t lo = 0, hi = 0;
    // The assistant's text after "-" is read up to 100 characters.
    if (!ParseInt(range.substr(0, dash), lo) || !ParseInt(range.substr(dash + 1, 100), hi)) return false;
    TotalChecked = true;
    TotalMin = lo;
    TotalMax = hi;
    return true;
}

// ---------------------------------------------------------------- the set

bool TFilterArea::BuildFilterSet(TFilterFactoryBase& set) const {
    set.Clear();
    if (!CommCondition.empty()) {
        TFilter* f = set.FindOrCreate(kCommFilterName);
        if (!f) return false;
        f->CondText = CommCondition;
        if (auto* comm = dynamic_cast<TCommFilterBase*>(f)) comm->TolNames = CommTolNames;
    }
    for (const auto& def : kSupRows) {
        const TFilterRowState& row = Sup[def.Row - 1];
        if (!row.Checked) continue;
        TFilter* f = set.FindOrCreate(def.FilterName);
        if (!f) return false;
        f->CondText = set.ExpandCondition(row.Condition);
        f->TotalTolerant = row.Tolerant && TotalChecked;
    }
    for (const auto& row : Dll) {
        if (!row.State.Checked) continue;
        TFilter* f = set.FindOrAddDll(row.Name, row.DllPath);
        if (!f) return false;
        f->CondText = set.ExpandCondition(row.State.Condition);
        f->TotalTolerant = row.State.Tolerant && TotalChecked;
    }
    if (TotalChecked)
        set.SetTotalTolerance(true, TotalMin, TotalMax);
    else
        set.SetTotalTolerance(false, 0, 0);
    return true;
}

void TFilterArea::LoadFilterSet(const std::string& fileName, TFilterFactoryBase& set, bool wholeFile) {
    TExtIniFile ini(fileName, kMaxPlanFileBytes);
    // The reader's refusal already names the file and why it was not read.
    if (ini.LoadFailed()) throw FileError(ini.LastError());
    if (wholeFile) TFilterFactoryBase::CheckSetFile(ini, fileName);
    set.LoadFromIni(ini);

    TFilterArea next = *this;
    bool enabled = false;
    int32_t min = 0, max = 0;
    set.GetTotalTolerance(enabled, min, max);
    next.TotalChecked = enabled;
    next.TotalMin = min;
    next.TotalMax = max;
    if (!enabled) {
        // The values stored beside "N|" are what the combos showed.
        int32_t lo = 0, hi = 0;
        if (ParseTotalValues(ini.ReadString(kToleranceSection, kTotalKey, ""), lo, hi)) {
            next.TotalMin = lo;
            next.TotalMax = hi;
        }
    }

    next.CommCondition.clear();
    next.CommTolNames.clear();
    const int comm = FindFilterIndex(set, kCommFilterName);
    if (comm >= 0) {
        const TFilter* f = set.GetFilter(comm);
        next.CommCondition = CommonRowsText(f->CondText);
        if (const auto* c = dynamic_cast<const TCommFilterBase*>(f)) next.CommTolNames = c->TolNames;
    }
    for (const auto& def : kSupRows) {
        TFilterRowState& row = next.Sup[def.Row - 1];
        const int index = FindFilterIndex(set, def.FilterName);
        row.Checked = index >= 0;
        if (index >= 0) {
            const TFilter* f = set.GetFilter(index);
            row.Condition = f->CondText;
            row.Tolerant = f->TotalTolerant;
        }
    }
    for (auto& row : next.Dll) {
        const TFilter* f = FindDllFilter(set, row.Name);
        row.State.Checked = f != nullptr;
        if (f) {
            row.State.Condition = f->CondText;
            row.State.Tolerant = f->TotalTolerant;
        }
    }
    *this = std::move(next);
}

bool TFilterArea::SaveFilterSet(const std::string& fileName, TFilterFactoryBase& set, std::string* error) const {
    try {
        if (!BuildFilterSet(set)) {
            if (error) *error = "对不起，生成过滤对象时发生错误！";
            return false;
        }
        set.SetTotalTolerance(TotalChecked, TotalMin, TotalMax);
        set.SaveToFile(fileName);
        return true;
    } catch (const VekError& e) {
        if (error) *error = e.what();
        return false;
    }
}

int TFilterArea::FindFilterIndex(const TFilterFactoryBase& set, std::string_view name) {
    for (int i = 0; i < set.GetCount(); ++i)
        if (set.GetFilter(i)->Name == name) return i;
    return -1;
}

}  // namespace vek
