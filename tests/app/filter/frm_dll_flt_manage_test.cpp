// The plug-in manager on the real sample plug-ins: the list as registered,
// adding a file (and refusing files that are no plug-in of the mode), order
// and removal, saving on OK only, and loading nothing but the chosen file.

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "app/filter/frm_dll_flt_manage.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"

#include "../chip/widget_test_util.h"  // Shot
#include "../main/program_test_util.h"  // TMainRunFixture, TMessageLog, GenerateBets
#include "app/main/frm_main.h"

using namespace vek;
using namespace vek::test;

namespace {

// The directory macro must expand to a string literal, because it is joined to "/" at compile
// time. The name goes in without its suffix: sum_range becomes <dir>/sum_range.so.
QString Plugin(const QString& name) { return QStringLiteral(VEK_TEST_PLUGIN_DIR "/") + name + ".so"; }

// Answers every message box with OK and keeps what it said.
class Messages {
public:
    // The hook captures this, so the object has to stay in place for as long as the hook is set.
    // SetMessageHook hands back the hook it replaces, which is kept for the destructor.
    Messages() {
        m_previous = TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            texts << r.text;
            icons << r.icon;
            return QMessageBox::Ok;
        });
    }
    // Puts the former hook back; otherwise later message boxes would call into a destroyed object.
    ~Messages() { TShareFuncUi::SetMessageHook(m_previous); }
    // Filled together with icons, so texts[i] and icons[i] belong to the same box.
    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    TShareFuncUi::MessageHook m_previous;
};

// The manager with its open dialog answered by the test.
class Manager : public TfrmDllFltManage {
public:
    // What the dialog "returns". Left empty, it stands for a dialog the user cancelled.
    QString chosen;
    // Counts the calls, so a test can tell "asked and got nothing" from "never asked".
    int asked = 0;

protected:
    QString ChoosePluginFile() override {
        ++asked;
        return chosen;
    }
};

// Looks for the path in the kernel's list of files mapped into this process (Linux), where a
// loaded shared library appears under its full path. Libraries that were loaded and released again
// are no longer listed.
bool Mapped(const QString& path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return QString::fromUtf8(maps.readAll()).contains(path);
}

// A cell without an item reads as an empty string, so a wrong row or column fails the comparison
// instead of crashing the test.
QString Cell(const TfrmDllFltManage& dlg, int row, int col) {
    const QTableWidgetItem* item = dlg.sgrdDllFlt->item(row, col);
    return item ? item->text() : QString();
}

}  // namespace

// One object runs all the tests, so m_dir and the files copied into it last from one test to the
// next; init removes only vek.ini. A test that needs another file absent must remove it itself.
class FrmDllFltManageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Dialogs get this as a raw pointer. WriteIni and init replace the object, so call WriteIni
    // before SetIni: a pointer taken earlier would dangle.
    std::unique_ptr<TExtIniFile> m_ini;

    QString File(const QString& name) const { return m_dir.path() + "/" + name; }
    // Opened without text translation, so the \r\n line ends come back exactly as saved. A missing
    // file reads as empty.
    QByteArray IniBytes() const {
        QFile f(File("vek.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The ini object is built anew after the file is written, so it cannot carry over anything
    // from the earlier content.
    void WriteIni(const std::string& text) {
        WriteFileAtomic(File("vek.ini").toStdString(), text);
        m_ini = std::make_unique<TExtIniFile>(File("vek.ini").toStdString());
    }

private slots:
    // QtTest calls this before every test function and before each data row, so each starts with
    // no registrations.
    void init() {
        QVERIFY(m_dir.isValid());
        // Relative plug-in paths are resolved against this folder, which is why the tests expect
        // "bad.so" to show up as File("bad.so").
        ProgramFolder::Set(m_dir.path().toStdString());
        QFile::remove(File("vek.ini"));
        m_ini = std::make_unique<TExtIniFile>(File("vek.ini").toStdString());
    }

    void layoutAndCaptions() {
        TfrmDllFltManage dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("过滤插件管理器"));
        QCOMPARE(dlg.grpDllFlt->title(), QStringLiteral("过滤插件"));
        // The leading blanks belong to the captions and are compared as well.
        const QStringList headers = {" 插件名称", " 版本号", "   开发商", "文件名"};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(dlg.sgrdDllFlt->horizontalHeaderItem(c)->text(), headers[c]);
        QCOMPARE(dlg.sgrdDllFlt->columnWidth(TfrmDllFltManage::colVersion), 60);
        QCOMPARE(dlg.sgrdDllFlt->columnWidth(TfrmDllFltManage::colAuthor), 140);
        // The path column is hidden; the path of the selected row is shown in the read-only edit
        // instead.
        QVERIFY(dlg.sgrdDllFlt->isColumnHidden(TfrmDllFltManage::colFile));
        QVERIFY(dlg.edtDllFilename->isReadOnly());
        QCOMPARE(dlg.btnAdd->text(), QStringLiteral("添加"));
        QCOMPARE(dlg.btnDelete->text(), QStringLiteral("删除"));
        QCOMPARE(dlg.btnOK->text(), QStringLiteral("确定"));
        QCOMPARE(dlg.btnCancel->text(), QStringLiteral("取消"));
        QCOMPARE(dlg.btnHelp->text(), QStringLiteral("帮助"));
    }

    void showsTheModesRegistrationsWithoutLoadingThem() {
        // A text file under a library's name: an attempt to load it could not succeed.
        WriteFileAtomic(File("bad.so").toStdString(), "not a library");
        // The key is the plug-in's name; its value holds version, maker and file, separated by
        // &_&. "short" has only two of the three fields. Each mode has its own section: 过滤插件 for
        // mode 0, 功能插件 for mode 1.
        WriteIni("[过滤插件]\r\n"
                 "Probe=0.9&_&测试&_&" + Plugin("host_probe").toStdString() + "\r\n"
                 "Bad=1&_&a&_&bad.so\r\n"
                 "short=1&_&b\r\n"
                 "[功能插件]\r\n"
                 "注码排序去重=1.0&_&Quorva&_&Com\\FunCom\\bet_sorter.so\r\n");
        Messages messages;
        for (int mode : {0, 1}) {
            TfrmDllFltManage dlg;
            dlg.SetIni(m_ini.get());
            dlg.SetMode(mode);
            dlg.show();
            if (mode == 1) {
                QCOMPARE(dlg.sgrdDllFlt->rowCount(), 1);
                QCOMPARE(Cell(dlg, 0, 0), QStringLiteral("注码排序去重"));
                // The registration has backslashes and a relative path: Com\FunCom\bet_sorter.so
                // must come out as <program folder>/Com/FunCom/bet_sorter.so.
                QCOMPARE(dlg.edtDllFilename->text(), File("Com/FunCom/bet_sorter.so"));
                continue;
            }
            QCOMPARE(dlg.sgrdDllFlt->rowCount(), 3);
            QCOMPARE(Cell(dlg, 0, 0), QStringLiteral("Probe"));
            QCOMPARE(Cell(dlg, 0, 1), QStringLiteral("0.9"));
            QCOMPARE(Cell(dlg, 0, 2), QStringLiteral("测试"));
            // Nothing was clicked yet: showing the dialog has to select the first row by itself,
            // which also fills the file edit.
            QCOMPARE(dlg.SelectedRow(), 0);
            QCOMPARE(dlg.edtDllFilename->text(), Plugin("host_probe"));
            dlg.sgrdDllFlt->selectRow(1);
            QCOMPARE(dlg.edtDllFilename->text(), File("bad.so"));  // relative: in the program folder
            QCOMPARE(Cell(dlg, 2, 0), QStringLiteral("short"));     // shown so it can be removed
        }
        // Listing loads nothing: no load message, no library mapped.
        QVERIFY(messages.texts.isEmpty());
        // Complements the message check: host_probe is a real library, so loading it need not give
        // any message, but while loaded it would be mapped.
        QVERIFY(!Mapped(Plugin("host_probe")));
    }

    void addingAndSavingRoundTrips() {
        // QFile::copy does not create folders, so Com has to exist first. The copy lies inside the
        // program folder so that the saved path can be a relative one.
        QDir().mkpath(File("Com"));
        QVERIFY(QFile::copy(Plugin("sum_range"), File("Com/sum_range.so")));
        // An unrelated section, there to show that saving leaves the rest of the file alone.
        WriteIni("[SYSTEM]\r\nCurLotteryID=1\r\n");
        {
            Manager dlg;
            dlg.SetIni(m_ini.get());
            dlg.SetMode(0);
            dlg.show();
            QCOMPARE(dlg.sgrdDllFlt->rowCount(), 0);
            dlg.chosen = File("Com/sum_range.so");
            QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
            QCOMPARE(dlg.asked, 1);
            QCOMPARE(dlg.sgrdDllFlt->rowCount(), 1);
            // No registration exists yet, so name, version and maker can only have come from the
            // library itself.
            QCOMPARE(Cell(dlg, 0, 0), QStringLiteral("SumRange和值范围"));
            QCOMPARE(Cell(dlg, 0, 1), QStringLiteral("1.0"));
            QCOMPARE(Cell(dlg, 0, 2), QStringLiteral("Quorva Lotto"));
            QCOMPARE(dlg.SelectedRow(), 0);
            QCOMPARE(dlg.edtDllFilename->text(), File("Com/sum_range.so"));
            // Reading the name loaded the chosen file only, and let it go.
            QVERIFY(!Mapped(File("Com/sum_range.so")));
            test::Shot(&dlg, QStringLiteral("plugin-manager.png"));
            QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        // The whole file is compared: [SYSTEM] is unchanged, the new section follows it, and the
        // absolute path that was chosen is stored as Com/sum_range.so, relative to the program
        // folder.
        QCOMPARE(IniText(), QStringLiteral("[SYSTEM]\r\nCurLotteryID=1\r\n"
                                           "[过滤插件]\r\nSumRange和值范围=1.0&_&Quorva Lotto&_&Com/sum_range.so\r\n"));
        // SetMode is not called here, so this also checks that a new dialog starts in filter mode.
        // The relative path just saved must be shown in full again.
        TfrmDllFltManage again;
        again.SetIni(m_ini.get());
        again.show();
        QCOMPARE(again.sgrdDllFlt->rowCount(), 1);
        QCOMPARE(again.edtDllFilename->text(), File("Com/sum_range.so"));
    }

    // Each row is a mode, a file and the start of the expected message. A relative file name is
    // created as a text file by the test; the absolute ones are built samples. The last two rows
    // are valid plug-ins offered to the wrong mode, so being loadable is not enough to be
    // accepted.
    void filesThatAreNoPluginOfTheModeAreNotAdded_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        const QString notAPlugin = QStringLiteral("对不起，您所选择的不是正确的过滤插件文件！");
        QTest::newRow("not a library") << 0 << "text.so" << QStringLiteral("过滤插件没有成功装入!\r\n");
        QTest::newRow("no entry") << 0 << Plugin("no_entry") << notAPlugin;
        QTest::newRow("no execute") << 0 << Plugin("no_execute") << notAPlugin;
        QTest::newRow("function in filter mode") << 0 << Plugin("bet_sorter") << notAPlugin;
        QTest::newRow("filter in function mode") << 1 << Plugin("sum_range") << notAPlugin;
    }
    void filesThatAreNoPluginOfTheModeAreNotAdded() {
        QFETCH(int, mode);
        QFETCH(QString, file);
        QFETCH(QString, message);
        if (!file.startsWith('/')) {
            WriteFileAtomic(File(file).toStdString(), "no library");
            file = File(file);
        }
        Messages messages;
        Manager dlg;
        dlg.SetIni(m_ini.get());
        dlg.SetMode(mode);
        dlg.show();
        dlg.chosen = file;
        QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
        QCOMPARE(dlg.sgrdDllFlt->rowCount(), 0);
        QCOMPARE(messages.texts.size(), 1);
        // Only the beginning is compared, because the load failure message goes on with details
        // after its first line.
        QVERIFY2(messages.texts[0].startsWith(message), qPrintable(messages.texts[0]));
        QCOMPARE(messages.icons[0], QMessageBox::Information);
    }

    void functionPluginsAreAddedInFunctionMode() {
        Manager dlg;
        dlg.SetIni(m_ini.get());
        dlg.SetMode(1);
        dlg.show();
        dlg.chosen = Plugin("bet_sorter");
        QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
        QCOMPARE(dlg.sgrdDllFlt->rowCount(), 1);
        QVERIFY(dlg.SaveList());
        // This plug-in lies outside the program folder, so its path is saved in full.
        QVERIFY(IniText().contains(QStringLiteral("[功能插件]\r\n注码排序去重=1.0&_&Quorva Lotto&_&") + Plugin("bet_sorter")));
    }

    void cancellingTheOpenDialogAddsNothing() {
        Manager dlg;
        dlg.SetIni(m_ini.get());
        dlg.show();
        dlg.chosen.clear();
        Messages messages;
        QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
        // Proves that the button did ask, so the empty list is the result of the cancelled choice
        // and not of a dead button.
        QCOMPARE(dlg.asked, 1);
        QCOMPARE(dlg.sgrdDllFlt->rowCount(), 0);
        QVERIFY(messages.texts.isEmpty());
    }

    void orderAndRemoval() {
        // These libraries do not exist; ordering, removing and saving work on the registrations
        // alone.
        WriteIni("[过滤插件]\r\nA=1&_&a&_&/p/a.so\r\nB=1&_&b&_&/p/b.so\r\nC=1&_&c&_&/p/c.so\r\n");
        TfrmDllFltManage dlg;
        dlg.SetIni(m_ini.get());
        dlg.show();
        // Reads the rows afresh at every call, so each check sees the dialog's current order.
        auto names = [&] {
            QStringList n;
            for (const auto& r : dlg.Rows()) n << QString::fromStdString(r.Name);
            return n.join(',');
        };
        QTest::mouseClick(dlg.btnUp, Qt::LeftButton);  // the first row stays first
        QCOMPARE(names(), QStringLiteral("A,B,C"));
        // A is selected in row 0 and changes places with B, giving B,A,C.
        QTest::mouseClick(dlg.btnDown, Qt::LeftButton);
        QCOMPARE(names(), QStringLiteral("B,A,C"));
        QCOMPARE(dlg.SelectedRow(), 1);  // the selection follows the row
        QCOMPARE(dlg.edtDllFilename->text(), QStringLiteral("/p/a.so"));
        // The first click takes A from row 1 to row 2, giving B,C,A; the second finds it at the
        // end and changes nothing.
        QTest::mouseClick(dlg.btnDown, Qt::LeftButton);
        QTest::mouseClick(dlg.btnDown, Qt::LeftButton);  // the last row stays last
        QCOMPARE(names(), QStringLiteral("B,C,A"));
        QCOMPARE(dlg.SelectedRow(), 2);
        dlg.sgrdDllFlt->selectRow(0);
        QTest::mouseClick(dlg.btnDelete, Qt::LeftButton);
        QCOMPARE(names(), QStringLiteral("C,A"));
        QVERIFY(dlg.SaveList());
        // The order of the keys in the file is the order of the rows, and the removed B is gone
        // from it.
        QCOMPARE(IniText(), QStringLiteral("[过滤插件]\r\nC=1&_&c&_&/p/c.so\r\nA=1&_&a&_&/p/a.so\r\n"));

        dlg.sgrdDllFlt->selectRow(0);
        QTest::mouseClick(dlg.btnDelete, Qt::LeftButton);
        // No row is selected again between the two clicks, so after C is deleted the selection
        // must pass to A for this one to empty the list.
        QTest::mouseClick(dlg.btnDelete, Qt::LeftButton);
        QCOMPARE(dlg.sgrdDllFlt->rowCount(), 0);
        QTest::mouseClick(dlg.btnDelete, Qt::LeftButton);  // nothing selected: nothing happens
        QVERIFY(dlg.SaveList());
        // A new object reads from the disk, which shows that saving an empty list really removed
        // the old keys from the file.
        TExtIniFile reread(File("vek.ini").toStdString());
        QVERIFY(TPluginRegistry::Read(reread, TPluginKind::Filter).empty());
    }

    void cancelLeavesTheRegistrationsAsTheyWere() {
        WriteIni("[过滤插件]\r\nA=1&_&a&_&/p/a.so\r\nB=1&_&b&_&/p/b.so\r\n");
        // Compared byte for byte at the end, so even a rewrite with the same meaning but another
        // layout would fail.
        const QByteArray before = IniBytes();
        Manager dlg;
        dlg.SetIni(m_ini.get());
        dlg.show();
        dlg.chosen = Plugin("sum_range");
        QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
        QTest::mouseClick(dlg.btnUp, Qt::LeftButton);
        dlg.sgrdDllFlt->selectRow(0);
        QTest::mouseClick(dlg.btnDelete, Qt::LeftButton);
        QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(IniBytes(), before);
    }

    // A plug-in already listed, by its file or under its name in another
    // case, is refused with a message naming it: two rows of one name are
    // one key, and 确定 would keep only the later one.
    void aListedPluginIsNotAddedAgain() {
        QDir().mkpath(File("Com"));
        // An earlier test may have left this copy behind, and QFile::copy refuses to overwrite an
        // existing file.
        QFile::remove(File("Com/sum_range.so"));
        QVERIFY(QFile::copy(Plugin("sum_range"), File("Com/sum_range.so")));
        // Same plug-in, but registered in lower case and with an older version, so that a match by
        // name must ignore case and a replaced row would be noticed.
        WriteIni("[过滤插件]\r\nsumrange和值范围=0.5&_&旧&_&Com/sum_range.so\r\n");
        Messages messages;
        Manager dlg;
        dlg.SetIni(m_ini.get());
        dlg.show();
        QCOMPARE(dlg.sgrdDllFlt->rowCount(), 1);
        // The first and last choice are another copy of the library, so only the name matches; the
        // middle one is the registered file itself.
        for (const QString& file : {Plugin("sum_range"), File("Com/sum_range.so"), Plugin("sum_range")}) {
            dlg.chosen = file;
            QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
        }
        QCOMPARE(dlg.sgrdDllFlt->rowCount(), 1);
        // The message gives the name as the library spells it, but the path of the row already
        // listed, even when another file was chosen.
        const QString said = QStringLiteral("对不起，过滤插件“SumRange和值范围”已经在列表中（") +
                             File("Com/sum_range.so") + QStringLiteral("），不能重复添加！");
        QCOMPARE(messages.texts, QStringList({said, said, said}));
        // A duplicate is a warning, whereas a file that is no plug-in is reported as information.
        QCOMPARE(messages.icons[0], QMessageBox::Warning);
        // Another plug-in is still taken, and 确定 keeps both.
        dlg.chosen = Plugin("host_probe");
        QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
        QCOMPARE(dlg.sgrdDllFlt->rowCount(), 2);
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        TExtIniFile reread(File("vek.ini").toStdString());
        const auto regs = TPluginRegistry::Read(reread, TPluginKind::Filter);
        QCOMPARE(regs.size(), size_t(2));
        // Still 0.5 and not the library's 1.0: refusing the duplicate left the old registration
        // untouched.
        QCOMPARE(QString::fromStdString(regs[0].Version), QStringLiteral("0.5"));
        QCOMPARE(QString::fromStdString(regs[1].Name), QStringLiteral("HostProbe"));
    }

    void namesDifferingInCaseAreSavedAsOneKey() {
        Manager dlg;
        dlg.SetIni(m_ini.get());
        dlg.show();
        dlg.chosen = Plugin("sum_range");
        QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
        dlg.chosen = Plugin("host_probe");
        QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
        QCOMPARE(dlg.sgrdDllFlt->rowCount(), 2);
        // A row renamed in the grid to the other's name in another case.
        dlg.sgrdDllFlt->item(1, TfrmDllFltManage::colName)->setText(QStringLiteral("SUMRANGE和值范围"));
        dlg.sgrdDllFlt->item(1, TfrmDllFltManage::colVersion)->setText(QStringLiteral("2.0"));
        // The rows are now SumRange和值范围 with 1.0 and SUMRANGE和值范围 with 2.0. Ini keys ignore case
        // here, so both go to one key and the later row's 2.0 remains.
        QVERIFY(dlg.SaveList());
        TExtIniFile reread(File("vek.ini").toStdString());
        const auto regs = TPluginRegistry::Read(reread, TPluginKind::Filter);
        QCOMPARE(regs.size(), size_t(1));
        QCOMPARE(QString::fromStdString(regs[0].Version), QStringLiteral("2.0"));
    }

    void helpOpensTheHelp() {
        QStringList topics;
        THelpFun::SetViewer([&](const QString& topic) { topics << topic; });
        TfrmDllFltManage dlg;
        QTest::mouseClick(dlg.btnHelp, Qt::LeftButton);
        // The viewer refers to the local topics list, so it must be unset before the list goes out
        // of scope.
        THelpFun::SetViewer(nullptr);
        QCOMPARE(topics, QStringList{QString::number(HelpTopic::kPluginManager)});
    }

    // A registered library that is gone, in the real program: the manager
    // marks its row, and the filter pass asks about it by its own name.
    void aMissingLibraryIsMarkedAndNamedAsRegistered() {
        TMessageLog log;
        TMainRunFixture run;
        const std::string gone = run.Folder + "/Com/gone.so";
        std::filesystem::create_directories(run.Folder);
        WriteFileAtomic(run.Folder + "/vek.ini", "[过滤插件]\r\n" + SumRangeRegistration() +
                                                     "GoneRange已删除=1.0&_&Quorva Lotto&_&" + gone + "\r\n");
        TfrmMain* w = run.Start();
        QVERIFY2(w, qPrintable(run.Error()));
        bool seen = false;
        // Has to be set up before the action is triggered: the modal dialog blocks trigger() until
        // it is closed, so its checks must run from this callback.
        WhenModal<TfrmDllFltManage>([&](TfrmDllFltManage* dlg) {
            seen = true;
            // A failing QCOMPARE returns from the function it stands in. Inside this inner lambda
            // it skips only the remaining checks, and reject() below still closes the dialog;
            // otherwise the test would hang in the modal loop.
            [&] {
                QCOMPARE(dlg->sgrdDllFlt->rowCount(), 2);
                const QTableWidgetItem* ok = dlg->sgrdDllFlt->item(0, TfrmDllFltManage::colName);
                const QTableWidgetItem* missing = dlg->sgrdDllFlt->item(1, TfrmDllFltManage::colName);
                QVERIFY(ok->icon().isNull() && ok->toolTip().isEmpty());
                QVERIFY(!missing->icon().isNull());
                QCOMPARE(missing->toolTip(), QStringLiteral("找不到插件文件：") + QString::fromStdString(gone));
                // The texts stay as registered, and are saved so.
                QCOMPARE(missing->text(), QStringLiteral("GoneRange已删除"));
                dlg->sgrdDllFlt->selectRow(1);
                Shot(dlg, QStringLiteral("plugin-manager-missing.png"));
            }();
            dlg->reject();
        });
        w->Action(QStringLiteral("actSysFilterDll"))->trigger();
        // Without this the test would pass the manager part even if the dialog had never opened.
        QVERIFY(seen);

        GenerateBets(w);
        ShowFilterTab(w, TFilterTab::Plugins);
        QCOMPARE(static_cast<int>(w->DllRows.size()), 2);
        TFilterRow& row = w->DllRows[1];
        // A click toggles the box, so a row that is already checked must be left alone to take
        // part in the filter pass.
        if (!row.RowCheck->isChecked()) Click(row.RowCheck);
        // Drops what was said during start-up and generation, so the question found below comes
        // from this filter pass.
        log.Texts.clear();
        Click(w->btnFilter);
        QVERIFY2(log.Texts.contains(QStringLiteral("GoneRange已删除 过滤条件设置错误，忽略并继续吗？")),
                 qPrintable(log.Texts.join(QStringLiteral("\n"))));
    }

    // A registration whose file cannot be a plug-in: its row's "…" says why
    // at once, in the words the filter pass uses, and opens nothing.
    void aPluginRowThatCannotLoadSaysWhyAtItsButton() {
        TMessageLog log;
        TMainRunFixture run;
        const std::string gone = run.Folder + "/Com/gone.so";
        const std::string folder = run.Folder + "/Com/folder.so";
        const std::string foreign = run.Folder + "/Com/foreign.so";
        // Makes a directory named like a library, and with it the parent Com that foreign.so is
        // written into. gone.so is never created.
        std::filesystem::create_directories(folder);
        // The sample plug-in as if built for another processor (ELF machine 3,
        // i386): the loader skips such a file as if it were not there.
        std::string bytes = ReadFileBytes(Plugin(QStringLiteral("sum_range")).toStdString());
        // The machine type is the two-byte field at offset 18 of the ELF header, low byte first
        // here, so 3 and 0 give machine 3.
        bytes[18] = 3;
        bytes[19] = 0;
        WriteFileAtomic(foreign, bytes);
        WriteFileAtomic(run.Folder + "/vek.ini", "[过滤插件]\r\n" + SumRangeRegistration() +
                                                     "GoneRange=1.0&_&Quorva Lotto&_&" + gone + "\r\n" +
                                                     "FolderRange=1.0&_&Quorva Lotto&_&" + folder + "\r\n" +
                                                     "ForeignRange=1.0&_&Quorva Lotto&_&" + foreign + "\r\n");
        TfrmMain* w = run.Start();
        QVERIFY2(w, qPrintable(run.Error()));
        ShowFilterTab(w, TFilterTab::Plugins);
        QCOMPARE(static_cast<int>(w->DllRows.size()), 4);
        // Row numbers start at 1 because row 0 is the working sum_range registration; the others
        // follow in the order they were registered.
        const struct {
            int row;
            std::string path;
            QString why;
        } cases[] = {
            {1, gone, QStringLiteral("插件文件不存在或无法打开。")},
            {2, folder, QStringLiteral("插件路径是一个文件夹，不是插件文件。")},
            {3, foreign, QStringLiteral("该插件是为其他系统或处理器编译的，不能在本机使用。")},
        };
        for (const auto& c : cases) {
            TFilterRow& row = w->DllRows[static_cast<size_t>(c.row)];
            QVERIFY(row.RowButton->isEnabled());
            // Said once at every click.
            for (int click = 0; click < 2; ++click) {
                // Cleared before each click, so the comparison below demands exactly one message
                // per click, on the second as on the first.
                log.Texts.clear();
                Click(row.RowButton);
                QCOMPARE(log.Texts, QStringList{QStringLiteral("过滤插件没有成功装入!\r\n") +
                                                QString::fromStdString(c.path) + QStringLiteral("\r\n") + c.why});
            }
            // The row's settings stay empty, since no plug-in dialog was there to fill them.
            QVERIFY(row.RowEdit->text().isEmpty());
        }
    }

private:
    // Stands in a plain private section because QtTest would run a function without arguments
    // among the private slots as a test.
    QString IniText() const { return QString::fromUtf8(IniBytes()); }
};

// Creates the application object the widgets need and runs the slots in the order they are
// declared. The moc include after it is required because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(FrmDllFltManageTest)
#include "frm_dll_flt_manage_test.moc"
