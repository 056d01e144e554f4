/*
 * Edits filter conditions as text lines made of an indicator, a position mask, a six-character
 * class pattern and a list of allowed match counts. BuildLine turns the controls into such a line
 * and ShowLine sets the controls from one, so the two must agree on the format. For the value
 * assistant, GetValue rates a bet by m_assistLine and m_chartClass, which the click handlers set
 * before starting it. The class order in kClasses runs through it all: form rows, pattern
 * characters and chart index.
 */
#include "app/filter/frm_gw_type.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/filter/flt_indicators.h"
#include "engine/chip/features.h"
#include "engine/common/errors.h"
#include "engine/filter/filter_names.h"

namespace vek {

namespace {

// One row of the class group. Its index in kClasses is also the position of its character in the
// pattern, so moving a row changes the meaning of existing lines.
struct TClassInfo {
    const char* Caption;  // the class box
    const char* Hint;     // the 图 button
    const char* Legend;   // what the chart's values mean
    // Radio buttons in their order on the form: value digit and caption;
    // the first is chosen at start.
    struct {
        // The digit written into the pattern, and also the second index into rdb, so it has to
        // stay within 0 to 2.
        int Value;
        const char* Caption;
    } Radios[3];
    // Two-way classes leave the third radio entry zero-filled; loops have to stop at this count,
    // or they would take that entry for a button with a null caption.
    int RadioCount;
};

const TClassInfo kClasses[6] = {
    {"奇偶", "奇偶", "[1,0表示：奇,偶]", {{1, "奇数"}, {0, "偶数"}}, 2},
    {"大小", "大小", "[1,0表示：大,小]", {{1, "大数"}, {0, "小数"}}, 2},
    {"质合", "质合", "[1,0表示：质,合]", {{1, "质数"}, {0, "合数"}}, 2},
    {"阴阳", "阴阳", "[1,0表示：阴,阳]", {{1, "阴码"}, {0, "阳码"}}, 2},
    {"012路", "012路", "[0,1,2表示：０路,１路,２路]", {{0, "０路"}, {1, "１路"}, {2, "２路"}}, 3},
    {"大中小", "大中小号", "[2,1,0表示：大,中,小]", {{2, "大号"}, {1, "中号"}, {0, "小号"}}, 3},
};

QPushButton* SmallButton(const QString& caption, QWidget* parent, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a dialog, push buttons are auto-default and could be pressed by Enter; these helpers
    // should react only to a direct click.
    b->setAutoDefault(false);
    return b;
}

// The parts of a line: indicator "|" mask ":" pattern "=" counts.
struct TGwLine {
    QString Indicator, Mask, Pattern, Counts;
    // Cuts at the first bar, then the first colon after it, then the first equals sign after that.
    // From X|YYNNN:1***2*=1,2 come X, YYNNN, 1***2* and 1,2. A line without equals sign is
    // accepted with empty counts; without bar or colon the result is false and the fields are not
    // to be used.
    bool Read(const QString& line) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0) return false;
        Indicator = line.left(bar);
        const QString rest = line.mid(bar + 1);
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0) return false;
        Mask = rest.left(colon);
        const QString tail = rest.mid(colon + 1);
        const qsizetype eq = tail.indexOf(QLatin1Char('='));
        Pattern = eq < 0 ? tail : tail.left(eq);
        Counts = eq < 0 ? QString() : tail.mid(eq + 1);
        return true;
    }
};

}  // namespace

TfrmGwType::TfrmGwType(QWidget* parent) : TfrmSupFltBase(parent) {
    setObjectName(QStringLiteral("frmGwType"));
    setWindowTitle(QString::fromUtf8(kGwTypeFilterName.data(), kGwTypeFilterName.size()));
    SetHelpContext(481);
    SetSimulationVisible(true);
    lblNote->setText(QStringLiteral("注：不符合以上条件的投注将被滤除"));

    // ① the indicator.
    auto* itemRow = new QHBoxLayout;
    cbxItem = new QComboBox(tabSettings);
    cbxItem->setObjectName(QStringLiteral("cbxItem"));
    for (std::string_view name : kIndicatorNames) cbxItem->addItem(QString::fromUtf8(name.data(), name.size()));
    cbxItem->setCurrentIndex(0);
    cbxItem->setMaxVisibleItems(20);
    itemRow->addWidget(new QLabel(QStringLiteral("①过滤指标："), tabSettings));
    itemRow->addWidget(cbxItem, 1);
    ControlArea()->addLayout(itemRow);

    // ② the classes.
    auto* classes = new QGroupBox(QStringLiteral("②    以上指标的尾数类型"), tabSettings);
    auto* cg = new QGridLayout(classes);
    cg->setVerticalSpacing(2);
    for (int i = 0; i < 6; ++i) {
        const TClassInfo& info = kClasses[i];
        chkClass[i] = new QCheckBox(QString::fromUtf8(info.Caption), classes);
        chkClass[i]->setObjectName(QStringLiteral("chk%1").arg(i + 1));
        chkClass[i]->setProperty("Tag", i + 1);
        // Radio buttons exclude each other within one parent, so each class needs its own panel.
        // It also lets ClassClicked enable or disable a whole row at once.
        pnlClass[i] = new QWidget(classes);
        auto* h = new QHBoxLayout(pnlClass[i]);
        h->setContentsMargins(0, 0, 0, 0);
        for (int r = 0; r < info.RadioCount; ++r) {
            const int v = info.Radios[r].Value;
            auto* radio = new QRadioButton(QString::fromUtf8(info.Radios[r].Caption), pnlClass[i]);
            radio->setObjectName(QStringLiteral("rdb%1%2").arg(i + 1).arg(v));
            radio->setChecked(r == 0);
            // Stored by value, not by place on the form: the first button of a two-way class lands
            // in slot 1. Those classes fill only slots 0 and 1, which is why BuildLine and
            // ShowLine test a slot before using it.
            rdb[i][v] = radio;
            h->addWidget(radio);
        }
        h->addStretch(1);
        btnChart[i] = SmallButton(QStringLiteral("图"), classes, QStringLiteral("btnChart%1").arg(i + 1));
        btnChart[i]->setToolTip(QString::fromUtf8(info.Hint));
        btnChart[i]->setMaximumWidth(32);
        cg->addWidget(chkClass[i], i, 0);
        cg->addWidget(pnlClass[i], i, 1);
        cg->addWidget(btnChart[i], i, 2);
        // The clicked signal comes from the user only, not from setChecked. Code that ticks these
        // boxes therefore has to call ClassClicked itself, as the button below and ShowLine do.
        connect(chkClass[i], &QCheckBox::clicked, this, [this] { ClassClicked(); });
        connect(btnChart[i], &QPushButton::clicked, this, Guarded([this, i] { ChartClick(i); }));
        EnableByHook(btnChart[i], static_cast<bool>(WindowHooks().FltAssistantHelp));
    }
    auto* invertClasses = SmallButton(QStringLiteral("选择"), classes, QStringLiteral("btnSelectClass"));
    cg->addWidget(invertClasses, 6, 0);
    connect(invertClasses, &QPushButton::clicked, this, [this] {
        // All six boxes take the opposite of the first one's state; they are not flipped one by
        // one. With only the first ticked, a click clears them all.
        const bool to = !chkClass[0]->isChecked();
        for (QCheckBox* c : chkClass) c->setChecked(to);
        ClassClicked();
    });
    ControlArea()->addWidget(classes);

    // ③ the match counts.
    auto* counts = new QGroupBox(QStringLiteral("③以上所选尾数类型的命中个数"), tabSettings);
    auto* ch = new QHBoxLayout(counts);
    for (int c = 0; c <= 6; ++c) {
        chkCount[c] = new QCheckBox(QString::number(c), counts);
        chkCount[c]->setObjectName(QStringLiteral("chkCount%1").arg(c));
        ch->addWidget(chkCount[c]);
    }
    auto* allCounts = SmallButton(QStringLiteral("全选"), counts, QStringLiteral("btnSelectCount"));
    ch->addStretch(1);
    ch->addWidget(allCounts);
    connect(allCounts, &QPushButton::clicked, this, [this] {
        const bool to = !chkCount[0]->isChecked();
        // Hidden boxes are ticked as well. CountList skips them while they are hidden, but they
        // appear already ticked when more classes are chosen.
        for (QCheckBox* c : chkCount) c->setChecked(to);
    });
    ControlArea()->addWidget(counts);

    // The positions.
    auto* positions = new QGroupBox(QStringLiteral("[号码位选择]"), tabSettings);
    auto* ph = new QHBoxLayout(positions);
    // A count of 5 shows five boxes, 10 shows the seven there are, and 0 or less also shows seven.
    // The boxes beyond stay in the array but are hidden, which keeps them out of the mask.
    const int shown = CurLottery.ACount > 0 ? std::min(CurLottery.ACount, 7) : 7;
    for (int p = 0; p < 7; ++p) {
        NumLoc[p] = new QCheckBox(QString::number(p + 1), positions);
        NumLoc[p]->setObjectName(QStringLiteral("NumLoc%1").arg(p + 1));
        NumLoc[p]->setChecked(true);
        NumLoc[p]->setVisible(p < shown);
        ph->addWidget(NumLoc[p]);
    }
    ph->addStretch(1);
    auto* allPos = SmallButton(QStringLiteral("全选"), positions, QStringLiteral("btnSelectPos"));
    auto* invertPos = SmallButton(QStringLiteral("反选"), positions, QStringLiteral("btnInvertPos"));
    ph->addWidget(allPos);
    ph->addWidget(invertPos);
    connect(allPos, &QPushButton::clicked, this, [this] {
        for (QCheckBox* c : NumLoc) c->setChecked(true);
    });
    connect(invertPos, &QPushButton::clicked, this, [this] {
        for (QCheckBox* c : NumLoc) c->setChecked(!c->isChecked());
    });
    ControlArea()->addWidget(positions);

    btnAddAll = SmallButton(QStringLiteral("全加 >>"), tabSettings, QStringLiteral("btnAddAll"));
    btnAddAll->setToolTip(QStringLiteral("按左侧设置，为每个指标各加一条条件"));
    HelperArea()->insertWidget(0, btnAddAll);
    HelperArea()->insertWidget(2, HisCondButton());
    connect(btnAddAll, &QPushButton::clicked, this, Guarded([this] { AddAllIndicatorsClick(); }));
    UseFltAssistant(static_cast<bool>(WindowHooks().FltAssistantHelp));

    // Brings the rows and count boxes into their starting state: with no class ticked yet, all
    // panels are disabled and only the count 0 is offered.
    ClassClicked();
}

// ---------------------------------------------------------------------------
// Controls

void TfrmGwType::ClassClicked() {
    int ticked = 0;
    for (int i = 0; i < 6; ++i) {
        pnlClass[i]->setEnabled(chkClass[i]->isChecked());
        if (chkClass[i]->isChecked()) ++ticked;
    }
    // A bet can match at most as many classes as are ticked, so two ticked classes leave the
    // counts 0, 1 and 2.
    for (int c = 0; c <= 6; ++c) chkCount[c]->setVisible(c <= ticked);
}

QString TfrmGwType::PositionMask() const {
    QString mask;
    // Tests isHidden rather than isVisible, because isVisible is false for every box until the
    // dialog itself is on screen. The mask gets one letter per box not hidden, so its length is
    // the number of positions offered.
    for (QCheckBox* c : NumLoc)
        if (!c->isHidden()) mask += c->isChecked() ? QLatin1Char('Y') : QLatin1Char('N');
    return mask;
}

QString TfrmGwType::CountList() const {
    QStringList counts;
    for (QCheckBox* c : chkCount)
        if (!c->isHidden() && c->isChecked()) counts << c->text();
    return counts.join(QLatin1Char(','));
}

QString TfrmGwType::BuildLine() {
    // No position, or no class, gives every bet the same match count: the
    // line would keep all bets or none; so would an empty count list.
    const QString mask = PositionMask();
    bool anyClass = false;
    for (QCheckBox* c : chkClass) anyClass = anyClass || c->isChecked();
    if (!RequireParams(mask.contains(QLatin1Char('Y')) && anyClass)) return {};
    const QString counts = CountList();
    if (!RequireValues(counts)) return {};
    // One character per class, a star for an unticked one. Odd in the first row and the value 2 in
    // the fifth give 1***2*; with five positions and counts 1 and 2 the line ends in
    // |YYYYY:1***2*=1,2.
    QString pattern;
    for (int i = 0; i < 6; ++i) {
        if (!chkClass[i]->isChecked()) {
            pattern += QLatin1Char('*');
            continue;
        }
        QChar value = QLatin1Char('*');
        for (int v = 0; v < 3; ++v)
            if (rdb[i][v] && rdb[i][v]->isChecked()) value = QChar(u'0' + v);
        pattern += value;
    }
    return cbxItem->currentText() + QLatin1Char('|') + mask + QLatin1Char(':') + pattern + QLatin1Char('=') + counts;
}

void TfrmGwType::ShowLine(const QString& line) {
    TGwLine parts;
    // A line that cannot be read leaves the controls untouched. An indicator not in the list only
    // leaves the current choice standing, while the rest of the line is still applied.
    if (!parts.Read(line)) return;
    if (const int i = cbxItem->findText(parts.Indicator); i >= 0) cbxItem->setCurrentIndex(i);
    for (int p = 0; p < 7; ++p)
        if (!NumLoc[p]->isHidden()) NumLoc[p]->setChecked(p < parts.Mask.size() && parts.Mask[p] == QLatin1Char('Y'));
    for (int i = 0; i < 6; ++i) {
        const QChar c = i < parts.Pattern.size() ? parts.Pattern[i] : QLatin1Char('*');
        chkClass[i]->setChecked(c != QLatin1Char('*'));
        // A star lies before the digits (42 - 48 = -6), so it fails the range test and the row
        // keeps its radio choice, merely unticked. A 2 for a two-way class finds no button and is
        // passed over.
        const int v = c.unicode() - u'0';
        if (v >= 0 && v < 3 && rdb[i][v]) rdb[i][v]->setChecked(true);
    }
    ClassClicked();
    const QStringList counts = parts.Counts.split(QLatin1Char(','));
    // Compares whole entries, and sets hidden boxes too, so ticks left from the line shown before
    // are removed.
    for (QCheckBox* c : chkCount) c->setChecked(counts.contains(c->text()));
}

std::unique_ptr<TFilter> TfrmGwType::CreateFilter() { return std::make_unique<TGwTypeFilter>(); }

// ---------------------------------------------------------------------------
// Helpers

int TfrmGwType::GetValue(const TByteArrayChip& chip) {
    TGwLine parts;
    if (!parts.Read(m_assistLine)) return 0;
    const int code = TVekFunc::GetFeatureCode(parts.Indicator.toStdString());
    // An unknown indicator has a negative code and counts as value 0 instead of being looked up.
    const int value = code < 0 ? 0 : TVekFunc::GetMaskedFeatureValue(code, chip, parts.Mask.toStdString(), BigCodeMin);
    // The last digit decides the classes. In C++ the remainder keeps the sign, so -3 % 10 is -3;
    // adding 10 and reducing again gives 7, while 23 simply gives 3.
    const std::string types = TGwTypeFilter::TypeString(((value % 10) + 10) % 10);
    // With a class chosen, its single character is returned as a number; with -1, the result is
    // how many classes of the line's pattern the value matches.
    if (m_chartClass >= 0) return types[m_chartClass] - '0';
    return TGwTypeFilter::MatchCount(types, parts.Pattern.toStdString());
}

void TfrmGwType::FltAssistantClick() {
    const QString line = GetCurrentLine();
    if (line.trimmed().isEmpty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("请先设置一个过滤条件并在右侧过滤条件窗体进行选择!"), this);
        return;
    }
    m_assistLine = line;
    // Selects match counting in GetValue. It must be reset here, since an earlier chart click
    // leaves its class number behind.
    m_chartClass = -1;
    RunValueAssistant(*this, cbxItem->currentText(), line);
}

void TfrmGwType::ChartClick(int cls) {
    // The class's value over the indicator of the controls.
    m_assistLine = BuildLine();
    // The row number picks both the legend and the character GetValue returns: the chart button of
    // the fifth row sets 4 and so reads types[4].
    m_chartClass = cls;
    RunValueAssistant(*this, cbxItem->currentText(), QString::fromUtf8(kClasses[cls].Legend));
}

void TfrmGwType::AddAllIndicatorsClick() {
    const QString line = BuildLine();
    if (line.isEmpty()) return;
    // The tail starts at the bar itself, so putting any indicator name in front gives a complete
    // line. All the new lines share mask, pattern and counts.
    const QString tail = line.mid(line.indexOf(QLatin1Char('|')));
    QStringList lines;
    for (int i = 0; i < cbxItem->count(); ++i) lines << cbxItem->itemText(i) + tail;
    AppendLines(lines);
    SelectLine(LineCount() - 1);
}

void TfrmGwType::HisCondClick() {
    // The generated lines take the dialog's positions and counts: without
    // them every line would keep all bets or none.
    if (!RequireParams(PositionMask().contains(QLatin1Char('Y'))) || !RequireValues(CountList())) return;
    QStringList indicators;
    for (int i = 0; i < cbxItem->count(); ++i) indicators << cbxItem->itemText(i);
    // Every indicator is offered, whatever is selected in the box. Unlike BuildLine, this path
    // does not ask for a ticked class.
    RunHisCond(this, QString(), 0, indicators.join(QLatin1Char(',')),
               QStringLiteral("奇偶,大小,质合,阴阳,012路,大中小号"), 2);
}

std::string TfrmGwType::FixedPosCond(const std::string& chip, const std::string& posMask) {
    return m_hisCond.FixedPosCond(chip, posMask);
}

std::string TfrmGwType::SeqCombCond(const std::string& chip, int count, int total) {
    return m_hisCond.SeqCombCond(chip, count, total);
}

std::string TfrmGwType::TypeCombCond(const std::string& chip, const std::string& indicators,
                                     const std::string& valueMask) {
    // Copied from the controls on each call, so a condition follows the positions and counts
    // ticked at that moment. The other two forwarding methods pass on just their arguments.
    m_hisCond.Mask = PositionMask().toStdString();
    m_hisCond.CountList = CountList().toStdString();
    m_hisCond.BigCodeMin = BigCodeMin;
    return m_hisCond.TypeCombCond(chip, indicators, valueMask);
}

}  // namespace vek
