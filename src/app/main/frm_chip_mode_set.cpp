#include "main/frm_chip_mode_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "chip/fra_chip_code.h"
#include "common/help_topics.h"
#include "common/share_func_ui.h"

namespace vek {

namespace {

QComboBox* RangeCombo(QWidget* parent, const QString& name, int initial) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (int v = 0; v <= 7; ++v) c->addItem(QString::number(v));
    c->setCurrentIndex(initial);
    c->setMinimumWidth(50);
    return c;
}

QPushButton* Button(const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The text after the first ":" split at its first "-" into the combos: the
// minimum the text before it, the maximum at most ten characters after it.
void SelectRange(QComboBox* mn, QComboBox* mx, const QString& range) {
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    mn->setCurrentIndex(mn->findText(dash < 0 ? range : range.left(dash)));
    mx->setCurrentIndex(mx->findText(dash < 0 ? QString() : range.mid(dash + 1, 10)));
}

}  // namespace

// ---------------------------------------------------------------------------

TfrmChipLineSetBase::TfrmChipLineSetBase(QWidget* parent) : TfrmBase(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* left = new QVBoxLayout;
    m_memberArea = new QVBoxLayout;
    left->addLayout(m_memberArea);
    auto* settings = new QGroupBox(QStringLiteral("[设置]"), this);
    auto* sv = new QVBoxLayout(settings);
    m_rangeAbove = new QLabel(settings);
    m_rangeAbove->hide();
    sv->addWidget(m_rangeAbove);
    auto* range = new QHBoxLayout;
    cbxMin = RangeCombo(settings, QStringLiteral("cbxMin"), 1);
    cbxMax = RangeCombo(settings, QStringLiteral("cbxMax"), 4);
    m_rangeLabel = new QLabel(settings);
    m_rangeLabel->setAlignment(Qt::AlignCenter);
    range->addWidget(cbxMin);
    range->addWidget(m_rangeLabel, 1);
    range->addWidget(cbxMax);
    sv->addLayout(range);
    left->addWidget(settings);
    left->addStretch(1);

    auto* mid = new QVBoxLayout;
    btnReplace = Button(QStringLiteral("替换 >= "), this, "btnReplace");
    btnAdd = Button(QStringLiteral("添加 =>"), this, "btnAdd");
    btnDelete = Button(QStringLiteral("删除 <="), this, "btnDelete");
    btnClear = Button(QStringLiteral("全删 <<"), this, "btnClear");
    btnReplace->setEnabled(false);
    mid->addStretch(1);
    for (QPushButton* b : {btnReplace, btnAdd, btnDelete, btnClear}) mid->addWidget(b);
    mid->addStretch(1);

    auto* right = new QVBoxLayout;
    lstFilter = new QListWidget(this);
    lstFilter->setObjectName(QStringLiteral("lstFilter"));
    lstFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFilter->setMinimumWidth(220);
    lblFltCountInfo = new QLabel(this);
    lblFltCountInfo->setObjectName(QStringLiteral("lblFltCountInfo"));
    right->addWidget(lstFilter, 1);
    right->addWidget(lblFltCountInfo);

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(mid);
    body->addLayout(right, 1);

    btnHelp = Button(QStringLiteral("帮 助"), this, "btnHelp");
    btnOK = Button(QStringLiteral("确 定"), this, "btnOK");
    btnClose = Button(QStringLiteral("关 闭"), this, "btnClose");
    btnOK->setDefault(true);
    SetCancelButton(btnClose);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnHelp);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnClose);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 10);
    v->addLayout(body, 1);
    v->addLayout(bottom);

    connect(btnAdd, &QPushButton::clicked, this, Guarded([this] { AddClick(); }));
    connect(btnReplace, &QPushButton::clicked, this, Guarded([this] { ReplaceClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, Guarded([this] { DeleteClick(); }));
    connect(btnClear, &QPushButton::clicked, this, Guarded([this] { ClearClick(); }));
    connect(lstFilter, &QListWidget::itemDoubleClicked, this, Guarded([this] { DeleteClick(); }));
    connect(lstFilter, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpFun::ShowContents(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        Cancelled = false;
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    RefreshCount();
}

void TfrmChipLineSetBase::SetRangeLabel(const QString& label, int min, int max, const QString& above) {
    m_rangeLabel->setText(label);
    cbxMin->setCurrentIndex(min);
    cbxMax->setCurrentIndex(max);
    m_rangeAbove->setText(above);
    m_rangeAbove->setVisible(!above.isEmpty());
}

QString TfrmChipLineSetBase::RangeText() {
    const int mn = cbxMin->currentText().toInt();
    const int mx = cbxMax->currentText().toInt();
    if (mn > mx) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！"));
        return {};
    }
    return cbxMin->currentText() + QLatin1Char('-') + cbxMax->currentText();
}

void TfrmChipLineSetBase::SetRangeText(const QString& text) { SelectRange(cbxMin, cbxMax, text); }

void TfrmChipLineSetBase::LoadSettings(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
    lstFilter->clear();
    for (const QString& line : t.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty()) lstFilter->addItem(line.trimmed());
    RefreshCount();
}

QStringList TfrmChipLineSetBase::GetSettings() const {
    QStringList lines;
    for (int i = 0; i < lstFilter->count(); ++i) lines << lstFilter->item(i)->text();
    return lines;
}

void TfrmChipLineSetBase::AddClick() {
    const QString line = GetLineText();
    if (line.isEmpty()) return;
    if (!lstFilter->findItems(line, Qt::MatchExactly).isEmpty() &&
        TShareFuncUi::AskQuestion(QStringLiteral("该过滤条件已经存在，确实需要再次添加?")) != QMessageBox::Yes)
        return;
    lstFilter->addItem(line);
    lstFilter->clearSelection();
    lstFilter->setCurrentRow(lstFilter->count() - 1);
    RefreshCount();
}

void TfrmChipLineSetBase::ReplaceClick() {
    const QString line = GetLineText();
    if (line.isEmpty()) return;
    const int row = lstFilter->currentRow();
    if (row >= 0 && lstFilter->currentItem()->isSelected()) {
        lstFilter->currentItem()->setText(line);
    } else {
        lstFilter->addItem(line);
        lstFilter->clearSelection();
        lstFilter->setCurrentRow(lstFilter->count() - 1);
    }
    RefreshCount();
}

void TfrmChipLineSetBase::DeleteClick() {
    QList<int> rows;
    for (QListWidgetItem* item : lstFilter->selectedItems()) rows << lstFilter->row(item);
    if (rows.isEmpty()) return;
    std::sort(rows.begin(), rows.end());
    const int first = rows.front();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete lstFilter->takeItem(*it);
    if (lstFilter->count() > 0) {
        lstFilter->clearSelection();
        lstFilter->setCurrentRow(std::min(first, lstFilter->count() - 1));
    }
    RefreshCount();
}

void TfrmChipLineSetBase::ClearClick() {
    lstFilter->clear();
    btnReplace->setEnabled(false);
    RefreshCount();
}

void TfrmChipLineSetBase::SelectionChanged() {
    QListWidgetItem* item = lstFilter->currentItem();
    const bool selected = item && item->isSelected();
    btnReplace->setEnabled(selected);
    RefreshCount();
    if (selected) SetLineText(item->text());
}

void TfrmChipLineSetBase::RefreshCount() {
    QListWidgetItem* item = lstFilter->currentItem();
    const int index = item && item->isSelected() ? lstFilter->currentRow() + 1 : 0;
    lblFltCountInfo->setText(QStringLiteral("当前序号/总数：%1/%2").arg(index).arg(lstFilter->count()));
}

// ---------------------------------------------------------------------------

TfrmFZDJSet::TfrmFZDJSet(QWidget* parent) : TfrmChipLineSetBase(parent) {
    setObjectName(QStringLiteral("frmFZDJSet"));
    setWindowTitle(QStringLiteral("分组叠加投注"));
    auto* group = new QGroupBox(QStringLiteral("[号码选择]"), this);
    auto* gv = new QVBoxLayout(group);
    fraChipCode1 = new TfraChipCode(group);
    fraChipCode1->setObjectName(QStringLiteral("fraChipCode1"));
    fraChipCode1->InitGrid();
    gv->addWidget(fraChipCode1);
    auto* buttons = new QHBoxLayout;
    auto* all = Button(QStringLiteral("号码全选"), group, "btnSelectAll");
    auto* none = Button(QStringLiteral("号码全清"), group, "btnClearAll");
    none->setProperty("Tag", 1);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    gv->addLayout(buttons);
    connect(all, &QPushButton::clicked, this, [this] { SelectAllMembers(true); });
    connect(none, &QPushButton::clicked, this, [this] { SelectAllMembers(false); });
    MemberArea()->addWidget(group);
    SetRangeLabel(QStringLiteral("≤复式猜中≤"), 1, 4);
}

QString TfrmFZDJSet::GetLineText() {
    const QString codes = fraChipCode1->GetCodes();
    if (codes.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请正确设置条件参数！"));
        return {};
    }
    const QString range = RangeText();
    return range.isEmpty() ? QString() : codes + QLatin1Char(':') + range;
}

void TfrmFZDJSet::SetLineText(const QString& line) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 1) return;
    fraChipCode1->SetCodes(line.left(colon));
    SetRangeText(line.mid(colon + 1));
}

void TfrmFZDJSet::SelectAllMembers(bool select) { fraChipCode1->SelectAll(select); }

// ---------------------------------------------------------------------------

TfrmWHDJSet::TfrmWHDJSet(QWidget* parent) : TfrmChipLineSetBase(parent) {
    setObjectName(QStringLiteral("frmWHDJSet"));
    setWindowTitle(QStringLiteral("尾号叠加投注"));
    chkgrpWH = new QGroupBox(QStringLiteral("选择尾号(&T)"), this);
    chkgrpWH->setObjectName(QStringLiteral("chkgrpWH"));
    auto* grid = new QGridLayout(chkgrpWH);
    for (int d = 0; d <= 9; ++d) {
        Digit[d] = new QCheckBox(QString::number(d), chkgrpWH);
        Digit[d]->setObjectName(QStringLiteral("chkWH%1").arg(d));
        grid->addWidget(Digit[d], d / 4, d % 4);
    }
    auto* buttons = new QHBoxLayout;
    auto* all = Button(QStringLiteral("号码全选"), this, "btnSelectAll");
    auto* none = Button(QStringLiteral("号码全清"), this, "btnClearAll");
    none->setProperty("Tag", 1);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    connect(all, &QPushButton::clicked, this, [this] { SelectAllMembers(true); });
    connect(none, &QPushButton::clicked, this, [this] { SelectAllMembers(false); });
    MemberArea()->addWidget(chkgrpWH);
    MemberArea()->addLayout(buttons);
    SetRangeLabel(QStringLiteral("≤尾号个数≤"), 1, 4, QStringLiteral("以上尾号出现总次数范围："));
}

QString TfrmWHDJSet::GetLineText() {
    QString digits;
    for (int d = 0; d <= 9; ++d)
        if (Digit[d]->isChecked()) digits += QString::number(d);
    if (digits.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请正确设置条件参数！"));
        return {};
    }
    const QString range = RangeText();
    return range.isEmpty() ? QString() : digits + QLatin1Char(':') + range;
}

void TfrmWHDJSet::SetLineText(const QString& line) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 1) return;
    const QString members = line.left(colon);
    for (int d = 0; d <= 9; ++d) Digit[d]->setChecked(members.contains(Digit[d]->text().trimmed()));
    SetRangeText(line.mid(colon + 1));
}

void TfrmWHDJSet::SelectAllMembers(bool select) {
    for (QCheckBox* c : Digit) c->setChecked(select);
}

// ---------------------------------------------------------------------------

TfrmCoolImmit::TfrmCoolImmit(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmCoolImmit"));
    setWindowTitle(QStringLiteral("冷号注水"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* group = new QGroupBox(QStringLiteral("冷号选择(&C)"), this);
    auto* gv = new QVBoxLayout(group);
    fraChipCode1 = new TfraChipCode(group);
    fraChipCode1->setObjectName(QStringLiteral("fraChipCode1"));
    fraChipCode1->InitGrid();
    gv->addWidget(fraChipCode1);
    auto* range = new QHBoxLayout;
    cbxMin = RangeCombo(group, QStringLiteral("cbxMin"), 0);
    cbxMax = RangeCombo(group, QStringLiteral("cbxMax"), 2);
    auto* label = new QLabel(QStringLiteral("≤冷号个数≤"), group);
    label->setAlignment(Qt::AlignCenter);
    range->addWidget(cbxMin);
    range->addWidget(label, 1);
    range->addWidget(cbxMax);
    gv->addLayout(range);

    auto* all = Button(QStringLiteral("全选"), this, "btnSelectAll");
    auto* none = Button(QStringLiteral("清除"), this, "btnClearAll");
    none->setProperty("Tag", 1);
    btnHelp = Button(QStringLiteral("帮 助"), this, "btnHelp");
    btnOK = Button(QStringLiteral("确 定"), this, "btnOK");
    btnCancel = Button(QStringLiteral("取 消"), this, "btnCancel");
    btnOK->setDefault(true);
    SetCancelButton(btnCancel);
    connect(all, &QPushButton::clicked, this, [this] { fraChipCode1->SelectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { fraChipCode1->SelectAll(false); });
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpFun::ShowContents(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 10);
    v->addWidget(group);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize);
}

QString TfrmCoolImmit::GetText() const {
    return fraChipCode1->GetCodes() + QLatin1Char(':') + cbxMin->currentText() + QLatin1Char('-') +
           cbxMax->currentText();
}

void TfrmCoolImmit::SetText(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon < 0) return;
    fraChipCode1->SetCodes(t.left(colon));
    SelectRange(cbxMin, cbxMax, t.mid(colon + 1));
}

}  // namespace vek
