#include "app/main/fra_bit_chip.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/chip/frm_select_ball.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"

namespace vek {

namespace {

const char* const kPositionNames[TfraBitChip::kPositions] = {"号码一", "号码二", "号码三", "号码四",
                                                              "号码五", "号码六", "号码七"};

}  // namespace

TfraChipBase::TfraChipBase(QWidget* parent) : TfraBase(parent) {}

void TfraChipBase::InitEntry(const QString& name) { m_name = name; }

TfraBitChip::TfraBitChip(QWidget* parent) : TfraChipBase(parent) {
    setObjectName(QStringLiteral("fraBitChip"));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    auto* h1 = new QLabel(QStringLiteral("[号码位]"), this);
    auto* h2 = new QLabel(QStringLiteral("[选择号码]"), this);
    grid->addWidget(h1, 0, 0);
    grid->addWidget(h2, 0, 1, 1, 3);

    pmStat = new QMenu(this);
    pmStat->setObjectName(QStringLiteral("pmStat"));
    for (const char* item : {"号码走势", "尾数走势", "奇偶走势", "质合走势", "012路走势", "尾数大小"}) {
        QAction* a = pmStat->addAction(QString::fromUtf8(item));
        a->setProperty("Hint", a->text());
        connect(a, &QAction::triggered, this, Guarded([this, a] { StatItemClick(a->property("Hint").toString()); }));
    }

    for (int i = 1; i <= kPositions; ++i) {
        lblMatch[i] = new QLabel(QStringLiteral("%1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(
                                     QString::fromUtf8(kPositionNames[i - 1])),
                                 this);
        lblMatch[i]->setObjectName(QStringLiteral("lblMatch%1").arg(i));
        edtCode[i] = new QLineEdit(this);
        edtCode[i]->setObjectName(QStringLiteral("edtCode%1").arg(i));
        btnCode[i] = new QPushButton(QStringLiteral("选号"), this);
        btnCode[i]->setObjectName(QStringLiteral("btnCode%1").arg(i));
        btnCode[i]->setProperty("Tag", i);
        btnStat[i] = new QPushButton(QStringLiteral("图"), this);
        btnStat[i]->setObjectName(QStringLiteral("btnStat%1").arg(i));
        btnStat[i]->setProperty("Tag", i);
        for (QPushButton* b : {btnCode[i], btnStat[i]}) {
            b->setAutoDefault(false);
            b->setFixedHeight(24);
        }
        btnCode[i]->setFixedWidth(42);
        btnStat[i]->setFixedWidth(26);
        grid->addWidget(lblMatch[i], i, 0);
        grid->addWidget(edtCode[i], i, 1);
        grid->addWidget(btnCode[i], i, 2);
        grid->addWidget(btnStat[i], i, 3);
        connect(btnCode[i], &QPushButton::clicked, this, Guarded([this, i] { PickClick(i); }));
        connect(btnStat[i], &QPushButton::clicked, this, Guarded([this, i] { StatClick(i); }));
        connect(edtCode[i], &QLineEdit::textEdited, this, &TfraBitChip::CodesEdited);
        btnStat[i]->setToolTip(QStringLiteral("号码走势图"));
        EnableByHook(btnStat[i], static_cast<bool>(WindowHooks().PositionTrend));
    }
    grid->setColumnStretch(1, 1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(grid);
    v->addStretch(1);
}

void TfraBitChip::InitEntry(const QString& name) {
    TfraChipBase::InitEntry(name);
    for (int i = 1; i <= kPositions; ++i) edtCode[i] = findChild<QLineEdit*>(QStringLiteral("edtCode%1").arg(i));
}

QString TfraBitChip::GetCodes() const {
    QStringList parts;
    for (int i = 1; i <= kPositions; ++i) parts << edtCode[i]->text().trimmed();
    return parts.join(QLatin1Char(','));
}

void TfraBitChip::SetCodes(const QString& text) {
    QString rest = text + QLatin1Char(',');
    for (int i = 1; i <= kPositions; ++i) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            edtCode[i]->clear();
            continue;
        }
        edtCode[i]->setText(rest.left(comma));
        rest = rest.mid(comma + 1);
    }
}

void TfraBitChip::ShowPositions(int count) {
    for (int i = 1; i <= kPositions; ++i) {
        const bool shown = i <= count;
        lblMatch[i]->setVisible(shown);
        edtCode[i]->setVisible(shown);
        btnCode[i]->setVisible(shown);
    }
}

void TfraBitChip::PickClick(int pos) {
    TfrmSelectBall dlg(window());
    dlg.setWindowTitle(QStringLiteral("选择投注号码"));
    dlg.SetCodes(edtCode[pos]->text());
    if (dlg.exec() != QDialog::Accepted) return;
    edtCode[pos]->setText(dlg.GetCodes());
    emit CodesEdited();
}

void TfraBitChip::StatClick(int pos) {
    m_statPos = pos;
    pmStat->popup(QCursor::pos());
}

void TfraBitChip::StatItemClick(const QString& indicator) {
    const auto& trend = WindowHooks().PositionTrend;
    if (!trend || m_statPos < 1) return;
    trend(window(), indicator, QStringLiteral("第") + QString::number(m_statPos) + QStringLiteral("位"), m_statPos);
}

}  // namespace vek
