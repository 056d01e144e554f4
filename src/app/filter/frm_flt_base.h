#pragma once
// TfrmFltBase: the frame of every condition dialog ("高级过滤"). It owns
// what all of them share:
// - the pages " 高级过滤设置 " (the concrete dialog's controls, in
//   SettingsArea()) and " 模拟过滤 " (one bet tried against the dialog's
//   condition; hidden unless the dialog shows it);
// - this level's tolerance (chkCanErr, edtCanErr1/2) and the over-tolerance
//   boxes (shown only by dialogs that ask), which are the "E|" and "S|"
//   lines of the condition text;
// - 调出 / 保存 of the dialog's key in a filter-set file (.flt), 帮 助,
//   确 定, 关 闭;
// - the range receiver: while open, the dialog listens on the range bus
//   under its caption, so an assistant's range lands in the tolerance boxes;
// - the helper buttons that open other windows through WindowHooks()
//   (容错助手, 历史生成, 过滤助手): disabled with a tooltip while nobody
//   provides the window.
//
// A concrete dialog adds its controls, GetConditionText/SetConditionText
// (or derives from a list editor that has them), CreateFilter, and, if it
// has one, its assistant parameter. The edit round trip that opens it for a
// filter is EditInConditionDialog (condition_dialogs.h).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "app/common/frm_base.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace vek {

class TFilter;
class IHelp;
class IHtml;
class IHisCond;
struct TFilterContext;
enum class THisCondKind : int;

class TfrmFltBase : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmFltBase(QWidget* parent = nullptr);
    ~TfrmFltBase() override;

    // ---- the dialog's condition ---------------------------------------------
    // True when min <= max; otherwise, with showMsg, a warning.
    virtual bool CheckRange(int min, int max, bool showMsg);
    // Whether 确 定 may take the settings: false, after a warning, when a
    // range is reversed (本级容错, 超容错, or a dialog's own range), since
    // such a setting keeps no bet. Dialogs with ranges of their own add
    // theirs to the base's.
    virtual bool CheckSettings();
    // The condition lines, CR LF separated (no tolerance lines).
    virtual QString GetConditionText() = 0;
    // Condition lines into the controls.
    virtual void SetConditionText(const QString& text) = 0;
    // The parameter the range kind of 过滤助手 receives; empty (after the
    // dialog's own message) when there is none.
    virtual QString GetAssistantParam();
    // A new, unprepared filter of the dialog's kind (null: the dialog has
    // none, and simulation and the assistants do nothing).
    virtual std::unique_ptr<TFilter> CreateFilter();
    // The whole condition text (tolerance lines first) into the dialog. An
    // "E|" first line ticks chkCanErr, an "S|" line after it chkCanSupErr;
    // lines are separated by CR LF or, as stored, by ";".
    virtual void LoadSettings(const QString& text);
    // The whole condition text from the dialog: "E|" line when chkCanErr is
    // ticked, "S|" line when chkCanSupErr is shown and ticked, then
    // GetConditionText().
    virtual QString GetSettings();
    // The filter about to be edited: sets the caption to its name (the
    // range bus addresses the dialog by it). Dialogs that keep their own
    // caption or switch a mode by the filter override it.
    virtual void BeginEdit(const TFilter& filter);
    // The condition lines of `text` (tolerance lines aside) that the
    // dialog's filter cannot read; empty when the text prepares or when the
    // dialog has no filter.
    virtual QStringList UnreadableLines(const QString& text);

    // SYSTEM/ClearFlt4Load: 1 yes, 2 no, else the user is asked.
    static bool AskClearBeforeImport();
    // What filters of the dialogs prepare against: the main window's
    // lottery, issue and draw history, or the current lottery alone.
    static TFilterContext DialogFilterContext();

    // 1 until 确 定.
    bool Cancelled = true;
    // The last range text received from an assistant.
    QString LastRange;

    // ---- showing the frame's parts -------------------------------------------
    void SetSimulationVisible(bool visible);
    bool SimulationVisible() const;
    // The over-tolerance boxes (hidden by default).
    void SetSupToleranceVisible(bool visible);
    // The whole tolerance row (dialogs whose text has no tolerance lines).
    void SetToleranceVisible(bool visible);
    // The help context of 帮 助 (also handed to the assistants).
    void SetHelpContext(int context) { m_helpContext = context; }
    int HelpContext() const { return m_helpContext; }

    // ---- commands (buttons; tests call them too) ------------------------------
    // 保存: fromButton shows the success note.
    void SaveClick(bool fromButton = true);
    void LoadClick();
    void SimulateClick();
    void PickDrawClick();
    // A range "min-max" as the range bus delivers it.
    void ReceiveRange(const QString& range);
    void OkClick();
    // The filter file's value for `key` ("过滤" section); empty when the
    // user cancels or the file lacks it.
    QString ReadFltFile(const QString& key);
    // Writes "过滤"/key = text into a chosen file (its other keys kept);
    // false when cancelled or the file could not be written.
    bool WriteFltFile(const QString& key, const QString& text);

    // 容错助手: the tolerance assistant on a filter of the dialog's
    // condition lines; a chosen range goes into the tolerance boxes.
    void RunErrAssistant();
    // 历史生成 through `cond`: the generated lines are appended to the
    // settings and loaded again.
    void RunHisCond(IHisCond* cond, const QString& title, int helpContext, const QString& indicators,
                    const QString& values, int startPage);
    // 历史生成 by a generator of its own kind (see
    // TWindowHooks::HisCondGenerator); the lines are appended as above.
    void RunHisCondGenerator(THisCondKind kind, IHisCond* cond, const QString& param,
                             const QString& indicators);
    // 过滤助手, value kind: the chosen range is sent to the window captioned
    // `caption` (this dialog's tolerance boxes when it is its own caption).
    void RunValueAssistant(IHelp& cb, const QString& caption, const QString& condition);
    // 过滤助手, match kind: the same.
    void RunMatchAssistant(IHtml& cb, const QString& caption, const QString& condition);
    // 过滤助手, range kind: GetAssistantParam() to the assistant titled with
    // the caption; true with the chosen range.
    bool RunRangeAssistant(int& min, int& max);

    // ---- controls (names as the forms name them) ------------------------------
    QTabWidget* pgcFilter = nullptr;
    QWidget* tabSettings = nullptr;
    QWidget* tabSimulate = nullptr;
    QCheckBox* chkCanErr = nullptr;
    QSpinBox* edtCanErr1 = nullptr;
    QSpinBox* edtCanErr2 = nullptr;
    QLabel* lblCanErrRange = nullptr;  // "≤本级容错≤": a click puts LastRange back
    QCheckBox* chkCanSupErr = nullptr;
    QSpinBox* edtCanSupErr1 = nullptr;
    QSpinBox* edtCanSupErr2 = nullptr;
    QPushButton* btnLoad = nullptr;   // 调出
    QPushButton* btnSave = nullptr;   // 保存
    QPushButton* btnHelp = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnClose = nullptr;
    // Simulation page.
    QLineEdit* edtAChip = nullptr;
    QPushButton* btnPickDraw = nullptr;  // 历史
    QPushButton* btnSimulate = nullptr;  // 模拟过滤
    QLabel* lblFltTimes = nullptr;
    QLabel* lblCanErr = nullptr;
    QLabel* lblFltResult = nullptr;
    QListWidget* lstFltValidate = nullptr;
    QMenu* popValidate = nullptr;

    // The shared helper buttons, made on first request and wired to their
    // hooks; the dialog places them. Each is disabled with a tooltip while
    // its window is not provided.
    QPushButton* ErrAssistantButton();  // 容错助手 → RunErrAssistant
    QPushButton* HisCondButton();       // 历史生成 → HisCondClick

    // A helper button that opens another part's window through a hook:
    // wired to `onClick` (errors shown, not thrown) and disabled
    // (EnableByHook) while `available` is false. The dialog places it.
    QPushButton* MakeHelperButton(const QString& caption, const char* name, bool available,
                                  std::function<void()> onClick);

protected:
    // The settings page's content area.
    QVBoxLayout* SettingsArea() const { return m_settingsArea; }
    // The row of the info line under the pages (empty unless set).
    void SetInfoText(const QString& text);
    // 历史生成's default: RunHisCond on the dialog's IHisCond with no lists
    // and start page 0. Dialogs with their own lists override it.
    virtual void HisCondClick();
    // The dialog's IHisCond, or null (list editors have one).
    virtual IHisCond* HisCond() { return nullptr; }
    // Enables the tolerance boxes by the ticks.
    void RefreshToleranceEnabled();
    // False, after the list family's warning, when `values` (a dialog's
    // accepted counts or values) is empty: such a line keeps no bet.
    bool RequireValues(const QString& values);
    // False, after "对不起，请正确设置条件参数！", when `ok` is false: the
    // controls describe a line that judges every bet alike.
    bool RequireParams(bool ok);

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Generated lines (CR LF after each) after the settings, loaded again.
    void AppendGeneratedLines(const std::string& lines);
    void BuildSimulationPage();
    void CopyValidation();
    void SaveValidation();
    // Range text split at its first "-" into the tolerance boxes; false when
    // it does not read.
    bool PutRange(const QString& range);

    QVBoxLayout* m_settingsArea = nullptr;
    QLabel* m_info = nullptr;
    QWidget* m_tolRow = nullptr;
    QLabel* m_supLabel = nullptr;
    QPushButton* m_errButton = nullptr;
    QPushButton* m_hisButton = nullptr;
    int m_helpContext = 0;
    bool m_simVisible = false;
    bool m_supVisible = false;
    bool m_shownOnce = false;
};

// Chooses the item of `list` whose text is `text` (trimmed); nothing changes
// when there is none (a stored value outside the list).
void SelectComboText(QComboBox* list, const QString& text);

}  // namespace vek
