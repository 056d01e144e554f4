#pragma once
// The number grid: sixty clickable number cells, of which those of the
// current lottery's first zone are shown. Selected numbers travel as bet text
// (two-digit numbers joined by one blank, ascending).

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <array>
#include <functional>

#include "app/chip/click_cell.h"
#include "app/chip/random_source.h"
#include "engine/common/lottery_types.h"

class QLineEdit;
class QPushButton;

namespace vek {

class TfraChipCode : public QFrame {
    Q_OBJECT
public:
    static constexpr int kCodeCount = 60;

    // Shows the smart-selection dialog modally; true and its numbers (bet
    // text) when it closed with OK. The statistics windows register one:
    //   TfraChipCode::SetSmartChipRunner([](QWidget* parent, QString& codes) {
    //       TfrmSmartChip dlg(parent); …; return dlg.exec() == QDialog::Accepted; });
    using TSmartChipRunner = std::function<bool(QWidget* parent, QString& codes)>;

    explicit TfraChipCode(QWidget* parent = nullptr);
    ~TfraChipCode() override;

    // Finds the cells, resets the limit and colours, and shows the first zone
    // of the current lottery.
    virtual void InitGrid();
    // Shows cell n exactly when CodeMin <= n <= CodeMax.
    void ApplyNumberRange(const TLotBaseRule& rule);

    // Reading sees only cells that are shown and enabled.
    QString GetCodes() const;
    int GetSelectedCount() const;
    // Selects the numbers of a text of digits (separators ignored, read two
    // digits at a time); disabled cells stay unselected. Always true.
    bool SetCodes(const QString& text);
    // True: every enabled cell selected and every disabled one unselected.
    void SelectAll(bool select);
    void ClearCodes();
    void SelectCode(int number, bool select);
    bool IsCodeSelected(int number) const;
    void EnableAllCodes(bool enable);
    void EnableCode(int number, bool enable);
    // Every cell to the opposite of Enable, then the numbers of the bet text
    // to Enable.
    void EnableCodes(const QString& text, bool enable);
    static bool IsValidCode(int number) { return number >= 1 && number <= kCodeCount; }
    static QString DigitsOnly(const QString& text);

    int MaxSelect = kCodeCount;
    QColor SelectedColor;
    QColor NormalColor;
    // Indexed by number (1 to 60); index 0 is unused.
    std::array<TClickCell*, kCodeCount + 1> CodeLabels{};

    // "机选": asks for a count and picks that many numbers at random.
    void RandomSelect();
    // Picks min(count, MaxSelect) distinct numbers among the shown, enabled
    // cells and selects exactly them. Returns the number picked.
    int PickRandomCodes(int count);
    void SetRandomSource(TRandomSource source) { m_random = std::move(source); }

    // "录入": asks for a compound bet and selects its numbers. A list with a
    // number outside the shown numbers is refused with a message and the
    // selection stays as it was.
    void InputCodes();
    // The numbers of a typed list (runs of digits; a run longer than two is
    // read as two-digit numbers). `bad` receives each entry that is no shown,
    // enabled number of the grid.
    QList<int> ParseTypedCodes(const QString& text, QStringList& bad) const;
    // "智能": runs the smart-selection dialog and selects what it proposes.
    void SmartSelect();

    // The smart-selection dialog is provided by the statistics windows; until
    // one is registered the grid's smart button stays disabled.
    static void SetSmartChipRunner(TSmartChipRunner runner);
    static bool HasSmartChipRunner();

    QLabel* lblCaption() const { return m_caption; }
    QLineEdit* edtBallInput() const { return m_ballInput; }
    QPushButton* btnInput() const { return m_btnInput; }
    QPushButton* btnRandom() const { return m_btnRandom; }
    QPushButton* btnClear() const { return m_btnClear; }
    QPushButton* btnSmart() const { return m_btnSmart; }

signals:
    // The selection changed by the user or by one of the operations above.
    void CodesChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CodeClick(int number);
    void BallInputChanged(const QString& text);
    bool IsCounted(int number) const;
    bool IsCodeShown(int number) const;
    void SetCodeSelected(int number, bool select);
    void UpdateSmartButton();
    bool RunInput(const QString& caption, const QString& prompt, QString& value);
    void ShowOutOfRange(const QStringList& bad);

    QLabel* m_caption = nullptr;
    QWidget* m_cells = nullptr;
    QLineEdit* m_ballInput = nullptr;
    QPushButton* m_btnInput = nullptr;
    QPushButton* m_btnRandom = nullptr;
    QPushButton* m_btnClear = nullptr;
    QPushButton* m_btnSmart = nullptr;
    TRandomSource m_random;
};

}  // namespace vek
