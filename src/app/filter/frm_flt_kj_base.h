#pragma once
// The dialogs of the filters that judge a bet against the stored draws:
// 冷温热号过滤 (TfrmFltHotCode) and 开奖记录过滤 (TfrmFltKjRecord). Both show
// the draws beside their settings (TfrmFltKjBase). The draw history is read
// once when the dialog is made; every later refresh works on that copy.

#include <QString>

#include <vector>

#include "app/filter/frm_flt_base.h"
#include "engine/filter/filter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace vek {

class TfrmFltKjBase : public TfrmFltBase {
    Q_OBJECT
public:
    explicit TfrmFltKjBase(QWidget* parent = nullptr);

    // The grid: every draw of the lottery, oldest first (the record dialog
    // shows its issue range instead).
    virtual void RefreshDraws();

    QGroupBox* grpKJHis = nullptr;  // " 开奖记录："
    QTableWidget* dbgKJHis = nullptr;
    QLabel* lblIssueRange = nullptr;  // "起止期号："
    QComboBox* cbxIssueMin = nullptr;
    QComboBox* cbxIssueMax = nullptr;
    QLabel* lblHisNote = nullptr;

protected:
    // Where the dialog's own controls go (left of the draws).
    QVBoxLayout* KjSettings() const { return m_kjSettings; }
    QWidget* IssueRangeRow() const { return m_rangeRow; }
    // The history the dialog was opened with (may hold no history).
    const TFilterContext& Context() const { return m_ctx; }
    // Every draw row of the lottery, newest first, as read when the dialog
    // was made.
    const std::vector<THistoryDraw>& Draws() const { return m_draws; }
    // Whether a row of the history carries a drawn result.
    bool HasDrawn() const;
    // The grid shows `draws` in their order.
    void ShowDraws(const std::vector<THistoryDraw>& draws);
    void showEvent(QShowEvent* event) override;

private:
    TFilterContext m_ctx;
    std::vector<THistoryDraw> m_draws;
    QVBoxLayout* m_kjSettings = nullptr;
    QWidget* m_rangeRow = nullptr;
    bool m_drawsShown = false;
};

class TfrmFltHotCode : public TfrmFltKjBase {
    Q_OBJECT
public:
    explicit TfrmFltHotCode(QWidget* parent = nullptr);

    QString GetConditionText() override;
    void SetConditionText(const QString& text) override;
    // The tolerance boxes and the range of every ticked class.
    bool CheckSettings() override;

    // The class boxes from the chosen count of draws before the current issue.
    void RefreshClassCodes();
    // "历史" of class i (0 hot, 1 warm, 2 cold): the assistant's range into
    // the class's combos.
    void HisClassClick(int i);

    QComboBox* cbxIssueCount1 = nullptr;
    QCheckBox* chkCode[3] = {};  // chkCode1 … chkCode3 (hints RH, WH, LH)
    QComboBox* cbxMin[3] = {};
    QComboBox* cbxMax[3] = {};
    QLineEdit* edtCode[3] = {};  // edtHotCode, edtWarmCode, edtCoolCode
    QPushButton* btnHisFlt[3] = {};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RefreshEnabled();
    bool m_codesShown = false;
    bool m_damagedNamed = false;  // a draw that does not read was named
};

class TfrmFltKjRecord : public TfrmFltKjBase {
    Q_OBJECT
public:
    explicit TfrmFltKjRecord(QWidget* parent = nullptr);

    QString GetConditionText() override;
    void SetConditionText(const QString& text) override;
    std::unique_ptr<TFilter> CreateFilter() override;
    // The tolerance boxes and the issue range: both bounds issue numbers,
    // the start not after the end (a range without draws is taken).
    bool CheckSettings() override;
    // The draws of the chosen issue range, newest first.
    void RefreshDraws() override;

    QCheckBox* chkDis[6] = {};  // chkDis0 … chkDis5
};

}  // namespace vek
