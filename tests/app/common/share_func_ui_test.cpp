#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/common/frm_base.h"
#include "../chip/widget_test_util.h"
#include "fake_opener.h"
#include "app/common/share_func_ui.h"
#include "engine/common/errors.h"
#include "engine/common/paths.h"

using namespace vek;
using Request = TShareFuncUi::MessageRequest;

class ShareFuncUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ProgramFolder::Set(m_dir.path().toStdString()); }
    void cleanup() { TShareFuncUi::SetMessageHook({}); }

    void boxesAreCaptionedSystemNotice() {
        QList<Request> shown;
        TShareFuncUi::SetMessageHook([&](const Request& r) {
            shown << r;
            return r.icon == QMessageBox::Question ? QMessageBox::No : QMessageBox::Ok;
        });
        TShareFuncUi::ShowInfo(QStringLiteral("恭喜，本次历史数据统计完毕！"));
        QCOMPARE(TShareFuncUi::ShowWarning(QStringLiteral("对不起，请输入一个整数！")), QMessageBox::Ok);
        QCOMPARE(TShareFuncUi::AskQuestion(QStringLiteral("确实要删除吗？")), QMessageBox::No);
        QCOMPARE(shown.size(), 3);
        for (const auto& r : shown) QCOMPARE(r.caption, QStringLiteral("系统提示"));
        QCOMPARE(shown[0].icon, QMessageBox::Information);
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(shown[1].icon, QMessageBox::Warning);
        QCOMPARE(shown[1].text, QStringLiteral("对不起，请输入一个整数！"));
        QCOMPARE(shown[2].icon, QMessageBox::Question);
        QCOMPARE(shown[2].buttons, QMessageBox::Yes | QMessageBox::No);
    }

    // Without a hook the box is a real one on screen.
    void realBoxOnScreen() {
        QString caption, text;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            box->button(QMessageBox::Yes)->click();
        });
        const auto answer = TShareFuncUi::AskQuestion(QStringLiteral("当前投注方案被修改，是否需要保存？"),
                                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        QCOMPARE(answer, QMessageBox::Yes);
        QCOMPARE(caption, QStringLiteral("系统提示"));
        QCOMPARE(text, QStringLiteral("当前投注方案被修改，是否需要保存？"));
    }

    void silentAbortEndsTheActionQuietly() {
        int boxes = 0;
        TShareFuncUi::SetMessageHook([&](const Request&) {
            ++boxes;
            return QMessageBox::Ok;
        });
        bool after = false;
        QVERIFY(!RunGuarded([&] {
            TShareFuncUi::ShowErrorAndAbort(QStringLiteral("对不起，请正确设置过滤条件！"));
            after = true;
        }));
        QVERIFY(!after);
        QCOMPARE(boxes, 1);  // the warning, and nothing more for the abort

        QVERIFY(!RunGuarded([] { throw FileError("对不起，文件无法打开！"); }));
        QCOMPARE(boxes, 2);  // an engine error is shown
        QVERIFY(RunGuarded([] {}));

        // A slot wrapped by Guarded: the click ends quietly, the program goes on.
        QPushButton button;
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, &button, Guarded([&] {
                             ++clicks;
                             throw SilentAbort();
                         }));
        button.click();
        button.click();
        QCOMPARE(clicks, 2);
        QCOMPARE(boxes, 2);
    }

    void numericKeyFilter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("passes");
        QTest::newRow("digit") << "" << QChar('0') << true;
        QTest::newRow("nine") << "12" << QChar('9') << true;
        QTest::newRow("backspace") << "1.5" << QChar('\b') << true;
        QTest::newRow("backspace in empty") << "" << QChar('\b') << true;
        QTest::newRow("first point") << "12" << QChar('.') << true;
        QTest::newRow("second point") << "1.2" << QChar('.') << false;
        QTest::newRow("minus") << "" << QChar('-') << false;
        QTest::newRow("letter") << "" << QChar('e') << false;
        QTest::newRow("blank") << "1" << QChar(' ') << false;
        QTest::newRow("full-width digit") << "" << QChar(0xFF11) << false;
    }
    void numericKeyFilter() {
        QFETCH(QString, text);
        QFETCH(QChar, key);
        QFETCH(bool, passes);
        const QChar out = TShareFuncUi::FilterNumericKey(text, key);
        QCOMPARE(!out.isNull(), passes);
        if (passes) QCOMPARE(out, key);
    }

    void numericEditSwallowsOtherKeys() {
        QLineEdit edit;
        TShareFuncUi::InstallNumericKeyFilter(&edit);
        QTest::keyClicks(&edit, QStringLiteral("1.2.3a-4 "));
        QCOMPARE(edit.text(), QStringLiteral("1.234"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("1.23"));
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);  // select all still works
        QTest::keyClick(&edit, Qt::Key_7);
        QCOMPARE(edit.text(), QStringLiteral("7"));
    }

    void onlyWebPagesAreOpened() {
        QList<Request> shown;
        TShareFuncUi::SetMessageHook([&](const Request& r) {
            shown << r;
            return QMessageBox::Ok;
        });
        FakeOpener browser(0);
        QVERIFY(TShareFuncUi::OpenUrl(QStringLiteral("https://example.com/help/?101")));
        QVERIFY(TShareFuncUi::OpenUrl(QStringLiteral(" HTTP://example.com/ ")));
        for (const char* bad : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "ftp://example.com/x",
                                "", "http://", "calc.exe"})
            QVERIFY2(!TShareFuncUi::OpenUrl(QString::fromUtf8(bad)), bad);
        // The two openers run side by side: either may note its page first.
        QTRY_COMPARE(browser.Opened().size(), 2);
        QStringList opened = browser.Opened();
        opened.sort();
        QCOMPARE(opened,
                 (QStringList{QStringLiteral("http://example.com/"), QStringLiteral("https://example.com/help/?101")}));
        // A browser that started says nothing.
        QTest::qWait(200);
        QVERIFY(shown.isEmpty());
    }

    // When no browser starts, the address is shown for copying: the opener
    // is missing (known at once), or it ends reporting failure (a moment
    // later). The same for a file that no program opens.
    void whatCannotBeOpenedIsShownForCopying() {
        QList<Request> shown;
        TShareFuncUi::SetMessageHook([&](const Request& r) {
            shown << r;
            return QMessageBox::Ok;
        });
        const QString page = QStringLiteral("https://www.example.cn/feedback?soft=vek");
        {
            FakeOpener none(FakeOpener::Missing);
            QVERIFY(TShareFuncUi::OpenUrl(page));
            QCOMPARE(shown.size(), 1);
        }
        {
            FakeOpener noBrowser(3);
            QVERIFY(TShareFuncUi::OpenUrl(page));
            QTRY_COMPARE(shown.size(), 2);
            QCOMPARE(noBrowser.Opened(), QStringList{page});
        }
        for (const Request& r : shown) {
            QCOMPARE(r.caption, QStringLiteral("系统提示"));
            QCOMPARE(r.icon, QMessageBox::Warning);
            QVERIFY2(r.text.startsWith(QStringLiteral("对不起，没有能打开网页的浏览器")), qPrintable(r.text));
            QVERIFY(r.text.endsWith(QStringLiteral("\r\n\r\n") + page));
            QCOMPARE(r.copyText, page);
        }

        const QString file = m_dir.filePath(QStringLiteral("投注结果.xls"));
        FakeOpener noProgram(3);
        TShareFuncUi::OpenFile(file);
        QTRY_COMPARE(shown.size(), 3);
        QCOMPARE(noProgram.Opened(), QStringList{file});
        QVERIFY(shown[2].text.contains(QStringLiteral("没有找到能打开此文件的程序")));
        QVERIFY(shown[2].text.endsWith(file));
        QCOMPARE(shown[2].copyText, file);
        // Ordinary boxes offer nothing to copy.
        TShareFuncUi::ShowInfo(QStringLiteral("恭喜，更新成功！"));
        QVERIFY(shown.last().copyText.isEmpty());
    }

    // The real box: its text can be selected, and "复制地址" puts the
    // address alone on the clipboard.
    void addressBoxCopiesTheAddress() {
        const QString page = QStringLiteral("https://www.example.cn/help/?101");
        QGuiApplication::clipboard()->clear();
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->windowTitle(), QStringLiteral("系统提示"));
            QVERIFY(box->text().endsWith(page));
            QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
            vek::test::Shot(box, QStringLiteral("address-box.png"));
            QAbstractButton* copy = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("复制地址")) copy = b;
            QVERIFY(copy);
            copy->click();
        });
        TShareFuncUi::ShowAddress(QStringLiteral("对不起，没有能打开网页的浏览器，网页未能打开！\r\n"
                                                 "请复制下面的网址，粘贴到浏览器的地址栏中打开："),
                                  page);
        QVERIFY(seen);
        QCOMPARE(QGuiApplication::clipboard()->text(), page);
    }

    void checkOnline() {
        QStringList shown;
        TShareFuncUi::SetMessageHook([&](const Request& r) {
            shown << r.text;
            return QMessageBox::Ok;
        });
        QVERIFY(TShareFuncUi::CheckOnline(QStringLiteral("对不起，请先连接互联网！"), false));
        QVERIFY(shown.isEmpty());
        const bool online = TShareFuncUi::HasNetworkConnection();
        QCOMPARE(TShareFuncUi::CheckOnline(QStringLiteral("对不起，请先连接互联网！")), online);
        QCOMPARE(shown.size(), online ? 0 : 1);
        QCOMPARE(TShareFuncUi::CheckOnline(QString()), online);
        QCOMPARE(shown.size(), online ? 0 : 1);  // no text, no box
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(ShareFuncUiTest)
#include "share_func_ui_test.moc"
