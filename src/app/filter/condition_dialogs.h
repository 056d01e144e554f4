#pragma once
// The condition dialogs by filter name. A row's "…" (and every other
// TFilter::Edit of a built-in kind) opens the dialog registered under the
// filter's display name; a kind without one has its "…" disabled.
//
// Registering a dialog is one line in RegisterFilterDialogs()
// (condition_dialogs.cpp):
//     RegisterConditionDialog("和值奇偶过滤", [] { return new TfrmFltHzJo; });
// Plug-in filters never come here: their Edit runs the plug-in's own dialog.

#include <functional>
#include <string>
#include <string_view>

namespace vek {

class TFilter;
class TfrmFltBase;

// Makes a new dialog (the edit round trip owns and frees it).
using TConditionDialogMaker = std::function<TfrmFltBase*()>;

// Registers (or replaces) the dialog of a filter kind by its display name;
// an empty maker removes the kind's dialog.
void RegisterConditionDialog(std::string_view filterName, TConditionDialogMaker maker);
// The maker registered for the kind (empty when none).
TConditionDialogMaker FindConditionDialog(std::string_view filterName);
// Whether the kind has a dialog (the name trimmed, ASCII letters compared
// without case, as the filter set compares names).
bool HasConditionDialog(std::string_view filterName);
// A new dialog of the kind, or null.
TfrmFltBase* MakeConditionDialog(std::string_view filterName);

// The edit round trip: the kind's dialog, captioned with the filter's name,
// loaded with its CondText (and a note naming the lines its filter cannot
// read), shown modally; on 确 定 CondText := the dialog's settings and true.
// False, CondText untouched, when cancelled or when the kind has no dialog.
bool EditInConditionDialog(TFilter& filter);

// This part's registration, RegisterFilterDialogs() (common/app_windows.h):
// TFilter's edit hook and one RegisterConditionDialog line per dialog.

}  // namespace vek
