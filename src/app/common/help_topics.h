#pragma once
// Dialogs open a help topic by its help-context number.

#include <QString>

#include <functional>

namespace vek {

class THelpFun {
public:
    THelpFun() = delete;

    // Opens the topic whose help-context number is Context.
    static void ShowTopic(int context);
    // Opens the help at its start page.
    static void ShowContents();

    // The viewer that opens a topic (its number as decimal text; empty for the
    // start page). The program's help viewer is the default; tests replace it.
    using TViewer = std::function<void(const QString& topic)>;
    static void SetViewer(TViewer viewer);
};

}  // namespace vek
