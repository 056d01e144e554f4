#pragma once
// 中奖查询: every single bet of the current bet file checked against one
// draw; the winners are listed with their prize and amount, and summarised
// per grade. The draw is entered position by position (TfraKjSingle), taken
// from an issue of the history or from the draw picker.
//
// TfrmBaseShotQuery is the form and its handlers; TfrmShotQuery fills in how
// the draw is read and written, how the query runs and where the prize grades
// come from.

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <vector>

#include "app/chip/fra_chip_single.h"
#include "app/common/frm_base.h"
#include "app/common/kept_window.h"
#include "engine/stat/shot_query.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace vek {

// The draw entry: the base numbers of a draw and its special numbers, the
// special positions labelled "特别码".
class TfraKjSingle : public TfraChipSingle {
    Q_OBJECT
public:
    explicit TfraKjSingle(QWidget* parent = nullptr);

    // Positions 1 to KjBaseCodeCount + KjSpecCodeCount of the zone's rule;
    // those beyond the base numbers are special positions (" + " before
    // them in the draw text). The base positions offer the rule's numbers,
    // the special ones those of SetSpecialRange (the rule's own until then).
    void ApplyNumberRange(const TLotBaseRule& rule) override;
    // The numbers the special positions offer from the next ApplyNumberRange
    // on.
    void SetSpecialRange(const TLotBaseRule& rule);
    // The draw of the lottery: its first zone's positions, the special ones
    // offering the second zone's numbers where the lottery draws its special
    // numbers there (大乐透's back numbers 01-12), else the first zone's.
    void ApplyLotteryRange(const TLotteryInfo& lottery);

private:
    bool m_ownSpecialRange = false;
    TLotBaseRule m_specialRange;
};

// The winners as the grid shows them: 注号, 投注结果, 中奖类型, 中奖金额.
// A row's texts are made when the grid asks for them, so a million winners
// are listed at once.
class TShotResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TShotResultModel(QObject* parent = nullptr);

    // Lists the winners in ChipID order; null lists none.
    void SetResult(std::shared_ptr<const TShotQueryResult> result);
    const TShotQueryResult* Result() const { return m_result.get(); }
    // The winners' indexes in the grid's order.
    std::vector<size_t> Order() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    std::shared_ptr<const TShotQueryResult> m_result;
    std::vector<size_t> m_order;  // empty until the grid is sorted: ChipID order
};

// Opened, the issue box and the draw boxes agree: the draw last typed or
// chosen comes back with its issue when it was the current lottery's, else
// the boxes wait at "**" for a draw to be chosen or typed. Open while the
// lottery, its draws or the current issue change, the window follows them as
// a window opened then, and drops the winners of the query before
// (TKeptWindow).
class TfrmBaseShotQuery : public TfrmFileBase, public TKeptWindow {
    Q_OBJECT
public:
    explicit TfrmBaseShotQuery(QWidget* parent = nullptr);

    virtual void GetDrawText(QString& text) = 0;
    virtual void SetDrawText(const QString& text) = 0;
    // The matching run; `message` receives the summary (or the refusal) and
    // m_result the winners.
    virtual void RunQuery(QString& message) = 0;
    // The prize grades into the grade list and cbxFW; false when the lottery
    // has none.
    virtual bool LoadGrades() = 0;

    // Handlers.
    void btnQueryClick();
    void btnComplexInputClick();
    void btnSaveClick();
    void btnHelpClick();
    void btnCloseClick();
    void cbxIssueChange();

    QComboBox* cbxFW = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
    QComboBox* cbxIssue = nullptr;
    QPushButton* btnComplexInput = nullptr;
    QPushButton* btnSave = nullptr;
    QGroupBox* grpDraw = nullptr;  // "开奖号码": holds the draw entry frame
    QLabel* stpInfo = nullptr;
    QTableView* DBGrid1 = nullptr;
    TShotResultModel* ResultModel() const { return m_model; }

    // The ini section of the form's own settings.
    static constexpr const char* kIniSection = "frmShotQuery";
    // Beside LastChip: the lottery and the issue the draw was kept under.
    static constexpr const char* kLastLotteryKey = "LastChipLottery";
    static constexpr const char* kLastIssueKey = "LastChipIssue";

protected:
    // Fills the issue list and selects CurIssue (or the first entry), then
    // enables 中奖查询 when the grades load. Called by the concrete form once
    // its frame is bound.
    void FormCreate();
    void FollowLottery() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // The grid shows m_result again.
    void ReopenGrid();

    TArrWinMod m_grades;
    QString m_lastDraw;
    std::shared_ptr<const TShotQueryResult> m_result;

    // The draw boxes hold the current lottery's numbers.
    virtual void ApplyLotteryRange() = 0;

private:
    // Fills the issue list, selecting CurIssue (or the first entry); the
    // draw boxes are left as they are.
    void FillIssues();
    // The prize grades; 中奖查询 is enabled when they load.
    void ReadGrades();

    TShotResultModel* m_model = nullptr;
    bool m_shown = false;
};

class TfrmShotQuery : public TfrmBaseShotQuery {
    Q_OBJECT
public:
    explicit TfrmShotQuery(QWidget* parent = nullptr);

    void GetDrawText(QString& text) override;
    void SetDrawText(const QString& text) override;
    void RunQuery(QString& message) override;
    bool LoadGrades() override;

    TfraKjSingle* fraKjSingle1 = nullptr;

protected:
    void ApplyLotteryRange() override;
};

}  // namespace vek
