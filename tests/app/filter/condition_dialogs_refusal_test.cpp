// Settings that cannot keep any bet are refused where the user makes them,
// with the message of the window's family, and nothing is taken over: the
// condition dialogs opened from their filter rows (添加 =>, 确 定 with
// reversed tolerance or own ranges, the media dialog's rows included), their 历史生成 windows with nothing
// ticked, and the common filter's rows on the main window.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/chip/fra_chip_code.h"
#include "app/chip/fra_chip_single.h"
#include "app/chip/fra_chip_single_gw.h"
#include "app/chip/fra_shot_count.h"
#include "app/chip/fram_sel_num.h"
#include "app/chip/loc_select.h"
#include "app/filter/frm_flt_code_eigen.h"
#include "app/filter/frm_flt_code_grade.h"
#include "app/filter/frm_flt_comm_fz.h"
#include "app/filter/frm_flt_cond_forms.h"
#include "app/filter/frm_flt_free.h"
#include "app/filter/frm_flt_his_item.h"
#include "app/filter/frm_flt_hit_fb.h"
#include "app/filter/frm_flt_kj_base.h"
#include "app/filter/frm_flt_section.h"
#include "app/filter/frm_flt_shot_num.h"
#include "app/filter/frm_flt_sup_mt.h"
#include "app/filter/frm_flt_tail_forms.h"
#include "app/filter/frm_gw_type.h"
#include "app/main/fra_comm_flt.h"
#include "engine/common/file_util.h"
#include "engine/filter/filter_factory.h"
#include "condition_dialog_test_util.h"

using namespace vek;
using namespace vek::test;

namespace {

// Expected where a needed choice other than the count is missing: a digit, a number, a position, a
// class, or a pattern made only of *. Cases expecting it from 添加 => usually tick a count as well,
// so that the missing choice is what the dialog has to report.
const QString kParams = QStringLiteral("对不起，请正确设置条件参数！");
// Expected where the count list is empty. The matching cases fill in the other controls first, so
// this message and kParams can be told apart for the same dialog, as in the two 尾数匹配过滤 cases.
const QString kNoCount = QStringLiteral("对不起，请至少选择一个以上保留值！");
// Shared by the dialogs' own ranges, both tolerances, the common rows and the total tolerance. The
// tests compare the whole text, so a change of wording in one window fails here.
const QString kReversed = QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！");
// The media dialog names the row it makes current.
const QString kMediaReversed =
    QStringLiteral("超级媒体过滤条件设置错误！\r\n出错原因：最小范围值不能大于最大范围值，请重新设置！");

// One refused setting: `run` opens the window from the main window and
// checks the refusal; `what` names the case in a failure.
struct TRefusal {
    QString what;
    // The dialog types are hidden inside this function object, which lets one table hold cases for
    // unrelated window classes. It must own copies of its settings, because it runs long after the
    // helper that built it has returned.
    std::function<void(TfrmMain*, TMessageLog&)> run;
};

// Sets every existing box both ways, so the result does not depend on what the dialog had ticked
// on opening: {1} leaves just box 1 ticked, and {} clears the list. An index without a box is
// skipped.
void Tick(TfraShotCount* counts, std::initializer_list<int> values) {
    for (int i = 0; i < TfraShotCount::kValues; ++i)
        if (QCheckBox* b = counts->chkValue(i))
            b->setChecked(std::find(values.begin(), values.end(), i) != values.end());
}

// The condition text of the row of filter `name` (null without a row).
QString RowText(TfrmMain* w, const QString& name) {
    // A filter without a row gives a null string both before and after its dialog, so for 分组分布过滤
    // the comparison in OkRefused holds trivially. The checks made inside the dialog carry that
    // case.
    const TFilterRow* row = FindRow(w, name);
    return row ? row->RowEdit->text() : QString();
}

// Opens the dialog of the filter `name` as a user does: the "…" of its row
// on the main window, or, for a kind without a row (分组分布过滤 lives in
// filter-set files), the filter's own edit.
template <class T>
void OpenDialog(TfrmMain* w, const QString& name, std::function<void(T*)> act) {
    // T has to be the window class this filter really opens, since `act` is handed a T*. The row
    // is ticked before its dialog is opened, and it stays ticked for the cases that follow on the
    // same main window.
    if (TFilterRow* row = FindRow(w, name)) {
        TickRow(*row);
        OpenRowDialog<T>(*row, std::move(act));
        return;
    }
    // The set is a local one, apart from the main window's rows, and stays alive until the edit
    // has returned. `act` has to be armed before EditCondition, because the dialog is modal and
    // the handler must already be waiting when it appears.
    TFilterFactory set;
    TFilter* filter = set.FindOrCreate(name.toStdString());
    WhenModal<T>(std::move(act));
    filter->EditCondition();
}

// A `setup`: the range's two boxes the wrong way round (the top value in
// the low box, the bottom one in the high box).
template <class T>
std::function<void(T*)> ReversedBoxes(QComboBox* T::*low, QComboBox* T::*high) {
    // Only the two member pointers are captured, so the setter can be built before any dialog
    // exists. It relies on lists in ascending order with at least two values: in a list 0 to 6 it
    // leaves 6 as the minimum and 0 as the maximum.
    return [low, high](T* d) {
        (d->*low)->setCurrentIndex((d->*low)->count() - 1);
        (d->*high)->setCurrentIndex(0);
    };
}

// A `setup`: 本级容错 ticked and set from `low` to `high`.
template <class T>
std::function<void(T*)> Tolerance(int low, int high) {
    // Serves pairs such as 5-3 and 1-0. Both numbers must lie within the boxes' limits, because a
    // spin box clamps what it is given and a clamped pair might no longer be reversed.
    return [low, high](T* d) {
        // click() toggles, so this counts on the box being unticked when the dialog opens.
        d->chkCanErr->click();
        d->edtCanErr1->setValue(low);
        d->edtCanErr2->setValue(high);
    };
}

// A `setup`: 本级容错 ticked (0-1) and 超容错 ticked and set from `low` to
// `high`.
template <class T>
std::function<void(T*)> SupTolerance(int low, int high) {
    // The own tolerance is made a valid range first, so the refusal can only come from the 超容错
    // pair. With 5 and 3 the dialog holds 0-1 for the one and 5-3 for the other.
    return [low, high](T* d) {
        d->chkCanErr->click();
        d->edtCanErr2->setValue(1);
        d->chkCanSupErr->click();
        d->edtCanSupErr1->setValue(low);
        d->edtCanSupErr2->setValue(high);
    };
}

// 添加 => of the row's dialog after `setup`: only `message`, and the list
// stays empty.
template <class T>
TRefusal AddRefused(const QString& what, const QString& row, std::function<void(T*)> setup, const QString& message) {
    // The settings are captured by copy since the case outlives this call. The inner lambdas may
    // capture by reference, because the dialog is opened and closed before the outer one returns.
    return {what, [=](TfrmMain* w, TMessageLog& log) {
                OpenDialog<T>(w, row, [&](T* dlg) {
                    // A failing QCOMPARE returns from the function it stands in. The checks
                    // therefore sit in a lambda of their own, so that the click on 关 闭 below is
                    // still reached and the modal dialog ends; the closer covers the other ways
                    // out of this handler.
                    TCloseOnExit closer{dlg};
                    [&] {
                        setup(dlg);
                        // Cleared after the setup, so a message caused by changing the controls is
                        // not counted as the answer to the button.
                        log.Texts.clear();
                        Click(dlg->btnAdd);
                        // Comparing the whole list demands exactly one message: a second box, or a
                        // different one shown first, fails as well.
                        QCOMPARE(log.Texts, QStringList{message});
                        QCOMPARE(dlg->LineCount(), 0);
                    }();
                    dlg->btnClose->click();
                });
            }};
}

// 确 定 of the row's dialog after `setup`: only `message`, the dialog stays
// open, and the row keeps its text after 关 闭.
template <class T>
TRefusal OkRefused(const QString& what, const QString& row, std::function<void(T*)> setup, const QString& message) {
    return {what, [=](TfrmMain* w, TMessageLog& log) {
                // Taken before the dialog is opened, so the comparison at the end also covers what
                // ticking the row and opening the dialog might do to its text.
                const QString before = RowText(w, row);
                OpenDialog<T>(w, row, [&](T* dlg) {
                    TCloseOnExit closer{dlg};
                    [&] {
                        setup(dlg);
                        log.Texts.clear();
                        Click(dlg->btnOK);
                        QCOMPARE(log.Texts, QStringList{message});
                        // A refused 确 定 must neither hide the dialog nor mark it as confirmed.
                        // Cancelled still being set shows that the caller would take nothing over
                        // if the dialog were closed now.
                        QVERIFY(dlg->isVisible());
                        QVERIFY(dlg->Cancelled);
                    }();
                    dlg->btnClose->click();
                });
                // Checked only after the modal dialog has returned, since that is when a condition
                // would be taken over into the row.
                QCOMPARE(RowText(w, row), before);
            }};
}

// 历史生成 of the row's dialog (set by `prepare`, when given), in its real
// generator window G: one draw imported and ticked, `setup` leaves the
// parameters unticked, then 生成过滤条件 => gives only `message` and no
// line; 取消 brings nothing back.
template <class T, class G>
TRefusal GenerateRefused(const QString& what, const QString& row, std::function<void(G*)> setup,
                         const QString& message, std::function<void(T*)> prepare = nullptr) {
    // Two modal windows are nested here: the row's dialog, and the generator opened from it. Each
    // has its own closer and its own lambda for the checks, so a failure in the inner window still
    // unwinds both.
    return {what, [=](TfrmMain* w, TMessageLog& log) {
                OpenDialog<T>(w, row, [&](T* dlg) {
                    TCloseOnExit closer{dlg};
                    // Needed where the button itself refuses an unset dialog. 尾数类型过滤 must have a
                    // count ticked before its generator opens at all, as the HisCondRefused cases
                    // show.
                    if (prepare) prepare(dlg);
                    bool opened = false;
                    // Armed before the button is clicked, because that click does not return until
                    // the generator has closed. The handler may use the locals by reference for
                    // the same reason.
                    WhenModal<G>([&](G* gen) {
                        TCloseOnExit genCloser{gen};
                        // If the generator never appeared, none of the checks in this handler
                        // would run and the case would pass unnoticed. The flag is verified after
                        // the click.
                        opened = true;
                        // The directory and its file are removed when this handler ends, so the
                        // import has to be finished before then.
                        QTemporaryDir dir;
                        const QString file = dir.filePath(QStringLiteral("draws.txt"));
                        WriteFileAtomic(file.toStdString(), "01 02 03 04 05 06\r\n");
                        gen->pageChip->setCurrentIndex(1);
                        gen->ImportFile(file);
                        // With a draw imported and ticked, the parameters unticked by `setup` are
                        // the one thing left to refuse.
                        gen->btnSelectAll->click();
                        [&] {
                            setup(gen);
                            log.Texts.clear();
                            Click(gen->btnGenerate);
                            QCOMPARE(log.Texts, QStringList{message});
                            QCOMPARE(gen->lstFilter->count(), 0);
                        }();
                        gen->btnCancel->click();
                    });
                    [&] {
                        // A disabled button would make the case fail without a reason, so its
                        // tooltip is printed as the explanation.
                        QVERIFY2(dlg->HisCondButton()->isEnabled(), qPrintable(dlg->HisCondButton()->toolTip()));
                        Click(dlg->HisCondButton());
                        QVERIFY(opened);
                        // The generator's list was checked inside its handler. This looks at the
                        // dialog behind it, which must not have received a line through 取消.
                        QCOMPARE(dlg->LineCount(), 0);
                    }();
                    dlg->btnClose->click();
                });
            }};
}

// 历史生成 of the row's dialog after `setup`: only `message`, and its
// generator window does not open (were it to, it is cancelled and the case
// fails).
template <class T>
TRefusal HisCondRefused(const QString& what, const QString& row, std::function<void(T*)> setup,
                        const QString& message) {
    // Unlike GenerateRefused, this expects the refusal from the row's dialog, before any generator
    // exists.
    return {what, [=](TfrmMain* w, TMessageLog& log) {
                OpenDialog<T>(w, row, [&](T* dlg) {
                    TCloseOnExit closer{dlg};
                    [&] {
                        setup(dlg);
                        log.Texts.clear();
                        bool opened = false;
                        // Should the generator open after all, the click below would block in its
                        // modal loop. The timer keeps firing inside that loop and cancels the
                        // window, which turns a hang into a failed check.
                        QTimer guard;
                        guard.setInterval(5);
                        QObject::connect(&guard, &QTimer::timeout, [&] {
                            // The row's own dialog is modal too and may be the active one, as may
                            // a message box. The cast gives null for those, so only a generator
                            // window is cancelled.
                            auto* gen = qobject_cast<TfrmHisCondBase*>(QApplication::activeModalWidget());
                            if (!gen || !gen->isVisible()) return;
                            opened = true;
                            gen->btnCancel->click();
                        });
                        guard.start();
                        Click(dlg->HisCondButton());
                        guard.stop();
                        // Tested before the message, so a generator that opened is reported as
                        // such and not as a missing text.
                        QVERIFY(!opened);
                        QCOMPARE(log.Texts, QStringList{message});
                        QCOMPARE(dlg->LineCount(), 0);
                    }();
                    dlg->btnClose->click();
                });
            }};
}

// The visible position boxes of a grouped dialog, all unticked.
void UntickTeams(TfrmStdFzFltBase* dlg) {
    // setChecked(false) is used instead of click(), which would tick a box that was already clear.
    for (QCheckBox* c : dlg->chkTeam) c->setChecked(false);
}

}  // namespace

// Each test starts a TRowRun of its own, so ticked rows and changed ranges do not carry over from
// one test to the next. Within the first test the cases do share one window.
class ConditionDialogsRefusalTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test slot, so the windows are registered by the
    // time a filter opens one.
    void initTestCase() { RegisterAppWindows(); }
    void dialogsRefuseWhatKeepsNoBet();
    void commonRowsRefuseAReversedRange();
    void totalToleranceRefusesAReversedRange();
};

void ConditionDialogsRefusalTest::dialogsRefuseWhatKeepsNoBet() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    // The count before the cases is kept for the comparison after them. Fixing it at 1716 also
    // makes sure that the start data is what the tests expect; the common rows test uses the same
    // number as its upper bound.
    const int bets = TotalBets(CurTZFile);
    QCOMPARE(bets, 1716);

    // The cases run in this order on one main window, and several open the same filter again. That
    // works because a refused case leaves no line behind, so the next dialog starts with an empty
    // list. Each setup should spoil just one thing, otherwise the message no longer shows which
    // check answered.
    const std::vector<TRefusal> cases = {
        // 添加 => with an empty count list or controls that judge every bet alike.
        AddRefused<TfrmFltModCount>(QStringLiteral("余数过滤 without a count"), QStringLiteral("余数过滤"),
                                    [](TfrmFltModCount* d) {
                                        // Divisor and remainder are both chosen, so the empty
                                        // count list is all that is missing.
                                        d->rdbDivisor[0]->setChecked(true);  // 3
                                        d->chkMod->Box(0)->setChecked(true);
                                        Tick(d->fraCount, {});
                                    },
                                    kNoCount),
        AddRefused<TfrmPosModFlt>(QStringLiteral("定位余数过滤 without a count"), QStringLiteral("定位余数过滤"),
                                  [](TfrmPosModFlt* d) { d->lstMod[0]->Box(1)->setChecked(true); }, kNoCount),
        AddRefused<TfrmFltHMDP>(QStringLiteral("号码搭配过滤 without a count"), QStringLiteral("号码搭配过滤"),
                                [](TfrmFltHMDP* d) {
                                    // The numbers are given, which leaves the count as the missing
                                    // part.
                                    d->fraCodeB->SetCodes(QStringLiteral("02 03"));
                                    Tick(d->fraCount, {});
                                },
                                kNoCount),
        AddRefused<TfrmFltMantissa>(QStringLiteral("尾数匹配过滤 without a digit"), QStringLiteral("尾数匹配过滤"),
                                    [](TfrmFltMantissa* d) {
                                        // Six # signs mean no digit in any position. Count 0 is
                                        // ticked to keep the dialog from answering with kNoCount.
                                        d->fraSel->SetSelection(QStringLiteral("#,#,#,#,#,#"));
                                        Tick(d->fraCount, {0});
                                    },
                                    kParams),
        AddRefused<TfrmFltMantissa>(QStringLiteral("尾数匹配过滤 without a count"), QStringLiteral("尾数匹配过滤"),
                                    [](TfrmFltMantissa* d) {
                                        // The counterpart of the case above: one digit in the
                                        // first position is enough for the selection, so now the
                                        // count is reported.
                                        d->fraSel->SetSelection(QStringLiteral("1,#,#,#,#,#"));
                                        Tick(d->fraCount, {});
                                    },
                                    kNoCount),
        AddRefused<TfrmFltMissGW>(QStringLiteral("遗漏尾数过滤 without a count"), QStringLiteral("遗漏尾数过滤"),
                                  [](TfrmFltMissGW* d) { Tick(d->fraCount, {}); }, kNoCount),
        AddRefused<TfrmFltMissGW>(QStringLiteral("遗漏尾数过滤 without a digit"), QStringLiteral("遗漏尾数过滤"),
                                  [](TfrmFltMissGW* d) {
                                      // The digit box is emptied only after its mode has been
                                      // chosen, and count 1 is ticked, so the refusal concerns the
                                      // missing digit.
                                      d->rdbDrawTail->setChecked(true);
                                      d->edtDrawTail->clear();
                                      Tick(d->fraCount, {1});
                                  },
                                  kParams),
        AddRefused<TfrmDisCountFlt>(QStringLiteral("间距个数过滤 without a position"), QStringLiteral("间距个数过滤"),
                                    [](TfrmDisCountFlt* d) {
                                        // In this mask n leaves a position out and Y takes it in.
                                        // Seven n with a gap and a count ticked leave only the
                                        // positions to complain about; the next case uses seven Y
                                        // and ticks no count.
                                        d->fraLoc->SetPosMask(QStringLiteral("nnnnnnn"));
                                        d->lstGap->Box(0)->setChecked(true);
                                        d->chkCount->Box(1)->setChecked(true);
                                    },
                                    kParams),
        AddRefused<TfrmDisCountFlt>(QStringLiteral("间距个数过滤 without a count"), QStringLiteral("间距个数过滤"),
                                    [](TfrmDisCountFlt* d) {
                                        d->fraLoc->SetPosMask(QStringLiteral("YYYYYYY"));
                                        d->lstGap->Box(0)->setChecked(true);
                                    },
                                    kNoCount),
        AddRefused<TfrmFltShotNum>(QStringLiteral("号码匹配过滤 without a number"), QStringLiteral("号码匹配过滤"),
                                   [](TfrmFltShotNum* d) {
                                       d->fraChipCode1->SetCodes(QString());
                                       Tick(d->fraShotCount1, {1});
                                   },
                                   kParams),
        AddRefused<TfrmFltCool>(QStringLiteral("冷号过滤 without a count"), QStringLiteral("冷号过滤"),
                                [](TfrmFltCool* d) {
                                    d->fraChipCode1->SetCodes(QStringLiteral("01 02"));
                                    Tick(d->fraShotCount1, {});
                                },
                                kNoCount),
        AddRefused<TfrmGwType>(QStringLiteral("尾数类型过滤 without a class"), QStringLiteral("尾数类型过滤"),
                               [](TfrmGwType* d) { d->chkCount[0]->setChecked(true); }, kParams),
        AddRefused<TfrmGwType>(QStringLiteral("尾数类型过滤 without a position"), QStringLiteral("尾数类型过滤"),
                               [](TfrmGwType* d) {
                                   // The class and a count are set, then every position is
                                   // cleared. The neighbouring cases leave out the class or the
                                   // count instead, so the three together cover each missing part
                                   // once.
                                   d->chkClass[0]->click();
                                   d->chkCount[1]->setChecked(true);
                                   for (QCheckBox* c : d->NumLoc) c->setChecked(false);
                               },
                               kParams),
        AddRefused<TfrmGwType>(QStringLiteral("尾数类型过滤 without a count"), QStringLiteral("尾数类型过滤"),
                               [](TfrmGwType* d) { d->chkClass[0]->click(); }, kNoCount),
        AddRefused<TfrmFltCodeEigen>(QStringLiteral("数字特征过滤 with only *"), QStringLiteral("数字特征过滤"),
                                     [](TfrmFltCodeEigen* d) {
                                         // With * in all six places the pattern names no class for
                                         // any number, so it could not tell one bet from another.
                                         d->fraChipEigen1->SetPattern(QStringLiteral("******"));
                                     },
                                     kParams),
        AddRefused<TfrmFltFree>(QStringLiteral("定位过滤 with only *"), QStringLiteral("定位过滤"),
                                [](TfrmFltFree* d) {
                                    d->fraChipSingleGw1->SetChip(QStringLiteral("** ** ** ** ** **"));
                                },
                                kParams),
        AddRefused<TfrmFltHitFB>(QStringLiteral("分组分布过滤 with a reversed share"), QStringLiteral("分组分布过滤"),
                                 [](TfrmFltHitFB* d) {
                                     // The limits are typed as text and must be compared as
                                     // numbers: 20.0 is greater than 5.0, while as strings "20.0"
                                     // sorts before "5.0" and the range would look correct.
                                     d->grpHitCount->Box(0)->setChecked(true);
                                     d->edtMinVal->setText(QStringLiteral("20.0"));
                                     d->edtMaxVal->setText(QStringLiteral("5.0"));
                                 },
                                 kReversed),
        AddRefused<TfrmFltCommFz>(QStringLiteral("号码和值过滤 without a position"), QStringLiteral("号码和值过滤"),
                                  [](TfrmFltCommFz* d) { UntickTeams(d); }, kParams),
        AddRefused<TfrmFltSection>(QStringLiteral("号码区间过滤 with a reversed band"), QStringLiteral("号码区间过滤"),
                                   ReversedBoxes<TfrmFltSection>(&TfrmFltSection::cbxSecMin, &TfrmFltSection::cbxSecMax),
                                   kReversed),
        AddRefused<TfrmFltMissSection>(QStringLiteral("遗漏区间过滤 with a reversed band"), QStringLiteral("遗漏区间过滤"),
                                       ReversedBoxes<TfrmFltMissSection>(&TfrmFltMissSection::cbxSecMin, &TfrmFltMissSection::cbxSecMax),
                                       kReversed),
        AddRefused<TfrmFltCommFz>(QStringLiteral("号码个数过滤 with a reversed range"), QStringLiteral("号码个数过滤"),
                                  ReversedBoxes<TfrmFltCommFz>(&TfrmFltCommFz::cbxMin, &TfrmFltCommFz::cbxMax),
                                  kReversed),

        // 确 定 with a reversed tolerance or own range.
        OkRefused<TfrmFltHisItem>(QStringLiteral("历史排除过滤 本级容错 5-3"), QStringLiteral("历史排除过滤"),
                                  Tolerance<TfrmFltHisItem>(5, 3),
                                  kReversed),
        OkRefused<TfrmFltModCount>(QStringLiteral("余数过滤 本级容错 1-0"), QStringLiteral("余数过滤"),
                                   Tolerance<TfrmFltModCount>(1, 0),
                                   kReversed),
        OkRefused<TfrmFltHitFB>(QStringLiteral("分组分布过滤 超容错 5-3"), QStringLiteral("分组分布过滤"),
                                SupTolerance<TfrmFltHitFB>(5, 3),
                                kReversed),
        OkRefused<TfrmFltSupMt>(QStringLiteral("超级媒体过滤 本级容错 5-3"), QStringLiteral("超级媒体过滤"),
                                Tolerance<TfrmFltSupMt>(5, 3), kReversed),
        OkRefused<TfrmFltSupMt>(QStringLiteral("超级媒体过滤 超容错 5-3"), QStringLiteral("超级媒体过滤"),
                                SupTolerance<TfrmFltSupMt>(5, 3),
                                kReversed),
        OkRefused<TfrmFltSupMt>(QStringLiteral("超级媒体过滤 with a reversed match range"), QStringLiteral("超级媒体过滤"),
                                [](TfrmFltSupMt* d) {
                                    // The text is loaded directly, which puts the reversed pair
                                    // 5-3 into the fourth field, the match range. The fifth field,
                                    // the tolerance range, is a valid 1-6.
                                    d->LoadCondition(QStringLiteral("Y|甲报|01 02 03 04 05 06 07|5-3|1-6|保留|;"));
                                },
                                kMediaReversed),
        OkRefused<TfrmFltSupMt>(QStringLiteral("超级媒体过滤 with a reversed tolerance range"),
                                QStringLiteral("超级媒体过滤"),
                                [](TfrmFltSupMt* d) {
                                    // The first entry is valid in both ranges (3-5 and 1-6) and
                                    // the second has the reversed 6-1. The check therefore has to
                                    // go on past the first entry to find it.
                                    d->LoadCondition(QStringLiteral("Y|甲报|01 02 03 04 05 06 07|3-5|1-6|保留|;"
                                                                    "Y|乙网|08 09 10 11 12 13 14|0-2|6-1|删除|;"));
                                },
                                kMediaReversed),
        OkRefused<TfrmFltCodeGrade>(QStringLiteral("号码等级和过滤 with a reversed range"), QStringLiteral("号码等级和过滤"),
                                    ReversedBoxes<TfrmFltCodeGrade>(&TfrmFltCodeGrade::cbxMin, &TfrmFltCodeGrade::cbxMax),
                                    kReversed),
        OkRefused<TfrmFltCodeGrade>(QStringLiteral("号码等级和过滤 with every number in grade 0"),
                                    QStringLiteral("号码等级和过滤"),
                                    [](TfrmFltCodeGrade* d) {
                                        // With grades 1 and up emptied, every number counts as
                                        // grade 0, so any bet's grade sum is 0. A minimum of 2
                                        // then keeps nothing although the range itself is in
                                        // order, which is why kParams is expected and not
                                        // kReversed.
                                        for (int k = 1; k < TfrmFltCodeGrade::kGrades; ++k) d->edtCode[k]->clear();
                                        d->cbxMin->setCurrentText(QStringLiteral("2"));
                                    },
                                    kParams),
        OkRefused<TfrmFltHotCode>(QStringLiteral("冷温热号过滤 with a reversed class range"), QStringLiteral("冷温热号过滤"),
                                  [](TfrmFltHotCode* d) {
                                      // The class is ticked so that its range counts. Both texts
                                      // must exist in the lists, because setCurrentText on a box
                                      // that is not editable ignores a text it cannot find.
                                      d->chkCode[0]->setChecked(true);
                                      d->cbxMin[0]->setCurrentText(QStringLiteral("4"));
                                      d->cbxMax[0]->setCurrentText(QStringLiteral("1"));
                                  },
                                  kReversed),
        // 开奖记录过滤 with a start that is no issue, or after the end.
        OkRefused<TfrmFltKjRecord>(QStringLiteral("开奖记录过滤 from a run of digits"), QStringLiteral("开奖记录过滤"),
                                   [](TfrmFltKjRecord* d) {
                                       // Fourteen digits are more than a 32-bit integer holds, so
                                       // the start has to be judged as text. The message quotes it
                                       // exactly as typed, and the end is a usable issue, so only
                                       // the start is at fault.
                                       d->cbxIssueMin->setCurrentText(QStringLiteral("20260020200019"));
                                       d->cbxIssueMax->setCurrentText(QStringLiteral("2026109"));
                                   },
                                   QStringLiteral("对不起，期号范围设置错误：起始期号“20260020200019”不是期号。")),
        OkRefused<TfrmFltKjRecord>(QStringLiteral("开奖记录过滤 with a reversed range"), QStringLiteral("开奖记录过滤"),
                                   [](TfrmFltKjRecord* d) {
                                       // Both ends are accepted as issues here, and only their
                                       // order is wrong: 2026109 comes after 2003001. The message
                                       // names both.
                                       d->cbxIssueMin->setCurrentText(QStringLiteral("2026109"));
                                       d->cbxIssueMax->setCurrentText(QStringLiteral("2003001"));
                                   },
                                   QStringLiteral("对不起，期号范围设置错误：起始期号 2026109 大于结束期号 2003001，"
                                                  "这个范围不含任何一期。")),

        // 历史生成 with nothing kept.
        GenerateRefused<TfrmFltCommFz, Tfrmhiscondface2>(
            QStringLiteral("号码和值过滤 历史生成 固定位置 without a position"), QStringLiteral("号码和值过滤"),
            [](Tfrmhiscondface2* g) {
                // This generator chooses 固定位置 through a combo box and has its own position boxes,
                // whereas the three cases below switch a page and clear the boxes of fraShotCount.
                g->cbxRedType->setCurrentIndex(0);
                for (QCheckBox* b : g->chkgrpBit) b->setChecked(false);
            },
            kParams),
        GenerateRefused<TfrmFltCodeEigen, TFmHisCondEigen>(
            QStringLiteral("数字特征过滤 历史生成 固定位置 without a position"), QStringLiteral("数字特征过滤"),
            [](TFmHisCondEigen* g) {
                // The page is chosen first because the parameters that count depend on it: index 0
                // is 固定位置 here, and the 类型组合 case further down uses index 2.
                g->pageParams->setCurrentIndex(0);
                g->fraShotCount->chkValue->TickAll(false);
            },
            kParams),
        GenerateRefused<TfrmFltFree, TfmHisCondDisComb>(
            QStringLiteral("定位过滤 历史生成 固定位置 without a position"), QStringLiteral("定位过滤"),
            [](TfmHisCondDisComb* g) {
                g->pageParams->setCurrentIndex(0);
                g->fraShotCount->chkValue->TickAll(false);
            },
            kParams),
        GenerateRefused<TfrmFltMantissa, TfrmHisCondFace>(
            QStringLiteral("尾数匹配过滤 历史生成 固定位置 without a position"), QStringLiteral("尾数匹配过滤"),
            [](TfrmHisCondFace* g) {
                g->pageParams->setCurrentIndex(0);
                g->fraShotCount->chkValue->TickAll(false);
            },
            kParams),
        HisCondRefused<TfrmGwType>(QStringLiteral("尾数类型过滤 历史生成 without a count"), QStringLiteral("尾数类型过滤"),
                                   [](TfrmGwType*) {}, kNoCount),
        HisCondRefused<TfrmGwType>(QStringLiteral("尾数类型过滤 历史生成 without a position"),
                                   QStringLiteral("尾数类型过滤"),
                                   [](TfrmGwType* d) {
                                       // A count is ticked here, unlike in the case before, whose
                                       // empty setup relies on the dialog opening without one. The
                                       // dialog thus gets past the count and has to notice the
                                       // cleared positions.
                                       d->chkCount[0]->setChecked(true);
                                       for (QCheckBox* c : d->NumLoc) c->setChecked(false);
                                   },
                                   kParams),
        GenerateRefused<TfrmGwType, TfrmHisCondFace>(
            QStringLiteral("尾数类型过滤 历史生成 类型组合 without a value"), QStringLiteral("尾数类型过滤"),
            [](TfrmHisCondFace* g) {
                // The 类型组合 page takes its values from the window's own chkValue, not from
                // fraShotCount. The count ticked in the row's dialog beforehand is what lets this
                // window open.
                g->pageParams->setCurrentIndex(2);
                g->chkValue->TickAll(false);
            },
            kParams, [](TfrmGwType* d) { d->chkCount[0]->setChecked(true); }),
    };
    for (const TRefusal& c : cases) {
        c.run(r.w, r.log);
        // A failed check inside a case only returns from its lambda, so the failure has to be
        // asked for here. The loop stops at the first failing case and names it, since the later
        // ones share the same window.
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("case: ") + c.what));
    }
    // Nothing refused reached the bets.
    QCOMPARE(TotalBets(CurTZFile), bets);
}

void ConditionDialogsRefusalTest::commonRowsRefuseAReversedRange() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    TfrmCommFlt* frame = r.w->CommFrame;
    QVERIFY(frame);

    // Each row: ticked, the minimum raised to the maximum (accepted), then
    // the maximum put below it: refused, the maximum goes back.
    for (int row = 1; row <= TfrmCommFltBase::kRows; ++row) {
        QComboBox* mn = frame->cbxMin[row];
        QComboBox* mx = frame->cbxMax[row];
        // Clicked only when unticked, because a second click would switch the row off and disable
        // its boxes.
        if (!frame->chkComm[row]->isChecked()) Click(frame->chkComm[row]);
        QVERIFY(mn->isEnabled() && mx->isEnabled());
        const QString top = mx->currentText();
        r.log.Texts.clear();
        // Raising the minimum to the maximum gives a range of one value, such as 5-5. That is
        // still a valid range and must pass without a message.
        mn->setCurrentIndex(mn->findText(top));
        QVERIFY2(r.log.Texts.isEmpty(), qPrintable(r.log.Texts.join(QLatin1Char('|'))));
        if (mx->currentIndex() == 0) continue;  // nothing lies below
        // The first entry is the lowest value, so it lies below the minimum just set. Putting the
        // old maximum back changes the box once more, and the single expected message shows that
        // this does not report a second time.
        mx->setCurrentIndex(0);
        QCOMPARE(r.log.Texts, QStringList{kReversed});
        QCOMPARE(mx->currentText(), top);
        QCOMPARE(mn->currentText(), top);
        // A reversed minimum likewise.
        mx->setCurrentIndex(mx->findText(top));
        r.log.Texts.clear();
        // The minimum's list may end at the same value as the maximum. With a maximum of 5, a last
        // entry of 6 must be refused and fall back to 5, but a last entry of 5 is again a valid
        // 5-5, so the check depends on the number reached.
        mn->setCurrentIndex(mn->count() - 1);
        if (mn->currentText().toInt() > top.toInt()) {
            QCOMPARE(r.log.Texts, QStringList{kReversed});
            QCOMPARE(mn->currentText(), top);
        }
    }
    // Only the accepted ranges are in the condition: 奇号个数 stays 5-5.
    QVERIFY2(frame->GetConditionText().startsWith(QStringLiteral("奇号个数:5-5;")), qPrintable(frame->GetConditionText()));

    // The issue's case: 奇号个数 only, 5 to 2 refused; the pass keeps bets.
    frame->ClearRows();
    // After ClearRows this row is the only one ticked, so the condition text below must hold this
    // one entry and nothing else.
    Click(frame->chkComm[1]);
    // The minimum has to be set first. Were the maximum lowered to 2 while the minimum was still
    // below it, 2 would be accepted and the later 5 refused, leaving a different range.
    frame->cbxMin[1]->setCurrentIndex(frame->cbxMin[1]->findText(QStringLiteral("5")));
    frame->cbxMax[1]->setCurrentIndex(frame->cbxMax[1]->findText(QStringLiteral("2")));
    QCOMPARE(frame->GetConditionText(), QStringLiteral("奇号个数:5-5;"));
    // The other filters are switched off so that the result of the pass comes from the common row
    // alone. A row may lack a check box, hence the null test.
    for (TFilterRow& row : r.w->SupRows)
        if (row.RowCheck && row.RowCheck->isChecked()) Click(row.RowCheck);
    Click(r.w->btnFilter);
    // More than 0 shows that the refused 2 did not reach the pass, where 5 to 2 would match
    // nothing; fewer than 1716 shows that 5-5 really filtered.
    const int kept = TotalBets(CurTZFile);
    QVERIFY2(kept > 0 && kept < 1716, qPrintable(QString::number(kept)));
}

void ConditionDialogsRefusalTest::totalToleranceRefusesAReversedRange() {
    TRowRun r;
    QVERIFY2(r.Start(), qPrintable(r.run.Error()));
    TfrmMain* w = r.w;
    // The two boxes can be used only once this is ticked, and they then start at 0-4, the range
    // the key steps below count from.
    Click(w->chkTotalErr);
    QVERIFY(w->cbxTotalErr1->isEnabled());
    QCOMPARE(w->cbxTotalErr1->currentText() + QLatin1Char('-') + w->cbxTotalErr2->currentText(), QStringLiteral("0-4"));
    // The minimum stepped up with the keyboard: up to 4 accepted, 5 refused.
    r.log.Texts.clear();
    // Key_Down moves to the next, higher entry. From 0 the first four presses give 1, 2, 3 and 4;
    // the fifth would give 5-4 and is refused, so there is one message and the minimum is back at
    // 4.
    for (int i = 0; i < 5; ++i) QTest::keyClick(w->cbxTotalErr1, Qt::Key_Down);
    QCOMPARE(r.log.Texts, QStringList{kReversed});
    QCOMPARE(w->cbxTotalErr1->currentText(), QStringLiteral("4"));
    // The maximum stepped down below it: refused as well.
    r.log.Texts.clear();
    // Key_Up would take the maximum from 4 to 3, below the minimum of 4, so the box returns to 4.
    QTest::keyClick(w->cbxTotalErr2, Qt::Key_Up);
    QCOMPARE(r.log.Texts, QStringList{kReversed});
    QCOMPARE(w->cbxTotalErr2->currentText(), QStringLiteral("4"));
    // Raising the maximum first lets the minimum follow.
    r.log.Texts.clear();
    // The order matters: the maximum goes to 5 first, giving 4-5, and the minimum can then follow
    // to 5-5. No intermediate range is reversed, so no message may appear.
    QTest::keyClick(w->cbxTotalErr2, Qt::Key_Down);
    QTest::keyClick(w->cbxTotalErr1, Qt::Key_Down);
    QVERIFY(r.log.Texts.isEmpty());
    QCOMPARE(w->cbxTotalErr1->currentText() + QLatin1Char('-') + w->cbxTotalErr2->currentText(), QStringLiteral("5-5"));
}

QTEST_MAIN(ConditionDialogsRefusalTest)
#include "condition_dialogs_refusal_test.moc"
