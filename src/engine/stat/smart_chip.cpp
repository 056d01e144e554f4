#include "engine/stat/smart_chip.h"

#include "engine/chip/features.h"
#include "engine/chip/vek_result.h"
#include "engine/stat/stat_history.h"

namespace vek {

std::string TSmartChip::GoldenSection(const TStatHistory& history, std::string_view issue, int issueCount,
                                      int pickCount, std::vector<TIssueText>* damaged) {
    return history.PickByGoldenSection(issue, issueCount, "1,3,5,7", pickCount, history.Lottery().ZoneA.CodeMax,
                                       damaged);
}

std::string TSmartChip::SpiralHotCodes(const TStatHistory& history, std::string_view issue, bool withSpecial) {
    // With special numbers they go on the spiral by their value, whichever
    // zone they are drawn from (a 双色球 or 大乐透 back number too): the
    // method counts them on the same board, as its history view does.
    const std::string prev = history.GetDrawResult(issue, 1, withSpecial);
    if (prev.empty()) return {};
    const TByteArrayChip nums = StatDrawNumbers(prev, issue);
    TChipView view;
    view.Assign(nums, static_cast<int>(nums.size()));
    const TGridBoard board = TVekFunc::BuildSpiral(history.Lottery().ZoneA);
    TLineCounts counts{};
    TVekFunc::CountRowColumnHits(view, board, counts);
    return TVekFunc::GetHotLineCodes(board, counts);
}

}  // namespace vek
