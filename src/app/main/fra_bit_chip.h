#pragma once
// The positional entry of the main window's page "位势选号": the numbers of
// each position of the drawn sequence (up to seven) in an edit of their own.
// Its text is the seven trimmed edits joined by "," (hidden positions and
// empty ones included, so it always has seven parts).

#include <QString>
#include <array>
#include <functional>

#include "app/common/frm_base.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vek {

// An entry frame of the main window: a name and the entry's text.
class TfraChipBase : public TfraBase {
    Q_OBJECT
public:
    explicit TfraChipBase(QWidget* parent = nullptr);
    virtual void InitEntry(const QString& name);
    virtual void SetCodes(const QString& text) = 0;
    virtual QString GetCodes() const = 0;
    virtual QString GetEntryText() const { return GetCodes(); }
    const QString& EntryName() const { return m_name; }

private:
    QString m_name;
};

class TfraBitChip : public TfraChipBase {
    Q_OBJECT
public:
    static constexpr int kPositions = 7;

    explicit TfraBitChip(QWidget* parent = nullptr);

    // The "图" buttons open a position's trend through
    // WindowHooks().PositionTrend; until it is registered they are disabled.

    void InitEntry(const QString& name) override;
    void SetCodes(const QString& text) override;
    QString GetCodes() const override;
    // Rows 1..count show their label, edit and pick button; the others hide
    // them (the "图" buttons stay).
    void ShowPositions(int count);

    std::array<QLabel*, kPositions + 1> lblMatch{};
    std::array<QLineEdit*, kPositions + 1> edtCode{};
    std::array<QPushButton*, kPositions + 1> btnCode{};
    std::array<QPushButton*, kPositions + 1> btnStat{};
    QMenu* pmStat = nullptr;
    // The position of the last "图" click.
    int StatPosition() const { return m_statPos; }

signals:
    void CodesEdited();

private:
    void PickClick(int pos);
    void StatClick(int pos);
    void StatItemClick(const QString& indicator);

    int m_statPos = 0;
};

}  // namespace vek
