#include "app/chip/fra_chip_code.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/common/frm_input.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"

namespace vek {

namespace {

// Cell geometry: 6 rows of 10 cells, each 22 x 21 pixels, 24 pixels apart.
constexpr int kCellWidth = 22;
constexpr int kCellHeight = 21;
constexpr int kCellPitch = 24;
constexpr int kColumns = 10;
constexpr int kRows = 6;
const QColor kBorderColor(0x80, 0x00, 0x00);  // maroon
constexpr int kRandomDefaultCount = 16;

std::vector<TfraChipCode*>& LiveGrids() {
    static std::vector<TfraChipCode*> grids;
    return grids;
}

TfraChipCode::TSmartChipRunner& SmartRunner() {
    static TfraChipCode::TSmartChipRunner runner;
    return runner;
}

QPushButton* SmallButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    b->setFixedHeight(24);
    b->setFixedWidth(46);
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------

TfraChipCode::TfraChipCode(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("fraChipCode"));
    m_random = DefaultRandomSource();

    m_caption = new QLabel(QStringLiteral("[投注号码]"), this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));

    m_cells = new QWidget(this);
    m_cells->setFixedSize((kColumns - 1) * kCellPitch + kCellWidth, (kRows - 1) * kCellPitch + kCellHeight);
    for (int n = 1; n <= kCodeCount; ++n) {
        auto* cell = new TClickCell(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), QSize(kCellWidth, kCellHeight),
                                    kBorderColor, m_cells);
        cell->setObjectName(QStringLiteral("lblCode%1").arg(n));
        cell->move(((n - 1) % kColumns) * kCellPitch, ((n - 1) / kColumns) * kCellPitch);
        connect(cell, &TClickCell::clicked, this, [this, n] { CodeClick(n); });
    }

    m_ballInput = new QLineEdit(this);
    m_ballInput->setObjectName(QStringLiteral("edtBallInput"));
    m_ballInput->setMaxLength(2);
    m_ballInput->setAlignment(Qt::AlignCenter);
    m_ballInput->setFixedWidth(34);
    m_ballInput->setToolTip(QStringLiteral("键入两位号码选号"));
    connect(m_ballInput, &QLineEdit::textChanged, this, Guarded([this](const QString& text) { BallInputChanged(text); }));

    m_btnInput = SmallButton(QStringLiteral("录入"), this);
    m_btnInput->setObjectName(QStringLiteral("btnInput"));
    m_btnRandom = SmallButton(QStringLiteral("机选"), this);
    m_btnRandom->setObjectName(QStringLiteral("btnRandom"));
    m_btnRandom->setProperty("Tag", kRandomDefaultCount);
    m_btnClear = SmallButton(QStringLiteral("清除"), this);
    m_btnClear->setObjectName(QStringLiteral("btnClear"));
    m_btnSmart = SmallButton(QStringLiteral("智能"), this);
    m_btnSmart->setObjectName(QStringLiteral("btnSmart"));
    connect(m_btnInput, &QPushButton::clicked, this, Guarded([this] { InputCodes(); }));
    connect(m_btnRandom, &QPushButton::clicked, this, Guarded([this] { RandomSelect(); }));
    connect(m_btnClear, &QPushButton::clicked, this, &TfraChipCode::ClearCodes);
    connect(m_btnSmart, &QPushButton::clicked, this, Guarded([this] { SmartSelect(); }));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_ballInput);
    buttons->addWidget(m_btnInput);
    buttons->addWidget(m_btnRandom);
    buttons->addWidget(m_btnClear);
    buttons->addWidget(m_btnSmart);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(m_caption);
    layout->addWidget(m_cells);
    layout->addLayout(buttons);
    layout->addStretch(1);

    LiveGrids().push_back(this);
    // A bare grid works before its owner initialises it: all sixty cells.
    SelectedColor = QColor(0xA6, 0xCA, 0xF0);
    NormalColor = palette().color(QPalette::Button);
    for (auto* cell : m_cells->findChildren<TClickCell*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int n = cell->objectName().mid(7, 2).toInt();
        if (IsValidCode(n)) CodeLabels[n] = cell;
    }
    UpdateSmartButton();
}

TfraChipCode::~TfraChipCode() {
    auto& grids = LiveGrids();
    grids.erase(std::remove(grids.begin(), grids.end(), this), grids.end());
}

void TfraChipCode::InitGrid() {
    MaxSelect = kCodeCount;
    SelectedColor = QColor(0xA6, 0xCA, 0xF0);
    NormalColor = palette().color(QPalette::Button);
    CodeLabels.fill(nullptr);
    for (auto* cell : findChildren<TClickCell*>()) {
        const QString name = cell->objectName();
        if (!name.startsWith(QLatin1String("lblCode"))) continue;
        const int n = name.mid(7, 2).toInt();
        if (IsValidCode(n)) CodeLabels[n] = cell;
    }
    for (int n = 1; n <= kCodeCount; ++n)
        if (CodeLabels[n] && CodeLabels[n]->Color() != SelectedColor) CodeLabels[n]->SetColor(NormalColor);
    ApplyNumberRange(CurLottery.ZoneA);
}

void TfraChipCode::ApplyNumberRange(const TLotBaseRule& rule) {
    for (int n = 1; n <= kCodeCount; ++n)
        if (CodeLabels[n]) CodeLabels[n]->setVisible(n >= rule.CodeMin && n <= rule.CodeMax);
}

bool TfraChipCode::IsCodeShown(int number) const {
    const TClickCell* cell = IsValidCode(number) ? CodeLabels[number] : nullptr;
    return cell && !cell->isHidden();
}

// A number counts only when its cell is shown and enabled; the frame itself
// being hidden or disabled does not matter.
bool TfraChipCode::IsCounted(int number) const {
    const TClickCell* cell = IsValidCode(number) ? CodeLabels[number] : nullptr;
    return cell && !cell->isHidden() && cell->isEnabledTo(m_cells);
}

bool TfraChipCode::IsCodeSelected(int number) const {
    const TClickCell* cell = IsValidCode(number) ? CodeLabels[number] : nullptr;
    return cell && cell->Color() == SelectedColor;
}

QString TfraChipCode::GetCodes() const {
    QStringList codes;
    for (int n = 1; n <= kCodeCount; ++n)
        if (IsCounted(n) && IsCodeSelected(n)) codes << CodeLabels[n]->text();
    return codes.join(QLatin1Char(' '));
}

int TfraChipCode::GetSelectedCount() const {
    int count = 0;
    for (int n = 1; n <= kCodeCount; ++n)
        if (IsCounted(n) && IsCodeSelected(n)) ++count;
    return count;
}

void TfraChipCode::SetCodeSelected(int number, bool select) {
    TClickCell* cell = IsValidCode(number) ? CodeLabels[number] : nullptr;
    if (!cell) return;
    cell->SetColor(select && cell->isEnabledTo(m_cells) ? SelectedColor : NormalColor);
}

QString TfraChipCode::DigitsOnly(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    return digits;
}

bool TfraChipCode::SetCodes(const QString& text) {
    for (int n = 1; n <= kCodeCount; ++n) SetCodeSelected(n, false);
    const QString digits = DigitsOnly(text);
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const int n = digits.mid(i, 2).toInt();
        if (IsValidCode(n)) SetCodeSelected(n, true);
    }
    emit CodesChanged();
    return true;
}

void TfraChipCode::SelectAll(bool select) {
    for (int n = 1; n <= kCodeCount; ++n) SetCodeSelected(n, select);
    emit CodesChanged();
}

void TfraChipCode::ClearCodes() { SelectAll(false); }

void TfraChipCode::SelectCode(int number, bool select) {
    if (!IsValidCode(number)) return;
    SetCodeSelected(number, select);
    emit CodesChanged();
}

void TfraChipCode::EnableAllCodes(bool enable) {
    for (int n = 1; n <= kCodeCount; ++n)
        if (CodeLabels[n]) CodeLabels[n]->setEnabled(enable);
}

void TfraChipCode::EnableCode(int number, bool enable) {
    if (IsValidCode(number) && CodeLabels[number]) CodeLabels[number]->setEnabled(enable);
}

void TfraChipCode::EnableCodes(const QString& text, bool enable) {
    EnableAllCodes(!enable);
    const QString t = text.trimmed();
    const int count = (static_cast<int>(t.size()) + 1) / 3;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const int n = t.mid(3 * i, 2).toInt(&ok);
        if (ok) EnableCode(n, enable);
    }
}

void TfraChipCode::CodeClick(int number) {
    if (IsCodeSelected(number)) {
        SelectCode(number, false);
    } else if (GetSelectedCount() < MaxSelect) {
        SelectCode(number, true);
    } else {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，您最多只能选择 %1 个号码！").arg(MaxSelect), this);
    }
}

void TfraChipCode::BallInputChanged(const QString& text) {
    if (text.size() < m_ballInput->maxLength()) return;
    bool ok = false;
    const int n = text.toInt(&ok);
    // A typed number obeys the same rules as a click: only shown numbers, and
    // no more than the limit.
    if (ok && IsValidCode(n) && IsCodeShown(n) && !IsCodeSelected(n)) {
        if (GetSelectedCount() < MaxSelect || !IsCounted(n))
            SelectCode(n, true);
        else
            TShareFuncUi::ShowInfo(QStringLiteral("对不起，您最多只能选择 %1 个号码！").arg(MaxSelect), this);
    } else if (ok && !(IsValidCode(n) && IsCodeShown(n))) {
        // A number the grid does not offer is told, as 录入 tells it.
        const QString typed = text;
        m_ballInput->clear();
        ShowOutOfRange({typed});
    }
    m_ballInput->clear();
    if (ok) m_ballInput->setFocus();
}

// The shared input dialog (a dialog of its own before the program made it).
// The raw edit text is returned: a count such as "100" must not be cut into
// pairs of digits.
bool TfraChipCode::RunInput(const QString& caption, const QString& prompt, QString& value) {
    std::unique_ptr<TfrmInput> local;
    TfrmInput* dlg = frmInput;
    if (!dlg) {
        local = std::make_unique<TfrmInput>(window());
        dlg = local.get();
    }
    dlg->setWindowTitle(caption);
    dlg->SetPrompt(prompt);
    dlg->SetValue(value);
    dlg->exec();
    if (dlg->Cancelled()) return false;
    value = dlg->edtVal->text();
    return true;
}

void TfraChipCode::InputCodes() {
    const QString prompt = QStringLiteral(
        "请按数字格式输入投注复式，每个数字间可用逗号、空格或下划线隔开，例如：\r\n"
        "● 010306111516182230\r\n"
        "● 01,03,06,11,15,16,18,22,30\r\n"
        "提示：按回车键将生成一个逗号分隔符( ,)");
    QString value;
    if (!RunInput(QStringLiteral("输入投注"), prompt, value)) return;
    QStringList bad;
    const QList<int> numbers = ParseTypedCodes(value, bad);
    if (!bad.isEmpty()) {
        ShowOutOfRange(bad);
        return;
    }
    if (numbers.size() > MaxSelect) {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，您最多只能选择 %1 个号码！").arg(MaxSelect), this);
        return;
    }
    QStringList codes;
    for (int n : numbers) codes << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    SetCodes(codes.join(QLatin1Char(' ')));
}

QList<int> TfraChipCode::ParseTypedCodes(const QString& text, QStringList& bad) const {
    QList<int> numbers;
    static const QRegularExpression runs(QStringLiteral("[0-9]+"));
    for (auto it = runs.globalMatch(text); it.hasNext();) {
        const QString run = it.next().captured();
        const qsizetype step = run.size() <= 2 ? run.size() : 2;
        for (qsizetype i = 0; i < run.size(); i += step) {
            const QString piece = run.mid(i, step);
            const int n = piece.toInt();
            // A single digit left over at the end of a long run is no number.
            if ((run.size() > 2 && piece.size() < 2) || !IsCounted(n)) {
                bad << piece;
                continue;
            }
            if (!numbers.contains(n)) numbers << n;
        }
    }
    return numbers;
}

void TfraChipCode::ShowOutOfRange(const QStringList& bad) {
    int low = 0;
    int high = 0;
    for (int n = 1; n <= kCodeCount; ++n)
        if (IsCounted(n)) {
            if (low == 0) low = n;
            high = n;
        }
    TShareFuncUi::ShowInfo(QStringLiteral("对不起，号码 %1 不在选号范围 %2-%3 之内，已选的号码保持不变！")
                               .arg(bad.join(QLatin1Char(' ')))
                               .arg(low, 2, 10, QLatin1Char('0'))
                               .arg(high, 2, 10, QLatin1Char('0')),
                           this);
}

void TfraChipCode::RandomSelect() {
    const QString prompt = QStringLiteral("请输入要随机选取的号码个数：\r\n\r\n号码个数必须为一个整数，\r\n并且不能大于最大号码！");
    QString value = QString::number(m_btnRandom->property("Tag").toInt());
    if (!RunInput(QStringLiteral("输入选号个数"), prompt, value)) return;
    bool ok = false;
    const int count = value.trimmed().toInt(&ok);
    if (!ok) {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，请输入一个整数！"), this);
        return;
    }
    PickRandomCodes(count);
}

int TfraChipCode::PickRandomCodes(int count) {
    // Only numbers the player can see and choose take part, so a lottery whose
    // numbers start above 1 never gets a hidden number, and a disabled cell
    // never silently shortens the pick.
    std::vector<int> pool;
    for (int n = 1; n <= kCodeCount; ++n)
        if (IsCounted(n)) pool.push_back(n);
    const int want = std::clamp(std::min(count, MaxSelect), 0, static_cast<int>(pool.size()));
    for (int i = 0; i < want; ++i) {
        const int j = m_random(i, static_cast<int>(pool.size()) - 1);
        std::swap(pool[i], pool[std::clamp(j, i, static_cast<int>(pool.size()) - 1)]);
    }
    std::sort(pool.begin(), pool.begin() + want);
    QStringList codes;
    for (int i = 0; i < want; ++i) codes << QStringLiteral("%1").arg(pool[i], 2, 10, QLatin1Char('0'));
    SetCodes(codes.join(QLatin1Char(' ')));
    return want;
}

void TfraChipCode::SmartSelect() {
    const auto& runner = SmartRunner();
    if (!runner) return;
    QString codes;
    if (runner(this, codes)) SetCodes(codes);
}

void TfraChipCode::SetSmartChipRunner(TSmartChipRunner runner) {
    SmartRunner() = std::move(runner);
    for (TfraChipCode* grid : LiveGrids()) grid->UpdateSmartButton();
}

bool TfraChipCode::HasSmartChipRunner() { return static_cast<bool>(SmartRunner()); }

void TfraChipCode::UpdateSmartButton() {
    m_btnSmart->setToolTip(QStringLiteral("智能选号"));
    EnableByHook(m_btnSmart, HasSmartChipRunner());
}

void TfraChipCode::showEvent(QShowEvent* event) {
    UpdateSmartButton();
    QFrame::showEvent(event);
}

}  // namespace vek
