#include "app/filter/frm_dll_flt_manage.h"

#include <QColor>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"

namespace vek {

namespace {


QPushButton* NewButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TfrmDllFltManage::TfrmDllFltManage(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName(QStringLiteral("frmDllFltManage"));
    setWindowTitle(QStringLiteral("过滤插件管理器"));

    grpDllFlt = new QGroupBox(QStringLiteral("过滤插件"), this);
    grpDllFlt->setObjectName(QStringLiteral("grpDllFlt"));

    sgrdDllFlt = new QTableWidget(0, 4, grpDllFlt);
    sgrdDllFlt->setObjectName(QStringLiteral("sgrdDllFlt"));
    sgrdDllFlt->setHorizontalHeaderLabels({QStringLiteral(" 插件名称"), QStringLiteral(" 版本号"),
                                           QStringLiteral("   开发商"), QStringLiteral("文件名")});
    sgrdDllFlt->verticalHeader()->hide();
    sgrdDllFlt->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgrdDllFlt->setSelectionMode(QAbstractItemView::SingleSelection);
    sgrdDllFlt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgrdDllFlt->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    sgrdDllFlt->setColumnWidth(colVersion, 60);
    sgrdDllFlt->setColumnWidth(colAuthor, 140);
    sgrdDllFlt->setColumnHidden(colFile, true);
    sgrdDllFlt->setMinimumSize(420, 220);
    connect(sgrdDllFlt, &QTableWidget::itemSelectionChanged, this, Guarded([this] { ShowSelectedFile(); }));

    edtDllFilename = new QLineEdit(grpDllFlt);
    edtDllFilename->setObjectName(QStringLiteral("edtDllFilename"));
    edtDllFilename->setReadOnly(true);

    btnUp = NewButton(QStringLiteral("上移"), "btnUp", grpDllFlt);
    btnDown = NewButton(QStringLiteral("下移"), "btnDown", grpDllFlt);
    btnAdd = NewButton(QStringLiteral("添加"), "btnAdd", this);
    btnDelete = NewButton(QStringLiteral("删除"), "btnDelete", this);
    btnOK = NewButton(QStringLiteral("确定"), "btnOK", this);
    btnCancel = NewButton(QStringLiteral("取消"), "btnCancel", this);
    btnHelp = NewButton(QStringLiteral("帮助"), "btnHelp", this);
    SetCancelButton(btnCancel);

    connect(btnAdd, &QPushButton::clicked, this, Guarded([this] { btnAddClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, Guarded([this] { btnDeleteClick(); }));
    connect(btnOK, &QPushButton::clicked, this, Guarded([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    connect(btnHelp, &QPushButton::clicked, this, Guarded([this] { btnHelpClick(); }));
    connect(btnUp, &QPushButton::clicked, this, Guarded([this] { btnUpClick(); }));
    connect(btnDown, &QPushButton::clicked, this, Guarded([this] { btnDownClick(); }));

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(btnUp);
    moves->addWidget(btnDown);
    moves->addStretch();
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(sgrdDllFlt, 1);
    gridRow->addLayout(moves);
    auto* group = new QVBoxLayout(grpDllFlt);
    group->addLayout(gridRow);
    group->addWidget(edtDllFilename);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpDllFlt, 1);
    layout->addLayout(buttons);
    resize(560, 360);
}

void TfrmDllFltManage::SetMode(int mode) { m_kind = TPluginRegistry::KindOfMode(mode); }

TExtIniFile& TfrmDllFltManage::Ini() const { return m_ini ? *m_ini : *AppIni; }

bool TfrmDllFltManage::ReadPluginInfo(const QString& fileName, const QString& entryName, TDllFltInfo& info) {
    const TPluginKind kind =
        entryName == QLatin1String("GetFuncName") ? TPluginKind::Function : TPluginKind::Filter;
    std::string error;
    if (TPluginRegistry::ReadPluginInfo(fileName.toStdString(), kind, info, error)) return true;
    TShareFuncUi::ShowInfo(Q(error));
    return false;
}

void TfrmDllFltManage::showEvent(QShowEvent* event) {
    TfrmFileBase::showEvent(event);
    if (!m_loaded) LoadList();
}

void TfrmDllFltManage::LoadList() {
    m_loaded = true;
    sgrdDllFlt->setRowCount(0);
    for (const TPluginRegistration& r : TPluginRegistry::Read(Ini(), m_kind))
        AppendRow({r.Name, r.Version, r.Author, r.File});
    SelectRow(sgrdDllFlt->rowCount() > 0 ? 0 : -1);
    ShowSelectedFile();
}

void TfrmDllFltManage::AppendRow(const TDllFltInfo& info) {
    const int row = sgrdDllFlt->rowCount();
    sgrdDllFlt->insertRow(row);
    const std::string* cells[] = {&info.Name, &info.Version, &info.Author, &info.FileName};
    for (int c = 0; c < 4; ++c) sgrdDllFlt->setItem(row, c, new QTableWidgetItem(Q(*cells[c])));
    // A registration whose library is gone cannot load: marked, so the user
    // sees which row to remove or register again (the texts stay as saved).
    const std::string file = TPluginRegistry::DisplayFileName(info.FileName);
    if (!FileExists(file)) {
        const QString why = QStringLiteral("找不到插件文件：") + Q(file);
        for (int c = 0; c < 4; ++c) {
            QTableWidgetItem* item = sgrdDllFlt->item(row, c);
            item->setForeground(QColor(0xC0, 0, 0));
            item->setToolTip(why);
        }
        sgrdDllFlt->item(row, colName)->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
}

std::vector<TDllFltInfo> TfrmDllFltManage::Rows() const {
    std::vector<TDllFltInfo> rows;
    for (int r = 0; r < sgrdDllFlt->rowCount(); ++r) {
        auto cell = [&](int c) {
            const QTableWidgetItem* item = sgrdDllFlt->item(r, c);
            return item ? item->text().toStdString() : std::string();
        };
        rows.push_back({cell(colName), cell(colVersion), cell(colAuthor), cell(colFile)});
    }
    return rows;
}

int TfrmDllFltManage::SelectedRow() const {
    const auto selected = sgrdDllFlt->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TfrmDllFltManage::SelectRow(int row) {
    if (row < 0 || row >= sgrdDllFlt->rowCount()) {
        sgrdDllFlt->clearSelection();
        return;
    }
    sgrdDllFlt->setCurrentCell(row, colName);
    sgrdDllFlt->selectRow(row);
}

void TfrmDllFltManage::ShowSelectedFile() {
    const int row = SelectedRow();
    const QTableWidgetItem* item = row >= 0 ? sgrdDllFlt->item(row, colFile) : nullptr;
    edtDllFilename->setText(item ? Q(TPluginRegistry::DisplayFileName(item->text().toStdString())) : QString());
}

QString TfrmDllFltManage::ChoosePluginFile() {
    const bool function = m_kind == TPluginKind::Function;
    const QString folder = function ? QStringLiteral("Com/FunCom/") : QStringLiteral("Com/");
    // The plug-ins' folder in the program folder is where the dialog starts;
    // made when missing, or the dialog would start wherever the process is.
    QDir().mkpath(Q(GetExePath(S(folder))));
    return SelectOpenFile(function ? QStringLiteral("功能插件(*.so)|*.so|功能插件(*.bit)|*.bit")
                                   : QStringLiteral("过滤插件(*.so)|*.so|过滤插件(*.bit)|*.bit"),
                          folder);
}

bool TfrmDllFltManage::AddFile(const QString& fileName) {
    TDllFltInfo info;
    const QString entry = m_kind == TPluginKind::Function ? QStringLiteral("GetFuncName") : QStringLiteral("GetFilterName");
    if (!ReadPluginInfo(fileName, entry, info)) return false;
    if (const std::string why = TPluginRegistry::ListedProblem(Rows(), info, m_kind); !why.empty()) {
        TShareFuncUi::ShowWarning(Q(why), this);
        return false;
    }
    AppendRow(info);
    SelectRow(sgrdDllFlt->rowCount() - 1);
    edtDllFilename->setText(fileName);
    return true;
}

void TfrmDllFltManage::DeleteSelectedRow() {
    const int row = SelectedRow();
    if (row < 0) return;
    sgrdDllFlt->removeRow(row);
    SelectRow(std::min(row, sgrdDllFlt->rowCount() - 1));
    ShowSelectedFile();
}

void TfrmDllFltManage::MoveSelectedRow(int delta) {
    const int row = SelectedRow();
    const int other = row + delta;
    if (row < 0 || other < 0 || other >= sgrdDllFlt->rowCount()) return;
    for (int c = 0; c < sgrdDllFlt->columnCount(); ++c) {
        QTableWidgetItem* a = sgrdDllFlt->takeItem(row, c);
        QTableWidgetItem* b = sgrdDllFlt->takeItem(other, c);
        sgrdDllFlt->setItem(row, c, b);
        sgrdDllFlt->setItem(other, c, a);
    }
    SelectRow(other);
}

bool TfrmDllFltManage::SaveList() {
    std::string error;
    if (TPluginRegistry::Save(Ini(), m_kind, Rows(), error)) return true;
    TShareFuncUi::ShowWarning(Q(error));
    return false;
}

void TfrmDllFltManage::btnAddClick() {
    const QString file = ChoosePluginFile();
    if (file.isEmpty()) return;
    AddFile(file);
}

void TfrmDllFltManage::btnDeleteClick() { DeleteSelectedRow(); }

void TfrmDllFltManage::btnOKClick() {
    if (SaveList()) accept();
}

void TfrmDllFltManage::btnCancelClick() { reject(); }

void TfrmDllFltManage::btnHelpClick() {
    if (kHelpContext > 0)
        THelpFun::ShowTopic(kHelpContext);
    else
        THelpFun::ShowContents();
}

void TfrmDllFltManage::btnUpClick() { MoveSelectedRow(-1); }

void TfrmDllFltManage::btnDownClick() { MoveSelectedRow(1); }

}  // namespace vek
