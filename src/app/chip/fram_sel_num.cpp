#include "app/chip/fram_sel_num.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "engine/chip/patterns.h"

namespace vek {

namespace {

// Quick choices in list order; the digit sets of entries 0 to 14 are fixed.
struct QuickChoice {
    const char* caption;
    const char* digits;
};
constexpr QuickChoice kQuickChoices[] = {
    {"选号", ""},          {"全选", "0123456789"}, {"全清", ""},      {"奇数", "13579"}, {"偶数", "02468"},
    {"大数", "56789"},     {"小数", "01234"},      {"质数", "12357"}, {"合数", "04689"}, {"0路", "0369"},
    {"1路", "147"},        {"2路", "258"},         {"大号", "789"},   {"中号", "3456"},  {"小号", "012"},
    {"机选", nullptr},     {"反选", nullptr},
};
constexpr int kQuickCount = static_cast<int>(std::size(kQuickChoices));

QString SortedUnique(const QString& text) {
    return QString::fromStdString(SortedUniqueChars(text.toStdString()));
}

}  // namespace

// ---------------------------------------------------------------------------

TFramSelNum::TFramSelNum(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FramSelNum"));
    m_random = DefaultRandomSource();

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setMinimumWidth(40);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    row->addWidget(m_caption);
    for (int d = 0; d <= 9; ++d) {
        auto* panel = new TClickCell(QString::number(d), QSize(20, 20), std::nullopt, this);
        panel->setObjectName(QStringLiteral("Num%1").arg(d));
        connect(panel, &TClickCell::clicked, this, [this, d] { DigitClick(d); });
        row->addWidget(panel);
        m_panels[d] = panel;
    }
    row->addSpacing(6);

    m_quick = new QComboBox(this);
    m_quick->setObjectName(QStringLiteral("lstNumSel"));
    for (const QuickChoice& c : kQuickChoices) m_quick->addItem(QString::fromUtf8(c.caption));
    m_quick->setCurrentIndex(0);
    m_quick->setMaxVisibleItems(kQuickCount);
    m_quick->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_quick, &QComboBox::activated, this, &TFramSelNum::QuickSelect);
    row->addWidget(m_quick);
    row->addStretch(1);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edt_SelectNum"));
    m_edit->setVisible(false);
}

QColor TFramSelNum::SelectedColor() { return QColor(Qt::magenta); }

void TFramSelNum::SetCaption(const QString& text) { m_caption->setText(text); }

QString TFramSelNum::Caption() const { return m_caption->text(); }

bool TFramSelNum::IsPanelSelected(int digit) const { return m_panels[digit]->Color() == SelectedColor(); }

void TFramSelNum::DigitClick(int digit) {
    m_quick->setCurrentIndex(0);
    const QChar c = QChar(u'0' + digit);
    if (IsPanelSelected(digit))
        RemoveDigit(c);
    else
        AddDigit(c);
    ShowSelection();
}

void TFramSelNum::AddDigit(QChar digit) {
    QString text = m_edit->text();
    if (!text.contains(digit)) text += digit;
    text.remove(QLatin1Char(' '));
    if (SortNumber) text = SortedUnique(text);
    m_edit->setText(text);
}

void TFramSelNum::RemoveDigit(QChar digit) {
    QString text = m_edit->text();
    const qsizetype at = text.indexOf(digit);
    if (at >= 0) text.remove(at, 1);
    m_edit->setText(SortedUnique(text));
}

void TFramSelNum::ShowSelection() {
    const QString text = m_edit->text();
    for (int d = 0; d <= 9; ++d)
        m_panels[d]->SetColor(text.contains(QChar(u'0' + d)) ? SelectedColor()
                                                             : palette().color(QPalette::Button));
    emit SelectionChanged();
}

void TFramSelNum::QuickSelect(int type) {
    if (type < 0 || type >= kQuickCount) return;
    QString digits;
    if (type == qsInvert) {
        for (int d = 0; d <= 9; ++d)
            if (!IsPanelSelected(d)) digits += m_panels[d]->text();
    } else if (type == qsRandom) {
        const int count = m_random(1, 10);
        for (int i = 0; i < count; ++i) digits += QChar(u'0' + std::clamp(m_random(0, 9), 0, 9));
        digits = SortedUnique(digits);
    } else {
        digits = QString::fromLatin1(kQuickChoices[type].digits);
    }
    m_edit->setText(digits);
    ShowSelection();
}

void TFramSelNum::SetSelection(const QString& digits) {
    m_edit->setText(digits);
    ShowSelection();
}

QString TFramSelNum::GetSelection() const { return m_edit->text(); }

// ---------------------------------------------------------------------------

TfraSelMantissa::TfraSelMantissa(QWidget* parent) : TfraBase(parent) {
    setObjectName(QStringLiteral("fraSelMantissa"));
    m_random = DefaultRandomSource();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    m_layout->addStretch(1);
}

void TfraSelMantissa::SetNumber(int number) {
    for (TFramSelNum* frame : PosFrames) delete frame;
    PosFrames.clear();
    for (int pos = 1; pos <= std::max(0, number); ++pos) {
        auto* frame = new TFramSelNum(this);
        frame->setObjectName(QStringLiteral("TFramSelNum%1").arg(pos));
        frame->SetCaption(QStringLiteral("第%1位").arg(pos));
        frame->SetRandomSource(m_random);
        m_layout->insertWidget(pos - 1, frame);
        PosFrames.push_back(frame);
    }
}

void TfraSelMantissa::SetRandomSource(TRandomSource source) {
    m_random = std::move(source);
    for (TFramSelNum* frame : PosFrames) frame->SetRandomSource(m_random);
}

QString TfraSelMantissa::GetSelection() const {
    QStringList parts;
    for (const TFramSelNum* frame : PosFrames) {
        if (frame->isHidden()) continue;
        const QString digits = frame->GetSelection().trimmed();
        parts << (digits.isEmpty() ? QStringLiteral("#") : digits);
    }
    return parts.join(QLatin1Char(','));
}

void TfraSelMantissa::SetSelection(const QString& text) {
    // Every position is set: one that the text does not reach gets no digit,
    // so nothing of an earlier choice survives a loaded line.
    const int n = Number();
    QStringList parts;
    if (text.contains(QLatin1Char(','))) {
        parts = text.split(QLatin1Char(','));
    } else {
        for (QChar c : text) parts << QString(c);
    }
    for (int i = 0; i < n; ++i) {
        QString digits = i < parts.size() ? parts[i].trimmed() : QString();
        if (digits.contains(QLatin1Char('#'))) digits.clear();
        PosFrames[i]->SetSelection(digits);
    }
}

void TfraSelMantissa::QuickSelectAll(bool all) {
    for (TFramSelNum* frame : PosFrames) frame->QuickSelect(all ? TFramSelNum::qsAll : TFramSelNum::qsInvert);
}

}  // namespace vek
