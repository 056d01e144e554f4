#pragma once
// What the windows that learn from past draws share (the history-condition
// generators, 批量过滤助手设置): the issue range of the current lottery's
// draw history, the list of typed or imported draws with its position label,
// and the import of a draw file.

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace vek {

class TStatHistory;

// A push button that Enter does not press unless it has the focus.
QPushButton* FormButton(const QString& caption, QWidget* parent, const char* name = nullptr);

// Loads the current lottery's draws into `history` (none without the draw
// database) and lists their issues, newest first, in both boxes: `newer`
// selects the issue before the current one, `older` the one DefaultIssues − 1
// entries further (the oldest when the list is shorter).
void FillDrawRange(TStatHistory& history, QComboBox* older, QComboBox* newer);

// The open dialog's filter of draw files (*.txt, *.ssf, *.ssq).
QString DrawFileFilter();

// The lines of a draw file; none when it cannot be read.
QStringList ReadDrawFile(const QString& fileName);

// Appends the lines that hold one single bet of the current lottery's first
// zone to `list` (unticked when `checkable`); the other lines are dropped.
// Asks whether to empty a list that is not empty first; says how many were
// taken when lines were dropped, and warns when none was left.
void ImportDraws(QWidget* owner, const QStringList& lines, QListWidget* list, QLabel* position, bool checkable);

// "%d/%d": the current entry + 1 and the count.
void ShowListPosition(QLabel* label, const QListWidget* list);

}  // namespace vek
