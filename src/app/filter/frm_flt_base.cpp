#include "app/filter/frm_flt_base.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/range_bus.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/filter/filter.h"
#include "engine/filter/filter_bet.h"
#include "engine/filter/filter_callbacks.h"
#include "engine/filter/filter_names.h"
#include "engine/filter/sup_filter.h"

namespace vek {

namespace {

QPushButton* FrameButton(const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QSpinBox* ToleranceBox(QWidget* parent, const char* name, int max) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, max);
    s->setEnabled(false);
    s->setMinimumWidth(70);
    return s;
}

// The first line of a stored or typed settings text: up to the first CR,
// or, without one, up to the first ";" (stored form). `rest` receives what
// follows the line, its separator and one LF (or stored LF) after it.
QString TakeFirstLine(const QString& text, QString& rest) {
    qsizetype end = text.indexOf(QLatin1Char('\r'));
    if (end < 0) end = text.indexOf(QLatin1Char(';'));
    if (end < 0) {
        rest = text;
        return {};
    }
    qsizetype next = end + 1;
    if (next < text.size() && (text[next] == QLatin1Char('\n') || text[next] == QChar(7))) ++next;
    rest = text.mid(next);
    return text.left(end);
}

// Shows a range line of `letter` in a tick box and its two number boxes;
// true when the line is one.
bool ApplyRangeLine(const QString& line, char letter, QCheckBox* box, QSpinBox* lo, QSpinBox* hi) {
    bool has = false;
    int32_t mn = 0, mx = 0;
    const bool ok = TFilter::ParseRangeLine(line.toStdString(), letter, has, mn, mx);
    box->setChecked(ok);
    if (ok) {
        lo->setValue(mn);
        hi->setValue(mx);
    }
    return ok;
}

}  // namespace

TfrmFltBase::TfrmFltBase(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName(QStringLiteral("frmFltBase"));
    setWindowTitle(QStringLiteral("高级过滤"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    pgcFilter = new QTabWidget(this);
    pgcFilter->setObjectName(QStringLiteral("pgcFilter"));
    tabSettings = new QWidget(pgcFilter);
    tabSettings->setObjectName(QStringLiteral("tabSettings"));
    m_settingsArea = new QVBoxLayout(tabSettings);
    m_settingsArea->setContentsMargins(8, 8, 8, 8);
    pgcFilter->addTab(tabSettings, QStringLiteral(" 高级过滤设置 "));
    BuildSimulationPage();
    pgcFilter->setTabVisible(1, false);

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_info->hide();

    // The tolerance row and the buttons.
    m_tolRow = new QWidget(this);
    auto* tol = new QHBoxLayout(m_tolRow);
    tol->setContentsMargins(0, 0, 0, 0);
    chkCanErr = new QCheckBox(m_tolRow);
    chkCanErr->setObjectName(QStringLiteral("chkCanErr"));
    chkCanErr->setToolTip(QStringLiteral("本级容错：违反的条件数在此范围内的投注不被滤除"));
    edtCanErr1 = ToleranceBox(m_tolRow, "edtCanErr1", 1000000);
    edtCanErr2 = ToleranceBox(m_tolRow, "edtCanErr2", 1000000);
    lblCanErrRange = new QLabel(QStringLiteral("≤本级容错≤"), m_tolRow);
    lblCanErrRange->setObjectName(QStringLiteral("lblCanErrRange"));
    lblCanErrRange->setToolTip(QStringLiteral("单击：取回助手最近返回的范围"));
    lblCanErrRange->installEventFilter(this);
    chkCanSupErr = new QCheckBox(m_tolRow);
    chkCanSupErr->setObjectName(QStringLiteral("chkCanSupErr"));
    edtCanSupErr1 = ToleranceBox(m_tolRow, "edtCanSupErr1", 10000000);
    edtCanSupErr2 = ToleranceBox(m_tolRow, "edtCanSupErr2", 10000000);
    m_supLabel = new QLabel(QStringLiteral("≤ 超容错 ≤"), m_tolRow);
    tol->addWidget(chkCanErr);
    tol->addWidget(edtCanErr1);
    tol->addWidget(lblCanErrRange);
    tol->addWidget(edtCanErr2);
    tol->addSpacing(12);
    tol->addWidget(chkCanSupErr);
    tol->addWidget(edtCanSupErr1);
    tol->addWidget(m_supLabel);
    tol->addWidget(edtCanSupErr2);
    for (QWidget* w : {static_cast<QWidget*>(chkCanSupErr), static_cast<QWidget*>(edtCanSupErr1),
                       static_cast<QWidget*>(m_supLabel), static_cast<QWidget*>(edtCanSupErr2)})
        w->hide();

    btnLoad = FrameButton(QStringLiteral("调出"), this, "btnLoad");
    btnSave = FrameButton(QStringLiteral("保存"), this, "btnSave");
    btnHelp = FrameButton(QStringLiteral("帮 助"), this, "btnHelp");
    btnOK = FrameButton(QStringLiteral("确 定"), this, "btnOK");
    btnClose = FrameButton(QStringLiteral("关 闭"), this, "btnClose");
    btnLoad->setToolTip(QStringLiteral("从过滤设置文件(*.flt)调出本过滤的设置"));
    btnSave->setToolTip(QStringLiteral("把本过滤的设置保存到过滤设置文件(*.flt)"));
    btnOK->setDefault(true);
    SetCancelButton(btnClose);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_tolRow);
    bottom->addStretch(1);
    for (QPushButton* b : {btnLoad, btnSave, btnHelp, btnOK, btnClose}) bottom->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    v->addWidget(pgcFilter, 1);
    v->addWidget(m_info);
    v->addLayout(bottom);

    connect(chkCanErr, &QCheckBox::toggled, this, [this] { RefreshToleranceEnabled(); });
    connect(chkCanSupErr, &QCheckBox::toggled, this, [this] { RefreshToleranceEnabled(); });
    connect(btnLoad, &QPushButton::clicked, this, Guarded([this] { LoadClick(); }));
    connect(btnSave, &QPushButton::clicked, this, Guarded([this] { SaveClick(true); }));
    connect(btnHelp, &QPushButton::clicked, this, [this] { THelpFun::ShowTopic(m_helpContext); });
    connect(btnOK, &QPushButton::clicked, this, Guarded([this] { OkClick(); }));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    ListenForRanges(this, [this](const QString& range) { ReceiveRange(range); });
}

TfrmFltBase::~TfrmFltBase() { StopRanges(this); }

void TfrmFltBase::BuildSimulationPage() {
    tabSimulate = new QWidget(pgcFilter);
    tabSimulate->setObjectName(QStringLiteral("tabSimulate"));
    auto* v = new QVBoxLayout(tabSimulate);
    v->setContentsMargins(8, 8, 8, 8);

    auto* betRow = new QHBoxLayout;
    betRow->addWidget(new QLabel(QStringLiteral("单式投注结果："), tabSimulate));
    edtAChip = new QLineEdit(tabSimulate);
    edtAChip->setObjectName(QStringLiteral("edtAChip"));
    edtAChip->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), edtAChip));
    edtAChip->setPlaceholderText(QStringLiteral("例如：01 03 06 11 15 16"));
    edtAChip->setMinimumWidth(200);
    btnPickDraw = FrameButton(QStringLiteral("历史"), tabSimulate, "btnPickDraw");
    btnPickDraw->setToolTip(QStringLiteral("选取一期开奖号码"));
    btnSimulate = FrameButton(QStringLiteral("模拟过滤"), tabSimulate, "btnSimulate");
    betRow->addWidget(edtAChip, 1);
    betRow->addWidget(btnPickDraw);
    betRow->addWidget(btnSimulate);
    v->addLayout(betRow);

    auto* results = new QHBoxLayout;
    auto pair = [&](const QString& caption, QLabel*& value, const char* name, const QString& initial) {
        results->addWidget(new QLabel(caption, tabSimulate));
        value = new QLabel(initial, tabSimulate);
        value->setObjectName(QString::fromLatin1(name));
        value->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold;"));
        value->setMinimumWidth(60);
        results->addWidget(value);
        results->addSpacing(16);
    };
    pair(QStringLiteral("被滤除次数："), lblFltTimes, "lblFltTimes", QStringLiteral("0"));
    pair(QStringLiteral("本级容错："), lblCanErr, "lblCanErr", QStringLiteral("无容错"));
    pair(QStringLiteral("本级过滤结果："), lblFltResult, "lblFltResult", QStringLiteral("保留"));
    results->addStretch(1);
    v->addLayout(results);

    v->addWidget(new QLabel(QStringLiteral(" 投注单注 - 过滤名称 - 过滤条件 - 校验结果"), tabSimulate));
    lstFltValidate = new QListWidget(tabSimulate);
    lstFltValidate->setObjectName(QStringLiteral("lstFltValidate"));
    lstFltValidate->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(lstFltValidate, 1);

    popValidate = new QMenu(this);
    popValidate->setObjectName(QStringLiteral("popValidate"));
    QAction* copy = popValidate->addAction(QStringLiteral("复制校验结果"));
    QAction* save = popValidate->addAction(QStringLiteral("保存校验结果"));
    QAction* clear = popValidate->addAction(QStringLiteral("清除校验结果"));
    copy->setObjectName(QStringLiteral("mnuCopyValidate"));
    save->setObjectName(QStringLiteral("mnuSaveValidate"));
    clear->setObjectName(QStringLiteral("mnuClearValidate"));
    connect(copy, &QAction::triggered, this, [this] { CopyValidation(); });
    connect(save, &QAction::triggered, this, Guarded([this] { SaveValidation(); }));
    connect(clear, &QAction::triggered, lstFltValidate, &QListWidget::clear);
    connect(lstFltValidate, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popValidate->popup(lstFltValidate->viewport()->mapToGlobal(pos)); });

    connect(btnSimulate, &QPushButton::clicked, this, Guarded([this] { SimulateClick(); }));
    connect(btnPickDraw, &QPushButton::clicked, this, Guarded([this] { PickDrawClick(); }));
    EnableByHook(btnPickDraw, static_cast<bool>(WindowHooks().PickDraw));

    pgcFilter->addTab(tabSimulate, QStringLiteral(" 模拟过滤 "));
}

// ---------------------------------------------------------------------------
// The parts shown

void TfrmFltBase::SetSimulationVisible(bool visible) {
    m_simVisible = visible;
    pgcFilter->setTabVisible(pgcFilter->indexOf(tabSimulate), visible);
}

bool TfrmFltBase::SimulationVisible() const { return m_simVisible; }

void TfrmFltBase::SetSupToleranceVisible(bool visible) {
    m_supVisible = visible;
    for (QWidget* w : {static_cast<QWidget*>(chkCanSupErr), static_cast<QWidget*>(edtCanSupErr1),
                       static_cast<QWidget*>(m_supLabel), static_cast<QWidget*>(edtCanSupErr2)})
        w->setVisible(visible);
    RefreshToleranceEnabled();
}

void TfrmFltBase::SetToleranceVisible(bool visible) {
    m_tolRow->setVisible(visible);
    if (!visible) {
        chkCanErr->setChecked(false);
        chkCanSupErr->setChecked(false);
    }
}

void TfrmFltBase::SetInfoText(const QString& text) {
    m_info->setText(text);
    m_info->setVisible(!text.isEmpty());
}

void TfrmFltBase::RefreshToleranceEnabled() {
    const bool own = chkCanErr->isChecked();
    edtCanErr1->setEnabled(own);
    edtCanErr2->setEnabled(own);
    chkCanSupErr->setEnabled(m_supVisible && own);
    const bool sup = chkCanSupErr->isEnabled() && chkCanSupErr->isChecked();
    edtCanSupErr1->setEnabled(sup);
    edtCanSupErr2->setEnabled(sup);
}

// ---------------------------------------------------------------------------
// The condition text

bool TfrmFltBase::CheckRange(int min, int max, bool showMsg) {
    if (min <= max) return true;
    if (showMsg) TShareFuncUi::ShowWarning(QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！"), this);
    return false;
}

bool TfrmFltBase::CheckSettings() {
    if (chkCanErr->isChecked() && !CheckRange(edtCanErr1->value(), edtCanErr2->value(), true)) {
        edtCanErr1->setFocus();
        return false;
    }
    if (m_supVisible && chkCanSupErr->isEnabled() && chkCanSupErr->isChecked() &&
        !CheckRange(edtCanSupErr1->value(), edtCanSupErr2->value(), true)) {
        edtCanSupErr1->setFocus();
        return false;
    }
    return true;
}

bool TfrmFltBase::RequireValues(const QString& values) {
    if (!values.trimmed().isEmpty()) return true;
    TShareFuncUi::ShowWarning(QStringLiteral("对不起，请至少选择一个以上保留值！"), this);
    return false;
}

bool TfrmFltBase::RequireParams(bool ok) {
    if (!ok) TShareFuncUi::ShowWarning(QStringLiteral("对不起，请正确设置条件参数！"), this);
    return ok;
}

QString TfrmFltBase::GetAssistantParam() { return {}; }

std::unique_ptr<TFilter> TfrmFltBase::CreateFilter() { return nullptr; }

void TfrmFltBase::LoadSettings(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    QString rest;
    QString line = TakeFirstLine(text, rest);
    QString body = text;
    if (ApplyRangeLine(line, 'e', chkCanErr, edtCanErr1, edtCanErr2)) body = rest;
    line = TakeFirstLine(body, rest);
    if (ApplyRangeLine(line, 's', chkCanSupErr, edtCanSupErr1, edtCanSupErr2)) body = rest;
    RefreshToleranceEnabled();
    SetConditionText(body);
}

QString TfrmFltBase::GetSettings() {
    QString text;
    if (chkCanErr->isChecked())
        text = QStringLiteral("E|%1-%2\r\n").arg(edtCanErr1->value()).arg(edtCanErr2->value());
    if (m_supVisible && chkCanSupErr->isEnabled() && chkCanSupErr->isChecked())
        text += QStringLiteral("S|%1-%2\r\n").arg(edtCanSupErr1->value()).arg(edtCanSupErr2->value());
    return text + GetConditionText();
}

void TfrmFltBase::BeginEdit(const TFilter& filter) { setWindowTitle(QString::fromStdString(filter.Name)); }

QStringList TfrmFltBase::UnreadableLines(const QString& text) {
    std::unique_ptr<TFilter> filter = CreateFilter();
    if (!filter) return {};
    TFilterContext ctx = DialogFilterContext();
    // A warning names what is wrong outside the text (an incomplete draw
    // history, say); every line would then fail although none is at fault.
    bool warned = false;
    ctx.Warn = [&warned](const std::string&) { warned = true; };
    filter->CondText = text.toStdString();
    if (filter->ResetAndPrepare(ctx) || warned) return {};
    // Which lines: each alone, the tolerance lines left aside.
    TSupFilter lines;
    lines.CondText = filter->CondText;
    if (!lines.LoadConditionLines()) return {};
    QStringList bad;
    for (const std::string& line : lines.Lines) {
        if (QString::fromStdString(line).trimmed().isEmpty()) continue;
        filter->CondText = line;
        if (!filter->ResetAndPrepare(ctx)) bad << QString::fromStdString(line);
    }
    return bad;
}

bool TfrmFltBase::AskClearBeforeImport() {
    const int v = AppIni->ReadInteger("SYSTEM", "ClearFlt4Load", 0);
    if (v == 1) return true;
    if (v == 2) return false;
    return TShareFuncUi::AskQuestion(QStringLiteral("导入文件前需要先清空原有数据吗？")) == QMessageBox::Yes;
}

TFilterContext TfrmFltBase::DialogFilterContext() {
    if (BetSet()) return BetSet()->MakeFilterContext();
    TFilterContext ctx;
    ctx.Lottery = CurLottery;
    ctx.Issue = CurIssue;
    return ctx;
}

// ---------------------------------------------------------------------------
// Buttons

void TfrmFltBase::OkClick() {
    if (!CheckSettings()) return;
    Cancelled = false;
    accept();
}

void TfrmFltBase::done(int result) {
    // The bet tried last is offered again in the next dialog.
    if (m_simVisible) AppIni->WriteString("SYSTEM", "SIMCHIP", edtAChip->text().toStdString());
    TfrmFileBase::done(result);
}

void TfrmFltBase::showEvent(QShowEvent* event) {
    TfrmFileBase::showEvent(event);
    if (m_shownOnce) return;
    m_shownOnce = true;
    pgcFilter->setCurrentIndex(0);
    const int count = CurLottery.ACount > 0 ? CurLottery.ACount : 6;
    edtAChip->setMaxLength(count * 3 - 1);
    edtAChip->setText(QString::fromStdString(AppIni->ReadString("SYSTEM", "SIMCHIP", "")));
}

bool TfrmFltBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblCanErrRange && event->type() == QEvent::MouseButtonRelease) {
        if (!PutRange(LastRange)) {
            edtCanErr1->setValue(0);
            edtCanErr2->setValue(0);
        }
        return true;
    }
    return TfrmFileBase::eventFilter(watched, event);
}

bool TfrmFltBase::PutRange(const QString& range) {
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    if (dash < 0) return false;
    bool ok1 = false, ok2 = false;
    const int mn = range.left(dash).trimmed().toInt(&ok1);
    const int mx = range.mid(dash + 1).trimmed().toInt(&ok2);
    if (!ok1 || !ok2) return false;
    edtCanErr1->setValue(mn);
    edtCanErr2->setValue(mx);
    return true;
}

void TfrmFltBase::ReceiveRange(const QString& range) {
    LastRange = range;
    PutRange(range);
}

void TfrmFltBase::SaveClick(bool fromButton) {
    QString text = GetSettings();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
    if (WriteFltFile(windowTitle(), text) && fromButton)
        TShareFuncUi::ShowInfo(QStringLiteral("用户定义过滤条件保存成功!"), this);
}

void TfrmFltBase::LoadClick() {
    const QString text = ReadFltFile(windowTitle());
    if (text.isEmpty()) return;
    try {
        LoadSettings(text);
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception&) {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
    }
}

QString TfrmFltBase::ReadFltFile(const QString& key) {
    const QString file = SelectOpenFile(QStringLiteral("过滤设置文件(*.flt)|*.flt"), QString());
    if (file.isEmpty() || !FileExists(file.toStdString())) return {};
    const TExtIniFile ini(file.toStdString(), kMaxPlanFileBytes);
    // A file too large, unreadable or of no filter settings says why, as a
    // failed 保存 does, instead of loading nothing without a word.
    if (ini.LoadFailed()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，打开文件失败！\r\n") + QString::fromStdString(ini.LastError()),
                                  this);
        return {};
    }
    return QString::fromStdString(ini.ReadString(kFilterSection, key.toStdString(), ""));
}

bool TfrmFltBase::WriteFltFile(const QString& key, const QString& text) {
    const QString file =
        SelectSaveFile(QStringLiteral("过滤设置文件(*.flt)|*.flt"), QString(), key, QStringLiteral("flt"));
    if (file.isEmpty()) return false;
    TExtIniFile ini(file.toStdString(), kMaxPlanFileBytes);
    if (!ini.LoadFailed() && ini.WriteString(kFilterSection, key.toStdString(), text.toStdString())) return true;
    // The file the user chose is no filter set, cannot be written, or would
    // grow past what it may hold: the reason tells which.
    TShareFuncUi::ShowWarning(QStringLiteral("对不起，过滤设置文件保存失败！\r\n") + QString::fromStdString(ini.LastError()),
                              this);
    return false;
}

void TfrmFltBase::PickDrawClick() {
    if (!WindowHooks().PickDraw) return;
    std::string draw;
    if (WindowHooks().PickDraw(draw) != TDialogAnswer::Confirmed) return;
    QString text = QString::fromStdString(draw);
    // The first zone only: the text before the "+" and its blank.
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) text = text.left(std::max<qsizetype>(0, plus - 1));
    edtAChip->setText(text.trimmed());
}

namespace {

// The first number of a typed bet that the lottery does not have, or that
// is typed twice; empty when every number is one of the zone's, once.
QString BetNumberFault(const QString& bet, const TLotBaseRule& zone) {
    QList<int> seen;
    for (const QString& token : bet.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = token.toInt(&ok);
        if (!ok) continue;  // the bet reader names what does not read
        if (zone.CodeMax > 0 && (n < zone.CodeMin || n > zone.CodeMax))
            return QStringLiteral("对不起，号码 %1 不在选号范围 %2-%3 之内，请重新设置！")
                .arg(token)
                .arg(zone.CodeMin, 2, 10, QLatin1Char('0'))
                .arg(zone.CodeMax, 2, 10, QLatin1Char('0'));
        if (seen.contains(n)) return QStringLiteral("对不起，号码 %1 重复，请重新设置！").arg(token);
        seen << n;
    }
    return {};
}

}  // namespace

void TfrmFltBase::SimulateClick() {
    lstFltValidate->clear();
    // A bet refused below must not seem judged by what the last one showed.
    for (QLabel* l : {lblFltTimes, lblCanErr, lblFltResult}) l->clear();
    const QString bet = edtAChip->text().trimmed();
    if (bet.size() != edtAChip->maxLength()) {
        TShareFuncUi::ShowWarning(
            QStringLiteral("对不起，所设置的投注结果错误，请重新设置！\r\n\r\n请按数字格式输入一个单式投注结果，"
                           "每个号码以空格隔开，例如：\r\n● 01 03 06 11 15\r\n● 01 03 06 11 15 16 26"),
            this);
        return;
    }
    if (const QString fault = BetNumberFault(bet, CurLottery.ZoneA); !fault.isEmpty()) {
        TShareFuncUi::ShowWarning(fault, this);
        return;
    }
    std::unique_ptr<TFilter> filter = CreateFilter();
    if (!filter) return;
    // The own tolerance opened, so that every violated line is counted.
    filter->CondText = "E|0-999999\r\n" + GetConditionText().toStdString();
    // A filter that names what is wrong (an incomplete draw history) says so
    // instead of the general note.
    TFilterContext ctx = DialogFilterContext();
    bool warned = false;
    ctx.Warn = [this, &warned](const std::string& w) {
        warned = true;
        TShareFuncUi::ShowWarning(QString::fromStdString(w), this);
    };
    if (!filter->ResetAndPrepare(ctx)) {
        if (!warned) TShareFuncUi::ShowWarning(QStringLiteral("对不起，过滤条件未设置或设置错误!"), this);
        return;
    }
    filter->UseTolerance = false;
    const std::string text = bet.toStdString();
    TChipView view;
    if (!BetTextToView(text, view)) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，所设置的投注结果错误，请重新设置！"), this);
        return;
    }
    CurChipBytes = TVekResult::CodesToBytes(text);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TDebugResult result;
    int32_t n = 0;
    try {
        filter->DebugChip(view, true, result);
        n = filter->ExecuteChecked(view);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    for (const TOneDebugResult& item : result.Items)
        lstFltValidate->addItem(QStringLiteral("%1 - %2 - %3 - %4")
                                    .arg(bet, QString::fromStdString(result.FilterName),
                                         QString::fromStdString(item.Condition), QString::fromStdString(item.Value)));
    if (result.Items.empty() && !result.Message.empty())
        lstFltValidate->addItem(QString::fromStdString(result.Message));
    lblFltTimes->setText(QString::number(n));
    int mn = 0, mx = 0;
    if (m_tolRow->isVisibleTo(this) && chkCanErr->isChecked()) {
        mn = edtCanErr1->value();
        mx = edtCanErr2->value();
        lblCanErr->setText(QStringLiteral("%1 - %2").arg(mn).arg(mx));
    } else {
        lblCanErr->setText(QStringLiteral("无容错"));
    }
    lblFltResult->setText(n < mn || n > mx ? QStringLiteral("滤除") : QStringLiteral("保留"));
}

void TfrmFltBase::CopyValidation() {
    QStringList lines;
    for (int i = 0; i < lstFltValidate->count(); ++i) lines << lstFltValidate->item(i)->text();
    QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
}

void TfrmFltBase::SaveValidation() {
    const QString file = SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"), QStringLiteral("user/"),
                                        windowTitle() + QStringLiteral("校验结果"), QStringLiteral("txt"));
    if (file.isEmpty()) return;
    std::string text;
    for (int i = 0; i < lstFltValidate->count(); ++i) text += lstFltValidate->item(i)->text().toStdString() + "\r\n";
    WriteFileAtomic(file.toStdString(), text);
}

// ---------------------------------------------------------------------------
// Helper buttons

QPushButton* TfrmFltBase::MakeHelperButton(const QString& caption, const char* name, bool available,
                                           std::function<void()> onClick) {
    QPushButton* b = FrameButton(caption, this, name);
    connect(b, &QPushButton::clicked, this, Guarded(std::move(onClick)));
    EnableByHook(b, available);
    return b;
}

QPushButton* TfrmFltBase::ErrAssistantButton() {
    if (!m_errButton)
        m_errButton = MakeHelperButton(QStringLiteral("容错助手"), "btnErrAssistant",
                                       static_cast<bool>(WindowHooks().ErrAssistant), [this] { RunErrAssistant(); });
    return m_errButton;
}

QPushButton* TfrmFltBase::HisCondButton() {
    if (!m_hisButton)
        m_hisButton = MakeHelperButton(QStringLiteral("历史生成"), "btnHisCond",
                                       WindowHooks().HisCondDialog && WindowHooks().HisCondGenerator,
                                       [this] { HisCondClick(); });
    return m_hisButton;
}

void TfrmFltBase::RunErrAssistant() {
    if (!WindowHooks().ErrAssistant) return;
    std::unique_ptr<TFilter> filter = CreateFilter();
    if (!filter) return;
    filter->CondText = GetConditionText().toStdString();
    if (!filter->ResetAndPrepare(DialogFilterContext())) return;
    int32_t mn = 0, mx = 0;
    if (WindowHooks().ErrAssistant(*filter, filter->Name, 0, mn, mx) == TDialogAnswer::Confirmed)
        ReceiveRange(QStringLiteral("%1-%2").arg(mn).arg(mx));
}

void TfrmFltBase::HisCondClick() { RunHisCond(HisCond(), QString(), 0, QString(), QString(), 0); }

void TfrmFltBase::RunHisCond(IHisCond* cond, const QString& title, int helpContext, const QString& indicators,
                             const QString& values, int startPage) {
    if (!cond) TShareFuncUi::ShowErrorAndAbort(QStringLiteral("该过滤条件不支持该功能!"), this);
    if (!WindowHooks().HisCondDialog) return;
    std::string lines;
    if (WindowHooks().HisCondDialog(*cond, title.toStdString(), helpContext, indicators.toStdString(),
                                    values.toStdString(), startPage, lines) != TDialogAnswer::Confirmed ||
        lines.empty())
        return;
    AppendGeneratedLines(lines);
}

void TfrmFltBase::RunHisCondGenerator(THisCondKind kind, IHisCond* cond, const QString& param,
                                      const QString& indicators) {
    if (kind == THisCondKind::Group && !cond)
        TShareFuncUi::ShowErrorAndAbort(QStringLiteral("该过滤条件不支持该功能!"), this);
    if (!WindowHooks().HisCondGenerator) return;
    std::string lines;
    if (WindowHooks().HisCondGenerator(kind, cond, param.toStdString(), indicators.toStdString(), 0, lines) !=
            TDialogAnswer::Confirmed ||
        lines.empty())
        return;
    AppendGeneratedLines(lines);
}

void TfrmFltBase::AppendGeneratedLines(const std::string& lines) {
    QString text = GetSettings();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QStringLiteral("\r\n");
    LoadSettings(text + QString::fromStdString(lines));
}

namespace {

// Runs an assistant hook with a callback; a chosen range goes to the window
// captioned `caption`: the calling dialog when the assistant was titled with
// its caption, nobody otherwise.
template <class Hook, class Callback>
void RunCallbackAssistant(const Hook& hook, Callback& cb, const QString& caption, const QString& condition) {
    if (!hook) return;
    int32_t mn = 0, mx = 0;
    if (hook(cb, caption.toStdString(), condition.toStdString(), mn, mx) == TDialogAnswer::Confirmed)
        SendRange(caption, QStringLiteral("%1-%2").arg(mn).arg(mx));
}

}  // namespace

void TfrmFltBase::RunValueAssistant(IHelp& cb, const QString& caption, const QString& condition) {
    RunCallbackAssistant(WindowHooks().FltAssistantHelp, cb, caption, condition);
}

void TfrmFltBase::RunMatchAssistant(IHtml& cb, const QString& caption, const QString& condition) {
    RunCallbackAssistant(WindowHooks().FltAssistantHtml, cb, caption, condition);
}

bool TfrmFltBase::RunRangeAssistant(int& min, int& max) {
    if (!WindowHooks().FltAssistant) return false;
    const QString param = GetAssistantParam();
    if (param.isEmpty()) return false;
    int32_t mn = 0, mx = 0;
    if (WindowHooks().FltAssistant(windowTitle().toStdString(), param.toStdString(), m_helpContext, mn, mx) !=
        TDialogAnswer::Confirmed)
        return false;
    min = mn;
    max = mx;
    return true;
}

void SelectComboText(QComboBox* list, const QString& text) {
    if (const int i = list->findText(text.trimmed()); i >= 0) list->setCurrentIndex(i);
}

}  // namespace vek
