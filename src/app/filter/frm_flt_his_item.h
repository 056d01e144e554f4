#pragma once
// 历史排除过滤: lines "G" index ":" feature remove the bets whose feature
// value equals that of the draw index issues before the one bet on
// (G0:AC值: the AC value of the previous draw).

#include <QString>

#include "app/filter/frm_sup_flt_base.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vek {

class TfraChipSingle;

class TfrmFltHisItem : public TfrmSupFltBase {
    Q_OBJECT
public:
    explicit TfrmFltHisItem(QWidget* parent = nullptr);

    std::unique_ptr<TFilter> CreateFilter() override;
    QString BuildLine() override;
    void ShowLine(const QString& line) override;
    // The chosen feature followed by ":YYYYYYYYYYYYYY".
    QString GetAssistantParam() override;

    // 全部 =>: one line per feature for the chosen issue, each once.
    void AddAllItemClick();
    // The chosen issue's draw into the position lists.
    void HisIssueChange();

    QComboBox* cbxHisIssue = nullptr;  // the issues before the current one, newest first
    TfraChipSingle* fraChipSingle1 = nullptr;
    QComboBox* cbxItem = nullptr;  // the 35 features
    QLabel* lblInfo = nullptr;
    QPushButton* btnAddAllItem = nullptr;  // 全部 =>

protected:
    // 历史走势: the range assistant on the chosen feature; its range is not used.
    void FltAssistantClick() override;

private:
    // Why no line can be made (no draw before the issue bet on); empty when
    // one can.
    QString NoDrawReason() const;

    QStringList m_draws;  // the draw of each listed issue
};

}  // namespace vek
