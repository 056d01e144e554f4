#pragma once
// The picture shown while the program starts: "splash.jpg" of the
// configuration store's picture section; without it the window stays blank.

#include <QWidget>

class QLabel;

namespace vek {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    // Whether the picture was found.
    bool HasPicture() const { return m_hasPicture; }
    // Shows the window and lets the window system map and paint it before
    // the start goes on (at most `timeoutMs`): a window that is only mapped
    // once the program is busy building the main window stays black. While
    // it is up it stays above every other window, so it hides itself for
    // any message box or other modal window of the start.
    void ShowNow(int timeoutMs = 2000);
    // Whether the picture has been painted on the screen.
    bool Painted() const { return m_painted; }
    QLabel* Image1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_hasPicture = false;
    bool m_painted = false;
};

}  // namespace vek
