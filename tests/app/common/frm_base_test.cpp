#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/common/frm_base.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "engine/common/paths.h"

using namespace vek;

namespace {

// Answers the next file dialog with `name` typed into it (empty: cancel).
void AnswerFileDialog(QObject* context, const QString& name) {
    QTimer::singleShot(0, context, [name] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        if (name.isEmpty()) {
            dlg->reject();
            return;
        }
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        static_cast<QDialog*>(dlg)->accept();
    });
}

void WriteFile(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

}  // namespace

class FrmBaseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ProgramFolder::Set(m_dir.path().toStdString());
        QDir(m_dir.path()).mkdir(QStringLiteral("User"));
    }
    void cleanup() { TShareFuncUi::SetMessageHook({}); }

    void filtersOfTheOldForm_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qt");
        QTest::newRow("one") << "文本文件(*.txt)|*.txt" << QStringList{"文本文件(*.txt)"};
        QTest::newRow("two") << "投注方案(*.chp)|*.chp|所有文件(*.*)|*.*"
                             << QStringList{"投注方案(*.chp)", "所有文件(*)"};
        QTest::newRow("several patterns") << "投注结果|*.vek;*.txt" << QStringList{"投注结果(*.vek *.txt)"};
        QTest::newRow("no description") << "|*.flt" << QStringList{"*.flt(*.flt)"};
        QTest::newRow("no pattern") << "全部" << QStringList{"全部(*)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void filtersOfTheOldForm() {
        QFETCH(QString, filter);
        QFETCH(QStringList, qt);
        QCOMPARE(ConvertFileFilter(filter), qt);
    }

    void defaultExtension_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("name");
        QTest::newRow("added") << "/home/u/plan" << "txt" << "/home/u/plan.txt";
        QTest::newRow("name with a point") << "/home/u/plan.v2" << "txt" << "/home/u/plan.v2";
        // A point in a folder name does not count: the program folder is under ~/.local.
        QTest::newRow("point in the folder") << "/home/u/.local/share/quorva-lotto/User/a" << "chp"
                                             << "/home/u/.local/share/quorva-lotto/User/a.chp";
        QTest::newRow("no default") << "/home/u/plan" << "" << "/home/u/plan";
        QTest::newRow("default with point") << "/home/u/plan" << ".flt" << "/home/u/plan.flt";
    }
    void defaultExtension() {
        QFETCH(QString, chosen);
        QFETCH(QString, ext);
        QFETCH(QString, name);
        QCOMPARE(TFileDialogs::CompleteSaveName(chosen, ext), name);
    }

    void saveDialogAsksBeforeOverwriting() {
        TfrmFileBase form;
        const QString user = m_dir.path() + QStringLiteral("/User/");
        QStringList asked;
        auto answer = QMessageBox::No;
        TShareFuncUi::SetMessageHook([&](const TShareFuncUi::MessageRequest& r) {
            asked << r.text;
            [&] {
                QCOMPARE(r.icon, QMessageBox::Question);
                QCOMPARE(r.defaultButton, QMessageBox::No);
                QCOMPARE(r.owner, static_cast<QWidget*>(&form));
            }();
            return answer;
        });

        // A typed name without a point gets the default extension.
        AnswerFileDialog(this, user + QStringLiteral("plan"));
        QCOMPARE(form.SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"), QStringLiteral("user\\"), QString(),
                                     QStringLiteral("txt")),
                 user + QStringLiteral("plan.txt"));
        QVERIFY(asked.isEmpty());

        // An existing file: No gives nothing, Yes gives the name.
        WriteFile(user + QStringLiteral("old.txt"));
        AnswerFileDialog(this, user + QStringLiteral("old.txt"));
        QCOMPARE(form.SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"), QString(), QString(),
                                     QStringLiteral("txt")),
                 QString());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0], QStringLiteral("该文件已经存在,确实要覆盖吗？\n") + user + QStringLiteral("old.txt"));
        answer = QMessageBox::Yes;
        AnswerFileDialog(this, user + QStringLiteral("old"));
        QCOMPARE(form.SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"), QString(), QString(),
                                     QStringLiteral("txt")),
                 user + QStringLiteral("old.txt"));
        QCOMPARE(asked.size(), 2);

        AnswerFileDialog(this, QString());
        QCOMPARE(form.SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"), QString(), QStringLiteral("a"),
                                     QStringLiteral("txt")),
                 QString());
        // The relative initial folder was the program folder's User.
        QCOMPARE(QDir(form.FileDialogs().SaveFolder()).canonicalPath(), QDir(user).canonicalPath());
    }

    void openDialogReportsTheFilter() {
        TfrmFileBase form;
        const QString user = m_dir.path() + QStringLiteral("/User/");
        WriteFile(user + QStringLiteral("a.flt"));
        AnswerFileDialog(this, user + QStringLiteral("a.flt"));
        QCOMPARE(form.SelectOpenFile(QStringLiteral("过滤条件(*.flt)|*.flt"), QStringLiteral("user\\")),
                 user + QStringLiteral("a.flt"));

        int index = 7;
        AnswerFileDialog(this, QString());
        QCOMPARE(form.SelectOpenFileEx(QStringLiteral("过滤条件(*.flt)|*.flt|所有文件(*.*)|*.*"), index), QString());
        QCOMPARE(index, 7);  // untouched when cancelled
        QTimer::singleShot(0, this, [user] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->selectNameFilter(QStringLiteral("所有文件(*)"));
            dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(user + QStringLiteral("a.flt"));
            static_cast<QDialog*>(dlg)->accept();
        });
        QCOMPARE(form.SelectOpenFileEx(QStringLiteral("过滤条件(*.flt)|*.flt|所有文件(*.*)|*.*"), index),
                 user + QStringLiteral("a.flt"));
        QCOMPARE(index, 2);
    }

    void escapePressesTheCancelButtonOnly() {
        TfrmBase form;
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());  // no cancel button: Esc does nothing
        QPushButton cancel(QStringLiteral("取消"), &form);
        cancel.show();
        int pressed = 0;
        connect(&cancel, &QPushButton::clicked, &form, [&] {
            ++pressed;
            form.reject();
        });
        form.SetCancelButton(&cancel);
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(pressed, 1);
        QVERIFY(!form.isVisible());
    }

    void escapeClosesAWindowWithoutACancelButtonWhenMarked() {
        // A window with no button to close it closes on Esc, through its
        // close event as the title bar's × closes it.
        TfrmBase form;
        form.SetCloseOnEscape(true);
        int closes = 0;
        struct Spy : QObject {
            int* count;
            explicit Spy(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Close) ++*count;
                return false;
            }
        } spy(&closes);
        form.installEventFilter(&spy);
        form.show();
        QLineEdit edit(&form);
        edit.show();
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Escape);  // from the widget with the focus
        QVERIFY(!form.isVisible());
        QCOMPARE(closes, 1);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // A cancel button, when set, still decides: disabled, Esc does nothing.
        form.show();
        QPushButton cancel(QStringLiteral("取消"), &form);
        cancel.show();
        cancel.setEnabled(false);
        form.SetCancelButton(&cancel);
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
    }

    void formsShareTheProgramFont() {
        TfrmBase form;
        TfraBase frame;
        QCOMPARE(form.font().pointSize(), 9);
        QCOMPARE(frame.font(), form.font());
        QWidget parent;
        QFont big = parent.font();
        big.setPointSize(20);
        parent.setFont(big);
        auto* child = new TfraBase(&parent);
        QCOMPARE(child->font().pointSize(), 9);  // not the parent's
        QCOMPARE(form.windowTitle(), QStringLiteral("frmBase"));
        if (QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC")))
            QCOMPARE(QFontInfo(form.font()).family(), QStringLiteral("Noto Sans CJK SC"));
    }

    // A control whose window is missing is disabled with the one missing-window
    // text; its own tooltip comes back once the window is there, however often
    // its state is set.
    void controlsWaitForTheirWindow() {
        QPushButton button(QStringLiteral("历史"));
        button.setToolTip(QStringLiteral("过滤助手"));
        QAction action(QStringLiteral("打印"));
        for (bool available : {false, false, true, true, false, true}) {
            EnableByHook(&button, available);
            EnableByHook(&action, available);
            QCOMPARE(button.isEnabled(), available);
            QCOMPARE(action.isEnabled(), available);
            QCOMPARE(button.toolTip(), available ? QStringLiteral("过滤助手") : MissingWindowTip());
            QCOMPARE(action.toolTip(), available ? QStringLiteral("打印") : MissingWindowTip());
            QCOMPARE(action.statusTip(), available ? QString() : MissingWindowTip());
        }
        EnableByHook(static_cast<QWidget*>(nullptr), false);  // a control not made yet
        EnableByHook(static_cast<QAction*>(nullptr), true);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(FrmBaseTest)
#include "frm_base_test.moc"
