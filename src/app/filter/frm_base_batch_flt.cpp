#include "app/filter/frm_base_batch_flt.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

#include "app/common/app_windows.h"
#include "app/common/bet_set_service.h"
#include "app/common/frm_progress.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/batch_run_env.h"
#include "app/filter/frm_batch_flt_validate.h"
#include "engine/chip/undo.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/filter/batch_batch.h"
#include "engine/main/system_settings.h"

namespace vek {

namespace {

QSpinBox* ToleranceEdit(QWidget* parent, const char* name) {
    auto* e = new QSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setRange(0, 10000);
    e->setEnabled(false);
    return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// The list

TfrmBaseBatchFlt::TfrmBaseBatchFlt(QWidget* parent) : TfrmFileBase(parent) {
    setSizeGripEnabled(true);
    lblHeading = new QLabel(QStringLiteral(" 容错 — 过滤方案文件"), this);
    lstFileList = new QListWidget(this);
    lstFileList->setObjectName(QStringLiteral("lstFileList"));
    lstFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFileList->setMinimumSize(460, 260);
    lblHeading->setBuddy(lstFileList);
    lblFileCount = new QLabel(QStringLiteral("0/0"), this);
    lblNote = new QLabel(QStringLiteral(" 注意：请在需要批量容错的过滤方案前打勾。"), this);
    lblNote->setWordWrap(true);

    chkCanErr = new QCheckBox(QStringLiteral("批量容错"), this);
    chkCanErr->setObjectName(QStringLiteral("chkCanErr"));
    edtCanErr1 = ToleranceEdit(this, "edtCanErr1");
    edtCanErr2 = ToleranceEdit(this, "edtCanErr2");
    auto* tolerance = new QHBoxLayout;
    tolerance->addWidget(chkCanErr);
    tolerance->addWidget(edtCanErr1);
    tolerance->addWidget(new QLabel(QStringLiteral("≤ 容错 ≤"), this));
    tolerance->addWidget(edtCanErr2);
    tolerance->addStretch();

    btnAddFile = Button(QStringLiteral("添加文件"), this, "btnAddFile");
    btnDelFile = Button(QStringLiteral("删除文件"), this, "btnDelFile");
    btnDelAll = Button(QStringLiteral("全部删除"), this, "btnDelAll");
    btnUp = Button(QStringLiteral("文件上移"), this, "btnUp");
    btnDown = Button(QStringLiteral("文件下移"), this, "btnDown");
    btnSelectAll = Button(QStringLiteral("全部选择"), this, "btnSelectAll");
    m_extraButtons = new QWidget(this);
    auto* extra = new QVBoxLayout(m_extraButtons);
    extra->setContentsMargins(0, 0, 0, 0);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {btnAddFile, btnDelFile, btnDelAll, btnUp, btnDown, btnSelectAll}) side->addWidget(b);
    side->addWidget(m_extraButtons);
    side->addStretch();

    btnLoadSet = Button(QStringLiteral("调出设置"), this, "btnLoadSet");
    btnSaveSet = Button(QStringLiteral("保存设置"), this, "btnSaveSet");
    btnValidate = Button(QStringLiteral("过滤校验"), this, "btnValidate");
    btnBatchFilter = Button(QStringLiteral("批量过滤"), this, "btnBatchFilter");
    btnHelp = Button(QStringLiteral("帮 助"), this, "btnHelp");
    btnClose = Button(QStringLiteral("关闭"), this, "btnClose");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnLoadSet);
    bottom->addWidget(btnSaveSet);
    bottom->addStretch();
    for (QPushButton* b : {btnValidate, btnBatchFilter, btnHelp, btnClose}) bottom->addWidget(b);

    auto* grid = new QGridLayout;
    grid->addWidget(lblHeading, 0, 0);
    grid->addWidget(lstFileList, 1, 0);
    grid->addLayout(side, 1, 1);
    grid->addWidget(lblFileCount, 2, 0);
    grid->setRowStretch(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid, 1);
    lay->addWidget(lblNote);
    lay->addLayout(tolerance);
    lay->addLayout(bottom);
    SetCancelButton(btnClose);
    btnBatchFilter->setDefault(true);
    // The keyboard goes from the list to its buttons, then the tolerance,
    // then the commands below.
    QWidget* order[] = {lstFileList, btnAddFile, btnDelFile,  btnDelAll,   btnUp,          btnDown,
                        btnSelectAll, chkCanErr, edtCanErr1, edtCanErr2, btnLoadSet,     btnSaveSet,
                        btnValidate,  btnBatchFilter, btnHelp, btnClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(chkCanErr, &QCheckBox::toggled, this, [this](bool on) {
        edtCanErr1->setEnabled(on);
        edtCanErr2->setEnabled(on);
    });
    connect(lstFileList, &QListWidget::currentRowChanged, this, Guarded([this] { UpdateCount(); }));
    connect(btnAddFile, &QPushButton::clicked, this, Guarded([this] { AddFileClick(); }));
    connect(btnDelFile, &QPushButton::clicked, this, Guarded([this] { DeleteSelected(); }));
    connect(btnDelAll, &QPushButton::clicked, this, Guarded([this] { DeleteAllClick(); }));
    connect(btnUp, &QPushButton::clicked, this, Guarded([this] { MoveCurrent(-1); }));
    connect(btnDown, &QPushButton::clicked, this, Guarded([this] { MoveCurrent(1); }));
    connect(btnSelectAll, &QPushButton::clicked, this, Guarded([this] { TickAll(true); }));
    connect(btnLoadSet, &QPushButton::clicked, this, Guarded([this] { LoadSetClick(); }));
    connect(btnSaveSet, &QPushButton::clicked, this, Guarded([this] { SaveSetClick(); }));
    connect(btnValidate, &QPushButton::clicked, this, Guarded([this] { ValidateClick(); }));
    connect(btnBatchFilter, &QPushButton::clicked, this, Guarded([this] { BatchFilterClick(); }));
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { THelpFun::ShowTopic(btnHelp->property("HelpContext").toInt()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmBaseBatchFlt::GetCanErr() const { return chkCanErr->isChecked(); }
int TfrmBaseBatchFlt::GetCanErrMin() const { return edtCanErr1->value(); }
int TfrmBaseBatchFlt::GetCanErrMax() const { return edtCanErr2->value(); }

TArrFltProject TfrmBaseBatchFlt::Entries() const {
    TArrFltProject out;
    for (int i = 0; i < lstFileList->count(); ++i) {
        const QListWidgetItem* item = lstFileList->item(i);
        out.push_back({Trim(item->text().toStdString()), item->checkState() == Qt::Checked});
    }
    return out;
}

void TfrmBaseBatchFlt::UpdateCount() {
    lblFileCount->setText(QStringLiteral("%1/%2").arg(lstFileList->currentRow() + 1).arg(lstFileList->count()));
}

void TfrmBaseBatchFlt::MarkMissing(int row) {
    QListWidgetItem* item = lstFileList->item(row);
    const bool missing = !FileExists(MapFilePath(Trim(item->text().toStdString())));
    item->setForeground(missing ? QBrush(Qt::red) : QBrush());
    item->setToolTip(missing ? QStringLiteral("文件不存在，请检查或删除") : item->text());
}

void TfrmBaseBatchFlt::AddFiles(const QStringList& files) {
    for (const QString& file : files) {
        bool listed = false;
        for (int i = 0; i < lstFileList->count() && !listed; ++i)
            listed = lstFileList->item(i)->text().compare(file, Qt::CaseInsensitive) == 0;
        if (listed && TShareFuncUi::AskQuestion(QStringLiteral("该过滤方案文件已经存在，确实需要再次添加吗？\r\n") + file,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                                this) != QMessageBox::Yes)
            continue;
        auto* item = new QListWidgetItem(file, lstFileList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        MarkMissing(lstFileList->count() - 1);
    }
    UpdateCount();
}

void TfrmBaseBatchFlt::DeleteSelected() {
    for (QListWidgetItem* item : lstFileList->selectedItems()) delete item;
    UpdateCount();
}

void TfrmBaseBatchFlt::DeleteAllClick() {
    if (TShareFuncUi::AskQuestion(
            QStringLiteral("确实要删除列表中的全部文件吗？\r\n备注：这些文件只是从列表中删除，不会被从硬盘删除！"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this) != QMessageBox::Yes)
        return;
    lstFileList->clear();
    UpdateCount();
}

void TfrmBaseBatchFlt::MoveCurrent(int delta) {
    const int row = lstFileList->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= lstFileList->count()) return;
    QListWidgetItem* item = lstFileList->takeItem(row);  // keeps its tick
    lstFileList->insertItem(to, item);
    lstFileList->setCurrentRow(to);
}

void TfrmBaseBatchFlt::TickAll(bool tick) {
    for (int i = 0; i < lstFileList->count(); ++i)
        lstFileList->item(i)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
}

void TfrmBaseBatchFlt::InvertTicks() {
    for (int i = 0; i < lstFileList->count(); ++i) {
        QListWidgetItem* item = lstFileList->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TfrmBaseBatchFlt::LoadList(const QString& FileName) {
    TBatchList list;
    try {
        if (!list.Load(FileName.toStdString())) return;
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(e.what()), this);
        return;
    }
    lstFileList->clear();
    for (const TFltProjectSet& e : list.Entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.FileName), lstFileList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.CanErr ? Qt::Checked : Qt::Unchecked);
        MarkMissing(lstFileList->count() - 1);
    }
    chkCanErr->setChecked(list.CanErr);
    if (list.CanErr) {
        edtCanErr1->setValue(list.CanErrMin);
        edtCanErr2->setValue(list.CanErrMax);
    }
    lstFileList->setCurrentRow(lstFileList->count() > 0 ? 0 : -1);
    UpdateCount();
}

void TfrmBaseBatchFlt::SaveList(const QString& FileName) {
    TBatchList list;
    list.CanErr = GetCanErr();
    list.CanErrMin = GetCanErrMin();
    list.CanErrMax = GetCanErrMax();
    list.Entries = Entries();
    list.Save(FileName.toStdString());
}

void TfrmBaseBatchFlt::SelectEntryNamedIn(const std::string& msg) {
    const QString text = QString::fromStdString(msg);
    for (int i = 0; i < lstFileList->count(); ++i) {
        const QString path = lstFileList->item(i)->text().trimmed();
        if (!path.isEmpty() && text.endsWith(QStringLiteral("\r\n") + path)) {
            lstFileList->clearSelection();
            lstFileList->setCurrentRow(i);
            MarkMissing(i);
            return;
        }
    }
}

void TfrmBaseBatchFlt::CheckReady(std::string& Msg) {
    Projects = Entries();
    Msg = TBatchFlt::CheckReady(Projects, CurTZFile);
    if (!Msg.empty()) SelectEntryNamedIn(Msg);
}

TBatchRunOptions TfrmBaseBatchFlt::RunOptions() const {
    TBatchRunOptions options;
    options.CurTZFile = CurTZFile;
    options.FltTZFile = FltTZFile;
    options.CanErr = GetCanErr();
    options.CanErrMin = GetCanErrMin();
    options.CanErrMax = GetCanErrMax();
    options.Lottery = CurLottery;
    options.UncombineBeforeFlt = TSystemSettings::ReadUncombineBeforeFlt(*AppIni);
    options.Undo = UnDoList;
    if (UnDoList) UnDoList->SetCapacity(TSystemSettings::UndoDepth(*AppIni));
    return options;
}

void TfrmBaseBatchFlt::ShowValidation(TfrmBatchFltValidate& report) {
    report.SetProjects(Projects);
    report.SetTolerance(GetCanErr(), GetCanErrMin(), GetCanErrMax());
    report.exec();
}

void TfrmBaseBatchFlt::ShowRunMessage(const std::string& msg) {
    SelectEntryNamedIn(msg);
    TShareFuncUi::ShowInfo(QString::fromStdString(msg), this);
}

void TfrmBaseBatchFlt::AddFileClick() {
    QFileDialog d(this);
    SpeakChinese(d);
    d.setObjectName(QStringLiteral("fdlgAddFiles"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFiles);
    d.setNameFilters(ConvertFileFilter(m_addFilter));
    d.setDirectory(QString::fromStdString(DefaultChipDir));
    if (d.exec() != QDialog::Accepted) return;
    AddFiles(d.selectedFiles());
}

void TfrmBaseBatchFlt::LoadSetClick() {
    const QString file = SelectOpenFile(m_listFilter, QString::fromStdString(DefaultChipDir));
    if (!file.isEmpty()) LoadList(file);
}

void TfrmBaseBatchFlt::SaveSetClick() {
    const QString file = SelectSaveFile(m_listFilter, QString::fromStdString(DefaultChipDir),
                                        QString::fromStdString(CurIssue) + QStringLiteral("批量方案"), m_listExt);
    if (!file.isEmpty()) SaveList(file);
}

void TfrmBaseBatchFlt::ValidateClick() {
    std::string msg;
    CheckReady(msg);
    if (!msg.empty()) {
        TShareFuncUi::ShowWarning(QString::fromStdString(msg), this);
        return;
    }
    OpenValidation();
}

void TfrmBaseBatchFlt::BatchFilterClick() {
    if (RefusedForeignList("批量过滤", this)) return;
    std::string msg;
    RunBatch(msg);
    ShowRunMessage(msg);
}

void TfrmBaseBatchFlt::showEvent(QShowEvent* event) {
    TfrmFileBase::showEvent(event);
    if (m_listLoaded) return;
    m_listLoaded = true;
    LoadList(QString::fromStdString(LastListFile()));
}

void TfrmBaseBatchFlt::done(int r) {
    try {
        SaveList(QString::fromStdString(LastListFile()));
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(e.what()), this);
    }
    TfrmFileBase::done(r);
}

// ---------------------------------------------------------------------------
// The runs

namespace {

// Runs `run` over `entries` with the questions of their preparation asked
// first, then shows page 1 of the bet file in the main window.
template <class Run>
std::string RunOverList(TfrmBaseBatchFlt& form, const TArrFltProject& entries, bool batches,
                        const TBatchRunOptions& base, Run run) {
    if (frmProgress) frmProgress->close();
    TBatchEnv env = MakeBatchEnv();
    TBatchAnswers answers;
    AskSchemeQuestions(entries, batches, env, answers, &form);
    env.Ask = answers.Replayer();
    TBatchRunResult res;
    res.Msg = TBatchFlt::kCancelled;  // should the loop end before the run said anything
    RunBatchLoop(
        [&](IProgress& progress) {
            TBatchRunOptions o = base;
            o.Progress = &progress;
            res = run(entries, env, o);
        },
        QStringLiteral("正在进行批量过滤准备，请稍等 ..."), &form);
    if (frmProgress) frmProgress->close();
    if (BetSet() && res.ShowResultPage) {
        if (res.State == TBatchRunResult::Outcome::Done) {
            // The removed bets are the list's, noted before an emptied list
            // becomes the current lottery's.
            NoteRemovedLottery(ListLottery());
            BetSet()->BetFileReplaced(ListLottery());
        } else {
            BetSet()->ShowResultPage(std::string(), 1, true);
        }
    }
    return res.Msg;
}

}  // namespace

TfrmBatchFlt::TfrmBatchFlt(QWidget* parent) : TfrmBaseBatchFlt(parent) {
    setObjectName(QStringLiteral("frmBatchFlt"));
    setWindowTitle(QStringLiteral("批量过滤"));
    lblHeading->setText(QStringLiteral(" 容错 — 过滤方案或过滤条件文件"));
    lblNote->setText(QStringLiteral("  [注意事项：]\n  1、批量过滤既可以导入过滤方案文件(*.chp)和过滤条件文件(*.flt)。\n"
                                    "  2、请在需要批量容错的过滤方案或过滤条件前打勾。"));
    btnHelp->setProperty("HelpContext", 2009);
    btnCheckAll = Button(QStringLiteral("全选"), m_extraButtons, "btnCheckAll");
    btnCheckInvert = Button(QStringLiteral("反选"), m_extraButtons, "btnCheckInvert");
    m_extraButtons->layout()->addWidget(btnCheckAll);
    m_extraButtons->layout()->addWidget(btnCheckInvert);
    setTabOrder(btnSelectAll, btnCheckAll);
    setTabOrder(btnCheckAll, btnCheckInvert);
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(btnCheckInvert, &QPushButton::clicked, this, [this] { InvertTicks(); });
}

std::string TfrmBatchFlt::LastListFile() const { return LastBatFile; }

void TfrmBatchFlt::RunBatch(std::string& Msg) {
    if (!FileExists(CurTZFile) || FileSize(CurTZFile) <= 4) {
        Msg = MissingFileText(CurTZFile, TBatchFlt::kNoBets);
        return;
    }
    CheckReady(Msg);
    if (!Msg.empty()) return;
    Msg = RunOverList(*this, Projects, false, RunOptions(), &TBatchFlt::Run);
}

void TfrmBatchFlt::OpenValidation() {
    TfrmBatchFltValidate report(this);
    ShowValidation(report);
}

TfrmBatBatFlt::TfrmBatBatFlt(QWidget* parent) : TfrmBaseBatchFlt(parent) {
    setObjectName(QStringLiteral("frmBatBatFlt"));
    setWindowTitle(QStringLiteral("批量批量方案过滤"));
    m_addFilter = QString::fromUtf8(TBatBatFlt::kAddFileFilter);
    m_listFilter = QString::fromUtf8(TBatBatFlt::kListFileFilter);
    m_listExt = QString::fromUtf8(TBatBatFlt::kListExtension);
    btnHelp->setProperty("HelpContext", HelpTopic::kBatchBatchFilter);
}

std::string TfrmBatBatFlt::LastListFile() const { return LastBBFile; }

void TfrmBatBatFlt::RunBatch(std::string& Msg) {
    CheckReady(Msg);
    if (!Msg.empty()) return;
    Msg = RunOverList(*this, Projects, true, RunOptions(), &TBatBatFlt::Run);
}

void TfrmBatBatFlt::OpenValidation() {
    TfrmBatBatFltValidate report(this);
    ShowValidation(report);
}

// ---------------------------------------------------------------------------

void RegisterBatchWindows() {
    RegisterActionWindow(QStringLiteral("actBatchFilter"), [](QWidget* mainWindow, int) {
        TfrmBatchFlt form(mainWindow);
        form.exec();
    });
    RegisterActionWindow(QStringLiteral("actBatchBatchFilter"), [](QWidget* mainWindow, int) {
        TfrmBatBatFlt form(mainWindow);
        form.exec();
    });
}

}  // namespace vek
