#include "app/main/frm_rand_select.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/help_topics.h"
#include "app/common/progress_runner.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/main/frm_main_base.h"
#include "app/main/main_widgets.h"
#include "engine/chip/vek_result.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"

namespace vek {

namespace {

QRadioButton* Radio(const QString& caption, const char* name, QWidget* parent) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

}  // namespace

TfrmRandSelectBase::TfrmRandSelectBase(const TChipResult& lib, std::string curTZFile, TUnDoList* undo,
                                       QWidget* parent)
    : TfrmBase(parent), m_lib(lib), m_curTZFile(std::move(curTZFile)), m_undo(undo) {
    setObjectName(QStringLiteral("frmRandSelect"));
    setWindowTitle(QStringLiteral("随机选注"));

    auto* scope = new QGroupBox(QStringLiteral("选注范围(&S)"), this);
    rdbAll = Radio(QStringLiteral("从所有投注结果中随机选择"), "rdbAll", scope);
    rdbJiShu = Radio(QStringLiteral("从所有奇数序号投注结果中选择"), "rdbJiShu", scope);
    rdbOuShu = Radio(QStringLiteral("从所有偶数序号投注结果中选择"), "rdbOuShu", scope);
    rdbEquality = Radio(QStringLiteral("从所有投注结果中均匀选择"), "rdbEquality", scope);
    auto* sv = new QVBoxLayout(scope);
    for (QRadioButton* r : {rdbAll, rdbJiShu, rdbOuShu, rdbEquality}) sv->addWidget(r);

    auto* money = new QGroupBox(QStringLiteral("投注总金额(&M)"), this);
    rdbMoneyLimit = Radio(QStringLiteral("限定投注金额为"), "rdbMoneyLimit", money);
    edtMoney1 = new QLineEdit(money);
    edtMoney1->setObjectName(QStringLiteral("edtMoney1"));
    edtMoney1->setMaximumWidth(100);
    rdbMoneyNoLimit = Radio(QStringLiteral("不限制投注金额"), "rdbMoneyNoLimit", money);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(rdbMoneyLimit);
    limitRow->addWidget(edtMoney1);
    limitRow->addWidget(new QLabel(QStringLiteral("元"), money));
    limitRow->addStretch(1);
    auto* mv = new QVBoxLayout(money);
    mv->addLayout(limitRow);
    mv->addWidget(rdbMoneyNoLimit);
    // The two groups are separate sets of choices.
    auto* moneyChoice = new QButtonGroup(this);
    moneyChoice->addButton(rdbMoneyLimit);
    moneyChoice->addButton(rdbMoneyNoLimit);
    connect(rdbMoneyLimit, &QRadioButton::toggled, edtMoney1, &QLineEdit::setEnabled);

    btnStart = MakeDialogButton(QStringLiteral("开始选注"), "btnStart", this);
    btnClose = MakeDialogButton(QStringLiteral("关 闭"), "btnClose", this);
    btnHelp = MakeDialogButton(QStringLiteral("帮 助"), "btnHelp", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnStart, btnClose, btnHelp}) buttons->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addWidget(scope);
    v->addWidget(money);
    v->addLayout(buttons);

    SetCancelButton(btnClose);
    connect(btnStart, &QPushButton::clicked, this, Guarded([this] { StartClick(); }));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpFun::ShowTopic(kHelpContext); });

    TRandSelectSettings settings;
    settings.Load(*AppIni);
    ShowSettings(settings);
}

TfrmRandSelectBase::~TfrmRandSelectBase() { Settings().Save(*AppIni); }

TRandSelectSettings TfrmRandSelectBase::Settings() const {
    TRandSelectSettings s;
    s.Scope = rdbJiShu->isChecked()      ? TRandScope::Odd
              : rdbOuShu->isChecked()    ? TRandScope::Even
              : rdbEquality->isChecked() ? TRandScope::Spread
                                         : TRandScope::All;
    s.MoneyLimit = rdbMoneyLimit->isChecked();
    s.Money = edtMoney1->text().toStdString();
    return s;
}

void TfrmRandSelectBase::ShowSettings(const TRandSelectSettings& s) {
    switch (s.Scope) {
        case TRandScope::All: rdbAll->setChecked(true); break;
        case TRandScope::Odd: rdbJiShu->setChecked(true); break;
        case TRandScope::Even: rdbOuShu->setChecked(true); break;
        case TRandScope::Spread: rdbEquality->setChecked(true); break;
    }
    (s.MoneyLimit ? rdbMoneyLimit : rdbMoneyNoLimit)->setChecked(true);
    edtMoney1->setEnabled(s.MoneyLimit);
    edtMoney1->setText(QString::fromStdString(s.Money));
}

void TfrmRandSelectBase::StartClick() {
    if (!FileExists(m_curTZFile)) {
        TShareFuncUi::ShowWarning(Q(MissingFileText(m_curTZFile, "对不起，投注结果为空，请先进行投注操作！")), this);
        return;
    }
    const TRandSelectSettings settings = Settings();
    const TRandomIndex random = m_random ? m_random : TRandSelect::DefaultRandom();
    // A wrong amount is answered before the bets are read.
    if (settings.MoneyLimit && !TRandSelect::Target(settings, 0, random)) {
        edtMoney1->setFocus();
        edtMoney1->selectAll();
        TShareFuncUi::ShowWarning(QString::fromUtf8(TRandSelect::kBadAmount), this);
        return;
    }
    TRandSelectResult out;
    {
        TWaitCursor wait;
        RunWindowLoop(this, [&](IProgress& progress) {
                out = TRandSelect::Run(m_lib, m_curTZFile, settings, random, &progress, m_undo);
            },
            QString::fromUtf8(TRandSelect::kProgressInfo));
    }
    if (out.Cancelled) return;  // the bet file is as it was
    if (!out.Ok) {
        TShareFuncUi::ShowWarning(QString::fromStdString(out.Message), this);
        return;
    }
    m_selected = true;
    SelectionDone();
    TShareFuncUi::ShowInfo(QString::fromStdString(out.Message), this);
}

TfrmRandSelect::TfrmRandSelect(TfrmMainBase& main, QWidget* parent)
    : TfrmRandSelectBase(main.ResultLib(), CurTZFile, UnDoList, parent), m_main(main) {}

void TfrmRandSelect::SelectionDone() { m_main.BetFileReplaced(ListLottery()); }

}  // namespace vek
