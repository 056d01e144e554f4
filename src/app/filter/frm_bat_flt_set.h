#pragma once
// 批量过滤助手设置: the draws a condition dialog's batch update learns from (an
// issue range of the draw history, or typed and imported draws), the outlier
// option and the coverage rate, gathered into a TBatFltSet. The two options
// are kept in vek.ini, section "BatFltSet".
//
// The condition dialogs and the plug-in host reach it through
// WindowHooks().BatFltSetDialog; the common filter's ↓批量过滤助手 through
// WindowHooks().CommFltBatchHelper.

#include <QString>
#include <QStringList>
#include <memory>

#include "app/common/frm_base.h"
#include "engine/common/lottery_types.h"
#include "engine/stat/stat_history.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace vek {

class TfrmBatFltSetBase : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmBatFltSetBase(QWidget* parent = nullptr);
    ~TfrmBatFltSetBase() override;

    // Shows `form` modally over its parent; on 确定 fills `set` (the draws,
    // the options, the issue range) and returns true; on cancel returns
    // false with `set` untouched. The form is freed.
    static bool ExecuteBatFltSet(std::unique_ptr<TfrmBatFltSetBase> form, TBatFltSet& set);

    // 刷新: the draws between the two chosen issues, newest first when the
    // lower box's text sorts first, else oldest first.
    void RefreshDraws();
    // The draws of the active tab; the warning and empty when there is none.
    QStringList GetDraws();
    void ImportFile(const QString& fileName);
    // 录入: appends a typed draw (group notation when it holds commas).
    void AddTypedDraw(const QString& value);
    // Why a typed draw (lotto form, "+" before the special numbers) cannot be
    // one of the current lottery, naming the bad number; empty when it can.
    static QString TypedDrawFault(const QString& draw);

    // The draw text accepted by 确定, one draw a line.
    QStringList DrawText;

    QTabWidget* pageChip;
    QTableWidget* grdIssue;
    QComboBox* cbxIssueMin;
    QComboBox* cbxIssueMax;
    QPushButton* btnRefresh;
    QListWidget* lstChip;
    QLabel* lblChipListInfo;
    QPushButton* btnDelete;
    QPushButton* btnClear;
    QPushButton* btnImport;
    QPushButton* btnInput;
    QCheckBox* chkDeleteSup;
    QSpinBox* edtOverlayRate;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

protected:
    // The lines of a draw file (read errors give none).
    virtual QStringList LoadDrawFile(const QString& fileName) const = 0;
    QLabel* lblNote;

private:
    void ImportClick();
    void InputClick();
    void OkClick();

    TStatHistory m_history;
};

class TfrmBatFltSet : public TfrmBatFltSetBase {
    Q_OBJECT
public:
    explicit TfrmBatFltSet(QWidget* parent = nullptr);

protected:
    QStringList LoadDrawFile(const QString& fileName) const override;
};

}  // namespace vek
