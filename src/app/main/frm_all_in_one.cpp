#include "app/main/frm_all_in_one.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/progress_runner.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/main/frm_main_base.h"
#include "app/main/main_widgets.h"
#include "engine/chip/chip_result.h"
#include "engine/chip/vek_result.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"

namespace vek {

// The rows of the collected bets or of the merge result, read from the
// merger's lists; a row count of 0 while a worker changes those lists keeps
// the view from reading them meanwhile.
class TMergeTableModel : public QAbstractTableModel {
public:
    using TCell = std::function<QString(size_t row, int column)>;
    TMergeTableModel(QStringList headers, TCell cell, QObject* parent)
        : QAbstractTableModel(parent), m_headers(std::move(headers)), m_cell(std::move(cell)) {}

    void SetRows(size_t rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || static_cast<size_t>(index.row()) >= m_rows) return {};
        return m_cell(static_cast<size_t>(index.row()), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
            return {};
        return m_headers[section];
    }

private:
    QStringList m_headers;
    TCell m_cell;
    size_t m_rows = 0;
};

namespace {


// Runs `f` when the scope ends, also when an engine error leaves it.
struct TScopeExit {
    std::function<void()> f;
    ~TScopeExit() { f(); }
};

QTableView* Grid(const char* name, QAbstractTableModel* model, QWidget* parent) {
    auto* v = new QTableView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setModel(model);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(20);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->horizontalHeader()->setStretchLastSection(true);
    v->setWordWrap(false);
    return v;
}

QSpinBox* CountBox(const char* name, int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(static_cast<int>(TBetMerger::kMinCount), static_cast<int>(TBetMerger::kMaxCount));
    box->setValue(value);
    box->setToolTip(QStringLiteral("某单注在本次合并投注的所有投注结果中出现的次数."));
    return box;
}

}  // namespace

TfrmBaseAllInOne::TfrmBaseAllInOne(const TChipResult& lib, std::string curTZFile, TUnDoList* undo, QWidget* parent)
    : TfrmFileBase(parent), m_lib(lib), m_curTZFile(std::move(curTZFile)), m_undo(undo) {
    setObjectName(QStringLiteral("frmAllInOne"));
    setWindowTitle(QStringLiteral("合并投注"));
    setProperty("HelpContext", HelpTopic::kMergeBets);

    m_entriesModel = new TMergeTableModel(
        {QStringLiteral("注号"), QStringLiteral("投注结果")},
        [this](size_t row, int column) {
            const TMergeEntry& e = m_merger.Entries()[row];
            return column == 0 ? QString::number(e.Ordinal) : Q(e.Text);
        },
        this);
    m_groupsModel = new TMergeTableModel(
        {QStringLiteral(" 序号"), QStringLiteral(" 投注结果"), QStringLiteral("计数")},
        [this](size_t row, int column) {
            const TMergeGroup& g = m_merger.Groups()[row];
            if (column == 0) return QString::number(g.Number);
            return column == 1 ? Q(g.Text) : QString::number(g.Count);
        },
        this);

    // Left: the collected bets and their commands.
    auto* left = new QGroupBox(QStringLiteral("投注结果："), this);
    lstResult = Grid("lstResult", m_entriesModel, left);
    lstResult->setColumnWidth(0, 60);
    btnAdd = MakeDialogButton(QStringLiteral("添加"), "btnAdd", left);
    btnAddCurrent = MakeDialogButton(QStringLiteral("投注结果"), "btnAddCurrent", left);
    btnClear = MakeDialogButton(QStringLiteral("清除"), "btnClear", left);
    btnMerge = MakeDialogButton(QStringLiteral("合并投注"), "btnMerge", left);
    btnSave = MakeDialogButton(QStringLiteral("保存"), "btnSave", left);
    auto* leftButtons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnAddCurrent, btnClear, btnMerge, btnSave}) leftButtons->addWidget(b);
    auto* lv = new QVBoxLayout(left);
    lv->addWidget(lstResult, 1);
    lv->addLayout(leftButtons);

    // Right: the merge result, the count range and the way back.
    auto* right = new QGroupBox(QStringLiteral("合并结果："), this);
    sgrdResult = Grid("sgrdResult", m_groupsModel, right);
    sgrdResult->setColumnWidth(0, 50);
    sgrdResult->setColumnWidth(1, 140);
    edtMin = CountBox("edtMin", 1, right);
    edtMax = CountBox("edtMax", 9, right);
    auto* range = new QLabel(QStringLiteral("≤计数≤"), right);
    btnReturn = MakeDialogButton(QStringLiteral("返回投注"), "btnReturn", right);
    btnCancel = MakeDialogButton(QStringLiteral("取消"), "btnCancel", right);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(edtMin);
    rangeRow->addWidget(range);
    rangeRow->addWidget(edtMax);
    rangeRow->addStretch(1);
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addStretch(1);
    rightButtons->addWidget(btnReturn);
    rightButtons->addWidget(btnCancel);
    auto* rv = new QVBoxLayout(right);
    rv->addWidget(sgrdResult, 1);
    rv->addLayout(rangeRow);
    rv->addLayout(rightButtons);

    auto* h = new QHBoxLayout(this);
    h->addWidget(left, 1);
    h->addWidget(right, 1);

    SetCancelButton(btnCancel);
    connect(btnAdd, &QPushButton::clicked, this, Guarded([this] { AddClick(); }));
    connect(btnAddCurrent, &QPushButton::clicked, this, Guarded([this] { AddCurrentClick(); }));
    connect(btnClear, &QPushButton::clicked, this, Guarded([this] { ClearClick(); }));
    connect(btnMerge, &QPushButton::clicked, this, Guarded([this] { MergeClick(); }));
    connect(btnSave, &QPushButton::clicked, this, Guarded([this] { SaveClick(); }));
    connect(btnReturn, &QPushButton::clicked, this, Guarded([this] { ReturnClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(840, 480);
}

TfrmBaseAllInOne::~TfrmBaseAllInOne() = default;

void TfrmBaseAllInOne::Refresh() {
    m_entriesModel->SetRows(m_merger.Entries().size());
    m_groupsModel->SetRows(m_merger.Groups().size());
}

void TfrmBaseAllInOne::AddFile(const QString& file) {
    // The lists are out of the views' reach while the worker fills them.
    m_entriesModel->SetRows(0);
    m_groupsModel->SetRows(0);
    const TScopeExit restore{[this] { Refresh(); }};
    const std::string name = file.toStdString();
    int64_t added = 0, skipped = 0;
    RunWindowLoop(this, [&](IProgress&) { added = m_merger.AddFile(m_lib, name, &skipped); },
                                QStringLiteral("正在读取投注结果，请稍等..."));
    if (skipped > 0)
        TShareFuncUi::ShowInfo(QStringLiteral("已添加 %1 注投注；文件中另有 %2 行不是有效的投注号码，已略过。\r\n%3")
                                   .arg(added)
                                   .arg(skipped)
                                   .arg(file),
                               this);
}

void TfrmBaseAllInOne::AddClick() {
    const QString file = SelectOpenFile(QString::fromUtf8(TBetMerger::kAddFilter), Q(DefaultChipDir));
    if (file.isEmpty()) return;
    AddFile(file);
}

void TfrmBaseAllInOne::AddCurrentClick() {
    if (!FileExists(m_curTZFile)) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(TBetMerger::kNoCurrent), this);
        return;
    }
    // The list's bets join the merge as the current lottery's: a list kept
    // from another lottery is refused.
    if (RefusedForeignList("合并投注", this)) return;
    AddFile(Q(m_curTZFile));
}

void TfrmBaseAllInOne::ClearClick() {
    m_merger.Clear();
    Refresh();
}

void TfrmBaseAllInOne::MergeClick() {
    if (m_merger.Entries().size() < 2) {
        TShareFuncUi::ShowInfo(QString::fromUtf8(TBetMerger::kTooFew), this);
        return;
    }
    m_groupsModel->SetRows(0);
    const TScopeExit restore{[this] { Refresh(); }};
    TWaitCursor wait;
    RunWindowLoop(this, [&](IProgress& progress) { m_merger.Merge(&progress); },
                                QString::fromUtf8(TBetMerger::kProgressInfo));
}

void TfrmBaseAllInOne::SaveClick() {
    const QString file =
        SelectSaveFile(QString::fromUtf8(TBetMerger::kSaveFilter), Q(DefaultChipDir), QString(), QStringLiteral("txt"));
    if (file.isEmpty()) return;
    m_merger.SaveGroups(file.toStdString());
}

void TfrmBaseAllInOne::ReturnClick() {
    const int64_t kept = m_merger.ReturnBets(m_lib, m_curTZFile, edtMin->value(), edtMax->value(), UndoForReturn());
    if (kept == 0) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，合并结果中没有计数在此范围内的投注！"), this);
        return;
    }
    m_returned = true;
    accept();
}

TfrmAllInOne::TfrmAllInOne(TfrmMainBase& main, QWidget* parent)
    : TfrmBaseAllInOne(main.ResultLib(), CurTZFile, UnDoList, parent), m_main(main) {}

TUnDoList* TfrmAllInOne::UndoForReturn() {
    bool taken = false;
    return m_main.UndoForReplace(&taken);
}

}  // namespace vek
