// The media filter dialog (超级媒体过滤) opened from its filter row: rows
// edited through the editors and menus, .lsm files, the draw database, the
// templates, and the batch page filtering the main window's bets.

#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QSpinBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <random>

#include "app/chip/frm_chip_edit.h"
#include "app/common/bet_set_service.h"
#include "app/common/frm_input.h"
#include "app/filter/condition_dialogs.h"
#include "app/filter/frm_flt_sup_mt.h"
#include "condition_dialog_test_util.h"
#include "engine/chip/vek_result.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/media_file.h"
#include "engine/filter/media_rows.h"
#include "engine/filter/sup_mt_filter.h"
#include "engine/stat/xw_media.h"

using namespace vek;
using namespace vek::test;

namespace {

const QString kRowName = QStringLiteral("超级媒体过滤");

void Trigger(QWidget* dlg, const char* action) {
    auto* a = dlg->findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY2(a, action);
    a->trigger();
}

// One row as a user adds it: 添加媒体 (a copy of the editors, selected
// alone), then the editors, which write into the selected row.
void AddRow(TfrmFltSupMt* dlg, const QString& medium, const QString& prediction, int matchMin, int matchMax,
            bool remove, int tolMin = 1, int tolMax = 6) {
    Trigger(dlg, "mnuAdd");
    dlg->cbxMTName->setEditText(medium);
    dlg->edtMT->setText(prediction);
    dlg->cbxZJNumMin->setCurrentIndex(matchMin);
    dlg->cbxZJNumMax->setCurrentIndex(matchMax);
    dlg->cbxZJErrorMin->setCurrentIndex(tolMin);
    dlg->cbxZJErrorMax->setCurrentIndex(tolMax);
    Click(remove ? dlg->rdbDelete : dlg->rdbKeep);
}

QString Status(TfrmFltSupMt* dlg) { return dlg->stbCount->text(); }

void AnswerInput(const QString& text) {
    WhenModal<QInputDialog>([text](QInputDialog* d) {
        if (!text.isEmpty()) d->setTextValue(text);
        d->accept();
    });
}

// The bets of 01..13 that a batch of media files keeps, by the engine alone.
int EngineBatchKept(const std::vector<std::string>& files, bool useTotal, int min, int max) {
    TFilterFactory set;
    FillBatchMediaFilters(set, files, useTotal, min, max);
    TFilterContext ctx;
    ctx.Lottery = CurLottery;
    if (!set.PrepareAll(ctx, [](const std::string&) { return false; })) return -1;
    int kept = 0;
    TChipView view;
    for (const std::string& bet : AllBets(13, 6))
        if (BetTextToView(bet, view) && !set.IsChipRejected(view)) ++kept;
    return kept;
}

}  // namespace

class MediaFilterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAppWindows(); }
    void rowsEditedSavedAndLoadedBack();
    void rangesShownAsTheFilterReadsThem();
    void checksAndDamagedFiles();
    void databaseHistoryAndTemplates();
    void batchOfTwoMediaFiles();
    void helperWindows();
    void aWholeBetFileSavedAsMediaOpensAgain();
};

void MediaFilterTest::rowsEditedSavedAndLoadedBack() {
    QVERIFY(HasConditionDialog(kRowName.toStdString()));
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TFilterRow& row = RowOf(w, kRowName);
    TickRow(row);
    const QString lsm = run.TempPath(QStringLiteral("2024001.lsm"));
    const QString copy = run.TempPath(QStringLiteral("copy.lsm"));
    QString confirmed;
    OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
        TCloseOnExit closer{dlg};
        QCOMPARE(dlg->windowTitle(), kRowName);
        QCOMPARE(dlg->HelpContext(), 448);
        QCOMPARE(dlg->pgcFilter->tabText(0), QStringLiteral(" 超级媒体过滤 "));
        QCOMPARE(dlg->pgcFilter->tabText(dlg->pgcFilter->indexOf(dlg->tabBatch)), QStringLiteral(" 批量超级媒体过滤 "));
        QCOMPARE(Status(dlg), QStringLiteral("媒体总数：0  选择数：0"));

        AddRow(dlg, QStringLiteral("甲报"), QStringLiteral("01 02 03 04 05 06 07"), 3, 5, false);
        AddRow(dlg, QStringLiteral("乙网"), QStringLiteral("08 09 10 11 12 13 14"), 0, 2, true);
        QCOMPARE(dlg->RowCount(), 2);
        QCOMPARE(dlg->RowText(0), QStringLiteral("Y|甲报|01 02 03 04 05 06 07|3-5|1-6|保留|"));
        QCOMPARE(dlg->RowText(1), QStringLiteral("Y|乙网|08 09 10 11 12 13 14|0-2|1-6|删除|"));
        QCOMPARE(Status(dlg), QStringLiteral("媒体总数：2  选择数：2"));

        // Clicking a row shows it in the editors; editing writes into the selected rows.
        QTreeWidgetItem* first = dlg->lvwMT->topLevelItem(0);
        dlg->lvwMT->clearSelection();
        first->setSelected(true);
        dlg->lvwMT->setCurrentItem(first);
        QCOMPARE(dlg->edtMT->text(), QStringLiteral("01 02 03 04 05 06 07"));
        QCOMPARE(dlg->cbxZJNumMax->currentIndex(), 5);
        QVERIFY(dlg->rdbKeep->isChecked());
        QCOMPARE(dlg->lvwMT->toolTip(), QStringLiteral("选择 7 个号码，共 7 注"));
        dlg->edtMT->setText(QStringLiteral("01 02 03 04 05 06 07 08"));
        dlg->cbxZJErrorMax->setCurrentIndex(8);
        Click(dlg->rdbDelete);
        QCOMPARE(dlg->RowText(0), QStringLiteral("Y|甲报|01 02 03 04 05 06 07 08|3-5|1-8|删除|"));
        QCOMPARE(dlg->RowText(1), QStringLiteral("Y|乙网|08 09 10 11 12 13 14|0-2|1-6|删除|"));
        // Range steps on the selected row, clamped to 0..13.
        Trigger(dlg, "mnuStep21");
        Trigger(dlg, "mnuStep33");
        QCOMPARE(dlg->RowText(0), QStringLiteral("Y|甲报|01 02 03 04 05 06 07 08|4-5|1-9|删除|"));
        // Sorting (7 bets before 28; 甲 before 乙 as GBK orders them), ticks and the status bar.
        Trigger(dlg, "mnuSortCount");
        QCOMPARE(dlg->Rows()[0].Medium, std::string("乙网"));
        QCOMPARE(dlg->SortKind, 1);
        Trigger(dlg, "mnuSortName");
        QCOMPARE(dlg->Rows()[0].Medium, std::string("甲报"));
        Trigger(dlg, "mnuSelectNone");
        QCOMPARE(Status(dlg), QStringLiteral("媒体总数：2  选择数：0"));
        Trigger(dlg, "mnuSelectAll");
        QCOMPARE(Status(dlg), QStringLiteral("媒体总数：2  选择数：2"));
        Click(dlg->chkCanErr);
        dlg->edtCanErr2->setValue(1);

        // Saved as a media file, loaded back, saved again: the same bytes.
        const QString before = dlg->GetCondition();
        AnswerFileDialog(lsm);
        Trigger(dlg, "mnuSaveFile");
        QCOMPARE(log.Last(), QStringLiteral("用户定义过滤条件已经保存!"));
        QCOMPARE(dlg->windowTitle(), kRowName + QStringLiteral("(") + lsm + QStringLiteral(")"));
        QCOMPARE(QString::fromStdString(ReadAll(lsm.toStdString())),
                 QString(before).replace(QStringLiteral(";"), QStringLiteral("\r\n")));
        Trigger(dlg, "mnuDeleteAll");
        Click(dlg->chkCanErr);
        QCOMPARE(dlg->RowCount(), 0);
        AnswerFileDialog(lsm);
        Trigger(dlg, "mnuLoadFile");
        QCOMPARE(dlg->GetCondition(), before);
        QVERIFY(dlg->chkCanErr->isChecked());
        QVERIFY(dlg->chkCanSupErr->isEnabled() && !dlg->chkCanSupErr->isChecked());
        QVERIFY(dlg->SaveToLsm(copy));
        QCOMPARE(ReadAll(copy.toStdString()), ReadAll(lsm.toStdString()));
        Shot(dlg, QStringLiteral("media-filter-dialog.png"));
        confirmed = dlg->GetSettings();
        dlg->btnOK->click();
    });
    QCOMPARE(row.RowEdit->text(), confirmed);
    QVERIFY(confirmed.startsWith(QStringLiteral("E|0-1;Y|")));

    // The row's text opens again as it was confirmed.
    OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
        TCloseOnExit closer{dlg};
        QCOMPARE(dlg->GetSettings(), confirmed);
        dlg->btnClose->click();
    });
    QCOMPARE(row.RowEdit->text(), confirmed);

    // The main window's filter pass with the row keeps what the engine keeps.
    GenerateBets(w);
    QCOMPARE(TotalBets(CurTZFile), 1716);
    TSupMTFilter engine;
    ExpectFilterPass(w, row, engine, confirmed);
}

// A row whose maximum has three digits: the editors show what the filter
// judges (the first two digits), so opening and confirming the row keeps its
// meaning.
void MediaFilterTest::rangesShownAsTheFilterReadsThem() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TFilterRow& row = RowOf(w, kRowName);
    TickRow(row);
    OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
        TCloseOnExit closer{dlg};
        dlg->SetConditionText(QStringLiteral("Y|甲报|01 02 03 04 05 06 07|3-100|1-123|保留|;"));
        QCOMPARE(dlg->RowCount(), 1);
        QTreeWidgetItem* item = dlg->lvwMT->topLevelItem(0);
        item->setSelected(true);
        dlg->lvwMT->setCurrentItem(item);
        TSupMTFilter engine;
        engine.CondText = dlg->GetConditionText().toStdString();
        TFilterContext ctx;
        ctx.Lottery = CurLottery;
        QVERIFY(engine.ResetAndPrepare(ctx));
        QCOMPARE(engine.Rows.size(), size_t{1});
        QCOMPARE(dlg->cbxZJNumMin->currentText().toInt(), engine.Rows[0].MatchMin);
        QCOMPARE(dlg->cbxZJNumMax->currentText().toInt(), engine.Rows[0].MatchMax);
        QCOMPARE(dlg->cbxZJErrorMin->currentText().toInt(), engine.Rows[0].ErrMin);
        QCOMPARE(dlg->cbxZJErrorMax->currentText().toInt(), engine.Rows[0].ErrMax);
        QCOMPARE(engine.Rows[0].MatchMax, 10);
        QCOMPARE(engine.Rows[0].ErrMax, 12);
        // The list shows that one reading too, and keeps it.
        QCOMPARE(item->text(3), QStringLiteral("3-10"));
        QCOMPARE(item->text(4), QStringLiteral("1-12"));
        QCOMPARE(dlg->RowText(0), QStringLiteral("Y|甲报|01 02 03 04 05 06 07|3-10|1-12|保留|"));
        // A step starts from what is shown: 上限减1 gives 3-9.
        Trigger(dlg, "mnuStep24");
        QCOMPARE(item->text(3), QStringLiteral("3-9"));
        QCOMPARE(dlg->cbxZJNumMax->currentText(), QStringLiteral("9"));
        dlg->btnClose->click();
    });
}

void MediaFilterTest::checksAndDamagedFiles() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TFilterRow& row = RowOf(w, kRowName);
    const QString gbk = run.TempPath(QStringLiteral("gbk.lsm"));
    WriteFileAtomic(gbk.toStdString(), Utf8ToGb18030("E|0-2\r\nY|彩民周刊|01 02 03 04 05 06 07|3-5|1-6|保留|\r\n"
                                                      "N|北京晚报|02 03 04 05 06 07 08|2-4|0-6|删除|\r\n"));
    const QString damaged = run.TempPath(QStringLiteral("damaged.lsm"));
    static const char kDamagedBytes[] = "\x00\xff\xfe\x01garbage\x00\x00\xc3";
    WriteFileAtomic(damaged.toStdString(), std::string(kDamagedBytes, sizeof kDamagedBytes - 1));
    const QString kept = run.TempPath(QStringLiteral("kept.lsm"));
    WriteFileAtomic(kept.toStdString(), "Y|x|01 02 03 04 05 06|1-2|0-3|保留|\r\n");

    OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
        TCloseOnExit closer{dlg};
        // An older GBK file reads as it was written.
        dlg->OpenFile(gbk);
        QCOMPARE(dlg->RowCount(), 2);
        QCOMPARE(dlg->RowText(1), QStringLiteral("N|北京晚报|02 03 04 05 06 07 08|2-4|0-6|删除|"));
        QCOMPARE(Status(dlg), QStringLiteral("媒体总数：2  选择数：1"));
        QVERIFY(dlg->chkCanErr->isChecked());
        QCOMPARE(dlg->edtCanErr2->value(), 2);

        // The editors show the first row read, and follow a stepped range, so
        // that 添加媒体 copies the row shown rather than what they held before.
        QCOMPARE(dlg->cbxMTName->currentText(), QStringLiteral("彩民周刊"));
        QCOMPARE(dlg->edtMT->text(), QStringLiteral("01 02 03 04 05 06 07"));
        auto editorRange = [dlg] {
            return dlg->cbxZJNumMin->currentText() + QLatin1Char('-') + dlg->cbxZJNumMax->currentText();
        };
        QCOMPARE(editorRange(), QStringLiteral("3-5"));
        Trigger(dlg, "mnuStep21");
        QCOMPARE(dlg->Rows()[0].MatchRange, std::string("4-5"));
        QCOMPARE(editorRange(), QStringLiteral("4-5"));
        Trigger(dlg, "mnuAdd");
        QCOMPARE(dlg->RowCount(), 3);
        QCOMPARE(dlg->RowText(2), QStringLiteral("Y|彩民周刊|01 02 03 04 05 06 07|4-5|1-6|保留|"));
        dlg->OpenFile(gbk);
        QCOMPARE(dlg->RowCount(), 2);

        // Damaged files are refused whole with the message; the list keeps
        // its rows and the dialog stays usable: bytes that are no text, a
        // copy cut short, random bytes.
        const std::string whole = "E|0-2\r\nY|彩民周刊|01 02 03 04 05 06 07|3-5|1-6|保留|\r\n"
                                  "N|北京晚报|02 03 04 05 06 07 08|2-4|0-6|删除|\r\n";
        const QString cut = run.TempPath(QStringLiteral("cut.lsm"));
        WriteFileAtomic(cut.toStdString(), whole.substr(0, 45));
        const QString noise = run.TempPath(QStringLiteral("noise.lsm"));
        std::mt19937 random(46);
        std::string bytes(400, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xff);
        WriteFileAtomic(noise.toStdString(), bytes);
        const QString title = dlg->windowTitle();
        const QString shown = dlg->GetCondition();
        for (const QString& file : {damaged, cut, noise}) {
            log.Texts.clear();
            AnswerFileDialog(file);
            Trigger(dlg, "mnuLoadFile");
            QCOMPARE(log.Texts, QStringList{QStringLiteral("打开文件失败！\r\n文件格式错误或文件已损坏！")});
            QCOMPARE(dlg->GetCondition(), shown);
            QCOMPARE(dlg->windowTitle(), title);
        }
        // The whole file still opens.
        WriteFileAtomic(cut.toStdString(), whole);
        log.Texts.clear();
        AnswerFileDialog(cut);
        Trigger(dlg, "mnuLoadFile");
        QVERIFY(log.Texts.isEmpty());
        QCOMPARE(dlg->RowCount(), 2);

        // A missing file changes nothing.
        dlg->OpenFile(gbk);
        dlg->OpenFile(run.TempPath(QStringLiteral("none.lsm")));
        QCOMPARE(log.Last(), QStringLiteral("指定的文件不存在，请检查！\r\n") + run.TempPath(QStringLiteral("none.lsm")));
        QCOMPARE(dlg->RowCount(), 2);

        // Duplicates: the first of the two is made current, 确 定 does not close.
        Click(dlg->chkCanErr);
        AddRow(dlg, QStringLiteral("彩民周刊"), QStringLiteral("01 02 03 04 05 06 07"), 3, 5, false);
        dlg->lvwMT->setCurrentItem(nullptr);
        dlg->btnOK->click();
        QVERIFY(dlg->isVisible());
        QCOMPARE(log.Last(), QStringLiteral("超级媒体过滤条件设置错误！\r\n出错原因：过滤条件中包含重复媒体推荐数据！"));
        QCOMPARE(dlg->lvwMT->indexOfTopLevelItem(dlg->lvwMT->currentItem()), 0);
        // Unticked, the last row differs: valid.
        dlg->lvwMT->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        Trigger(dlg, "mnuValidate");
        QCOMPARE(log.Last(), QString::fromUtf8(kMediaRowsValid.data()));
        // A bad prediction names itself.
        AddRow(dlg, QStringLiteral("丙"), QStringLiteral("01 03 02"), 3, 5, false);
        Trigger(dlg, "mnuValidate");
        QCOMPARE(log.Last(), QStringLiteral("超级媒体过滤条件设置错误！\r\n01 03 02: 号码未按从小到大顺序排列！"));
        QCOMPARE(dlg->lvwMT->indexOfTopLevelItem(dlg->lvwMT->currentItem()), 3);

        // A save that fails keeps what the file held.
        const std::string before = ReadAll(kept.toStdString());
        Trigger(dlg, "mnuDeleteAll");
        QVERIFY(!dlg->SaveToLsm(kept));  // nothing to save
        log.Answer = QMessageBox::Yes;  // overwrite it
        AnswerFileDialog(kept);
        Trigger(dlg, "mnuSaveFile");
        QCOMPARE(log.Last(), QStringLiteral("对不起，请先设置过滤条件！"));
        QCOMPARE(ReadAll(kept.toStdString()), before);
        AddRow(dlg, QStringLiteral("丁"), QStringLiteral("01 02 03"), 1, 2, false);
        QVERIFY_THROWS_EXCEPTION(VekError, dlg->SaveToLsm(run.TempPath(QStringLiteral("no/such/dir/x.lsm"))));
        dlg->btnClose->click();
    });
    QVERIFY(row.RowEdit->text().isEmpty());
}

void MediaFilterTest::databaseHistoryAndTemplates() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    QVERIFY(dmLottery);
    TFilterRow& row = RowOf(w, kRowName);
    OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
        TCloseOnExit closer{dlg};
        // Nothing stored for the issue yet.
        Trigger(dlg, "mnuLoadDB");
        QCOMPARE(log.Last(), QString::fromUtf8(kMediaDbEmpty.data()));

        AddRow(dlg, QStringLiteral("甲报"), QStringLiteral("01 02 03 04 05 06 07"), 3, 5, false);
        AddRow(dlg, QStringLiteral("乙网"), QStringLiteral("03 04 05 06 07 08"), 3, 5, false);
        AddRow(dlg, QStringLiteral("丙"), QStringLiteral("01 0a"), 3, 5, false);
        log.Answer = QMessageBox::No;
        Trigger(dlg, "mnuSaveToDB");
        QCOMPARE(log.Last(), QString::fromUtf8(kMediaDbSaveAsk.data()));
        log.Answer = QMessageBox::Yes;
        Trigger(dlg, "mnuSaveToDB");
        QCOMPARE(log.Last(), QStringLiteral("媒体推荐数据保存完毕，本次共计保存成功：2 个媒体推荐数据！"));
        Trigger(dlg, "mnuSaveToDB");  // stored already: nothing more
        QCOMPARE(log.Last(), QStringLiteral("媒体推荐数据保存完毕，本次共计保存成功：0 个媒体推荐数据！"));

        dlg->cbxZJNumMin->setCurrentIndex(1);
        Trigger(dlg, "mnuDeleteAll");
        Trigger(dlg, "mnuLoadDB");
        QCOMPARE(dlg->RowCount(), 2);
        QCOMPARE(dlg->RowText(0), QStringLiteral("Y|乙网|03 04 05 06 07 08|1-5|1-6|保留|"));

        // Past draws, oldest first, as the engine reads them.
        Trigger(dlg, "mnuLoadHistory");
        const auto history = MediaRowsFromDraws(*dmLottery, CurLottery.LotteryID, TMediaRow{});
        QVERIFY(history.size() > 100);
        QCOMPARE(dlg->RowCount(), static_cast<int>(history.size()));
        QCOMPARE(dlg->Rows()[0].Prediction, history[0].Prediction);
        QCOMPARE(dlg->Rows()[0].Medium, history[0].Medium);

        // Templates: exported under a name, imported as rows without predictions.
        Trigger(dlg, "mnuDeleteAll");
        AddRow(dlg, QStringLiteral("甲报"), QStringLiteral("01 02 03 04 05 06 07"), 2, 4, false);
        AnswerInput(QStringLiteral("模板一"));
        Trigger(dlg, "mnuExportMod");
        Trigger(dlg, "mnuDeleteAll");
        AnswerInput(QString());
        Trigger(dlg, "mnuImportMod");
        QCOMPARE(dlg->RowCount(), 1);
        QCOMPARE(dlg->RowText(0), QStringLiteral("Y|甲报||2-4|1-6|保留|"));
        QVERIFY(!dlg->ValidateRows());
        // Applied to a row of that medium: its ranges change.
        AddRow(dlg, QStringLiteral("甲报"), QStringLiteral("01 02 03 04 05 06"), 0, 9, true);
        AnswerInput(QString());
        Trigger(dlg, "mnuApplyMod");
        QCOMPARE(dlg->RowText(1), QStringLiteral("Y|甲报|01 02 03 04 05 06|2-4|1-6|删除|"));
        // Exporting over it asks first.
        log.Answer = QMessageBox::No;
        AnswerInput(QStringLiteral("模板一"));
        Trigger(dlg, "mnuExportMod");
        QCOMPARE(log.Last(), QString::fromUtf8(kMediaTemplateExists.data()));
        dlg->btnClose->click();
    });
}

void MediaFilterTest::batchOfTwoMediaFiles() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    QCOMPARE(TotalBets(CurTZFile), 1716);
    const std::string a = run.TempPath(QStringLiteral("a.lsm")).toStdString();
    const std::string b = run.TempPath(QStringLiteral("b.lsm")).toStdString();
    WriteFileAtomic(a, "Y|甲|01 02 03 04 05 06 07|0-2|0-13|删除|\r\n");
    WriteFileAtomic(b, "Y|乙|08 09 10 11 12 13|3-6|0-13|保留|\r\n");
    const int want = EngineBatchKept({a, b}, false, 0, 0);
    QVERIFY(want > 0 && want < 1716);
    const int wantTotal = EngineBatchKept({a, b}, true, 1, 1);
    QVERIFY(wantTotal != want);

    TFilterRow& row = RowOf(w, kRowName);
    const QString before = row.RowEdit->text();
    const QString list = run.TempPath(QStringLiteral("batch.flt"));
    OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
        TCloseOnExit closer{dlg};
        dlg->pgcFilter->setCurrentWidget(dlg->tabBatch);
        QVERIFY(dlg->btnOK->isHidden());
        Click(dlg->btnSupMTFlt);  // nothing listed
        QCOMPARE(log.Last(), QStringLiteral("对不起，请先设置过滤条件！"));
        QVERIFY(!dlg->btnOK->isEnabled());  // the edited filter is gone from the set
        AnswerFileDialog(QString::fromStdString(a));
        Click(dlg->btnAddFile);
        AnswerFileDialog(QString::fromStdString(b));
        Click(dlg->btnAddFile);
        QCOMPARE(dlg->lstFltFiles->count(), 2);
        // The list kept in a filter-set file and read back.
        AnswerFileDialog(list);
        Trigger(dlg, "mnuSaveList");
        Click(dlg->btnClearFile);
        AnswerFileDialog(list);
        Trigger(dlg, "mnuLoadList");
        QCOMPARE(dlg->lstFltFiles->count(), 2);
        QCOMPARE(dlg->lstFltFiles->item(1)->text(), QString::fromStdString(b));
        Shot(dlg, QStringLiteral("media-filter-batch.png"));

        Click(dlg->btnSupMTFlt);
        QCOMPARE(TotalBets(CurTZFile), want);
        QCOMPARE(FilterFactory->GetCount(), 2);
        // Undone, then the same files with a total tolerance of exactly one file.
        w->UndoClick();
        QCOMPARE(TotalBets(CurTZFile), 1716);
        Click(dlg->chkPLMT);
        dlg->edtPLMTMin->setValue(1);
        dlg->edtPLMTMax->setValue(1);
        Click(dlg->btnSupMTFlt);
        QCOMPARE(TotalBets(CurTZFile), wantTotal);
        dlg->btnClose->click();
    });
    QCOMPARE(row.RowEdit->text(), before);
}

// 从文件调出 of a bet file of 90,000 bets, 保存到文件 (about 4.5 MB of
// rows), and 从文件调出 of what was saved: every file the dialog writes it
// opens again, and a filter naming it prepares.
void MediaFilterTest::aWholeBetFileSavedAsMediaOpensAgain() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    constexpr int kBets = 90000;
    std::vector<std::string> bets = AllBets(23, 6);
    bets.resize(kBets);
    const QString vek = run.TempPath(QStringLiteral("bets.vek"));
    std::string why;
    QVERIFY2(TVekResult(CurLottery).SaveBets(vek.toStdString(), bets, 2, &why), why.c_str());
    const QString lsm = run.TempPath(QStringLiteral("all.lsm"));
    TFilterRow& row = RowOf(w, kRowName);
    OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
        TCloseOnExit closer{dlg};
        AnswerFileDialog(vek);
        Trigger(dlg, "mnuLoadFile");
        QVERIFY2(log.Texts.isEmpty(), qPrintable(log.Texts.join(QLatin1Char('\n'))));
        QCOMPARE(dlg->RowCount(), kBets);
        const QString condition = dlg->GetCondition();
        AnswerFileDialog(lsm);
        Trigger(dlg, "mnuSaveFile");
        QCOMPARE(log.Texts, QStringList{QStringLiteral("用户定义过滤条件已经保存!")});
        QVERIFY(FileSize(lsm.toStdString()) > (int64_t{4} << 20));
        Trigger(dlg, "mnuDeleteAll");
        log.Texts.clear();
        AnswerFileDialog(lsm);
        Trigger(dlg, "mnuLoadFile");
        QVERIFY2(log.Texts.isEmpty(), qPrintable(log.Texts.join(QLatin1Char('\n'))));
        QCOMPARE(dlg->RowCount(), kBets);
        QCOMPARE(dlg->GetCondition(), condition);
        dlg->btnOK->click();
    });
    // The rows taken are the plan's: 保存投注方案 and 调出 keep every one.
    const std::string plan = run.TempPath(QStringLiteral("media.chp")).toStdString();
    const auto rowLines = [&] {
        return MediaConditionLines(FilterFactory->ExpandCondition(row.RowEdit->text().toStdString()));
    };
    const std::vector<std::string> taken = rowLines();
    QVERIFY(taken.size() >= size_t{kBets});
    QVERIFY2(w->SavePlan(plan, &why), why.c_str());
    QVERIFY(w->LoadPlan(plan, &why));
    QVERIFY(rowLines() == taken);

    // More than the largest media file holds is refused at 确 定, saying
    // why, and the row keeps what it had.
    OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
        TCloseOnExit closer{dlg};
        std::vector<TMediaRow> rows(4600);
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].Medium = std::string(3900, 'M') + std::to_string(i);
            rows[i].Prediction = bets.front();
            rows[i].MatchRange = "3-5";
            rows[i].TolRange = "1-6";
            rows[i].Action = "保留";
        }
        dlg->SetRows(rows);
        log.Texts.clear();
        dlg->btnOK->click();
        QCOMPARE(log.Texts, QStringList{QString::fromStdString(MediaConditionTooLargeText())});
        QVERIFY(dlg->isVisible());
        dlg->btnClose->click();
    });
    QVERIFY(rowLines() == taken);
    // The batch page's filter of the file prepares.
    TFilterFactory set;
    FillBatchMediaFilters(set, {lsm.toStdString()}, false, 0, 0);
    TFilterContext ctx;
    ctx.Lottery = CurLottery;
    QVERIFY(set.PrepareAll(ctx, [](const std::string&) { return false; }));
}

void MediaFilterTest::helperWindows() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TFilterRow& row = RowOf(w, kRowName);
    {
        THookFakes fakes;
        fakes.Hooks().MediaStat = nullptr;
        OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
            TCloseOnExit closer{dlg};
            QVERIFY(!dlg->lblMTStat->isEnabled());
            QVERIFY(!dlg->lblMTStat->toolTip().isEmpty());
            dlg->btnClose->click();
        });
    }
    THookFakes fakes;
    int opened = 0;
    fakes.Hooks().MediaStat = [&] { ++opened; };
    QVERIFY(row.RowButton->isEnabled());
    OpenRowDialog<TfrmFltSupMt>(row, [&](TfrmFltSupMt* dlg) {
        TCloseOnExit closer{dlg};
        QVERIFY(dlg->lblMTStat->isEnabled());
        Click(dlg->lblMTStat);
        // 数字: the prediction typed in the shared input dialog.
        WhenModal<TfrmInput>([](TfrmInput* in) {
            QCOMPARE(in->windowTitle(), QStringLiteral("输入投注"));
            in->edtVal->setText(QStringLiteral(" 01 03 06 11 15 16 26 32 "));
            in->btnOK->click();
        });
        Click(dlg->btnInput310);
        QCOMPARE(dlg->edtMT->text(), QStringLiteral("01 03 06 11 15 16 26 32"));
        // 选号: the numbers picked in the bet-edit dialog.
        WhenModal<TfrmChipEdit>([](TfrmChipEdit* edit) {
            QCOMPARE(edit->GetChip(), QStringLiteral("01 03 06 11 15 16 26 32"));
            edit->SetChip(QStringLiteral("02 04 06 08 10 12 14"));
            edit->btnOK()->click();
        });
        Click(dlg->btnResult);
        QCOMPARE(dlg->edtMT->text(), QStringLiteral("02 04 06 08 10 12 14"));
        dlg->btnClose->click();
    });
    QCOMPARE(opened, 1);
}

QTEST_MAIN(MediaFilterTest)
#include "media_filter_test.moc"
