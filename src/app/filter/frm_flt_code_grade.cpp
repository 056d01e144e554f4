#include "app/filter/frm_flt_code_grade.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

#include "app/chip/fra_chip_code.h"
#include "app/chip/frm_select_ball.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "engine/chip/vek_result.h"
#include "engine/filter/code_grade_filter.h"

namespace vek {

namespace {

QComboBox* SumList(QWidget* parent, const char* name, int initial) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    for (int v = 0; v <= 63; ++v) c->addItem(QString::number(v));
    c->setCurrentIndex(initial);
    return c;
}

}  // namespace

TfrmFltCodeGrade::TfrmFltCodeGrade(QWidget* parent) : TfrmFltBase(parent) {
    setObjectName(QStringLiteral("frmFltCodeGrade"));
    setWindowTitle(QStringLiteral("号码等级和过滤"));
    SetHelpContext(908);
    SetSimulationVisible(true);
    SetToleranceVisible(false);
    btnSave->setText(QStringLiteral("保 存"));
    btnLoad->setText(QStringLiteral("调 出"));

    auto* grades = new QGroupBox(QStringLiteral("[号码等级设置]"), tabSettings);
    auto* grid = new QGridLayout(grades);
    grid->setVerticalSpacing(4);
    for (int k = 0; k < kGrades; ++k) {
        grid->addWidget(new QLabel(QStringLiteral("等级分= %1 分号码：").arg(k), grades), k, 0);
        edtCode[k] = new QLineEdit(grades);
        edtCode[k]->setObjectName(QStringLiteral("edtCode%1").arg(k));
        edtCode[k]->setReadOnly(true);
        // Wide enough for every number of a 35-number zone (grade 0 starts
        // with them all); longer lists show from their first number and the
        // whole list is the tooltip.
        edtCode[k]->setMinimumWidth(
            std::max(420, edtCode[k]->fontMetrics().horizontalAdvance(QStringLiteral("00 ").repeated(35)) + 16));
        connect(edtCode[k], &QLineEdit::textChanged, edtCode[k], [e = edtCode[k]](const QString& text) {
            e->setCursorPosition(0);
            e->setToolTip(text);
        });
        grid->addWidget(edtCode[k], k, 1);
        if (k == 0) {
            grid->addWidget(new QLabel(QStringLiteral("(自动分配)"), grades), k, 2);
            continue;
        }
        btnCode[k] = new QPushButton(QStringLiteral("选择号码"), grades);
        btnCode[k]->setObjectName(QStringLiteral("btnCode%1").arg(k));
        btnCode[k]->setAutoDefault(false);
        btnCode[k]->setProperty("Tag", k);
        grid->addWidget(btnCode[k], k, 2);
        connect(btnCode[k], &QPushButton::clicked, this, Guarded([this, k] { SelectCodesClick(k); }));
    }
    grid->setColumnStretch(1, 1);
    SettingsArea()->addWidget(grades);

    auto* cond = new QGroupBox(QStringLiteral("[过滤条件设置]"), tabSettings);
    auto* row = new QHBoxLayout(cond);
    row->addWidget(new QLabel(QStringLiteral("保留范围："), cond));
    cbxMin = SumList(cond, "cbxMin", 2);
    cbxMax = SumList(cond, "cbxMax", 48);
    row->addWidget(cbxMin);
    row->addWidget(new QLabel(QStringLiteral("≤号码等级分和值≤"), cond));
    row->addWidget(cbxMax);
    row->addStretch(1);
    btnHisFlt = MakeHelperButton(QStringLiteral("过滤助手"), "btnHisFlt", static_cast<bool>(WindowHooks().FltAssistant),
                                 [this] { HisFltClick(); });
    row->addWidget(btnHisFlt);
    SettingsArea()->addWidget(cond);
    SettingsArea()->addStretch(1);
}

std::unique_ptr<TFilter> TfrmFltCodeGrade::CreateFilter() { return std::make_unique<TCodeGradeFilter>(); }

void TfrmFltCodeGrade::showEvent(QShowEvent* event) {
    TfrmFltBase::showEvent(event);
    bool empty = true;
    for (int k = 0; k <= 3; ++k) empty = empty && edtCode[k]->text().trimmed().isEmpty();
    if (!empty) return;
    // Grade 0 keeps every number no other grade holds, so that no number
    // ends up under two grades.
    std::string rest = TVekResult::RangeToCodes(CurLottery.ZoneA.CodeMin, CurLottery.ZoneA.CodeMax);
    for (int k = 1; k < kGrades; ++k) rest = TVekResult::SubtractCodes(rest, edtCode[k]->text().toStdString());
    edtCode[0]->setText(QString::fromStdString(rest));
}

QString TfrmFltCodeGrade::Items() const {
    QStringList items;
    for (int k = 0; k < kGrades; ++k) items << QStringLiteral("%1=").arg(k) + edtCode[k]->text();
    return items.join(QLatin1Char(','));
}

QString TfrmFltCodeGrade::GetConditionText() {
    return cbxMin->currentText() + QLatin1Char('-') + cbxMax->currentText() + QLatin1Char('|') + Items();
}

bool TfrmFltCodeGrade::CheckSettings() {
    if (!TfrmFltBase::CheckSettings()) return false;
    const int min = cbxMin->currentText().toInt();
    if (!CheckRange(min, cbxMax->currentText().toInt(), true)) return false;
    // With every number in grade 0 each bet's grade sum is 0: a range above
    // 0 would keep no bet.
    bool graded = false;
    for (int k = 1; k < kGrades; ++k) graded = graded || !edtCode[k]->text().trimmed().isEmpty();
    if (graded || min <= 0) return true;
    TShareFuncUi::ShowWarning(QStringLiteral("对不起，请正确设置条件参数！"), this);
    return false;
}

void TfrmFltCodeGrade::SetConditionText(const QString& text) {
    const QString line = text.section(QRegularExpression(QStringLiteral("[\r\n;]")), 0, 0, QString::SectionSkipEmpty);
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 1) return;
    const QString range = line.left(bar);
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        SelectComboText(cbxMin, range.left(dash));
        SelectComboText(cbxMax, range.mid(dash + 1, 10));
    }
    for (QLineEdit* e : edtCode) e->clear();
    for (const QString& raw : line.mid(bar + 1).split(QLatin1Char(','))) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) continue;
        const int k = item.left(1).toInt();
        if (!item[0].isDigit()) continue;
        edtCode[k]->setText(item.mid(2));
    }
}

QString TfrmFltCodeGrade::GetAssistantParam() { return Items(); }

void TfrmFltCodeGrade::SelectCodesClick(int grade) {
    if (grade < 1 || grade >= kGrades) return;
    const std::string unionCodes =
        TVekResult(CurLottery).MergeCodes(edtCode[0]->text().toStdString(), edtCode[grade]->text().toStdString());
    TfrmSelectBall picker(this);
    picker.fraChipCode()->EnableAllCodes(false);
    picker.EnableCodes(QString::fromStdString(unionCodes), true);
    picker.SetCodes(edtCode[grade]->text());
    if (picker.exec() != QDialog::Accepted) return;
    const QString picked = picker.GetCodes();
    edtCode[grade]->setText(picked);
    edtCode[0]->setText(QString::fromStdString(TVekResult::SubtractCodes(unionCodes, picked.toStdString())));
}

void TfrmFltCodeGrade::HisFltClick() {
    int mn = 0, mx = 0;
    if (!RunRangeAssistant(mn, mx)) return;
    SelectComboText(cbxMin, QString::number(mn));
    SelectComboText(cbxMax, QString::number(mx));
}

}  // namespace vek
