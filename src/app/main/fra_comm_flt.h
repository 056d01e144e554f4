#pragma once
// The common-filter frame of the filter area's tab "常用过滤": sixteen number
// indicators, each with a box that makes it take part, an inclusive range in
// two combo boxes and a box that lets it fail as one unit of the total
// tolerance. Its condition text is "name:min-max;" per ticked row, its
// tolerance text "name|" per ticked row whose tolerance box is usable and
// ticked.

#include <QString>
#include <array>
#include <functional>

#include "app/common/frm_base.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vek {

class TfrmCommFltBase : public TfraBase {
    Q_OBJECT
public:
    static constexpr int kRows = 16;

    explicit TfrmCommFltBase(QWidget* parent = nullptr);

    // A row label opens the indicator's assistant and ↓批量过滤助手 the batch
    // helper, through WindowHooks(); until they are registered the labels
    // are plain text and the button is disabled.

    // Finds the row controls by name and fills the range combos.
    virtual void BindControls();

    QString GetConditionText() const;
    QString GetToleranceText() const;
    // Ticks the rows named in the text and selects their ranges; every other
    // row is unticked. A range value no item shows leaves its combo without
    // a selection.
    void SetConditionText(const QString& text);
    void SetToleranceText(const QString& text);
    void ClearRows();
    void SetTotalTolOn(bool on);
    bool TotalTolOn() const { return m_totalTolOn; }

    // The Hint naming the frame's filter in a filter set.
    static QString FilterName() { return QStringLiteral("常用过滤"); }

    std::array<QCheckBox*, kRows + 1> chkComm{};
    std::array<QComboBox*, kRows + 1> cbxMin{};
    std::array<QComboBox*, kRows + 1> cbxMax{};
    std::array<QLabel*, kRows + 1> lblCommFlt{};
    std::array<QCheckBox*, kRows + 1> chkCanErr{};
    QPushButton* btnSelectFltA = nullptr;
    QPushButton* btnCanErrA = nullptr;
    QPushButton* btnBatchHelper = nullptr;

signals:
    // A row box or a range changed (the plan is modified).
    void Modified();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyRowRule(int row);
    void RowClicked(int row);
    // A range combo of `row` changed by the user: a minimum above the
    // maximum is refused (the combo goes back to its last value).
    void RangeChanged(int row, QComboBox* changed);
    // The row's values as accepted last (what a refused change returns to).
    void RememberRange(int row);
    void LabelClicked(int row);
    void SelectAllClick();
    void CanErrClick();
    void BatchHelperClick();
    void UpdateHooks();
    static void FillRangeCombo(QComboBox* combo, int low, int high, int def);

    bool m_totalTolOn = false;
    bool m_loading = false;
    std::array<int, kRows + 1> m_lastMin{};
    std::array<int, kRows + 1> m_lastMax{};
};

class TfrmCommFlt : public TfrmCommFltBase {
    Q_OBJECT
public:
    explicit TfrmCommFlt(QWidget* parent = nullptr);
};

}  // namespace vek
