#include "app/filter/frm_sup_flt_base.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"
#include "engine/filter/filter.h"
#include "engine/filter/sup_filter.h"

namespace vek {

namespace {

QPushButton* ListButton(const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(96);
    return b;
}

// Lines of a text split at CR LF, lone CR or LF; empty lines dropped.
QStringList SplitLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& line : t.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lines << line;
    return lines;
}

}  // namespace

TfrmSupFltBase::TfrmSupFltBase(QWidget* parent) : TfrmFltBase(parent) {
    setObjectName(QStringLiteral("frmSupFltBase"));
    auto* body = new QHBoxLayout;
    body->setSpacing(10);

    m_controls = new QVBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(m_controls);
    left->addStretch(1);

    auto* mid = new QVBoxLayout;
    btnReplace = ListButton(QStringLiteral("替换 >= "), tabSettings, "btnReplace");
    btnAdd = ListButton(QStringLiteral("添加 =>"), tabSettings, "btnAdd");
    btnDelete = ListButton(QStringLiteral("删除 <="), tabSettings, "btnDelete");
    btnClear = ListButton(QStringLiteral("全删 <<"), tabSettings, "btnClear");
    btnReplace->setEnabled(false);
    btnReplace->setToolTip(QStringLiteral("用左侧设置替换右侧选中的条件"));
    btnAdd->setToolTip(QStringLiteral("把左侧设置的条件加入右侧列表"));
    btnDelete->setToolTip(QStringLiteral("删除右侧选中的条件（双击条件亦可）"));
    btnClear->setToolTip(QStringLiteral("清空右侧的条件列表"));
    mid->addStretch(1);
    for (QPushButton* b : {btnReplace, btnAdd, btnDelete, btnClear}) mid->addWidget(b);
    mid->addSpacing(16);
    m_helpers = new QVBoxLayout;
    btnHisFlt = ListButton(QStringLiteral("过滤助手"), tabSettings, "btnHisFlt");
    btnHisFlt->hide();
    btnBatFlt = ListButton(QStringLiteral("▲批量过滤助手"), tabSettings, "btnBatFlt");
    m_helpers->addWidget(btnHisFlt);
    m_helpers->addWidget(btnBatFlt);
    m_helpers->addWidget(ErrAssistantButton());
    mid->addLayout(m_helpers);
    mid->addStretch(1);

    auto* right = new QVBoxLayout;
    Conditions = new QStringListModel(this);
    lstFilter = new QListView(tabSettings);
    lstFilter->setObjectName(QStringLiteral("lstFilter"));
    lstFilter->setModel(Conditions);
    lstFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstFilter->setUniformItemSizes(true);
    lstFilter->setMinimumWidth(260);
    lstFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    lblFltCountInfo = new QLabel(tabSettings);
    lblFltCountInfo->setObjectName(QStringLiteral("lblFltCountInfo"));
    lblNote = new QLabel(QStringLiteral("注：符合以上条件的投注将被滤除"), tabSettings);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setStyleSheet(QStringLiteral("color: #a00000;"));
    right->addWidget(lstFilter, 1);
    right->addWidget(lblFltCountInfo);
    right->addWidget(lblNote);

    body->addLayout(left);
    body->addLayout(mid);
    body->addLayout(right, 1);
    SettingsArea()->addLayout(body, 1);

    popFilter = new QMenu(this);
    popFilter->setObjectName(QStringLiteral("popFilter"));
    auto item = [this](const QString& caption, const char* name, auto slot) {
        QAction* a = popFilter->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, Guarded(slot));
        return a;
    };
    item(QStringLiteral("全条件选定"), "mnuSelectAll", [this] { SelectAllLines(true); });
    item(QStringLiteral("全条件取消"), "mnuSelectNone", [this] { SelectAllLines(false); });
    popFilter->addSeparator();
    item(QStringLiteral("更换为滤除"), "mnuToDelete", [this] { FlipSelected(true); });
    item(QStringLiteral("更换为保留"), "mnuToKeep", [this] { FlipSelected(false); });
    popFilter->addSeparator();
    item(QStringLiteral("上期指标"), "mnuPrevIndicator", [this] { AddPrevIndicator(); });
    item(QStringLiteral("上期全加"), "mnuAllPrevIndicators", [this] { AddAllPrevIndicators(); });
    item(QStringLiteral("文本导入(慎用)"), "mnuImportText", [this] { ImportText(); });
    popFilter->addSeparator();
    QAction* assistant = item(QStringLiteral("过滤助手"), "mnuFltAssistant", [this] {
        if (btnHisFlt->isVisible() && btnHisFlt->isEnabled()) btnHisFlt->click();
    });
    QAction* errAssistant = item(QStringLiteral("容错助手"), "mnuErrAssistant", [this] {
        QPushButton* b = ErrAssistantButton();
        if (b->isEnabled()) b->click();
    });
    connect(popFilter, &QMenu::aboutToShow, this, [this, assistant, errAssistant] {
        assistant->setEnabled(btnHisFlt->isVisibleTo(this) && btnHisFlt->isEnabled());
        errAssistant->setEnabled(ErrAssistantButton()->isVisibleTo(this) && ErrAssistantButton()->isEnabled());
    });

    connect(btnAdd, &QPushButton::clicked, this, Guarded([this] { AddClick(); }));
    connect(btnReplace, &QPushButton::clicked, this, Guarded([this] { ReplaceClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, Guarded([this] { DeleteClick(); }));
    connect(btnClear, &QPushButton::clicked, this, Guarded([this] { ClearClick(); }));
    connect(btnHisFlt, &QPushButton::clicked, this, Guarded([this] { FltAssistantClick(); }));
    connect(btnBatFlt, &QPushButton::clicked, this, Guarded([this] { BatchHelperClick(); }));
    connect(lstFilter, &QListView::doubleClicked, this, Guarded([this] { DeleteClick(); }));
    connect(lstFilter, &QListView::customContextMenuRequested, this,
            [this](const QPoint& pos) { ListContextMenu(pos); });
    connect(lstFilter->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded([this] { SelectionChanged(); }));
    connect(lstFilter->selectionModel(), &QItemSelectionModel::currentChanged, this,
            Guarded([this] { SelectionChanged(); }));
    EnableByHook(btnBatFlt, static_cast<bool>(WindowHooks().BatFltSetDialog));
    RefreshCount();
}

TfrmSupFltBase::~TfrmSupFltBase() = default;

// ---------------------------------------------------------------------------
// The list

QString TfrmSupFltBase::GetConditionText() { return Conditions->stringList().join(QStringLiteral("\r\n")); }

void TfrmSupFltBase::SetConditionText(const QString& text) {
    const QString decoded = QString::fromStdString(TSupFilter::DecodeLineBreaks(text.toStdString()));
    Conditions->setStringList(SplitLines(decoded));
    btnReplace->setEnabled(false);
    RefreshCount();
}

QStringList TfrmSupFltBase::Lines() const { return Conditions->stringList(); }

int TfrmSupFltBase::LineCount() const { return Conditions->rowCount(); }

int TfrmSupFltBase::SelectedRow() const {
    const QModelIndex current = lstFilter->currentIndex();
    if (current.isValid() && lstFilter->selectionModel()->isSelected(current)) return current.row();
    const QModelIndexList rows = lstFilter->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

QList<int> TfrmSupFltBase::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : lstFilter->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfrmSupFltBase::SelectLine(int row) {
    if (row < 0 || row >= LineCount()) {
        lstFilter->selectionModel()->clearSelection();
        lstFilter->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        SelectionChanged();
        return;
    }
    const QModelIndex index = Conditions->index(row);
    lstFilter->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lstFilter->scrollTo(index);
}

QString TfrmSupFltBase::GetCurrentLine() {
    const int row = SelectedRow();
    return row >= 0 ? Conditions->index(row).data().toString() : BuildLine();
}

void TfrmSupFltBase::SelectionChanged() {
    const int row = SelectedRow();
    btnReplace->setEnabled(row >= 0);
    RefreshCount();
    if (row >= 0) ShowLine(Conditions->index(row).data().toString());
}

void TfrmSupFltBase::RefreshCount() {
    const QString text = QStringLiteral("当前序号/总数：%1/%2").arg(SelectedRow() + 1).arg(LineCount());
    lblFltCountInfo->setText(text);
    lstFilter->setToolTip(text);
}

void TfrmSupFltBase::ListContextMenu(const QPoint& pos) {
    popFilter->popup(lstFilter->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------------------
// Commands

void TfrmSupFltBase::AddClick() {
    const QString line = BuildLine();
    if (line.isEmpty()) return;
    if (Lines().contains(line) &&
        TShareFuncUi::AskQuestion(QStringLiteral("该过滤条件已经存在，确实需要再次添加?"), QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::NoButton, this) != QMessageBox::Yes)
        return;
    AppendLines({line});
    SelectLine(LineCount() - 1);
}

void TfrmSupFltBase::ReplaceClick() {
    const QString line = BuildLine();
    if (line.isEmpty()) return;
    const int row = SelectedRow();
    if (row >= 0) {
        Conditions->setData(Conditions->index(row), line);
        RefreshCount();
        return;
    }
    AppendLines({line});
    SelectLine(LineCount() - 1);
}

void TfrmSupFltBase::DeleteClick() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) return;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) Conditions->removeRows(*it, 1);
    const int count = LineCount();
    SelectLine(count > 0 ? std::min(rows.front(), count - 1) : -1);
    RefreshCount();
}

void TfrmSupFltBase::ClearClick() {
    Conditions->setStringList({});
    btnReplace->setEnabled(false);
    RefreshCount();
}

void TfrmSupFltBase::SelectAllLines(bool select) {
    if (select)
        lstFilter->selectAll();
    else
        lstFilter->clearSelection();
    RefreshCount();
}

void TfrmSupFltBase::FlipSelected(bool toDelete) {
    const QChar mark = toDelete ? QLatin1Char('D') : QLatin1Char('K');
    for (int row : SelectedRows()) {
        const QModelIndex index = Conditions->index(row);
        QString line = index.data().toString();
        if (line.startsWith(QLatin1Char('K')) || line.startsWith(QLatin1Char('D'))) {
            line[0] = mark;
            Conditions->setData(index, line);
        }
    }
    if (const int row = SelectedRow(); row >= 0) ShowLine(Conditions->index(row).data().toString());
}

void TfrmSupFltBase::ImportText() {
    const QString file = SelectOpenFile(QStringLiteral("文本文件(*.Txt)|*.Txt"), QString());
    if (file.isEmpty()) return;
    // A list of conditions is small; a file far larger is refused unread.
    AppendLines(SplitLines(QString::fromStdString(DecodeText(ReadFileBytes(file.toStdString(), kMaxSettingsFileBytes)))));
}

void TfrmSupFltBase::AppendLines(const QStringList& lines) {
    if (lines.isEmpty()) return;
    const int first = LineCount();
    Conditions->insertRows(first, static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i) Conditions->setData(Conditions->index(first + i), lines[i]);
    RefreshCount();
}

void TfrmSupFltBase::AddPrevIndicator() {
    TShareFuncUi::ShowInfo(QStringLiteral("该过滤条件不支持该操作!"), this);
    throw SilentAbort();
}

void TfrmSupFltBase::AddAllPrevIndicators() { AddPrevIndicator(); }

void TfrmSupFltBase::BatchHelperClick() {
    if (!WindowHooks().BatFltSetDialog) return;
    if (LineCount() == 0) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，当前过滤条件为空！"), this);
        return;
    }
    TBatFltSet in;
    TBatFltSet set;
    if (WindowHooks().BatFltSetDialog(in, set) != TDialogAnswer::Confirmed) return;
    std::unique_ptr<TFilter> filter = CreateFilter();
    if (!filter) return;
    std::vector<std::string> lines;
    for (const QString& l : Lines()) lines.push_back(l.toStdString());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int32_t n = 0;
    try {
        n = filter->RunBatchUpdate(lines, set, DialogFilterContext());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    QStringList updated;
    for (const std::string& l : lines) updated << QString::fromStdString(l);
    Conditions->setStringList(updated);
    RefreshCount();
    if (n > 0) {
        SelectLine(0);
        TShareFuncUi::ShowInfo(QStringLiteral("批量过滤助手完成，本次成功更新 %1 条过滤条件的参数值！").arg(n), this);
    }
}

void TfrmSupFltBase::UseFltAssistant(bool available) {
    btnHisFlt->show();
    EnableByHook(btnHisFlt, available);
}

// ---------------------------------------------------------------------------
// IHisCond: no lines of this editor's own.

std::string TfrmSupFltBase::FixedPosCond(const std::string&, const std::string&) { return {}; }
std::string TfrmSupFltBase::SeqCombCond(const std::string&, int, int) { return {}; }
std::string TfrmSupFltBase::TypeCombCond(const std::string&, const std::string&, const std::string&) { return {}; }
std::string TfrmSupFltBase::GroupCombCond(const std::string&, const std::string&, const std::string&) { return {}; }

void TfrmSupFltBase::RunCurrentLineAssistant(IHelp& cb, const QString& caption, QString& assistLine) {
    const QString line = GetCurrentLine();
    if (line.trimmed().isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("请先设置一个过滤条件并在右侧过滤条件窗体进行选择!"), this);
        return;
    }
    assistLine = line;
    RunValueAssistant(cb, caption, line);
}

std::string TfrmSupFltBase::JoinHisLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        if (!out.empty()) out += "\r\n";
        out += line;
    }
    return out;
}

bool TfrmSupFltBase::ImportLinesFrom(const std::function<QStringList()>& read) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList lines;
    bool ok = true;
    try {
        lines = read();
    } catch (const std::exception&) {
        ok = false;
    }
    QApplication::restoreOverrideCursor();
    if (!ok) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
        return false;
    }
    AppendLines(lines);
    return true;
}

bool TfrmSupFltBase::ImportLinesFrom(const std::function<std::vector<std::string>()>& read) {
    return ImportLinesFrom(std::function<QStringList()>([&read] {
        QStringList out;
        for (const std::string& line : read()) out << QString::fromStdString(line);
        return out;
    }));
}

}  // namespace vek
