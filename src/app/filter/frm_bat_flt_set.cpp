#include "app/filter/frm_bat_flt_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/frm_input.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/common/window_hooks.h"
#include "app/filter/batch_run_env.h"
#include "app/filter/draw_list_util.h"
#include "engine/chip/group_notation.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/text_codec.h"
#include "engine/filter/bat_flt_set.h"
#include "engine/filter/comm_filter.h"
#include "engine/filter/flt_validate.h"

namespace vek {

namespace {

QLabel* Note(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #555555"));
    return l;
}

}  // namespace

TfrmBatFltSetBase::TfrmBatFltSetBase(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName(QStringLiteral("frmBatFltSet"));
    setWindowTitle(QStringLiteral("批量过滤助手设置"));
    setProperty("HelpContext", HelpTopic::kBatchAssistantSet);
    setSizeGripEnabled(true);

    auto* heading = new QLabel(QStringLiteral("批量过滤助手设置"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* line = new QLabel(QStringLiteral("根据历史开奖号码设置当前全部过滤条件的过滤参数值。"), this);

    pageChip = new QTabWidget(this);
    pageChip->setObjectName(QStringLiteral("pageChip"));
    auto* his = new QWidget;
    auto* hisLay = new QVBoxLayout(his);
    grdIssue = new QTableWidget(0, 2, his);
    grdIssue->setObjectName(QStringLiteral("grdIssue"));
    grdIssue->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖结果")});
    grdIssue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdIssue->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdIssue->verticalHeader()->hide();
    grdIssue->verticalHeader()->setDefaultSectionSize(grdIssue->fontMetrics().height() + 6);
    grdIssue->horizontalHeader()->setStretchLastSection(true);
    grdIssue->setColumnWidth(0, 90);
    cbxIssueMin = new QComboBox(his);
    cbxIssueMax = new QComboBox(his);
    cbxIssueMin->setObjectName(QStringLiteral("cbxIssueMin"));
    cbxIssueMax->setObjectName(QStringLiteral("cbxIssueMax"));
    btnRefresh = FormButton(QStringLiteral("刷新"), his, "btnRefresh");
    auto* range = new QHBoxLayout;
    range->addWidget(cbxIssueMin, 1);
    range->addWidget(new QLabel(QStringLiteral("至"), his));
    range->addWidget(cbxIssueMax, 1);
    range->addWidget(btnRefresh);
    hisLay->addWidget(grdIssue, 1);
    hisLay->addLayout(range);
    pageChip->addTab(his, QStringLiteral("历史开奖号码"));

    auto* typed = new QWidget;
    auto* typedLay = new QGridLayout(typed);
    lstChip = new QListWidget(typed);
    lstChip->setObjectName(QStringLiteral("lstChip"));
    lstChip->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lblChipListInfo = new QLabel(QStringLiteral("0/0"), typed);
    btnDelete = FormButton(QStringLiteral("删除"), typed, "btnDelete");
    btnClear = FormButton(QStringLiteral("清空"), typed, "btnClear");
    btnImport = FormButton(QStringLiteral("导入"), typed, "btnImport");
    btnInput = FormButton(QStringLiteral("录入"), typed, "btnInput");
    typedLay->addWidget(lstChip, 0, 0, 5, 1);
    typedLay->addWidget(btnDelete, 0, 1);
    typedLay->addWidget(btnClear, 1, 1);
    typedLay->addWidget(btnImport, 2, 1);
    typedLay->addWidget(btnInput, 3, 1);
    typedLay->addWidget(lblChipListInfo, 5, 0);
    typedLay->setRowStretch(4, 1);
    pageChip->addTab(typed, QStringLiteral("指定开奖号码"));

    auto* options = new QGroupBox(this);
    auto* optLay = new QVBoxLayout(options);
    chkDeleteSup = new QCheckBox(QStringLiteral("自动排除离群值(&L)"), options);
    chkDeleteSup->setObjectName(QStringLiteral("chkDeleteSup"));
    optLay->addWidget(chkDeleteSup);
    optLay->addWidget(Note(QStringLiteral("离群值是指明显偏离其他观察值的数值。如和值过滤中某期开奖号码和值为38，除该期外其他各期"
                                          "的和值范围都在76-120之间，那么我们可以不考虑和值38，以提高过滤效率。"),
                           options));
    edtOverlayRate = new QSpinBox(options);
    edtOverlayRate->setObjectName(QStringLiteral("edtOverlayRate"));
    edtOverlayRate->setRange(0, 100);
    auto* rate = new QHBoxLayout;
    auto* rateLabel = new QLabel(QStringLiteral("有效覆盖范围(&V)："), options);
    rateLabel->setBuddy(edtOverlayRate);
    rate->addWidget(rateLabel);
    rate->addWidget(edtOverlayRate);
    rate->addWidget(new QLabel(QStringLiteral("%"), options));
    rate->addStretch();
    optLay->addLayout(rate);
    optLay->addWidget(Note(QStringLiteral("当前符合单个过滤条件范围的开奖号码所占全部所选开奖号码集的百分比。\n"
                                          "如果设置该值为100（%），则所生成的条件范围值满足当前所选全部开奖号码。"),
                           options));
    lblNote = new QLabel(options);
    lblNote->setStyleSheet(QStringLiteral("color: #c00000"));
    lblNote->hide();
    optLay->addWidget(lblNote);
    optLay->addStretch();

    btnOK = FormButton(QStringLiteral("确定(&O)"), this, "btnOK");
    btnCancel = FormButton(QStringLiteral("取消(&C)"), this, "btnCancel");
    btnHelp = FormButton(QStringLiteral("帮助(&H)"), this, "btnHelp");
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);

    auto* body = new QHBoxLayout;
    body->addWidget(pageChip, 1);
    body->addWidget(options, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(line);
    lay->addLayout(body, 1);
    lay->addLayout(buttons);
    SetCancelButton(btnCancel);
    resize(720, 420);

    connect(btnRefresh, &QPushButton::clicked, this, Guarded([this] { RefreshDraws(); }));
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        qDeleteAll(lstChip->selectedItems());
        ShowListPosition(lblChipListInfo, lstChip);
    });
    connect(btnClear, &QPushButton::clicked, this, [this] {
        lstChip->clear();
        ShowListPosition(lblChipListInfo, lstChip);
    });
    connect(lstChip, &QListWidget::currentRowChanged, this, [this] { ShowListPosition(lblChipListInfo, lstChip); });
    connect(btnImport, &QPushButton::clicked, this, Guarded([this] { ImportClick(); }));
    connect(btnInput, &QPushButton::clicked, this, Guarded([this] { InputClick(); }));
    connect(btnOK, &QPushButton::clicked, this, Guarded([this] { OkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { THelpFun::ShowTopic(property("HelpContext").toInt()); });

    if (AppIni) {
        const TBatFltSetOptions o = TBatFltSetBase::ReadOptions(*AppIni);
        chkDeleteSup->setChecked(o.DeleteSup);
        edtOverlayRate->setValue(o.OverlayPercent);
    }
    FillDrawRange(m_history, cbxIssueMin, cbxIssueMax);
    RefreshDraws();
}

TfrmBatFltSetBase::~TfrmBatFltSetBase() = default;

void TfrmBatFltSetBase::RefreshDraws() {
    const std::string from = cbxIssueMin->currentText().trimmed().toStdString();
    const std::string to = cbxIssueMax->currentText().trimmed().toStdString();
    std::vector<const TStatDraw*> rows = m_history.WindowDraws(std::min(from, to), std::max(from, to));
    if (from < to) std::reverse(rows.begin(), rows.end());
    grdIssue->setRowCount(0);
    grdIssue->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        grdIssue->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(rows[static_cast<size_t>(r)]->Issue)));
        grdIssue->setItem(r, 1,
                          new QTableWidgetItem(QString::fromStdString(rows[static_cast<size_t>(r)]->ResultA1).trimmed()));
    }
}

QStringList TfrmBatFltSetBase::GetDraws() {
    TWaitCursor wait;
    QStringList draws;
    if (pageChip->currentIndex() == 1) {
        for (int i = 0; i < lstChip->count(); ++i) draws << lstChip->item(i)->text().trimmed();
    } else {
        for (int r = 0; r < grdIssue->rowCount(); ++r) draws << grdIssue->item(r, 1)->text().trimmed();
    }
    draws.removeAll(QString());
    if (draws.isEmpty()) TShareFuncUi::ShowWarning(QStringLiteral("对不起，开奖号码不能为空！"), this);
    return draws;
}

void TfrmBatFltSetBase::ImportClick() {
    const QString file = SelectOpenFile(DrawFileFilter(), QString::fromStdString(DefaultChipDir));
    if (!file.isEmpty()) ImportFile(file);
}

void TfrmBatFltSetBase::ImportFile(const QString& fileName) {
    ImportDraws(this, LoadDrawFile(fileName), lstChip, lblChipListInfo, false);
}

void TfrmBatFltSetBase::InputClick() {
    std::unique_ptr<TfrmInput> local;
    TfrmInput* dlg = frmInput;
    if (!dlg) {
        local = std::make_unique<TfrmInput>(this);
        dlg = local.get();
    }
    dlg->setWindowTitle(QStringLiteral("输入投注"));
    dlg->SetPrompt(QStringLiteral("请按数字格式输入一个单式投注结果，例如：\r\n● 01 02 03 04 05 06 + 01"));
    dlg->SetValue(QString());
    dlg->exec();
    if (dlg->Cancelled()) return;
    AddTypedDraw(dlg->GetValue());
}

QString TfrmBatFltSetBase::TypedDrawFault(const QString& draw) {
    const std::string text = draw.trimmed().toStdString();
    const size_t plus = text.find('+');
    const std::string front = Trim(std::string_view(text).substr(0, plus));
    const std::string back = plus == std::string::npos ? std::string() : Trim(std::string_view(text).substr(plus + 1));
    const TLotteryInfo& lot = CurLottery;
    std::string fault = TFltValidate::SingleChipFault(front, lot);
    if (fault.empty() && static_cast<int>((front.size() + 1) / 3) != lot.ACount)
        fault = "开奖号码“" + text + "”应有 " + std::to_string(lot.ACount) + " 个号码，请重新录入！";
    if (fault.empty() && plus != std::string::npos) {
        if (!lot.HasZoneB || lot.BCount <= 0) {
            fault = "本彩种没有特别号码，“+”后的“" + back + "”无法录入！";
        } else {
            TLotteryInfo zoneB = lot;
            zoneB.ZoneA = lot.ZoneB;
            fault = TFltValidate::SingleChipFault(back, zoneB);
            if (fault.empty() && static_cast<int>((back.size() + 1) / 3) != lot.BCount)
                fault = "特别号码“" + back + "”应有 " + std::to_string(lot.BCount) + " 个号码，请重新录入！";
        }
    }
    return QString::fromStdString(fault);
}

void TfrmBatFltSetBase::AddTypedDraw(const QString& value) {
    QString draw = value.trimmed();
    if (draw.isEmpty()) return;
    if (draw.contains(QLatin1Char(','))) {
        draw = QString::fromStdString(TAChipFuncBase::CommaTextToGroups(draw.toStdString()));
    } else if (const QString fault = TypedDrawFault(draw); !fault.isEmpty()) {
        // A draw that no lottery of this kind can have would turn into
        // ranges no bet can meet.
        TShareFuncUi::ShowWarning(fault, this);
        return;
    }
    lstChip->addItem(draw);
    ShowListPosition(lblChipListInfo, lstChip);
}

void TfrmBatFltSetBase::OkClick() {
    DrawText = GetDraws();
    if (DrawText.isEmpty()) return;
    if (AppIni) {
        TBatFltSetOptions o;
        o.DeleteSup = chkDeleteSup->isChecked();
        o.OverlayPercent = edtOverlayRate->value();
        if (!TBatFltSetBase::WriteOptions(*AppIni, o))
            TShareFuncUi::ShowWarning(QStringLiteral("对不起，保存设置时出现错误！"), this);
    }
    accept();
}

bool TfrmBatFltSetBase::ExecuteBatFltSet(std::unique_ptr<TfrmBatFltSetBase> form, TBatFltSet& set) {
    if (form->exec() != QDialog::Accepted) return false;
    std::vector<std::string> draws;
    for (const QString& d : form->DrawText) draws.push_back(d.toStdString());
    TBatFltSetOptions o;
    o.DeleteSup = form->chkDeleteSup->isChecked();
    o.OverlayPercent = form->edtOverlayRate->value();
    return TBatFltSetBase::Fill(set, draws, o, form->cbxIssueMin->currentText().toStdString(),
                                form->cbxIssueMax->currentText().toStdString());
}

// ---------------------------------------------------------------------------

TfrmBatFltSet::TfrmBatFltSet(QWidget* parent) : TfrmBatFltSetBase(parent) {
    lblNote->setText(QStringLiteral("注：该功能只对设置“保留”的\n    过滤条件有效"));
    lblNote->show();
}

QStringList TfrmBatFltSet::LoadDrawFile(const QString& fileName) const { return ReadDrawFile(fileName); }

// ---------------------------------------------------------------------------

void RegisterBatFltSetWindows() {
    WindowHooks().BatFltSetDialog = [](const TBatFltSet& in, TBatFltSet& out) {
        out = in;
        return TfrmBatFltSetBase::ExecuteBatFltSet(std::make_unique<TfrmBatFltSet>(HookParent()), out)
                   ? TDialogAnswer::Confirmed
                   : TDialogAnswer::Cancelled;
    };
    // The common filter's ↓批量过滤助手: its lines recomputed by the common
    // filter's own batch update.
    WindowHooks().CommFltBatchHelper = [](QWidget* parent, QStringList& lines) {
        TBatFltSet set;
        if (!TfrmBatFltSetBase::ExecuteBatFltSet(std::make_unique<TfrmBatFltSet>(parent), set)) return -1;
        std::vector<std::string> text;
        for (const QString& l : lines) text.push_back(l.toStdString());
        TCommFilter filter;
        int32_t changed = 0;
        {
            TWaitCursor wait;
            changed = filter.RunBatchUpdate(text, set, MakeBatchEnv().Context);
        }
        lines.clear();
        for (const std::string& l : text) lines << QString::fromStdString(l);
        return static_cast<int>(changed);
    };
}

}  // namespace vek
