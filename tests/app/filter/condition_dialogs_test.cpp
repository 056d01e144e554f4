// Condition dialogs opened from the main window's filter rows: the frame
// (tolerance, simulation, 调出/保存, range bus), the list editor, the
// 和值奇偶 and 尾数类型 dialogs, the registry behind the rows' "…", and
// plug-in rows with their own dialogs.

#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/chip/fra_chip_code.h"
#include "app/common/range_bus.h"
#include "app/filter/condition_dialogs.h"
#include "app/filter/frm_flt_hz_jo.h"
#include "app/filter/frm_flt_line_shapes.h"
#include "app/filter/frm_gw_type.h"
#include "condition_dialog_test_util.h"
#include "engine/chip/chip_file.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/filter/filter_bet.h"
#include "engine/filter/gw_type_filter.h"
#include "engine/filter/hz_jo_filter.h"
#include "engine/filter/sup_filter.h"

using namespace vek;
using namespace vek::test;

// The two line shapes that no dialog of this issue uses, with a body or
// part that is plain text.
class TTextSupFlt : public TfrmSupFlt {
public:
    QString BuildBody() override { return Body; }
    void ShowBody(const QString& body) override { Body = body; }
    QString Body;
};

class TTextFzFlt : public TfrmFzFltBase {
public:
    QString BuildPart(int) override { return Part; }
    void ShowPart(const QString& part) override { Part = part; }
    QString Part;
};

class ConditionDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Every part registers its windows first, so that a test's fake hooks
    // are not replaced by the first run's registration.
    void initTestCase() { RegisterAppWindows(); }
    void init() { ResetGlobals(); }
    void cleanup() { ResetGlobals(); }
    void rowEditorsFollowTheRegistry();
    void sumParityDialogFromItsRow();
    void tailTypeDialogFromItsRow();
    void listEditorCommands();
    void lineShapes();
    void settingsTextAndTolerance_data();
    void settingsTextAndTolerance();
    void rangesArriveByCaption();
    void simulationRefusals();
    void malformedConditionText();
    void importQuestionFollowsTheSetting();
    void pluginRowKeepsItsOwnDialogsCondition();
    void unloadablePluginIsIgnoredWhenTheUserGoesOn();
};

void ConditionDialogsTest::rowEditorsFollowTheRegistry() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    // Kinds with a dialog have their "…" enabled, the others not.
    QVERIFY(RowOf(w, QStringLiteral("和值奇偶过滤")).RowButton->isEnabled());
    QVERIFY(RowOf(w, QStringLiteral("尾数类型过滤")).RowButton->isEnabled());
    QVERIFY(HasConditionDialog(" 和值奇偶过滤 "));
    // A kind without a dialog (号码和值 made one for the test), then with one.
    const QString name = QStringLiteral("号码和值过滤");
    const TConditionDialogMaker saved = FindConditionDialog(name.toStdString());
    RegisterConditionDialog(name.toStdString(), nullptr);
    QVERIFY(!HasConditionDialog(name.toStdString()));
    QVERIFY(MakeConditionDialog(name.toStdString()) == nullptr);
    w->RefreshRowEditors();
    TFilterRow& other = RowOf(w, name);
    QVERIFY(!other.RowButton->isEnabled());
    QVERIFY(!other.RowButton->toolTip().isEmpty());
    RegisterConditionDialog(name.toStdString(), [] { return new TfrmFltHzJo; });
    w->RefreshRowEditors();
    QVERIFY(other.RowButton->isEnabled());
    RegisterConditionDialog(name.toStdString(), saved);
    w->RefreshRowEditors();
    QCOMPARE(other.RowButton->isEnabled(), static_cast<bool>(saved));
}

void ConditionDialogsTest::sumParityDialogFromItsRow() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    GenerateBets(w);
    QCOMPARE(TotalBets(CurTZFile), 1716);
    const QString flt = run.TempPath(QStringLiteral("parity.flt"));
    const QString imported = run.TempPath(QStringLiteral("lines.txt"));
    WriteFileAtomic(imported.toStdString(), "K|YYYYYYn:邻号间距和:偶数\r\nD|nnnnnnY:号码和值:奇数\r\n");

    TFilterRow& row = RowOf(w, QStringLiteral("和值奇偶过滤"));
    TickRow(row);
    const QString keepEven = QStringLiteral("K|YYYYYYn:号码和值:偶数");
    const QString dropTailOdd = QStringLiteral("D|YYYnnnn:尾数和值:奇数");
    QString confirmed;
    OpenRowDialog<TfrmFltHzJo>(row, [&](TfrmFltHzJo* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("和值奇偶过滤"));
        QVERIFY(dlg->SimulationVisible());
        QVERIFY(dlg->btnBatFlt->isHidden());
        QCOMPARE(dlg->HelpContext(), 482);
        // 双色球: six numbers and one special number.
        QVERIFY(dlg->chkTeam[6]->isVisible());

        // Add: six positions, keep, even.
        for (int i = 0; i < 6; ++i) dlg->chkTeam[i]->setChecked(true);
        dlg->rdbEven->setChecked(true);
        dlg->AddClick();
        QCOMPARE(dlg->Lines(), QStringList{keepEven});
        QCOMPARE(dlg->lblFltCountInfo->text(), QStringLiteral("当前序号/总数：1/1"));
        // The same line again asks; No keeps the list.
        log.Answer = QMessageBox::No;
        dlg->AddClick();
        QCOMPARE(log.Last(), QStringLiteral("该过滤条件已经存在，确实需要再次添加?"));
        QCOMPARE(dlg->LineCount(), 1);

        // 全加 >>: the line once per indicator, the last one selected.
        dlg->AddAllIndicatorsClick();
        QCOMPARE(dlg->LineCount(), 13);
        QCOMPARE(dlg->Lines()[12], QStringLiteral("K|YYYYYYn:质尾和值:偶数"));
        QCOMPARE(dlg->SelectedRow(), 12);
        dlg->ClearClick();
        QCOMPARE(dlg->LineCount(), 0);
        QVERIFY(!dlg->btnReplace->isEnabled());

        // Two lines; selecting one shows it in the controls.
        dlg->cbxFzType->setCurrentIndex(0);
        dlg->AddClick();
        for (int i = 0; i < 7; ++i) dlg->chkTeam[i]->setChecked(i < 3);
        dlg->radDelete->setChecked(true);
        dlg->cbxFzType->setCurrentIndex(1);
        dlg->rdbEven->setChecked(true);
        dlg->AddClick();
        dlg->SelectLine(0);
        QVERIFY(dlg->radKeep->isChecked());
        QVERIFY(dlg->chkTeam[5]->isChecked() && !dlg->chkTeam[6]->isChecked());
        QCOMPARE(dlg->cbxFzType->currentText(), QStringLiteral("号码和值"));
        QVERIFY(dlg->rdbEven->isChecked());
        // Replace the second line's parity.
        dlg->SelectLine(1);
        QCOMPARE(dlg->cbxFzType->currentText(), QStringLiteral("尾数和值"));
        dlg->rdbOdd->setChecked(true);
        dlg->ReplaceClick();
        QCOMPARE(dlg->Lines()[1], dropTailOdd);
        // Flip to 保留 and back to 滤除.
        dlg->FlipSelected(false);
        QCOMPARE(dlg->Lines()[1], QStringLiteral("K|YYYnnnn:尾数和值:奇数"));
        QVERIFY(dlg->radKeep->isChecked());
        dlg->FlipSelected(true);
        QCOMPARE(dlg->Lines()[1], dropTailOdd);

        // Text import appends the file's lines unchanged; delete them again.
        AnswerFileDialog(imported);
        dlg->ImportText();
        QCOMPARE(dlg->LineCount(), 4);
        QCOMPARE(dlg->Lines()[3], QStringLiteral("D|nnnnnnY:号码和值:奇数"));
        dlg->SelectLine(2);
        dlg->lstFilter->selectionModel()->select(dlg->Conditions->index(3), QItemSelectionModel::Select);
        dlg->DeleteClick();
        QCOMPARE(dlg->Lines(), (QStringList{keepEven, dropTailOdd}));

        // This level's tolerance: at most one violated line.
        dlg->chkCanErr->click();
        QVERIFY(dlg->edtCanErr1->isEnabled());
        dlg->edtCanErr1->setValue(0);
        dlg->edtCanErr2->setValue(1);

        // Simulation agrees with the engine: 01..06 has sum 21 (odd) and the
        // tails of its first three numbers add up to 6 (even).
        THzJoFilter engine;
        const QString conditions = keepEven + QStringLiteral("\r\n") + dropTailOdd;
        QStringList lines = Simulate(dlg, QStringLiteral("01 02 03 04 05 06"));
        QCOMPARE(lines, EngineExplanation(engine, conditions, QStringLiteral("01 02 03 04 05 06")));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("01 02 03 04 05 06 - 和值奇偶过滤 - ") + keepEven +
                               QStringLiteral(" - 21[奇数]"));
        QCOMPARE(dlg->lblFltTimes->text(), QStringLiteral("1"));
        QCOMPARE(dlg->lblCanErr->text(), QStringLiteral("0 - 1"));
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("保留"));
        // 01 03 05 07 09 10: sum 35 (odd), tails 1 + 3 + 5 = 9 (odd): two.
        lines = Simulate(dlg, QStringLiteral("01 03 05 07 09 10"));
        QCOMPARE(lines, EngineExplanation(engine, conditions, QStringLiteral("01 03 05 07 09 10")));
        QCOMPARE(dlg->lblFltTimes->text(), QStringLiteral("2"));
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("滤除"));
        Shot(dlg, QStringLiteral("sum-parity-simulation.png"));
        dlg->pgcFilter->setCurrentIndex(0);

        // 保存 writes the key in the stored form; 调出 brings it back.
        // A file that cannot be written is said, with the reason.
        const QString nowhere = QFileInfo(flt).absolutePath() + QStringLiteral("/missing/和值奇偶.flt");
        AnswerFileDialog(nowhere);
        log.Texts.clear();
        dlg->SaveClick(true);
        QCOMPARE(log.Texts.size(), 1);
        QVERIFY2(log.Last().startsWith(QStringLiteral("对不起，过滤设置文件保存失败！\r\n")) &&
                     log.Last().size() > 20,
                 qPrintable(log.Last()));

        AnswerFileDialog(flt);
        dlg->SaveClick(true);
        QCOMPARE(log.Last(), QStringLiteral("用户定义过滤条件保存成功!"));
        const TExtIniFile file(flt.toStdString());
        QCOMPARE(QString::fromStdString(file.ReadString("过滤", "和值奇偶过滤", "")),
                 QStringLiteral("E|0-1;") + keepEven + QLatin1Char(';') + dropTailOdd);
        dlg->ClearClick();
        dlg->chkCanErr->click();
        QVERIFY(!dlg->chkCanErr->isChecked());
        AnswerFileDialog(flt);
        dlg->LoadClick();
        QCOMPARE(dlg->Lines(), (QStringList{keepEven, dropTailOdd}));
        QVERIFY(dlg->chkCanErr->isChecked());
        QCOMPARE(dlg->edtCanErr2->value(), 1);

        dlg->SelectLine(0);
        Shot(dlg, QStringLiteral("sum-parity-dialog.png"));
        confirmed = dlg->GetSettings();
        dlg->btnOK->click();
    });
    QCOMPARE(confirmed, QStringLiteral("E|0-1\r\n") + keepEven + QStringLiteral("\r\n") + dropTailOdd);
    QCOMPARE(row.RowEdit->text(), confirmed);
    // The next bet tried is offered again.
    QCOMPARE(QString::fromStdString(AppIni->ReadString("SYSTEM", "SIMCHIP", "")), QStringLiteral("01 03 05 07 09 10"));

    // 关 闭 leaves the row as it was.
    OpenRowDialog<TfrmFltHzJo>(row, [&](TfrmFltHzJo* dlg) {
        QCOMPARE(dlg->LineCount(), 2);
        QCOMPARE(dlg->edtAChip->text(), QStringLiteral("01 03 05 07 09 10"));
        dlg->ClearClick();
        dlg->btnClose->click();
    });
    QCOMPARE(row.RowEdit->text(), confirmed);

    // The filter pass keeps what the engine keeps for the same text.
    THzJoFilter engine;
    ExpectFilterPass(w, row, engine, confirmed);
}

void ConditionDialogsTest::tailTypeDialogFromItsRow() {
    TRowRun r;
    // Fake assistants: each records what it was asked and answers a range.
    // The chart's draws: sums 21 (tail 1) and 30 (tail 0).
    TFakeChartAssistant chart({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 15}});
    chart.Confirm = true;
    chart.Lo = 2;
    chart.Hi = 3;
    r.fakes.Hooks().ErrAssistant = [](TFilter& filter, const std::string& title, int32_t, int32_t& min,
                                      int32_t& max) {
        if (title != filter.Name) return TDialogAnswer::Cancelled;
        min = 1;
        max = 2;
        return TDialogAnswer::Confirmed;
    };
    r.fakes.Hooks().BatFltSetDialog = [](const TBatFltSet&, TBatFltSet& out) {
        out.Draws = {"01 02 03 04 05 06", "01 02 03 04 05 16", "02 04 06 08 10 12"};
        out.DrawChips.resize(out.Draws.size());
        out.OverlayRate = 10000;
        return TDialogAnswer::Confirmed;
    };

    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    const QString oddOne = QStringLiteral("号码和值|YYYYYY:1*****=0");
    TGwTypeFilter engine;
    EditRow<TfrmGwType>(r.w, QStringLiteral("尾数类型过滤"), engine, [&](TfrmGwType* dlg) {
        QCOMPARE(dlg->HelpContext(), 481);
        QCOMPARE(dlg->lblNote->text(), QStringLiteral("注：不符合以上条件的投注将被滤除"));
        QCOMPARE(dlg->cbxItem->count(), 35);
        // Six positions of 双色球's first zone; only count 0 while no class is ticked.
        QVERIFY(dlg->NumLoc[5]->isVisible() && !dlg->NumLoc[6]->isVisible());
        QVERIFY(dlg->chkCount[0]->isVisible() && !dlg->chkCount[1]->isVisible());
        QVERIFY(!dlg->pnlClass[0]->isEnabled());
        QVERIFY(dlg->btnChart[0]->isEnabled());

        // One class: odd; the bet violates when the sum's last digit is odd.
        dlg->chkClass[0]->click();
        QVERIFY(dlg->pnlClass[0]->isEnabled());
        QVERIFY(dlg->chkCount[1]->isVisible() && !dlg->chkCount[2]->isVisible());
        dlg->chkCount[0]->setChecked(true);
        QCOMPARE(dlg->BuildLine(), oddOne);
        dlg->AddClick();

        // A second line with three classes, then shown back from the list.
        dlg->cbxItem->setCurrentText(QStringLiteral("AC值"));
        dlg->chkClass[1]->click();
        dlg->chkClass[4]->click();
        dlg->rdb[0][0]->setChecked(true);
        dlg->rdb[4][2]->setChecked(true);
        dlg->NumLoc[5]->setChecked(false);
        dlg->chkCount[0]->setChecked(false);
        dlg->chkCount[2]->setChecked(true);
        dlg->chkCount[3]->setChecked(true);
        const QString second = dlg->BuildLine();
        QCOMPARE(second, QStringLiteral("AC值|YYYYYN:01**2*=2,3"));
        dlg->AddClick();
        dlg->SelectLine(0);
        QCOMPARE(dlg->cbxItem->currentText(), QStringLiteral("号码和值"));
        QVERIFY(dlg->chkClass[0]->isChecked() && !dlg->chkClass[1]->isChecked() && !dlg->chkClass[4]->isChecked());
        QVERIFY(dlg->rdb[0][1]->isChecked() && dlg->NumLoc[5]->isChecked());
        QVERIFY(dlg->chkCount[0]->isChecked() && !dlg->chkCount[2]->isVisible());
        dlg->SelectLine(1);
        QCOMPARE(dlg->BuildLine(), second);

        // 全加 >>: the line of the controls for all 35 indicators.
        dlg->AddAllIndicatorsClick();
        QCOMPARE(dlg->LineCount(), 37);
        QCOMPARE(dlg->Lines()[36], QStringLiteral("尾数组数|YYYYYN:01**2*=2,3"));
        dlg->SetConditionText(oddOne);

        // 过滤助手 charts the selected line's match count; its range goes to
        // the window captioned with the indicator, not to this dialog.
        dlg->SelectLine(0);
        dlg->btnHisFlt->click();
        QCOMPARE(chart.Caption, QStringLiteral("号码和值"));
        QCOMPARE(chart.Condition, oddOne);
        QCOMPARE(chart.Values, (QList<int>{1, 0}));
        QVERIFY(dlg->LastRange.isEmpty());
        // 图 of 012路: the route of the sum's last digit (1 → 1, 0 → 0).
        dlg->btnChart[4]->click();
        QCOMPARE(chart.Condition, QStringLiteral("[0,1,2表示：０路,１路,２路]"));
        QCOMPARE(chart.Values, (QList<int>{1, 0}));

        // 历史生成: lines by indicator types from one draw, appended; the
        // generator opens on its 类型组合 page with the dialog's lists.
        auto seen = std::make_shared<THisCondSeen>();
        int page = -1;
        QStringList values, indicators;
        AnswerHisCond<TfrmHisCondFace>({QStringLiteral("01 02 03 04 05 06")}, [&](TfrmHisCondFace* gen) {
            page = gen->pageParams->currentIndex();
            for (int i = 0; i < gen->chkValue->Count(); ++i) values << gen->chkValue->Box(i)->text();
            for (int i = 0; i < gen->RzComboBox1->count(); ++i) indicators << gen->RzComboBox1->itemText(i);
            gen->chkValue->Box(0)->setChecked(true);
            gen->chkValue->Box(1)->setChecked(true);
            gen->RzComboBox1->setCurrentIndex(0);
            gen->btnGenerate->click();
            gen->RzComboBox1->setCurrentIndex(1);
        }, seen);
        dlg->HisCondButton()->click();
        QCOMPARE(page, 2);
        QCOMPARE(values.join(QLatin1Char(',')), QStringLiteral("奇偶,大小,质合,阴阳,012路,大中小号"));
        QVERIFY(indicators.join(QLatin1Char(',')).startsWith(QStringLiteral("号码和值,尾数和值,和值尾数,")));
        QCOMPARE(seen->Lines.size(), 2);
        QCOMPARE(dlg->LineCount(), 3);
        QCOMPARE(dlg->Lines()[1], QStringLiteral("号码和值|YYYYYY:10****=0"));  // tail 1: odd, small
        // Other generation modes are refused.
        bool refused = false;
        try {
            dlg->FixedPosCond("01 02 03 04 05 06", "YYYYYY");
        } catch (const VekError& e) {
            refused = QString::fromUtf8(e.what()) == QStringLiteral("该过滤条件不支持该生成方式!");
        }
        QVERIFY(refused);

        // ▲批量过滤助手: the counts learnt from the draws replace each list.
        dlg->btnBatFlt->click();
        QVERIFY(r.log.Last().startsWith(QStringLiteral("批量过滤助手完成，本次成功更新 ")));
        dlg->SetConditionText(oddOne);

        // 容错助手 writes the chosen range into this level's boxes.
        dlg->ErrAssistantButton()->click();
        QCOMPARE(dlg->edtCanErr1->value(), 1);
        QCOMPARE(dlg->edtCanErr2->value(), 2);
        QVERIFY(!dlg->chkCanErr->isChecked());

        // Simulation: 01..06 (sum 21, tail 1, odd) violates; 01..05 07 not.
        QStringList lines = Simulate(dlg, QStringLiteral("01 02 03 04 05 06"));
        QCOMPARE(lines, EngineExplanation(engine, oddOne, QStringLiteral("01 02 03 04 05 06")));
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("滤除"));
        Simulate(dlg, QStringLiteral("01 02 03 04 05 07"));
        QCOMPARE(dlg->lblFltTimes->text(), QStringLiteral("0"));
        QCOMPARE(dlg->lblFltResult->text(), QStringLiteral("保留"));
        dlg->pgcFilter->setCurrentIndex(0);
        dlg->SelectLine(0);
        Shot(dlg, QStringLiteral("tail-type-dialog.png"));
        QCOMPARE(dlg->GetSettings(), oddOne);
    });
}

void ConditionDialogsTest::listEditorCommands() {
    TMessageLog log;
    THookFakes fakes;
    fakes.Hooks() = TWindowHooks{};  // no assistant windows
    CurLottery.ACount = 4;  // four positions in all
    TfrmFltHzJo dlg;
    QVERIFY(!dlg.chkTeam[3]->isHidden() && dlg.chkTeam[4]->isHidden());
    // No position ticked: the warning, nothing added, 全加 adds nothing.
    dlg.AddClick();
    QCOMPARE(log.Last(), QStringLiteral("对不起，请正确设置条件参数！"));
    dlg.AddAllIndicatorsClick();
    QCOMPARE(dlg.LineCount(), 0);
    // A minimum above the maximum is refused before anything else.
    dlg.cbxMin->setCurrentText(QStringLiteral("5"));
    dlg.AddClick();
    QCOMPARE(log.Last(), QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！"));
    dlg.cbxMin->setCurrentText(QStringLiteral("0"));

    dlg.SetConditionText(QStringLiteral("K|YnYn:号码和值:奇数;D|nnYY:尾数和值:偶数;G|other"));
    QCOMPARE(dlg.LineCount(), 3);
    // Deleting the selected last line selects the one before it.
    dlg.SelectLine(2);
    dlg.DeleteClick();
    QCOMPARE(dlg.SelectedRow(), 1);
    QCOMPARE(dlg.lblFltCountInfo->text(), QStringLiteral("当前序号/总数：2/2"));
    // The menu's 全条件选定 and 更换为保留: only lines marked D or K change.
    dlg.SetConditionText(QStringLiteral("D|YnYn:号码和值:奇数\r\nG|other"));
    dlg.popFilter->findChild<QAction*>(QStringLiteral("mnuSelectAll"))->trigger();
    dlg.popFilter->findChild<QAction*>(QStringLiteral("mnuToKeep"))->trigger();
    QCOMPARE(dlg.Lines(), (QStringList{QStringLiteral("K|YnYn:号码和值:奇数"), QStringLiteral("G|other")}));
    dlg.popFilter->findChild<QAction*>(QStringLiteral("mnuSelectNone"))->trigger();
    QCOMPARE(dlg.SelectedRow(), -1);
    // With nothing selected the current line is the one of the controls
    // (which show the line selected last).
    QCOMPARE(dlg.GetCurrentLine(), QStringLiteral("K|YnYn:号码和值:奇数"));
    for (QCheckBox* c : dlg.chkTeam) c->setChecked(false);
    QCOMPARE(dlg.GetCurrentLine(), QString());  // no position ticked: warning, empty
    dlg.chkTeam[0]->setChecked(true);
    QCOMPARE(dlg.GetCurrentLine(), QStringLiteral("K|Ynnn:号码和值:奇数"));
    // ShowLine of the position-group shape.
    dlg.ShowLine(QStringLiteral("D|nYnY:大号和值:偶数"));
    QVERIFY(dlg.radDelete->isChecked() && !dlg.chkTeam[0]->isChecked() && dlg.chkTeam[3]->isChecked());
    QCOMPARE(dlg.cbxFzType->currentText(), QStringLiteral("大号和值"));
    QVERIFY(dlg.rdbEven->isChecked());
    // 上期指标 is not offered by this kind.
    dlg.popFilter->findChild<QAction*>(QStringLiteral("mnuPrevIndicator"))->trigger();
    QCOMPARE(log.Last(), QStringLiteral("该过滤条件不支持该操作!"));
    // Replace without a selection appends.
    dlg.ReplaceClick();
    QCOMPARE(dlg.LineCount(), 3);
    QCOMPARE(dlg.SelectedRow(), 2);
    // A helper without its window is disabled and says why.
    QVERIFY(!dlg.btnHisFlt->isEnabled());
    QVERIFY(!dlg.btnHisFlt->toolTip().isEmpty());
    QVERIFY(!dlg.ErrAssistantButton()->isEnabled());
}

void ConditionDialogsTest::lineShapes() {
    TMessageLog log;
    CurLottery.ACount = 3;
    // Position groups: K|YnY:1-3 ticks boxes 1 and 3 and selects 1 and 3.
    TfrmStdFzFltBase groups;
    groups.ShowLine(QStringLiteral("K|YnY:1-3"));
    QVERIFY(groups.radKeep->isChecked());
    QVERIFY(groups.chkTeam[0]->isChecked() && !groups.chkTeam[1]->isChecked() && groups.chkTeam[2]->isChecked());
    QCOMPARE(groups.GetRangeText(), QStringLiteral("1-3"));
    QCOMPARE(groups.BuildLine(), QStringLiteral("K|YnY:1-3"));
    // A range without "-" or with it first changes nothing.
    groups.SetRangeText(QStringLiteral("-5"));
    groups.SetRangeText(QStringLiteral("6"));
    QCOMPARE(groups.GetRangeText(), QStringLiteral("1-3"));
    groups.InvertPositions();  // the first was ticked: all off
    QCOMPARE(groups.BuildLine(), QString());
    QCOMPARE(log.Last(), QStringLiteral("对不起，请正确设置条件参数！"));

    // "D-"/"K-" lines around the dialog's body.
    TTextSupFlt sup;
    sup.Body = QStringLiteral("0123");
    sup.radDelete->setChecked(true);
    QCOMPARE(sup.BuildLine(), QStringLiteral("D-0123"));
    sup.ShowLine(QStringLiteral("K-789"));
    QVERIFY(sup.radKeep->isChecked());
    QCOMPARE(sup.Body, QStringLiteral("789"));
    sup.Body.clear();  // an invalid body gives no line
    QCOMPARE(sup.BuildLine(), QString());

    // Group lines with a "~" range, the mark only while 保留 is shown.
    TTextFzFlt fz;
    fz.Part = QStringLiteral("01 02");
    fz.cbxMin->setCurrentText(QStringLiteral("1"));
    fz.cbxMax->setCurrentText(QStringLiteral("3"));
    QCOMPARE(fz.BuildLine(), QStringLiteral("K-01 02:1~3"));
    fz.ShowLine(QStringLiteral("d-05:2~12"));
    QVERIFY(fz.rdbDelete->isChecked());
    QCOMPARE(fz.Part, QStringLiteral("05"));
    QCOMPARE(fz.GetRangeText(), QStringLiteral("2~12"));
    fz.ShowLine(QStringLiteral(":1~2"));  // no part before ":": ignored
    QCOMPARE(fz.Part, QStringLiteral("05"));
    fz.rdbKeep->hide();
    QCOMPARE(fz.BuildLine(), QStringLiteral("05:2~12"));
}

void ConditionDialogsTest::settingsTextAndTolerance_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("supShown");
    QTest::addColumn<bool>("tolTicked");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("settings");
    QTest::newRow("tolerance and a line, stored form")
        << QStringLiteral("E|0-1;K|YYn:号码和值:奇数") << false << true << QStringLiteral("K|YYn:号码和值:奇数")
        << QStringLiteral("E|0-1\r\nK|YYn:号码和值:奇数");
    QTest::newRow("first line a condition") << QStringLiteral("K|YYn:号码和值:奇数\r\nD|nnY:号码和值:偶数") << false
                                            << false
                                            << QStringLiteral("K|YYn:号码和值:奇数\r\nD|nnY:号码和值:偶数")
                                            << QStringLiteral("K|YYn:号码和值:奇数\r\nD|nnY:号码和值:偶数");
    QTest::newRow("over-tolerance hidden is not written")
        << QStringLiteral("E|2-3\r\nS|0-0\r\nK|YYn:号码和值:奇数") << false << true
        << QStringLiteral("K|YYn:号码和值:奇数") << QStringLiteral("E|2-3\r\nK|YYn:号码和值:奇数");
    QTest::newRow("over-tolerance shown") << QStringLiteral("E|2-3;\x07S|0-4;\x07K|YYn:号码和值:奇数") << true << true
                                          << QStringLiteral("K|YYn:号码和值:奇数")
                                          << QStringLiteral("E|2-3\r\nS|0-4\r\nK|YYn:号码和值:奇数");
    QTest::newRow("a bad tolerance line stays a line")
        << QStringLiteral("E|x-1;K|YYn:号码和值:奇数") << false << false
        << QStringLiteral("E|x-1\r\nK|YYn:号码和值:奇数") << QStringLiteral("E|x-1\r\nK|YYn:号码和值:奇数");
}

void ConditionDialogsTest::settingsTextAndTolerance() {
    QFETCH(QString, stored);
    QFETCH(bool, supShown);
    QFETCH(bool, tolTicked);
    QFETCH(QString, lines);
    QFETCH(QString, settings);
    CurLottery.ACount = 3;
    TfrmFltHzJo dlg;
    dlg.SetSupToleranceVisible(supShown);
    dlg.LoadSettings(stored);
    QCOMPARE(dlg.chkCanErr->isChecked(), tolTicked);
    QCOMPARE(dlg.edtCanErr1->isEnabled(), tolTicked);
    QCOMPARE(dlg.GetConditionText(), lines);
    QCOMPARE(dlg.GetSettings(), settings);
    // An empty text changes nothing.
    dlg.LoadSettings(QStringLiteral("  "));
    QCOMPARE(dlg.GetSettings(), settings);
}

void ConditionDialogsTest::rangesArriveByCaption() {
    TfrmFltHzJo dlg;
    dlg.setWindowTitle(QStringLiteral("和值奇偶过滤"));
    dlg.show();
    QVERIFY(SendRange(QStringLiteral("和值奇偶过滤"), QStringLiteral("3-5")));
    QCOMPARE(dlg.edtCanErr1->value(), 3);
    QCOMPARE(dlg.edtCanErr2->value(), 5);
    QVERIFY(!dlg.chkCanErr->isChecked());  // the boxes are filled, not ticked
    QCOMPARE(dlg.LastRange, QStringLiteral("3-5"));
    QVERIFY(!SendRange(QStringLiteral("尾数类型过滤"), QStringLiteral("1-2")));
    QCOMPARE(dlg.edtCanErr1->value(), 3);
    // A click on "≤本级容错≤" puts the last range back; 0 and 0 when it does not read.
    dlg.edtCanErr1->setValue(9);
    QTest::mouseClick(dlg.lblCanErrRange, Qt::LeftButton);
    QCOMPARE(dlg.edtCanErr1->value(), 3);
    dlg.LastRange = QStringLiteral("x");
    QTest::mouseClick(dlg.lblCanErrRange, Qt::LeftButton);
    QCOMPARE(dlg.edtCanErr2->value(), 0);
    // A closed dialog receives nothing.
    {
        TfrmGwType other;
        other.setWindowTitle(QStringLiteral("尾数类型过滤"));
        QVERIFY(SendRange(QStringLiteral("尾数类型过滤"), QStringLiteral("1-2")));
    }
    QVERIFY(!SendRange(QStringLiteral("尾数类型过滤"), QStringLiteral("1-2")));
    QVERIFY(dlg.CheckRange(2, 2, true));
    dlg.close();
}

void ConditionDialogsTest::simulationRefusals() {
    TMessageLog log;
    CurLottery.ACount = 6;
    THookFakes fakes;
    fakes.Hooks().PickDraw = [](std::string& draw) {
        draw = "03 07 11 19 25 31 + 09";
        return TDialogAnswer::Confirmed;
    };
    TfrmFltHzJo dlg;
    dlg.show();
    QCOMPARE(dlg.edtAChip->maxLength(), 17);
    // A five-number bet: the format warning.
    Simulate(&dlg, QStringLiteral("01 02 03 04 05"));
    QVERIFY(log.Last().startsWith(QStringLiteral("对不起，所设置的投注结果错误，请重新设置！")));
    // No condition: the filter does not prepare.
    Simulate(&dlg, QStringLiteral("01 02 03 04 05 06"));
    QCOMPARE(log.Last(), QStringLiteral("对不起，过滤条件未设置或设置错误!"));
    // Without a tolerance any violation removes the bet.
    dlg.SetConditionText(QStringLiteral("K|YYYYYY:号码和值:偶数"));
    Simulate(&dlg, QStringLiteral("01 02 03 04 05 06"));
    QCOMPARE(dlg.lblCanErr->text(), QStringLiteral("无容错"));
    QCOMPARE(dlg.lblFltResult->text(), QStringLiteral("滤除"));
    // 历史 takes a draw's first zone.
    QVERIFY(dlg.btnPickDraw->isEnabled());
    dlg.btnPickDraw->click();
    QCOMPARE(dlg.edtAChip->text(), QStringLiteral("03 07 11 19 25 31"));
    // Only digits and blanks can be typed.
    dlg.edtAChip->clear();
    QTest::keyClicks(dlg.edtAChip, QStringLiteral("0a1,2"));
    QCOMPARE(dlg.edtAChip->text(), QStringLiteral("012"));
    // The result list's menu empties it.
    Simulate(&dlg, QStringLiteral("01 02 03 04 05 06"));
    QCOMPARE(dlg.lstFltValidate->count(), 1);
    dlg.popValidate->findChild<QAction*>(QStringLiteral("mnuClearValidate"))->trigger();
    QCOMPARE(dlg.lstFltValidate->count(), 0);
    dlg.close();
}

void ConditionDialogsTest::malformedConditionText() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TFilterRow& row = RowOf(w, QStringLiteral("和值奇偶过滤"));
    TickRow(row);
    // As a hand-edited plan leaves it: one good line, an unknown indicator,
    // a line of another shape.
    const QString text = QStringLiteral("K|YYYYYYn:号码和值:偶数;K|YYY:不存在:奇数;乱码");
    row.RowEdit->setText(text);
    OpenRowDialog<TfrmFltHzJo>(row, [&](TfrmFltHzJo* dlg) {
        QCOMPARE(dlg->LineCount(), 3);
        QVERIFY(log.Last().contains(QStringLiteral("K|YYY:不存在:奇数")));
        QVERIFY(log.Last().contains(QStringLiteral("乱码")));
        QVERIFY(!log.Last().contains(QStringLiteral("号码和值:偶数")));
        // Selecting the line of another shape leaves the controls alone.
        dlg->SelectLine(0);
        dlg->SelectLine(2);
        QVERIFY(dlg->chkTeam[0]->isChecked());
        dlg->btnClose->click();
    });
    QCOMPARE(row.RowEdit->text(), text);
    // The user removes the bad lines and confirms.
    OpenRowDialog<TfrmFltHzJo>(row, [&](TfrmFltHzJo* dlg) {
        dlg->SelectLine(1);
        dlg->lstFilter->selectionModel()->select(dlg->Conditions->index(2), QItemSelectionModel::Select);
        dlg->DeleteClick();
        dlg->btnOK->click();
    });
    QCOMPARE(row.RowEdit->text(), QStringLiteral("K|YYYYYYn:号码和值:偶数"));
}

void ConditionDialogsTest::importQuestionFollowsTheSetting() {
    TMessageLog log;
    struct Case {
        int setting;
        QMessageBox::StandardButton answer;
        bool expected;
        bool asked;
    };
    for (const Case& c : {Case{1, QMessageBox::No, true, false}, Case{2, QMessageBox::Yes, false, false},
                          Case{0, QMessageBox::Yes, true, true}, Case{0, QMessageBox::No, false, true}}) {
        AppIni->WriteInteger("SYSTEM", "ClearFlt4Load", c.setting);
        log.Texts.clear();
        log.Answer = c.answer;
        QCOMPARE(TfrmFltBase::AskClearBeforeImport(), c.expected);
        QCOMPARE(!log.Texts.isEmpty(), c.asked);
        if (c.asked) QCOMPARE(log.Last(), QStringLiteral("导入文件前需要先清空原有数据吗？"));
    }
}

void ConditionDialogsTest::pluginRowKeepsItsOwnDialogsCondition() {
    TMessageLog log;
    // The sample plug-in's dialog is the host's filter assistant on its sum.
    TFakeRangeAssistant assist(30, 50);
    TMainRunFixture run;
    std::filesystem::create_directories(run.Folder);
    WriteFileAtomic(run.Folder + "/vek.ini", "[过滤插件]\r\n" + SumRangeRegistration());
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    ShowFilterTab(w, TFilterTab::Plugins);
    QCOMPARE(static_cast<int>(w->DllRows.size()), 1);
    TFilterRow& row = w->DllRows[0];
    QVERIFY(row.RowButton->isEnabled());
    GenerateBets(w);
    TickRow(row);
    Click(row.RowButton);
    QCOMPARE(assist.Param, QStringLiteral("号码和值:YYYYYYY"));
    QCOMPARE(row.RowEdit->text(), QStringLiteral("K|30-50"));

    // The condition goes through a plan and back.
    const std::string plan = run.TempPath(QStringLiteral("plugin.chp")).toStdString();
    QVERIFY(w->SavePlan(plan));
    log.Answer = QMessageBox::Yes;
    w->ClearFilterClick();
    QCOMPARE(row.RowEdit->text(), QString());
    QVERIFY(w->LoadPlan(plan));
    QCOMPARE(row.RowEdit->text(), QStringLiteral("K|30-50"));
    QVERIFY(row.RowCheck->isChecked());

    // And into the pass: the bets of 01..13 with a sum of 30..50.
    int expected = 0;
    for (const std::string& bet : AllBets(13, 6)) {
        int sum = 0;
        for (size_t i = 0; i < bet.size(); i += 3) sum += std::stoi(bet.substr(i, 2));
        if (sum >= 30 && sum <= 50) ++expected;
    }
    Click(w->btnFilter);
    QCOMPARE(TotalBets(CurTZFile), expected);
}

// A registered plug-in whose library is gone: the user is told, the pass
// asks whether to go on without it, and going on keeps the bets.
void ConditionDialogsTest::unloadablePluginIsIgnoredWhenTheUserGoesOn() {
    TMessageLog log;
    TMainRunFixture run;
    std::filesystem::create_directories(run.Folder);
    WriteFileAtomic(run.Folder + "/vek.ini",
                    "[过滤插件]\r\nGone=1.0&_&Quorva Lotto&_&" + run.Folder + "/gone.so\r\n");
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    ShowFilterTab(w, TFilterTab::Plugins);
    QCOMPARE(static_cast<int>(w->DllRows.size()), 1);
    GenerateBets(w);
    QCOMPARE(TotalBets(CurTZFile), 1716);
    TickRow(w->DllRows[0]);
    log.Answer = QMessageBox::Yes;
    log.Texts.clear();
    Click(w->btnFilter);
    QVERIFY2(!log.Texts.filter(QStringLiteral("过滤插件没有成功装入!")).isEmpty(), qPrintable(log.Texts.join('\n')));
    QCOMPARE(log.Texts.filter(QStringLiteral("忽略并继续吗？")).size(), 1);
    QCOMPARE(TotalBets(CurTZFile), 1716);
}

QTEST_MAIN(ConditionDialogsTest)
#include "condition_dialogs_test.moc"
