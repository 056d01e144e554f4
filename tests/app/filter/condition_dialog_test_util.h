#pragma once
// Helpers for the tests of condition dialogs, driven from where a user opens
// them: the main window's filter rows.
//
//   TRowRun r;                                // a program folder, 1716 bets
//   QVERIFY2(r.Start(), qPrintable(r.run.Error()));
//   THzJoFilter engine;
//   EditRow<TfrmFltHzJo>(r.w, "和值奇偶过滤", engine, [&](TfrmFltHzJo* dlg) {
//       ... fill controls, dlg->AddClick(), Simulate(dlg, "01 02 03 04 05 06") ...
//   });                                       // 确 定, then a filter pass
//
// Messages are answered by TMessageLog; the assistants and the draw picker a
// dialog opens are faked with THookFakes, TFakeRangeAssistant and
// TFakeChartAssistant; 历史生成 runs in its real window (AnswerHisCond); WhenModal<T>
// and Click come from ../chip/widget_test_util.h, the program run from
// ../main/program_test_util.h.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../main/program_test_util.h"  // TMessageLog, TMainRunFixture, GenerateBets, TotalBets
#include "app/chip/fra_chip_code.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/frm_flt_base.h"
#include "app/filter/frm_flt_cond_forms.h"
#include "app/filter/frm_his_cond.h"
#include "app/main/app_start.h"
#include "app/main/frm_main.h"
#include "engine/chip/chip_file.h"
#include "engine/filter/filter.h"
#include "engine/filter/filter_bet.h"
#include "engine/filter/filter_callbacks.h"
#include "engine/filter/his_cond.h"

namespace vek::test {

// The left button in the middle of a widget (Click of widget_test_util.h,
// under the name the window tests use).
inline void ClickWidget(QWidget* w) { Click(w); }

// Replaces WindowHooks() for the test and restores them afterwards. Assign
// the members of Hooks() that the test needs before opening a dialog (the
// dialogs enable their helper buttons when they are made). Call
// RegisterAppWindows() in initTestCase(), so that the program's own
// registration (at the first run's start) does not replace the fakes.
class THookFakes {
public:
    THookFakes() : m_saved(WindowHooks()) {}
    ~THookFakes() { WindowHooks() = m_saved; }
    THookFakes(const THookFakes&) = delete;
    THookFakes& operator=(const THookFakes&) = delete;
    TWindowHooks& Hooks() { return WindowHooks(); }

private:
    TWindowHooks m_saved;
};

// One hook of WindowHooks() replaced by `fake` while this lives; the hook
// before it comes back afterwards.
template <class Hook>
class THookGuard {
public:
    THookGuard(Hook TWindowHooks::*member, Hook fake) : m_member(member), m_previous(WindowHooks().*member) {
        WindowHooks().*m_member = std::move(fake);
    }
    ~THookGuard() { WindowHooks().*m_member = m_previous; }
    THookGuard(const THookGuard&) = delete;
    THookGuard& operator=(const THookGuard&) = delete;

private:
    Hook TWindowHooks::*m_member;
    Hook m_previous;
};

// 过滤助手 of the range kind, faked while this lives: remembers what it was
// asked last and answers the range Lo-Hi.
class TFakeRangeAssistant {
public:
    explicit TFakeRangeAssistant(int lo = 2, int hi = 3) : Lo(lo), Hi(hi) {}
    QString Param;  // the parameter of the last call
    int Help = -1;  // its help context
    int Lo;
    int Hi;

private:
    THookGuard<decltype(TWindowHooks::FltAssistant)> m_hook{
        &TWindowHooks::FltAssistant,
        [this](const std::string&, const std::string& param, int32_t help, int32_t& mn, int32_t& mx) {
            Param = QString::fromStdString(param);
            Help = help;
            mn = Lo;
            mx = Hi;
            return TDialogAnswer::Confirmed;
        }};
};

// 过滤助手 of the value kind, faked while this lives: remembers the caption
// and condition of the last call and the values the dialog gives for
// `draws`; answers the range Lo-Hi, or is cancelled when Confirm is false.
class TFakeChartAssistant {
public:
    explicit TFakeChartAssistant(std::vector<TByteArrayChip> draws) : m_draws(std::move(draws)) {}
    QString Caption;
    QString Condition;
    QList<int> Values;
    bool Confirm = false;
    int Lo = 0;
    int Hi = 0;

private:
    std::vector<TByteArrayChip> m_draws;
    THookGuard<decltype(TWindowHooks::FltAssistantHelp)> m_hook{
        &TWindowHooks::FltAssistantHelp,
        [this](IHelp& cb, const std::string& caption, const std::string& condition, int32_t& mn, int32_t& mx) {
            Caption = QString::fromStdString(caption);
            Condition = QString::fromStdString(condition);
            Values.clear();
            for (const TByteArrayChip& draw : m_draws) Values << cb.GetValue(draw);
            mn = Lo;
            mx = Hi;
            return Confirm ? TDialogAnswer::Confirmed : TDialogAnswer::Cancelled;
        }};
};

// Answers the next file dialog with `path` (open or save).
inline void AnswerFileDialog(const QString& path) {
    WhenModal<QFileDialog>([path](QFileDialog* d) {
        d->selectFile(path);
        static_cast<QDialog*>(d)->accept();  // QFileDialog::accept checks the name
    });
}

// The fixed filter row whose "…" edits the filter `name` (its Hint), its tab
// shown; null for a kind without a row.
inline TFilterRow* FindRow(TfrmMainBase* w, const QString& name) {
    for (const TSupRowDef& def : kSupRows) {
        if (QString::fromUtf8(def.FilterName.data(), def.FilterName.size()) != name) continue;
        ShowFilterTab(w, def.Tab);
        TFilterRow& row = w->SupRows[def.Row - 1];
        if (row.RowButton && row.RowButton->property("Hint").toString() == name) return &row;
    }
    return nullptr;
}

inline TFilterRow& RowOf(TfrmMainBase* w, const QString& name) {
    if (TFilterRow* row = FindRow(w, name)) return *row;
    qFatal("no filter row for %s", qPrintable(name));
}

// Ticks the row when it is not ticked yet.
inline void TickRow(TFilterRow& row) {
    if (!row.RowCheck->isChecked()) Click(row.RowCheck);
}

// Clicks the row's "…" and runs `act` on its dialog (of type T) while it is
// open; `act` closes it (btnOK or btnClose).
template <class T>
void OpenRowDialog(TFilterRow& row, std::function<void(T*)> act) {
    WhenModal<T>(std::move(act));
    Click(row.RowButton);
}

// Closes a dialog still open when a check inside its handler failed, so the
// test reports the failure instead of waiting for the dialog.
struct TCloseOnExit {
    QDialog* dlg;
    ~TCloseOnExit() {
        if (dlg->isVisible()) dlg->reject();
    }
};

// 历史生成 as a user runs it, in the real generator window the dialog opens
// (of type T: TfrmHisCondFace, TFmHisCondEigen, TfmHisCondDisComb or
// Tfrmhiscondface2): `draws` are imported into its 指定开奖号码 list and all
// ticked, `setup` sets its parameters (and may press 生成过滤条件 => itself
// between settings), then 生成过滤条件 => and 确定(&O). What the window
// showed is kept in the result.
struct THisCondSeen {
    bool Opened = false;
    QString Caption;
    QStringList Lines;  // its result list when 确定(&O) was pressed
};

template <class T>
void AnswerHisCond(const QStringList& draws, std::function<void(T*)> setup, std::shared_ptr<THisCondSeen> seen) {
    WhenModal<T>([draws, setup, seen](T* gen) {
        TCloseOnExit closer{gen};
        seen->Opened = true;
        seen->Caption = gen->windowTitle();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("draws.txt"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(draws.join(QStringLiteral("\r\n")).toUtf8());
        out.close();
        gen->pageChip->setCurrentIndex(1);
        gen->ImportFile(file);
        gen->btnSelectAll->click();
        if (setup) setup(gen);
        gen->btnGenerate->click();
        for (int i = 0; i < gen->lstFilter->count(); ++i) seen->Lines << gen->lstFilter->item(i)->text();
        gen->btnOK->click();
    });
}

// Tries `bet` on the dialog's simulation page: the lines of the result list.
inline QStringList Simulate(TfrmFltBase* dlg, const QString& bet) {
    dlg->pgcFilter->setCurrentWidget(dlg->tabSimulate);
    dlg->edtAChip->setText(bet);
    dlg->btnSimulate->click();
    QStringList lines;
    for (int i = 0; i < dlg->lstFltValidate->count(); ++i) lines << dlg->lstFltValidate->item(i)->text();
    return lines;
}

// ---- engine counterparts of what the dialogs show ----

// Every bet of `size` numbers from 1..n as bet text.
inline std::vector<std::string> AllBets(int n, int size) {
    std::vector<std::string> bets;
    std::vector<int> pick(size);
    for (int i = 0; i < size; ++i) pick[i] = i + 1;
    while (true) {
        std::string text;
        for (int v : pick) {
            if (!text.empty()) text += ' ';
            text += (v < 10 ? "0" : "") + std::to_string(v);
        }
        bets.push_back(text);
        int i = size - 1;
        while (i >= 0 && pick[i] == n - size + i + 1) --i;
        if (i < 0) break;
        ++pick[i];
        for (int j = i + 1; j < size; ++j) pick[j] = pick[j - 1] + 1;
    }
    return bets;
}

// The bets of 01..n a filter with `cond` keeps, counted by the engine alone
// (with `base`'s issue and draw history when given).
inline int EngineKept(TFilter& filter, const std::string& cond, int n, const TFilterContext* base = nullptr) {
    TFilterContext ctx;
    if (base) ctx = *base;
    ctx.Lottery = CurLottery;
    filter.CondText = cond;
    if (!filter.ResetAndPrepare(ctx)) return -1;
    int kept = 0;
    TChipView view;
    for (const std::string& bet : AllBets(n, 6))
        if (BetTextToView(bet, view) && filter.ExecuteChecked(view) == 0) ++kept;
    return kept;
}

// The simulation lines the engine gives for `bet`, as the dialog lists them.
inline QStringList EngineExplanation(TFilter& filter, const QString& lines, const QString& bet,
                                     const TFilterContext* base = nullptr) {
    TFilterContext ctx;
    if (base) ctx = *base;
    ctx.Lottery = CurLottery;
    filter.CondText = "E|0-999999\r\n" + lines.toStdString();
    if (!filter.ResetAndPrepare(ctx)) return {};
    filter.UseTolerance = false;
    TChipView view;
    BetTextToView(bet.toStdString(), view);
    TDebugResult r;
    filter.DebugChip(view, true, r);
    QStringList out;
    for (const TOneDebugResult& i : r.Items)
        out << QStringLiteral("%1 - %2 - %3 - %4")
                   .arg(bet, QString::fromStdString(r.FilterName), QString::fromStdString(i.Condition),
                        QString::fromStdString(i.Value));
    return out;
}

// The row holds the confirmed text, and a filter pass of the main window
// keeps what the engine keeps with it (some bets, not all).
inline void ExpectFilterPass(TfrmMain* w, TFilterRow& row, TFilter& engine, const QString& confirmed,
                      const TFilterContext* ctx = nullptr, bool someRemoved = true) {
    QCOMPARE(row.RowEdit->text(), confirmed);
    const int kept = EngineKept(engine, confirmed.toStdString(), 13, ctx);
    QVERIFY(kept >= 0 && kept <= 1716);
    if (someRemoved) QVERIFY(kept > 0 && kept < 1716);
    ClickWidget(w->btnFilter);
    QCOMPARE(TotalBets(CurTZFile), kept);
}

// A program run with the 1716 bets of 01..13, messages answered, the
// window hooks restored at the end and the range assistant faked.
struct TRowRun {
    TMessageLog log;
    THookFakes fakes;
    TFakeRangeAssistant assist;
    TMainRunFixture run;
    TfrmMain* w = nullptr;
    bool Start() {
        w = run.Start();
        if (w) GenerateBets(w);
        return w != nullptr;
    }
};

// Ticks the row `name`, opens its dialog (of type T, captioned `name`), runs
// `body` on it and confirms; then the row holds the dialog's settings and a
// filter pass keeps what the engine keeps (some but not all of the bets,
// unless `some` is false: a condition on the draw history, whose draws decide).
template <class T>
void EditRow(TfrmMain* w, const QString& name, TFilter& engine, const std::function<void(T*)>& body,
             bool some = true) {
    TFilterRow& row = RowOf(w, name);
    TickRow(row);
    QString confirmed;
    OpenRowDialog<T>(row, [&](T* dlg) {
        TCloseOnExit closer{dlg};
        [&] {
            QCOMPARE(dlg->windowTitle(), name);
            body(dlg);
        }();
        confirmed = dlg->GetSettings();
        dlg->btnOK->click();
    });
    if (QTest::currentTestFailed()) return;
    // Prepared as the program prepares it: the draw history decides for some kinds.
    const TFilterContext ctx = TfrmFltBase::DialogFilterContext();
    ExpectFilterPass(w, row, engine, confirmed, &ctx, some);
}

}  // namespace vek::test
