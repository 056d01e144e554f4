#pragma once
// 号码等级和过滤: every first-zone number gets a grade 0..9 (grades 1..9
// chosen with the number picker, grade 0 keeps the rest) and the bets whose
// grade sum lies in the range are kept. One condition, no list:
// 2-48|0=04 05 06,1=01 02 03,2=,…,9=07 08 09.

#include <QString>

#include "app/filter/frm_flt_base.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vek {

class TfrmFltCodeGrade : public TfrmFltBase {
    Q_OBJECT
public:
    static constexpr int kGrades = 10;

    explicit TfrmFltCodeGrade(QWidget* parent = nullptr);

    std::unique_ptr<TFilter> CreateFilter() override;
    QString GetConditionText() override;
    void SetConditionText(const QString& text) override;
    // The tolerance boxes, the grade-sum range, and a number graded above 0
    // when the range leaves out 0.
    bool CheckSettings() override;
    // The ten grade items as in the condition, without the range.
    QString GetAssistantParam() override;

    // 选择号码 of grade k (1..9): the picker over grade k's and grade 0's
    // numbers; the picked ones become grade k, the rest grade 0.
    void SelectCodesClick(int grade);
    // 过滤助手: the chosen range into the two lists.
    void HisFltClick();

    QLineEdit* edtCode[kGrades] = {};       // edtCode0 … edtCode9
    QPushButton* btnCode[kGrades] = {};     // btnCode1 … btnCode9 (none for grade 0)
    QComboBox* cbxMin = nullptr;
    QComboBox* cbxMax = nullptr;
    QPushButton* btnHisFlt = nullptr;  // 过滤助手

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Items() const;
};

}  // namespace vek
