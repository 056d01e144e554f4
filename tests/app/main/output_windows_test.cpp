// The result menu's output windows on the real program window, offscreen:
// 打印 (text, settings, spreadsheet, slips, ticket terminal, printing to a
// PDF file), 合并投注 and 随机选注, each opened from the main window.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "../filter/condition_dialog_test_util.h"
#include "app/chip/fra_chip_code.h"
#include "app/common/globals.h"
#include "app/common/progress_runner.h"
#include "app/common/share_func_ui.h"
#include "app/main/app_start.h"
#include "app/main/frm_all_in_one.h"
#include "app/main/frm_main.h"
#include "app/main/frm_rand_select.h"
#include "app/main/frm_result_print.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/vek_result.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/data/product_services.h"
#include "engine/main/print_output.h"
#include "../common/fake_opener.h"

using namespace vek;
using test::AnswerFileDialog;
using test::ReadAll;
using test::Shot;
using test::WhenModal;
namespace fs = std::filesystem;

namespace {

// The cells of an .xlsx file's first sheet, reference → text, unpacked with
// Python's zip module.
std::map<std::string, std::string> SheetCells(const QString& xlsx, const QString& into) {
    std::map<std::string, std::string> cells;
    if (QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("zipfile"),
                                                      QStringLiteral("-e"), xlsx, into}) != 0)
        return cells;
    const std::string xml = ReadAll((into + QStringLiteral("/xl/worksheets/sheet1.xml")).toStdString());
    size_t at = 0;
    while ((at = xml.find("<c r=\"", at)) != std::string::npos) {
        const size_t refEnd = xml.find('"', at + 6);
        const std::string ref = xml.substr(at + 6, refEnd - at - 6);
        const size_t close = xml.find('>', refEnd);
        std::string text;
        if (xml[close - 1] != '/') {
            const size_t end = xml.find("</c>", close);
            const std::string body = xml.substr(close + 1, end - close - 1);
            for (const char* tag : {"<t>", "<v>"}) {
                const size_t open = body.find(tag);
                if (open != std::string::npos) {
                    text = body.substr(open + 3, body.find("</", open) - open - 3);
                    break;
                }
            }
        }
        cells[ref] = text;
        at = close;
    }
    return cells;
}

// The report without the line that names the time it was written.
std::string WithoutTime(const std::string& report) {
    std::string out;
    for (const std::string& line : SplitLines(report))
        if (line.find("时间") == std::string::npos) out += line + "\n";
    return out;
}

// The lines of a report that break when it is laid out as printing lays it
// out on `printer` (its page width less 2 cm either side), words wrapping.
int WrappedLines(const QTextDocument& report, QPrinter& printer) {
    std::unique_ptr<QTextDocument> doc(report.clone());
    QTextOption wrap = doc->defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(wrap);
    doc->documentLayout()->setPaintDevice(&printer);
    doc->setDocumentMargin(0);
    doc->setTextWidth(TfrmPrintBase::PrintableWidth(printer));
    int wrapped = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.layout() && b.layout()->lineCount() > 1) ++wrapped;
    return wrapped;
}

int PdfPages(const std::string& pdf) {
    int pages = 0;
    for (size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; at += 11)
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

std::vector<std::string> BetsOf(const std::string& file) {
    std::vector<std::string> bets;
    TVekResult(CurLottery).LoadBets(file, bets, false);
    return bets;
}

TRandomIndex Seeded(uint64_t seed) {
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine](uint64_t bound) { return std::uniform_int_distribution<uint64_t>(0, bound - 1)(*engine); };
}

}  // namespace

class OutputWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_messages.clear();
        m_opened.clear();
        TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            m_messages << r.text;
            return (r.buttons & QMessageBox::Yes) ? QMessageBox::No : QMessageBox::Ok;
        });
        TfrmPrintBase::SetDocumentOpener([this](const QString& file) { m_opened << file; });
        ResetGlobals();
        SetLoopRunner({});
    }
    void cleanup() {
        SetLoopRunner({});
        TfrmPrintBase::SetDocumentOpener({});
        TfrmPrintBase::SetPrinterSetup({});
        TShareFuncUi::SetMessageHook({});
        ::unsetenv("QVPRT_RECORD_FILE");
        ::unsetenv("VEK_TERMINAL_LOG");
        ResetGlobals();
    }

    void printDialogOutputs();
    void printDialogSlipsAndTerminal();
    void mergingSavedBetFiles();
    void randomSelection();

private:
    // A run in its own program folder with 01-13 普通胆拖 generated: 1,716 bets.
    TfrmMain* StartWithBets(test::TMainRunFixture& run) {
        TfrmMain* w = run.Start();
        if (!w) return nullptr;
        m_folder = run.Folder;
        test::GenerateBets(w);
        m_messages.clear();
        return w;
    }
    // Opens the print dialog with F7 and runs `act` on it; the dialog is
    // closed afterwards unless `act` closed it.
    void WithPrintDialog(TfrmMain* w, std::function<void(TfrmResultPrint*)> act) {
        bool ran = false;
        WhenModal<TfrmResultPrint>([&](TfrmResultPrint* dlg) {
            act(dlg);
            ran = true;
            if (dlg->isVisible()) dlg->reject();
        });
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F7);
        QTRY_VERIFY(ran);
    }

    std::string m_folder;
    QStringList m_messages;
    QStringList m_opened;
};

void OutputWindowsTest::printDialogOutputs() {
    test::TMainRunFixture run;
    TfrmMain* w = StartWithBets(run);
    QVERIFY2(w, qPrintable(run.Error()));
    QCOMPARE(BetsOf(CurTZFile).size(), size_t(1716));
    QVERIFY(w->btnPrint->isEnabled());
    QCOMPARE(w->Action("actPrint")->shortcut(), QKeySequence(Qt::Key_F7));
    const std::string pdf = m_folder + "/report.pdf";
    TfrmPrintBase::SetPrinterSetup([pdf](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });

    WithPrintDialog(w, [&](TfrmResultPrint* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("投注结果打印"));
        QCOMPARE(dlg->RzPageControl1->count(), 3);
        QCOMPARE(dlg->RzPageControl1->tabText(2), QStringLiteral(" 记事本打印 "));
        // The saved defaults: 2 compound and 4 single columns, a blank line every 5.
        QCOMPARE(dlg->cbxFSCol->currentText(), QStringLiteral("2"));
        QCOMPARE(dlg->cbxDSCol->currentText(), QStringLiteral("4"));
        QCOMPARE(dlg->cbxEmptyRowDis->currentText(), QStringLiteral("5"));
        QCOMPARE(dlg->cbxSeparatorChar->currentText(), QStringLiteral("-"));
        QCOMPARE(dlg->imgTZD->property("picture").toString(), QStringLiteral("tzd.jpg"));
        QVERIFY(!dlg->imgTZD->pixmap().isNull());
        Shot(dlg, QStringLiteral("print-dialog-text.png"));

        // 输出为文本: the engine's report, opened in the desktop's program.
        dlg->cbxDSCol->setCurrentIndex(2);  // 3 singles a line
        test::ClickWidget(dlg->btnText);
        const std::string text = GetExePath(TPrintOutput::kTextFileName);
        QCOMPARE(m_opened.value(0), QString::fromStdString(text));
        const std::string expected = m_folder + "/expected.txt";
        TPrintContext ctx;
        ctx.Lottery = CurLottery;
        ctx.Issue = CurIssue;
        ctx.ChipCode = CurChipCode;
        QVERIFY(TPrintOutput::WriteTextOutput(w->ResultLib(), CurTZFile, expected, dlg->Settings(), ctx).Ok);
        QCOMPARE(WithoutTime(ReadAll(text)), WithoutTime(ReadAll(expected)));
        // Every bet is listed, the last one numbered 1716.
        // The default separator "-" stands between the numbers of every bet.
        QVERIFY(ReadAll(text).find("   1: 01-02-03-04-05-06 ") != std::string::npos);
        QVERIFY(ReadAll(text).find("1716: 08-09-10-11-12-13 ") != std::string::npos);

        // 号码分隔符 and 显示投注号码编号 change the text as chosen.
        struct Listing {
            const char* separator;
            bool numbered;
            const char* first;  // the listing of the first bet
            const char* absent;
        };
        for (const Listing& l : {Listing{";", true, "   1: 01;02;03;04;05;06    ", "01-02"},
                                 Listing{"", true, "   1: 01 02 03 04 05 06    ", "01-02"},
                                 Listing{",", false, " 01,02,03,04,05,06    01,02", "   1: "}}) {
            dlg->cbxSeparatorChar->setCurrentIndex(dlg->cbxSeparatorChar->findText(QString::fromUtf8(l.separator)));
            dlg->chkShowChipID->setChecked(l.numbered);
            test::ClickWidget(dlg->btnText);
            const std::string listed = ReadAll(text);
            QVERIFY2(listed.find(l.first) != std::string::npos, l.first);
            QVERIFY2(listed.find(l.absent) == std::string::npos, l.absent);
        }
        m_opened.clear();
        m_opened << QString::fromStdString(text);

        // 输出到Excel asks where to save, suggesting the lottery, issue and
        // day; then offers to open the file and says where it went.
        const QString sheet = QString::fromStdString(m_folder + "/my-bets.xlsx");
        QString suggested;
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            suggested = d->selectedFiles().value(0);
            d->selectFile(sheet);
            static_cast<QDialog*>(d)->accept();
        });
        TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            m_messages << r.text;
            return (r.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        test::ClickWidget(dlg->btnExcel);
        QVERIFY2(suggested.endsWith(TfrmPrintBase::SuggestedSheetName(ctx, QDate::currentDate())),
                 qPrintable(suggested));
        QVERIFY(suggested.contains(QStringLiteral("双色球")));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(sheet), qPrintable(m_messages[0]));
        m_messages.clear();
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_opened[1], sheet);
        QVERIFY(!fs::exists(GetExePath("TempFile.xlsx")));
        QVERIFY(TPrintOutput::WriteSpreadsheet(w->ResultLib(), CurTZFile, m_folder + "/expected.xlsx", ctx).Ok);
        auto shown = SheetCells(m_opened[1], QString::fromStdString(m_folder + "/shown"));
        auto engine = SheetCells(QString::fromStdString(m_folder + "/expected.xlsx"),
                                 QString::fromStdString(m_folder + "/engine"));
        QVERIFY2(shown.size() > 1716 * 8, qPrintable(QString::number(shown.size())));
        QCOMPARE(shown["A8"], std::string("序号"));
        QCOMPARE(shown["H8"], std::string("第7位"));
        QCOMPARE(shown["B9"], std::string("01"));
        QCOMPARE(shown["A1724"], std::string("1716"));
        shown.erase("A6");  // the time it was written
        engine.erase("A6");
        QVERIFY(shown == engine);

        // 打印投注设置 with every part: the information in front of the plan.
        test::ClickWidget(dlg->btnSetting);
        QCOMPARE(m_opened.size(), 3);
        QCOMPARE(m_opened[2], QString::fromStdString(GetDataFilePath(TPrintOutput::kSettingsFileName)));
        const std::string settings = ReadAll(m_opened[2].toStdString());
        QVERIFY(settings.rfind("[投注结果信息]", 0) == 0);
        QVERIFY(settings.find("彩票名称：双色球") != std::string::npos);
        QVERIFY(settings.size() > 200);
        // All three boxes off: an empty file.
        for (QCheckBox* c : {dlg->cbxSetTeam, dlg->cbxSetChip, dlg->cbxSetFilter}) c->setChecked(false);
        test::ClickWidget(dlg->btnSetting);
        QCOMPARE(ReadAll(m_opened[2].toStdString()), std::string());

        // No program for the file on this desktop: where it was saved is
        // shown for copying.
        TfrmPrintBase::SetDocumentOpener({});
        {
            FakeOpener noProgram(3);
            m_messages.clear();
            test::ClickWidget(dlg->btnText);
            QTRY_VERIFY(!m_messages.isEmpty() &&
                        m_messages.last().contains(QStringLiteral("没有找到能打开此文件的程序")));
            QCOMPARE(noProgram.Opened(), QStringList{QString::fromStdString(text)});
            QVERIFY2(m_messages.last().endsWith(QString::fromStdString(text)), qPrintable(m_messages.last()));
            m_messages.clear();
        }
        TfrmPrintBase::SetDocumentOpener([this](const QString& file) { m_opened << file; });

        // 打印: the report printed to a PDF file, several pages; with the
        // default four bets a line no line breaks in the middle of a bet.
        dlg->cbxSeparatorChar->setCurrentIndex(dlg->cbxSeparatorChar->findText(QStringLiteral("-")));
        dlg->chkShowChipID->setChecked(true);
        dlg->cbxDSCol->setCurrentIndex(3);
        test::ClickWidget(dlg->btnPrint);
        const std::string bytes = ReadAll(pdf);
        QVERIFY(bytes.rfind("%PDF", 0) == 0);
        QVERIFY2(PdfPages(bytes) > 3, qPrintable(QString::number(PdfPages(bytes))));
        QVERIFY(dlg->PrintedReport());
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(m_folder + "/check.pdf"));
            QCOMPARE(WrappedLines(*dlg->PrintedReport(), printer), 0);
            // Nine bets a line fit as well, in a smaller type.
            dlg->cbxDSCol->setCurrentIndex(8);
            test::ClickWidget(dlg->btnPrint);
            QCOMPARE(WrappedLines(*dlg->PrintedReport(), printer), 0);
            QVERIFY(dlg->PrintedReport()->toPlainText().contains(QStringLiteral("  9: ")));
            dlg->cbxDSCol->setCurrentIndex(2);
        }

        // 打印预览 shows the same pages.
        bool previewed = false;
        WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            Shot(preview, QStringLiteral("print-preview.png"));
            previewed = true;
            preview->reject();
        });
        test::ClickWidget(dlg->btnPreview);
        QVERIFY(previewed);
    });
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));

    // The page's settings were kept in vek.ini under the form's name.
    QCOMPARE(AppIni->ReadInteger("frmResultPrint", "cbxDSCol", -1), 2);
    QCOMPARE(AppIni->ReadBool("frmResultPrint", "cbxSetTeam", true), false);
    WithPrintDialog(w, [](TfrmResultPrint* dlg) {
        QCOMPARE(dlg->cbxDSCol->currentText(), QStringLiteral("3"));
        QVERIFY(!dlg->cbxSetChip->isChecked());
        // The separator and the running numbers are remembered too.
        QCOMPARE(dlg->cbxSeparatorChar->currentText(), QStringLiteral("-"));
        QVERIFY(dlg->chkShowChipID->isChecked());
        dlg->cbxSeparatorChar->setCurrentIndex(dlg->cbxSeparatorChar->findText(QStringLiteral(";")));
        dlg->chkShowChipID->setChecked(false);
    });
    QCOMPARE(AppIni->ReadString("frmResultPrint", "cbxSeparatorChar", ""), std::string(";"));
    QCOMPARE(AppIni->ReadBool("frmResultPrint", "chkShowChipID", true), false);
    WithPrintDialog(w, [](TfrmResultPrint* dlg) {
        QCOMPARE(dlg->cbxSeparatorChar->currentText(), QStringLiteral(";"));
        QVERIFY(!dlg->chkShowChipID->isChecked());
    });

    // Without a bet file the dialog does not open.
    fs::remove(CurTZFile);
    w->Action("actPrint")->trigger();
    QCOMPARE(m_messages.value(0), QStringLiteral("对不起，投注结果为空，请先进行投注操作！"));
}

void OutputWindowsTest::printDialogSlipsAndTerminal() {
    test::TMainRunFixture run;
    TfrmMain* w = StartWithBets(run);
    QVERIFY2(w, qPrintable(run.Error()));
    const std::string record = m_folder + "/slips.log";
    ::setenv("QVPRT_RECORD_FILE", record.c_str(), 1);

    // Without the library: a clear message, nothing printed, the dialog stays.
    WithPrintDialog(w, [&](TfrmResultPrint* dlg) {
        dlg->RzPageControl1->setCurrentIndex(TfrmPrintBase::kSlipPage);
        Shot(dlg, QStringLiteral("print-dialog-slips.png"));
        test::ClickWidget(dlg->btnSlip);
        QVERIFY(dlg->isVisible());
    });
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith(QStringLiteral("对不起，投注单打印模块没有成功装入")));
    QVERIFY(!fs::exists(record));

    // With the library in the program folder: one call with the product
    // code, an empty title and every bet on a line; the dialog closes.
    fs::copy_file(std::string(VEK_TEST_PLUGIN_DIR) + "/libqvprt.so", GetExePath(TPrintOutput::kSlipLibraryName));
    bool closed = false;
    WithPrintDialog(w, [&](TfrmResultPrint* dlg) {
        dlg->RzPageControl1->setCurrentIndex(TfrmPrintBase::kSlipPage);
        test::ClickWidget(dlg->btnSlip);
        closed = !dlg->isVisible();
    });
    QVERIFY(closed);
    const std::string bets = TPrintOutput::SlipText(w->ResultLib(), CurTZFile);
    QCOMPARE(std::count(bets.begin(), bets.end(), '\n'), 1715);
    QCOMPARE(ReadAll(record), "qvPrtCode 3 0 " + std::to_string(bets.size()) + "\nvek\n\n" + bets + "\n");

    // The ticket terminal: its page shows the ticket picture; without the
    // program the information, with it the game code and the report.
    m_messages.clear();
    WithPrintDialog(w, [&](TfrmResultPrint* dlg) {
        dlg->RzPageControl1->setCurrentIndex(TfrmPrintBase::kTicketPage);
        QCOMPARE(dlg->imgTZD->property("picture").toString(), QStringLiteral("tzz.jpg"));
        Shot(dlg, QStringLiteral("print-dialog-terminal.png"));
        test::ClickWidget(dlg->btnTicket);
        QCOMPARE(m_messages.value(0), QString::fromUtf8(TPrintOutput::kNoTerminal));

        const std::string log = m_folder + "/terminal.log";
        ::setenv("VEK_TERMINAL_LOG", log.c_str(), 1);
        AppIni->WriteString(kTixOutSection2, kTixOutValue, std::string(VEK_FIXTURES) + "/stores/terminal.sh");
        test::ClickWidget(dlg->btnTicket);
        QTRY_VERIFY(fs::exists(log));
        std::string ticket = GetExePath(TPrintOutput::kTicketFileName);
        std::replace(ticket.begin(), ticket.end(), ' ', '|');
        QCOMPARE(ReadAll(log), std::to_string(GetTerminalGameCode(CurLottery.LotteryID)) + "\n" + ticket + "\n");
        QVERIFY(ReadAll(GetExePath(TPrintOutput::kTicketFileName)).find("1716: 08 09 10 11 12 13 ") !=
                std::string::npos);
    });
    QCOMPARE(m_messages.size(), 1);
}

void OutputWindowsTest::mergingSavedBetFiles() {
    test::TMainRunFixture run;
    TfrmMain* w = StartWithBets(run);
    QVERIFY2(w, qPrintable(run.Error()));
    // Two saved bet files that overlap: the first 1,000 and the last 1,000
    // bets of the 1,716.
    const std::vector<std::string> all = BetsOf(CurTZFile);
    QCOMPARE(all.size(), size_t(1716));
    const TVekResult lib(CurLottery);
    const std::string a = DefaultChipDir + "a.vek", b = DefaultChipDir + "b.vek";
    fs::create_directories(DefaultChipDir);
    QVERIFY(lib.SaveBets(a, {all.begin(), all.begin() + 1000}, 2));
    QVERIFY(lib.SaveBets(b, {all.end() - 1000, all.end()}, 2));
    // The current set before merging: ten bets.
    QVERIFY(lib.SaveBets(CurTZFile, {all.begin(), all.begin() + 10}, 2));
    w->ShowResultPage(std::string(), 1, true);
    const std::string before = ReadAll(CurTZFile);

    bool ran = false;
    WhenModal<TfrmAllInOne>([&](TfrmAllInOne* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("合并投注"));
        QCOMPARE(dlg->edtMin->value(), 1);
        QCOMPARE(dlg->edtMax->value(), 9);
        // Too few bets to merge.
        test::ClickWidget(dlg->btnMerge);
        QCOMPARE(m_messages.value(0), QString::fromUtf8(TBetMerger::kTooFew));
        // 投注结果 adds the current set, 清除 empties the list again.
        test::ClickWidget(dlg->btnAddCurrent);
        QCOMPARE(dlg->lstResult->model()->rowCount(), 10);
        test::ClickWidget(dlg->btnClear);
        QCOMPARE(dlg->lstResult->model()->rowCount(), 0);

        // A text file without any bet adds nothing and says so; one with a
        // line that is no bet adds the bets and says what it left out.
        const std::string junk = DefaultChipDir + "junk.txt", mixed = DefaultChipDir + "mixed.txt";
        std::ofstream(junk) << "hello\r\nworld\r\n";
        std::ofstream(mixed) << "01 02 03 04 05 06\r\n99 98 97 96 95 94\r\n01 02 03 04 05 07\r\n";
        m_messages.clear();
        AnswerFileDialog(QString::fromStdString(junk));
        test::ClickWidget(dlg->btnAdd);
        QCOMPARE(dlg->lstResult->model()->rowCount(), 0);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("没有有效的投注号码")), qPrintable(m_messages[0]));
        AnswerFileDialog(QString::fromStdString(mixed));
        test::ClickWidget(dlg->btnAdd);
        QCOMPARE(dlg->lstResult->model()->rowCount(), 2);
        QCOMPARE(m_messages.size(), 2);
        QVERIFY2(m_messages[1].contains(QStringLiteral("已添加 2 注")) && m_messages[1].contains(QStringLiteral("另有 1 行")),
                 qPrintable(m_messages[1]));
        test::ClickWidget(dlg->btnClear);
        m_messages.clear();

        // Another lottery's bets (5 + 2 numbers where this one bets 6 + 1)
        // are refused whole, naming the file and the line; what was
        // collected stays, and nothing of them can come back as the bets.
        test::ClickWidget(dlg->btnAddCurrent);
        const std::string dlt = DefaultChipDir + "dlt.txt";
        std::ofstream(dlt) << "01 02 03 04 05 + 01 02 03\r\n03 04 05 06 07 + 04 05\r\n";
        AnswerFileDialog(QString::fromStdString(dlt));
        test::ClickWidget(dlg->btnAdd);
        QCOMPARE(dlg->lstResult->model()->rowCount(), 10);
        QCOMPARE(m_messages.size(), 1);
        const QString lotteryName = QString::fromStdString(CurLottery.LotteryName);
        QVERIFY2(m_messages[0].contains(QStringLiteral("第 1 行的投注不是“") + lotteryName + QStringLiteral("”的投注")) &&
                     m_messages[0].contains(QStringLiteral("01 02 03 04 05 + 01 02 03")) &&
                     m_messages[0].contains(QString::fromStdString(dlt)),
                 qPrintable(m_messages[0]));
        test::ClickWidget(dlg->btnClear);
        m_messages.clear();

        AnswerFileDialog(QString::fromStdString(a));
        test::ClickWidget(dlg->btnAdd);
        AnswerFileDialog(QString::fromStdString(b));
        test::ClickWidget(dlg->btnAdd);
        QCOMPARE(dlg->lstResult->model()->rowCount(), 2000);
        QCOMPARE(dlg->lstResult->model()->index(1000, 0).data().toString(), QStringLiteral("1"));
        test::ClickWidget(dlg->btnMerge);
        QCOMPARE(dlg->sgrdResult->model()->rowCount(), 1716);
        QCOMPARE(dlg->sgrdResult->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("计数"));
        int twice = 0;
        for (const TMergeGroup& g : dlg->Merger().Groups()) twice += g.Count == 2;
        QCOMPARE(twice, 2000 - 1716);
        Shot(dlg, QStringLiteral("merge-bets.png"));

        // 保存: the rows as text.
        const QString saved = QString::fromStdString(DefaultChipDir + "merged.txt");
        AnswerFileDialog(saved);
        test::ClickWidget(dlg->btnSave);
        QVERIFY(ReadAll(saved.toStdString()).rfind("1  01 02 03 04 05 06  1  \r\n", 0) == 0);

        // A range no bet reaches keeps the dialog open and the bet file.
        dlg->edtMin->setValue(3);
        test::ClickWidget(dlg->btnReturn);
        QVERIFY(dlg->isVisible());
        QCOMPARE(ReadAll(CurTZFile), before);
        dlg->edtMin->setValue(1);
        test::ClickWidget(dlg->btnReturn);
        ran = true;
    });
    w->Action("actResultUnite")->trigger();
    QTRY_VERIFY(ran);

    // The union without duplicates, on page 1 with its count.
    std::vector<std::string> merged = BetsOf(CurTZFile);
    QCOMPARE(merged.size(), size_t(1716));
    QCOMPARE(std::set<std::string>(merged.begin(), merged.end()), std::set<std::string>(all.begin(), all.end()));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("1716"));
    // Undo brings back the ten bets.
    QVERIFY(w->Action("actUnDo")->isEnabled());
    w->Action("actUnDo")->trigger();
    QCOMPARE(ReadAll(CurTZFile), before);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("10"));
}

void OutputWindowsTest::randomSelection() {
    test::TMainRunFixture run;
    TfrmMain* w = StartWithBets(run);
    QVERIFY2(w, qPrintable(run.Error()));
    const std::string before = ReadAll(CurTZFile);
    const std::vector<std::string> all = BetsOf(CurTZFile);
    const std::set<std::string> allSet(all.begin(), all.end());

    bool ran = false;
    WhenModal<TfrmRandSelect>([&](TfrmRandSelect* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("随机选注"));
        QVERIFY(dlg->rdbAll->isChecked());
        QVERIFY(dlg->rdbMoneyLimit->isChecked());
        QCOMPARE(dlg->edtMoney1->text(), QStringLiteral("2000"));
        Shot(dlg, QStringLiteral("random-selection.png"));
        dlg->SetRandom(Seeded(42));

        // A wrong amount: the edit takes the focus, the file stays.
        dlg->edtMoney1->setText(QStringLiteral("abc"));
        test::ClickWidget(dlg->btnStart);
        QCOMPARE(m_messages.value(0), QString::fromUtf8(TRandSelect::kBadAmount));
        QCOMPARE(ReadAll(CurTZFile), before);

        // A cancelled run leaves the file as it was.
        dlg->edtMoney1->setText(QStringLiteral("200"));
        SetLoopRunner([](const std::function<void(IProgress&)>& task, const QString&) {
            CancelAtPollProgress cancel(1);
            task(cancel);
            return false;
        });
        test::ClickWidget(dlg->btnStart);
        SetLoopRunner({});
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(ReadAll(CurTZFile), before);
        QVERIFY(!dlg->Selected());

        // 200 yuan buy 100 bets.
        test::ClickWidget(dlg->btnStart);
        QVERIFY(dlg->Selected());
        QCOMPARE(m_messages.value(1), QStringLiteral("随机选注完成！\r\n经随机选注后注数为：100 注\r\n\r\n"
                                                     "随机选注后的投注结果将无法保证中奖，请谨慎使用！"));
        dlg->rdbEquality->setChecked(true);
        test::ClickWidget(dlg->btnClose);
        ran = true;
    });
    w->Action("actRandSelect")->trigger();
    QTRY_VERIFY(ran);

    // 100 distinct bets of the set, shown with their count.
    const std::vector<std::string> kept = BetsOf(CurTZFile);
    QCOMPARE(kept.size(), size_t(100));
    const std::set<std::string> keptSet(kept.begin(), kept.end());
    QCOMPARE(keptSet.size(), size_t(100));
    for (const std::string& bet : kept) QVERIFY(allSet.count(bet));
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("100"));
    // The settings were kept under the form's name.
    QCOMPARE(AppIni->ReadBool("frmRandSelect", "rdbEquality", false), true);
    QCOMPARE(AppIni->ReadString("frmRandSelect", "edtMoney1", ""), std::string("200"));

    // Undo restores the 1,716 bets.
    w->Action("actUnDo")->trigger();
    QCOMPARE(ReadAll(CurTZFile), before);
    QCOMPARE(w->lblResultCount->text(), QStringLiteral("1716"));
}

QTEST_MAIN(OutputWindowsTest)
#include "output_windows_test.moc"
