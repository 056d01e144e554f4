#include "engine/chip/chip_base.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/chip/chip_file.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"

namespace vek {

const char* const TChipBase::kDefaultError = "执行投注操作时出错或投注结果为0注！";
const char* const TChipBase::kCompoundError = "对不起，投注复式错误！";
const char* const TChipBase::kIncompleteError = "对不起，过滤条件设置错误或不完整！";
const char* const TChipBase::kCancelledText = "投注操作被取消！";

namespace {

constexpr const char* kPlanSection = "投注";
constexpr const char* kDefaultKeepMask = "nnnnnnnnnnnnnn";

enum class Op { None, Banker, Overlay, Shrink, All, Inject };

Op OpOf(std::string_view mode) {
    if (mode == "普通胆拖" || mode == "分组胆拖") return Op::Banker;
    if (mode == "分组叠加" || mode == "标准叠加" || mode == "尾号叠加") return Op::Overlay;
    if (mode == "标准缩水" || mode == "加胆缩水" || mode == "复式缩水") return Op::Shrink;
    if (mode == "全排列") return Op::All;
    if (mode == "标准注水" || mode == "冷号注水") return Op::Inject;
    return Op::None;
}

}  // namespace

// ---------------------------------------------------------------------------
// TChipBase

TChipBase::TChipBase(std::string curTZFile) : m_curTZFile(std::move(curTZFile)) { Reset(); }

TChipBase::~TChipBase() = default;

void TChipBase::Reset() {
    KeepMask = kDefaultKeepMask;
    ErrorText.clear();
    Settings.clear();
    Mode.clear();
    OutputFile = m_curTZFile;
}

bool TChipBase::IsKnownMode(std::string_view mode) { return OpOf(mode) != Op::None; }

int64_t TChipBase::Refuse(std::string text, int64_t result) {
    ErrorText = std::move(text);
    m_refused = true;
    m_refusedResult = result;
    return result;
}

std::string TChipBase::TooManyText(int64_t bets, int64_t limit) {
    std::string text = "对不起，本次投注";
    if (bets >= 0) text += "将产生 " + std::to_string(bets) + " 注，";
    text += "超过了 " + std::to_string(limit) + " 注的上限！\r\n请减少投注号码或修改投注条件。";
    return text;
}

bool TChipBase::WithinLimit(int64_t bets, int32_t recordSize) {
    const int64_t limit = m_output ? m_output->Capacity(recordSize) : kMaxBets;
    if (bets <= limit) return true;
    Refuse(TooManyText(bets, limit), -1);
    return false;
}

std::string TChipBase::StagedOutput() const { return m_staged && m_output ? m_output->TempPath() : std::string(); }

void TChipBase::ReplaceStagedOutput(std::unique_ptr<TBetFileWriter> writer) {
    if (m_output) m_output->Discard();
    m_output = std::move(writer);
}

int64_t TChipBase::Execute(IProgress* progress) {
    ErrorText = kDefaultError;
    FilteredCount = 0;
    if (Trim(Compound).empty()) {
        ErrorText = kCompoundError;
        return -1;
    }
    if (!ParseCompound(Compound) || !CanExecute()) return -1;
    const Op op = OpOf(Mode);
    if (op == Op::None) {
        ErrorText = "对不起，不支持的投注方式：" + Mode;
        return -1;
    }

    struct Running {
        TChipBase& chip;
        explicit Running(TChipBase& c) : chip(c) {
            chip.m_executing = true;
            chip.m_refused = false;
            chip.m_staged = false;
            chip.m_refusedResult = -1;
        }
        ~Running() {
            if (chip.m_output) chip.m_output->Discard();
            chip.m_output.reset();
            chip.m_progress = nullptr;
            chip.m_executing = false;
            chip.m_staged = false;
        }
    } running(*this);

    int64_t count = 0;
    try {
        m_progress = progress;
        m_output = std::make_unique<TBetFileWriter>(OutputFile, progress, kMaxBets);
        switch (op) {
            case Op::Banker: count = GenerateBankerBets(); break;
            case Op::Overlay: count = GenerateOverlayBets(); break;
            case Op::Shrink: count = GenerateShrinkBets(); break;
            case Op::All: count = GenerateAllBets(); break;
            case Op::Inject: count = GenerateInjectBets(); break;
            case Op::None: break;
        }
        if (m_refused) return m_refusedResult;
        switch (m_output->Stopped()) {
            case TBetFileWriter::Stop::None: break;
            case TBetFileWriter::Stop::Cancelled: ErrorText = kCancelledText; return -1;
            case TBetFileWriter::Stop::TooMany:
                ErrorText = TooManyText(-1, m_output->Capacity(m_output->RecordSize()));
                return -1;
            case TBetFileWriter::Stop::TooLong: ErrorText = kDefaultError; return -1;
        }
        // A generation without a bet keeps the bets the user had: replacing
        // them with an empty file would lose them for nothing.
        if (m_output->Count() == 0) return 0;
        m_output->Finish();
        m_staged = true;
        FilteredCount = ApplyPositionFilter(count);
        if (m_refused) return m_refusedResult;
        if (m_output->Stopped() == TBetFileWriter::Stop::Cancelled) {
            ErrorText = kCancelledText;
            return -1;
        }
        if (m_output->Count() == 0) {
            ErrorText = kDefaultError;
            return 0;
        }
        m_output->Commit();
        m_output.reset();
    } catch (const VekError& e) {
        ErrorText = e.what();
        return -1;
    }
    return count;
}

bool TChipBase::CheckSettings() {
    bool ok = true;
    if (Mode == "分组叠加" || Mode == "分组胆拖" || Mode == "冷号注水" || Mode == "标准注水" || Mode == "尾号叠加")
        ok = !Settings.empty();
    else if (Mode == "复式缩水")
        ok = Settings.find("复") != std::string::npos;
    if (!ok) ErrorText = kIncompleteError;
    return ok;
}

const TLotteryInfo& TChipBase::Lottery() const {
    static const TLotteryInfo none;
    return none;
}

void TChipBase::ClearResultFile() {
    if (IsFolder(OutputFile)) throw FileError(FolderNotFileText(OutputFile));
    if (!FileExists(OutputFile)) throw FileError("对不起，打开文件失败：" + OutputFile);
    // Clearing is how a damaged list is got rid of, so the records are not
    // read: the header words are kept when they can be a bet file's, and a
    // header that cannot be is replaced by an empty one.
    TChipFileHeader h;
    TChipFileInfo info;
    if (ReadChipFileInfo(OutputFile, info)) {
        h = info.Header;
    } else {
        std::ifstream in(OutputFile, std::ios::binary);
        char raw[TChipFileHeader::kSize];
        if (in.read(raw, sizeof raw)) {
            const TChipFileHeader old = TChipFileHeader::Decode(raw);
            if (old.RecordSize > 0 && old.RecordSize <= kMaxRecordSize) h.RecordSize = old.RecordSize;
        }
    }
    h.TotalBets = 0;
    h.RecordCount = 0;
    char raw[TChipFileHeader::kSize];
    h.Encode(raw);
    WriteFileAtomic(OutputFile, std::string_view(raw, sizeof raw));
}

void TChipBase::LoadPlan(const std::string& planFile) {
    TExtIniFile ini(planFile, kMaxPlanFileBytes);
    Issue = ini.ReadString(kPlanSection, "彩票期号", "");
    Compound = ini.ReadString(kPlanSection, "投注复式", "");
    Mode = ini.ReadString(kPlanSection, "投注方式", "");
    Settings = ini.ReadString(kPlanSection, "投注设置", "");
    KeepMask = ini.ReadString(kPlanSection, "复式保留", "");
    EntryKind = ini.ReadInteger(kPlanSection, "投注类型", 0);
    PositionCodes = ini.ReadString(kPlanSection, "位势号码", "");
}

bool TChipBase::SavePlan(const std::string& planFile) {
    TExtIniFile ini(planFile, kMaxPlanFileBytes);
    bool ok = ini.WriteString(kPlanSection, "彩票期号", Issue);
    ok = ini.WriteString(kPlanSection, "投注复式", Compound) && ok;
    ok = ini.WriteString(kPlanSection, "投注方式", Mode) && ok;
    ok = ini.WriteString(kPlanSection, "投注设置", Settings) && ok;
    ok = ini.WriteString(kPlanSection, "复式保留", KeepMask) && ok;
    ok = ini.WriteInteger(kPlanSection, "投注类型", EntryKind) && ok;
    ok = ini.WriteString(kPlanSection, "位势号码", PositionCodes) && ok;
    return ok;
}

}  // namespace vek
