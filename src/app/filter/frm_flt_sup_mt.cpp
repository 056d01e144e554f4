#include "app/filter/frm_flt_sup_mt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/chip/frm_chip_edit.h"
#include "app/common/bet_set_service.h"
#include "app/common/frm_input.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/common/window_hooks.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/media_rows.h"
#include "engine/filter/sup_mt_filter.h"
#include "engine/main/filter_pass.h"
#include "engine/stat/xw_media.h"

namespace vek {

namespace {

enum Column { kColPick = 0, kColMedium, kColPrediction, kColMatch, kColTol, kColAction, kColumnCount };

const QString kMediaFilter = QStringLiteral("超级媒体文件(*.lsm)|*.lsm");
const QString kFltFilter = QStringLiteral("过滤设置文件(*.flt)|*.flt");
const QString kMediaFolder = QStringLiteral("data/mt/");
const QString kOpenFailed = QStringLiteral("打开文件失败！\r\n文件格式错误或文件已损坏！");
const QString kNoCondition = QStringLiteral("对不起，请先设置过滤条件！");


// A range combo: the counts a range can take (the range steps go up to 13).
QComboBox* RangeCombo(QWidget* parent, const char* name, int initial) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i <= 13; ++i) c->addItem(QString::number(i));
    c->setCurrentIndex(initial);
    return c;
}

QSpinBox* CountBox(QWidget* parent, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 100000);
    s->setEnabled(false);
    s->setMinimumWidth(70);
    return s;
}

// The index a combo shows for one end of a range: its value when listed,
// else none.
int RangeIndex(int v, const QComboBox* combo) { return v >= 0 && v < combo->count() ? v : -1; }

QString MediaFolder() {
    const std::string dir = JoinPath(ProgramFolder::Get(), "data/mt");
    QDir().mkpath(Q(dir));
    return Q(dir);
}

}  // namespace

TfrmFltSupMt::TfrmFltSupMt(QWidget* parent) : TfrmFltBase(parent) {
    setObjectName(QStringLiteral("frmFltSupMt"));
    setWindowTitle(QStringLiteral("超级媒体过滤"));
    BaseCaption = windowTitle();
    SetHelpContext(448);
    SetSupToleranceVisible(true);
    btnLoad->hide();
    btnSave->hide();
    for (QSpinBox* s : {edtCanErr1, edtCanErr2, edtCanSupErr1, edtCanSupErr2}) s->setRange(0, 100000);

    pgcFilter->setTabText(pgcFilter->indexOf(tabSettings), QStringLiteral(" 超级媒体过滤 "));
    BuildMediaPage();
    BuildBatchPage();
    BuildMenus();

    stbMT = new QStatusBar(this);
    stbMT->setObjectName(QStringLiteral("stbMT"));
    stbMT->setSizeGripEnabled(false);
    stbCount = new QLabel(stbMT);
    stbCount->setObjectName(QStringLiteral("stbCount"));
    stbMT->addWidget(stbCount, 1);
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) {
        v->setMenuBar(mnuMain);
        v->addWidget(stbMT);
    }

    // 确 定 checks the rows first.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, Guarded([this] { btnOK1Click(); }));
    connect(pgcFilter, &QTabWidget::currentChanged, this, Guarded([this](int index) { PageChanged(index); }));

    UpdateStatus();
    resize(820, 600);
}

TfrmFltSupMt::~TfrmFltSupMt() = default;

void TfrmFltSupMt::BuildMediaPage() {
    QWidget* page = tabSettings;
    lvwMT = new QTreeWidget(page);
    lvwMT->setObjectName(QStringLiteral("lvwMT"));
    lvwMT->setColumnCount(kColumnCount);
    lvwMT->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("媒体名称"), QStringLiteral("预测结果"),
                            QStringLiteral("匹配范围"), QStringLiteral("容错范围"), QStringLiteral("操作")});
    lvwMT->setRootIsDecorated(false);
    lvwMT->setUniformRowHeights(true);
    lvwMT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwMT->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwMT->header()->setStretchLastSection(false);
    lvwMT->header()->setSectionResizeMode(kColPrediction, QHeaderView::Stretch);
    lvwMT->setColumnWidth(kColPick, 50);
    lvwMT->setColumnWidth(kColMedium, 120);
    lvwMT->setColumnWidth(kColMatch, 80);
    lvwMT->setColumnWidth(kColTol, 80);
    lvwMT->setColumnWidth(kColAction, 60);
    SettingsArea()->addWidget(lvwMT, 1);

    auto* group = new QGroupBox(QStringLiteral("过滤设置"), page);
    group->setObjectName(QStringLiteral("grpSettings"));
    auto* g = new QGridLayout(group);
    cbxMTName = new QComboBox(group);
    cbxMTName->setObjectName(QStringLiteral("cbxMTName"));
    cbxMTName->setEditable(true);
    cbxMTName->addItems({QStringLiteral("彩民周刊"), QStringLiteral("足彩310"), QStringLiteral("足彩金手指"),
                         QStringLiteral("北京晚报"), QStringLiteral("球报球经"), QStringLiteral("体坛导报"),
                         QStringLiteral("中国体彩网"), QStringLiteral("体育时报"), QStringLiteral("羊城体育")});
    cbxMTName->setCurrentIndex(-1);
    cbxMTName->setMinimumWidth(130);
    edtMT = new QLineEdit(group);
    edtMT->setObjectName(QStringLiteral("edtMT"));
    edtMT->setPlaceholderText(QStringLiteral("例如：01 03 06 11 15 16 26 32"));
    btnResult = Button(QStringLiteral("选号"), group, "btnResult");
    btnResult->setToolTip(QStringLiteral("在号码选择窗口中选取预测号码"));
    btnInput310 = Button(QStringLiteral("数字"), group, "btnInput310");
    btnInput310->setToolTip(QStringLiteral("直接输入预测号码"));
    cbxZJNumMin = RangeCombo(group, "cbxZJNumMin", 3);
    cbxZJNumMax = RangeCombo(group, "cbxZJNumMax", 5);
    cbxZJErrorMin = RangeCombo(group, "cbxZJErrorMin", 1);
    cbxZJErrorMax = RangeCombo(group, "cbxZJErrorMax", 6);
    rdbDelete = new QRadioButton(QStringLiteral("删除"), group);
    rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    rdbDelete->setProperty("Hint", Q(kMediaActionDelete));
    rdbKeep = new QRadioButton(QStringLiteral("保留(不符者删除)"), group);
    rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    rdbKeep->setProperty("Hint", Q(kMediaActionKeep));
    rdbKeep->setChecked(true);

    g->addWidget(new QLabel(QStringLiteral("媒体名称："), group), 0, 0);
    g->addWidget(cbxMTName, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("预测结果："), group), 0, 2);
    auto* pred = new QHBoxLayout;
    pred->addWidget(edtMT, 1);
    pred->addWidget(btnResult);
    pred->addWidget(btnInput310);
    g->addLayout(pred, 0, 3, 1, 3);
    auto rangeRow = [&](QComboBox* lo, const QString& caption, QComboBox* hi) {
        auto* h = new QHBoxLayout;
        h->addWidget(lo);
        h->addWidget(new QLabel(caption, group));
        h->addWidget(hi);
        h->addStretch(1);
        return h;
    };
    g->addLayout(rangeRow(cbxZJNumMin, QStringLiteral("≤匹配个数≤"), cbxZJNumMax), 1, 0, 1, 2);
    g->addLayout(rangeRow(cbxZJErrorMin, QStringLiteral("≤容错范围≤"), cbxZJErrorMax), 1, 2, 1, 2);
    auto* action = new QHBoxLayout;
    action->addWidget(new QLabel(QStringLiteral("操作："), group));
    action->addWidget(rdbDelete);
    action->addWidget(rdbKeep);
    action->addStretch(1);
    g->addLayout(action, 1, 4, 1, 2);
    g->setColumnStretch(3, 1);

    lblMTStat = new QPushButton(QStringLiteral("媒体历史统计"), page);
    lblMTStat->setObjectName(QStringLiteral("lblMTStat"));
    lblMTStat->setFlat(true);
    lblMTStat->setCursor(Qt::PointingHandCursor);
    lblMTStat->setStyleSheet(QStringLiteral("QPushButton { color: #0000c0; text-decoration: underline; border: none; }"
                                            "QPushButton:disabled { color: #808080; }"));
    EnableByHook(lblMTStat, static_cast<bool>(WindowHooks().MediaStat));
    auto* linkRow = new QHBoxLayout;
    linkRow->addStretch(1);
    linkRow->addWidget(lblMTStat);

    SettingsArea()->addWidget(group);
    SettingsArea()->addLayout(linkRow);

    connect(lvwMT, &QTreeWidget::itemClicked, this, Guarded([this] { ShowCurrentRow(); }));
    connect(lvwMT, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur) {
        if (cur) ShowCurrentRow();
    });
    connect(lvwMT, &QTreeWidget::itemChanged, this, Guarded([this] { UpdateStatus(); }));
    connect(lvwMT, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { ResultClick(); }));
    connect(lvwMT, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popMT->popup(lvwMT->viewport()->mapToGlobal(p)); });

    connect(cbxMTName, &QComboBox::editTextChanged, this,
            [this](const QString& t) { SyncField(kColMedium, [t](const QString&) { return t; }); });
    connect(edtMT, &QLineEdit::textChanged, this, [this](const QString& t) {
        SyncField(kColPrediction, [t](const QString&) { return t; });
        UpdateListHint();
    });
    auto rangeEnd = [this](QComboBox* combo, int column, bool isMin) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, column, isMin](int index) {
            if (index < 0) return;
            const int v = combo->currentText().toInt();
            SyncField(column, [v, isMin](const QString& old) {
                return Q(isMin ? WithRangeMin(S(old), v) : WithRangeMax(S(old), v));
            });
        });
    };
    rangeEnd(cbxZJNumMin, kColMatch, true);
    rangeEnd(cbxZJNumMax, kColMatch, false);
    rangeEnd(cbxZJErrorMin, kColTol, true);
    rangeEnd(cbxZJErrorMax, kColTol, false);
    for (QRadioButton* r : {rdbDelete, rdbKeep})
        connect(r, &QRadioButton::clicked, this, [this, r] {
            const QString hint = r->property("Hint").toString();
            SyncField(kColAction, [hint](const QString&) { return hint; });
        });
    connect(btnResult, &QPushButton::clicked, this, Guarded([this] { ResultClick(); }));
    connect(btnInput310, &QPushButton::clicked, this, Guarded([this] { Input310Click(); }));
    connect(lblMTStat, &QPushButton::clicked, this, Guarded([this] { MediaStatClick(); }));
}

void TfrmFltSupMt::BuildBatchPage() {
    tabBatch = new QWidget(pgcFilter);
    tabBatch->setObjectName(QStringLiteral("tabBatch"));
    auto* v = new QVBoxLayout(tabBatch);
    v->setContentsMargins(8, 8, 8, 8);
    auto* steps = new QLabel(QStringLiteral("[批量超级媒体过滤操作步骤]\n"
                                            "1. 在“超级媒体过滤”页设置媒体数据，分别保存为超级媒体文件(*.lsm)；\n"
                                            "2. 单击“添加文件”，把要同时使用的超级媒体文件加入下面的列表；\n"
                                            "3. 需要时设置本级容错，单击“过 滤”对当前投注结果进行批量过滤。"),
                             tabBatch);
    steps->setObjectName(QStringLiteral("lblSteps"));
    steps->setWordWrap(true);
    v->addWidget(steps);
    v->addWidget(new QLabel(QStringLiteral("超级媒体过滤文件："), tabBatch));
    auto* h = new QHBoxLayout;
    lstFltFiles = new QListWidget(tabBatch);
    lstFltFiles->setObjectName(QStringLiteral("lstFltFiles"));
    lstFltFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    h->addWidget(lstFltFiles, 1);
    auto* buttons = new QVBoxLayout;
    btnAddFile = Button(QStringLiteral("添加文件"), tabBatch, "btnAddFile");
    btnDelFile = Button(QStringLiteral("删除文件"), tabBatch, "btnDelFile");
    btnClearFile = Button(QStringLiteral("清空文件"), tabBatch, "btnClearFile");
    btnListMenu = Button(QStringLiteral("操作列表"), tabBatch, "btnListMenu");
    auto* listMenu = new QMenu(btnListMenu);
    listMenu->setObjectName(QStringLiteral("popList"));
    MenuAction(listMenu, QStringLiteral("保存条件"), "mnuSaveList", [this] { SaveListClick(); });
    MenuAction(listMenu, QStringLiteral("导入条件"), "mnuLoadList", [this] { LoadListClick(); });
    btnListMenu->setMenu(listMenu);
    for (QPushButton* b : {btnAddFile, btnDelFile, btnClearFile, btnListMenu}) buttons->addWidget(b);
    buttons->addStretch(1);
    h->addLayout(buttons);
    v->addLayout(h, 1);

    auto* bottom = new QHBoxLayout;
    chkPLMT = new QCheckBox(tabBatch);
    chkPLMT->setObjectName(QStringLiteral("chkPLMT"));
    chkPLMT->setToolTip(QStringLiteral("被滤除的媒体文件个数在此范围内的投注予以保留"));
    edtPLMTMin = CountBox(tabBatch, "edtPLMTMin");
    edtPLMTMax = CountBox(tabBatch, "edtPLMTMax");
    btnSupMTFlt = Button(QStringLiteral("过 滤"), tabBatch, "btnSupMTFlt");
    bottom->addWidget(chkPLMT);
    bottom->addWidget(edtPLMTMin);
    bottom->addWidget(new QLabel(QStringLiteral("≤本级容错≤"), tabBatch));
    bottom->addWidget(edtPLMTMax);
    bottom->addStretch(1);
    bottom->addWidget(btnSupMTFlt);
    v->addLayout(bottom);
    pgcFilter->addTab(tabBatch, QStringLiteral(" 批量超级媒体过滤 "));

    connect(chkPLMT, &QCheckBox::toggled, this, [this](bool on) {
        edtPLMTMin->setEnabled(on);
        edtPLMTMax->setEnabled(on);
    });
    connect(btnAddFile, &QPushButton::clicked, this, Guarded([this] { AddFilesClick(); }));
    connect(btnDelFile, &QPushButton::clicked, this, Guarded([this] { DeleteFilesClick(); }));
    connect(btnClearFile, &QPushButton::clicked, this, Guarded([this] { ClearFilesClick(); }));
    connect(btnSupMTFlt, &QPushButton::clicked, this, Guarded([this] { btnSupMTFltClick(); }));
}

QAction* TfrmFltSupMt::MenuAction(QMenu* menu, const QString& caption, const char* name, std::function<void()> fn) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, Guarded(std::move(fn)));
    return a;
}

void TfrmFltSupMt::BuildMenus() {
    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    popMT = mnuMain->addMenu(QStringLiteral("操作(&O)"));
    popMT->setObjectName(QStringLiteral("popMT"));
    MenuAction(popMT, QStringLiteral("添加媒体"), "mnuAdd", [this] { AddMediaClick(); });
    MenuAction(popMT, QStringLiteral("删除选中媒体"), "mnuDelete", [this] { DeleteSelectedClick(); });
    MenuAction(popMT, QStringLiteral("删除全部媒体"), "mnuDeleteAll", [this] { DeleteAllClick(); });
    popMT->addSeparator();
    MenuAction(popMT, QStringLiteral("选择全部"), "mnuSelectAll", [this] { SelectAllClick(0); });
    MenuAction(popMT, QStringLiteral("清除选择"), "mnuSelectNone", [this] { SelectAllClick(1); });
    popMT->addSeparator();
    const QString steps[] = {QStringLiteral("下限加1"), QStringLiteral("下限减1"), QStringLiteral("上限加1"),
                             QStringLiteral("上限减1")};
    for (int range : {2, 3}) {
        QMenu* sub = popMT->addMenu(range == 2 ? QStringLiteral("匹配场数范围") : QStringLiteral("容错场数范围"));
        sub->setObjectName(range == 2 ? QStringLiteral("mnuMatchRange") : QStringLiteral("mnuTolRange"));
        for (int step = 1; step <= 4; ++step) {
            const int tag = range * 10 + step;
            const QByteArray name = "mnuStep" + QByteArray::number(tag);
            QAction* a = MenuAction(sub, steps[step - 1], name.constData(), [this, tag] { RangeStepClick(tag); });
            a->setProperty("Tag", tag);
        }
    }
    popMT->addSeparator();
    MenuAction(popMT, QStringLiteral("过滤条件验证"), "mnuValidate", [this] { ValidateClick(); });
    MenuAction(popMT, QStringLiteral("按投注大小排序"), "mnuSortCount", [this] { SortClick(1); });
    MenuAction(popMT, QStringLiteral("按媒体名称排序"), "mnuSortName", [this] { SortClick(0); });

    QMenu* load = mnuMain->addMenu(QStringLiteral("调出(&L)"));
    load->setObjectName(QStringLiteral("mnuLoad"));
    MenuAction(load, QStringLiteral("从文件调出"), "mnuLoadFile", [this] { LoadFromFileClick(); });
    MenuAction(load, QStringLiteral("从数据库调出"), "mnuLoadDB", [this] { LoadFromDbClick(); });
    MenuAction(load, QStringLiteral("调出历史开奖结果"), "mnuLoadHistory", [this] { LoadHistoryClick(); });
    QMenu* save = mnuMain->addMenu(QStringLiteral("保存(&S)"));
    save->setObjectName(QStringLiteral("mnuSave"));
    MenuAction(save, QStringLiteral("保存到文件"), "mnuSaveFile", [this] { SaveToFileClick(); });
    MenuAction(save, QStringLiteral("保存到数据库"), "mnuSaveToDB", [this] { SaveToDbClick(); });
    QMenu* mod = mnuMain->addMenu(QStringLiteral("过滤模板(&T)"));
    mod->setObjectName(QStringLiteral("mnuTemplate"));
    MenuAction(mod, QStringLiteral("应用过滤模板"), "mnuApplyMod", [this] { ApplyTemplateClick(); });
    MenuAction(mod, QStringLiteral("导出过滤模板"), "mnuExportMod", [this] { ExportTemplateClick(); });
    MenuAction(mod, QStringLiteral("导入过滤模板"), "mnuImportMod", [this] { ImportTemplateClick(); });
}

// ---------------------------------------------------------------------------
// Rows

TVekResult TfrmFltSupMt::Codec() const { return TVekResult(CurLottery); }

void TfrmFltSupMt::SetItem(QTreeWidgetItem* item, const TMediaRow& row) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(kColPick, row.Used ? Qt::Checked : Qt::Unchecked);
    item->setText(kColMedium, Q(row.Medium));
    item->setText(kColPrediction, Q(row.Prediction));
    // A row keeps the reading its filter makes of its ranges.
    item->setText(kColMatch, Q(MediaRangeAsRead(row.MatchRange)));
    item->setText(kColTol, Q(MediaRangeAsRead(row.TolRange)));
    item->setText(kColAction, Q(row.Action));
    QStringList extra;
    for (const std::string& f : row.Extra) extra << Q(f);
    item->setData(kColPick, Qt::UserRole, extra);
}

TMediaRow TfrmFltSupMt::ItemRow(const QTreeWidgetItem* item) const {
    TMediaRow r;
    r.Used = item->checkState(kColPick) == Qt::Checked;
    r.Medium = S(item->text(kColMedium));
    r.Prediction = S(item->text(kColPrediction));
    r.MatchRange = S(item->text(kColMatch));
    r.TolRange = S(item->text(kColTol));
    r.Action = S(item->text(kColAction));
    for (const QString& f : item->data(kColPick, Qt::UserRole).toStringList()) r.Extra.push_back(S(f));
    return r;
}

std::vector<TMediaRow> TfrmFltSupMt::Rows() const {
    std::vector<TMediaRow> rows;
    rows.reserve(static_cast<size_t>(lvwMT->topLevelItemCount()));
    for (int i = 0; i < lvwMT->topLevelItemCount(); ++i) rows.push_back(ItemRow(lvwMT->topLevelItem(i)));
    return rows;
}

void TfrmFltSupMt::SetRows(const std::vector<TMediaRow>& rows) {
    const QSignalBlocker block(lvwMT);
    lvwMT->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const TMediaRow& r : rows) {
        auto* item = new QTreeWidgetItem;
        SetItem(item, r);
        items << item;
    }
    lvwMT->addTopLevelItems(items);
    lvwMT->setCurrentItem(nullptr);
    UpdateStatus();
    // The editors show the first row read, so that 添加媒体 never copies
    // what they held before the list was replaced.
    if (!items.isEmpty()) {
        lvwMT->setCurrentItem(items.front());
        ShowCurrentRow();
    }
}

int TfrmFltSupMt::RowCount() const { return lvwMT->topLevelItemCount(); }

QString TfrmFltSupMt::RowText(int index) const {
    const QTreeWidgetItem* item = lvwMT->topLevelItem(index);
    return item ? Q(MediaRowText(ItemRow(item))) : QString();
}

void TfrmFltSupMt::FillRows(const QStringList& lines) {
    std::vector<TMediaRow> rows;
    for (const QString& line : lines) {
        TMediaRow r;
        if (ParseMediaRowLine(S(line), r)) rows.push_back(std::move(r));
    }
    SetRows(rows);
}

void TfrmFltSupMt::UpdateStatus() {
    int ticked = 0;
    for (int i = 0; i < lvwMT->topLevelItemCount(); ++i)
        if (lvwMT->topLevelItem(i)->checkState(kColPick) == Qt::Checked) ++ticked;
    stbCount->setText(QStringLiteral("媒体总数：%1  选择数：%2").arg(lvwMT->topLevelItemCount()).arg(ticked));
}

void TfrmFltSupMt::UpdateListHint() {
    const std::string pred = S(edtMT->text().trimmed());
    lvwMT->setToolTip(pred.empty() ? QString() : Q(Codec().GetBetInfo(pred)));
}

void TfrmFltSupMt::ShowCurrentRow() {
    UpdateStatus();
    const QTreeWidgetItem* item = lvwMT->currentItem();
    if (!item) return;
    const TMediaRow r = ItemRow(item);
    SyncEditors = false;
    cbxMTName->setEditText(Q(r.Medium));
    edtMT->setText(Q(r.Prediction));
    // The filter's own reading of a range, so the editors show what it judges.
    auto showRange = [](const std::string& range, QComboBox* lo, QComboBox* hi) {
        int mn = -1, mx = -1;
        if (!ReadMediaRange(range, mn, mx)) mn = mx = -1;
        lo->setCurrentIndex(RangeIndex(mn, lo));
        hi->setCurrentIndex(RangeIndex(mx, hi));
    };
    showRange(r.MatchRange, cbxZJNumMin, cbxZJNumMax);
    showRange(r.TolRange, cbxZJErrorMin, cbxZJErrorMax);
    for (QRadioButton* b : {rdbDelete, rdbKeep})
        if (b->property("Hint").toString() == Q(r.Action)) b->setChecked(true);
    SyncEditors = true;
    UpdateListHint();
}

void TfrmFltSupMt::SyncField(int column, const std::function<QString(const QString&)>& value) {
    if (!SyncEditors) return;
    for (QTreeWidgetItem* item : lvwMT->selectedItems()) item->setText(column, value(item->text(column)));
}

void TfrmFltSupMt::MakeRowCurrent(int index) {
    QTreeWidgetItem* item = lvwMT->topLevelItem(index);
    if (!item) return;
    lvwMT->setCurrentItem(item);
    lvwMT->scrollToItem(item);
}

QString TfrmFltSupMt::EditorAction() const {
    return rdbDelete->isChecked() ? Q(kMediaActionDelete) : Q(kMediaActionKeep);
}

TMediaRow TfrmFltSupMt::EditorPattern() const {
    TMediaRow r;
    r.MatchRange = S(cbxZJNumMin->currentText() + QLatin1Char('-') + cbxZJNumMax->currentText());
    r.TolRange = S(cbxZJErrorMin->currentText() + QLatin1Char('-') + cbxZJErrorMax->currentText());
    r.Action = S(EditorAction());
    return r;
}

// ---------------------------------------------------------------------------
// The condition

void TfrmFltSupMt::LoadCondition(const QString& textOrPath) {
    if (textOrPath.trimmed().isEmpty()) return;
    ShowCondition(LoadMediaCondition(S(textOrPath)));
}

void TfrmFltSupMt::ShowCondition(const TMediaCondition& cond) {
    chkCanErr->setChecked(cond.HasTol);
    if (cond.HasTol) {
        edtCanErr1->setValue(cond.TolMin);
        edtCanErr2->setValue(cond.TolMax);
    }
    chkCanSupErr->setChecked(cond.HasSup);
    if (cond.HasSup) {
        edtCanSupErr1->setValue(cond.SupMin);
        edtCanSupErr2->setValue(cond.SupMax);
    }
    RefreshToleranceEnabled();
    SetRows(cond.Rows);
    UpdateListHint();
}

QString TfrmFltSupMt::GetCondition() {
    TMediaCondition cond;
    cond.HasTol = chkCanErr->isChecked();
    cond.TolMin = edtCanErr1->value();
    cond.TolMax = edtCanErr2->value();
    cond.HasSup = chkCanSupErr->isEnabled() && chkCanSupErr->isChecked();
    cond.SupMin = edtCanSupErr1->value();
    cond.SupMax = edtCanSupErr2->value();
    cond.Rows = Rows();
    return Q(MediaConditionText(cond));
}

QString TfrmFltSupMt::GetConditionText() {
    QStringList lines;
    for (int i = 0; i < RowCount(); ++i) lines << RowText(i);
    return lines.join(QStringLiteral("\r\n"));
}

void TfrmFltSupMt::SetConditionText(const QString& text) {
    QStringList lines;
    for (const std::string& l : MediaConditionLines(S(text))) lines << Q(l);
    FillRows(lines);
}

std::unique_ptr<TFilter> TfrmFltSupMt::CreateFilter() { return std::make_unique<TSupMTFilter>(); }

void TfrmFltSupMt::LoadSettings(const QString& text) {
    try {
        LoadCondition(text);
    } catch (const VekError&) {
        TShareFuncUi::ShowInfo(kOpenFailed, this);
    }
}

QString TfrmFltSupMt::GetSettings() { return GetCondition(); }

void TfrmFltSupMt::BeginEdit(const TFilter& filter) {
    TfrmFltBase::BeginEdit(filter);
    BaseCaption = windowTitle();
}

void TfrmFltSupMt::OpenFile(const QString& path) {
    if (path.isEmpty()) return;
    if (!QFileInfo::exists(path)) {
        TShareFuncUi::ShowInfo(QStringLiteral("指定的文件不存在，请检查！\r\n") + path, this);
        return;
    }
    if (path.indexOf(QStringLiteral(".lsm"), 1, Qt::CaseInsensitive) > 0) {
        // A damaged file is refused whole; the list keeps what it showed.
        TMediaCondition cond;
        if (!LoadMediaFileStrict(S(path), cond)) throw FileError(S(kOpenFailed));
        ShowCondition(cond);
        return;
    }
    SetRows(MediaRowsFromBetFile(Codec(), S(path), EditorPattern()));
}

bool TfrmFltSupMt::SaveToLsm(const QString& path) { return WriteMediaFile(S(path), S(GetCondition())); }

bool TfrmFltSupMt::ValidateRows() {
    const TMediaRowCheck check = CheckMediaRows(Rows(), Codec());
    if (check.Ok()) return true;
    MakeRowCurrent(check.Row);
    TShareFuncUi::ShowInfo(Q(check.Message), this);
    return false;
}

// ---------------------------------------------------------------------------
// Commands of the media page

void TfrmFltSupMt::AddMediaClick() {
    lvwMT->clearSelection();
    TMediaRow r = EditorPattern();
    r.Used = true;
    r.Medium = S(cbxMTName->currentText());
    r.Prediction = S(edtMT->text());
    auto* item = new QTreeWidgetItem;
    {
        const QSignalBlocker block(lvwMT);
        SetItem(item, r);
        lvwMT->addTopLevelItem(item);
    }
    // Made current without showing it back: the editors already hold it.
    SyncEditors = false;
    lvwMT->setCurrentItem(item);
    SyncEditors = true;
    lvwMT->scrollToItem(item);
    UpdateStatus();
}

void TfrmFltSupMt::DeleteSelectedClick() {
    qDeleteAll(lvwMT->selectedItems());
    UpdateStatus();
}

void TfrmFltSupMt::DeleteAllClick() {
    lvwMT->clear();
    UpdateStatus();
}

void TfrmFltSupMt::SelectAllClick(int tag) {
    {
        const QSignalBlocker block(lvwMT);
        for (int i = 0; i < RowCount(); ++i)
            lvwMT->topLevelItem(i)->setCheckState(kColPick, tag == 0 ? Qt::Checked : Qt::Unchecked);
    }
    lvwMT->viewport()->update();
    UpdateStatus();
}

void TfrmFltSupMt::RangeStepClick(int tag) {
    for (QTreeWidgetItem* item : lvwMT->selectedItems()) {
        TMediaRow r = ItemRow(item);
        StepMediaRow(r, tag);
        SetItem(item, r);
    }
    // The editors follow the stepped range of the current row.
    ShowCurrentRow();
}

void TfrmFltSupMt::ValidateClick() {
    if (ValidateRows()) TShareFuncUi::ShowInfo(Q(kMediaRowsValid), this);
}

void TfrmFltSupMt::SortClick(int kind) {
    SortKind = kind;
    std::vector<TMediaRow> rows = Rows();
    SortMediaRows(rows, kind, Codec());
    SetRows(rows);
}

void TfrmFltSupMt::btnOK1Click() {
    // Reversed tolerances are refused as in every condition dialog, before
    // the rows are checked.
    if (BatchRan || !CheckSettings() || !ValidateRows()) return;
    if (MediaConditionTooLarge(GetCondition().toStdString())) {
        TShareFuncUi::ShowWarning(Q(MediaConditionTooLargeText()), this);
        return;
    }
    Cancelled = false;
    accept();
}

void TfrmFltSupMt::LoadFromFileClick() {
    const QString path =
        SelectOpenFile(QStringLiteral("超级媒体文件(*.lsm)|*.lsm|投注结果文件(*.vek)|*.vek"), MediaFolder());
    if (path.isEmpty()) return;
    try {
        TWaitCursor wait;
        OpenFile(path);
    } catch (const VekError&) {
        TShareFuncUi::ShowInfo(kOpenFailed, this);
        return;
    }
    setWindowTitle(BaseCaption + QLatin1Char('(') + path + QLatin1Char(')'));
    UpdateStatus();
}

void TfrmFltSupMt::LoadFromDbClick() {
    if (!dmLottery) return;
    const std::vector<TMediaRow> rows = LoadIssueMediaRows(*dmLottery, CurLottery.LotteryID, CurIssue, EditorPattern());
    if (rows.empty()) {
        TShareFuncUi::ShowWarning(Q(kMediaDbEmpty), this);
        return;
    }
    SetRows(rows);
}

void TfrmFltSupMt::LoadHistoryClick() {
    if (!dmLottery) return;
    TWaitCursor wait;
    SetRows(MediaRowsFromDraws(*dmLottery, CurLottery.LotteryID, EditorPattern()));
}

void TfrmFltSupMt::SaveToFileClick() {
    const QString path = SelectSaveFile(kMediaFilter, MediaFolder(), Q(CurIssue), QStringLiteral("lsm"));
    if (path.isEmpty()) return;
    try {
        if (!SaveToLsm(path)) {
            TShareFuncUi::ShowInfo(kNoCondition, this);
            return;
        }
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(QStringLiteral("保存文件失败！\r\n") + Q(e.what()), this);
        return;
    }
    setWindowTitle(BaseCaption + QLatin1Char('(') + path + QLatin1Char(')'));
    TShareFuncUi::ShowInfo(QStringLiteral("用户定义过滤条件已经保存!"), this);
}

void TfrmFltSupMt::SaveToDbClick() {
    if (!dmLottery) return;
    if (TShareFuncUi::AskQuestion(Q(kMediaDbSaveAsk), QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                  this) != QMessageBox::Yes)
        return;
    int saved = 0;
    try {
        saved = SaveIssueMediaRows(*dmLottery, CurLottery.LotteryID, CurIssue, Rows(), Codec());
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(QStringLiteral("保存到数据库失败！\r\n") + Q(e.what()), this);
        return;
    }
    TShareFuncUi::ShowInfo(Q(kMediaDbSavedHead) + QString::number(saved) + Q(kMediaDbSavedTail), this);
}

QString TfrmFltSupMt::SelectMod(const QString& templateFile, QWidget* parent) {
    QStringList names;
    try {
        for (const std::string& n : MediaTemplateNames(S(templateFile))) names << Q(n);
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(Q(e.what()), parent);
        return {};
    }
    if (names.isEmpty()) {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，还没有任何过滤模板！"), parent);
        return {};
    }
    QInputDialog d(parent);
    d.setObjectName(QStringLiteral("dlgSelectMod"));
    d.setWindowTitle(QStringLiteral("选择过滤模板"));
    d.setLabelText(QStringLiteral("过滤模板："));
    d.setOption(QInputDialog::UseListViewForComboBoxItems);
    d.setComboBoxItems(names);
    d.setTextValue(names.front());
    d.setOkButtonText(QStringLiteral("确 定"));
    d.setCancelButtonText(QStringLiteral("取 消"));
    if (d.exec() != QDialog::Accepted) return {};
    return d.textValue();
}

QString TfrmFltSupMt::PickTemplate() { return SelectMod(Q(MediaTemplateFile()), this); }

void TfrmFltSupMt::ApplyTemplateClick() {
    const QString name = PickTemplate();
    if (name.isEmpty()) return;
    std::vector<TMediaRow> rows = Rows();
    try {
        ApplyMediaTemplate(rows, ReadMediaTemplate(MediaTemplateFile(), S(name)));
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(Q(e.what()), this);
        return;
    }
    SetRows(rows);
}

void TfrmFltSupMt::ImportTemplateClick() {
    const QString name = PickTemplate();
    if (name.isEmpty()) return;
    try {
        SetRows(ImportMediaTemplate(ReadMediaTemplate(MediaTemplateFile(), S(name))));
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(Q(e.what()), this);
    }
}

void TfrmFltSupMt::ExportTemplateClick() {
    QInputDialog d(this);
    d.setObjectName(QStringLiteral("dlgNewMod"));
    d.setWindowTitle(QStringLiteral("新建模板"));
    d.setLabelText(QStringLiteral("请输入新模板的名称：          "));
    d.setOkButtonText(QStringLiteral("确 定"));
    d.setCancelButtonText(QStringLiteral("取 消"));
    if (d.exec() != QDialog::Accepted) return;
    const std::string name = Trim(S(d.textValue()));
    if (name.empty()) return;
    const std::string file = MediaTemplateFile();
    if (TXwMedia::TemplateExists(file, name) &&
        TShareFuncUi::AskQuestion(Q(kMediaTemplateExists), QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                  this) != QMessageBox::Yes)
        return;
    std::string error;
    if (!ExportMediaTemplate(file, name, Rows(), &error)) TShareFuncUi::ShowWarning(Q(error), this);
}

void TfrmFltSupMt::MediaStatClick() {
    if (WindowHooks().MediaStat) WindowHooks().MediaStat();
}

void TfrmFltSupMt::ResultClick() {
    TfrmChipEdit dlg(this);
    dlg.CheckHash = true;
    dlg.SetChip(edtMT->text().trimmed());
    dlg.exec();
    if (!dlg.Cancelled) edtMT->setText(dlg.GetChip());
}

void TfrmFltSupMt::Input310Click() {
    std::unique_ptr<TfrmInput> own;
    TfrmInput* input = frmInput;
    if (!input) {
        own = std::make_unique<TfrmInput>(this);
        input = own.get();
    }
    input->setWindowTitle(QStringLiteral("输入投注"));
    input->SetPrompt(QStringLiteral("请按数字格式输入一个复式投注结果，每个号码以空格隔开，例如：\r\n● 01 03 06 11 15 18\r\n"
                                    "● 01 03 06 11 15 16 26 32"));
    input->SetValue(QString());
    input->exec();
    if (!input->Cancelled()) edtMT->setText(input->GetValue().trimmed());
}

void TfrmFltSupMt::PageChanged(int index) {
    const bool media = pgcFilter->widget(index) == tabSettings;
    SetToleranceVisible(media);
    btnOK->setVisible(media);
    mnuMain->setEnabled(media);
    stbMT->setVisible(media);
}

// ---------------------------------------------------------------------------
// The batch page

void TfrmFltSupMt::AddFilesClick() {
    QFileDialog d(this);
    SpeakChinese(d);
    d.setObjectName(QStringLiteral("fdlgOpen"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFiles);
    d.setNameFilters({QStringLiteral("超级媒体文件(*.lsm)")});
    d.setDirectory(MediaFolder());
    if (d.exec() != QDialog::Accepted) return;
    lstFltFiles->addItems(d.selectedFiles());
}

void TfrmFltSupMt::DeleteFilesClick() { qDeleteAll(lstFltFiles->selectedItems()); }

void TfrmFltSupMt::ClearFilesClick() { lstFltFiles->clear(); }

void TfrmFltSupMt::SaveListClick() {
    if (lstFltFiles->count() == 0) {
        TShareFuncUi::ShowInfo(kNoCondition, this);
        return;
    }
    const QString path = SelectSaveFile(kFltFilter, QString(), QStringLiteral("批量媒体过滤"), QStringLiteral("flt"));
    if (path.isEmpty()) return;
    std::vector<std::string> paths;
    for (int i = 0; i < lstFltFiles->count(); ++i) paths.push_back(S(lstFltFiles->item(i)->text()));
    std::string error;
    if (!SaveBatchMediaList(S(path), paths, &error)) TShareFuncUi::ShowWarning(Q(error), this);
}

void TfrmFltSupMt::LoadListClick() {
    const QString path = SelectOpenFile(kFltFilter, QString());
    if (path.isEmpty()) return;
    std::vector<std::string> paths;
    try {
        paths = LoadBatchMediaList(S(path));
    } catch (const VekError&) {
        TShareFuncUi::ShowInfo(kOpenFailed, this);
        return;
    }
    lstFltFiles->clear();
    for (const std::string& p : paths) lstFltFiles->addItem(Q(p));
}

void TfrmFltSupMt::btnSupMTFltClick() {
    if (!BetSet() || !FilterFactory) return;
    std::vector<std::string> paths;
    for (int i = 0; i < lstFltFiles->count(); ++i) paths.push_back(S(lstFltFiles->item(i)->text()));
    // From here the main window's filters, the one being edited among them,
    // are replaced: this dialog's condition can no longer go back to it.
    FillBatchMediaFilters(*FilterFactory, paths, chkPLMT->isChecked(), edtPLMTMin->value(), edtPLMTMax->value());
    if (!BatchRan) {
        BatchRan = true;
        btnOK->setEnabled(false);
        btnOK->setToolTip(QStringLiteral("批量过滤已替换主窗口的过滤条件，本页设置不再写回过滤行；如需保留请保存到文件"));
    }
    std::string message;
    // A pass that ran can be undone like the main window's own.
    if (BetSet()->RunFilter(message)) BetSet()->BetFileReplaced(ListLottery());
    if (!message.empty()) TShareFuncUi::ShowInfo(Q(message), this);
}

}  // namespace vek
