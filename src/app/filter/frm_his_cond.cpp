#include "app/filter/frm_his_cond.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/common/window_hooks.h"
#include "app/common/zur_list_view.h"
#include "app/filter/draw_list_util.h"
#include "app/filter/frm_flt_cond_forms.h"
#include "engine/filter/filter_callbacks.h"
#include "engine/filter/his_cond.h"
#include "engine/stat/no_draw_notice.h"

namespace vek {

namespace {

std::vector<std::string> ToStd(const QStringList& list) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(list.size()));
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
}

QStringList ToQt(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& s : list) out << QString::fromStdString(s);
    return out;
}

QStringList CommaList(const QString& text) {
    QStringList out;
    for (const QString& s : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) out << s.trimmed();
    return out;
}

QStringList Numbers(int a, int b) {
    QStringList out;
    for (int i = a; i <= b; ++i) out << QString::number(i);
    return out;
}

// The comma list of a combo's entries when `all` is ticked, else its chosen entry.
std::string IndicatorsOf(const QComboBox* combo, const QCheckBox* all) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(combo->itemText(i).toStdString());
    return THisCond::IndicatorText(entries, all->isChecked(), combo->currentIndex());
}

std::string CheckMask(const TCheckGrid* grid) {
    std::vector<bool> ticked;
    for (int i = 0; i < grid->Count(); ++i) ticked.push_back(grid->Box(i)->isChecked());
    return THisCond::PosMask(ticked);
}

}  // namespace

// ---------------------------------------------------------------------------
// TShotCount2

TShotCount2::TShotCount2(QWidget* parent) : TfraBase(parent) {
    lblTitle = new QLabel(this);
    btnSelectAll = FormButton(QStringLiteral("全选"), this, "btnSelectAll");
    btnInvert = FormButton(QStringLiteral("反选"), this, "btnInvert");
    chkValue = new TCheckGrid(this);
    chkValue->setObjectName(QStringLiteral("chkValue"));
    auto* top = new QHBoxLayout;
    top->addWidget(lblTitle);
    top->addStretch();
    top->addWidget(btnSelectAll);
    top->addWidget(btnInvert);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addLayout(top);
    lay->addWidget(chkValue);
    lay->addStretch();
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { chkValue->TickAll(true); });
    connect(btnInvert, &QPushButton::clicked, this, [this] { chkValue->Invert(); });
}

void TShotCount2::SetTitle(const QString& title) { lblTitle->setText(title); }

void TShotCount2::SetRange(int a, int b) { chkValue->SetItems(Numbers(a, b), 7); }

std::string TShotCount2::Mask() const { return CheckMask(chkValue); }

// ---------------------------------------------------------------------------
// TfrmHisCondBase

TfrmHisCondBase::TfrmHisCondBase(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName(QStringLiteral("frmHisCondBase"));
    setWindowTitle(QStringLiteral("历史过滤条件生成"));
    setSizeGripEnabled(true);

    // The draw tabs.
    pageChip = new QTabWidget(this);
    pageChip->setObjectName(QStringLiteral("pageChip"));
    auto* his = new QWidget;
    auto* hisLay = new QVBoxLayout(his);
    cbxIssueMin = new QComboBox(his);
    cbxIssueMax = new QComboBox(his);
    cbxIssueMin->setObjectName(QStringLiteral("cbxIssueMin"));
    cbxIssueMax->setObjectName(QStringLiteral("cbxIssueMax"));
    btnRefresh = FormButton(QStringLiteral("刷新"), his, "btnRefresh");
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("期号："), his));
    range->addWidget(cbxIssueMin, 1);
    range->addWidget(new QLabel(QStringLiteral("-"), his));
    range->addWidget(cbxIssueMax, 1);
    range->addWidget(btnRefresh);
    lvwRec = new TZurListView(his);
    lvwRec->setObjectName(QStringLiteral("lvwRec"));
    lvwRec->setHeaderLabels({QStringLiteral("选"), QStringLiteral("期号"), QStringLiteral("开奖号码")});
    lvwRec->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwRec->setRootIsDecorated(false);
    lvwRec->SetSortType(TZurListView::stBoth);
    lvwRec->SetColumnTag(1, TZurListView::skInteger);
    lvwRec->header()->resizeSection(0, 36);
    lvwRec->header()->resizeSection(1, 80);
    // The lotteries that ship without draws meet this tab empty: it says so
    // and where draws come from, and the typed-draw tab still works.
    lblNoDraw = new QLabel(his);
    lblNoDraw->setObjectName(QStringLiteral("lblNoDraw"));
    lblNoDraw->setWordWrap(true);
    lblNoDraw->setStyleSheet(QStringLiteral("color: #800000;"));
    lblNoDraw->hide();
    hisLay->addLayout(range);
    hisLay->addWidget(lblNoDraw);
    hisLay->addWidget(lvwRec, 1);
    pageChip->addTab(his, QStringLiteral("历史开奖号码"));

    auto* typed = new QWidget;
    auto* typedLay = new QGridLayout(typed);
    lstChip = new QListWidget(typed);
    lstChip->setObjectName(QStringLiteral("lstChip"));
    lblChipListInfo = new QLabel(QStringLiteral("0/0"), typed);
    btnDelete = FormButton(QStringLiteral("删除"), typed, "btnDelete");
    btnClear = FormButton(QStringLiteral("清空"), typed, "btnClear");
    btnImport = FormButton(QStringLiteral("导入"), typed, "btnImport");
    typedLay->addWidget(lstChip, 0, 0, 4, 1);
    typedLay->addWidget(btnDelete, 0, 1);
    typedLay->addWidget(btnClear, 1, 1);
    typedLay->addWidget(btnImport, 2, 1);
    typedLay->addWidget(lblChipListInfo, 4, 0);
    typedLay->setRowStretch(3, 1);
    pageChip->addTab(typed, QStringLiteral("指定开奖号码"));

    btnSelectAll = FormButton(QStringLiteral("全选"), this, "btnSelectAll");
    btnClearAll = FormButton(QStringLiteral("全清"), this, "btnClearAll");
    btnInvert = FormButton(QStringLiteral("反选"), this, "btnInvert");
    btnSelectAll->setProperty("Tag", 1);
    btnClearAll->setProperty("Tag", 0);
    btnGenerate = FormButton(QStringLiteral("生成过滤条件 =>"), this, "btnGenerate");
    auto* tick = new QHBoxLayout;
    tick->addWidget(btnSelectAll);
    tick->addWidget(btnClearAll);
    tick->addWidget(btnInvert);
    tick->addStretch();
    tick->addWidget(btnGenerate);
    auto* left = new QVBoxLayout;
    left->addWidget(pageChip, 1);
    left->addLayout(tick);

    grpParams = new QGroupBox(QStringLiteral("参数设置(&G)"), this);
    m_params = new QVBoxLayout(grpParams);

    auto* right = new QVBoxLayout;
    lstFilter = new QListWidget(this);
    lstFilter->setObjectName(QStringLiteral("lstFilter"));
    btnClearFilter = FormButton(QStringLiteral("清空"), this, "btnClearFilter");
    auto* resultTop = new QHBoxLayout;
    auto* resultLabel = new QLabel(QStringLiteral("过滤条件生成结果："), this);
    resultLabel->setBuddy(lstFilter);
    resultTop->addWidget(resultLabel);
    resultTop->addStretch();
    resultTop->addWidget(btnClearFilter);
    right->addLayout(resultTop);
    right->addWidget(lstFilter, 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addWidget(grpParams, 2);
    middle->addLayout(right, 3);

    chkIsDelRepeatFlt = new QCheckBox(QStringLiteral("按[确定]返回时删除重复的过滤条件"), this);
    chkIsDelRepeatFlt->setObjectName(QStringLiteral("chkIsDelRepeatFlt"));
    chkIsDelRepeatFlt->setChecked(true);
    btnOK = FormButton(QStringLiteral("确定(&O)"), this, "btnOK");
    btnCancel = FormButton(QStringLiteral("取消(&C)"), this, "btnCancel");
    btnHelp = FormButton(QStringLiteral("帮助(&H)"), this, "btnHelp");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkIsDelRepeatFlt);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnHelp);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(middle, 1);
    lay->addLayout(bottom);
    SetCancelButton(btnCancel);
    resize(900, 460);

    connect(btnRefresh, &QPushButton::clicked, this, Guarded([this] { RefreshClick(); }));
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { TickAll(1); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { TickAll(0); });
    connect(btnInvert, &QPushButton::clicked, this, [this] { TickAll(-1); });
    connect(btnGenerate, &QPushButton::clicked, this, Guarded([this] { GenerateClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        delete lstChip->currentItem();
        ShowListPosition(lblChipListInfo, lstChip);
    });
    connect(btnClear, &QPushButton::clicked, this, [this] {
        lstChip->clear();
        ShowListPosition(lblChipListInfo, lstChip);
    });
    connect(lstChip, &QListWidget::currentRowChanged, this, [this] { ShowListPosition(lblChipListInfo, lstChip); });
    connect(btnImport, &QPushButton::clicked, this, Guarded([this] { ImportClick(); }));
    connect(btnClearFilter, &QPushButton::clicked, lstFilter, &QListWidget::clear);
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { THelpFun::ShowTopic(property("HelpContext").toInt()); });

    FillDrawRange(m_history, cbxIssueMin, cbxIssueMax);
    RefreshClick();
}

TfrmHisCondBase::~TfrmHisCondBase() = default;

int TfrmHisCondBase::CodeCount() { return std::max(CurLottery.ACount, 1); }

std::pair<std::string, std::string> TfrmHisCondBase::RangeIssues() const {
    // 刷新 takes the two issues either way round.
    std::string a = cbxIssueMin->currentText().trimmed().toStdString();
    std::string b = cbxIssueMax->currentText().trimmed().toStdString();
    if (b < a) std::swap(a, b);
    return {a, b};
}

void TfrmHisCondBase::RefreshClick() {
    const auto [a, b] = RangeIssues();
    std::vector<const TStatDraw*> draws = m_history.WindowDraws(a, b);
    std::reverse(draws.begin(), draws.end());
    lvwRec->clear();
    QList<QTreeWidgetItem*> rows;
    std::vector<TIssueText> unnamed;
    std::string badText;
    for (const TStatDraw* d : draws) {
        // A line made from numbers that do not read would keep or reject
        // bets at random.
        if (!StatDrawReads(*d, m_history.Lottery().ZoneA, &badText)) {
            if (m_namedDamaged.insert(d->Issue).second) unnamed.push_back({d->Issue, badText});
            continue;
        }
        auto* item = new QTreeWidgetItem(
            {QString(), QString::fromStdString(d->Issue), QString::fromStdString(d->ResultA1).trimmed()});
        item->setCheckState(0, Qt::Unchecked);
        rows << item;
    }
    lvwRec->addTopLevelItems(rows);
    const std::string why = rows.isEmpty() ? NoDrawReason() : std::string();
    lblNoDraw->setText(QString::fromStdString(why).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    lblNoDraw->setVisible(!why.empty());
    if (!unnamed.empty()) TShareFuncUi::ShowWarning(QString::fromStdString(DamagedDrawWarning("生成过滤条件", unnamed)), this);
}

std::string TfrmHisCondBase::NoDrawReason() const {
    const auto [a, b] = RangeIssues();
    return NoDrawText(m_history, a, b, "生成过滤条件");
}

QStringList TfrmHisCondBase::GetSelectedDraws() const {
    QStringList out;
    if (pageChip->currentIndex() == 0) {
        for (int i = 0; i < lvwRec->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lvwRec->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked) out << item->text(2).trimmed();
        }
    } else {
        for (int i = 0; i < lstChip->count(); ++i)
            if (lstChip->item(i)->checkState() == Qt::Checked) out << lstChip->item(i)->text().trimmed();
    }
    return out;
}

void TfrmHisCondBase::TickAll(int how) {
    const auto state = [how](Qt::CheckState now) {
        if (how < 0) return now == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        return how ? Qt::Checked : Qt::Unchecked;
    };
    if (pageChip->currentIndex() == 0) {
        for (int i = 0; i < lvwRec->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvwRec->topLevelItem(i);
            item->setCheckState(0, state(item->checkState(0)));
        }
    } else {
        for (int i = 0; i < lstChip->count(); ++i) lstChip->item(i)->setCheckState(state(lstChip->item(i)->checkState()));
    }
}

QStringList TfrmHisCondBase::LoadDrawFile(const QString& fileName) const { return ReadDrawFile(fileName); }

void TfrmHisCondBase::ImportClick() {
    const QString file = SelectOpenFile(DrawFileFilter(), QString::fromStdString(DefaultChipDir));
    if (!file.isEmpty()) ImportFile(file);
}

void TfrmHisCondBase::ImportFile(const QString& fileName) {
    ImportDraws(this, LoadDrawFile(fileName), lstChip, lblChipListInfo, true);
}

bool TfrmHisCondBase::RequireParams(bool ok) {
    if (!ok) TShareFuncUi::ShowWarning(QStringLiteral("对不起，请正确设置条件参数！"), this);
    return ok;
}

void TfrmHisCondBase::GenerateClick() {
    Draws = GetSelectedDraws();
    if (Draws.isEmpty()) {
        // An empty history tab has nothing to tick: say why instead.
        const bool noDraw = pageChip->currentIndex() == 0 && lvwRec->topLevelItemCount() == 0;
        TShareFuncUi::ShowWarning(noDraw ? QString::fromStdString(NoDrawReason())
                                         : QStringLiteral("对不起，请至少选择一期开奖号码！"),
                                  this);
        if (lvwRec->isVisible() && lvwRec->isEnabled()) lvwRec->setFocus();
        return;
    }
    if (!CanGenerate()) return;
    TWaitCursor wait;
    lstFilter->addItems(GenerateConditions());
}

void TfrmHisCondBase::OkClick() {
    if (lstFilter->count() == 0) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，生成的过滤条件为空！"), this);
        return;
    }
    accept();
}

std::string TfrmHisCondBase::ResultText() const {
    std::vector<std::string> lines;
    for (int i = 0; i < lstFilter->count(); ++i) lines.push_back(lstFilter->item(i)->text().toStdString());
    return THisCond::LauncherResult(lines, chkIsDelRepeatFlt->isChecked());
}

std::string TfrmHisCondBase::ExecuteHisCond(std::unique_ptr<TfrmHisCondBase> form, const QString& param,
                                            int helpContext) {
    return ExecuteHisCondIntf(std::move(form), nullptr, param, QString(), QString(), 0, helpContext);
}

std::string TfrmHisCondBase::ExecuteHisCondIntf(std::unique_ptr<TfrmHisCondBase> form, IHisCond* hisCond,
                                                const QString& param, const QString& indicators,
                                                const QString& values, int startPage, int helpContext) {
    form->Param = param;
    form->HisCond = hisCond;
    form->Indicators = indicators;
    form->Values = values;
    form->StartPage = startPage;
    form->InitParams();
    if (helpContext > 0) form->setProperty("HelpContext", helpContext);
    if (form->exec() != QDialog::Accepted) return {};
    return form->ResultText();
}

// ---------------------------------------------------------------------------
// TfmHisCondGroupBase

TfmHisCondGroupBase::TfmHisCondGroupBase(QWidget* parent) : TfrmHisCondBase(parent) {
    setWindowTitle(QStringLiteral("历史条件过滤父类"));
    const int n = CodeCount();
    pageParams = new QTabWidget(grpParams);
    pageParams->setObjectName(QStringLiteral("pageParams"));
    fraShotCount = new TShotCount2;
    fraShotCount->setObjectName(QStringLiteral("fraShotCount"));
    fraShotCount->SetTitle(QStringLiteral("[保留位置]"));
    fraShotCount->SetRange(1, n);
    pageParams->addTab(fraShotCount, QStringLiteral("固定位置"));
    auto* seq = new QWidget;
    auto* seqLay = new QHBoxLayout(seq);
    cbxRedCount = new QComboBox(seq);
    cbxRedCount->setObjectName(QStringLiteral("cbxRedCount"));
    cbxRedCount->addItems(Numbers(1, n));
    auto* label = new QLabel(QStringLiteral("号码个数："), seq);
    label->setBuddy(cbxRedCount);
    seqLay->addWidget(label);
    seqLay->addWidget(cbxRedCount);
    seqLay->addStretch();
    auto* seqPage = new QWidget;
    auto* seqPageLay = new QVBoxLayout(seqPage);
    seqPageLay->addWidget(seq);
    seqPageLay->addStretch();
    pageParams->addTab(seqPage, QStringLiteral("连续组合"));
    ParamsLayout()->addWidget(pageParams);
}

bool TfmHisCondGroupBase::CanGenerate() {
    return RequireParams(pageParams->currentIndex() != 0 ||
                         fraShotCount->Mask().find('Y') != std::string::npos);
}

// ---------------------------------------------------------------------------
// TfrmHisCondFace

TfrmHisCondFace::TfrmHisCondFace(QWidget* parent) : TfmHisCondGroupBase(parent) {
    setObjectName(QStringLiteral("frmHisCondFace"));
    setProperty("HelpContext", HelpTopic::kHisCondFace);
    setWindowTitle(QStringLiteral("历史过滤条件生成"));
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    RzComboBox1 = new QComboBox(page);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    chkAll = new QCheckBox(QStringLiteral("全部"), page);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("过滤指标："), page);
    label->setBuddy(RzComboBox1);
    top->addWidget(label);
    top->addWidget(RzComboBox1, 1);
    top->addWidget(chkAll);
    chkValue = new TCheckGrid(page);
    chkValue->setObjectName(QStringLiteral("chkValue"));
    btnValueAll = FormButton(QStringLiteral("全选"), page, "btnValueAll");
    btnValueInvert = FormButton(QStringLiteral("反选"), page, "btnValueInvert");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnValueAll);
    buttons->addWidget(btnValueInvert);
    lay->addLayout(top);
    lay->addWidget(chkValue);
    lay->addLayout(buttons);
    lay->addStretch();
    pageParams->addTab(page, QStringLiteral("类型组合"));
    connect(btnValueAll, &QPushButton::clicked, this, [this] { chkValue->TickAll(true); });
    connect(btnValueInvert, &QPushButton::clicked, this, [this] { chkValue->Invert(); });
}

void TfrmHisCondFace::InitParams() {
    RzComboBox1->clear();
    RzComboBox1->addItems(CommaList(Indicators));
    if (RzComboBox1->count() > 0) RzComboBox1->setCurrentIndex(0);
    chkValue->SetItems(CommaList(Values), 3);
    if (StartPage < 0 || StartPage >= pageParams->count()) {
        TShareFuncUi::ShowWarning(QStringLiteral("类型组合条件传入错误!"), this);
        return;
    }
    pageParams->setCurrentIndex(StartPage);
}

bool TfrmHisCondFace::CanGenerate() {
    if (!TfmHisCondGroupBase::CanGenerate()) return false;
    // A dialog without value lists says itself that it has no such lines.
    return RequireParams(pageParams->currentIndex() != 2 || chkValue->Count() == 0 ||
                         !chkValue->Ticked().isEmpty());
}

QStringList TfrmHisCondFace::GenerateConditions() {
    std::string warning;
    const std::vector<std::string> lines = THisCond::FaceConditions(
        ToStd(Draws), HisCond, pageParams->currentIndex(), fraShotCount->Mask(), cbxRedCount->currentIndex() + 1,
        cbxRedCount->count(), IndicatorsOf(RzComboBox1, chkAll), CheckMask(chkValue), &warning);
    if (!warning.empty()) TShareFuncUi::ShowWarning(QString::fromStdString(warning), this);
    return ToQt(lines);
}

// ---------------------------------------------------------------------------
// TFmHisCondEigen

TFmHisCondEigen::TFmHisCondEigen(QWidget* parent) : TfmHisCondGroupBase(parent) {
    setObjectName(QStringLiteral("FmHisCondEigen"));
    setWindowTitle(QStringLiteral("数字特征过滤条件生成"));
    setProperty("HelpContext", HelpTopic::kHisCondEigen);
}

QStringList TFmHisCondEigen::GenerateConditions() {
    return ToQt(THisCond::EigenConditions(ToStd(Draws), Param.toStdString(), pageParams->currentIndex(),
                                          fraShotCount->Mask(), cbxRedCount->currentIndex() + 1, cbxRedCount->count(),
                                          BigCodeMin));
}

// ---------------------------------------------------------------------------
// TfmHisCondDisComb

TfmHisCondDisComb::TfmHisCondDisComb(QWidget* parent) : TfmHisCondGroupBase(parent) {
    setObjectName(QStringLiteral("fmHisCondDisComb"));
    setWindowTitle(QStringLiteral("定位过滤条件生成"));
    setProperty("HelpContext", HelpTopic::kHisCondDisComb);
    auto* box = new QGroupBox(QStringLiteral("码位选择"), grpParams);
    auto* lay = new QHBoxLayout(box);
    const QString captions[3] = {QStringLiteral("全码"), QStringLiteral("个位"), QStringLiteral("十位")};
    for (int i = 0; i < 3; ++i) {
        rdbDigit[i] = new QRadioButton(captions[i], box);
        rdbDigit[i]->setObjectName(QStringLiteral("rdbDigit%1").arg(i));
        lay->addWidget(rdbDigit[i]);
    }
    rdbDigit[0]->setChecked(true);
    ParamsLayout()->addWidget(box);
}

QStringList TfmHisCondDisComb::GenerateConditions() {
    int digitMode = 0;
    for (int i = 0; i < 3; ++i)
        if (rdbDigit[i]->isChecked()) digitMode = i;
    return ToQt(THisCond::DisCombConditions(ToStd(Draws), Param.toStdString(), pageParams->currentIndex(),
                                            fraShotCount->Mask(), cbxRedCount->currentIndex() + 1, digitMode));
}

// ---------------------------------------------------------------------------
// Tfrmhiscondface2

Tfrmhiscondface2::Tfrmhiscondface2(QWidget* parent) : TfrmHisCondBase(parent) {
    setObjectName(QStringLiteral("frmhiscondface2"));
    setWindowTitle(QStringLiteral("历史生成"));
    setProperty("HelpContext", HelpTopic::kHisCondFace2);
    auto* grid = new QGridLayout;
    cbxRedType = new QComboBox(grpParams);
    cbxRedType->setObjectName(QStringLiteral("cbxRedType"));
    cbxRedType->addItems({QStringLiteral("固定位置"), QStringLiteral("连续组合"), QStringLiteral("自由组合")});
    grid->addWidget(new QLabel(QStringLiteral("号码组合："), grpParams), 0, 0);
    grid->addWidget(cbxRedType, 0, 1);
    chkgrpBitBox = new QWidget(grpParams);
    auto* bits = new QGridLayout(chkgrpBitBox);
    bits->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(chkgrpBitBox, 1, 0, 1, 2);
    countBox = new QWidget(grpParams);
    auto* countLay = new QHBoxLayout(countBox);
    countLay->setContentsMargins(0, 0, 0, 0);
    cbxRedCount = new QComboBox(countBox);
    cbxRedCount->setObjectName(QStringLiteral("cbxRedCount"));
    cbxRedCount->addItems(Numbers(1, 7));
    countLay->addWidget(new QLabel(QStringLiteral("号码个数："), countBox));
    countLay->addWidget(cbxRedCount, 1);
    grid->addWidget(countBox, 2, 0, 1, 2);
    cbxFZType = new QComboBox(grpParams);
    cbxFZType->setObjectName(QStringLiteral("cbxFZType"));
    chkAll = new QCheckBox(QStringLiteral("全部"), grpParams);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    grid->addWidget(new QLabel(QStringLiteral("过滤项目："), grpParams), 3, 0);
    grid->addWidget(cbxFZType, 3, 1);
    grid->addWidget(chkAll, 4, 1);
    ParamsLayout()->addLayout(grid);
    ParamsLayout()->addStretch();
    connect(cbxRedType, &QComboBox::currentIndexChanged, this, [this] { RedTypeChanged(); });
    RedTypeChanged();
}

void Tfrmhiscondface2::InitParams() {
    cbxFZType->clear();
    cbxFZType->addItems(CommaList(Indicators));
    if (cbxFZType->count() > 0) cbxFZType->setCurrentIndex(0);
    for (QCheckBox* b : chkgrpBit) delete b;
    chkgrpBit.clear();
    auto* bits = static_cast<QGridLayout*>(chkgrpBitBox->layout());
    for (int i = 0; i < CodeCount(); ++i) {
        auto* b = new QCheckBox(QString::number(i + 1), chkgrpBitBox);
        b->setObjectName(QStringLiteral("chkgrpBit%1").arg(i));
        bits->addWidget(b, i / 7, i % 7);
        chkgrpBit.push_back(b);
    }
}

void Tfrmhiscondface2::RedTypeChanged() {
    const bool fixed = cbxRedType->currentIndex() == 0;
    chkgrpBitBox->setVisible(fixed);
    countBox->setVisible(!fixed);
}

bool Tfrmhiscondface2::CanGenerate() {
    const bool anyBit =
        std::any_of(chkgrpBit.begin(), chkgrpBit.end(), [](const QCheckBox* b) { return b->isChecked(); });
    return RequireParams(cbxRedType->currentIndex() != 0 || anyBit);
}

QStringList Tfrmhiscondface2::GenerateConditions() {
    std::vector<bool> ticked;
    for (const QCheckBox* b : chkgrpBit) ticked.push_back(b->isChecked());
    return ToQt(THisCond::GroupConditions(ToStd(Draws), HisCond, cbxRedType->currentIndex(),
                                          IndicatorsOf(cbxFZType, chkAll), THisCond::PosMask(ticked),
                                          cbxRedCount->currentIndex() + 1, CodeCount()));
}

// ---------------------------------------------------------------------------

void RegisterHisCondWindows() {
    WindowHooks().HisCondDialog = [](IHisCond& cond, const std::string& title, int32_t helpContext,
                                     const std::string& indicators, const std::string& values, int32_t startPage,
                                     std::string& lines) {
        auto form = std::make_unique<TfrmHisCondFace>(HookParent());
        if (!title.empty()) form->setWindowTitle(QString::fromStdString(title));
        lines = TfrmHisCondBase::ExecuteHisCondIntf(std::move(form), &cond, QString(),
                                                    QString::fromStdString(indicators),
                                                    QString::fromStdString(values), startPage, helpContext);
        return lines.empty() ? TDialogAnswer::Cancelled : TDialogAnswer::Confirmed;
    };
    WindowHooks().HisCondGenerator = [](THisCondKind kind, IHisCond* cond, const std::string& param,
                                        const std::string& indicators, int32_t helpContext, std::string& lines) {
        std::unique_ptr<TfrmHisCondBase> form;
        switch (kind) {
            case THisCondKind::Eigen: form = std::make_unique<TFmHisCondEigen>(HookParent()); break;
            case THisCondKind::DisComb: form = std::make_unique<TfmHisCondDisComb>(HookParent()); break;
            case THisCondKind::Group: form = std::make_unique<Tfrmhiscondface2>(HookParent()); break;
        }
        lines = TfrmHisCondBase::ExecuteHisCondIntf(std::move(form), cond, QString::fromStdString(param),
                                                    QString::fromStdString(indicators), QString(), 0, helpContext);
        return lines.empty() ? TDialogAnswer::Cancelled : TDialogAnswer::Confirmed;
    };
}

}  // namespace vek
