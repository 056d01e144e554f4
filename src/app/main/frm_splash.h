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
    QLabel* Image1 = nullptr;

private:
    bool m_hasPicture = false;
};

}  // namespace vek
