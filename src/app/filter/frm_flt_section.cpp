#include "app/filter/frm_flt_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/common/globals.h"
#include "engine/filter/section_filter.h"

namespace vek {

TfrmFltSectionBase::TfrmFltSectionBase(const QString& bandCaption, QWidget* parent) : TfrmStdFzFltBase(parent) {
    SetSimulationVisible(true);
    lblNote->hide();
    auto* band = new QWidget(grpSetting);
    auto* v = new QVBoxLayout(band);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(bandCaption, band));
    auto* h = new QHBoxLayout;
    cbxSecMin = new QComboBox(band);
    cbxSecMin->setObjectName(QStringLiteral("cbxSecMin"));
    cbxSecMax = new QComboBox(band);
    cbxSecMax->setObjectName(QStringLiteral("cbxSecMax"));
    h->addWidget(cbxSecMin);
    h->addWidget(new QLabel(QStringLiteral("-"), band));
    h->addWidget(cbxSecMax);
    h->addStretch(1);
    v->addLayout(h);
    v->addWidget(new QLabel(QStringLiteral("[号码出现个数]"), band));
    SettingLayout()->insertWidget(0, band);
}

QString TfrmFltSectionBase::PosMask() const {
    QString mask;
    for (QCheckBox* c : chkTeam)
        if (!c->isHidden()) mask += c->isChecked() ? QLatin1Char('Y') : QLatin1Char('n');
    return mask;
}

QString TfrmFltSectionBase::GetRangeText() {
    return cbxSecMin->currentText() + QLatin1Char('-') + cbxSecMax->currentText() + QLatin1Char(':') +
           TfrmStdFzFltBase::GetRangeText();
}

QString TfrmFltSectionBase::BuildLine() {
    if (!CheckRange(cbxSecMin->currentText().toInt(), cbxSecMax->currentText().toInt(), true)) return {};
    return TfrmStdFzFltBase::BuildLine();
}

QString TfrmFltSectionBase::GetAssistantParam() {
    if (!CheckRange(cbxMin->currentText().toInt(), cbxMax->currentText().toInt(), true)) return {};
    return PosMask() + QLatin1Char(':') + cbxSecMin->currentText() + QLatin1Char('-') + cbxSecMax->currentText();
}

void TfrmFltSectionBase::FltAssistantClick() {
    int mn = 0, mx = 0;
    if (!RunRangeAssistant(mn, mx)) return;
    SelectComboText(cbxMin, QString::number(mn));
    SelectComboText(cbxMax, QString::number(mx));
}

void TfrmFltSectionBase::SelectParts(const QString& secMin, const QString& secMax, const QString& min,
                                     const QString& max) {
    SelectComboText(cbxSecMin, secMin);
    SelectComboText(cbxSecMax, secMax);
    SelectComboText(cbxMin, min);
    SelectComboText(cbxMax, max);
}

// ---- 号码区间过滤 ------------------------------------------------------------------

TfrmFltSection::TfrmFltSection(QWidget* parent) : TfrmFltSectionBase(QStringLiteral("[号码区间选择]"), parent) {
    setObjectName(QStringLiteral("frmFltSection"));
    setWindowTitle(QStringLiteral("号码区间过滤"));
    SetHelpContext(453);
    const TLotBaseRule& zone = CurLottery.ZoneA;
    for (int n = zone.CodeMin; n <= zone.CodeMax; ++n) {
        const QString text = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        cbxSecMin->addItem(text);
        cbxSecMax->addItem(text);
    }
    cbxSecMin->setCurrentIndex(0);
    cbxSecMax->setCurrentIndex(std::min(zone.CodeMax / 3, cbxSecMax->count() - 1));
    radDelete->setChecked(true);
}

std::unique_ptr<TFilter> TfrmFltSection::CreateFilter() { return std::make_unique<TSectionFilter>(); }

void TfrmFltSection::SetRangeText(const QString& text) {
    SelectParts(text.mid(0, 2), text.mid(3, 2), text.mid(6, 1), text.mid(8, 1));
}

// ---- 遗漏区间过滤 ------------------------------------------------------------------

TfrmFltMissSection::TfrmFltMissSection(QWidget* parent) : TfrmFltSectionBase(QStringLiteral("[遗漏值范围]"), parent) {
    setObjectName(QStringLiteral("frmFltMissSection"));
    setWindowTitle(QStringLiteral("遗漏区间过滤"));
    SetHelpContext(905);
    for (int n = 0; n <= 300; ++n) {
        cbxSecMin->addItem(QString::number(n));
        cbxSecMax->addItem(QString::number(n));
    }
    cbxSecMin->setCurrentIndex(0);
    cbxSecMax->setCurrentIndex(8);
    lblMissNote = new QLabel(QStringLiteral("说明：号码遗漏值统计不包含特别码"), grpSetting);
    lblMissNote->setObjectName(QStringLiteral("lblMissNote"));
    SettingLayout()->addWidget(lblMissNote);
    radKeep->setChecked(true);
    btnBatFlt->hide();
}

std::unique_ptr<TFilter> TfrmFltMissSection::CreateFilter() { return std::make_unique<TMissSectionFilter>(); }

void TfrmFltMissSection::SetRangeText(const QString& text) {
    const qsizetype d1 = text.indexOf(QLatin1Char('-'));
    const qsizetype c = text.indexOf(QLatin1Char(':'), d1 + 1);
    const qsizetype d2 = text.indexOf(QLatin1Char('-'), c + 1);
    if (d1 < 0 || c < 0 || d2 < 0) return;
    SelectParts(text.left(d1), text.mid(d1 + 1, c - d1 - 1), text.mid(c + 1, d2 - c - 1), text.mid(d2 + 1, 10));
}

}  // namespace vek
