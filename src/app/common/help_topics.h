#pragma once
// Dialogs open a help topic by its help-context number.

#include <QString>

#include <functional>

class QWidget;

namespace vek {

// The help topics of the windows that are not given one by the window that
// opens them. The numbers of the condition dialogs, the main window, the
// draw maintenance, the settings, the batch filter and the total tolerance
// assistant are set where those windows are built.
namespace HelpTopic {
inline constexpr int kMainWindow = 101;
inline constexpr int kLotterySelect = 3001;
inline constexpr int kLotteryEdit = 3002;
inline constexpr int kGroupStacking = 3003;
inline constexpr int kTailStacking = 3004;
inline constexpr int kColdImmit = 3005;
inline constexpr int kSelectBall = 3006;
inline constexpr int kChipEdit = 3007;
inline constexpr int kMediaChipEdit = 3008;
inline constexpr int kBatchBatchFilter = 3009;
inline constexpr int kBatchValidate = 3010;
inline constexpr int kBatchBatchValidate = 3011;
inline constexpr int kFilterValidate = 3012;
inline constexpr int kHisCondFace = 3013;
inline constexpr int kHisCondEigen = 3014;
inline constexpr int kHisCondDisComb = 3015;
inline constexpr int kHisCondFace2 = 3016;
inline constexpr int kBatchAssistantSet = 3017;
inline constexpr int kPluginManager = 3018;
inline constexpr int kSoftwareCatalogue = 3019;
inline constexpr int kAbout = 3020;
inline constexpr int kHistoryUpdate = 3021;
inline constexpr int kResultPrint = 3022;
inline constexpr int kMergeBets = 3023;
inline constexpr int kRandomSelect = 3024;
inline constexpr int kShotQuery = 3025;
inline constexpr int kResultDistribution = 3026;
inline constexpr int kResultStat = 3027;
inline constexpr int kDrawAnalysis = 3028;
inline constexpr int kStatSettings = 3029;
inline constexpr int kFilterCallback = 3030;
inline constexpr int kTolAssistant = 3031;
inline constexpr int kPairCheck = 3032;
inline constexpr int kFltAssistant = 3033;
inline constexpr int kChipAssistant = 3034;
inline constexpr int kSmartChip = 3035;
inline constexpr int kMediaStat = 3036;
inline constexpr int kMissStat = 3037;
inline constexpr int kInput = 3038;
inline constexpr int kProgress = 3039;
inline constexpr int kOneValueExclusion = 3040;
}  // namespace HelpTopic

class THelpFun {
public:
    THelpFun() = delete;

    // Opens the topic whose help-context number is Context.
    static void ShowTopic(int context);
    // Opens the help at its start page.
    static void ShowContents();
    // F1 in a window: what its 帮助 button shows; a window without one shows
    // the topic of the focused control or of the window itself (the
    // "HelpContext" property), the start page when none has one.
    static void ShowWindowTopic(QWidget* window);

    // The program's help window, registered by the part that owns it: opens
    // a topic (its number as decimal text; empty for the start page); false
    // when there is no help to show (no help pages and no web help address).
    using TWindowOpener = std::function<bool(const QString& topic)>;
    static void RegisterHelpWindow(TWindowOpener opener);

    // A viewer that stands in for the help window (tests); an empty one
    // gives the help window back.
    using TViewer = std::function<void(const QString& topic)>;
    static void SetViewer(TViewer viewer);
};

}  // namespace vek
