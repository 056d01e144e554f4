#include "app/filter/frm_flt_kj_base.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "engine/data/draw_stat.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/hot_code_filter.h"
#include "engine/filter/kj_rec_filter.h"
#include "engine/filter/sup_filter.h"
#include "engine/stat/no_draw_notice.h"

namespace vek {

namespace {

// Selects the item whose text is `text`; false (nothing changed) when none is.
bool SelectText(QComboBox* box, const QString& text) {
    const int i = box->findText(text.trimmed());
    if (i < 0) return false;
    box->setCurrentIndex(i);
    return true;
}

QComboBox* CountCombo(QWidget* parent, const QString& name, int first, int last, int initial) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (int v = first; v <= last; ++v) c->addItem(QString::number(v));
    c->setCurrentIndex(initial - first);
    return c;
}

// The condition text as lines: CR LF, the stored form, or bare ";" between them.
QStringList ConditionLines(const QString& text) {
    QString t = QString::fromStdString(TSupFilter::DecodeLineBreaks(text.toStdString()));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QLatin1Char(';'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& line : t.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines;
}

}  // namespace

// ---------------------------------------------------------------------------
// TfrmFltKjBase

TfrmFltKjBase::TfrmFltKjBase(QWidget* parent) : TfrmFltBase(parent) {
    setObjectName(QStringLiteral("frmFltKjBase"));
    setWindowTitle(QStringLiteral("开奖过滤"));
    // One read of the history for the life of the dialog.
    m_ctx = DialogFilterContext();
    if (const auto* history = dynamic_cast<const TDrawHistory*>(m_ctx.History)) {
        const auto& rows = history->Rows();
        m_draws.reserve(rows.size());
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_draws.push_back({it->Issue, it->ResultA1});
    }

    auto* body = new QHBoxLayout;
    auto* left = new QWidget(tabSettings);
    m_kjSettings = new QVBoxLayout(left);
    m_kjSettings->setContentsMargins(0, 0, 0, 0);
    body->addWidget(left, 1);

    grpKJHis = new QGroupBox(QStringLiteral(" 开奖记录："), tabSettings);
    grpKJHis->setObjectName(QStringLiteral("grpKJHis"));
    auto* his = new QVBoxLayout(grpKJHis);
    m_rangeRow = new QWidget(grpKJHis);
    auto* range = new QHBoxLayout(m_rangeRow);
    range->setContentsMargins(0, 0, 0, 0);
    lblIssueRange = new QLabel(QStringLiteral("起止期号："), m_rangeRow);
    cbxIssueMin = new QComboBox(m_rangeRow);
    cbxIssueMin->setObjectName(QStringLiteral("cbxIssueMin"));
    cbxIssueMax = new QComboBox(m_rangeRow);
    cbxIssueMax->setObjectName(QStringLiteral("cbxIssueMax"));
    for (QComboBox* c : {cbxIssueMin, cbxIssueMax}) {
        // A stored issue that the history lacks stays readable.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(8);
    }
    range->addWidget(lblIssueRange);
    range->addWidget(cbxIssueMin, 1);
    range->addWidget(new QLabel(QStringLiteral("至"), m_rangeRow));
    range->addWidget(cbxIssueMax, 1);
    his->addWidget(m_rangeRow);
    dbgKJHis = new QTableWidget(0, 2, grpKJHis);
    dbgKJHis->setObjectName(QStringLiteral("dbgKJHis"));
    dbgKJHis->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖结果")});
    dbgKJHis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgKJHis->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgKJHis->verticalHeader()->hide();
    dbgKJHis->verticalHeader()->setDefaultSectionSize(20);
    dbgKJHis->horizontalHeader()->setStretchLastSection(true);
    dbgKJHis->setColumnWidth(0, 80);
    dbgKJHis->setMinimumWidth(260);
    his->addWidget(dbgKJHis, 1);
    body->addWidget(grpKJHis);
    SettingsArea()->addLayout(body, 1);

    lblHisNote = new QLabel(
        QStringLiteral("注意：开奖历史过滤与您系统的历史开奖记录数据相关，请及时更新该数据，以保证过滤结果的准确性！"),
        tabSettings);
    lblHisNote->setObjectName(QStringLiteral("lblHisNote"));
    lblHisNote->setWordWrap(true);
    lblHisNote->setStyleSheet(QStringLiteral("color: maroon;"));
    SettingsArea()->addWidget(lblHisNote);
}

bool TfrmFltKjBase::HasDrawn() const {
    for (const THistoryDraw& d : m_draws)
        if (!QString::fromStdString(d.Result).trimmed().isEmpty()) return true;
    return false;
}

void TfrmFltKjBase::ShowDraws(const std::vector<THistoryDraw>& draws) {
    dbgKJHis->setUpdatesEnabled(false);
    dbgKJHis->clearContents();
    dbgKJHis->setRowCount(static_cast<int>(draws.size()));
    for (int r = 0; r < static_cast<int>(draws.size()); ++r) {
        dbgKJHis->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(draws[r].Issue)));
        dbgKJHis->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(draws[r].Result)));
    }
    dbgKJHis->setUpdatesEnabled(true);
}

void TfrmFltKjBase::RefreshDraws() {
    ShowDraws(std::vector<THistoryDraw>(m_draws.rbegin(), m_draws.rend()));
    // Oldest first, with the latest draws in view.
    dbgKJHis->scrollToBottom();
}

void TfrmFltKjBase::showEvent(QShowEvent* event) {
    TfrmFltBase::showEvent(event);
    if (m_drawsShown) return;
    m_drawsShown = true;
    RefreshDraws();
}

// ---------------------------------------------------------------------------
// TfrmFltHotCode

namespace {

struct THotClass {
    const char* hint;    // the line's class code
    const char* name;    // the 历史 button's hint
    const char* box;     // the numbers box
    const char* caption;
    int lo, hi;          // tenths of the average count
    int defMin, defMax;
};

const THotClass kHotClasses[3] = {
    {"RH", "热号", "edtHotCode", "热号：在选择期数内出号概率为平均概率1.5倍以上的号码", 15, 10000, 1, 4},
    {"WH", "温号", "edtWarmCode", "温号：在选择期数内出号概率为平均概率0.5～1.5倍的号码", 5, 15, 1, 3},
    {"LH", "冷号", "edtCoolCode", "冷号：在选择期数内出号概率为平均概率0.5倍以下的号码", 0, 5, 1, 3},
};

}  // namespace

TfrmFltHotCode::TfrmFltHotCode(QWidget* parent) : TfrmFltKjBase(parent) {
    setObjectName(QStringLiteral("frmFltHotCode"));
    setWindowTitle(QStringLiteral("冷温热过滤"));
    SetHelpContext(902);
    SetSimulationVisible(false);
    // The classes count the last draws before the issue: no issue range.
    IssueRangeRow()->hide();

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("统计期数："), tabSettings));
    cbxIssueCount1 = CountCombo(tabSettings, QStringLiteral("cbxIssueCount1"), 1, 100, 20);
    countRow->addWidget(cbxIssueCount1);
    countRow->addWidget(new QLabel(QStringLiteral("期（从最近一期倒数）"), tabSettings));
    countRow->addStretch(1);
    KjSettings()->addLayout(countRow);

    const bool assistant = static_cast<bool>(WindowHooks().FltAssistant);
    for (int i = 0; i < 3; ++i) {
        const THotClass& c = kHotClasses[i];
        auto* box = new QGroupBox(tabSettings);
        auto* grid = new QGridLayout(box);
        chkCode[i] = new QCheckBox(QString::fromUtf8(c.caption), box);
        chkCode[i]->setObjectName(QStringLiteral("chkCode%1").arg(i + 1));
        chkCode[i]->setToolTip(QString::fromLatin1(c.hint));
        grid->addWidget(chkCode[i], 0, 0, 1, 5);
        cbxMin[i] = CountCombo(box, QStringLiteral("cbxMin%1").arg(i + 1), 0, 7, c.defMin);
        cbxMax[i] = CountCombo(box, QStringLiteral("cbxMax%1").arg(i + 1), 0, 7, c.defMax);
        grid->addWidget(cbxMin[i], 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("≤个数≤"), box), 1, 1);
        grid->addWidget(cbxMax[i], 1, 2);
        btnHisFlt[i] = new QPushButton(QStringLiteral("历史"), box);
        btnHisFlt[i]->setObjectName(QStringLiteral("btnHisFlt%1").arg(i + 1));
        btnHisFlt[i]->setAutoDefault(false);
        btnHisFlt[i]->setProperty("Hint", QString::fromUtf8(c.name));
        EnableByHook(btnHisFlt[i], assistant);
        grid->addWidget(btnHisFlt[i], 1, 4);
        grid->setColumnStretch(3, 1);
        edtCode[i] = new QLineEdit(box);
        edtCode[i]->setObjectName(QString::fromLatin1(c.box));
        edtCode[i]->setReadOnly(true);
        grid->addWidget(edtCode[i], 2, 0, 1, 5);
        KjSettings()->addWidget(box);
        connect(chkCode[i], &QCheckBox::toggled, this, [this] { RefreshEnabled(); });
        connect(btnHisFlt[i], &QPushButton::clicked, this, Guarded([this, i] { HisClassClick(i); }));
    }
    // Without a single draw the classes cannot be counted: the note says so,
    // instead of three empty boxes.
    if (!HasDrawn()) lblHisNote->setText(QString::fromStdString(NoDrawText(false, {}, {}, "按冷温热号过滤")));
    auto* note = new QLabel(QStringLiteral("说明：以上冷温热号统计不包含特别码！"), tabSettings);
    note->setStyleSheet(QStringLiteral("color: navy;"));
    KjSettings()->addWidget(note);
    KjSettings()->addStretch(1);
    RefreshEnabled();
    connect(cbxIssueCount1, &QComboBox::currentIndexChanged, this, [this] {
        if (m_codesShown) RefreshClassCodes();
    });
}

void TfrmFltHotCode::RefreshEnabled() {
    for (int i = 0; i < 3; ++i) {
        cbxMin[i]->setEnabled(chkCode[i]->isChecked());
        cbxMax[i]->setEnabled(chkCode[i]->isChecked());
    }
}

void TfrmFltHotCode::showEvent(QShowEvent* event) {
    TfrmFltKjBase::showEvent(event);
    if (m_codesShown) return;
    m_codesShown = true;
    RefreshClassCodes();
}

void TfrmFltHotCode::RefreshClassCodes() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = cbxIssueCount1->currentText().toInt();
    // A draw of the window whose numbers do not read is left out of the
    // count, as the filter leaves it out, and named once.
    std::vector<THistoryDraw> damaged;
    for (int i = 0; i < 3; ++i) {
        QString codes;
        if (const IDrawHistory* history = Context().History)
            codes = QString::fromStdString(MaskToCodes(THotCodeFilter::ClassCodes(
                *history, CurIssue, n, kHotClasses[i].lo, kHotClasses[i].hi, CurLottery.ZoneA.CodeMax, &damaged)));
        edtCode[i]->setText(codes);
        edtCode[i]->setCursorPosition(0);  // a long list shows its first numbers
    }
    QApplication::restoreOverrideCursor();
    if (!damaged.empty() && !m_damagedNamed) {
        m_damagedNamed = true;
        TShareFuncUi::ShowWarning(QString::fromStdString(DamagedDrawWarning("冷温热号过滤", damaged)), this);
    }
}

void TfrmFltHotCode::HisClassClick(int i) {
    if (!WindowHooks().FltAssistant) return;
    const QString param =
        cbxIssueCount1->currentText() + QStringLiteral("期") + btnHisFlt[i]->property("Hint").toString();
    int32_t mn = 0, mx = 0;
    if (WindowHooks().FltAssistant(windowTitle().toStdString(), param.toStdString(), HelpContext(), mn, mx) !=
        TDialogAnswer::Confirmed)
        return;
    SelectText(cbxMin[i], QString::number(mn));
    SelectText(cbxMax[i], QString::number(mx));
}

QString TfrmFltHotCode::GetConditionText() {
    QString lines;
    for (int i = 0; i < 3; ++i)
        if (chkCode[i]->isChecked())
            lines += QString::fromLatin1(kHotClasses[i].hint) + QLatin1Char(':') + cbxMin[i]->currentText() +
                     QLatin1Char('-') + cbxMax[i]->currentText() + QStringLiteral("\r\n");
    if (lines.isEmpty()) return {};
    return QStringLiteral("LWR:") + cbxIssueCount1->currentText() + QStringLiteral("\r\n") + lines;
}

bool TfrmFltHotCode::CheckSettings() {
    if (!TfrmFltBase::CheckSettings()) return false;
    for (int i = 0; i < 3; ++i) {
        if (!chkCode[i]->isChecked()) continue;
        if (!CheckRange(cbxMin[i]->currentText().toInt(), cbxMax[i]->currentText().toInt(), true)) return false;
    }
    return true;
}

void TfrmFltHotCode::SetConditionText(const QString& text) {
    const QStringList lines = ConditionLines(text);
    if (lines.isEmpty()) return;
    SelectText(cbxIssueCount1, lines[0].mid(4));
    for (QCheckBox* c : chkCode) c->setChecked(false);
    for (int l = 1; l < lines.size(); ++l) {
        const QString& line = lines[l];
        for (int i = 0; i < 3; ++i) {
            if (line.left(2).compare(QString::fromLatin1(kHotClasses[i].hint), Qt::CaseInsensitive) != 0) continue;
            chkCode[i]->setChecked(true);
            SelectText(cbxMin[i], line.mid(3, 1));
            SelectText(cbxMax[i], line.mid(5, 1));
        }
    }
}

// ---------------------------------------------------------------------------
// TfrmFltKjRecord

TfrmFltKjRecord::TfrmFltKjRecord(QWidget* parent) : TfrmFltKjBase(parent) {
    setObjectName(QStringLiteral("frmFltKjRecord"));
    setWindowTitle(QStringLiteral("开奖记录过滤"));
    SetHelpContext(901);
    SetSimulationVisible(true);
    lblIssueRange->setText(QStringLiteral("期号范围："));

    static const char* const kCounts[] = {"一", "二", "三", "四", "五"};
    auto* box = new QGroupBox(QStringLiteral("[过滤设置]"), tabSettings);
    auto* v = new QVBoxLayout(box);
    for (int k = 0; k <= 5; ++k) {
        const QString caption = k == 0 ? QStringLiteral("滤除与历史开奖结果完全一致的投注结果")
                                       : QStringLiteral("滤除与历史开奖结果仅相差%1个号码的投注结果")
                                             .arg(QString::fromUtf8(kCounts[k - 1]));
        chkDis[k] = new QCheckBox(caption, box);
        chkDis[k]->setObjectName(QStringLiteral("chkDis%1").arg(k));
        v->addWidget(chkDis[k]);
    }
    KjSettings()->addWidget(box);
    auto* note = new QLabel(QStringLiteral("说明：以上开奖结果不包含特别码！"), tabSettings);
    note->setStyleSheet(QStringLiteral("color: navy;"));
    KjSettings()->addWidget(note);
    KjSettings()->addStretch(1);

    // The range is compared as the rows' issues are: digits only, and no
    // longer than an issue can be.
    auto* issueText = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
    for (QComboBox* c : {cbxIssueMin, cbxIssueMax}) c->lineEdit()->setValidator(issueText);
    QStringList issues;
    for (const THistoryDraw& d : Draws()) issues << QString::fromStdString(d.Issue);
    cbxIssueMin->addItems(issues);
    cbxIssueMax->addItems(issues);
    if (!SelectText(cbxIssueMax, QString::fromStdString(CurIssue)) && !issues.isEmpty())
        cbxIssueMax->setCurrentIndex(0);
    if (!issues.isEmpty()) cbxIssueMin->setCurrentIndex(issues.size() > 100 ? 100 : int(issues.size()) - 1);
    // The issue bet on may lie far back (or be the oldest row): the range
    // then reaches 100 issues back from it instead of starting after it.
    if (!issues.isEmpty() && cbxIssueMin->currentIndex() < cbxIssueMax->currentIndex())
        cbxIssueMin->setCurrentIndex(std::min(cbxIssueMax->currentIndex() + 100, int(issues.size()) - 1));
    // Without a drawn result the range holds no record to compare with, so
    // the row removes no bet; the note says that rather than that the filter
    // cannot run.
    if (!HasDrawn())
        lblHisNote->setText(QStringLiteral("注意：当前彩票还没有开奖数据，按开奖记录过滤不会滤除任何投注。"
                                           "\r\n请先通过“数据维护”录入或导入开奖数据，或通过“在线升级”下载历史数据。"));
    for (QComboBox* c : {cbxIssueMin, cbxIssueMax})
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            if (isVisible()) RefreshDraws();
        });
}

void TfrmFltKjRecord::RefreshDraws() {
    const std::string from = cbxIssueMin->currentText().trimmed().toStdString();
    const std::string to = cbxIssueMax->currentText().trimmed().toStdString();
    std::vector<THistoryDraw> shown;
    for (const THistoryDraw& d : Draws())
        if (from <= d.Issue && d.Issue <= to) shown.push_back(d);
    ShowDraws(shown);
}

bool TfrmFltKjRecord::CheckSettings() {
    if (!TfrmFltBase::CheckSettings()) return false;
    // The range as the loaders read it: a range they would refuse is not
    // made here either.
    const std::string why = TKjRecFilter::UnreadableRow(GetConditionText().toStdString());
    if (why.empty()) return true;
    TShareFuncUi::ShowWarning(QStringLiteral("对不起，期号范围设置错误：") + QString::fromStdString(why), this);
    const bool fromAtFault = !TKjRecFilter::IsIssueNumber(cbxIssueMin->currentText().trimmed().toStdString());
    (fromAtFault ? cbxIssueMin : cbxIssueMax)->setFocus();
    return false;
}

QString TfrmFltKjRecord::GetConditionText() {
    QString text = cbxIssueMin->currentText().trimmed() + QLatin1Char('-') + cbxIssueMax->currentText().trimmed() +
                   QLatin1Char(';');
    for (int k = 0; k <= 5; ++k)
        if (chkDis[k]->isChecked()) text += QStringLiteral("D%1;").arg(k);
    return text;
}

void TfrmFltKjRecord::SetConditionText(const QString& text) {
    const QString t = ConditionLines(text).join(QLatin1Char(';'));
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    if (dash < 0) return;
    cbxIssueMin->setCurrentText(t.left(dash).trimmed());
    const QString rest = t.mid(dash + 1);
    const qsizetype semi = rest.indexOf(QLatin1Char(';'));
    cbxIssueMax->setCurrentText(rest.left(semi).trimmed());
    const QString diffs = semi < 0 ? QString() : rest.mid(semi);
    for (int k = 0; k <= 5; ++k) chkDis[k]->setChecked(diffs.contains(QStringLiteral("D%1").arg(k)));
}

std::unique_ptr<TFilter> TfrmFltKjRecord::CreateFilter() { return std::make_unique<TKjRecFilter>(); }

}  // namespace vek
