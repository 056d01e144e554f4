// Condition dialogs opened from the main window's filter rows: the frame
// (tolerance, simulation, 调出/保存, range bus), the list editor, the
// 和值奇偶 and 尾数类型 dialogs, the registry behind the rows' "…", and
// plug-in rows with their own dialogs.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QtTest>

#include "chip/chip_file.h"
#include "common/range_bus.h"
#include "filter/condition_dialogs.h"
#include "filter/frm_flt_hz_jo.h"
#include "filter/frm_gw_type.h"
#include "filter/hz_jo_filter.h"
#include "condition_dialog_test_util.h"

using namespace vek;
using namespace vek::test;

class ConditionDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void rowEditorsFollowTheRegistry();
};

void ConditionDialogsTest::rowEditorsFollowTheRegistry() {
    TMessageLog log;
    TMainRunFixture run;
    TfrmMain* w = run.Start();
    QVERIFY2(w, qPrintable(run.Error()));
    // Kinds with a dialog have their "…" enabled, the others not.
    QVERIFY(RowOf(w, QStringLiteral("和值奇偶过滤")).RowButton->isEnabled());
    QVERIFY(RowOf(w, QStringLiteral("尾数类型过滤")).RowButton->isEnabled());
    QVERIFY(!RowOf(w, QStringLiteral("号码和值过滤")).RowButton->isEnabled());
    QVERIFY(HasConditionDialog(" 和值奇偶过滤 "));

    TFilterRow& row = RowOf(w, QStringLiteral("和值奇偶过滤"));
    TickRow(row);
    OpenRowDialog<TfrmFltHzJo>(row, [](TfrmFltHzJo* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("和值奇偶过滤"));
        for (int i = 0; i < 3; ++i) dlg->chkTeam[i]->setChecked(true);
        dlg->rdbEven->setChecked(true);
        dlg->AddClick();
        dlg->btnOK->click();
    });
    QCOMPARE(row.RowEdit->text(), QStringLiteral("K|YYYnnnn:号码和值:偶数"));
}

QTEST_MAIN(ConditionDialogsTest)
#include "condition_dialogs_test.moc"
