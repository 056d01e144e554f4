// Panel ② of the main window: the filter area and the filter pass.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "app/common/frm_progress.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/main/fra_comm_flt.h"
#include "app/main/frm_main_base.h"
#include "engine/chip/undo.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/filter/dll_filter.h"
#include "engine/filter/filter_factory.h"
#include "engine/main/filter_pass.h"
#include "engine/main/result_edit.h"
#include "engine/main/system_settings.h"

namespace vek {

namespace {


// Builds the filter panel of the main window, keeps its controls and the plan in m_area in step,
// and runs the filter pass over the current bet list. State moves in two directions:
// ReadFilterArea copies controls into m_area and ShowFilterArea copies it back, so an operation on
// the plan reads first, changes m_area, then shows. CreateFilterPanel lays out the tabs,
// BindFilterRows and BuildFilterPanel fill in what they need, and BuildRowTab makes a tab's rows
// late, so code touching rows must accept empty ones. FilterClick turns the plan into filters in
// m_filterFactory and hands them to RunFilter, which checks the list, prepares the set, runs the
// pass and shows the result.
QString TabTitle(TFilterTab tab) {
    switch (tab) {
        case TFilterTab::AdvancedA: return QStringLiteral("高级A");
        case TFilterTab::AdvancedB: return QStringLiteral("高级B");
        case TFilterTab::Plugins: return QStringLiteral("过滤插件");
    }
    return {};
}

}  // namespace

// Makes the panel's frame only: the common tab stays an empty page and the row tabs hold no rows
// yet. The order of the tabs matters, as BuildFilterPanel looks up the common page by index 0.
QWidget* TfrmMainBase::CreateFilterPanel() {
    auto* panel = new TWorkPanel(QStringLiteral("② 设置过滤条件并过滤"));
    panel->setObjectName(QStringLiteral("pnlFilter"));
    pgcFilter = new QTabWidget(panel);
    pgcFilter->setObjectName(QStringLiteral("pgcFilter"));
    auto* common = new QWidget;
    common->setObjectName(QStringLiteral("tabCommon"));
    auto* cv = new QVBoxLayout(common);
    cv->setContentsMargins(0, 0, 0, 0);
    pgcFilter->addTab(common, QStringLiteral("常用过滤"));
    pgcFilter->addTab(CreateRowTab(TFilterTab::AdvancedA, &m_scrollA), TabTitle(TFilterTab::AdvancedA));
    pgcFilter->addTab(CreateRowTab(TFilterTab::AdvancedB, &m_scrollB), TabTitle(TFilterTab::AdvancedB));
    pgcFilter->addTab(CreateRowTab(TFilterTab::Plugins, &m_scrollDll), TabTitle(TFilterTab::Plugins));
    panel->Content()->addWidget(pgcFilter, 1);

    auto* tol = new QHBoxLayout;
    chkTotalErr = new QCheckBox(panel);
    chkTotalErr->setObjectName(QStringLiteral("chkTotalErr"));
    chkTotalErr->setToolTip(QStringLiteral("启用总容错"));
    cbxTotalErr1 = new QComboBox(panel);
    cbxTotalErr1->setObjectName(QStringLiteral("cbxTotalErr1"));
    cbxTotalErr2 = new QComboBox(panel);
    cbxTotalErr2->setObjectName(QStringLiteral("cbxTotalErr2"));
    for (QComboBox* c : {cbxTotalErr1, cbxTotalErr2}) {
        c->setEnabled(false);
        c->setMinimumWidth(56);
        c->setMaxVisibleItems(20);
    }
    for (QComboBox* c : {cbxTotalErr1, cbxTotalErr2}) {
        // Remembers the last pair of indexes in which the lower bound does not exceed the upper. A
        // crossed pair is not recorded, which leaves TotalBoundChosen something valid to go back
        // to.
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (cbxTotalErr1->currentText().toInt() > cbxTotalErr2->currentText().toInt()) return;
            m_totalMinIndex = cbxTotalErr1->currentIndex();
            m_totalMaxIndex = cbxTotalErr2->currentIndex();
        });
        // The activated signal comes from the user's choice only, so bounds set by code never
        // raise the warning. Qt sends it after currentIndexChanged, when the handler above has
        // already accepted or skipped the new pair.
        connect(c, &QComboBox::activated, this, Guarded([this, c] { TotalBoundChosen(c); }));
    }
    // Filled after the connections, so that setting the default bounds also records them as the
    // first valid pair.
    FillToleranceCombos();
    connect(chkTotalErr, &QCheckBox::clicked, this, Guarded([this] { TotalToleranceTicked(); }));
    auto* label = new QLabel(QStringLiteral("≤总容错≤"), panel);
    tol->addWidget(chkTotalErr);
    tol->addWidget(cbxTotalErr1);
    tol->addWidget(label);
    tol->addWidget(cbxTotalErr2);
    tol->addStretch(1);
    panel->Content()->addLayout(tol);

    auto* row = new QHBoxLayout;
    row->addWidget(MakeMenuButton(QStringLiteral("操作列表"), popFilter, panel));
    row->addStretch(1);
    btnFilter = new QPushButton(QStringLiteral("过滤 >>"), panel);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setAutoDefault(false);
    btnFilter->setMinimumHeight(26);
    btnFilter->setMinimumWidth(90);
    btnFilter->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The button goes through the shared action instead of calling FilterClick itself, so that
    // action has to exist before this panel is created.
    connect(btnFilter, &QPushButton::clicked, Action("actFilter"), &QAction::trigger);
    row->addWidget(btnFilter);
    panel->Content()->addLayout(row);
    panel->setMinimumWidth(330);
    return panel;
}

// Returns the page and hands its scroll area back through area, which must not be null.
// BuildRowTab later finds the row host through that scroll area.
QWidget* TfrmMainBase::CreateRowTab(TFilterTab tab, QScrollArea** area) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("全选"), page);
    auto* tol = new QPushButton(QStringLiteral("容错"), page);
    for (QPushButton* b : {all, tol}) {
        b->setAutoDefault(false);
        b->setFixedHeight(22);
    }
    // The suffix keeps the object names of the three tabs apart, for example btnSelectAllA,
    // btnSelectAllB and btnSelectAllDll.
    const QString suffix = tab == TFilterTab::AdvancedA ? QStringLiteral("A")
                           : tab == TFilterTab::AdvancedB ? QStringLiteral("B")
                                                          : QStringLiteral("Dll");
    all->setObjectName(QStringLiteral("btnSelectAll") + suffix);
    tol->setObjectName(QStringLiteral("btnCanErr") + suffix);
    // Both buttons share SetRowChecks: false works on the rows' condition ticks, true on their
    // tolerance ticks.
    connect(all, &QPushButton::clicked, this, Guarded([this, tab] { SetRowChecks(tab, false); }));
    connect(tol, &QPushButton::clicked, this, Guarded([this, tab] { SetRowChecks(tab, true); }));
    buttons->addWidget(new QLabel(tab == TFilterTab::Plugins ? QStringLiteral("已注册的过滤插件")
                                                             : QStringLiteral("过滤条件"),
                                  page));
    buttons->addStretch(1);
    buttons->addWidget(all);
    buttons->addWidget(tol);
    v->addLayout(buttons);

    // The rows come when the tab is first shown (BuildRowTab): the three
    // tabs hold some two hundred widgets that a start would otherwise make,
    // polish and measure for a page nobody sees yet.
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scb") + suffix);
    scroll->setWidgetResizable(true);
    auto* host = new QWidget;
    auto* rows = new QVBoxLayout(host);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(4);
    // This stretch has to stay the last item: it pushes the rows to the top, and new rows are
    // inserted at count() - 1, just before it.
    rows->addStretch(1);
    // The host already has its layout here, as QScrollArea requires of a widget handed to it. The
    // scroll area owns the host from now on.
    scroll->setWidget(host);
    // The scroll area stays a direct child of the page; FilterTabShown recognises a tab by
    // comparing that parent with the page shown.
    v->addWidget(scroll, 1);
    *area = scroll;
    return page;
}

// Null until CreateRowTab has run for the tab, which is why the callers that may come early test
// the result.
QScrollArea* TfrmMainBase::RowTabArea(TFilterTab tab) const {
    switch (tab) {
        case TFilterTab::AdvancedA: return m_scrollA;
        case TFilterTab::AdvancedB: return m_scrollB;
        case TFilterTab::Plugins: return m_scrollDll;
    }
    return nullptr;
}

bool TfrmMainBase::RowTabBuilt(TFilterTab tab) const { return m_rowTabBuilt[static_cast<size_t>(tab)]; }

// Matches by page rather than by index, so the common page, or index -1 with no page at all,
// simply builds nothing.
void TfrmMainBase::FilterTabShown(int index) {
    QWidget* page = pgcFilter->widget(index);
    for (TFilterTab tab : {TFilterTab::AdvancedA, TFilterTab::AdvancedB, TFilterTab::Plugins})
        if (RowTabArea(tab) && RowTabArea(tab)->parentWidget() == page) BuildRowTab(tab);
}

// Builds a tab's rows once and fills them from m_area; later calls return at once. A tab that
// became current before m_shown was set is left unbuilt and needs another call afterwards.
void TfrmMainBase::BuildRowTab(TFilterTab tab) {
    // The rows are made only once the window has read its settings: their
    // state comes from the area, which FirstShow fills.
    if (RowTabBuilt(tab) || !m_shown || !RowTabArea(tab)) return;
    // Set before the rows are made, so a nested call for the same tab cannot build them twice.
    m_rowTabBuilt[static_cast<size_t>(tab)] = true;
    QWidget* host = RowTabArea(tab)->widget();
    if (tab == TFilterTab::Plugins) {
        BuildDllRows();
        // BuildDllRows makes controls without their state, so it is shown here. The double bound
        // keeps the walk inside both lists.
        for (size_t i = 0; i < DllRows.size() && i < m_area.Dll.size(); ++i)
            ShowRowState(DllRows[i], m_area.Dll[i].State);
    } else {
        auto* layout = static_cast<QVBoxLayout*>(host->layout());
        for (const TSupRowDef& def : kSupRows) {
            if (def.Tab != tab) continue;
            // Rows are numbered from 1 while SupRows and m_area.Sup count from 0: row 5 is
            // chkSupFlt5 and lives at index 4. Every def.Row must therefore lie between 1 and
            // kSupRowCount.
            const int r = def.Row;
            TFilterRow row = MakeFilterRow(Q(def.Caption), Q(def.FilterName), host);
            row.RowCheck->setObjectName(QStringLiteral("chkSupFlt%1").arg(r));
            row.RowEdit->setObjectName(QStringLiteral("edtSupFlt%1").arg(r));
            row.RowButton->setObjectName(QStringLiteral("btnSupFlt%1").arg(r));
            row.TolCheck->setObjectName(QStringLiteral("chkSupErr%1").arg(r));
            // Goes in before the closing stretch: with three rows present the layout counts four
            // items, and the new line lands at index 3, after the third row.
            layout->insertWidget(layout->count() - 1, row.Line);
            // The handler keeps the row number and looks the row up when clicked. A reference to
            // the local row would dangle once this loop moves on.
            connect(row.RowCheck, &QCheckBox::clicked, this, Guarded([this, r] { RowCheckClicked(SupRows[r - 1]); }));
            connect(row.RowButton, &QToolButton::clicked, this, Guarded([this, r] { SupRowEditClick(r); }));
            // textEdited reports typing only, so filling the edit from m_area through setText does
            // not mark the plan as modified.
            if (r == 1) connect(row.RowEdit, &QLineEdit::textEdited, this, [] { ProjModified = true; });
            SupRows[r - 1] = row;
            ShowRowState(row, m_area.Sup[r - 1]);
        }
    }
    // Made in a page that is already on screen, the rows are shown at once.
    if (host->isVisible())
        for (QWidget* line : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) line->show();
    // Both refreshes come after the states are shown, since the tolerance boxes are enabled
    // according to the row ticks just set.
    RefreshRowEditors();
    RefreshToleranceBoxes();
}

// Needs pgcFilter, so it comes after CreateFilterPanel. It must also come before any row is built:
// assign replaces every entry, and rows already made would lose their place. An empty entry has a
// null RowCheck, the mark by which the other methods skip it.
void TfrmMainBase::BindFilterRows() {
    // Every row's place; a tab's rows fill theirs when it is first shown.
    SupRows.assign(kSupRowCount, TFilterRow{});
    connect(pgcFilter, &QTabWidget::currentChanged, this, Guarded([this](int index) { FilterTabShown(index); }));
}

// Completes the panel once AppIni can be read. The plug-in rows are loaded into m_area first,
// because the plug-in controls, the function menu and the items of the tolerance combos are all
// derived from it.
void TfrmMainBase::BuildFilterPanel() {
    auto* host = pgcFilter->widget(0);
    CommFrame = new TfrmCommFlt(host);
    host->layout()->addWidget(CommFrame);
    m_area.BuildPluginRows(*AppIni);
    if (RowTabBuilt(TFilterTab::Plugins)) BuildDllRows();
    BuildFuncPluginMenu();
    FillToleranceCombos();
    RefreshRowEditors();
    RefreshToleranceBoxes();
    // A faulty registration does not stop the start: the status field carries a short notice and
    // its tooltip lists the errors, one to a line.
    if (!m_area.RegistrationErrors.empty()) {
        QString text = QStringLiteral("以下插件注册信息有误，未能加载：");
        for (const std::string& e : m_area.RegistrationErrors) text += QStringLiteral("\r\n") + QString::fromStdString(e);
        stpInfo->setText(QStringLiteral("插件注册信息有误"));
        stpInfo->setToolTip(text);
    }
}

// Remakes the plug-in controls so that DllRows[i] belongs to m_area.Dll[i]. Ticks and conditions
// are not filled in; the caller shows them afterwards, through ShowRowState or ShowFilterArea.
void TfrmMainBase::BuildDllRows() {
    QWidget* host = m_scrollDll->widget();
    auto* layout = static_cast<QVBoxLayout*>(host->layout());
    // Destroying a line also takes it out of the layout. The pointers in DllRows are dead from
    // here until the list is cleared.
    for (TFilterRow& row : DllRows) delete row.Line;
    DllRows.clear();
    for (size_t i = 0; i < m_area.Dll.size(); ++i) {
        const TDllRow& dll = m_area.Dll[i];
        TFilterRow r = MakeFilterRow(QString::fromStdString(dll.Name), QString::fromStdString(dll.Name), host);
        r.RowCheck->setObjectName(QStringLiteral("chkDllFlt%1").arg(i));
        r.RowEdit->setObjectName(QStringLiteral("edtDllFlt%1").arg(i));
        // A plug-in's condition cannot be typed here; it comes from the plug-in's own editor,
        // opened by DllRowEditClick.
        r.RowEdit->setReadOnly(true);
        r.RowButton->setObjectName(QStringLiteral("btnDllFlt%1").arg(i));
        r.RowButton->setProperty("Hint", QString::fromStdString(dll.ButtonHint()));
        r.TolCheck->setObjectName(QStringLiteral("chkDllErr%1").arg(i));
        r.RowCheck->setProperty("Hint", QString::fromStdString(dll.Name));
        layout->insertWidget(layout->count() - 1, r.Line);
        DllRows.push_back(r);
        // The index is captured, not the row: push_back may move the entries of DllRows, and a
        // reference taken now could go stale.
        const int index = static_cast<int>(i);
        connect(r.RowCheck, &QCheckBox::clicked, this, Guarded([this, index] { RowCheckClicked(DllRows[index]); }));
        connect(r.RowButton, &QToolButton::clicked, this, Guarded([this, index] { DllRowEditClick(index); }));
    }
    // A plug-in names itself: its caption gets the room it needs (within
    // reason; the tooltip holds the whole name), the same for every row so
    // the edits line up.
    int width = 0;
    for (const TFilterRow& r : DllRows) width = std::max(width, r.RowCheck->sizeHint().width());
    width = std::min(width, 260);
    // The common width gives way to a caption's larger minimum. Captions wanting 120, 180 and 300
    // give 300, cut to 260, and each box becomes 260 wide unless its own minimum is greater.
    for (const TFilterRow& r : DllRows) r.RowCheck->setFixedWidth(std::max(r.RowCheck->minimumWidth(), width));
}

// Reloads the registered plug-ins without losing the user's settings. The controls must be read
// first, since the steps below replace the plug-in rows and reset the tolerance bounds.
void TfrmMainBase::RebuildPluginRows() {
    ReadFilterArea();
    std::map<std::string, TFilterRowState> kept;
    // States are carried over by plug-in name, so a changed order does no harm and a removed
    // plug-in drops out. If two rows share a name, the later one's state is kept for both.
    for (const TDllRow& row : m_area.Dll) kept[row.Name] = row.State;
    m_area.BuildPluginRows(*AppIni);
    for (TDllRow& row : m_area.Dll)
        if (const auto it = kept.find(row.Name); it != kept.end()) row.State = it->second;
    if (RowTabBuilt(TFilterTab::Plugins)) BuildDllRows();
    BuildFuncPluginMenu();
    FillToleranceCombos();
    // The combos offer one item per plug-in row more or less now.
    const int last = static_cast<int>(m_area.ToleranceItems().size()) - 1;
    m_area.TotalMin = std::min(m_area.TotalMin, last);
    m_area.TotalMax = std::min(m_area.TotalMax, last);
    // Puts the kept states into the new rows and brings back the bounds that FillToleranceCombos
    // has just set to their defaults.
    ShowFilterArea();
    RefreshRowEditors();
}

// Each entry carries what FuncPluginClick needs: the path of the plug-in in Hint, and a Tag of 0,
// without which the click is ignored. Clearing the menu deletes its old actions and their
// connections with them.
void TfrmMainBase::BuildFuncPluginMenu() {
    menuFuncPlugins->clear();
    for (const TFuncPluginItem& item : m_area.FuncPlugins) {
        QAction* a = menuFuncPlugins->addAction(QString::fromStdString(item.Caption));
        a->setProperty("Hint", QString::fromStdString(item.DllPath));
        a->setProperty("Tag", 0);
        connect(a, &QAction::triggered, this, Guarded([this, a] { FuncPluginClick(a); }));
    }
    // Shown once something is registered: an empty submenu would be a dead end.
    menuFuncPlugins->menuAction()->setVisible(!m_area.FuncPlugins.empty());
}

void TfrmMainBase::FillToleranceCombos() {
    QStringList items;
    for (const std::string& s : m_area.ToleranceItems()) items << QString::fromStdString(s);
    for (QComboBox* c : {cbxTotalErr1, cbxTotalErr2}) {
        // While the items are swapped the combo passes through index -1 and 0; blocked signals
        // keep those from being recorded as valid bounds. The block ends with each turn of the
        // loop, so the defaults set below are reported.
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(items);
    }
    cbxTotalErr1->setCurrentIndex(0);
    // The default upper bound is index 4, or the last item of a shorter list: with three items it
    // is index 2.
    cbxTotalErr2->setCurrentIndex(std::min(4, cbxTotalErr2->count() - 1));
}

// A row's tolerance box is usable only while the row and the total tolerance are both ticked. Only
// the enabling changes; the tick itself stays, and returns to use when both are on again.
void TfrmMainBase::RefreshToleranceBoxes() {
    const bool total = chkTotalErr->isChecked();
    if (CommFrame) CommFrame->SetTotalTolOn(total);
    for (auto* rows : {&SupRows, &DllRows})
        for (TFilterRow& row : *rows)
            if (row.RowCheck) row.TolCheck->setEnabled(row.RowCheck->isChecked() && total);
}

// Reached by the user's click only, since setChecked does not send clicked. Loading a plan into
// the rows therefore does not mark it as modified.
void TfrmMainBase::RowCheckClicked(TFilterRow& row) {
    row.RowEdit->setEnabled(row.RowCheck->isChecked());
    RefreshToleranceBoxes();
    ProjModified = true;
}

// The toggle works on m_area, not on the controls. Without the read before it, ShowFilterArea
// would overwrite conditions typed since the last read.
void TfrmMainBase::SetRowChecks(TFilterTab tab, bool tolerance) {
    ReadFilterArea();
    m_area.ToggleTab(tab, tolerance);
    ShowFilterArea();
    ProjModified = true;
}

// The condition is taken even from an unticked row, so switching a row off does not lose its text.
void TfrmMainBase::ReadRowState(const TFilterRow& row, TFilterRowState& state) {
    if (!row.RowCheck) return;  // a tab not shown yet: the area keeps the state
    state.Checked = row.RowCheck->isChecked();
    state.Condition = row.RowEdit->text().toStdString();
    state.Tolerant = row.TolCheck->isChecked();
}

void TfrmMainBase::ShowRowState(const TFilterRow& row, const TFilterRowState& state) {
    if (!row.RowCheck) return;
    row.RowCheck->setChecked(state.Checked);
    row.RowEdit->setText(QString::fromStdString(state.Condition));
    row.RowEdit->setEnabled(state.Checked);
    row.TolCheck->setChecked(state.Tolerant);
}

// The controls into the area's state.
void TfrmMainBase::ReadFilterArea() {
    for (int r = 1; r <= kSupRowCount && r <= static_cast<int>(SupRows.size()); ++r)
        ReadRowState(SupRows[r - 1], m_area.Sup[r - 1]);
    // Before the plug-in tab is built DllRows is empty, so the loop does nothing and m_area.Dll
    // keeps its states.
    for (size_t i = 0; i < DllRows.size() && i < m_area.Dll.size(); ++i) ReadRowState(DllRows[i], m_area.Dll[i].State);
    if (CommFrame) {
        m_area.CommCondition = CommFrame->GetConditionText().toStdString();
        m_area.CommTolNames = CommFrame->GetToleranceText().toStdString();
    }
    m_area.TotalChecked = chkTotalErr->isChecked();
    // A bound is replaced only when the combo shows a number. A blank combo fails the conversion,
    // and the value held in m_area stays.
    bool ok = false;
    const int mn = cbxTotalErr1->currentText().toInt(&ok);
    if (ok) m_area.TotalMin = mn;
    const int mx = cbxTotalErr2->currentText().toInt(&ok);
    if (ok) m_area.TotalMax = mx;
}

// The area's state into the controls.
void TfrmMainBase::ShowFilterArea() {
    for (int r = 1; r <= kSupRowCount && r <= static_cast<int>(SupRows.size()); ++r)
        ShowRowState(SupRows[r - 1], m_area.Sup[r - 1]);
    for (size_t i = 0; i < DllRows.size() && i < m_area.Dll.size(); ++i) ShowRowState(DllRows[i], m_area.Dll[i].State);
    if (CommFrame) {
        // An empty condition clears the common rows instead of being passed on as a text.
        if (m_area.CommCondition.empty())
            CommFrame->ClearRows();
        else
            CommFrame->SetConditionText(QString::fromStdString(m_area.CommCondition));
        CommFrame->SetToleranceText(QString::fromStdString(m_area.CommTolNames));
    }
    chkTotalErr->setChecked(m_area.TotalChecked);
    cbxTotalErr1->setEnabled(m_area.TotalChecked);
    cbxTotalErr2->setEnabled(m_area.TotalChecked);
    // findText gives -1 for a number not offered, which shows the combo blank. The pair may cross
    // for a moment: going from 0 and 4 to 6 and 8, the state 6 and 4 is not recorded, then 6 and 8
    // is.
    cbxTotalErr1->setCurrentIndex(cbxTotalErr1->findText(QString::number(m_area.TotalMin)));
    cbxTotalErr2->setCurrentIndex(cbxTotalErr2->findText(QString::number(m_area.TotalMax)));
    RefreshToleranceBoxes();
}

// The returned reference is to the live m_area, so its contents change with later reads and edits;
// a caller that needs a snapshot has to copy it.
const TFilterArea& TfrmMainBase::FilterAreaState() {
    ReadFilterArea();
    return m_area;
}

// Reads the controls first, so the filters are made from what is on screen at this moment. False
// without a factory, or when m_area cannot build the set.
bool TfrmMainBase::BuildFilterSet() {
    if (!m_filterFactory) return false;
    ReadFilterArea();
    return m_area.BuildFilterSet(*m_filterFactory);
}

// Whatever the file does not replace keeps its present value on screen, as the controls are read
// before the load. True says that a factory was there and the load was called.
bool TfrmMainBase::LoadFilterSet(const std::string& fileName) {
    if (!m_filterFactory) return false;
    ReadFilterArea();
    m_area.LoadFilterSet(fileName, *m_filterFactory);
    ShowFilterArea();
    return true;
}

// Shows the warning itself when the save fails with a reason, so a caller need not report that
// case again.
bool TfrmMainBase::SaveFilterSet(const std::string& fileName) {
    if (!m_filterFactory) return false;
    ReadFilterArea();
    std::string error;
    const bool ok = m_area.SaveFilterSet(fileName, *m_filterFactory, &error);
    if (!ok && !error.empty()) TShareFuncUi::ShowWarning(QString::fromStdString(error), this);
    return ok;
}

// Gives -1 when there is no factory.
int TfrmMainBase::FindFilterIndex(const std::string& name) const {
    return m_filterFactory ? TFilterArea::FindFilterIndex(*m_filterFactory, name) : -1;
}

// Edits the condition of row, counted from 1, through its filter's own editor. The filter's name
// comes from the Hint property of the row's button.
void TfrmMainBase::SupRowEditClick(int row) {
    if (!m_filterFactory) return;
    TFilterRow& r = SupRows[row - 1];
    CurChipCode = GetCodes();
    const std::string name = r.RowButton->property("Hint").toString().toStdString();
    TFilter* filter = m_filterFactory->FindOrCreate(name);
    if (!filter) return;
    // The edit may hold a stored form of a long condition. It is expanded for the editor and put
    // back through StoreLongCondition, and only if the editor reports acceptance; otherwise the
    // row's text stays as it was.
    filter->CondText = m_filterFactory->ExpandCondition(r.RowEdit->text().toStdString());
    if (filter->EditCondition())
        r.RowEdit->setText(QString::fromStdString(m_filterFactory->StoreLongCondition(filter->CondText, filter->Name)));
}

void TfrmMainBase::DllRowEditClick(int index) {
    if (!m_filterFactory || index >= static_cast<int>(m_area.Dll.size())) return;
    CurChipCode = GetCodes();
    const TDllRow& dll = m_area.Dll[index];
    // A registration whose file is missing or is a folder has nothing to
    // edit: the user is told why at once, in the words the filter pass would
    // use, instead of a button that does nothing.
    if (dll.DllPath.empty() || !FileExists(dll.DllPath)) {
        TShareFuncUi::ShowInfo(QString::fromStdString(TDllFilter::LoadFault(dll.Name, dll.DllPath)), this);
        return;
    }
    // Making a plug-in filter that cannot load reports why (the plug-in
    // report); a filter made so before says it again here.
    const bool madeBefore = m_filterFactory->Find(dll.Name) != nullptr;
    TFilter* filter = m_filterFactory->FindOrAddDll(dll.Name, dll.DllPath);
    if (!filter) return;
    // Only a placeholder for an unloaded plug-in ends here. Any other filter, including a
    // placeholder of another kind, goes on to its editor.
    if (const auto* placeholder = dynamic_cast<const TPlaceholderFilter*>(filter);
        placeholder && placeholder->Kind() == TPlaceholderFilter::TKind::UnloadedPlugin) {
        if (madeBefore) TShareFuncUi::ShowInfo(QString::fromStdString(placeholder->Reason()), this);
        return;
    }
    TFilterRow& r = DllRows[index];
    filter->CondText = m_filterFactory->ExpandCondition(r.RowEdit->text().toStdString());
    if (filter->EditCondition())
        r.RowEdit->setText(QString::fromStdString(m_filterFactory->StoreLongCondition(filter->CondText, filter->Name)));
}

void TfrmMainBase::ClearFilterClick() {
    if (TShareFuncUi::AskQuestion(QStringLiteral("您确实要清空当前过滤设置么?"), QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::NoButton, this) != QMessageBox::Yes)
        return;
    ReadFilterArea();
    m_area.Clear();
    ShowFilterArea();
    // An emptied plan counts as unmodified, unlike the other changes made through this panel.
    ProjModified = false;
}

// Undo is enabled only after a completed pass. The message is shown only if ShowFltInfo allows it,
// so whatever the user must hear regardless is told inside RunFilter.
void TfrmMainBase::FilterClick() {
    std::string message;
    if (BuildFilterSet()) {
        if (RunFilter(message)) SetUndoEnabled(true);
    } else {
        message = "对不起，生成过滤对象时发生错误！";
    }
    if (ShowFltInfo && !message.empty()) TShareFuncUi::ShowInfo(QString::fromStdString(message), this);
}

// True only when the pass ran to its end; a cancelled, failed or refused pass gives false. The
// message is left for the caller to show, and is empty when the matter has already been told here.
bool TfrmMainBase::RunFilter(std::string& message) {
    message.clear();
    if (!m_filterFactory) return false;
    // Whether there are bets to judge is the file's to say: a damaged list is
    // told as damaged, aloud, whatever ShowFltInfo says.
    const TListState list = ReadListState();
    // Tested before the page count, so that a damaged list is not reported as one without bets.
    if (TellDamagedList(list)) return false;
    if (list.Pages == 0) {
        message = MissingFileText(CurTZFile, TFilterPass::kNoBetsRun);
        return false;
    }
    // Bets of another lottery would be judged by rules they were not made
    // for: refused aloud, whatever ShowFltInfo says.
    if (RefusedForeignList("过滤")) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes the wait cursor back on every way out of the function, exceptions included. Qt stacks
    // override cursors, so each restore below must be matched by a new set before the scope ends.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } back;
    bool ran = false;
    if (m_filterFactory->GetCount() == 0) {
        message = TFilterPass::kNoFilters;
    } else {
        TFilterContext ctx = MakeFilterContext();
        ctx.Warn = [this](const std::string& w) { TShareFuncUi::ShowWarning(QString::fromStdString(w), this); };
        // The question is asked under the normal cursor, and the wait cursor is set again before
        // returning, which keeps the cursor stack balanced for CursorBack.
        const auto ask = [this](const std::string& q) {
            QApplication::restoreOverrideCursor();
            const bool yes = TShareFuncUi::AskQuestion(QString::fromStdString(q), QMessageBox::Yes | QMessageBox::No,
                                                       QMessageBox::NoButton, this) == QMessageBox::Yes;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return yes;
        };
        // Preparation can end in three ways: success goes on to the pass, a refusal without text
        // gets the standard message for the caller, and a refusal with its own text is shown here
        // and then cleared so it is not told twice.
        if (!TFilterPass::PrepareSet(*m_filterFactory, ctx, ask, &message)) {
            if (message.empty()) message = TFilterPass::kPrepareRefused;
            // Filters with no past draw to judge by: refused aloud, whatever
            // ShowFltInfo says, as the user asked nothing that could explain it.
            if (message != TFilterPass::kPrepareRefused) {
                QApplication::restoreOverrideCursor();
                TShareFuncUi::ShowWarning(QString::fromStdString(message), this);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                message.clear();
            }
        } else {
            // Warnings are shown during preparation only; the pass runs without this callback.
            ctx.Warn = nullptr;
            TFilterPassOptions options;
            options.CurTZFile = CurTZFile;
            options.FltTZFile = FltTZFile;
            options.TempTZFile = TempTZFile;
            options.Lottery = CurLottery;
            options.UncombineBeforeFlt = TSystemSettings::ReadUncombineBeforeFlt(*AppIni);
            // Only lent to the pass: m_undo stays the owner.
            options.Undo = m_undo.get();
            options.UndoDepth = TSystemSettings::UndoDepth(*AppIni);
            // Holds because PrepareSet has just succeeded on this same factory and context.
            options.Prepared = true;
            TFilterPassResult result;
            // Whose bets the removed ones are, taken before the pass: a list
            // it empties becomes the current lottery's.
            const TLotteryInfo whose = ListLottery();
            RunLoop(
                [&](IProgress& progress) {
                    // The progress object belongs to this call, so its address goes into a copy
                    // and the outer options never keep it.
                    TFilterPassOptions o = options;
                    o.Progress = &progress;
                    result = TFilterPass::FilterPass(*m_filterFactory, ctx, {}, o);
                },
                QString::fromUtf8(TFilterPass::kProgressInfo));
            if (result.State == TFilterPassResult::Outcome::Failed) {
                // Closed before the warning, so the progress window does not stand beside the
                // message box. The failure is told here and message stays empty, so FilterClick
                // adds no second box.
                if (frmProgress) frmProgress->close();
                TShareFuncUi::ShowWarning(QString::fromStdString(result.Message), this);
            } else {
                message = result.Message;
            }
            // Both outcomes rewrote "~FltTZ.vek"; a later change of lottery
            // must not read those bets by another lottery's rules.
            if (result.State == TFilterPassResult::Outcome::Done ||
                result.State == TFilterPassResult::Outcome::Cancelled)
                NoteRemovedLottery(whose);
            ShowResultPage(std::string(), 1, true);
            // Set after the page is shown, so these words are the last written to the list's
            // status.
            switch (result.State) {
                case TFilterPassResult::Outcome::Done: SetListStatus(QStringLiteral("过滤完毕")); break;
                case TFilterPassResult::Outcome::Cancelled:
                    SetListStatus(QStringLiteral("过滤已取消，投注结果未变"));
                    break;
                case TFilterPassResult::Outcome::Failed:
                    SetListStatus(QStringLiteral("过滤失败，投注结果未变"));
                    break;
                default: break;  // nothing ran: the line still describes the list
            }
            ran = result.State == TFilterPassResult::Outcome::Done;
        }
    }
    if (frmProgress) frmProgress->close();
    return ran;
}

// Runs the plug-in on the current list file, with this window's native handle passed along.
// Nothing happens for an entry whose Tag is not 0 or while m_resultLib is missing.
void TfrmMainBase::FuncPluginClick(QAction* item) {
    if (item->property("Tag").toInt() != 0 || !m_resultLib) return;
    // Another lottery's bets are not handed over as the current one's.
    if (RefusedForeignList("功能插件")) return;
    const std::string path = item->property("Hint").toString().toStdString();
    const TResultOutcome out = TResultEdit::RunFunctionPlugin(*m_resultLib, path, CurTZFile, m_undo.get(),
                                                              reinterpret_cast<void*>(winId()));
    if (frmProgress) frmProgress->close();
    if (!out.Message.empty()) ShowOutcome(out.Ok, out.Message);
    // The plug-in may have changed how many bets there are: the counters are
    // read again.
    ShowResultPage(std::string(), 1, true);
}

// The total tolerance's tick, by the user or by 总容错助手: the bounds and
// the rows' tolerance boxes follow it, and the plan has changed.
void TfrmMainBase::TotalToleranceTicked() {
    cbxTotalErr1->setEnabled(chkTotalErr->isChecked());
    cbxTotalErr2->setEnabled(chkTotalErr->isChecked());
    RefreshToleranceBoxes();
    ProjModified = true;
}

// Puts back only the combo just changed. With 2 and 6 set, choosing 8 as the minimum crosses the
// bounds, so the handler in CreateFilterPanel has kept the index of 2, and that is restored before
// the warning appears.
void TfrmMainBase::TotalBoundChosen(QComboBox* changed) {
    if (cbxTotalErr1->currentText().toInt() <= cbxTotalErr2->currentText().toInt()) return;
    changed->setCurrentIndex(changed == cbxTotalErr1 ? m_totalMinIndex : m_totalMaxIndex);
    TShareFuncUi::ShowWarning(QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！"), this);
}

// Changes all or nothing: both texts must be items of the combos, and both are looked up before
// the first control is touched. The order of the two is not tested here, so min must not exceed
// max.
bool TfrmMainBase::SetTotalTolerance(const QString& min, const QString& max) {
    const int lo = cbxTotalErr1->findText(min);
    const int hi = cbxTotalErr2->findText(max);
    if (lo < 0 || hi < 0) return false;
    chkTotalErr->setChecked(true);
    cbxTotalErr1->setCurrentIndex(lo);
    cbxTotalErr2->setCurrentIndex(hi);
    // Called by hand because setChecked does not send clicked, and the bounds, the rows' boxes and
    // ProjModified would otherwise not follow.
    TotalToleranceTicked();
    return true;
}

}  // namespace vek
