#pragma once
// Digit-set selectors: one set of the digits 0 to 9 (TFramSelNum) and one set
// per position (TfraSelMantissa, written as "13,#,579").

#include <QFrame>
#include <QLabel>

#include <array>
#include <vector>

#include "app/chip/click_cell.h"
#include "app/chip/random_source.h"
#include "app/common/frm_base.h"

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace vek {

class TFramSelNum : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool SortNumber MEMBER SortNumber)

public:
    // Quick choices: the item indexes of the quick-choice list.
    enum { qsNone = 0, qsAll = 1, qsClear = 2, qsRandom = 15, qsInvert = 16 };

    explicit TFramSelNum(QWidget* parent = nullptr);

    // Adds a digit (kept in the order added unless SortNumber is set).
    void AddDigit(QChar digit);
    // Removes a digit; the rest is sorted.
    void RemoveDigit(QChar digit);
    // Colours the panels of the chosen digits.
    void ShowSelection();
    void QuickSelect(int type);
    void SetSelection(const QString& digits);
    QString GetSelection() const;
    void SetCaption(const QString& text);
    QString Caption() const;

    // When set, the digits are kept sorted and without repeats.
    bool SortNumber = false;

    void SetRandomSource(TRandomSource source) { m_random = std::move(source); }

    TClickCell* Num(int digit) const { return digit >= 0 && digit <= 9 ? m_panels[digit] : nullptr; }
    QComboBox* lstNumSel() const { return m_quick; }
    QLineEdit* edt_SelectNum() const { return m_edit; }

    static QColor SelectedColor();

signals:
    void SelectionChanged();

private:
    void DigitClick(int digit);
    bool IsPanelSelected(int digit) const;

    QLabel* m_caption = nullptr;
    std::array<TClickCell*, 10> m_panels{};
    QComboBox* m_quick = nullptr;
    QLineEdit* m_edit = nullptr;
    TRandomSource m_random;
};

class TfraSelMantissa : public TfraBase {
    Q_OBJECT
    Q_PROPERTY(int Number READ Number WRITE SetNumber)

public:
    explicit TfraSelMantissa(QWidget* parent = nullptr);

    int Number() const { return static_cast<int>(PosFrames.size()); }
    // Replaces the position frames by Number new ones captioned "第1位" onwards.
    void SetNumber(int number);

    // Each shown position's digits, "#" for none, joined by ",".
    QString GetSelection() const;
    // "13,#,579" sets each position from its part; a text without commas sets
    // position k from character k. "#" means no digit.
    void SetSelection(const QString& text);
    // True: "全选" on every position; False: "反选" on every position.
    void QuickSelectAll(bool all);

    // Also handed to every position frame made later.
    void SetRandomSource(TRandomSource source);

    // In position order: PosFrames[0] is position 1.
    std::vector<TFramSelNum*> PosFrames;

private:
    QVBoxLayout* m_layout = nullptr;
    TRandomSource m_random;
};

}  // namespace vek
