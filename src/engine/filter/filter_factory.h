#pragma once
// A filter set: the filters in evaluation order with a total tolerance. It
// decides the verdict on one bet, prepares its filters before a run, and is
// saved in and loaded from the sections "过滤" and "容错" of filter-set files
// (*.flt) and plans.
//
// TFilterFactory adds the step that turns a display name into a filter
// object: a built-in kind from the name table, a plug-in registered in the
// program ini store under "过滤插件", or a placeholder that refuses to prepare.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/filter/filter.h"

namespace vek {

class TExtIniFile;

class TFilterFactoryBase {
public:
    // Asks the user a Yes/No question; true for Yes.
    using TAskHook = std::function<bool(const std::string& question)>;
    // Makes the plug-in filter of a registered name and absolute library
    // path; the plug-in host installs it. May throw.
    using TDllFilterMaker =
        std::function<std::unique_ptr<TFilter>(const std::string& name, const std::string& dllPath)>;

    // Condition texts longer than this (counted as GBK counts) are kept in a
    // side file while a set is loaded.
    static constexpr int kLongConditionLimit = 2000;

    TFilterFactoryBase();
    virtual ~TFilterFactoryBase();
    TFilterFactoryBase(const TFilterFactoryBase&) = delete;
    TFilterFactoryBase& operator=(const TFilterFactoryBase&) = delete;

    // --- the list -----------------------------------------------------------
    int GetCount() const { return static_cast<int>(m_filters.size()); }
    // Null when the index is outside the set.
    TFilter* GetFilter(int index) const;
    // Appends; the set owns the filter. Returns it.
    TFilter* Add(std::unique_ptr<TFilter> filter);
    void Clear();
    // The first filter whose name matches: both trimmed, ASCII letters
    // compared without case. Null when none.
    TFilter* Find(std::string_view name) const;

    void SetTotalTolerance(bool enabled, int32_t min, int32_t max);
    void GetTotalTolerance(bool& enabled, int32_t& min, int32_t& max) const;
    bool TotalTolEnabled() const { return m_totalTolEnabled; }
    int32_t TotalMin() const { return m_totalMin; }
    int32_t TotalMax() const { return m_totalMax; }

    // --- running ------------------------------------------------------------
    // True when the bet is to be removed. Filters are asked in set order and
    // the first decisive one ends the verdict.
    bool IsChipRejected(const TChipView& bet) const;
    // Expands long conditions and prepares every filter. A set that
    // NoDrawRefusal refuses prepares nothing, asks nothing and returns false
    // with the refusal in *refusal. Otherwise a filter that fails puts
    // Name + " 过滤条件设置错误，忽略并继续吗？" to `ask`: No (or no hook)
    // returns false at once (*refusal empty); Yes keeps the filter as it is
    // and goes on.
    bool PrepareAll(const TFilterContext& ctx, const TAskHook& ask, std::string* refusal = nullptr);
    // Why the set cannot judge at ctx.Issue: it holds filters that read past
    // draws (TFilter::ReadsPastDraws) while the history holds no drawn
    // result before that issue, because the lottery has none yet, the issue
    // is its first, or no issue is chosen. The message names those filters;
    // empty when the set can judge, or when there is no history at all (runs
    // without a database, where such filters refuse to prepare themselves).
    std::string NoDrawRefusal(const TFilterContext& ctx) const;
    // Whether every filter may judge bets from several threads at once.
    bool IsThreadSafe() const;

    // --- files --------------------------------------------------------------
    // Writes the set into the file's "过滤" and "容错" sections; the file's
    // other sections and keys stay. The file is replaced as a whole or not at
    // all. Throws FileError.
    void SaveToFile(const std::string& fileName) const;
    // Replaces the set with the one in the file. Throws FileError when the
    // file exists but cannot be read or is no filter set (CheckSetFile; the
    // set is then left as it was), and ConversionError for an unreadable
    // total tolerance (the filters read stay in the set).
    void LoadFromFile(const std::string& fileName);
    // Throws FileError when a file that exists is no filter set: larger than
    // any set (it could not be read into `ini`), not text, or holding neither
    // the "过滤" nor the "容错" section. Such a file would otherwise load as
    // an empty set without a word.
    static void CheckSetFile(const TExtIniFile& ini, const std::string& fileName);
    // The same on an ini store the caller holds (plans). SaveToIni throws
    // FileError when the store cannot save. LoadFromIni first reads every
    // condition whose rows it can judge without the draws (UnreadableRow):
    // one that does not read whole throws FileError naming the file, the
    // filter, the row and why, and the set is left as it was, so no loader
    // filters with a set that silently lost or misread a condition.
    void SaveToIni(TExtIniFile& ini) const;
    void LoadFromIni(const TExtIniFile& ini);
    // Why the condition text `cond` of the filter `name` cannot be read
    // whole, with the row at fault in *row; empty when it reads, and for the
    // kinds whose rows are judged only when they prepare.
    static std::string UnreadableRow(std::string_view name, std::string_view cond, std::string* row = nullptr);
    // The refusal of such a row: the file, the filter, the row and why.
    static std::string UnreadableRowText(std::string_view fileName, std::string_view name, std::string_view row,
                                         std::string_view why);

    // A long-condition path written by StoreLongCondition becomes that
    // file's text again; any other text containing ".mod" after its first
    // character is a path this program did not write and gives the empty
    // text; every other text is returned unchanged.
    std::string ExpandCondition(std::string_view cond) const;
    // A text over the limit is written to "~" + name + ".mod" in the program
    // folder and the path returned (a name that is not a plain file name is
    // replaced by its hash, and a text that differs from the one a set
    // already keeps in that file gets a file of its own); when writing fails,
    // or the text is short, the text itself.
    std::string StoreLongCondition(std::string_view cond, std::string_view name) const;

    // --- finding and creating filters --------------------------------------
    virtual TFilter* FindOrCreate(std::string_view name) = 0;
    // The set's filter of that name, or a new plug-in filter of the trimmed,
    // lower-cased name and the library path, appended.
    TFilter* FindOrAddDll(std::string_view name, std::string_view dllPath);

    static void SetDllFilterMaker(TDllFilterMaker maker);

protected:
    // A plug-in filter through the installed maker; a placeholder of that
    // name when there is no maker or it throws.
    static std::unique_ptr<TFilter> MakeDllFilter(const std::string& name, const std::string& dllPath);

private:
    bool ReadLongCondition(std::string_view cond, std::string& text) const;

    std::vector<std::unique_ptr<TFilter>> m_filters;
    bool m_totalTolEnabled = false;
    int32_t m_totalMin = 0;
    int32_t m_totalMax = 0;
};

class TFilterFactory : public TFilterFactoryBase {
public:
    TFilterFactory();
    ~TFilterFactory() override;

    // The set's filter of that name, or a new one appended: a kind of the
    // name table, else a plug-in registered under "过滤插件" (keys compared
    // without ASCII case; a relative library path is taken in the program
    // folder), else a placeholder of that name.
    TFilter* FindOrCreate(std::string_view name) override;

    // The program ini store holding the plug-in registrations (not owned;
    // null: no plug-in lookup).
    void SetPluginIni(const TExtIniFile* ini) { m_pluginIni = ini; }

private:
    const TExtIniFile* m_pluginIni = nullptr;
};

// What the factory makes for a name it does not know: it keeps that name (so
// a saved set keeps the key), refuses to prepare, and removes every bet it is
// asked about, since a set that silently lost a condition would keep bets the
// user meant to remove.
//
// A registered plug-in whose library cannot be loaded is made as a
// placeholder of the kind TKind::UnloadedPlugin: the user was told when it was
// loaded and is asked again by every pass (it still refuses to prepare);
// answering "忽略并继续" ignores it, so it counts no violation.
class TPlaceholderFilter : public TFilter {
public:
    enum class TKind { UnknownName, UnloadedPlugin };
    explicit TPlaceholderFilter(std::string name, std::string reason = {}, TKind kind = TKind::UnknownName);
    int32_t Execute(const TChipView& bet) const override;
    void Debug(const TChipView& bet, bool showAll, TDebugResult& result) const override;
    bool Edit() override { return false; }
    bool Prepare(const TFilterContext& ctx) override;
    const std::string& Reason() const { return m_reason; }
    TKind Kind() const { return m_kind; }

private:
    std::string m_reason;
    TKind m_kind;
};

}  // namespace vek
