#include "app/main/fra_comm_flt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "engine/filter/comm_filter.h"

namespace vek {

namespace {

constexpr int kHelpContext = 412;

QString Name(int row) { return QString::fromUtf8(kCommRows[row - 1].Name.data(), kCommRows[row - 1].Name.size()); }

// Selects the item equal to `text`; none when no item equals it.
void SelectItem(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text)); }

// A range box has its width; its height is any combo box's. Sized to its
// contents it would measure each of its up to 200 items when the window is
// first laid out, and with the other sizing policy it would build its
// pop-up list at once; 32 of them made a noticeable part of a start.
class TRangeBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    QSize sizeHint() const override { return Hint(); }
    QSize minimumSizeHint() const override { return Hint(); }

private:
    QSize Hint() const {
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        const QFontMetrics fm = fontMetrics();
        const QSize text(fm.horizontalAdvance(QStringLiteral("000")),
                         std::max(qCeil(QFontMetricsF(fm).height()), 14) + 2);
        return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this);
    }
};

}  // namespace

TfrmCommFltBase::TfrmCommFltBase(QWidget* parent) : TfraBase(parent) {
    setObjectName(QStringLiteral("CommFrame"));
    setToolTip(QString());
    setProperty("Hint", FilterName());

    // The host goes into its scroll area before it has rows: put in later it
    // would be measured once more, rows and all, to size it.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rowsHost = new QWidget;
    scroll->setWidget(rowsHost);
    auto* grid = new QGridLayout(rowsHost);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (int r = 1; r <= kRows; ++r) {
        const TCommRow& def = kCommRows[r - 1];
        auto* chk = new QCheckBox(rowsHost);
        chk->setObjectName(QStringLiteral("chkComm%1").arg(r));
        chk->setToolTip(Name(r));
        chk->setProperty("Hint", Name(r));
        auto* mn = new TRangeBox(rowsHost);
        mn->setObjectName(QStringLiteral("cbxMin%1").arg(r));
        auto* mx = new TRangeBox(rowsHost);
        mx->setObjectName(QStringLiteral("cbxMax%1").arg(r));
        for (QComboBox* c : {mn, mx}) {
            c->setEnabled(false);
            c->setFixedWidth(62);
            c->setMaxVisibleItems(16);
        }
        FillRangeCombo(mn, def.Low, def.High, def.DefaultMin);
        FillRangeCombo(mx, def.Low, def.High, def.DefaultMax);
        auto* lbl = new QLabel(QString::fromUtf8(def.Label.data(), def.Label.size()), rowsHost);
        lbl->setObjectName(QStringLiteral("lblCommFlt%1").arg(r));
        lbl->setAlignment(Qt::AlignCenter);
        lbl->setMinimumWidth(104);
        lbl->installEventFilter(this);
        auto* tol = new QCheckBox(QStringLiteral("容"), rowsHost);
        tol->setObjectName(QStringLiteral("chkCanErr%1").arg(r));
        tol->setEnabled(false);
        tol->setToolTip(QStringLiteral("该项参与总容错"));
        for (QWidget* w : {static_cast<QWidget*>(chk), static_cast<QWidget*>(mn), static_cast<QWidget*>(mx),
                           static_cast<QWidget*>(lbl), static_cast<QWidget*>(tol)})
            w->setProperty("HelpContext", kHelpContext);
        grid->addWidget(chk, r - 1, 0);
        grid->addWidget(mn, r - 1, 1);
        grid->addWidget(lbl, r - 1, 2);
        grid->addWidget(mx, r - 1, 3);
        grid->addWidget(tol, r - 1, 4);
        connect(chk, &QCheckBox::clicked, this, [this, r] { RowClicked(r); });
        for (QComboBox* c : {mn, mx})
            connect(c, &QComboBox::currentIndexChanged, this, [this, r, c] {
                if (m_loading || !cbxMin[r] || !cbxMax[r]) return;
                RangeChanged(r, c);
            });
        connect(tol, &QCheckBox::clicked, this, [this] {
            ProjModified = true;
            emit Modified();
        });
    }
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(kRows, 1);

    btnSelectFltA = new QPushButton(QStringLiteral("选择"), this);
    btnSelectFltA->setObjectName(QStringLiteral("btnSelectFltA"));
    btnCanErrA = new QPushButton(QStringLiteral("容错"), this);
    btnCanErrA->setObjectName(QStringLiteral("btnCanErrA"));
    btnBatchHelper = new QPushButton(QStringLiteral("↓批量过滤助手"), this);
    btnBatchHelper->setObjectName(QStringLiteral("btnBatchHelper"));
    for (QPushButton* b : {btnSelectFltA, btnCanErrA, btnBatchHelper}) b->setAutoDefault(false);
    connect(btnSelectFltA, &QPushButton::clicked, this, Guarded([this] { SelectAllClick(); }));
    connect(btnCanErrA, &QPushButton::clicked, this, Guarded([this] { CanErrClick(); }));
    connect(btnBatchHelper, &QPushButton::clicked, this, Guarded([this] { BatchHelperClick(); }));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 2);
    buttons->addWidget(btnSelectFltA);
    buttons->addWidget(btnCanErrA);
    buttons->addStretch(1);
    buttons->addWidget(btnBatchHelper);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(scroll, 1);
    v->addLayout(buttons);
    UpdateHooks();
}

void TfrmCommFltBase::FillRangeCombo(QComboBox* combo, int low, int high, int def) {
    const QSignalBlocker block(combo);
    combo->clear();
    QStringList items;
    items.reserve(std::max(0, high - low + 1));
    for (int v = low; v <= high; ++v) items << QString::number(v);
    combo->addItems(items);
    combo->setCurrentIndex(def >= low && def <= high ? def - low : -1);
}

void TfrmCommFltBase::BindControls() {
    for (int r = 1; r <= kRows; ++r) {
        chkComm[r] = findChild<QCheckBox*>(QStringLiteral("chkComm%1").arg(r));
        cbxMin[r] = findChild<QComboBox*>(QStringLiteral("cbxMin%1").arg(r));
        cbxMax[r] = findChild<QComboBox*>(QStringLiteral("cbxMax%1").arg(r));
        lblCommFlt[r] = findChild<QLabel*>(QStringLiteral("lblCommFlt%1").arg(r));
        chkCanErr[r] = findChild<QCheckBox*>(QStringLiteral("chkCanErr%1").arg(r));
        RememberRange(r);
    }
    UpdateHooks();
}

void TfrmCommFltBase::UpdateHooks() {
    const bool assistant = static_cast<bool>(WindowHooks().CommFltAssistant);
    for (int r = 1; r <= kRows; ++r) {
        QLabel* lbl = lblCommFlt[r] ? lblCommFlt[r] : findChild<QLabel*>(QStringLiteral("lblCommFlt%1").arg(r));
        if (!lbl) continue;
        lbl->setCursor(assistant ? Qt::PointingHandCursor : Qt::ArrowCursor);
        lbl->setToolTip(assistant ? QStringLiteral("点击打开过滤助手") : QString());
    }
    EnableByHook(btnBatchHelper, static_cast<bool>(WindowHooks().CommFltBatchHelper));
}

QString TfrmCommFltBase::GetConditionText() const {
    QString text;
    for (int r = 1; r <= kRows; ++r) {
        if (!chkComm[r] || !chkComm[r]->isChecked()) continue;
        text += Name(r) + QLatin1Char(':') + cbxMin[r]->currentText() + QLatin1Char('-') + cbxMax[r]->currentText() +
                QLatin1Char(';');
    }
    return text;
}

QString TfrmCommFltBase::GetToleranceText() const {
    QString text;
    for (int r = 1; r <= kRows; ++r) {
        if (!chkComm[r] || !chkComm[r]->isChecked()) continue;
        if (chkCanErr[r]->isEnabled() && chkCanErr[r]->isChecked()) text += Name(r) + QLatin1Char('|');
    }
    return text;
}

void TfrmCommFltBase::SetConditionText(const QString& text) {
    m_loading = true;
    QString t = text;
    t.replace(QLatin1Char(';'), QStringLiteral("\r\n"));
    const QStringList lines = t.split(QStringLiteral("\r\n"));
    for (int r = 1; r <= kRows; ++r) {
        if (!chkComm[r]) continue;
        const QString key = Name(r) + QLatin1Char(':');
        bool found = false;
        for (const QString& line : lines) {
            const qsizetype at = line.indexOf(key);
            if (at < 0) continue;
            found = true;
            const QString range = line.mid(at + key.size());
            const qsizetype dash = range.indexOf(QLatin1Char('-'));
            SelectItem(cbxMin[r], dash < 0 ? range : range.left(dash));
            SelectItem(cbxMax[r], dash < 0 ? QString() : range.mid(dash + 1, 10));
            break;
        }
        RememberRange(r);
        chkComm[r]->setChecked(found);
        ApplyRowRule(r);
    }
    m_loading = false;
}

void TfrmCommFltBase::SetToleranceText(const QString& text) {
    for (int r = 1; r <= kRows; ++r)
        if (chkCanErr[r]) chkCanErr[r]->setChecked(text.contains(Name(r) + QLatin1Char('|')));
}

void TfrmCommFltBase::ClearRows() {
    for (int r = 1; r <= kRows; ++r) {
        if (!chkComm[r]) continue;
        chkComm[r]->setChecked(false);
        ApplyRowRule(r);
    }
}

void TfrmCommFltBase::SetTotalTolOn(bool on) {
    m_totalTolOn = on;
    for (int r = 1; r <= kRows; ++r) ApplyRowRule(r);
}

void TfrmCommFltBase::ApplyRowRule(int row) {
    if (!chkComm[row]) return;
    const bool on = chkComm[row]->isChecked();
    cbxMin[row]->setEnabled(on);
    cbxMax[row]->setEnabled(on);
    chkCanErr[row]->setEnabled(on && m_totalTolOn);
}

void TfrmCommFltBase::RememberRange(int row) {
    if (!cbxMin[row] || !cbxMax[row]) return;
    m_lastMin[row] = cbxMin[row]->currentIndex();
    m_lastMax[row] = cbxMax[row]->currentIndex();
}

void TfrmCommFltBase::RangeChanged(int row, QComboBox* changed) {
    // A minimum above the maximum keeps no bet: the pass would empty the
    // list. A combo without a selection (a stored value it does not offer)
    // is left to the user to choose.
    bool okMin = false, okMax = false;
    const int lo = cbxMin[row]->currentText().toInt(&okMin);
    const int hi = cbxMax[row]->currentText().toInt(&okMax);
    if (okMin && okMax && lo > hi) {
        m_loading = true;
        changed->setCurrentIndex(changed == cbxMin[row] ? m_lastMin[row] : m_lastMax[row]);
        m_loading = false;
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！"), this);
        return;
    }
    RememberRange(row);
    ProjModified = true;
    emit Modified();
}

void TfrmCommFltBase::RowClicked(int row) {
    ApplyRowRule(row);
    ProjModified = true;
    emit Modified();
}

void TfrmCommFltBase::LabelClicked(int row) {
    const auto& assistant = WindowHooks().CommFltAssistant;
    if (!assistant || !lblCommFlt[row]) return;
    const QString range = assistant(Name(row), lblCommFlt[row]->property("HelpContext").toInt());
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    if (dash <= 0) return;
    // Only values the row's lists offer: anything else would blank the row
    // and make the next pass drop every bet.
    const int lo = cbxMin[row]->findText(range.left(dash));
    const int hi = cbxMax[row]->findText(range.mid(dash + 1));
    if (lo < 0 || hi < 0) {
        TShareFuncUi::ShowWarning(QStringLiteral("过滤助手返回的范围 %1 不在本项的可选值之内，设置未改变。").arg(range),
                                  this);
        return;
    }
    if (range.left(dash).toInt() > range.mid(dash + 1).toInt()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！"), this);
        return;
    }
    // Both ends at once: between the two the row may hold a reversed range
    // that is not the user's.
    m_loading = true;
    cbxMin[row]->setCurrentIndex(lo);
    cbxMax[row]->setCurrentIndex(hi);
    m_loading = false;
    RememberRange(row);
    ProjModified = true;
    emit Modified();
}

void TfrmCommFltBase::SelectAllClick() {
    if (!chkComm[1]) return;
    const bool on = !chkComm[1]->isChecked();
    for (int r = 1; r <= kRows; ++r) {
        chkComm[r]->setChecked(on);
        ApplyRowRule(r);
    }
    ProjModified = true;
    emit Modified();
}

void TfrmCommFltBase::CanErrClick() {
    if (!chkCanErr[1]) return;
    const bool on = !chkCanErr[1]->isChecked();
    for (int r = 1; r <= kRows; ++r) chkCanErr[r]->setChecked(on);
    ProjModified = true;
    emit Modified();
}

void TfrmCommFltBase::BatchHelperClick() {
    const QString text = GetConditionText();
    if (text.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请选择要处理的常用过滤项目！"));
        return;
    }
    const auto& batchHelper = WindowHooks().CommFltBatchHelper;
    if (!batchHelper) return;
    QStringList lines = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const int changed = batchHelper(this, lines);
    if (changed <= 0) return;
    SetConditionText(lines.join(QLatin1Char(';')) + QLatin1Char(';'));
    TShareFuncUi::ShowInfo(QStringLiteral("批量过滤助手完成，本次成功更新 ") + QString::number(changed) +
                           QStringLiteral(" 条过滤条件的参数值！"));
}

bool TfrmCommFltBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int r = 1; r <= kRows; ++r) {
            if (watched == lblCommFlt[r] && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                RunGuarded([&] { LabelClicked(r); });
                return true;
            }
        }
    }
    return TfraBase::eventFilter(watched, event);
}

TfrmCommFlt::TfrmCommFlt(QWidget* parent) : TfrmCommFltBase(parent) { BindControls(); }

}  // namespace vek
