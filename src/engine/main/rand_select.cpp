#include "engine/main/rand_select.h"

#include <charconv>
#include <memory>
#include <mutex>
#include <random>

#include "engine/chip/chip_file.h"
#include "engine/chip/undo.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"

namespace vek {

namespace {

constexpr const char* kRadioKeys[] = {"rdbAll", "rdbJiShu", "rdbOuShu", "rdbEquality"};
constexpr TRandScope kRadioScopes[] = {TRandScope::All, TRandScope::Odd, TRandScope::Even, TRandScope::Spread};

std::optional<int64_t> ParseAmount(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+') ++first;
    int64_t v = 0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
    return v;
}

// An empty bet file with the header words of the file it replaces.
void WriteEmptyBetFile(const std::string& file) {
    TChipFileInfo info;
    TChipFileHeader h;
    if (ReadChipFileInfo(file, info)) h = info.Header;
    h.TotalBets = h.RecordCount = 0;
    char raw[TChipFileHeader::kSize];
    h.Encode(raw);
    WriteFileAtomic(file, std::string_view(raw, sizeof raw));
}

}  // namespace

// ---------------------------------------------------------------- settings

void TRandSelectSettings::Load(const TExtIniFile& ini) {
    // As radio buttons read one after the other: the last one set wins, and
    // with none set every bet is a candidate.
    Scope = TRandScope::All;
    for (size_t i = 0; i < std::size(kRadioKeys); ++i)
        if (ini.ReadBool(kSection, kRadioKeys[i], i == 0)) Scope = kRadioScopes[i];
    const bool limit = ini.ReadBool(kSection, "rdbMoneyLimit", true);
    const bool noLimit = ini.ReadBool(kSection, "rdbMoneyNoLimit", false);
    MoneyLimit = limit && !noLimit;
    Money = ini.ReadString(kSection, "edtMoney1", "2000");
}

bool TRandSelectSettings::Save(TExtIniFile& ini) const {
    bool ok = true;
    for (size_t i = 0; i < std::size(kRadioKeys); ++i)
        ok = ini.WriteBool(kSection, kRadioKeys[i], Scope == kRadioScopes[i]) && ok;
    ok = ini.WriteBool(kSection, "rdbMoneyLimit", MoneyLimit) && ok;
    ok = ini.WriteBool(kSection, "rdbMoneyNoLimit", !MoneyLimit) && ok;
    ok = ini.WriteString(kSection, "edtMoney1", Money) && ok;
    return ok;
}

// ---------------------------------------------------------------- selection

std::optional<int64_t> TRandSelect::Target(const TRandSelectSettings& settings, size_t count,
                                           const TRandomIndex& random) {
    if (settings.MoneyLimit) {
        const auto amount = ParseAmount(settings.Money);
        if (!amount || *amount / 2 < 1) return std::nullopt;
        return *amount / 2;
    }
    // A random size, but never none: drawing 0 would throw every bet away.
    if (count < 2) return static_cast<int64_t>(count);
    return 1 + static_cast<int64_t>(random(count - 1));
}

std::vector<size_t> TRandSelect::Choose(size_t count, TRandScope scope, int64_t n, const TRandomIndex& random) {
    std::vector<size_t> kept;
    if (n < 1 || count == 0) return kept;
    const size_t want = static_cast<size_t>(n);
    if (scope == TRandScope::Spread) {
        const size_t step = std::max<size_t>(1, count / want);
        for (size_t pos = 0; pos < count && kept.size() < want; pos += step) kept.push_back(pos);
        return kept;
    }
    size_t first = 0, stride = 1;
    if (scope == TRandScope::Odd) stride = 2;
    if (scope == TRandScope::Even) first = 1, stride = 2;
    const size_t candidates = count > first ? (count - first + stride - 1) / stride : 0;
    if (want >= candidates) {
        for (size_t k = 0; k < candidates; ++k) kept.push_back(first + k * stride);
        return kept;
    }
    // Selection sampling: candidate k is taken with probability
    // (still wanted) / (still left), which makes every subset of `want`
    // candidates equally likely and keeps them in order.
    kept.reserve(want);
    for (size_t k = 0; k < candidates && kept.size() < want; ++k) {
        const size_t left = candidates - k;
        if (random(left) < want - kept.size()) kept.push_back(first + k * stride);
    }
    return kept;
}

TRandomIndex TRandSelect::DefaultRandom() {
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [engine](uint64_t bound) {
        std::uniform_int_distribution<uint64_t> d(0, bound - 1);
        return d(*engine);
    };
}

TRandSelectResult TRandSelect::Run(const TChipResult& lib, const std::string& curTZFile,
                                   const TRandSelectSettings& settings, const TRandomIndex& random,
                                   IProgress* progress, TUnDoList* undo) {
    TRandSelectResult res;
    if (!FileExists(curTZFile)) {
        res.Message = "对不起，投注结果为空，请先进行投注操作！";
        return res;
    }
    const TRandomIndex draw = random ? random : DefaultRandom();
    // The amount is checked before the bet file is touched.
    if (settings.MoneyLimit && !Target(settings, 0, draw)) {
        res.BadAmount = true;
        res.Message = kBadAmount;
        return res;
    }
    try {
        TStrArrayChip bets;
        lib.LoadBets(curTZFile, bets, false);
        const TLotteryInfo& lot = lib.Lottery();
        TStrArrayChip singles;
        singles.reserve(bets.size());
        for (const auto& bet : bets)
            TVekResult::ExpandCompound(bet, lot.ACount, lot.HasZoneB ? lot.BCount : 0,
                                       [&](std::string_view s) { singles.emplace_back(s); });
        bets.clear();

        const int64_t n = Target(settings, singles.size(), draw).value_or(0);
        if (progress) {
            progress->SetInfo(kProgressInfo);
            progress->SetPos(0);
        }
        const std::vector<size_t> kept = Choose(singles.size(), settings.Scope, n, draw);
        TStrArrayChip chosen;
        chosen.reserve(kept.size());
        for (size_t i : kept) chosen.push_back(std::move(singles[i]));
        if (progress && progress->Cancelled()) {
            res.Cancelled = true;
            return res;
        }
        if (undo) undo->SaveSnapshot(lib.Lottery());
        if (chosen.empty()) {
            WriteEmptyBetFile(curTZFile);
        } else {
            std::string error;
            if (!lib.SaveBets(curTZFile, chosen, 2, &error)) throw FileError(error);
        }
        res.Ok = true;
        res.Kept = static_cast<int64_t>(chosen.size());
        res.Message = "随机选注完成！\r\n经随机选注后注数为：" + std::to_string(res.Kept) +
                      " 注\r\n\r\n随机选注后的投注结果将无法保证中奖，请谨慎使用！";
    } catch (const VekError& e) {
        res.Message = e.what();
    }
    return res;
}

}  // namespace vek
