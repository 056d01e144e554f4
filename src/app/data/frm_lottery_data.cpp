#include "app/data/frm_lottery_data.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QAbstractTableModel>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/chip/frm_chip_edit.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/data/help_viewer.h"
#include "engine/chip/vek_result.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/draw_text.h"
#include "engine/data/lottery_db.h"

namespace vek {

namespace {

constexpr int kHelpContext = 604;
const QString kImportFilter = QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*");
const QString kExportFilter = QStringLiteral("文本文件(*.txt)|*.txt");


QToolButton* SpeedButton(const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(56);
    return b;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QDate ToQDate(const std::string& ymd) { return QDate::fromString(Q(ymd), QStringLiteral("yyyy-MM-dd")); }

double FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

// The date box starts on today (the usual draw being typed is today's).
QDate Today() {
    const double t = TodayDate();
    return ToQDate(FormatDate(t));
}

}  // namespace

// ---------------------------------------------------------------------------
// The read-only grid over the lottery's draws.

class TDrawGridModel : public QAbstractTableModel {
public:
    TDrawGridModel(const std::vector<TDrawListRow>& rows, QObject* parent)
        : QAbstractTableModel(parent), m_rows(rows) {}

    // The rows changed as a whole.
    void Reload() {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) return {};
        const TDrawListRow& r = m_rows[static_cast<size_t>(index.row())];
        if (role == Qt::TextAlignmentRole && index.column() == 4)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
            case 0: return Q(r.Issue);
            case 1: return Q(r.EndTime);
            case 2: return Q(r.ResultA1);
            case 3: return Q(r.ResultA2);
            default: return QString::number(r.Sale);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 4) return {};
        static const char* const titles[5] = {"彩票期号", "开奖日期", "开奖结果", "特码", "销售金额"};
        return QString::fromUtf8(titles[section]);
    }

private:
    const std::vector<TDrawListRow>& m_rows;
};

// ---------------------------------------------------------------------------
// TfrmBaseLotteryData

TfrmBaseLotteryData::TfrmBaseLotteryData(TdmLottery& dm, const TLotteryInfo& lottery, QWidget* parent)
    : TfrmFileBase(parent), m_dm(dm), m_lottery(lottery), m_maintain(std::make_unique<TDrawMaintain>(dm, lottery)) {
    setObjectName(QStringLiteral("frmLotteryData"));
    setWindowTitle(QStringLiteral("彩票数据维护"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    lblLotteryName = new QLabel(Q(m_lottery.LotteryName), this);
    lblLotteryName->setObjectName(QStringLiteral("lblLotteryName"));
    QFont big = lblLotteryName->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    lblLotteryName->setFont(big);

    pgcData = new QTabWidget(this);
    pgcData->setObjectName(QStringLiteral("pgcData"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsIssue"));
    pgcData->addTab(page, QStringLiteral(" 期号与开奖结果 "));

    // The editors of one draw.
    auto* editBox = new QGroupBox(page);
    cbxIssueYear = new QComboBox(editBox);
    cbxIssueYear->setObjectName(QStringLiteral("cbxIssueYear"));
    // The years run to next year, so that a draw of the coming year can be
    // typed in on the last days of December.
    for (const std::string& y : IssueYearItems(QDate::currentDate().year() + 1)) cbxIssueYear->addItem(Q(y));
    cbxIssueYear->setCurrentIndex(cbxIssueYear->findText(QString::number(QDate::currentDate().year())));
    cbxIssueID = new QComboBox(editBox);
    cbxIssueID->setObjectName(QStringLiteral("cbxIssueID"));
    for (const std::string& n : IssueNumberItems()) cbxIssueID->addItem(Q(n));
    cbxIssueID->setCurrentIndex(0);
    cbxIssueID->setMaxVisibleItems(20);
    dtpEnd = new QDateEdit(Today(), editBox);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    dtpEnd->setCalendarPopup(true);
    dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtResult = Edit(editBox, "edtResult");
    edtResult->setPlaceholderText(QStringLiteral("号码之间用空格分隔"));
    edtResultA2 = Edit(editBox, "edtResultA2");
    ApplySpecialBox();
    edtSale = Edit(editBox, "edtSale");
    edtSale->setText(QStringLiteral("0"));

    auto* grid = new QGridLayout(editBox);
    auto label = [&](const QString& text, QWidget* buddy, int row, int col) {
        auto* l = new QLabel(text, editBox);
        l->setBuddy(buddy);
        grid->addWidget(l, row, col);
    };
    label(QStringLiteral("彩票期号"), cbxIssueYear, 0, 0);
    auto* issueRow = new QHBoxLayout;
    issueRow->addWidget(cbxIssueYear);
    issueRow->addWidget(cbxIssueID);
    issueRow->addStretch();
    grid->addLayout(issueRow, 0, 1);
    label(QStringLiteral("开奖日期"), dtpEnd, 0, 2);
    grid->addWidget(dtpEnd, 0, 3, Qt::AlignLeft);
    label(QStringLiteral("开奖结果"), edtResult, 1, 0);
    grid->addWidget(edtResult, 1, 1);
    label(QStringLiteral("特别号码"), edtResultA2, 1, 2);
    grid->addWidget(edtResultA2, 1, 3, Qt::AlignLeft);
    label(QStringLiteral("销售金额"), edtSale, 2, 0);
    grid->addWidget(edtSale, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 70);
    dtpEnd->setMinimumWidth(dtpEnd->fontMetrics().horizontalAdvance(QStringLiteral("2027-01-02")) + 48);
    edtResult->setMinimumWidth(edtResult->fontMetrics().horizontalAdvance(QStringLiteral("00 00 00 00 00 00 00 00")) + 24);
    edtSale->setMinimumWidth(edtResult->minimumWidth() / 2);

    btnAdd = Button(QStringLiteral("添 加"), page, "btnAdd");
    btnSave = Button(QStringLiteral("保 存"), page, "btnSave");
    btnDelete = Button(QStringLiteral("删 除"), page, "btnDelete");
    btnClear = Button(QStringLiteral("清 空"), page, "btnClear");
    btnImport = Button(QStringLiteral("导入"), page, "btnImport");
    auto* importMenu = new QMenu(btnImport);
    actImportAll = importMenu->addAction(QStringLiteral("全部导入"));
    actImportAll->setObjectName(QStringLiteral("actImportAll"));
    actImportNoSpecial = importMenu->addAction(QStringLiteral("不导入特码"));
    actImportNoSpecial->setObjectName(QStringLiteral("actImportNoSpecial"));
    btnImport->setMenu(importMenu);
    btnExport = Button(QStringLiteral("导出"), page, "btnExport");
    auto* exportMenu = new QMenu(btnExport);
    actExportResult = exportMenu->addAction(QStringLiteral("开奖结果"));
    actExportResult->setObjectName(QStringLiteral("actExportResult"));
    actExportTail = exportMenu->addAction(QStringLiteral("开奖号码尾数"));
    actExportTail->setObjectName(QStringLiteral("actExportTail"));
    btnExport->setMenu(exportMenu);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnSave, btnDelete, btnClear, btnImport, btnExport}) buttons->addWidget(b);
    buttons->addStretch();

    dbgrdKjResult = new QTableView(page);
    dbgrdKjResult->setObjectName(QStringLiteral("dbgrdKjResult"));
    m_model = new TDrawGridModel(m_rows, this);
    dbgrdKjResult->setModel(m_model);
    dbgrdKjResult->verticalHeader()->hide();
    dbgrdKjResult->verticalHeader()->setDefaultSectionSize(22);
    dbgrdKjResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdKjResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdKjResult->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdKjResult->setAlternatingRowColors(true);
    auto* header = dbgrdKjResult->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setMinimumSectionSize(70);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(editBox);
    pageLayout->addLayout(buttons);
    pageLayout->addWidget(dbgrdKjResult, 1);

    btnOK = Button(QStringLiteral("确 定"), this, "btnOK");
    btnOK->setVisible(false);
    btnClose = Button(QStringLiteral("关 闭"), this, "btnClose");
    btnHelp = Button(QStringLiteral("帮 助"), this, "btnHelp");
    SetCancelButton(btnClose);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnHelp);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnClose);

    auto* top = new QHBoxLayout;
    top->addWidget(lblLotteryName);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pgcData, 1);
    layout->addLayout(bottom);

    setTabOrder(cbxIssueYear, cbxIssueID);
    setTabOrder(cbxIssueID, dtpEnd);
    setTabOrder(dtpEnd, edtResult);
    setTabOrder(edtResult, edtResultA2);
    setTabOrder(edtResultA2, edtSale);
    setTabOrder(edtSale, btnAdd);

    connect(btnAdd, &QPushButton::clicked, this, Guarded([this] { AddClick(); }));
    connect(btnSave, &QPushButton::clicked, this, Guarded([this] { SaveClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, Guarded([this] { DeleteClick(); }));
    connect(btnClear, &QPushButton::clicked, this, Guarded([this] { ClearClick(); }));
    connect(actImportAll, &QAction::triggered, this, Guarded([this] { ImportClick(true); }));
    connect(actImportNoSpecial, &QAction::triggered, this, Guarded([this] { ImportClick(false); }));
    connect(actExportResult, &QAction::triggered, this, Guarded([this] { ExportClick(false); }));
    connect(actExportTail, &QAction::triggered, this, Guarded([this] { ExportClick(true); }));
    connect(btnHelp, &QPushButton::clicked, this, Guarded([this] { HelpClick(); }));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CurrentDraw()) accept();
    });
    connect(dbgrdKjResult->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            Guarded([this] { RowChanged(); }));
    connect(dbgrdKjResult, &QTableView::doubleClicked, this, [this] {
        if (m_pick && CurrentDraw()) accept();
    });

    resize(720, 560);
}

TfrmBaseLotteryData::~TfrmBaseLotteryData() = default;

void TfrmBaseLotteryData::ApplySpecialBox() {
    const int special = SpecialCount(m_lottery);
    // Room for every special number of the lottery (two digits each).
    edtResultA2->setMaxLength(special > 1 ? special * 3 - 1 : 2);
    edtResultA2->setEnabled(special > 0);
    edtResultA2->setToolTip(special <= 0 ? QStringLiteral("本彩票没有特别号码") : QString());
    edtResultA2->setMaximumWidth(special > 1 ? 90 : 60);
}

void TfrmBaseLotteryData::ReadLottery(const TLotteryInfo& lottery) {
    const bool another = !(lottery == m_lottery);
    if (another) {
        m_lottery = lottery;
        m_maintain = std::make_unique<TDrawMaintain>(m_dm, lottery);
        lblLotteryName->setText(Q(m_lottery.LotteryName));
        ApplySpecialBox();
        // What was typed for the lottery before is no draw of this one.
        edtResult->clear();
        edtResultA2->clear();
        edtSale->setText(QStringLiteral("0"));
        m_rows.clear();
        m_model->Reload();
    }
    if (!m_shown) return;  // the first showing reads the draws
    RefreshIssues();
    if (another && !SelectIssue(CurIssue) && !m_rows.empty()) dbgrdKjResult->setCurrentIndex(m_model->index(0, 0));
}

void TfrmBaseLotteryData::SetPickMode(bool pick) {
    m_pick = pick;
    btnOK->setVisible(pick);
    btnOK->setDefault(pick);
    if (pick) setWindowTitle(QStringLiteral("彩票数据维护 - 选择开奖号码"));
}

std::string TfrmBaseLotteryData::GetIssueText() const {
    return IssueText(S(cbxIssueYear->currentText()), S(cbxIssueID->currentText()));
}

const TDrawListRow* TfrmBaseLotteryData::CurrentDraw() const {
    const int row = dbgrdKjResult->currentIndex().row();
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
    return &m_rows[static_cast<size_t>(row)];
}

std::string TfrmBaseLotteryData::GetSelectedResult() const {
    const TDrawListRow* d = CurrentDraw();
    return d ? d->ResultA1 : std::string();
}

std::string TfrmBaseLotteryData::GetSelectedIssue() const {
    const TDrawListRow* d = CurrentDraw();
    return d ? d->Issue : std::string();
}

void TfrmBaseLotteryData::showEvent(QShowEvent* event) {
    TfrmFileBase::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    RunGuarded([this] {
        RefreshIssues();
        ShownOnce();
        if (!SelectIssue(CurIssue) && !m_rows.empty()) dbgrdKjResult->setCurrentIndex(m_model->index(0, 0));
        if (m_pick) dbgrdKjResult->setFocus();
    });
}

void TfrmBaseLotteryData::RefreshIssues() {
    const int keep = dbgrdKjResult->currentIndex().row();
    {
        const QSignalBlocker block(dbgrdKjResult->selectionModel());
        m_rows = m_maintain->LoadDraws();
        m_model->Reload();
        if (!m_rows.empty()) {
            const int row = std::clamp(keep, 0, static_cast<int>(m_rows.size()) - 1);
            dbgrdKjResult->setCurrentIndex(m_model->index(row, 0));
        }
    }
    RowChanged();
}

bool TfrmBaseLotteryData::SelectIssue(const std::string& issue) {
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        if (m_rows[static_cast<size_t>(i)].Issue != issue) continue;
        dbgrdKjResult->setCurrentIndex(m_model->index(i, 0));
        dbgrdKjResult->scrollTo(m_model->index(i, 0), QAbstractItemView::PositionAtCenter);
        return true;
    }
    return false;
}

void TfrmBaseLotteryData::RowChanged() {
    const TDrawListRow* d = CurrentDraw();
    if (!d) return;
    // An issue that is not year and number, or a date that cannot be read,
    // leaves the remaining editors as they are.
    if (d->Issue.size() != 7) return;
    const int year = cbxIssueYear->findText(Q(d->Issue.substr(0, 4)));
    const int number = cbxIssueID->findText(Q(d->Issue.substr(4, 3)));
    if (year < 0 || number < 0) return;
    cbxIssueYear->setCurrentIndex(year);
    cbxIssueID->setCurrentIndex(number);
    const QDate date = ToQDate(d->EndTime);
    if (!date.isValid()) return;
    dtpEnd->setDate(date);
    edtResult->setText(Q(d->ResultA1));
    edtResultA2->setText(Q(d->ResultA2));
    edtSale->setText(QString::number(d->Sale));
}

void TfrmBaseLotteryData::RunDrawAction(bool insert) {
    TDrawEdit draw;
    if (!(insert ? BuildInsertSQL(draw) : BuildUpdateSQL(draw))) return;
    const bool ok = insert ? m_maintain->AddDraw(draw) : m_maintain->ChangeDraw(draw);
    if (ok) {
        RefreshIssues();
        SelectIssue(draw.Issue);
        return;
    }
    TShareFuncUi::ShowWarning(insert ? QStringLiteral("对不起，彩票期号信息添加失败！\n"
                                                      "请检查是否该期数据已经存在，或者数据输入错误。")
                                     : QStringLiteral("对不起，本期数据保存失败！"),
                              this);
}

void TfrmBaseLotteryData::AddClick() { RunDrawAction(true); }

void TfrmBaseLotteryData::SaveClick() { RunDrawAction(false); }

void TfrmBaseLotteryData::DeleteClick() {
    const TDrawListRow* d = CurrentDraw();
    if (!d) return;
    m_maintain->DeleteDraw(d->Issue);
    RefreshIssues();
}

void TfrmBaseLotteryData::ClearClick() {
    const QString question = QStringLiteral("确实要删除 [") + Q(m_lottery.LotteryName) +
                             QStringLiteral("] 全部彩票期号和开奖数据吗？\n数据删除后将无法恢复，请谨慎使用！");
    if (TShareFuncUi::AskQuestion(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this) !=
        QMessageBox::Yes)
        return;
    m_maintain->ClearDraws();
    RefreshIssues();
}

void TfrmBaseLotteryData::ImportClick(bool withSpecial) {
    const QString file = SelectOpenFile(kImportFilter, QString());
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    ImportRecords(S(file), withSpecial);
    RefreshIssues();
}

void TfrmBaseLotteryData::ExportClick(bool tailDigits) {
    const QString name = Q(m_lottery.LotteryName) +
                         (tailDigits ? QStringLiteral("开奖尾数记录.txt") : QStringLiteral("开奖记录.txt"));
    const QString file = SelectSaveFile(kExportFilter, QStringLiteral("user\\"), name, QStringLiteral("txt"));
    if (file.isEmpty()) return;
    ExportRecords(S(file), tailDigits);
}

void TfrmBaseLotteryData::HelpClick() { ShowHelp(QString::number(kHelpContext)); }

// ---------------------------------------------------------------------------
// TfrmLotteryData

TfrmLotteryData::TfrmLotteryData(TdmLottery& dm, const TLotteryInfo& lottery, QWidget* parent)
    : TfrmBaseLotteryData(dm, lottery, parent), TKeptWindow(this) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMedia"));
    pgcData->addTab(page, QStringLiteral(" 媒体推荐投注 "));

    lstIssueMT = new QListWidget(page);
    lstIssueMT->setObjectName(QStringLiteral("lstIssueMT"));
    lstIssueMT->setMaximumWidth(140);
    edtIssueMT = Edit(page, "edtIssueMT");
    edtIssueMT->setReadOnly(true);
    edtIssueMT->setMaximumWidth(120);
    lvwMTData = new QTreeWidget(page);
    lvwMTData->setObjectName(QStringLiteral("lvwMTData"));
    lvwMTData->setColumnCount(2);
    lvwMTData->setHeaderLabels({QStringLiteral("媒体名称"), QStringLiteral("预测结果")});
    lvwMTData->setRootIsDecorated(false);
    lvwMTData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwMTData->setAlternatingRowColors(true);
    lvwMTData->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvwMTData->header()->setMinimumSectionSize(120);
    sbtnMTAdd = SpeedButton(QStringLiteral("添加"), page, "sbtnMTAdd");
    sbtnMTEdit = SpeedButton(QStringLiteral("编辑"), page, "sbtnMTEdit");
    sbtnMTDelete = SpeedButton(QStringLiteral("删除"), page, "sbtnMTDelete");
    sbtnMTClear = SpeedButton(QStringLiteral("清空"), page, "sbtnMTClear");

    auto* left = new QVBoxLayout;
    auto* issues = new QLabel(QStringLiteral("彩票期号"), page);
    issues->setBuddy(lstIssueMT);
    left->addWidget(issues);
    left->addWidget(lstIssueMT, 1);
    auto* chosen = new QHBoxLayout;
    auto* chosenLabel = new QLabel(QStringLiteral("选择彩票期号："), page);
    chosenLabel->setBuddy(edtIssueMT);
    chosen->addWidget(chosenLabel);
    chosen->addWidget(edtIssueMT);
    chosen->addStretch();
    for (QToolButton* b : {sbtnMTAdd, sbtnMTEdit, sbtnMTDelete, sbtnMTClear}) chosen->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addLayout(chosen);
    auto* tipsLabel = new QLabel(QStringLiteral("本期媒体推荐数据："), page);
    tipsLabel->setBuddy(lvwMTData);
    right->addWidget(tipsLabel);
    right->addWidget(lvwMTData, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(lstIssueMT, &QListWidget::currentRowChanged, this, Guarded([this] { IssueMTClick(); }));
    connect(sbtnMTAdd, &QToolButton::clicked, this, Guarded([this] { MTAddClick(); }));
    connect(sbtnMTEdit, &QToolButton::clicked, this, Guarded([this] { MTEditClick(); }));
    connect(sbtnMTDelete, &QToolButton::clicked, this, Guarded([this] { MTDeleteClick(); }));
    connect(sbtnMTClear, &QToolButton::clicked, this, Guarded([this] { MTClearClick(); }));
    connect(lvwMTData, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { MTEditClick(); }));
    MarkFollowed();
}

void TfrmLotteryData::ShowPage(int page) { pgcData->setCurrentIndex(page == 1 ? 1 : 0); }

std::string TfrmLotteryData::GetResultText() const {
    const TDrawListRow* d = CurrentDraw();
    return d ? DrawResultText(d->ResultA1, d->ResultA2) : std::string();
}

bool TfrmLotteryData::BuildDraw(TDrawEdit& draw) {
    if (!ParseSale(S(edtSale->text()), draw.Sale)) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(kSaleMessage), this);
        edtSale->setFocus();
        return false;
    }
    draw.Issue = GetIssueText();
    draw.EndTime = FromQDate(dtpEnd->date());
    draw.ResultA1 = S(edtResult->text());
    draw.ResultA2 = S(edtResultA2->text());
    // A typed draw that breaks the lottery's rules is named before anything
    // is stored.
    const TDrawCheck check = CheckDrawEntry(Lottery(), draw.ResultA1, draw.ResultA2);
    if (!check.Ok) {
        TShareFuncUi::ShowWarning(Q(check.Message), this);
        (check.SpecialAtFault ? edtResultA2 : edtResult)->setFocus();
        return false;
    }
    return true;
}

bool TfrmLotteryData::BuildInsertSQL(TDrawEdit& draw) { return BuildDraw(draw); }

bool TfrmLotteryData::BuildUpdateSQL(TDrawEdit& draw) { return BuildDraw(draw); }

void TfrmLotteryData::ImportRecords(const std::string& fileName, bool withSpecial) {
    const TDrawTextImport result = Maintain().ImportFile(fileName, withSpecial);
    TShareFuncUi::ShowInfo(Q(TDrawTextFile::ImportMessage(result)), this);
}

void TfrmLotteryData::ExportRecords(const std::string& fileName, bool tailDigits) {
    const int count = TDrawTextFile::Export(Dm(), Lottery().LotteryID, Lottery().LotteryName, fileName, tailDigits);
    TShareFuncUi::ShowInfo(Q(TDrawTextFile::ExportMessage(count)), this);
}

void TfrmLotteryData::RefreshIssues() {
    TfrmBaseLotteryData::RefreshIssues();
    // The media page lists the issues that are stored now.
    if (lstIssueMT && lstIssueMT->count() > 0) FillIssueMT();
}

void TfrmLotteryData::ShownOnce() { FillIssueMT(); }

void TfrmLotteryData::FollowLottery() { ReadLottery(CurLottery); }

void TfrmLotteryData::ReadLottery(const TLotteryInfo& lottery) {
    const bool another = !(lottery == Lottery());
    if (another) {
        // The tips shown were the other lottery's issue's.
        edtIssueMT->clear();
        lvwMTData->clear();
        lstIssueMT->clear();
    }
    TfrmBaseLotteryData::ReadLottery(lottery);
    FillIssueMT();
    if (!another) ShowMediaTips();
}

void TfrmLotteryData::FillIssueMT() {
    const QString kept = edtIssueMT->text();
    const QSignalBlocker block(lstIssueMT);
    lstIssueMT->clear();
    for (const std::string& issue : SplitLines(Dm().GetIssueList(Lottery().LotteryID)))
        if (!issue.empty()) lstIssueMT->addItem(Q(issue));
    const auto found = lstIssueMT->findItems(kept, Qt::MatchExactly);
    if (!kept.isEmpty() && !found.isEmpty()) lstIssueMT->setCurrentItem(found.first());
}

void TfrmLotteryData::IssueMTClick() {
    QListWidgetItem* item = lstIssueMT->currentItem();
    if (!item) return;
    edtIssueMT->setText(item->text());
    ShowMediaTips();
}

void TfrmLotteryData::ShowMediaTips() {
    lvwMTData->clear();
    const std::string issue = S(edtIssueMT->text());
    if (issue.empty()) return;
    for (const TMediaTip& tip : Maintain().MediaTips(issue))
        lvwMTData->addTopLevelItem(new QTreeWidgetItem({Q(tip.MediaName), Q(tip.Commend)}));
}

int64_t TfrmLotteryData::BetCount(const std::string& numbers) const {
    return TVekResult(Lottery()).GetBetCount(numbers);
}

void TfrmLotteryData::MTAddClick() {
    const std::string issue = S(edtIssueMT->text());
    if (issue.empty()) return;
    TfrmMediaChipEdit dlg(this);
    if (dlg.exec() != QDialog::Accepted && dlg.Cancelled) return;
    if (dlg.Cancelled) return;
    const std::string numbers = S(dlg.GetChip());
    TMediaTip tip;
    tip.Commend = numbers;
    tip.FsCount = BetCount(numbers);
    tip.MediaName = Trim(S(dlg.cbxMTName()->currentText()));
    if (tip.MediaName.empty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("请输入媒体名称！"), this);
        return;
    }
    if (dlg.chkAutoCount()->isChecked()) tip.MediaName += "_" + std::to_string(tip.FsCount);
    if (!Maintain().AddMediaTip(issue, tip)) {
        TShareFuncUi::ShowWarning(QStringLiteral("添加失败，可能本期已经有同名媒体数据存在！"), this);
        return;
    }
    ShowMediaTips();
}

void TfrmLotteryData::MTEditClick() {
    const std::string issue = S(edtIssueMT->text());
    QTreeWidgetItem* item = lvwMTData->currentItem();
    if (issue.empty() || !item || !item->isSelected()) return;
    TfrmMediaChipEdit dlg(this);
    dlg.cbxMTName()->setEditText(item->text(0));
    dlg.cbxMTName()->setEnabled(false);
    dlg.chkAutoCount()->setChecked(false);
    dlg.chkAutoCount()->setEnabled(false);
    dlg.SetChip(item->text(1));
    dlg.exec();
    if (dlg.Cancelled) return;
    TMediaTip tip;
    tip.MediaName = S(item->text(0));
    tip.Commend = S(dlg.GetChip());
    tip.FsCount = BetCount(tip.Commend);
    if (!Maintain().ChangeMediaTip(issue, tip)) {
        TShareFuncUi::ShowWarning(Q(Maintain().LastError()), this);
        return;
    }
    item->setText(1, Q(tip.Commend));
}

void TfrmLotteryData::MTDeleteClick() {
    const std::string issue = S(edtIssueMT->text());
    if (issue.empty()) return;
    std::vector<std::string> names;
    for (QTreeWidgetItem* item : lvwMTData->selectedItems()) names.push_back(S(item->text(0)));
    if (names.empty()) return;
    Maintain().DeleteMediaTips(issue, names);
    ShowMediaTips();
}

void TfrmLotteryData::MTClearClick() {
    const std::string issue = S(edtIssueMT->text());
    if (issue.empty()) return;
    if (TShareFuncUi::AskQuestion(QStringLiteral("确实要删除本期所有媒体数据吗？"), QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No, this) != QMessageBox::Yes)
        return;
    Maintain().ClearMediaTips(issue);
    lvwMTData->clear();
}

}  // namespace vek
