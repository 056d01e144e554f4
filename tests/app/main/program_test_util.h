#pragma once
// The fixture of the tests that drive the real program window offscreen, each
// test in a program folder of its own: starting the run, recording and
// answering the program's message boxes, reading the bet file back. Clicks,
// modal dialogs and screenshots (VEK_SCREENSHOT_DIR) come from
// widget_test_util.h.

#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../chip/widget_test_util.h"  // Click, WhenModal, Shot, ReadAll
#include "app/chip/fra_chip_code.h"
#include "app/chip/frm_chip_edit.h"
#include "app/common/globals.h"
#include "app/common/progress_runner.h"
#include "app/common/share_func_ui.h"
#include "app/data/frm_lottery_data.h"
#include "app/main/app_start.h"
#include "app/main/frm_lottery_select.h"
#include "app/main/frm_main.h"
#include "engine/chip/chip_file.h"
#include "engine/data/dm_lottery.h"

namespace vek::test {

// The header of a bet file (all zero when the file is shorter than one).
inline TChipFileHeader Header(const std::string& path) {
    const std::string bytes = ReadAll(path);
    if (bytes.size() < TChipFileHeader::kSize) return {};
    return TChipFileHeader::Decode(bytes.data());
}

// The bets a bet file holds (-1 when it is shorter than a header).
inline int32_t TotalBets(const std::string& path) {
    if (ReadAll(path).size() < TChipFileHeader::kSize) return -1;
    return Header(path).TotalBets;
}

// The bet texts of a bet file, in file order.
inline std::vector<std::string> BetsOf(const std::string& path) {
    std::vector<std::string> out;
    const TChipRecords records = LoadChipRecords(path, TLotteryInfo{});
    for (size_t i = 0; i < records.Count(); ++i) out.emplace_back(records.Text(i));
    return out;
}

// Writes `bytes` as the whole file at `path`, making its folder first.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Zeroes bytes 64-127 of a bet file, as a power cut leaves a block on some
// file systems: with 17-byte records that breaks records 2 to 6.
inline void ZeroBlockOf(const std::string& path) {
    std::string bytes = ReadAll(path);
    std::fill(bytes.begin() + 64, bytes.begin() + 128, '\0');
    WriteFile(path, bytes);
}

// A bet file of the 210 bets of six numbers of 01-10, ascending, as the
// window generates them, whose bytes 64-127 a power cut zeroed.
inline void WritePowerCutBetFile(const std::string& path) {
    std::vector<std::string> bets;
    for (int mask = 0; mask < (1 << 10); ++mask) {
        if (__builtin_popcount(mask) != 6) continue;
        std::string bet;
        for (int n = 1; n <= 10; ++n)
            if (mask & (1 << (n - 1)))
                bet += (bet.empty() ? "" : " ") + std::string(n < 10 ? "0" : "") + std::to_string(n);
        bets.push_back(bet);
    }
    std::sort(bets.begin(), bets.end());
    SaveChipRecords(path, TChipRecords::FromLines(bets));
    ZeroBlockOf(path);
}

// Answers the next file dialog by typing `name` into its name box, as a
// user does (a save dialog adds its default suffix to a bare name).
inline void TypeIntoFileDialog(const QString& name) {
    WhenModal<QFileDialog>([name](QFileDialog* dlg) {
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        static_cast<QDialog*>(dlg)->accept();
    });
}

// Answers the next print dialog by printing to the PDF file `pdf`.
inline void AnswerPrintDialog(const QString& pdf) {
    WhenModal<QPrintDialog>([pdf](QPrintDialog* dlg) {
        dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
        dlg->printer()->setOutputFileName(pdf);
        // done() and not accept(): accept() would copy the dialog's own
        // printer choice over the file set here.
        dlg->done(QDialog::Accepted);
    });
}

// Answers the next bet editor (添加 / 修改 of a bet) with `bet` and 确定.
inline void AnswerBetEditor(const QString& bet) {
    WhenModal<TfrmChipEdit>([bet](TfrmChipEdit* dlg) {
        dlg->SetChip(bet);
        dlg->btnOK()->click();
    });
}

// Answers every message box while it lives: questions with `Answer`
// (No unless changed), the others with OK; keeps the texts.
// The numbers a stored draw typed in wrongly holds in the tests.
inline constexpr const char* kDamagedDraw = "06 1x 13 14 20 28";

// Stores `result` as the first zone of the current lottery's draw `issue`,
// as a draw typed in or imported wrongly leaves it. True when it was stored.
inline bool DamageStoredDraw(const std::string& issue, const std::string& result = kDamagedDraw) {
    return dmLottery->ExecSQL("UPDATE LotteryIssue SET ResultA1 = ? WHERE LotteryID = ? AND Issue = ?",
                              {result, CurLottery.LotteryID, issue}) &&
           dmLottery->RowsAffected() == 1;
}

// A window's two issue lists as they stand, every item and the one chosen,
// to compare what a kept window shows with what a window made now shows.
inline QString IssueListsState(const QComboBox* from, const QComboBox* to) {
    QStringList parts;
    for (const QComboBox* c : {from, to}) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        parts << items.join(QLatin1Char(',')) + QStringLiteral(" @%1").arg(c->currentIndex());
    }
    return parts.join(QStringLiteral(" | "));
}

// The lottery `name` chosen through 选择彩票, as a user does.
inline void ChooseLottery(TfrmMain* w, const QString& name) {
    WhenModal<TfrmLotterySelect>([name](TfrmLotterySelect* dlg) {
        QTreeWidgetItem* national = dlg->tvwLottery->topLevelItem(0);
        for (int i = 0; i < national->childCount(); ++i)
            if (national->child(i)->text(0) == name) dlg->tvwLottery->setCurrentItem(national->child(i));
        dlg->OkClick();
    });
    w->Action(QStringLiteral("actFileLotteryType"))->trigger();
    QCOMPARE(w->lblLotteryName->text(), name);
}

// Draws of this year's issues `numbers` typed into 开奖记录维护, each with
// the result `result`.
inline void TypeDraws(TfrmMain* w, std::initializer_list<const char*> numbers, const QString& result) {
    const QString year = QString::number(QDate::currentDate().year());
    bool opened = false;
    WhenModal<TfrmLotteryData>([&](TfrmLotteryData* f) {
        opened = true;
        for (const char* n : numbers) {
            f->cbxIssueYear->setCurrentIndex(f->cbxIssueYear->findText(year));
            f->cbxIssueID->setCurrentIndex(f->cbxIssueID->findText(QString::fromLatin1(n)));
            f->edtResult->setText(result);
            f->edtResultA2->setText(QStringLiteral("12"));
            f->edtSale->setText(QStringLiteral("0"));
            Click(f->btnAdd);
        }
        Click(f->btnClose);
    });
    w->Action(QStringLiteral("actDataBouns"))->trigger();
    QVERIFY(opened);
}

class TMessageLog {
public:
    TMessageLog() {
        m_previous = TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            Texts << r.text;
            return (r.buttons & QMessageBox::Yes) ? Answer : QMessageBox::Ok;
        });
    }
    ~TMessageLog() { TShareFuncUi::SetMessageHook(m_previous); }
    TMessageLog(const TMessageLog&) = delete;
    TMessageLog& operator=(const TMessageLog&) = delete;

    QString Last() const { return Texts.isEmpty() ? QString() : Texts.last(); }
    QStringList Texts;
    QMessageBox::StandardButton Answer = QMessageBox::No;

private:
    TShareFuncUi::MessageHook m_previous;
};

// Starts `run` in `folder` without the splash, its main window at `size` (a
// working size for the pictures unless told otherwise; an invalid size keeps
// the window's own). Null when the run did not start.
inline TfrmMain* StartMainWindow(TProgramRun& run, const std::string& folder, QSize size = QSize(1280, 800)) {
    run.SetShowSplash(false);
    if (!run.Start(folder)) return nullptr;
    auto* main = qobject_cast<TfrmMain*>(run.MainWindow());
    if (main && size.isValid()) main->resize(size);
    return main;
}

// A program run in a temporary program folder of its own, for a test that
// needs nothing else; End() (or the destructor) ends it.
class TMainRunFixture {
public:
    TMainRunFixture() : m_dir(std::make_unique<QTemporaryDir>()) {
        Folder = m_dir->path().toStdString() + "/quorva-lotto";
    }
    TfrmMain* Start() {
        ResetGlobals();
        m_run = std::make_unique<TProgramRun>();
        return StartMainWindow(*m_run, Folder);
    }
    void End() {
        if (m_run) m_run->End();
        m_run.reset();
        ResetGlobals();
    }
    ~TMainRunFixture() { End(); }
    TMainRunFixture(const TMainRunFixture&) = delete;
    TMainRunFixture& operator=(const TMainRunFixture&) = delete;
    QString Error() const { return m_run ? m_run->Error() : QString(); }
    // A path inside the temporary folder (not the program folder).
    QString TempPath(const QString& name) const { return m_dir->filePath(name); }

    std::string Folder;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TProgramRun> m_run;
};

// The line of vek.ini's [过滤插件] that registers the sample filter plug-in
// sum_range.so, built with the tests, as 和值范围 under the name it gives.
inline std::string SumRangeRegistration() {
    return std::string("SumRange和值范围=1.0&_&Quorva Lotto&_&") + VEK_TEST_PLUGIN_DIR + "/sum_range.so\r\n";
}

// Shows the filter tab `tab` (高级A, 高级B or 过滤插件) by clicking it, as a
// user does; a tab's rows are made the first time it is shown.
inline void ShowFilterTab(TfrmMainBase* w, TFilterTab tab) {
    static const char* const kTitles[] = {"高级A", "高级B", "过滤插件"};
    QTabBar* bar = w->pgcFilter->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) != QString::fromUtf8(kTitles[static_cast<int>(tab)])) continue;
        if (bar->isVisible())
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        else
            w->pgcFilter->setCurrentIndex(i);
        QCOMPARE(w->pgcFilter->currentIndex(), i);
        return;
    }
    QFAIL("no such filter tab");
}

// Every row tab shown once (every fixed and plug-in row made), then 常用过滤
// again.
inline void ShowAllFilterTabs(TfrmMainBase* w) {
    for (TFilterTab tab : {TFilterTab::AdvancedA, TFilterTab::AdvancedB, TFilterTab::Plugins}) ShowFilterTab(w, tab);
    w->pgcFilter->setCurrentIndex(0);
}

// 01..13 as a compound of 普通胆拖: 1716 bets.
inline void GenerateBets(TfrmMain* w) {
    for (int n = 1; n <= 13; ++n) Click(w->fraChipCode1->CodeLabels[n]);
    w->pageChipMode->setCurrentIndex(0);
    Click(w->rdbPTDT);
    Click(w->btnChip);
}

// A test class's per-test state: a fresh program folder, every message box
// recorded in m_messages (its icon in m_icons), questions answered with
// m_answer (QMessageBox::Ok answers every box with OK). Call BeginTest from
// the test's init() and EndTest from its cleanup().
class TProgramTestFixture {
protected:
    void BeginTest(QMessageBox::StandardButton answer = QMessageBox::No) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path().toStdString() + "/quorva-lotto";
        m_messages.clear();
        m_icons.clear();
        m_answer = answer;
        TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            m_messages << r.text;
            m_icons << r.icon;
            if (r.buttons & QMessageBox::Yes) return m_answer;
            return QMessageBox::Ok;
        });
        ResetGlobals();
        SetLoopRunner({});
    }
    void EndTest() {
        SetLoopRunner({});
        TShareFuncUi::SetMessageHook({});
        ResetGlobals();
    }
    // Starts a run in this test's program folder (see StartMainWindow).
    TfrmMain* StartRun(TProgramRun& run, QSize size = QSize(1280, 800)) {
        return StartMainWindow(run, m_folder, size);
    }
    static void PickNumbers(TfrmMain* w, int first, int last) {
        for (int n = first; n <= last; ++n) Click(w->fraChipCode1->CodeLabels[n]);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_folder;
    QStringList m_messages;
    QList<QMessageBox::Icon> m_icons;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
};

}  // namespace vek::test
