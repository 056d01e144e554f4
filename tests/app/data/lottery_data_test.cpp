// The draw maintenance window on the real program, offscreen, in a program
// folder of its own: opened from the toolbar and the menus, draws typed,
// refused, changed and deleted, the text export and import, the media tips of
// an issue, and the draw picker as condition dialogs and plug-ins use it.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <fstream>
#include <iterator>

#include "app/chip/frm_chip_edit.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/data/frm_lottery_data.h"
#include "app/filter/frm_flt_hz_jo.h"
#include "app/main/app_start.h"
#include "app/main/frm_lottery_select.h"
#include "app/main/frm_main.h"
#include "app/stat/frm_kj_stat.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/dll_filter.h"

#include "../filter/condition_dialog_test_util.h"

using namespace vek;

namespace {

using test::AnswerFileDialog;
using test::ClickWidget;
using test::Shot;

// test::WhenModal, and a dialog still open afterwards is closed, so a failed
// check never leaves the test waiting.
template <class T>
void WhenModal(std::function<void(T*)> act) {
    test::WhenModal<T>([act](T* dlg) {
        QPointer<T> guard(dlg);
        act(dlg);
        if (guard && guard->isVisible()) guard->reject();
    });
}

std::string ReadAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The grid's rows as "issue|date|result|special|sale".
QStringList GridRows(const TfrmLotteryData* f) {
    QStringList rows;
    const QAbstractItemModel* m = f->dbgrdKjResult->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) cells << m->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

int Rows(const TfrmLotteryData* f) { return f->dbgrdKjResult->model()->rowCount(); }

QString Cell(const TfrmLotteryData* f, int row, int col) {
    return f->dbgrdKjResult->model()->index(row, col).data().toString();
}

void TypeDraw(TfrmLotteryData* f, const QString& year, const QString& number, const QDate& date,
              const QString& result, const QString& special, const QString& sale) {
    f->cbxIssueYear->setCurrentIndex(f->cbxIssueYear->findText(year));
    f->cbxIssueID->setCurrentIndex(f->cbxIssueID->findText(number));
    f->dtpEnd->setDate(date);
    f->edtResult->setText(result);
    f->edtResultA2->setText(special);
    f->edtSale->setText(sale);
}

}  // namespace

class LotteryDataTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_log = std::make_unique<test::TMessageLog>(); }
    void cleanup() { m_log.reset(); }

    void toolbarOpensTheDrawsPageAndAddedDrawsReachTheIssueBox();
    void exportThenImportIntoAnEmptyCustomLottery();
    void mediaPageEditsTheTipsOfAnIssue();
    void aLotteryChosenWhileOpenIsTheOneWrittenTo();
    void pickerAnswersConditionDialogsAndPlugins();
    void drawsTypedIntoAnEmptyLotteryMoveTheIssueBoxToTheNewest();

private:
    // Opens the maintenance window through `action` and lets `act` work on it.
    void OnMaintenance(TfrmMain* w, const char* action, std::function<void(TfrmLotteryData*)> act) {
        bool opened = false;
        WhenModal<TfrmLotteryData>([&](TfrmLotteryData* f) {
            opened = true;
            act(f);
        });
        auto* a = w->findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY2(a, action);
        QVERIFY(a->isEnabled());
        a->trigger();
        QVERIFY(opened);
    }
    QString NextYear() const { return QString::number(QDate::currentDate().year() + 1); }

    std::unique_ptr<test::TMessageLog> m_log;
};

void LotteryDataTest::toolbarOpensTheDrawsPageAndAddedDrawsReachTheIssueBox() {
    test::TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    const int stored = static_cast<int>(
        dmLottery->QueryInt("SELECT COUNT(*) FROM LotteryIssue WHERE LotteryID = ?", {CurLottery.LotteryID}, -1));
    QVERIFY(stored > 100);
    const QString issue = NextYear() + QStringLiteral("001");
    QCOMPARE(w->cbxIssue->findText(issue), -1);

    OnMaintenance(w, "tbDataBouns", [&](TfrmLotteryData* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("彩票数据维护"));
        QCOMPARE(f->pgcData->currentIndex(), 0);
        QCOMPARE(f->lblLotteryName->text(), QStringLiteral("双色球"));
        QVERIFY(f->btnOK->isHidden());
        QCOMPARE(Rows(f), stored);
        // Newest first, and the editors show the current row.
        const QString newest = Cell(f, 0, 0);
        QVERIFY(newest > Cell(f, 1, 0));
        f->dbgrdKjResult->setCurrentIndex(f->dbgrdKjResult->model()->index(0, 0));
        QCOMPARE(f->GetIssueText(), newest.toStdString());
        QCOMPARE(f->edtResult->text(), Cell(f, 0, 2));

        // Refused before anything is stored: a special number out of range,
        // too few numbers, a sale with a decimal point.
        const struct {
            const char *result, *special, *sale, *message;
        } refused[] = {
            {"1 2 3 4 5 6", "17", "100", "特别号码中的号码 17 超出了 01 到 16 的范围！"},
            {"1 2 3 4 5", "16", "100", "开奖结果应为 6 个号码，现在是 5 个！"},
            {"1 2 3 4 5 6", "16", "12.5", "对不起，销售金额必须为一整数！"},
        };
        for (const auto& r : refused) {
            m_log->Texts.clear();
            TypeDraw(f, NextYear(), QStringLiteral("001"), QDate(2027, 1, 2), QString::fromUtf8(r.result),
                     QString::fromUtf8(r.special), QString::fromUtf8(r.sale));
            ClickWidget(f->btnAdd);
            QCOMPARE(m_log->Texts, QStringList{QString::fromUtf8(r.message)});
            QCOMPARE(Rows(f), stored);
        }

        m_log->Texts.clear();
        TypeDraw(f, NextYear(), QStringLiteral("001"), QDate(2027, 1, 2), QStringLiteral("6 5 4 3 2 1"),
                 QStringLiteral("16"), QStringLiteral("100"));
        ClickWidget(f->btnAdd);
        QCOMPARE(m_log->Texts, QStringList());
        QCOMPARE(Rows(f), stored + 1);
        QCOMPARE(GridRows(f).first(), issue + QStringLiteral("|2027-01-02|01 02 03 04 05 06|16|100"));
        // The same issue again is refused with the window's message.
        ClickWidget(f->btnAdd);
        QCOMPARE(m_log->Texts, QStringList{QStringLiteral("对不起，彩票期号信息添加失败！\n"
                                                        "请检查是否该期数据已经存在，或者数据输入错误。")});
        // 保 存 changes the row of the issue in the lists.
        m_log->Texts.clear();
        f->edtResultA2->setText(QStringLiteral("15"));
        f->edtSale->setText(QStringLiteral("200"));
        ClickWidget(f->btnSave);
        QCOMPARE(m_log->Texts, QStringList());
        QCOMPARE(GridRows(f).first(), issue + QStringLiteral("|2027-01-02|01 02 03 04 05 06|15|200"));
        f->dbgrdKjResult->setCurrentIndex(f->dbgrdKjResult->model()->index(0, 0));
        Shot(f, QStringLiteral("draw-maintenance.png"));

        // 清 空 answered No deletes nothing.
        m_log->Answer = QMessageBox::No;
        ClickWidget(f->btnClear);
        QVERIFY(m_log->Texts.last().startsWith(QStringLiteral("确实要删除 [双色球] 全部彩票期号和开奖数据吗？")));
        QCOMPARE(Rows(f), stored + 1);
        ClickWidget(f->btnClose);
    });
    // The main window's issue box lists the new draw.
    QVERIFY(w->cbxIssue->findText(issue) >= 0);

    // The menu item opens the same page; 删 除 removes the current draw.
    OnMaintenance(w, "actDataBouns", [&](TfrmLotteryData* f) {
        QCOMPARE(f->pgcData->currentIndex(), 0);
        QVERIFY(f->SelectIssue(issue.toStdString()));
        ClickWidget(f->btnDelete);
        QCOMPARE(Rows(f), stored);
        QVERIFY(!f->SelectIssue(issue.toStdString()));
        ClickWidget(f->btnClose);
    });
    QCOMPARE(w->cbxIssue->findText(issue), -1);
    // The omission cache stayed equal to a rebuild from scratch.
    const std::string cacheBefore = dmLottery->QueryJoin(
        "SELECT Issue || ':' || DrawText || ':' || MissSumA FROM LotteryStat WHERE LotteryID = 1 ORDER BY Issue", {},
        ",", false);
    QVERIFY(dmLottery->RebuildMissStats(1, true));
    QCOMPARE(dmLottery->QueryJoin("SELECT Issue || ':' || DrawText || ':' || MissSumA FROM LotteryStat WHERE "
                                  "LotteryID = 1 ORDER BY Issue",
                                  {}, ",", false),
             cacheBefore);
}

void LotteryDataTest::exportThenImportIntoAnEmptyCustomLottery() {
    test::TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    // A custom lottery of the 双色球 rules, without draws.
    QVERIFY(dmLottery->ExecSQL("INSERT INTO LotteryInfo (LotteryID, LotteryName, TypeID, RuleIDA, RuleIDB, ResultID) "
                               "VALUES (100001, '我的双色球', 1, 1, 2, 1)"));
    TLotteryInfo custom;
    dmLottery->GetLotteryInfo(100001, custom);
    w->ApplyLottery(custom);
    const QString file = run.TempPath(QStringLiteral("draws.txt"));
    const QString tails = run.TempPath(QStringLiteral("tails.txt"));

    OnMaintenance(w, "tbDataBouns", [&](TfrmLotteryData* f) {
        QCOMPARE(f->lblLotteryName->text(), QStringLiteral("我的双色球"));
        QCOMPARE(Rows(f), 0);
        TypeDraw(f, QStringLiteral("2024"), QStringLiteral("001"), QDate(2024, 1, 2), QStringLiteral("03 11 16 28 30 33"),
                 QStringLiteral("07"), QStringLiteral("350000000"));
        ClickWidget(f->btnAdd);
        TypeDraw(f, QStringLiteral("2024"), QStringLiteral("002"), QDate(2024, 1, 4), QStringLiteral("01 05 09 14 22 31"),
                 QStringLiteral("12"), QStringLiteral("0"));
        ClickWidget(f->btnAdd);
        TypeDraw(f, QStringLiteral("2024"), QStringLiteral("003"), QDate(2024, 1, 7), QStringLiteral("02 08 10 19 25 32"),
                 QStringLiteral("03"), QStringLiteral("7"));
        ClickWidget(f->btnAdd);
        const QStringList before = GridRows(f);
        QCOMPARE(before.size(), 3);

        m_log->Texts.clear();
        AnswerFileDialog(file);
        f->actExportResult->trigger();
        QCOMPARE(m_log->Texts, QStringList{QStringLiteral("开奖记录导出完毕，本次共成功保存 3 条记录！")});
        QCOMPARE(QString::fromStdString(ReadAll(file)).split(QStringLiteral("\r\n")).mid(0, 2),
                 (QStringList{QStringLiteral("[我的双色球]"),
                              QStringLiteral("2024001  2024-01-02  03 11 16 28 30 33  07  350000000  0  0  0  0  0  0")}));
        AnswerFileDialog(tails);
        f->actExportTail->trigger();
        QCOMPARE(QString::fromStdString(ReadAll(tails)).split(QStringLiteral("\r\n")).at(1),
                 QStringLiteral("2024001  2024-01-02  316803  350000000  0  0  0  0  0  0"));

        m_log->Answer = QMessageBox::Yes;
        ClickWidget(f->btnClear);
        QCOMPARE(Rows(f), 0);
        m_log->Texts.clear();
        AnswerFileDialog(file);
        f->actImportAll->trigger();
        QCOMPARE(m_log->Texts, QStringList{QStringLiteral("开奖记录导入完毕，本次共成功导入 3 条记录！")});
        QCOMPARE(GridRows(f), before);
        // The same file again adds nothing.
        m_log->Texts.clear();
        AnswerFileDialog(file);
        f->actImportNoSpecial->trigger();
        QCOMPARE(m_log->Texts, QStringList{QStringLiteral("开奖记录导入完毕，本次共成功导入 0 条记录！")});
        QCOMPARE(GridRows(f), before);

        // A line the lottery cannot have is named in the message, with why.
        const QString bad = run.TempPath(QStringLiteral("bad.txt"));
        {
            QFile out(bad);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QStringLiteral("[我的双色球]\r\n"
                                     "2024004  2024-01-09  01 02 03 04 05 44  07\r\n"
                                     "2024005  2024-01-11  01 02 03 04 05 06  07\r\n")
                          .toUtf8());
        }
        m_log->Texts.clear();
        AnswerFileDialog(bad);
        f->actImportAll->trigger();
        QCOMPARE(m_log->Texts,
                 QStringList{QStringLiteral("开奖记录导入完毕，本次共成功导入 1 条记录！\r\n\r\n另有 1 行未能导入："
                                            "\r\n第 2 行：2024004  2024-01-09  01 02 03 04 05 44  07"
                                            "（开奖号码不符合本玩法的规则）")});
        QCOMPARE(Rows(f), 4);
        ClickWidget(f->btnClose);
    });
    // The 双色球 draws were not touched by the custom lottery's clearing.
    QVERIFY(dmLottery->QueryInt("SELECT COUNT(*) FROM LotteryIssue WHERE LotteryID = 1", {}, 0) > 100);
    QCOMPARE(w->cbxIssue->findText(QStringLiteral("2024003")) >= 0, true);
}

void LotteryDataTest::mediaPageEditsTheTipsOfAnIssue() {
    test::TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    QString issue;
    OnMaintenance(w, "actMediaData", [&](TfrmLotteryData* f) {
        QCOMPARE(f->pgcData->currentIndex(), 1);
        QVERIFY(f->btnOK->isHidden());
        QVERIFY(f->lstIssueMT->count() > 100);
        QVERIFY(f->lstIssueMT->item(0)->text() > f->lstIssueMT->item(1)->text());  // newest first
        f->lstIssueMT->setCurrentRow(0);
        issue = f->lstIssueMT->item(0)->text();
        QCOMPARE(f->edtIssueMT->text(), issue);
        QCOMPARE(f->lvwMTData->topLevelItemCount(), 0);

        auto addTip = [&](const QString& name, const QString& numbers, bool autoCount) {
            WhenModal<TfrmMediaChipEdit>([=](TfrmMediaChipEdit* dlg) {
                QCOMPARE(dlg->windowTitle(), QStringLiteral("媒体推荐投注编辑"));
                dlg->cbxMTName()->setEditText(name);
                dlg->chkAutoCount()->setChecked(autoCount);
                dlg->SetChip(numbers);
                ClickWidget(dlg->btnOK());
            });
            ClickWidget(f->sbtnMTAdd);
        };
        auto rows = [&] {
            QStringList out;
            for (int i = 0; i < f->lvwMTData->topLevelItemCount(); ++i)
                out << f->lvwMTData->topLevelItem(i)->text(0) + QLatin1Char('=') + f->lvwMTData->topLevelItem(i)->text(1);
            return out;
        };

        addTip(QStringLiteral("北京晚报"), QStringLiteral("01 02 03 04 05 06 07"), true);
        addTip(QStringLiteral("体坛导报"), QStringLiteral("11 12 13 14 15 16"), false);
        QCOMPARE(rows(), (QStringList{QStringLiteral("体坛导报=11 12 13 14 15 16"),
                                      QStringLiteral("北京晚报_7=01 02 03 04 05 06 07")}));
        m_log->Texts.clear();
        addTip(QStringLiteral("体坛导报"), QStringLiteral("21 22 23 24 25 26"), false);
        QCOMPARE(m_log->Texts, QStringList{QStringLiteral("添加失败，可能本期已经有同名媒体数据存在！")});
        QCOMPARE(rows().size(), 2);
        Shot(f, QStringLiteral("media-tips.png"));

        // Without a media name 确 定 warns and the editor stays open with the
        // numbers picked; a name then adds the tip.
        m_log->Texts.clear();
        bool stayed = false;
        WhenModal<TfrmMediaChipEdit>([&](TfrmMediaChipEdit* dlg) {
            dlg->cbxMTName()->setEditText(QStringLiteral("  "));
            dlg->chkAutoCount()->setChecked(false);
            dlg->SetChip(QStringLiteral("05 06 07 08 09 10"));
            ClickWidget(dlg->btnOK());
            stayed = dlg->isVisible() && dlg->Cancelled &&
                     m_log->Texts == QStringList{QStringLiteral("请输入媒体名称！")} &&
                     dlg->GetChip() == QStringLiteral("05 06 07 08 09 10");
            dlg->cbxMTName()->setEditText(QStringLiteral("羊城体育"));
            ClickWidget(dlg->btnOK());
        });
        ClickWidget(f->sbtnMTAdd);
        QVERIFY(stayed);
        QCOMPARE(m_log->Texts, QStringList{QStringLiteral("请输入媒体名称！")});
        QCOMPARE(rows().size(), 3);
        QVERIFY(rows().contains(QStringLiteral("羊城体育=05 06 07 08 09 10")));
        f->lvwMTData->clearSelection();
        for (int i = 0; i < f->lvwMTData->topLevelItemCount(); ++i)
            if (f->lvwMTData->topLevelItem(i)->text(0) == QStringLiteral("羊城体育"))
                f->lvwMTData->topLevelItem(i)->setSelected(true);
        ClickWidget(f->sbtnMTDelete);
        QCOMPARE(rows().size(), 2);

        // 编辑: the media name stays, the numbers and their count change.
        f->lvwMTData->setCurrentItem(f->lvwMTData->topLevelItem(1));
        WhenModal<TfrmMediaChipEdit>([](TfrmMediaChipEdit* dlg) {
            QCOMPARE(dlg->cbxMTName()->currentText(), QStringLiteral("北京晚报_7"));
            QVERIFY(!dlg->cbxMTName()->isEnabled());
            QCOMPARE(dlg->GetChip(), QStringLiteral("01 02 03 04 05 06 07"));
            dlg->SetChip(QStringLiteral("01 02 03 04 05 06 07 08"));
            ClickWidget(dlg->btnOK());
        });
        ClickWidget(f->sbtnMTEdit);
        QCOMPARE(rows().at(1), QStringLiteral("北京晚报_7=01 02 03 04 05 06 07 08"));
        QCOMPARE(dmLottery->QueryInt("SELECT FsCount FROM FL_MediaCommend WHERE LotteryID = 1 AND Issue = ? AND "
                                     "MediaName = '北京晚报_7'",
                                     {issue.toStdString()}, -1),
                 28);

        // 删除 takes every selected row; 清空 asks first.
        f->lvwMTData->topLevelItem(0)->setSelected(true);
        f->lvwMTData->topLevelItem(1)->setSelected(true);
        ClickWidget(f->sbtnMTDelete);
        QCOMPARE(rows(), QStringList());
        addTip(QStringLiteral("彩民周刊"), QStringLiteral("01 02 03 04 05 06"), true);
        m_log->Answer = QMessageBox::No;
        ClickWidget(f->sbtnMTClear);
        QCOMPARE(m_log->Texts.last(), QStringLiteral("确实要删除本期所有媒体数据吗？"));
        QCOMPARE(rows(), QStringList{QStringLiteral("彩民周刊_1=01 02 03 04 05 06")});
        m_log->Answer = QMessageBox::Yes;
        ClickWidget(f->sbtnMTClear);
        QCOMPARE(rows(), QStringList());
        QCOMPARE(dmLottery->QueryInt("SELECT COUNT(*) FROM FL_MediaCommend", {}, -1), 0);
        ClickWidget(f->btnClose);
    });
    QVERIFY(!issue.isEmpty());
}

// 历史媒体数据维护 open while 大乐透 is chosen: it names 大乐透 and lists its
// issues, and the tip added lands in 大乐透's list, with its bet count.
void LotteryDataTest::aLotteryChosenWhileOpenIsTheOneWrittenTo() {
    test::TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    bool done = false;
    OnMaintenance(w, "actMediaData", [&](TfrmLotteryData* f) {
        QCOMPARE(f->lblLotteryName->text(), QStringLiteral("双色球"));
        f->lstIssueMT->setCurrentRow(0);
        QVERIFY(!f->edtIssueMT->text().isEmpty());
        test::ChooseLottery(w, QStringLiteral("大乐透"));
        QCOMPARE(f->lblLotteryName->text(), QStringLiteral("大乐透"));
        QCOMPARE(f->edtIssueMT->text(), QString());
        QCOMPARE(f->lvwMTData->topLevelItemCount(), 0);
        const QString newest = QString::fromStdString(Trim(SplitLines(dmLottery->GetIssueList(2)).front()));
        QCOMPARE(f->lstIssueMT->item(0)->text(), newest);
        QCOMPARE(Cell(f, 0, 0), newest);
        f->lstIssueMT->setCurrentRow(0);
        WhenModal<TfrmMediaChipEdit>([](TfrmMediaChipEdit* dlg) {
            dlg->cbxMTName()->setEditText(QStringLiteral("体坛导报"));
            dlg->chkAutoCount()->setChecked(false);
            dlg->SetChip(QStringLiteral("01 02 03 04 05 06"));
            ClickWidget(dlg->btnOK());
        });
        ClickWidget(f->sbtnMTAdd);
        QCOMPARE(f->lvwMTData->topLevelItemCount(), 1);
        QCOMPARE(dmLottery->QueryInt("SELECT COUNT(*) FROM FL_MediaCommend WHERE LotteryID = 1", {}, -1), 0);
        // Six of 大乐透's five-number bets.
        QCOMPARE(dmLottery->QueryInt("SELECT FsCount FROM FL_MediaCommend WHERE LotteryID = 2 AND Issue = ?",
                                     {newest.toStdString()}, -1),
                 6);
        done = true;
        ClickWidget(f->btnClose);
    });
    QVERIFY(done);
}

void LotteryDataTest::pickerAnswersConditionDialogsAndPlugins() {
    test::TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    QVERIFY(WindowHooks().PickDraw);
    const std::string issue = dmLottery->GetPrevIssue(1, dmLottery->GetIssueList(1).substr(0, 7));
    const std::string a1 = dmLottery->QueryString("SELECT ResultA1 FROM LotteryIssue WHERE LotteryID = 1 AND Issue = ?",
                                                  {issue}, "");
    const std::string a2 = dmLottery->QueryString("SELECT ResultA2 FROM LotteryIssue WHERE LotteryID = 1 AND Issue = ?",
                                                  {issue}, "");
    QVERIFY(!a1.empty() && !a2.empty());

    // A condition dialog's 历史 button (on its simulation page) opens the
    // picker and puts the picked draw's first zone into the bet box.
    QString boxAfterPick, boxAfterCancel, boxAfterDoubleClick, expected;
    bool sawPicker = false;
    test::OpenRowDialog<TfrmFltHzJo>(test::RowOf(w, QStringLiteral("和值奇偶过滤")), [&](TfrmFltHzJo* dlg) {
        dlg->pgcFilter->setCurrentWidget(dlg->tabSimulate);
        QVERIFY(dlg->btnPickDraw->isEnabled());
        WhenModal<TfrmLotteryData>([&](TfrmLotteryData* f) {
            sawPicker = true;
            QVERIFY(f->btnOK->isVisible());
            QVERIFY(f->SelectIssue(issue));
            Shot(f, QStringLiteral("draw-picker.png"));
            QCOMPARE(f->GetSelectedResult(), a1);
            QCOMPARE(f->GetResultText(), a1 + " + " + a2);
            ClickWidget(f->btnOK);
        });
        ClickWidget(dlg->btnPickDraw);
        boxAfterPick = dlg->edtAChip->text();
        // Closing the picker leaves the box as it was.
        WhenModal<TfrmLotteryData>([](TfrmLotteryData* f) { ClickWidget(f->btnClose); });
        ClickWidget(dlg->btnPickDraw);
        boxAfterCancel = dlg->edtAChip->text();
        // A double click on a row picks it too.
        WhenModal<TfrmLotteryData>([&](TfrmLotteryData* f) {
            const QModelIndex cell = f->dbgrdKjResult->model()->index(0, 2);
            f->dbgrdKjResult->scrollTo(cell);
            expected = Cell(f, 0, 2);
            // A real double click: press and release, then the double click.
            const QPoint at = f->dbgrdKjResult->visualRect(cell).center();
            QTest::mouseClick(f->dbgrdKjResult->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(f->dbgrdKjResult->viewport(), Qt::LeftButton, {}, at);
        });
        ClickWidget(dlg->btnPickDraw);
        boxAfterDoubleClick = dlg->edtAChip->text();
        dlg->btnClose->click();
    });
    QVERIFY(sawPicker);
    QCOMPARE(boxAfterPick.toStdString(), a1);
    QCOMPARE(boxAfterCancel.toStdString(), a1);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(boxAfterDoubleClick, expected);

    // A plug-in's pick-a-draw request gets the first zone of the chosen draw.
    // Only the picker answers here; the plug-in's other requests find no window.
    const TWindowHooks saved = WindowHooks();
    WindowHooks() = TWindowHooks{};
    WindowHooks().PickDraw = saved.PickDraw;
    WhenModal<TfrmLotteryData>([&](TfrmLotteryData* f) {
        QVERIFY(f->SelectIssue(issue));
        ClickWidget(f->btnOK);
    });
    TDllFilter probe("hostprobe", std::string(VEK_TEST_PLUGIN_DIR "/host_probe.so"));
    const bool edited = probe.Edit();
    WindowHooks() = saved;
    QVERIFY(edited);
    const std::string& report = probe.CondText;
    QVERIFY2(report.find("pick=1;") != std::string::npos, report.c_str());
    QVERIFY2(report.find("draw=" + a1 + ";") != std::string::npos, report.c_str());
}

// A lottery without draws gets four draws typed in, their date left at the
// window's default (today): the issue box shows the newest as the current
// issue, not the oldest, and 开奖数据分析 opens over the draws before it.
// A box on the current issue follows newly typed draws; an issue the user
// chose stays chosen.
void LotteryDataTest::drawsTypedIntoAnEmptyLotteryMoveTheIssueBoxToTheNewest() {
    test::TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    WhenModal<TfrmLotterySelect>([](TfrmLotterySelect* dlg) {
        QTreeWidgetItem* national = dlg->tvwLottery->topLevelItem(0);
        for (int i = 0; i < national->childCount(); ++i)
            if (national->child(i)->text(0) == QStringLiteral("七乐彩")) dlg->tvwLottery->setCurrentItem(national->child(i));
        dlg->OkClick();
    });
    w->Action(QStringLiteral("actFileLotteryType"))->trigger();
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("七乐彩"));
    QCOMPARE(w->cbxIssue->count(), 0);

    const QString year = QString::number(QDate::currentDate().year());
    const auto typeDraws = [&](std::initializer_list<const char*> numbers) {
        OnMaintenance(w, "tbDataBouns", [&](TfrmLotteryData* f) {
            for (const char* n : numbers) {
                m_log->Texts.clear();
                TypeDraw(f, year, QString::fromLatin1(n), f->dtpEnd->date(), QStringLiteral("01 05 09 14 22 27 30"),
                         QStringLiteral("12"), QStringLiteral("0"));
                ClickWidget(f->btnAdd);
                QVERIFY2(m_log->Texts.isEmpty(), qPrintable(m_log->Texts.join('|')));
            }
            ClickWidget(f->btnClose);
        });
    };
    typeDraws({"001", "002", "003", "004"});
    QCOMPARE(w->cbxIssue->count(), 4);
    QCOMPARE(w->cbxIssue->currentText(), year + QStringLiteral("004"));
    QCOMPARE(QString::fromStdString(CurIssue), year + QStringLiteral("004"));

    // 开奖数据分析: "to" is the draw before the current issue, and with fewer
    // draws than the window's length "from" is open, reaching the oldest.
    w->Action(QStringLiteral("actDataStatView"))->trigger();
    TfrmKJStat* kj = TfrmKJStat::Instance();
    QVERIFY(kj);
    QCOMPARE(kj->cbxIssueMax->currentText(), year + QStringLiteral("003"));
    QCOMPARE(kj->cbxIssueMin->currentIndex(), -1);
    QCOMPARE(kj->cbxIssueMax->count(), 4);
    kj->close();

    // The box was on the current issue: a further draw moves it on.
    typeDraws({"005"});
    QCOMPARE(w->cbxIssue->currentText(), year + QStringLiteral("005"));
    // An issue the user chose stays chosen.
    w->cbxIssue->setCurrentIndex(w->cbxIssue->findText(year + QStringLiteral("002")));
    typeDraws({"006"});
    QCOMPARE(w->cbxIssue->count(), 6);
    QCOMPARE(w->cbxIssue->currentText(), year + QStringLiteral("002"));
    QCOMPARE(QString::fromStdString(CurIssue), year + QStringLiteral("002"));
}

QTEST_MAIN(LotteryDataTest)
#include "lottery_data_test.moc"
