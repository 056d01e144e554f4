#pragma once
// The roots of the window hierarchy: the base form TfrmBase, the base frame
// TfraBase and TfrmFileBase, the base form with the open and save dialogs and
// the program's own overwrite question. Every form and frame of the program
// derives from one of them and so shares their font and placement.

#include <QDialog>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <memory>

class QAbstractButton;
class QApplication;
class QFileDialog;
class QFont;

namespace vek {

// The font of every form: a Noto CJK face where installed (so Chinese text
// renders), at 9 points (12 pixels at 96 dpi).
QFont DefaultFormFont();
// Makes DefaultFormFont() the whole program's default font.
void ApplyProgramFont(QApplication& app);

// A file-dialog filter of the old form, description and pattern pairs joined
// by "|" ("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"), as Qt name filters.
QStringList ConvertFileFilter(const QString& filter);

// File dialogs in Chinese whatever the environment's locale: the size, type
// and date columns of the file list and their titles, which Qt fills from the
// system locale (English under C.UTF-8) and from texts its Chinese
// translation lacks. Does nothing to a dialog that is not Qt's own widget
// dialog (a desktop's dialog speaks the desktop's language); safe to call
// twice.
void SpeakChinese(QFileDialog& dialog);
// Makes every file dialog of the program speak Chinese as it is shown, also
// the ones Qt's static functions make.
void InstallChineseFileDialogs(QApplication& app);

// The base form: centred on its owner (the screen without one), the program
// font. Esc presses the cancel button when one is set, as the old forms' Esc
// did; a window without one that is marked SetCloseOnEscape closes as its
// title bar's × closes it; any other does nothing (a window is not closed by
// a stray Esc).
// Shown, it lies inside the free area of its screen, frame included (a
// 1024 x 768 screen with a panel), and it never grows past that area by
// itself (a long status text, a wide table).
class TfrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBase(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    void SetCancelButton(QAbstractButton* button) { m_cancelButton = button; }
    QAbstractButton* CancelButton() const { return m_cancelButton; }
    // For a window with no button that closes it (a catalogue, a statistics
    // window): Esc closes it all the same, as every other window closes.
    void SetCloseOnEscape(bool on) { m_closeOnEscape = on; }

    // Makes `window` fit into the free area of its screen as described above.
    static void FitIntoScreen(QWidget* window);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAbstractButton* m_cancelButton = nullptr;
    bool m_closeOnEscape = false;
};

// The base frame: the program font of its own, not its parent's.
class TfraBase : public QFrame {
    Q_OBJECT
public:
    explicit TfraBase(QWidget* parent = nullptr);
};

// The open and save dialogs of one window, with the program's rules (initial
// folders taken against the program folder, the default extension, the
// overwrite question). TfrmFileBase holds one; a window of another base class
// may hold one too. Each remembers the folder it was last left in.
class TFileDialogs {
public:
    explicit TFileDialogs(QWidget* owner);
    TFileDialogs(const TFileDialogs&) = delete;
    TFileDialogs& operator=(const TFileDialogs&) = delete;

    // The chosen file, empty when cancelled. An empty InitialDir keeps the
    // dialog's folder.
    QString SelectOpenFile(const QString& filter, const QString& initialDir);
    // As SelectOpenFile without an initial folder; filterIndex := the
    // 1-based index of the filter picked (untouched when cancelled).
    QString SelectOpenFileEx(const QString& filter, int& filterIndex);
    // The chosen name, with "." + defaultExt added when the file name has no
    // point; empty when cancelled or when the user declines to overwrite an
    // existing file.
    QString SelectSaveFile(const QString& filter, const QString& initialDir, const QString& defaultName,
                           const QString& defaultExt);

    // The folders the dialogs will open in next (empty: Qt's choice).
    const QString& OpenFolder() const { return m_openDir; }
    const QString& SaveFolder() const { return m_saveDir; }

    // The name the save dialog returned, completed by the default extension.
    static QString CompleteSaveName(const QString& chosen, const QString& defaultExt);
    // The extension of a Qt name filter of one pattern ("文本(*.txt)" → "txt");
    // empty for several patterns or "*".
    static QString FilterExtension(const QString& nameFilter);

private:
    // A new dialog per use, so nothing of the last use (a typed name) stays.
    QString RunOpen(const QStringList& filters, int* filterIndex);

    QWidget* m_owner;
    QString m_openDir;
    QString m_saveDir;
};

class TfrmFileBase : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmFileBase(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TfrmFileBase() override;

    QString SelectOpenFile(const QString& filter, const QString& initialDir);
    QString SelectOpenFileEx(const QString& filter, int& filterIndex);
    QString SelectSaveFile(const QString& filter, const QString& initialDir, const QString& defaultName,
                           const QString& defaultExt);
    TFileDialogs& FileDialogs() { return *m_dialogs; }

private:
    std::unique_ptr<TFileDialogs> m_dialogs;
};

}  // namespace vek
