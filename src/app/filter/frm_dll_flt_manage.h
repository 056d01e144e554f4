#pragma once
// The plug-in manager ("过滤插件管理器"): the registered plug-ins of one kind
// in display order. The user adds plug-in files, removes and reorders rows;
// "确定" writes the list back to the program ini store, "取消" leaves it as it
// was. The main window opens it with the kind as its mode (1: function
// plug-ins, otherwise filter plug-ins).
//
// Adding a file loads that file only, to read its name, version and author,
// and unloads it again; nothing else is loaded to fill the list.

#include <QString>

#include "app/common/frm_base.h"
#include "app/common/help_topics.h"
#include "engine/filter/plugin_registry.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vek {

class TExtIniFile;

class TfrmDllFltManage : public TfrmFileBase {
    Q_OBJECT
public:
    enum Column { colName = 0, colVersion = 1, colAuthor = 2, colFile = 3 };

    explicit TfrmDllFltManage(QWidget* parent = nullptr);

    // 1: function plug-ins ("功能插件"); any other value: filter plug-ins.
    void SetMode(int mode);
    TPluginKind Kind() const { return m_kind; }
    // The store the list is read from and saved to; the program's AppIni
    // unless a caller sets another (not owned).
    void SetIni(TExtIniFile* ini) { m_ini = ini; }

    // Reads what the plug-in file reports about itself through the name
    // entry ("GetFilterName" when empty, or "GetFuncName"). On failure shows
    // the message captioned "系统提示" and returns false with `info` empty.
    static bool ReadPluginInfo(const QString& fileName, const QString& entryName, TDllFltInfo& info);

    // The list of the store's section, one row per registration.
    void LoadList();
    // Writes the rows back; false (and a message) when the store could not
    // take them.
    bool SaveList();
    // "添加" after the file was chosen: reads the plug-in and appends its row
    // when it can be registered and no listed row has its name (a warning
    // naming it otherwise).
    bool AddFile(const QString& fileName);
    void DeleteSelectedRow();
    void MoveSelectedRow(int delta);

    // The rows as they stand.
    std::vector<TDllFltInfo> Rows() const;
    int SelectedRow() const;

    QGroupBox* grpDllFlt;
    QTableWidget* sgrdDllFlt;
    QLineEdit* edtDllFilename;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

    static constexpr int kHelpContext = HelpTopic::kPluginManager;

public slots:
    void btnAddClick();
    void btnDeleteClick();
    void btnOKClick();
    void btnCancelClick();
    void btnHelpClick();
    void btnUpClick();
    void btnDownClick();

protected:
    void showEvent(QShowEvent* event) override;
    // The open dialog with the mode's filter and start folder; empty when
    // cancelled.
    virtual QString ChoosePluginFile();

private:
    void AppendRow(const TDllFltInfo& info);
    void SelectRow(int row);
    void ShowSelectedFile();
    TExtIniFile& Ini() const;

    TPluginKind m_kind = TPluginKind::Filter;
    TExtIniFile* m_ini = nullptr;
    bool m_loaded = false;
};

}  // namespace vek
