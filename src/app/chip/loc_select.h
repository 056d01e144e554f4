#pragma once
// Position selectors of the condition dialogs. Each turns its boxes into a
// mask of one character per position: "Y" ticked, "n" not.

#include <QFrame>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vek {

// Bet positions of both zones of the current lottery (up to seven).
class TLocSelect : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPositions = 7;

    explicit TLocSelect(QWidget* parent = nullptr);

    // Initialises the positions from the current lottery: 1 to ACount + BCount.
    void FrameClick();
    // Shows the box and label of each position from FirstPos to LastPos.
    void ShowPositions();
    QString GetPosMask() const;
    void SetCaption(const QString& text);

    int FirstPos = 1;
    int LastPos = 0;

    // Position i (1 to 7).
    QCheckBox* NumBall(int i) const;
    QLabel* LocName(int i) const;
    QPushButton* btnAll() const { return m_btnAll; }
    QPushButton* btnInvert() const { return m_btnInvert; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool InRange(int i) const { return i >= FirstPos && i <= LastPos && i >= 1 && i <= kPositions; }
    void SelectAll();
    void Invert();

    QLabel* m_caption = nullptr;
    std::array<QCheckBox*, kPositions> m_boxes{};
    std::array<QLabel*, kPositions> m_names{};
    QPushButton* m_btnAll = nullptr;
    QPushButton* m_btnInvert = nullptr;
};

// Number positions 1 to CodeCount of the current lottery's first zone.
class TNumLocSelect : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPositions = 7;

    explicit TNumLocSelect(QWidget* parent = nullptr);

    void ShowPositions();
    QString GetPosMask() const;
    // Ticks position i exactly when character i of Mask is "Y".
    void SetPosMask(const QString& mask);
    void SetCaption(const QString& text);

    QCheckBox* NumLoc(int i) const;
    QPushButton* btnAll() const { return m_btnAll; }
    QPushButton* btnInvert() const { return m_btnInvert; }

private:
    int PositionCount() const;
    void SelectAll();
    void Invert();

    QLabel* m_caption = nullptr;
    std::array<QCheckBox*, kPositions> m_boxes{};
    QPushButton* m_btnAll = nullptr;
    QPushButton* m_btnInvert = nullptr;
};

}  // namespace vek
