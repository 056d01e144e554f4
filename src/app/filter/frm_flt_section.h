#pragma once
// 号码区间过滤 and 遗漏区间过滤: position-group lines whose range text names
// a band and the accepted count of chosen positions in it:
// D|YYYYYYn:01-11:0-2 (numbers 01 to 11) and K|YYYYYnn:0-8:1-3 (omissions
// 0 to 8 draws).

#include <QString>

#include "app/filter/frm_flt_line_shapes.h"

class QComboBox;
class QLabel;

namespace vek {

// What both share: the band lists above the count lists.
class TfrmFltSectionBase : public TfrmStdFzFltBase {
    Q_OBJECT
public:
    // band min "-" band max ":" count min "-" count max.
    QString GetRangeText() override;
    // Empty (after the warning) also when the band is reversed: it would
    // hold no number.
    QString BuildLine() override;
    // Empty (after the warning) when the count range is wrong; else the
    // position mask, ":", band min "-" band max.
    QString GetAssistantParam() override;
    // The mask of the shown position boxes.
    QString PosMask() const;

    QComboBox* cbxSecMin = nullptr;
    QComboBox* cbxSecMax = nullptr;

protected:
    TfrmFltSectionBase(const QString& bandCaption, QWidget* parent);
    // 过滤助手: the chosen range selects the count lists.
    void FltAssistantClick() override;
    // Band and counts selected by text; parts that are not items are ignored.
    void SelectParts(const QString& secMin, const QString& secMax, const QString& min, const QString& max);
};

class TfrmFltSection : public TfrmFltSectionBase {
    Q_OBJECT
public:
    explicit TfrmFltSection(QWidget* parent = nullptr);
    std::unique_ptr<TFilter> CreateFilter() override;
    // Fixed columns: band 1–2 and 4–5, counts 7 and 9.
    void SetRangeText(const QString& text) override;
};

class TfrmFltMissSection : public TfrmFltSectionBase {
    Q_OBJECT
public:
    explicit TfrmFltMissSection(QWidget* parent = nullptr);
    std::unique_ptr<TFilter> CreateFilter() override;
    // Split at "-", ":" and "-".
    void SetRangeText(const QString& text) override;

    QLabel* lblMissNote = nullptr;  // 说明：号码遗漏值统计不包含特别码
};

}  // namespace vek
