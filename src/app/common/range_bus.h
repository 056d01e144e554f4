#pragma once
// The range bus: how the assistants (filter assistant, tolerance assistant,
// a plug-in's own windows) hand a chosen range "min-max" to the dialog that
// asked for it. A dialog listens while it is open; a range is addressed by
// the caption of the window it is meant for, so an assistant needs to know
// only the title it was given. A range sent to a caption that no open window
// carries reaches nobody.

#include <QString>
#include <functional>

class QWidget;

namespace vek {

using TRangeReceiver = std::function<void(const QString& range)>;

// `window` receives the ranges sent to its caption (its windowTitle() at the
// time of sending) until it is destroyed or StopRanges is called.
void ListenForRanges(QWidget* window, TRangeReceiver receiver);
void StopRanges(QWidget* window);

// Hands `range` to the listening window captioned `caption` (the one that
// started listening last when several carry the caption); false when none.
bool SendRange(const QString& caption, const QString& range);

}  // namespace vek
