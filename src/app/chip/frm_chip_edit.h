#pragma once
// Dialogs that edit one bet (a single bet, a compound or a media tip) on a
// number grid. Callers show them modally and read the bet when Cancelled is
// clear.

#include "app/common/frm_base.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vek {

class TfraChipCode;

class TfrmBaseChipEdit : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseChipEdit(QWidget* parent = nullptr);

    // True until "确 定" succeeds.
    bool Cancelled = true;
    // While set, a bet holding "#" is refused.
    bool CheckHash = true;

    virtual bool IsValid();
    // Why "确 定" cannot close the dialog (empty: it can). The dialog warns
    // with it and stays open, keeping what was entered.
    virtual QString Refusal();
    virtual QString GetChip() const = 0;
    virtual void SetChip(const QString& text) = 0;
    virtual void SelectAllCodes(bool select) = 0;

    QGroupBox* grpEdit() const { return m_group; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QPushButton* btnSelectAll() const { return m_btnSelectAll; }
    QPushButton* btnClearAll() const { return m_btnClearAll; }

protected:
    // The group's content area: descendants put their entry controls here,
    // above the two selection buttons.
    QVBoxLayout* EditArea() const { return m_editArea; }
    // The dialog's top area above the group (descendants add fields there).
    QVBoxLayout* TopArea() const { return m_topArea; }

private:
    void OkClick();
    void SelectButtonClick();

    QGroupBox* m_group = nullptr;
    QVBoxLayout* m_editArea = nullptr;
    QVBoxLayout* m_topArea = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnSelectAll = nullptr;
    QPushButton* m_btnClearAll = nullptr;
};

// The grid holds the first zone. A bet's second zone (after "+") is kept as
// it was given and written back after the grid's numbers, so a bet of both
// zones comes back in its own form.
class TfrmChipEdit : public TfrmBaseChipEdit {
    Q_OBJECT
public:
    explicit TfrmChipEdit(QWidget* parent = nullptr);

    QString GetChip() const override;
    void SetChip(const QString& text) override;
    void SelectAllCodes(bool select) override;

    TfraChipCode* fraChipCode() const { return m_grid; }
    // Shows the kept second zone; hidden for a bet without one.
    QLabel* lblZoneB() const { return m_zoneB; }

private:
    TfraChipCode* m_grid = nullptr;
    QLabel* m_zoneB = nullptr;
    QString m_back;  // the second zone's numbers, empty without one
};

// The media-tip editor of the draw maintenance form.
class TfrmMediaChipEdit : public TfrmChipEdit {
    Q_OBJECT
public:
    explicit TfrmMediaChipEdit(QWidget* parent = nullptr);

    QComboBox* cbxMTName() const { return m_name; }
    QCheckBox* chkAutoCount() const { return m_autoCount; }

    // A new tip needs the name of its medium as well.
    QString Refusal() override;

private:
    QComboBox* m_name = nullptr;
    QCheckBox* m_autoCount = nullptr;
};

}  // namespace vek
