#include "app/filter/frm_flt_cond_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/chip/fra_chip_code.h"
#include "app/chip/fra_shot_count.h"
#include "app/chip/loc_select.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "engine/chip/chip_view.h"
#include "engine/filter/code_pair_filters.h"
#include "engine/filter/dis_count_filter.h"

namespace vek {

namespace {

// "保留" / the remove caption as a group of two options, keep chosen.
QGroupBox* KeepDelete(QWidget* parent, const QString& title, const QString& deleteText, QRadioButton*& keep,
                      QRadioButton*& del) {
    auto* box = new QGroupBox(title, parent);
    auto* h = new QHBoxLayout(box);
    keep = new QRadioButton(QStringLiteral("保留"), box);
    keep->setObjectName(QStringLiteral("radKeep"));
    del = new QRadioButton(deleteText, box);
    del->setObjectName(QStringLiteral("radDelete"));
    keep->setChecked(true);
    h->addWidget(keep);
    h->addWidget(del);
    h->addStretch(1);
    return box;
}

QStringList Range(int from, int to, bool twoDigits = false, const QString& suffix = QString()) {
    QStringList items;
    for (int v = from; v <= to; ++v)
        items << (twoDigits ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v)) + suffix;
    return items;
}

// Item i ticked exactly when its text, between commas, occurs in the list.
void TickListed(TCheckGrid* grid, const QString& list) {
    const QString padded = QLatin1Char(',') + list + QLatin1Char(',');
    for (int i = 0; i < grid->Count(); ++i)
        grid->Box(i)->setChecked(padded.contains(QLatin1Char(',') + grid->Box(i)->text().trimmed() + QLatin1Char(',')));
}

int ZoneACount() { return std::clamp(CurLottery.ZoneA.CodeCount, 0, 7); }

QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

// ---------------------------------------------------------------------------
// TCheckGrid

TCheckGrid::TCheckGrid(QWidget* parent) : QWidget(parent) {
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(2);
}

void TCheckGrid::SetItems(const QStringList& texts, int columns) {
    for (QCheckBox* b : m_boxes) delete b;
    m_boxes.clear();
    columns = std::max(columns, 1);
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new QCheckBox(texts[i], this);
        b->setObjectName(QStringLiteral("chkItem%1").arg(i));
        connect(b, &QCheckBox::toggled, this, &TCheckGrid::Changed);
        m_grid->addWidget(b, i / columns, i % columns);
        m_boxes.push_back(b);
    }
    emit Changed();
}

QStringList TCheckGrid::Ticked() const {
    QStringList out;
    for (QCheckBox* b : m_boxes)
        if (b->isChecked() && b->isEnabled()) out << b->text().trimmed();
    return out;
}

void TCheckGrid::TickAll(bool tick) {
    for (QCheckBox* b : m_boxes) b->setChecked(tick);
}

void TCheckGrid::Invert() {
    for (QCheckBox* b : m_boxes) b->setChecked(!b->isChecked());
}

// ---------------------------------------------------------------------------
// TfrmFltModCount

TfrmFltModCount::TfrmFltModCount(QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmFltModCount"));
    setWindowTitle(QStringLiteral("余数过滤"));
    SetHelpContext(452);
    SetSimulationVisible(true);
    lblNote->setText(QStringLiteral("注：不符合以上条件的投注将被滤除"));

    auto* grpDiv = new QGroupBox(QStringLiteral("第1步：选择除数(&D)"), tabSettings);
    auto* divGrid = new QGridLayout(grpDiv);
    for (int i = 0; i < 8; ++i) {
        rdbDivisor[i] = new QRadioButton(QStringLiteral("%1 ").arg(i + 3), grpDiv);
        rdbDivisor[i]->setObjectName(QStringLiteral("rdbDivisor%1").arg(i + 3));
        divGrid->addWidget(rdbDivisor[i], i / 4, i % 4);
        connect(rdbDivisor[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) DivisorChanged();
        });
    }
    auto* grpMod = new QGroupBox(QStringLiteral("第2步：选择余数(&M)"), tabSettings);
    auto* modLayout = new QVBoxLayout(grpMod);
    chkMod = new TCheckGrid(grpMod);
    chkMod->setObjectName(QStringLiteral("chkMod"));
    modLayout->addWidget(chkMod);
    auto* possibleRow = new QHBoxLayout;
    edtPossible = new QLineEdit(grpMod);
    edtPossible->setObjectName(QStringLiteral("edtPossible"));
    edtPossible->setReadOnly(true);
    // Room for a dozen numbers: one remainder of 3 over a 33- or 35-number zone.
    edtPossible->setMinimumWidth(edtPossible->fontMetrics().horizontalAdvance(QStringLiteral("00 ").repeated(12)) + 12);
    possibleRow->addWidget(new QLabel(QStringLiteral("可能号码："), grpMod));
    possibleRow->addWidget(edtPossible, 1);
    modLayout->addLayout(possibleRow);
    connect(chkMod, &TCheckGrid::Changed, this, Guarded([this] { RefreshPossible(); }));

    auto* grpCount = new QGroupBox(QStringLiteral("第3步：设置出现余数个数(&C)"), tabSettings);
    auto* countLayout = new QVBoxLayout(grpCount);
    fraCount = new TfraShotCount(grpCount);
    fraCount->setObjectName(QStringLiteral("fraCount"));
    countLayout->addWidget(fraCount);
    countLayout->addWidget(new QLabel(QStringLiteral("说明：余数出现个数为累加计数"), grpCount));

    ControlArea()->addWidget(grpDiv);
    ControlArea()->addWidget(grpMod);
    ControlArea()->addWidget(grpCount);
    rdbDivisor[6]->setChecked(true);  // 9
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistant));
}

int TfrmFltModCount::Divisor() const {
    for (int i = 0; i < 8; ++i)
        if (rdbDivisor[i]->isChecked()) return i + 3;
    return 9;
}

void TfrmFltModCount::DivisorChanged() {
    chkMod->SetItems(Range(0, Divisor() - 1, false, QStringLiteral(" ")), 5);
    RefreshPossible();
}

QString TfrmFltModCount::GetPossibleCodes() const {
    const QStringList ticked = chkMod->Ticked();
    const int d = Divisor();
    QStringList codes;
    for (int n = CurLottery.ZoneA.CodeMin; n <= CurLottery.ZoneA.CodeMax; ++n)
        if (ticked.contains(QString::number(n % d))) codes << TwoDigits(n);
    return codes.join(QLatin1Char(' '));
}

void TfrmFltModCount::RefreshPossible() {
    // A long list shows from its first number; the whole list is the tooltip.
    edtPossible->setText(GetPossibleCodes());
    edtPossible->setCursorPosition(0);
    edtPossible->setToolTip(edtPossible->text());
}

QString TfrmFltModCount::GetAssistantParam() {
    const QStringList ticked = chkMod->Ticked();
    if (ticked.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请先选择要统计的余数！"), this);
        return {};
    }
    return QString::number(Divisor()) + QLatin1Char('/') + ticked.join(QLatin1Char(','));
}

QString TfrmFltModCount::BuildLine() {
    const QString param = GetAssistantParam();
    if (param.isEmpty()) return {};
    const QString counts = fraCount->GetValues();
    if (!RequireValues(counts)) return {};
    return param + QLatin1Char(':') + counts;
}

void TfrmFltModCount::ShowLine(const QString& line) {
    const qsizetype slash = line.indexOf(QLatin1Char('/'));
    if (slash < 1) return;
    bool ok = false;
    const int d = line.left(slash).toInt(&ok);
    if (!ok || d < 3 || d > 10) return;
    rdbDivisor[d - 3]->setChecked(true);
    DivisorChanged();
    const qsizetype colon = line.indexOf(QLatin1Char(':'), slash);
    const QString mods = (colon < 0 ? line.mid(slash + 1) : line.mid(slash + 1, colon - slash - 1)) + QLatin1Char(',');
    for (int i = 0; i < chkMod->Count(); ++i)
        chkMod->Box(i)->setChecked(mods.contains(chkMod->Box(i)->text().trimmed() + QLatin1Char(',')));
    fraCount->SetValues(colon < 0 ? QString() : line.mid(colon + 1));
}

std::unique_ptr<TFilter> TfrmFltModCount::CreateFilter() { return std::make_unique<TModCountFilter>(); }

void TfrmFltModCount::FltAssistantClick() {
    int mn = 0, mx = 0;
    if (RunRangeAssistant(mn, mx)) fraCount->SetRange(mn, mx);
}

// ---------------------------------------------------------------------------
// TfrmPosModFlt

TfrmPosModFlt::TfrmPosModFlt(QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmPosModFlt"));
    setWindowTitle(QStringLiteral("定位余数过滤"));
    SetHelpContext(479);
    SetSimulationVisible(true);

    auto* divRow = new QHBoxLayout;
    cbxDivisor = new QComboBox(tabSettings);
    cbxDivisor->setObjectName(QStringLiteral("cbxDivisor"));
    cbxDivisor->addItems(Range(3, 10));
    cbxDivisor->setCurrentText(QStringLiteral("9"));
    divRow->addWidget(new QLabel(QStringLiteral("① 设置除数："), tabSettings));
    divRow->addWidget(cbxDivisor);
    divRow->addStretch(1);

    auto* modBox = new QGroupBox(QStringLiteral("② 设置每位余数："), tabSettings);
    auto* modRow = new QHBoxLayout(modBox);
    static const char* const kNames[] = {"一", "二", "三", "四", "五", "六", "七"};
    const int shown = ZoneACount();
    for (int i = 0; i < 7; ++i) {
        grpMod[i] = new QGroupBox(QStringLiteral("%1 号码%2").arg(i + 1).arg(QString::fromUtf8(kNames[i])), modBox);
        auto* v = new QVBoxLayout(grpMod[i]);
        lstMod[i] = new TCheckGrid(grpMod[i]);
        lstMod[i]->setObjectName(QStringLiteral("lstMod%1").arg(i + 1));
        lstMod[i]->SetItems(Range(0, 9), 1);
        v->addWidget(lstMod[i]);
        modRow->addWidget(grpMod[i]);
        grpMod[i]->setVisible(i < shown);
    }

    auto* countBox = new QGroupBox(QStringLiteral("③ 设置余数个数："), tabSettings);
    auto* countLayout = new QVBoxLayout(countBox);
    chkCount = new TCheckGrid(countBox);
    chkCount->setObjectName(QStringLiteral("chkCount"));
    chkCount->SetItems(Range(0, shown), 8);
    countLayout->addWidget(chkCount);

    ControlArea()->addLayout(divRow);
    ControlArea()->addWidget(modBox);
    ControlArea()->addWidget(countBox);
    ControlArea()->addWidget(KeepDelete(tabSettings, QStringLiteral("[过滤操作]"),
                                        QStringLiteral("滤除  符合以上条件的投注"), radKeep, radDelete));
    HelperArea()->insertWidget(0, HisCondButton());
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistant));
}

QString TfrmPosModFlt::GetAssistantParam() {
    QString groups;
    const int shown = ZoneACount();
    for (int i = 0; i < shown; ++i) groups += QLatin1Char(',') + lstMod[i]->Ticked().join(QString());
    if (groups.size() <= shown) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请至少选择一个余数值！"), this);
        return {};
    }
    return cbxDivisor->currentText() + QLatin1Char('/') + groups.mid(1);
}

QString TfrmPosModFlt::BuildLine() {
    const QStringList counts = chkCount->Ticked();
    if (counts.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请至少选择一个以上保留值！"), this);
        return {};
    }
    const QString param = GetAssistantParam();
    if (param.isEmpty()) return {};
    return (radKeep->isChecked() ? QStringLiteral("K|") : QStringLiteral("D|")) + param + QLatin1Char(':') +
           counts.join(QLatin1Char(','));
}

void TfrmPosModFlt::ShowLine(const QString& line) {
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0) return;
    const QString rest = line.mid(bar + 1);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash != 1 && slash != 2) return;
    if (const int i = cbxDivisor->findText(rest.left(slash)); i >= 0) cbxDivisor->setCurrentIndex(i);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'), slash);
    const QStringList groups =
        (colon < 0 ? rest.mid(slash + 1) : rest.mid(slash + 1, colon - slash - 1)).split(QLatin1Char(','));
    for (int p = 0; p < 7; ++p) {
        const QString group = p < groups.size() ? groups[p] : QString();
        for (int i = 0; i < lstMod[p]->Count(); ++i)
            lstMod[p]->Box(i)->setChecked(group.contains(lstMod[p]->Box(i)->text()));
    }
    TickListed(chkCount, colon < 0 ? QString() : rest.mid(colon + 1));
    if (line.startsWith(QLatin1Char('K'))) radKeep->setChecked(true);
    else if (line.startsWith(QLatin1Char('D'))) radDelete->setChecked(true);
}

std::unique_ptr<TFilter> TfrmPosModFlt::CreateFilter() { return std::make_unique<TPosModFilter>(); }

void TfrmPosModFlt::FltAssistantClick() {
    int mn = 0, mx = 0;
    if (!RunRangeAssistant(mn, mx)) return;
    for (int i = 0; i < chkCount->Count(); ++i) chkCount->Box(i)->setChecked(i >= mn && i <= mx);
}

void TfrmPosModFlt::SyncHisCond() {
    m_hisCond.Delete = radDelete->isChecked();
    m_hisCond.Divisor = cbxDivisor->currentText().toInt();
}

std::string TfrmPosModFlt::FixedPosCond(const std::string& chip, const std::string& posMask) {
    SyncHisCond();
    return m_hisCond.FixedPosCond(chip, posMask);
}

std::string TfrmPosModFlt::SeqCombCond(const std::string& chip, int count, int total) {
    SyncHisCond();
    return m_hisCond.SeqCombCond(chip, count, total);
}

std::string TfrmPosModFlt::TypeCombCond(const std::string& chip, const std::string& indicators,
                                        const std::string& valueMask) {
    m_hisCond.LastWarning.clear();
    std::string lines = m_hisCond.TypeCombCond(chip, indicators, valueMask);
    if (!m_hisCond.LastWarning.empty())
        TShareFuncUi::ShowWarning(QString::fromStdString(m_hisCond.LastWarning), this);
    return lines;
}

// ---------------------------------------------------------------------------
// TfrmDisCountFlt

TfrmDisCountFlt::TfrmDisCountFlt(QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmDisCountFlt"));
    setWindowTitle(QStringLiteral("间距个数过滤"));
    SetHelpContext(478);
    SetSimulationVisible(true);
    btnBatFlt->hide();
    lblNote->setText(QStringLiteral("注：不符合以上条件的投注将被滤除"));

    fraLoc = new TNumLocSelect(tabSettings);
    fraLoc->setObjectName(QStringLiteral("fraLoc"));
    fraLoc->SetCaption(QStringLiteral("[分组选择]"));
    fraLoc->ShowPositions();

    auto* gapBox = new QGroupBox(QStringLiteral("① 选择邻号间距值："), tabSettings);
    auto* gapLayout = new QVBoxLayout(gapBox);
    lstGap = new TCheckGrid(gapBox);
    lstGap->setObjectName(QStringLiteral("lstGap"));
    lstGap->SetItems(Range(0, std::max(0, CurLottery.ZoneA.CodeMax - CurLottery.ZoneA.CodeCount)), 6);
    gapLayout->addWidget(lstGap);
    auto* gapButtons = new QHBoxLayout;
    btnGapAll = Button(QStringLiteral("全选"), gapBox, "btnGapAll");
    btnGapClear = Button(QStringLiteral("全清"), gapBox, "btnGapClear");
    btnGapInvert = Button(QStringLiteral("反选"), gapBox, "btnGapInvert");
    connect(btnGapAll, &QPushButton::clicked, this, [this] { lstGap->TickAll(true); });
    connect(btnGapClear, &QPushButton::clicked, this, [this] { lstGap->TickAll(false); });
    connect(btnGapInvert, &QPushButton::clicked, this, [this] { lstGap->Invert(); });
    gapButtons->addWidget(btnGapAll);
    gapButtons->addWidget(btnGapClear);
    gapButtons->addWidget(btnGapInvert);
    gapButtons->addStretch(1);
    gapLayout->addLayout(gapButtons);

    auto* countBox = new QGroupBox(QStringLiteral("② 以上间距值出现次数："), tabSettings);
    auto* countLayout = new QVBoxLayout(countBox);
    chkCount = new TCheckGrid(countBox);
    chkCount->setObjectName(QStringLiteral("chkCount"));
    chkCount->SetItems(Range(0, 7), 8);
    countLayout->addWidget(chkCount);

    auto* note = new QLabel(QStringLiteral("[注意]\n1.号码1至号码N按顺时针排列成一圈。\n"
                                           "2.邻号间距为两相邻号码之差减1，如12与16的间距为16-12-1=3。\n"
                                           "3.号码N与号码1视为相邻，即间距为0。"),
                            tabSettings);
    note->setWordWrap(true);

    ControlArea()->addWidget(fraLoc);
    ControlArea()->addWidget(gapBox);
    ControlArea()->addWidget(countBox);
    ControlArea()->addWidget(note);
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistantHelp));
}

void TfrmDisCountFlt::showEvent(QShowEvent* event) {
    fraLoc->ShowPositions();
    TfrmSupFltBase::showEvent(event);
}

QString TfrmDisCountFlt::BuildLine() {
    const QStringList gaps = lstGap->Ticked();
    if (gaps.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请至少选择一个间距值！"), this);
        return {};
    }
    const QStringList counts = chkCount->Ticked();
    if (counts.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请至少选择一个以上保留值！"), this);
        return {};
    }
    // Without a position no gap is counted: every bet would count 0.
    const QString mask = fraLoc->GetPosMask();
    if (!RequireParams(mask.contains(QLatin1Char('Y')))) return {};
    return QStringLiteral("D0|") + mask + QLatin1Char(':') + gaps.join(QLatin1Char(',')) +
           QLatin1Char(':') + counts.join(QLatin1Char(','));
}

void TfrmDisCountFlt::ShowLine(const QString& line) {
    const qsizetype first = line.indexOf(QLatin1Char(':'));
    if (first < 3 || !line.startsWith(QLatin1Char('D')) || line.at(2) != QLatin1Char('|')) return;
    const qsizetype second = line.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0) return;
    fraLoc->SetPosMask(line.mid(3, first - 3));
    lstGap->TickAll(false);
    const int firstItem = lstGap->Count() > 0 ? lstGap->Box(0)->text().toInt() : 0;
    for (const QString& v : line.mid(first + 1, second - first - 1).split(QLatin1Char(','))) {
        bool ok = false;
        const int gap = v.trimmed().toInt(&ok);
        if (ok)
            if (QCheckBox* b = lstGap->Box(gap - firstItem)) b->setChecked(true);
    }
    TickListed(chkCount, line.mid(second + 1));
}

std::unique_ptr<TFilter> TfrmDisCountFlt::CreateFilter() { return std::make_unique<TDisCountFilter>(); }

int TfrmDisCountFlt::GetValue(const TByteArrayChip& chip) {
    TDisCountFilter filter;
    filter.CondText = m_assistLine.toStdString();
    if (!filter.ResetAndPrepare(DialogFilterContext()) || filter.Items.empty()) return 0;
    TChipView view;
    view.Assign(chip, static_cast<int>(chip.size()));
    return filter.Value(0, view);
}

void TfrmDisCountFlt::FltAssistantClick() {
    const QString line = GetCurrentLine().trimmed();
    if (line.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("请先设置一个过滤条件并在右侧过滤条件窗体进行选择!"), this);
        return;
    }
    m_assistLine = line;
    RunValueAssistant(*this, windowTitle(), line);
}

// ---------------------------------------------------------------------------
// TfrmFltSub

TfrmFltSub::TfrmFltSub(int mode, QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmFltSub"));
    SetSimulationVisible(true);
    btnBatFlt->hide();

    auto* posBox = new QGroupBox(QStringLiteral("号码选择(&c)"), tabSettings);
    auto* posLayout = new QVBoxLayout(posBox);
    auto* boxes = new QHBoxLayout;
    for (int i = 0; i < 8; ++i) {
        chkSum[i] = new QCheckBox(QStringLiteral("%1号").arg(i + 1), posBox);
        chkSum[i]->setObjectName(QStringLiteral("chkSum%1").arg(i + 1));
        boxes->addWidget(chkSum[i]);
    }
    boxes->addStretch(1);
    posLayout->addLayout(boxes);
    lblRule = new QLabel(posBox);
    lblRule->setObjectName(QStringLiteral("lblRule"));
    posLayout->addWidget(lblRule);

    auto* valueBox = new QGroupBox(tabSettings);
    auto* valueLayout = new QVBoxLayout(valueBox);
    lstValue = new TCheckGrid(valueBox);
    lstValue->setObjectName(QStringLiteral("lstValue"));
    valueLayout->addWidget(lstValue);
    auto* valueButtons = new QHBoxLayout;
    btnValAll = Button(QStringLiteral("全选"), valueBox, "btnValAll");
    btnValClear = Button(QStringLiteral("全清"), valueBox, "btnValClear");
    btnValInvert = Button(QStringLiteral("反选"), valueBox, "btnValInvert");
    connect(btnValAll, &QPushButton::clicked, this, [this] { lstValue->TickAll(true); });
    connect(btnValClear, &QPushButton::clicked, this, [this] { lstValue->TickAll(false); });
    connect(btnValInvert, &QPushButton::clicked, this, [this] { lstValue->Invert(); });
    valueButtons->addWidget(btnValAll);
    valueButtons->addWidget(btnValClear);
    valueButtons->addWidget(btnValInvert);
    valueButtons->addStretch(1);
    valueLayout->addLayout(valueButtons);

    ControlArea()->addWidget(posBox);
    ControlArea()->addWidget(valueBox, 1);
    ControlArea()->addWidget(KeepDelete(tabSettings, QStringLiteral("[过滤操作]"),
                                        QStringLiteral("滤除　符合条件的投注"), radKeep, radDelete));
    radDelete->setChecked(true);
    HelperArea()->insertWidget(0, HisCondButton());
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistant));
    SetMode(mode);
}

void TfrmFltSub::SetMode(int mode) {
    m_mode = mode == 1 ? 1 : 0;
    const int shown = ZoneACount();
    for (int i = 0; i < 8; ++i) chkSum[i]->setVisible(i < 7 && i < shown);
    const int max = CurLottery.ZoneA.CodeMax;
    if (m_mode == 0) {
        SetHelpContext(475);
        setWindowTitle(QStringLiteral("差值组合过滤"));
        lblRule->setText(QStringLiteral("以上被选号码中任意两个号码之差\r\n(绝对值)必须出现以下差值之一"));
        lstValue->SetItems(Range(1, max - 1), 5);
    } else {
        SetHelpContext(476);
        setWindowTitle(QStringLiteral("和值组合过滤"));
        lblRule->setText(QStringLiteral("以上被选号码中任意两个号码之和\r\n必须出现以下和值之一"));
        lstValue->SetItems(Range(1, 2 * max - 1), 5);
    }
}

void TfrmFltSub::BeginEdit(const TFilter& filter) {
    TfrmSupFltBase::BeginEdit(filter);
    const auto* sub = dynamic_cast<const TSubCombFilter*>(&filter);
    SetMode(sub ? sub->Mode : (filter.Name == "和值组合过滤" ? 1 : 0));
    setWindowTitle(QString::fromStdString(filter.Name));
}

QString TfrmFltSub::Mask() const {
    QString mask;
    for (int i = 0; i < 7; ++i)
        if (!chkSum[i]->isHidden()) mask += chkSum[i]->isChecked() ? QLatin1Char('Y') : QLatin1Char('n');
    return mask;
}

QString TfrmFltSub::BuildLine() {
    const QString mask = Mask();
    if (mask.count(QLatin1Char('Y')) < 2) {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，请选择2个以上号码！"), this);
        return {};
    }
    QStringList values;
    for (const QString& v : lstValue->Ticked()) values << TwoDigits(v.toInt());
    if (values.isEmpty()) {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，请至少选择一个数值！"), this);
        return {};
    }
    return (radDelete->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|")) + mask + QStringLiteral(":VAL=") +
           values.join(QLatin1Char(','));
}

void TfrmFltSub::ShowLine(const QString& line) {
    (line.startsWith(QLatin1Char('D')) ? radDelete : radKeep)->setChecked(true);
    const QString body = line.mid(2);
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    const QString mask = colon < 0 ? QString() : body.left(colon);
    const int positions = std::min(7, CurLottery.ACount + CurLottery.BCount);
    for (int i = 0; i < 7; ++i)
        if (i < positions) chkSum[i]->setChecked(i < mask.size() && mask.at(i) == QLatin1Char('Y'));
    lstValue->TickAll(false);
    const qsizetype eq = body.indexOf(QLatin1Char('='));
    for (const QString& v : body.mid(eq + 1).split(QLatin1Char(','))) {
        bool ok = false;
        const int value = v.trimmed().toInt(&ok);
        if (ok)
            if (QCheckBox* b = lstValue->Box(value - 1)) b->setChecked(true);
    }
}

std::unique_ptr<TFilter> TfrmFltSub::CreateFilter() {
    if (m_mode == 1) return std::make_unique<TSumCombFilter>();
    return std::make_unique<TSubCombFilter>();
}

QString TfrmFltSub::GetAssistantParam() {
    const QString mask = Mask();
    if (mask.count(QLatin1Char('Y')) != 2) {
        TShareFuncUi::ShowInfo(QStringLiteral("只能对两个号码位进行统计，请重新选择号码位！"), this);
        return {};
    }
    return QStringLiteral("选择位:") + mask;
}

void TfrmFltSub::FltAssistantClick() {
    const int context = HelpContext();
    SetHelpContext(0);
    int mn = 0, mx = 0;
    const bool ok = RunRangeAssistant(mn, mx);
    SetHelpContext(context);
    if (!ok) return;
    lstValue->TickAll(false);
    for (int v = mn; v <= mx; ++v)
        if (QCheckBox* b = lstValue->Box(v - 1)) b->setChecked(true);
}

std::string TfrmFltSub::FixedPosCond(const std::string& chip, const std::string& posMask) {
    m_hisCond.Delete = radDelete->isChecked();
    m_hisCond.Mode = m_mode;
    return m_hisCond.FixedPosCond(chip, posMask);
}

std::string TfrmFltSub::SeqCombCond(const std::string& chip, int count, int total) {
    m_hisCond.Delete = radDelete->isChecked();
    m_hisCond.Mode = m_mode;
    return m_hisCond.SeqCombCond(chip, count, total);
}

std::string TfrmFltSub::TypeCombCond(const std::string& chip, const std::string& indicators,
                                     const std::string& valueMask) {
    return m_hisCond.TypeCombCond(chip, indicators, valueMask);
}

// ---------------------------------------------------------------------------
// TfrmPairFltBase

TfrmPairFltBase::TfrmPairFltBase(QWidget* parent) : TfrmSupFltBase(parent) {
    SetSimulationVisible(true);
    grpSetting = new QGroupBox(QStringLiteral("[条件设置]"), tabSettings);
    m_grid = new QGridLayout(grpSetting);
    cbxCodeA = new QComboBox(grpSetting);
    cbxCodeA->setObjectName(QStringLiteral("cbxCodeA"));
    for (int n = CurLottery.ZoneA.CodeMin; n <= CurLottery.ZoneA.CodeMax; ++n) cbxCodeA->addItem(TwoDigits(n));
    cbxCodeA->setCurrentIndex(0);
    fraCodeB = new TfraChipCode(grpSetting);
    fraCodeB->setObjectName(QStringLiteral("fraCodeB"));
    fraCodeB->InitGrid();
    m_grid->addWidget(new QLabel(QStringLiteral("号 码 A ："), grpSetting), 0, 0);
    auto* aRow = new QHBoxLayout;
    aRow->addWidget(cbxCodeA);
    aRow->addStretch(1);
    m_grid->addLayout(aRow, 0, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("号 码 B ："), grpSetting), 2, 0, Qt::AlignTop);
    m_grid->addWidget(fraCodeB, 2, 1);
    ControlArea()->addWidget(grpSetting);
}

bool TfrmPairFltBase::SelectCodeA(const QString& code) {
    const int i = cbxCodeA->findText(code);
    if (i < 0) return false;
    cbxCodeA->setCurrentIndex(i);
    return true;
}

// ---------------------------------------------------------------------------
// TfrmFltHMDP

TfrmFltHMDP::TfrmFltHMDP(QWidget* parent) : TfrmPairFltBase(parent) {
    setObjectName(QStringLiteral("frmFltHMDP"));
    setWindowTitle(QStringLiteral("号码搭配过滤"));
    SetHelpContext(459);
    lblNote->setText(QStringLiteral("注：不符合以上条件的投注将被滤除"));
    auto* countLabel = new QLabel(QStringLiteral("如果投注结果中出现号码A，则号码组合B中的出号个数为："), grpSetting);
    countLabel->setWordWrap(true);
    SettingGrid()->addWidget(countLabel, 3, 0, 1, 2);
    fraCount = new TfraShotCount(grpSetting);
    fraCount->setObjectName(QStringLiteral("fraCount"));
    SettingGrid()->addWidget(fraCount, 4, 0, 1, 2);
    connect(cbxCodeA, &QComboBox::currentIndexChanged, this, Guarded([this] { CodeAChange(); }));

    btnHisStat = MakeHelperButton(QStringLiteral("同出号码"), "btnHisStat", static_cast<bool>(WindowHooks().ExecuteStat), [] {
                                      if (WindowHooks().ExecuteStat) WindowHooks().ExecuteStat(13);
                                  });
    HelperArea()->insertWidget(0, btnHisStat);
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistant));
    CodeAChange();
}

void TfrmFltHMDP::showEvent(QShowEvent* event) {
    CodeAChange();
    TfrmPairFltBase::showEvent(event);
}

void TfrmFltHMDP::CodeAChange() {
    fraCodeB->EnableAllCodes(true);
    fraCodeB->EnableCode(cbxCodeA->currentText().toInt(), false);
}

QString TfrmFltHMDP::GetAssistantParam() {
    const QString b = fraCodeB->GetCodes();
    if (b.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请选择号码 B ！"), this);
        return {};
    }
    return cbxCodeA->currentText() + QLatin1Char('|') + b;
}

QString TfrmFltHMDP::BuildLine() {
    const QString param = GetAssistantParam();
    if (param.isEmpty()) return {};
    const QString counts = fraCount->GetValues();
    if (!RequireValues(counts)) return {};
    return param + QLatin1Char(':') + counts;
}

void TfrmFltHMDP::ShowLine(const QString& line) {
    if (line.indexOf(QLatin1Char('|')) != 2) return;
    SelectCodeA(line.left(2));
    CodeAChange();
    const qsizetype colon = line.indexOf(QLatin1Char(':'), 3);
    fraCodeB->ClearCodes();
    fraCodeB->SetCodes(colon < 0 ? line.mid(3) : line.mid(3, colon - 3));
    fraCount->SetValues(colon < 0 ? QString() : line.mid(colon + 1));
}

std::unique_ptr<TFilter> TfrmFltHMDP::CreateFilter() { return std::make_unique<THMDPFilter>(); }

void TfrmFltHMDP::FltAssistantClick() {
    int mn = 0, mx = 0;
    if (RunRangeAssistant(mn, mx)) fraCount->SetRange(mn, mx);
}

// ---------------------------------------------------------------------------
// TfrmFltXSXK

TfrmFltXSXK::TfrmFltXSXK(QWidget* parent) : TfrmPairFltBase(parent) {
    setObjectName(QStringLiteral("frmFltXSXK"));
    setWindowTitle(QStringLiteral("号码生克过滤"));
    SetHelpContext(456);
    btnBatFlt->hide();
    auto* relRow = new QHBoxLayout;
    rdbXS = new QRadioButton(QStringLiteral("相生（出A号则必出任一B号）"), grpSetting);
    rdbXS->setObjectName(QStringLiteral("rdbXS"));
    rdbXK = new QRadioButton(QStringLiteral("相克（出A号则必不出任一B号）"), grpSetting);
    rdbXK->setObjectName(QStringLiteral("rdbXK"));
    rdbXS->setChecked(true);
    relRow->addWidget(rdbXS);
    relRow->addWidget(rdbXK);
    relRow->addStretch(1);
    SettingGrid()->addWidget(new QLabel(QStringLiteral("生克关系："), grpSetting), 1, 0);
    SettingGrid()->addLayout(relRow, 1, 1);
    ControlArea()->addWidget(KeepDelete(tabSettings, QStringLiteral("[过滤操作]"),
                                        QStringLiteral("滤除  符合条件的投注"), radKeep, radDelete));

    btnHisStat = MakeHelperButton(QStringLiteral("历史统计"), "btnHisStat", static_cast<bool>(WindowHooks().ExecuteStat), [] {
                                      if (WindowHooks().ExecuteStat) WindowHooks().ExecuteStat(12);
                                  });
    HelperArea()->insertWidget(0, btnHisStat);
}

QString TfrmFltXSXK::BuildLine() {
    const QString b = fraCodeB->GetCodes();
    if (b.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，至少需要选择一个号码B！"), this);
        return {};
    }
    return (radDelete->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|")) + cbxCodeA->currentText() +
           (rdbXS->isChecked() ? QStringLiteral("生") : QStringLiteral("克")) + b;
}

void TfrmFltXSXK::ShowLine(const QString& line) {
    if (line.size() < 5) return;
    (line.startsWith(QLatin1Char('D')) ? radDelete : radKeep)->setChecked(true);
    const QString rest = line.mid(2);
    SelectCodeA(rest.left(2));
    (rest.contains(QStringLiteral("生")) ? rdbXS : rdbXK)->setChecked(true);
    fraCodeB->ClearCodes();
    fraCodeB->SetCodes(rest.mid(3));
}

std::unique_ptr<TFilter> TfrmFltXSXK::CreateFilter() { return std::make_unique<TXsxkFilter>(); }

}  // namespace vek
