#pragma once
// The validation window frame ("过滤校验"): the four sources of bets to check
// (one typed single bet or a past draw, the current bet file, the bets the
// last filter run removed, the draws of an issue range) on four tabs, and the
// report page below with 保存 / 打印 / 预览 / 关闭 / 帮助. A concrete
// validation supplies only Validate, which writes the report for Chips.
//
// A report of more cells than the page view lays out quickly is shown and
// printed in parts (TStatHtmlView).

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/common/frm_base.h"
#include "engine/common/lottery_types.h"
#include "engine/stat/stat_history.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vek {

class TStatHtmlView;

class TfrmFltValidateBase : public TfrmFileBase {
    Q_OBJECT
public:
    // `name` is the form's name: the vek.ini section of its single-bet box.
    TfrmFltValidateBase(const QString& name, QWidget* parent = nullptr);
    ~TfrmFltValidateBase() override;

    // Kinds 0 to 3: 单注校验, 过滤前校验, 被滤除注校验, 历史开奖校验. Fills
    // Chips from the kind's source, validates and shows the report (or says
    // why there is none).
    void RunValidate(int kind);
    // The issue lists of 历史开奖校验 from the current lottery's draws.
    void FillIssueRange();
    // Everything the window shows of the current lottery: the issue lists and
    // the single-bet box's length (its bet kept when it is one of this
    // lottery's length). Done when the window is made; a window kept between
    // showings does it again for each lottery it is shown under.
    void FillFromLottery();

    // The single-bet box's text when it holds a whole single bet, else "".
    std::string GetSingleChip() const;
    void SetSingleChip(const QString& value);

    // The bets of the last validation.
    const TStrArrayChip& Chips() const { return m_chips; }
    // For past draws (历史开奖校验) the issue of each of Chips, else empty.
    const std::vector<std::string>& ChipIssues() const { return m_issues; }
    // The page shown last (empty: none).
    const QString& ShownReport() const { return m_shownReport; }
    // How many parts the report is shown in (1 for a page shown whole).
    int ReportParts() const;

    QTabWidget* pageValidate;
    QLineEdit* edtAChip;
    QCheckBox* chkValidateAll;
    QPushButton* btnHistory;
    QPushButton* btnValidate[4];
    QComboBox* cbxFrom;
    QComboBox* cbxTo;
    TStatHtmlView* web1;
    QPushButton* btnSave;
    QPushButton* btnPrint;
    QPushButton* btnPreview;
    QPushButton* btnClose;
    QPushButton* btnHelp;

protected:
    // Writes the report for Chips; true with its path in `result`, else false
    // with the message in `result`.
    virtual bool Validate(bool showAll, std::string& result) = 0;
    void done(int r) override;
    // Blank page, nothing to save or print.
    void ClearReport();

private:
    void ShowReport(const QString& path);
    void HistoryClick();
    void SaveClick();
    void PrintClick();
    void PreviewClick();

    TStrArrayChip m_chips;
    std::vector<std::string> m_issues;
    TStatHistory m_history;
    TIssueWindow m_window;
    QString m_shownReport;
};

}  // namespace vek
