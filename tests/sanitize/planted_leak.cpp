// A window test of the sanitizer build that loses a block on purpose.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "app/common/frm_progress.h"
#include "engine/common/paths.h"
#include "lose_block.h"

using namespace vek;

class PlantedLeakTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ProgramFolder::Set(m_dir.path().toStdString()); }

    // A program window shown offscreen, as the window tests do: the
    // platform plug-in, fonts and the threads they start are all there when
    // the leak check runs.
    void windowShownThenBlockLost() {
        TfrmProgress dlg;
        dlg.SetMax(10);
        dlg.SetInfo(QStringLiteral("正在过滤..."));
        dlg.SetPos(0);
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.SetPos(10, true);
        test::LoseBlock();
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(PlantedLeakTest)
#include "planted_leak.moc"
