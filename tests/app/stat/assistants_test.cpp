// The assistants on the real program, offscreen, each opened where the user
// opens it: 过滤助手 from the common filter's row labels, from a condition
// dialog's 过滤助手, from the positional frame's 图 menu and from a plug-in's
// settings; 投注助手 from 数据图表; 智能选号 from the number grid's 智能.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolBox>
#include <QTreeWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <filesystem>

#include "../filter/condition_dialog_test_util.h"
#include "app/chip/fra_shot_count.h"
#include "app/common/window_hooks.h"
#include "app/common/zur_list_view.h"
#include "app/filter/frm_flt_cond_forms.h"
#include "app/filter/frm_flt_err_assistant.h"
#include "app/filter/frm_flt_validate.h"
#include "app/filter/frm_flt_his_item.h"
#include "app/filter/frm_flt_hz_jo.h"
#include "app/filter/frm_flt_kj_base.h"
#include "app/filter/frm_gw_type.h"
#include "app/filter/frm_his_cond.h"
#include "app/filter/frm_validate26.h"
#include "app/main/fra_bit_chip.h"
#include "app/main/fra_comm_flt.h"
#include "app/main/frm_lottery_select.h"
#include "app/main/frm_main_base.h"
#include "app/stat/frm_chip_assistant.h"
#include "app/stat/frm_data_stat.h"
#include "app/stat/frm_flt_assistant.h"
#include "app/stat/frm_kj_stat.h"
#include "app/stat/frm_result_stat.h"
#include "app/stat/frm_smart_chip.h"
#include "app/stat/stat_chart.h"
#include "app/stat/stat_html_view.h"
#include "engine/chip/features.h"
#include "engine/common/file_util.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"
#include "engine/stat/flt_assistant.h"
#include "engine/stat/smart_chip.h"
#include "engine/stat/stat_history.h"

using namespace vek;
using namespace vek::test;

namespace {

// The figures the labels must show for values `v` in draw order.
struct TFigures {
    int Min = 0, Max = 0;
    QString Avg;
};

TFigures FiguresOf(const QList<int>& v) {
    TFigures f;
    if (v.isEmpty()) return f;
    f.Min = *std::min_element(v.begin(), v.end());
    f.Max = *std::max_element(v.begin(), v.end());
    double sum = 0;
    for (int x : v) sum += x;
    f.Avg = QString::number(sum / v.size(), 'f', 2);
    return f;
}

// The first-zone sums of the draws the assistant's grid lists.
QList<int> GridSums(const TfrmFltAssistant* w) {
    QList<int> sums;
    for (int r = 0; r < w->dbgKJHis->rowCount(); ++r) {
        int sum = 0;
        for (const QString& n : w->dbgKJHis->item(r, 1)->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            sum += n.toInt();
        sums << sum;
    }
    return sums;
}

QList<int> ChartValues(const TfrmStat* w, int series = 0) {
    QList<int> out;
    for (int k = 0; k < w->Chart1->PointCount(series); ++k) out << static_cast<int>(w->Chart1->PointValue(series, k));
    return out;
}

// What the bet assistant shows of a lottery: both issue lists with their
// choice, its groups, the kind, and the chart's lines with their issues (the
// page while it covers the chart) and the legend.
QString LotteryState(const TfrmChipAssistant* w) {
    QStringList parts;
    parts << IssueListsState(w->cbxIssueMin, w->cbxIssueMax);
    parts << QStringLiteral("%1 groups, kind %2").arg(w->grpCode.size()).arg(w->StatKind());
    if (w->ChartShown()) {
        for (int series : {0, 1}) {
            QStringList points;
            for (int k = 0; k < w->Chart1->PointCount(series); ++k)
                points << w->Chart1->PointLabel(series, k) + QLatin1Char('=') +
                              QString::number(w->Chart1->PointValue(series, k));
            parts << points.join(QLatin1Char(','));
        }
    } else {
        parts << w->webStat->toPlainText();
    }
    parts << w->lblInfo->text();
    return parts.join(QStringLiteral(" | "));
}

// What a bet assistant made now shows on the kind `kind`.
QString FreshState(int kind) {
    TfrmChipAssistant made;
    made.SelectStatKind(kind);
    made.Refresh();
    return LotteryState(&made);
}

// The row of the common filter showing `name`.
int CommRow(TfrmCommFltBase* frame, const QString& name) {
    for (int r = 1; r <= TfrmCommFltBase::kRows; ++r)
        if (frame->chkComm[r]->property("Hint").toString() == name) return r;
    return -1;
}

void WriteIni(const std::string& folder, const std::string& text) {
    std::filesystem::create_directories(folder);
    WriteFileAtomic(folder + "/vek.ini", text);
}

}  // namespace

class AssistantsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAppWindows(); }

    void commonFilterLabelHandsTheRangeToItsRow();
    void emptyWindowHandsNothingBack();
    void badDrawIsNamedAndLeftOut();
    void conditionDialogGetsTheValueRange();
    void rangeKindFillsTheDialogsCounts();
    void matchProviderShowsTheMatchTable();
    void positionTrendOpensTheAssistantForThePosition();
    void pluginAssistantCallGetsTheRange();
    void pluginAssistantLeavesOutADamagedDraw();
    void betAssistantShowsThePositionsOfTheLottery();
    void betAssistantFollowsTheLottery();
    void smartSelectionProposesAndSelects();
    void lotteryWithoutDrawsSaysSoInEveryWindow();
};

void AssistantsTest::commonFilterLabelHandsTheRangeToItsRow() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TfrmCommFltBase* frame = w->CommFrame;
    const int row = CommRow(frame, QStringLiteral("号码和值"));
    QVERIFY(row > 0);
    QCOMPARE(frame->lblCommFlt[row]->toolTip(), QStringLiteral("点击打开过滤助手"));

    TFigures f;
    bool seen = false;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("过滤助手"));
        QCOMPARE(dlg->lblFltName->text(), QStringLiteral("常用过滤 (号码和值)"));
        QCOMPARE(dlg->StatTitle(), QStringLiteral("常用过滤-号码和值"));
        QCOMPARE(dlg->HelpContext(), frame->lblCommFlt[row]->property("HelpContext").toInt());
        // The plain sum of each draw of the window, charted and listed.
        QVERIFY(dlg->ChartShown());
        QCOMPARE(dlg->dbgKJHis->rowCount(), 30);
        const QList<int> sums = GridSums(dlg);
        QCOMPARE(ChartValues(dlg), sums);
        f = FiguresOf(sums);
        QCOMPARE(dlg->lblFltMin->text(), QString::number(f.Min));
        QCOMPARE(dlg->lblFltMax->text(), QString::number(f.Max));
        QCOMPARE(dlg->lblFltAvg->text(), f.Avg);
        QVERIFY(dlg->MinChange->text().toInt() <= dlg->MaxChange->text().toInt());
        QVERIFY(dlg->btnOneFltOk->isDefault() && !dlg->btnQuery->isDefault());
        Shot(dlg, QStringLiteral("flt-assistant.png"));
        // F12 narrows the window: fewer draws, figures follow.
        dlg->actZoom->trigger();
        QCOMPARE(dlg->dbgKJHis->rowCount(), 28);
        QCOMPARE(ChartValues(dlg), GridSums(dlg));
        dlg->actUnZoom->trigger();
        QCOMPARE(dlg->dbgKJHis->rowCount(), 30);
        // The grid lists every column of the draws.
        QStringList heads;
        for (int c = 0; c < dlg->dbgKJHis->columnCount(); ++c)
            heads << dlg->dbgKJHis->horizontalHeaderItem(c)->text();
        QCOMPARE(heads, (QStringList{QStringLiteral("期号"), QStringLiteral("开奖号码"), QStringLiteral("特码"),
                                     QStringLiteral("开奖日期"), QStringLiteral("销售金额"),
                                     QStringLiteral("一等奖注数"), QStringLiteral("一等奖金额"),
                                     QStringLiteral("二等奖注数"), QStringLiteral("二等奖金额"),
                                     QStringLiteral("三等奖注数"), QStringLiteral("三等奖金额"), QStringLiteral("奖池")}));
        for (int c = 0; c < dlg->dbgKJHis->columnCount(); ++c) QVERIFY(dlg->dbgKJHis->item(0, c));
        QVERIFY(!dlg->dbgKJHis->item(0, 3)->text().isEmpty());
        // Choosing another "from" in the list refreshes grid, chart and
        // figures at once: 返回设置 hands back the range of what is shown.
        dlg->cbxIssueMin->setCurrentIndex(dlg->cbxIssueMax->currentIndex() + 9);
        QCOMPARE(dlg->dbgKJHis->rowCount(), 10);
        QCOMPARE(ChartValues(dlg), GridSums(dlg));
        f = FiguresOf(GridSums(dlg));
        QCOMPARE(dlg->lblFltMin->text(), QString::number(f.Min));
        QCOMPARE(dlg->lblFltMax->text(), QString::number(f.Max));
        QCOMPARE(dlg->lblFltAvg->text(), f.Avg);
        QVERIFY(dlg->btnOneFltOk->isEnabled());
        dlg->btnOneFltOk->click();
    });
    Click(frame->lblCommFlt[row]);
    QVERIFY(seen);
    QCOMPARE(frame->cbxMin[row]->currentText(), QString::number(f.Min));
    QCOMPARE(frame->cbxMax[row]->currentText(), QString::number(f.Max));
    // The row box is left as it was.
    QVERIFY(!frame->chkComm[row]->isChecked());

    // 关闭 leaves the row's range.
    frame->cbxMin[row]->setCurrentText(QStringLiteral("60"));
    frame->cbxMax[row]->setCurrentText(QStringLiteral("180"));
    seen = false;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        dlg->btnOneFltCancel->click();
    });
    Click(frame->lblCommFlt[row]);
    QVERIFY(seen);
    QCOMPARE(frame->cbxMin[row]->currentText(), QStringLiteral("60"));
    QCOMPARE(frame->cbxMax[row]->currentText(), QStringLiteral("180"));
    QVERIFY(log.Texts.isEmpty());
}

void AssistantsTest::emptyWindowHandsNothingBack() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TfrmCommFltBase* frame = w->CommFrame;
    const int row = CommRow(frame, QStringLiteral("号码和值"));
    const QString min = frame->cbxMin[row]->currentText(), max = frame->cbxMax[row]->currentText();
    QVERIFY(!min.isEmpty() && !max.isEmpty());
    bool seen = false;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        QVERIFY(dlg->btnOneFltOk->isEnabled());
        // "from" later than "to": no draw, nothing charted.
        dlg->cbxIssueMin->setCurrentIndex(0);
        dlg->cbxIssueMax->setCurrentIndex(5);
        dlg->btnQuery->click();
        QCOMPARE(dlg->Chart1->PointCount(0), 0);
        QCOMPARE(dlg->dbgKJHis->rowCount(), 0);
        QVERIFY(!dlg->btnOneFltOk->isEnabled());
        Shot(dlg, QStringLiteral("flt-assistant-no-draws.png"));
        QVERIFY(!dlg->HasRange());
        // Enter presses nothing that hands a range back.
        QTest::keyClick(dlg, Qt::Key_Return);
        QVERIFY(dlg->isVisible());
        dlg->btnOneFltOk->click();
        QVERIFY(dlg->isVisible());
        dlg->btnOneFltCancel->click();
    });
    Click(frame->lblCommFlt[row]);
    QVERIFY(seen);
    QCOMPARE(frame->cbxMin[row]->currentText(), min);
    QCOMPARE(frame->cbxMax[row]->currentText(), max);
    QVERIFY(frame->cbxMin[row]->currentIndex() >= 0 && frame->cbxMax[row]->currentIndex() >= 0);
}

void AssistantsTest::badDrawIsNamedAndLeftOut() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TStatHistory history;
    history.Load(*dmLottery, CurLottery);
    const std::string issue = history.GetPrevIssue(CurIssue);
    QVERIFY(DamageStoredDraw(issue, "01 0x 03 04 05 06"));

    TfrmCommFltBase* frame = w->CommFrame;
    const int row = CommRow(frame, QStringLiteral("号码和值"));
    TFigures f;
    bool seen = false;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        // The other draws are charted, and their range is what goes back.
        QList<int> sums = GridSums(dlg);
        QCOMPARE(dlg->dbgKJHis->item(dlg->dbgKJHis->rowCount() - 1, 0)->text(), QString::fromStdString(issue));
        sums.removeLast();
        QCOMPARE(ChartValues(dlg), sums);
        f = FiguresOf(sums);
        QCOMPARE(dlg->lblFltMin->text(), QString::number(f.Min));
        QCOMPARE(dlg->lblFltAvg->text(), f.Avg);
        // Refreshing does not name it again.
        dlg->btnQuery->click();
        QVERIFY(dlg->btnOneFltOk->isEnabled());
        dlg->btnOneFltOk->click();
    });
    Click(frame->lblCommFlt[row]);
    QVERIFY(seen);
    QCOMPARE(frame->cbxMin[row]->currentText(), QString::number(f.Min));
    QCOMPARE(frame->cbxMax[row]->currentText(), QString::number(f.Max));
    QVERIFY2(log.Texts.size() == 1, qPrintable(log.Texts.join(QStringLiteral("\n----\n"))));
    QVERIFY(log.Texts[0].startsWith(QStringLiteral("对不起，第 %1 期开奖结果有误（01 0x 03 04 05 06）").arg(QString::fromStdString(issue))));
}

void AssistantsTest::conditionDialogGetsTheValueRange() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TFilterRow& row = RowOf(w, QStringLiteral("和值奇偶过滤"));
    TickRow(row);
    bool seen = false;
    OpenRowDialog<TfrmFltHzJo>(row, [&](TfrmFltHzJo* dlg) {
        TCloseOnExit closer{dlg};
        QVERIFY(dlg->btnHisFlt->isEnabled());
        for (int i = 0; i < 6; ++i) dlg->chkTeam[i]->setChecked(true);
        dlg->rdbEven->setChecked(true);
        dlg->AddClick();
        dlg->SelectLine(0);
        TFigures f;
        WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* a) {
            TCloseOnExit closer{a};
            seen = true;
            QCOMPARE(a->lblHeader->text(), QStringLiteral("历史数据分析"));
            QCOMPARE(a->lblFltName->text(), QStringLiteral("和值奇偶过滤 (K|YYYYYYn:号码和值:偶数)"));
            QCOMPARE(a->StatKind(), 30000);
            // The dialog's value of each draw: its sum's parity against the line.
            const QList<int> values = ChartValues(a);
            QCOMPARE(values.size(), 30);
            const QList<int> sums = GridSums(a);
            for (int k = 0; k < values.size(); ++k) QCOMPARE(values[k], sums[k] % 2 == 0 ? 0 : 1);
            f = FiguresOf(values);
            QCOMPARE(a->lblFltMin->text(), QString::number(f.Min));
            QCOMPARE(a->lblFltMax->text(), QString::number(f.Max));
            Shot(a, QStringLiteral("flt-assistant-value.png"));
            a->btnOneFltOk->click();
        });
        dlg->btnHisFlt->click();
        QVERIFY(seen);
        // The range came back into the dialog's own tolerance.
        QCOMPARE(dlg->edtCanErr1->value(), f.Min);
        QCOMPARE(dlg->edtCanErr2->value(), f.Max);
        dlg->btnClose->click();
    });
    QVERIFY(seen);
}

void AssistantsTest::rangeKindFillsTheDialogsCounts() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TFilterRow& row = RowOf(w, QStringLiteral("余数过滤"));
    TickRow(row);
    bool seen = false;
    OpenRowDialog<TfrmFltModCount>(row, [&](TfrmFltModCount* dlg) {
        TCloseOnExit closer{dlg};
        dlg->rdbDivisor[0]->setChecked(true);  // 3
        dlg->chkMod->TickAll(false);
        dlg->chkMod->Box(0)->setChecked(true);
        TFigures f;
        WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* a) {
            TCloseOnExit closer{a};
            seen = true;
            QCOMPARE(a->lblFltName->text(), QStringLiteral("余数过滤 (3/0)"));
            QCOMPARE(a->HelpContext(), 452);
            // Per draw: how many of its numbers leave remainder 0 by 3.
            QList<int> expected;
            for (int r = 0; r < a->dbgKJHis->rowCount(); ++r) {
                int n = 0;
                for (const QString& c : a->dbgKJHis->item(r, 1)->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    n += c.toInt() % 3 == 0;
                expected << n;
            }
            QCOMPARE(ChartValues(a), expected);
            f = FiguresOf(expected);
            a->btnOneFltOk->click();
        });
        dlg->btnHisFlt->click();
        QVERIFY(seen);
        QStringList counts;
        for (int v = f.Min; v <= f.Max; ++v) counts << QString::number(v);
        QCOMPARE(dlg->fraCount->GetValues(), counts.join(QLatin1Char(',')));
        dlg->btnClose->click();
    });
    QVERIFY(seen);
}

void AssistantsTest::matchProviderShowsTheMatchTable() {
    // A caller's match provider: draws whose first number is odd match.
    struct TOddFirst : IHtml {
        int Calls = 0;
        bool Match(const TByteArrayChip& chip, std::string& desc) override {
            ++Calls;
            desc = chip.empty() ? "" : (chip[0] % 2 ? "首号奇" : "首号偶");
            return !chip.empty() && chip[0] % 2 == 1;
        }
    } provider;
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    QVERIFY(WindowHooks().FltAssistantHtml);
    int odd = 0;
    bool seen = false;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        QCOMPARE(dlg->StatKind(), 30);
        QVERIFY(!dlg->ChartShown());
        for (int r = 0; r < dlg->dbgKJHis->rowCount(); ++r)
            odd += dlg->dbgKJHis->item(r, 1)->text().left(2).toInt() % 2;
        const QString page = dlg->webStat->toPlainText();
        QCOMPARE(page.count(QStringLiteral("不匹配")), 30 - odd);
        QVERIFY(page.contains(QStringLiteral("共计:30个开奖结果, 其中有:%1 个匹配").arg(odd)));
        dlg->btnOneFltCancel->click();
    });
    int32_t min = -1, max = -1;
    QCOMPARE(WindowHooks().FltAssistantHtml(provider, "首号奇偶", "D|首号:奇", min, max), TDialogAnswer::Cancelled);
    QVERIFY(seen);
    QCOMPARE(provider.Calls, 30);
    QVERIFY(log.Texts.isEmpty());
}

void AssistantsTest::positionTrendOpensTheAssistantForThePosition() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TfraBitChip* frame = w->fraBitChip1;
    QVERIFY(frame->btnStat[2]->isEnabled());
    frame->btnStat[2]->click();
    QCOMPARE(frame->StatPosition(), 2);
    frame->pmStat->hide();
    // Each item charts the second number of every draw of the window.
    const struct {
        const char* Item;
        int (*Value)(int n);
    } items[] = {
        {"号码走势", [](int n) { return n; }},
        {"尾数走势", [](int n) { return n % 10; }},
        {"奇偶走势", [](int n) { return n % 2; }},
        {"质合走势", [](int n) { return n < 64 && ((PrimeCodeSet >> n) & 1) ? 1 : 0; }},
        {"012路走势", [](int n) { return n % 3; }},
        {"尾数大小", [](int n) { return n % 10 >= 5 ? 1 : 0; }},
    };
    QCOMPARE(frame->pmStat->actions().size(), static_cast<qsizetype>(std::size(items)));
    for (qsizetype i = 0; i < frame->pmStat->actions().size(); ++i) {
        QAction* act = frame->pmStat->actions()[i];
        QCOMPARE(act->text(), QString::fromUtf8(items[i].Item));
        bool seen = false;
        WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* dlg) {
            TCloseOnExit closer{dlg};
            seen = true;
            QCOMPARE(dlg->lblFltName->text(), QStringLiteral("第2位 (%1)").arg(act->text()));
            QCOMPARE(dlg->StatTitle(), QStringLiteral("第2位-%1").arg(act->text()));
            QCOMPARE(dlg->HelpContext(), 0);
            QVERIFY(dlg->ChartShown());
            QCOMPARE(dlg->dbgKJHis->rowCount(), 30);
            QList<int> expected;
            for (int r = 0; r < dlg->dbgKJHis->rowCount(); ++r)
                expected << items[i].Value(
                    dlg->dbgKJHis->item(r, 1)->text().split(QLatin1Char(' '), Qt::SkipEmptyParts).at(1).toInt());
            QCOMPARE(ChartValues(dlg), expected);
            const TFigures f = FiguresOf(expected);
            QCOMPARE(dlg->lblFltMin->text(), QString::number(f.Min));
            QCOMPARE(dlg->lblFltMax->text(), QString::number(f.Max));
            // For looking at only: nothing to hand back.
            QVERIFY(dlg->btnOneFltOk->isHidden());
            if (i == 0) Shot(dlg, QStringLiteral("flt-assistant-position.png"));
            dlg->btnOneFltCancel->click();
        });
        act->trigger();
        QVERIFY2(seen, items[i].Item);
    }
    QVERIFY(log.Texts.isEmpty());
}

void AssistantsTest::pluginAssistantCallGetsTheRange() {
    TMessageLog log;
    TMainRunFixture run;
    WriteIni(run.Folder, "[过滤插件]\r\n" + SumRangeRegistration());
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    ShowFilterTab(w, TFilterTab::Plugins);
    QCOMPARE(static_cast<int>(w->DllRows.size()), 1);
    TFilterRow& row = w->DllRows[0];
    TickRow(row);
    TFigures f;
    bool seen = false;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        QVERIFY(dlg->lblFltName->text().startsWith(QStringLiteral("SumRange和值范围 (号码和值")));
        f = FiguresOf(GridSums(dlg));
        QCOMPARE(ChartValues(dlg), GridSums(dlg));
        dlg->btnOneFltOk->click();
    });
    Click(row.RowButton);
    QVERIFY(seen);
    QVERIFY(f.Max > 0);
    QCOMPARE(row.RowEdit->text(), QStringLiteral("K|%1-%2").arg(f.Min).arg(f.Max));
}

void AssistantsTest::pluginAssistantLeavesOutADamagedDraw() {
    TMessageLog log;
    TMainRunFixture run;
    WriteIni(run.Folder, "[过滤插件]\r\n" + SumRangeRegistration());
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    TStatHistory history;
    history.Load(*dmLottery, CurLottery);
    // A draw in the middle of the window was typed in wrongly.
    std::string issue = history.GetPrevIssue(CurIssue);
    for (int i = 0; i < 5; ++i) issue = history.GetPrevIssue(issue);
    const std::string bad = "01 0x 03 04 05 06";
    QVERIFY(DamageStoredDraw(issue, bad));

    ShowFilterTab(w, TFilterTab::Plugins);
    TFilterRow& row = w->DllRows[0];
    TickRow(row);
    TFigures f;
    bool seen = false;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        // Every other draw of the window is charted; the damaged one is not.
        QCOMPARE(dlg->dbgKJHis->rowCount(), 30);
        QList<int> sums;
        for (int r = 0; r < dlg->dbgKJHis->rowCount(); ++r)
            if (dlg->dbgKJHis->item(r, 0)->text() != QString::fromStdString(issue)) sums << GridSums(dlg)[r];
        QCOMPARE(sums.size(), 29);
        QCOMPARE(ChartValues(dlg), sums);
        f = FiguresOf(sums);
        QCOMPARE(dlg->lblFltMin->text(), QString::number(f.Min));
        QCOMPARE(dlg->lblFltMax->text(), QString::number(f.Max));
        QVERIFY(dlg->btnOneFltOk->isEnabled());
        dlg->btnOneFltOk->click();
    });
    Click(row.RowButton);
    QVERIFY(seen);
    QCOMPARE(row.RowEdit->text(), QStringLiteral("K|%1-%2").arg(f.Min).arg(f.Max));
    // One warning, naming the draw.
    QVERIFY2(log.Texts.size() == 1, qPrintable(log.Texts.join(QStringLiteral("\n----\n"))));
    QVERIFY2(log.Texts[0].contains(QStringLiteral("第 %1 期开奖结果有误（%2）")
                                       .arg(QString::fromStdString(issue), QString::fromStdString(bad))),
             qPrintable(log.Texts[0]));
}

void AssistantsTest::betAssistantShowsThePositionsOfTheLottery() {
    TMessageLog log;
    TMainRunFixture run;
    WriteIni(run.Folder, "[SYSTEM]\r\nCurLotteryID=2\r\n");
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    QCOMPARE(CurLottery.LotteryID, 2);
    QAction* act = w->Action(QStringLiteral("actChipAssistant"));
    QVERIFY(act->isEnabled());
    act->trigger();
    TfrmChipAssistant* a = TfrmChipAssistant::Instance();
    QVERIFY(a);
    QVERIFY(QTest::qWaitForWindowExposed(a));
    QCOMPARE(a->windowTitle(), QStringLiteral("投注助手"));
    QCOMPARE(a->lblHeader->text(), QStringLiteral("投注助手"));
    QStringList groups;
    for (int i = 0; i < a->grpbarList->count(); ++i) groups << a->grpbarList->itemText(i);
    QCOMPARE(groups, (QStringList{QStringLiteral("全部号码"), QStringLiteral("第一位号码"), QStringLiteral("第二位号码"),
                                  QStringLiteral("第三位号码"), QStringLiteral("第四位号码"),
                                  QStringLiteral("第五位号码")}));
    // Started on the trend of every position.
    QCOMPARE(a->StatKind(), 11010);
    QCOMPARE(a->StatTitle(), QStringLiteral("号码走势图"));
    QVERIFY(a->ChartShown());
    QVERIFY(a->Chart1->PointCount(0) > 0);
    QCOMPARE(a->lblInfo->text(), QStringLiteral("感谢您使用Quorva软件！"));
    Shot(a, QStringLiteral("chip-assistant.png"));

    // A position's parity trend: the legend names the two lines.
    a->grpbarList->setCurrentIndex(1);
    auto* odd = a->findChild<QToolButton*>(QStringLiteral("btn_actZstCodeOdd1"));
    QVERIFY(odd);
    QTest::mouseClick(odd, Qt::LeftButton);
    QCOMPARE(a->StatKind(), 11021);
    QCOMPARE(a->lblInfo->text(), QStringLiteral("实线表示号码奇偶特征值 虚线表示号码值"));
    QVERIFY(a->Chart1->PointCount(1) > 0);
    const struct {
        const char* Action;
        int Kind;
        const char* Legend;
    } legends[] = {{"btn_actZstCodeLarge1", 11031, "实线表示号码大小特征值 虚线表示号码值"},
                   {"btn_actZstCodePrime1", 11041, "实线表示号码质合特征值 虚线表示号码值"},
                   {"btn_actZstCode1", 11011, "感谢您使用Quorva软件！"}};
    for (const auto& l : legends) {
        QTest::mouseClick(a->findChild<QToolButton*>(QString::fromLatin1(l.Action)), Qt::LeftButton);
        QCOMPARE(a->StatKind(), l.Kind);
        QCOMPARE(a->lblInfo->text(), QString::fromUtf8(l.Legend));
    }

    // Opened again: the same window, back on every position.
    act->trigger();
    QCOMPARE(TfrmChipAssistant::Instance(), a);
    QCOMPARE(a->StatKind(), 11010);
    QCOMPARE(a->grpbarList->currentIndex(), 0);

    // Another lottery: shown again, the window has its six positions.
    WhenModal<TfrmLotterySelect>([](TfrmLotterySelect* dlg) {
        TCloseOnExit closer{dlg};
        QTreeWidgetItem* national = dlg->tvwLottery->topLevelItem(0);
        for (int i = 0; i < national->childCount(); ++i)
            if (national->child(i)->text(0) == QStringLiteral("双色球")) dlg->tvwLottery->setCurrentItem(national->child(i));
        dlg->OkClick();
    });
    w->Action(QStringLiteral("actFileLotteryType"))->trigger();
    QCOMPARE(CurLottery.ZoneA.KjBaseCodeCount, 6);
    act->trigger();
    QCOMPARE(TfrmChipAssistant::Instance(), a);
    QCOMPARE(a->grpbarList->count(), 7);
    QCOMPARE(a->grpbarList->itemText(6), QStringLiteral("第六位号码"));
    QVERIFY(a->findChild<QToolButton*>(QStringLiteral("btn_actZstCodePrime6")));
    QCOMPARE(a->StatKind(), 11010);
    QVERIFY(log.Texts.isEmpty());
}

// The main window keeps one 投注助手. Open while the user chooses another
// lottery, types in its draws or moves the current issue, it shows that
// lottery's issues, the groups of its positions and the trend shown over
// them, as a window made then does; the trend of a position the lottery
// does not have gives way to the trend of every position.
void AssistantsTest::betAssistantFollowsTheLottery() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    QCOMPARE(w->lblLotteryName->text(), QStringLiteral("双色球"));
    w->Action(QStringLiteral("actChipAssistant"))->trigger();
    TfrmChipAssistant* a = TfrmChipAssistant::Instance();
    QVERIFY(a);
    const auto click = [a](const char* action) {
        auto* b = a->findChild<QToolButton*>(QString::fromLatin1(action));
        QVERIFY2(b, action);
        QTest::mouseClick(b, Qt::LeftButton);
    };
    // The parity trend of the sixth number.
    a->grpbarList->setCurrentIndex(6);
    click("btn_actZstCodeOdd6");
    QCOMPARE(a->StatKind(), 11026);
    const QString ssq = LotteryState(a);
    QCOMPARE(ssq, FreshState(11026));
    const QString year = QString::number(QDate::currentDate().year());
    const auto issue = [&year](const char* n) { return year + QLatin1String(n); };

    // 双色球 → 大乐透 while open: five positions, so the trend of every one.
    ChooseLottery(w, QStringLiteral("大乐透"));
    QVERIFY(a->isVisible());
    QCOMPARE(a->grpCode.size(), 6);
    QCOMPARE(a->StatKind(), 11010);
    QCOMPARE(LotteryState(a), FreshState(11010));
    QVERIFY(a->Chart1->PointCount(0) > 0);

    // The first number's parity, then 七乐彩 with three draws typed in: the
    // same trend over the two draws before the current issue.
    a->grpbarList->setCurrentIndex(1);
    click("btn_actZstCodeOdd1");
    ChooseLottery(w, QStringLiteral("七乐彩"));
    TypeDraws(w, {"001", "002", "003"}, QStringLiteral("01 05 09 14 22 27 30"));
    QCOMPARE(a->grpCode.size(), 8);
    QCOMPARE(a->StatKind(), 11021);
    QCOMPARE(a->cbxIssueMax->currentText(), issue("002"));
    QCOMPARE(a->Chart1->PointCount(0), 2);
    QVERIFY2(a->Chart1->PointLabel(0, 1).endsWith(QStringLiteral("002")), qPrintable(a->Chart1->PointLabel(0, 1)));
    QCOMPARE(LotteryState(a), FreshState(11021));

    // The current issue moved back in the main window: one draw before it.
    w->cbxIssue->setCurrentIndex(w->cbxIssue->findText(issue("002")));
    QCOMPARE(a->cbxIssueMax->currentText(), issue("001"));
    QCOMPARE(a->Chart1->PointCount(0), 1);
    QCOMPARE(LotteryState(a), FreshState(11021));

    // And back to 双色球: its six positions and the same trend over its draws.
    ChooseLottery(w, QStringLiteral("双色球"));
    QCOMPARE(a->grpCode.size(), 7);
    QCOMPARE(LotteryState(a), FreshState(11021));
    a->grpbarList->setCurrentIndex(6);
    click("btn_actZstCodeOdd6");
    QCOMPARE(LotteryState(a), ssq);
    QVERIFY2(log.Texts.isEmpty(), qPrintable(log.Texts.join(QLatin1Char('|'))));
}

void AssistantsTest::smartSelectionProposesAndSelects() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    auto* smart = w->fraChipCode1->findChild<QPushButton*>(QStringLiteral("btnSmart"));
    QVERIFY(smart && smart->isEnabled());
    QVERIFY(w->Action(QStringLiteral("actCodeSmart"))->isEnabled());

    TStatHistory history;
    history.Load(*dmLottery, CurLottery);
    const QString expected = QString::fromStdString(TSmartChip::GoldenSection(history, CurIssue, 20, 9));
    const QStringList numbers = expected.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY(!numbers.isEmpty());

    bool seen = false, history1 = false;
    WhenModal<TfrmSmartChip>([&](TfrmSmartChip* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("智能选号"));
        QVERIFY(dlg->rdbChipType1->isChecked());
        QCOMPARE(dlg->cbxIssueCount->currentText(), QStringLiteral("20"));
        QCOMPARE(dlg->tkbChip1->value(), 5);
        // The spiral methods have no parameters.
        dlg->rdbChipType2->click();
        QVERIFY(!dlg->grpConfig->isEnabled());
        QCOMPARE(dlg->GetCodes(),
                 QString::fromStdString(TSmartChip::SpiralHotCodes(history, CurIssue, true)));
        dlg->rdbChipType3->click();
        QVERIFY(!dlg->grpConfig->isEnabled());
        dlg->rdbChipType1->click();
        QVERIFY(dlg->grpConfig->isEnabled());
        QCOMPARE(dlg->GetCodes(), expected);
        // The track bar's position + 4 numbers are asked for; the issue count
        // is the window of draws.
        dlg->tkbChip1->setValue(1);
        dlg->cbxIssueCount->setCurrentText(QStringLiteral("10"));
        QCOMPARE(dlg->GetCodes(), QString::fromStdString(TSmartChip::GoldenSection(history, CurIssue, 10, 5)));
        dlg->tkbChip1->setValue(5);
        dlg->cbxIssueCount->setCurrentText(QStringLiteral("20"));
        Shot(dlg, QStringLiteral("smart-chip.png"));

        // 历史命中: the bet assistant view of the method, without 返回设置.
        WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* a) {
            TCloseOnExit closer{a};
            history1 = true;
            QCOMPARE(a->windowTitle(), QStringLiteral("投注助手"));
            QCOMPARE(a->lblHeader->text(), QStringLiteral("智能选号"));
            QVERIFY(a->btnOneFltOk->isHidden());
            QCOMPARE(a->lblFltName->text(), QStringLiteral("黄金分割选号 ([20,5])"));
            QCOMPARE(a->Chart1->PointCount(0), 30);
            for (int v : ChartValues(a)) QVERIFY(v >= 0 && v <= 6);
            Shot(a, QStringLiteral("chip-history.png"));
            a->btnOneFltCancel->click();
        });
        dlg->btnChipHis1->click();
        dlg->btnOK->click();
    });
    Click(smart);
    QVERIFY(seen && history1);
    QCOMPARE(w->fraChipCode1->GetSelectedCount(), numbers.size());
    for (const QString& n : numbers) QVERIFY2(w->fraChipCode1->IsCodeSelected(n.toInt()), qPrintable(n));

    // 关 闭 leaves the grid as it was.
    WhenModal<TfrmSmartChip>([](TfrmSmartChip* dlg) {
        TCloseOnExit closer{dlg};
        dlg->rdbChipType2->click();
        dlg->btnClose->click();
    });
    Click(smart);
    QCOMPARE(w->fraChipCode1->GetSelectedCount(), numbers.size());
    QVERIFY(log.Texts.isEmpty());
}


void AssistantsTest::lotteryWithoutDrawsSaysSoInEveryWindow() {
    // 七乐彩 ships without draws: every statistics window, assistant and the
    // history validation a new user of it opens says there is no history and
    // where to get it, and shows no figure (no 0 of nothing, no 99999).
    const auto noHistory = [](const char* what) {
        return QStringLiteral("历史数据不存在：当前彩票还没有开奖数据，无法%1！\r\n"
                              "请先通过“数据维护”录入或导入开奖数据，或通过“在线升级”下载历史数据。")
            .arg(QString::fromUtf8(what));
    };
    // The page pane shows the notice (its caption is the title) and no digit.
    const auto saysWhy = [&](TfrmStat* s, const char* what) {
        QVERIFY2(!s->ChartShown(), qPrintable(s->StatTitle()));
        QString text = s->webStat->toPlainText();
        QVERIFY2(text.contains(noHistory(what).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))),
                 qPrintable(text));
        // The caption may name the user's parameters ("[20,5]", "第1位").
        text.remove(s->StatTitle());
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\d"))), qPrintable(text));
    };
    TMessageLog log;
    TMainRunFixture run;
    WriteIni(run.Folder, "[SYSTEM]\r\nCurLotteryID=3\r\n");
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    QCOMPARE(QString::fromStdString(CurLottery.LotteryName), QStringLiteral("七乐彩"));

    // 过滤助手 from the 号码和值 row of 常用过滤.
    TfrmCommFltBase* frame = w->CommFrame;
    const int row = CommRow(frame, QStringLiteral("号码和值"));
    QVERIFY(row > 0);
    bool seen = false;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        saysWhy(dlg, "统计");
        for (QLabel* l : {dlg->lblFltMin, dlg->lblFltMax, dlg->lblFltAvg, dlg->MinChange, dlg->MaxChange, dlg->AvgChange})
            QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName() + QLatin1Char('=') + l->text()));
        QCOMPARE(dlg->dbgKJHis->rowCount(), 0);
        QVERIFY(!dlg->btnOneFltOk->isEnabled());
        Shot(dlg, QStringLiteral("flt-assistant-no-draws.png"));
        dlg->btnOneFltCancel->click();
    });
    Click(frame->lblCommFlt[row]);
    QVERIFY(seen);

    // 投注助手 from 数据图表: the trend of every position, then one position.
    w->Action(QStringLiteral("actChipAssistant"))->trigger();
    TfrmChipAssistant* chip = TfrmChipAssistant::Instance();
    QVERIFY(chip);
    saysWhy(chip, "统计");
    chip->grpbarList->setCurrentIndex(1);
    QTest::mouseClick(chip->findChild<QToolButton*>(QStringLiteral("btn_actZstCodeOdd1")), Qt::LeftButton);
    saysWhy(chip, "统计");
    chip->close();

    // 开奖数据分析: a table, a count chart and the omission table.
    w->Action(QStringLiteral("actDataStatView"))->trigger();
    TfrmKJStat* kj = TfrmKJStat::Instance();
    QVERIFY(kj);
    for (const char* action : {"btn_actCommCodeSum", "btn_actZstOddCount", "btn_actCodeMiss", "btn_actFollow"}) {
        auto* b = kj->findChild<QToolButton*>(QString::fromLatin1(action));
        QVERIFY2(b, action);
        QTest::mouseClick(b, Qt::LeftButton);
        saysWhy(kj, "统计");
    }
    Shot(kj, QStringLiteral("stat-window-no-draws.png"));
    // 网页生成 over no draw writes no page of notices and empty charts.
    log.Texts.clear();
    Click(kj->btnCreateWWW);
    QCOMPARE(log.Texts, QStringList{noHistory("生成网页")});
    QVERIFY(!QFileInfo::exists(TfrmKJStat::ExportFolder() + QStringLiteral("qv0.htm")));
    kj->close();

    // 遗漏数据统计 says the history may not exist, and lists nothing.
    w->Action(QStringLiteral("actCodeLostStat"))->trigger();
    TfrmDataStat* lost = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TfrmDataStat*>(t); d && d->isVisible()) lost = d;
    QVERIFY(lost);
    lost->tvwStat->setCurrentItem(lost->tvwStat->topLevelItem(1)->child(0));  // 号码和值
    log.Texts.clear();
    Click(lost->btnQuery);
    QCOMPARE(log.Texts, QStringList{QStringLiteral("统计出错，可能存在错误历史数据或历史数据不存在!")});
    QCOMPARE(lost->ZurListView1->topLevelItemCount(), 0);
    lost->close();

    // 总容错助手 over the ticked 号码和值 row.
    frame->chkComm[row]->setChecked(true);
    seen = false;
    WhenModal<TfrmFltErrAssistant>([&](TfrmFltErrAssistant* a) {
        TCloseOnExit closer{a};
        seen = true;
        saysWhy(a, "统计容错");
        QVERIFY(a->lblFltMin->text().isEmpty() && a->lblFltMax->text().isEmpty());
        QCOMPARE(a->grdIssue->rowCount(), 0);
        // No range of no draw to hand back.
        QVERIFY(!a->btnReturn->isEnabled());
        Click(a->btnClose);
    });
    w->Action(QStringLiteral("actTotalTolAssistant"))->trigger();
    QVERIFY(seen);

    // 号码分布统计 over 历史数据: said, and no total of nothing.
    seen = false;
    WhenModal<TfrmResultStat>([&](TfrmResultStat* r) {
        TCloseOnExit closer{r};
        seen = true;
        r->RzComboBox1->setCurrentIndex(1);
        log.Texts.clear();
        Click(r->btnQuery);
        QCOMPARE(log.Texts, QStringList{noHistory("统计")});
        QVERIFY(r->edtTotalNum->text().isEmpty());
        r->reject();
    });
    w->Action(QStringLiteral("actCodeDistStat"))->trigger();
    QVERIFY(seen);

    // 智能选号 from the number grid proposes nothing it never counted; its
    // 历史命中 view says why too.
    auto* smart = w->fraChipCode1->findChild<QPushButton*>(QStringLiteral("btnSmart"));
    QVERIFY(smart && smart->isEnabled());
    const int selected = w->fraChipCode1->GetSelectedCount();
    seen = false;
    bool hits = false;
    WhenModal<TfrmSmartChip>([&](TfrmSmartChip* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* a) {
            TCloseOnExit closer{a};
            hits = true;
            saysWhy(a, "统计");
            a->btnOneFltCancel->click();
        });
        dlg->btnChipHis1->click();
        log.Texts.clear();
        dlg->btnOK->click();
    });
    Click(smart);
    QVERIFY(seen && hits);
    QCOMPARE(log.Texts, QStringList{noHistory("智能选号")});
    QCOMPARE(w->fraChipCode1->GetSelectedCount(), selected);

    // 位势选号's 图 menu: a position's trend over no draw.
    TfraBitChip* bits = w->fraBitChip1;
    QVERIFY(bits->btnStat[1]->isEnabled());
    bits->btnStat[1]->click();
    bits->pmStat->hide();
    seen = false;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant* a) {
        TCloseOnExit closer{a};
        seen = true;
        saysWhy(a, "统计");
        a->btnOneFltCancel->click();
    });
    bits->pmStat->actions().first()->trigger();
    QVERIFY(seen);

    // 历史生成 behind a condition dialog: the history tab says why it lists
    // nothing, and 生成 says so again instead of asking for a ticked draw.
    TFilterRow& tail = RowOf(w, QStringLiteral("尾数类型过滤"));
    TickRow(tail);
    seen = false;
    bool opened = false;
    OpenRowDialog<TfrmGwType>(tail, [&](TfrmGwType* dlg) {
        opened = true;
        QVERIFY2(dlg->HisCondButton()->isEnabled(), qPrintable(dlg->HisCondButton()->toolTip()));
        WhenModal<TfrmHisCondFace>([&](TfrmHisCondFace* f) {
            seen = true;
            QCOMPARE(f->lvwRec->topLevelItemCount(), 0);
            QVERIFY(!f->lblNoDraw->isHidden());
            QCOMPARE(f->lblNoDraw->text(),
                     noHistory("生成过滤条件").replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            f->chkValue->Box(0)->setChecked(true);
            log.Texts.clear();
            Click(f->btnGenerate);
            QCOMPARE(log.Texts, QStringList{noHistory("生成过滤条件")});
            QCOMPARE(f->lstFilter->count(), 0);
            Click(f->btnCancel);
        });
        dlg->chkCount[0]->setChecked(true);
        Click(dlg->HisCondButton());
        Click(dlg->btnClose);
    });
    QVERIFY(opened);
    QVERIFY2(seen, qPrintable(log.Texts.join(QLatin1Char('|'))));

    // 容错助手 of one filter's dialog: no range of no draw to hand back.
    TFilterRow& parity = RowOf(w, QStringLiteral("和值奇偶过滤"));
    TickRow(parity);
    bool tolSeen = false;
    opened = false;
    OpenRowDialog<TfrmFltHzJo>(parity, [&](TfrmFltHzJo* dlg) {
        TCloseOnExit closer{dlg};
        opened = true;
        dlg->SetConditionText(QStringLiteral("K|YYYYYYn:号码和值:偶数"));
        WhenModal<TfrmFltErrAssistant>([&](TfrmFltErrAssistant* a) {
            TCloseOnExit closer{a};
            tolSeen = true;
            saysWhy(a, "统计容错");
            QVERIFY(!a->btnReturn->isEnabled());
            Click(a->btnClose);
        });
        Click(dlg->ErrAssistantButton());
        Click(dlg->btnClose);
    });
    QVERIFY(opened);
    QVERIFY(tolSeen);

    // 历史排除过滤 excludes by a draw before the issue bet on: with none it
    // says why instead of adding a line that names no draw.
    TFilterRow& hisItem = RowOf(w, QStringLiteral("历史排除过滤"));
    TickRow(hisItem);
    seen = false;
    OpenRowDialog<TfrmFltHisItem>(hisItem, [&](TfrmFltHisItem* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        QCOMPARE(dlg->cbxHisIssue->count(), 0);
        QCOMPARE(dlg->lblInfo->text(), noHistory("设置历史排除条件"));
        log.Texts.clear();
        Click(dlg->btnAdd);
        Click(dlg->btnAddAllItem);
        QCOMPARE(log.Texts, (QStringList{noHistory("设置历史排除条件"), noHistory("设置历史排除条件")}));
        QCOMPARE(dlg->LineCount(), 0);
        Click(dlg->btnClose);
    });
    QVERIFY(seen);

    // 冷温热号过滤 counts the draws before the issue: no class of nothing,
    // and the note says why.
    TFilterRow& hot = RowOf(w, QStringLiteral("冷温热号过滤"));
    TickRow(hot);
    seen = false;
    OpenRowDialog<TfrmFltHotCode>(hot, [&](TfrmFltHotCode* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        QCOMPARE(dlg->lblHisNote->text(), noHistory("按冷温热号过滤"));
        for (QLineEdit* e : dlg->edtCode) QVERIFY(e->text().isEmpty());
        QCOMPARE(dlg->dbgKJHis->rowCount(), 0);
        Click(dlg->btnClose);
    });
    QVERIFY(seen);

    // 开奖记录过滤 judges by the draws of its own range: without any it
    // removes no bet, which the note says, and a range still has to be one.
    TFilterRow& record = RowOf(w, QStringLiteral("开奖记录过滤"));
    TickRow(record);
    seen = false;
    OpenRowDialog<TfrmFltKjRecord>(record, [&](TfrmFltKjRecord* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        QCOMPARE(dlg->lblHisNote->text(),
                 QStringLiteral("注意：当前彩票还没有开奖数据，按开奖记录过滤不会滤除任何投注。\r\n"
                                "请先通过“数据维护”录入或导入开奖数据，或通过“在线升级”下载历史数据。"));
        QCOMPARE(dlg->dbgKJHis->rowCount(), 0);
        log.Texts.clear();
        Click(dlg->btnOK);
        QCOMPARE(log.Texts, QStringList{QStringLiteral("对不起，期号范围设置错误：期号范围缺少起始期号。")});
        dlg->cbxIssueMin->setCurrentText(QStringLiteral("2026001"));
        dlg->cbxIssueMax->setCurrentText(QStringLiteral("2026050"));
        dlg->chkDis[0]->setChecked(true);
        log.Texts.clear();
        Click(dlg->btnOK);
        QVERIFY2(log.Texts.isEmpty(), qPrintable(log.Texts.join(QLatin1Char('|'))));
    });
    QVERIFY(seen);
    QCOMPARE(record.RowEdit->text(), QStringLiteral("2026001-2026050;D0;"));

    // 二奖缩水校验's 历史命中统计: no issue to choose, and no row of nothing.
    QAction* pair = w->Action(QStringLiteral("actValidate26"));
    QVERIFY(pair && pair->isEnabled());
    seen = false;
    WhenModal<TfrmValidate26>([&](TfrmValidate26* dlg) {
        TCloseOnExit closer{dlg};
        seen = true;
        dlg->pageFlt->setCurrentIndex(TfrmValidate26::kPageHistory);
        QCOMPARE(dlg->cbxIssueMin->count(), 0);
        log.Texts.clear();
        Click(dlg->btnHisStat);
        QCOMPARE(log.Texts, QStringList{noHistory("统计")});
        QCOMPARE(dlg->ZurListView1->topLevelItemCount(), 0);
        dlg->reject();
    });
    pair->trigger();
    QVERIFY(seen);

    // ② 操作列表 → 历史开奖校验: no issue to name, so no "第期到第期".
    w->Action(QStringLiteral("actFltValidateHistory"))->trigger();
    TfrmFltValidate* form = TfrmFltValidate::Existing();
    QVERIFY(form);
    log.Texts.clear();
    Click(form->btnValidate[3]);
    QCOMPARE(log.Texts, QStringList{noHistory("校验")});
    Click(form->btnClose);
}

QTEST_MAIN(AssistantsTest)
#include "assistants_test.moc"
