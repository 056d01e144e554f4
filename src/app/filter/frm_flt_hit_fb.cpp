#include "app/filter/frm_flt_hit_fb.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/chip/frm_chip_edit.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/filter/frm_flt_cond_forms.h"
#include "engine/chip/vek_result.h"
#include "engine/common/file_util.h"
#include "engine/filter/hit_fb_filter.h"
#include "engine/filter/media_file.h"
#include "engine/filter/sup_filter.h"

namespace vek {

namespace {

QLineEdit* PercentBox(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(6);
    e->setMaximumWidth(64);
    TShareFuncUi::InstallNumericKeyFilter(e);
    return e;
}

}  // namespace

TfrmFltHitFB::TfrmFltHitFB(QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmFltHitFB"));
    setWindowTitle(QStringLiteral("媒体命中分组分布过滤"));
    SetHelpContext(467);
    SetSimulationVisible(true);
    SetSupToleranceVisible(true);
    btnBatFlt->hide();  // nothing to learn from past draws
    lblNote->setText(QStringLiteral("注：不符合以上条件的投注将被滤除"));

    // 媒体推荐投注.
    auto* media = new QGroupBox(QStringLiteral("媒体推荐投注："), tabSettings);
    auto* mediaLayout = new QHBoxLayout(media);
    lstMT = new QListWidget(media);
    lstMT->setObjectName(QStringLiteral("lstMT"));
    lstMT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstMT->setMinimumWidth(300);
    lstMT->setMinimumHeight(120);
    mediaLayout->addWidget(lstMT, 1);
    auto* mediaButtons = new QVBoxLayout;
    lblPos = new QLabel(QStringLiteral("0/0"), media);
    lblPos->setObjectName(QStringLiteral("lblPos"));
    lblPos->setAlignment(Qt::AlignCenter);
    btnLoadChip = Button(QStringLiteral("导入"), media, "btnLoadChip");
    btnAddMedia = Button(QStringLiteral("添加"), media, "btnAddMedia");
    btnEdit = Button(QStringLiteral("修改"), media, "btnEdit");
    btnDeleteMedia = Button(QStringLiteral("删除"), media, "btnDeleteMedia");
    btnClearMedia = Button(QStringLiteral("清空"), media, "btnClearMedia");
    btnSaveChip = Button(QStringLiteral("导出"), media, "btnSaveChip");
    btnSaveChip->hide();
    mediaButtons->addWidget(lblPos);
    for (QPushButton* b : {btnLoadChip, btnAddMedia, btnEdit, btnDeleteMedia, btnClearMedia, btnSaveChip})
        mediaButtons->addWidget(b);
    mediaButtons->addStretch(1);
    mediaLayout->addLayout(mediaButtons);
    ControlArea()->addWidget(media);

    // 过滤条件设置.
    auto* cond = new QGroupBox(QStringLiteral("过滤条件设置(&S)"), tabSettings);
    auto* condLayout = new QVBoxLayout(cond);
    auto* hits = new QGroupBox(QStringLiteral("命中个数(&F)"), cond);
    auto* hitsLayout = new QVBoxLayout(hits);
    grpHitCount = new TCheckGrid(hits);
    grpHitCount->setObjectName(QStringLiteral("grpHitCount"));
    QStringList counts;
    for (int k = 0; k <= std::max(CurLottery.ZoneA.CodeCount, 1); ++k) counts << QString::number(k);
    grpHitCount->SetItems(counts, 9);
    hitsLayout->addWidget(grpHitCount);
    condLayout->addWidget(hits);
    auto* share = new QHBoxLayout;
    share->addWidget(new QLabel(QStringLiteral("命中所选场数的媒体比例："), cond));
    edtMinVal = PercentBox(cond, "edtMinVal", QStringLiteral("5.0"));
    edtMaxVal = PercentBox(cond, "edtMaxVal", QStringLiteral("20.0"));
    share->addWidget(edtMinVal);
    share->addWidget(new QLabel(QStringLiteral("-"), cond));
    share->addWidget(edtMaxVal);
    share->addWidget(new QLabel(QStringLiteral("%"), cond));
    share->addStretch(1);
    condLayout->addLayout(share);
    auto* err = new QHBoxLayout;
    err->addWidget(new QLabel(QStringLiteral("容错范围："), cond));
    edtErrMin = PercentBox(cond, "edtErrMin", QStringLiteral("0.0"));
    edtErrMax = PercentBox(cond, "edtErrMax", QStringLiteral("30.0"));
    err->addWidget(edtErrMin);
    err->addWidget(new QLabel(QStringLiteral("-"), cond));
    err->addWidget(edtErrMax);
    err->addWidget(new QLabel(QStringLiteral("%"), cond));
    err->addStretch(1);
    condLayout->addLayout(err);
    ControlArea()->addWidget(cond);
    ControlArea()->addStretch(1);

    connect(lstMT, &QListWidget::itemSelectionChanged, this, Guarded([this] { RefreshPosition(); }));
    connect(lstMT, &QListWidget::itemDoubleClicked, this, Guarded([this] { EditMediaClick(); }));
    connect(btnLoadChip, &QPushButton::clicked, this, Guarded([this] { LoadChipClick(); }));
    connect(btnAddMedia, &QPushButton::clicked, this, Guarded([this] { AddMediaClick(); }));
    connect(btnEdit, &QPushButton::clicked, this, Guarded([this] { EditMediaClick(); }));
    connect(btnDeleteMedia, &QPushButton::clicked, this, Guarded([this] { DeleteMediaClick(); }));
    connect(btnClearMedia, &QPushButton::clicked, this, Guarded([this] { ClearMediaClick(); }));
    connect(btnSaveChip, &QPushButton::clicked, this, Guarded([this] { SaveChipClick(); }));
}

std::unique_ptr<TFilter> TfrmFltHitFB::CreateFilter() { return std::make_unique<THitFBFilter>(); }

void TfrmFltHitFB::BeginEdit(const TFilter&) {}

void TfrmFltHitFB::done(int result) {
    if (result == QDialog::Accepted && lstMT->count() == 0) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请至少录入一个以上媒体推荐复式！"), this);
        Cancelled = true;
        return;
    }
    TfrmSupFltBase::done(result);
}

// ---- the condition ---------------------------------------------------------------

QString TfrmFltHitFB::GetConditionText() {
    const QStringList bets = MediaBets();
    if (bets.isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请至少录入一个以上媒体推荐复式！"), this);
        return {};
    }
    QString media;
    for (const QString& b : bets) media += b + QStringLiteral("|#");
    return media + QLatin1Char(';') + TfrmSupFltBase::GetConditionText();
}

void TfrmFltHitFB::SetConditionText(const QString& text) {
    const QString decoded = QString::fromStdString(TSupFilter::DecodeLineBreaks(text.toStdString()));
    QStringList lines = decoded.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
    lstMT->clear();
    if (!lines.isEmpty()) {
        QString media = lines.takeFirst();
        media.replace(QLatin1Char('|'), QLatin1Char('\r')).replace(QLatin1Char('#'), QLatin1Char('\n'));
        for (const QString& bet : media.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            if (!bet.trimmed().isEmpty()) lstMT->addItem(bet.trimmed());
    }
    TfrmSupFltBase::SetConditionText(lines.join(QStringLiteral("\r\n")));
    RefreshPosition();
}

QString TfrmFltHitFB::BuildLine() {
    QString mask;
    bool any = false;
    for (int k = 0; k < grpHitCount->Count(); ++k) {
        const bool ticked = grpHitCount->Box(k)->isChecked();
        mask += ticked ? QLatin1Char('Y') : QLatin1Char('n');
        any = any || ticked;
    }
    if (!any) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请至少选择一个命中场数！"), this);
        return {};
    }
    // Shares in tenths of a percent, as the boxes show them: a reversed
    // range is met by no bet.
    const auto tenths = [](const QLineEdit* e) { return qRound(e->text().toDouble() * 10); };
    if (!CheckRange(tenths(edtMinVal), tenths(edtMaxVal), true) ||
        !CheckRange(tenths(edtErrMin), tenths(edtErrMax), true))
        return {};
    return mask + QLatin1Char(':') + edtMinVal->text() + QLatin1Char('~') + edtMaxVal->text() + QLatin1Char('|') +
           edtErrMin->text() + QLatin1Char('~') + edtErrMax->text();
}

void TfrmFltHitFB::ShowLine(const QString& line) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 4) return;
    for (int k = 0; k < grpHitCount->Count(); ++k)
        grpHitCount->Box(k)->setChecked(k < colon && line[k] == QLatin1Char('Y'));
    const QString rest = line.mid(colon + 1, 500);
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    const QString inner = bar < 0 ? rest : rest.left(bar);
    const QString outer = bar < 0 ? QString() : rest.mid(bar + 1);
    edtMinVal->setText(inner.section(QLatin1Char('~'), 0, 0));
    edtMaxVal->setText(inner.section(QLatin1Char('~'), 1, 1));
    edtErrMin->setText(outer.section(QLatin1Char('~'), 0, 0));
    edtErrMax->setText(outer.section(QLatin1Char('~'), 1, 1));
}

// ---- the media list --------------------------------------------------------------

QStringList TfrmFltHitFB::MediaBets() const {
    QStringList bets;
    for (int i = 0; i < lstMT->count(); ++i) bets << lstMT->item(i)->text();
    return bets;
}

void TfrmFltHitFB::RefreshPosition() {
    const int row = lstMT->currentRow();
    const bool selected = row >= 0 && lstMT->item(row)->isSelected();
    lblPos->setText(QStringLiteral("%1/%2").arg(selected ? row + 1 : 0).arg(lstMT->count()));
}

void TfrmFltHitFB::AddMediaClick() {
    TfrmChipEdit edit(this);
    edit.exec();
    if (edit.Cancelled) return;
    lstMT->addItem(edit.GetChip());
    lstMT->setCurrentRow(lstMT->count() - 1);
    RefreshPosition();
}

void TfrmFltHitFB::EditMediaClick() {
    QListWidgetItem* item = lstMT->currentItem();
    if (!item) return;
    TfrmChipEdit edit(this);
    edit.SetChip(item->text());
    edit.exec();
    if (edit.Cancelled) return;
    item->setText(edit.GetChip());
}

void TfrmFltHitFB::DeleteMediaClick() {
    const QList<QListWidgetItem*> items = lstMT->selectedItems();
    for (QListWidgetItem* item : items) delete item;
    RefreshPosition();
}

void TfrmFltHitFB::ClearMediaClick() {
    lstMT->clear();
    RefreshPosition();
}

void TfrmFltHitFB::LoadChipClick() {
    const QString file = SelectOpenFile(
        QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.vek)|*.vek|超级媒体文件(*.lsm)|*.lsm"),
        QString::fromStdString(DefaultChipDir));
    if (file.isEmpty()) return;
    ImportMedia(file);
}

bool TfrmFltHitFB::ImportMedia(const QString& file) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::string> bets;
    bool ok = QFileInfo(file).isFile();
    try {
        if (!ok) {
        } else if (QFileInfo(file).suffix().compare(QStringLiteral("lsm"), Qt::CaseInsensitive) == 0) {
            bets = MediaFileBets(file.toStdString());
        } else {
            TStrArrayChip list;
            TVekResult(CurLottery).LoadBets(file.toStdString(), list, false);
            bets.assign(list.begin(), list.end());
        }
    } catch (const std::exception&) {
        ok = false;
    }
    QApplication::restoreOverrideCursor();
    if (!ok) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
        return false;
    }
    for (const std::string& b : bets) lstMT->addItem(QString::fromStdString(b));
    RefreshPosition();
    return true;
}

void TfrmFltHitFB::SaveChipClick() {
    const QString file = SelectSaveFile(QStringLiteral("投注结果文件(*.txt)|*.txt"), QString::fromStdString(DefaultChipDir),
                                        QStringLiteral("分组分布过滤投注结果.txt"), QStringLiteral("txt"));
    if (file.isEmpty()) return;
    ExportMedia(file);
}

bool TfrmFltHitFB::ExportMedia(const QString& file) {
    QString text;
    for (const QString& b : MediaBets()) text += b + QStringLiteral("\r\n");
    try {
        WriteFileAtomic(file.toStdString(), text.toStdString());
    } catch (const std::exception&) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，文件保存失败！"), this);
        return false;
    }
    return true;
}

}  // namespace vek
