#pragma once
// "合并投注": the bets of several bet files (and of the current one) are
// collected and counted; the bets whose count lies in a chosen range can
// become the new current bet file, keeping what several plans agree on.

#include <QString>
#include <string>

#include "app/common/frm_base.h"
#include "engine/main/bet_merge.h"

class QPushButton;
class QSpinBox;
class QTableView;

namespace vek {

class TChipResult;
class TUnDoList;
class TfrmMainBase;
class TMergeTableModel;

class TfrmBaseAllInOne : public TfrmFileBase {
    Q_OBJECT
public:
    // `lib` reads and writes the bet files; `curTZFile` is the current bet
    // file; `undo` (may be null) takes its snapshot before 返回投注 replaces it.
    TfrmBaseAllInOne(const TChipResult& lib, std::string curTZFile, TUnDoList* undo, QWidget* parent = nullptr);
    ~TfrmBaseAllInOne() override;

    // Set when 返回投注 made a new current bet file.
    bool Returned() const { return m_returned; }
    const TBetMerger& Merger() const { return m_merger; }

    // ---- the buttons' commands ----------------------------------------------
    void AddClick();                          // 添加 (asks for a file)
    void AddFile(const QString& file);        // the chosen file's bets appended
    void AddCurrentClick();                   // 投注结果
    void ClearClick();                        // 清除
    void MergeClick();                        // 合并投注
    void SaveClick();                         // 保存
    void ReturnClick();                       // 返回投注

    QTableView* lstResult = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnAddCurrent = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnMerge = nullptr;
    QPushButton* btnSave = nullptr;
    QTableView* sgrdResult = nullptr;
    QSpinBox* edtMin = nullptr;
    QSpinBox* edtMax = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // The undo ring 返回投注 hands the merger (`undo` of the constructor).
    virtual TUnDoList* UndoForReturn() { return m_undo; }

private:
    void Refresh();

    const TChipResult& m_lib;
    std::string m_curTZFile;
    TUnDoList* m_undo;
    TBetMerger m_merger;
    TMergeTableModel* m_entriesModel = nullptr;
    TMergeTableModel* m_groupsModel = nullptr;
    bool m_returned = false;
};

// The dialog the main window opens on its bet file.
class TfrmAllInOne : public TfrmBaseAllInOne {
    Q_OBJECT
public:
    explicit TfrmAllInOne(TfrmMainBase& main, QWidget* parent = nullptr);

protected:
    TUnDoList* UndoForReturn() override;

private:
    TfrmMainBase& m_main;
};

}  // namespace vek
