#pragma once
// 历史过滤条件生成: condition lines made from past draws for a condition
// dialog. The user ticks draws (an issue range of the draw history, or typed
// and imported draws), sets the parameters (positions to keep, window
// lengths, indicators), presses 生成过滤条件 => as often as wanted, and on
// 确定 the gathered lines go back to the calling dialog.
//
//   TfrmHisCondBase        the draw tabs, the result list and the buttons
//   TfmHisCondGroupBase    + the pages 固定位置 / 连续组合
//   TfrmHisCondFace        + 类型组合; lines through the dialog's IHisCond
//   TFmHisCondEigen        digit-feature patterns, built here
//   TfmHisCondDisComb      fixed-position copies of the draws, built here
//   Tfrmhiscondface2       group combinations through IHisCond::GroupCombCond
//
// The condition dialogs reach TfrmHisCondFace through WindowHooks().HisCondDialog
// and the other generators through WindowHooks().HisCondGenerator.

#include <QString>
#include <QStringList>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "app/common/frm_base.h"
#include "engine/stat/stat_history.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;

namespace vek {

class IHisCond;
class TCheckGrid;
class TZurListView;

// A titled check list with 全选 and 反选.
class TShotCount2 : public TfraBase {
    Q_OBJECT
public:
    explicit TShotCount2(QWidget* parent = nullptr);
    void SetTitle(const QString& title);
    // The entries become the integers a to b, unticked.
    void SetRange(int a, int b);
    // "Y" per ticked entry, "n" per other.
    std::string Mask() const;

    QLabel* lblTitle;
    QPushButton* btnSelectAll;
    QPushButton* btnInvert;
    TCheckGrid* chkValue;
};

class TfrmHisCondBase : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmHisCondBase(QWidget* parent = nullptr);
    ~TfrmHisCondBase() override;

    // Shows `form` modally over `parent` and returns the lines of its result
    // list, each followed by CR LF (without repeats when
    // chkIsDelRepeatFlt is ticked); empty when cancelled. The form is freed.
    static std::string ExecuteHisCond(std::unique_ptr<TfrmHisCondBase> form, const QString& param,
                                      int helpContext);
    // The same for a generator that asks the calling dialog (`hisCond`)
    // with its indicator and value lists, opening on page `startPage`.
    static std::string ExecuteHisCondIntf(std::unique_ptr<TfrmHisCondBase> form, IHisCond* hisCond,
                                          const QString& param, const QString& indicators, const QString& values,
                                          int startPage, int helpContext);

    // The ticked draws of the active draw tab, trimmed, in list order.
    virtual QStringList GetSelectedDraws() const;
    // The lines of a draw file (read errors give none).
    virtual QStringList LoadDrawFile(const QString& fileName) const;

    // 刷新: the draws between the two chosen issues, newest first, unticked;
    // a draw whose numbers do not read is left out and named the first time
    // it comes into the range. With no draw to list, lblNoDraw says why.
    void RefreshClick();
    // 导入 of a chosen file.
    void ImportFile(const QString& fileName);
    void GenerateClick();
    // The lines 确定 hands back (CR LF after each).
    std::string ResultText() const;

    QTabWidget* pageChip;
    QComboBox* cbxIssueMin;
    QComboBox* cbxIssueMax;
    QPushButton* btnRefresh;
    TZurListView* lvwRec;
    QLabel* lblNoDraw;
    QListWidget* lstChip;
    QLabel* lblChipListInfo;
    QPushButton* btnDelete;
    QPushButton* btnClear;
    QPushButton* btnImport;
    QPushButton* btnSelectAll;
    QPushButton* btnClearAll;
    QPushButton* btnInvert;
    QPushButton* btnGenerate;
    QGroupBox* grpParams;
    QListWidget* lstFilter;
    QPushButton* btnClearFilter;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QCheckBox* chkIsDelRepeatFlt;

protected:
    // The lines for every draw of Draws.
    virtual QStringList GenerateConditions() = 0;
    // Whether the parameters describe lines that tell bets apart; false
    // after a warning (a fixed-position page with no position kept would
    // make lines that keep every bet or none).
    virtual bool CanGenerate() { return true; }
    // CanGenerate's refusal: false after "对不起，请正确设置条件参数！"
    // when `ok` is false.
    bool RequireParams(bool ok);
    virtual void InitParams() {}
    // N: the first zone's numbers per bet.
    static int CodeCount();
    // The layout of 参数设置 the descendants fill.
    QVBoxLayout* ParamsLayout() const { return m_params; }

    QStringList Draws;
    QString Param;
    IHisCond* HisCond = nullptr;
    QString Indicators;
    QString Values;
    int StartPage = 0;

private:
    void TickAll(int how);  // 1 tick, 0 untick, -1 invert
    void ImportClick();
    void OkClick();

    // The issues of the range, older first.
    std::pair<std::string, std::string> RangeIssues() const;
    // Why the history tab lists no draw (over RangeIssues()).
    std::string NoDrawReason() const;

    TStatHistory m_history;
    std::set<std::string> m_namedDamaged;
    QVBoxLayout* m_params = nullptr;
};

// The pages 固定位置 ([保留位置] over the positions 1 to N) and 连续组合
// (号码个数 1 to N).
class TfmHisCondGroupBase : public TfrmHisCondBase {
    Q_OBJECT
public:
    explicit TfmHisCondGroupBase(QWidget* parent = nullptr);

    QTabWidget* pageParams;
    TShotCount2* fraShotCount;
    QComboBox* cbxRedCount;

protected:
    // 固定位置 needs a kept position.
    bool CanGenerate() override;
};

// Lines through the calling dialog's IHisCond on three pages: 固定位置,
// 连续组合 and 类型组合 (indicator and values).
class TfrmHisCondFace : public TfmHisCondGroupBase {
    Q_OBJECT
public:
    explicit TfrmHisCondFace(QWidget* parent = nullptr);

    QComboBox* RzComboBox1;
    QCheckBox* chkAll;
    TCheckGrid* chkValue;
    QPushButton* btnValueAll;
    QPushButton* btnValueInvert;

protected:
    QStringList GenerateConditions() override;
    void InitParams() override;
    // 类型组合 needs a ticked value.
    bool CanGenerate() override;
};

// Digit-feature patterns of the draws ("K|" or "D|" + feature name in Param).
class TFmHisCondEigen : public TfmHisCondGroupBase {
    Q_OBJECT
public:
    explicit TFmHisCondEigen(QWidget* parent = nullptr);

protected:
    QStringList GenerateConditions() override;
};

// Fixed-position copies of the draws ("D|" or "K|" in Param), reduced by
// 码位选择.
class TfmHisCondDisComb : public TfmHisCondGroupBase {
    Q_OBJECT
public:
    explicit TfmHisCondDisComb(QWidget* parent = nullptr);

    QRadioButton* rdbDigit[3];  // 全码, 个位, 十位

protected:
    QStringList GenerateConditions() override;
};

// Group combinations (固定位置 / 连续组合 / 自由组合) through
// IHisCond::GroupCombCond.
class Tfrmhiscondface2 : public TfrmHisCondBase {
    Q_OBJECT
public:
    explicit Tfrmhiscondface2(QWidget* parent = nullptr);

    QComboBox* cbxRedType;
    QWidget* chkgrpBitBox;
    std::vector<QCheckBox*> chkgrpBit;
    QWidget* countBox;
    QComboBox* cbxRedCount;
    QComboBox* cbxFZType;
    QCheckBox* chkAll;

protected:
    QStringList GenerateConditions() override;
    void InitParams() override;
    // 固定位置 needs a ticked position.
    bool CanGenerate() override;

private:
    void RedTypeChanged();
};

}  // namespace vek
