#pragma once
// 智能选号: a proposal of numbers for the current issue, by the golden
// section of the recent frequencies or by the hot lines of the previous draw
// on the spiral board, handed to the number grid that opened it (智能). 历史命中
// shows, in the bet assistant view, how the chosen method would have hit.

#include "app/common/frm_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace vek {

class TdmLottery;

class TfrmSmartChip : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSmartChip(QWidget* parent = nullptr, TdmLottery* dm = nullptr);

    // The proposal for CurIssue by the selected method, as bet text (empty
    // when the method finds none). Throws VekError when the draws cannot be
    // read or the lottery has none yet.
    virtual QString GetCodes();
    // 历史命中: the method's hits over the history in the bet assistant view.
    void ChipHisClick();

    QLabel* lblNote = nullptr;
    QRadioButton* rdbChipType1 = nullptr;  // 黄金分割选号
    QRadioButton* rdbChipType2 = nullptr;  // 江恩螺旋选号（含特别码）
    QRadioButton* rdbChipType3 = nullptr;  // 江恩螺旋选号（不含特别码）
    QGroupBox* grpConfig = nullptr;
    QComboBox* cbxIssueCount = nullptr;
    QSlider* tkbChip1 = nullptr;
    QPushButton* btnChipHis1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void ChipTypeClick();

    TdmLottery* m_dm = nullptr;
};

}  // namespace vek
