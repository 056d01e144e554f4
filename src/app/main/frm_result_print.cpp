#include "app/main/frm_result_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/progress_runner.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/data/picture_store.h"
#include "app/main/frm_main_base.h"
#include "app/main/main_widgets.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/chip_result.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/data/product_services.h"
#include "engine/data/qv_db.h"
#include "engine/main/plan.h"

namespace vek {

namespace {


// The report's type size when its lines fit the page at that size.
constexpr qreal kReportPointSize = 10;

constexpr const char* kNoBets = "对不起，投注结果为空，请先进行投注操作！";

void OpenInDesktop(const QString& file) { TShareFuncUi::OpenFile(file, QApplication::activeWindow()); }

bool AskPrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印投注结果"));
    return dialog.exec() == QDialog::Accepted;
}

TfrmPrintBase::TDocumentOpener& DocumentOpener() {
    static TfrmPrintBase::TDocumentOpener opener = OpenInDesktop;
    return opener;
}

TfrmPrintBase::TPrinterSetup& PrinterSetup() {
    static TfrmPrintBase::TPrinterSetup setup = AskPrinter;
    return setup;
}

QComboBox* ItemsCombo(const std::vector<int>& items, const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (int v : items) box->addItem(QString::number(v));
    return box;
}

QLabel* Description(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

}  // namespace

void TfrmPrintBase::SetDocumentOpener(TDocumentOpener opener) {
    DocumentOpener() = opener ? std::move(opener) : TDocumentOpener(OpenInDesktop);
}

void TfrmPrintBase::SetPrinterSetup(TPrinterSetup setup) {
    PrinterSetup() = setup ? std::move(setup) : TPrinterSetup(AskPrinter);
}

TfrmPrintBase::TfrmPrintBase(const TChipResult& lib, std::string betFile, QWidget* parent)
    : TfrmBase(parent), m_lib(lib), m_betFile(std::move(betFile)) {
    setObjectName(QStringLiteral("frmResultPrint"));
    setWindowTitle(QStringLiteral("打印投注"));
    setProperty("HelpContext", HelpTopic::kResultPrint);

    imgTZD = new QLabel(this);
    imgTZD->setObjectName(QStringLiteral("imgTZD"));
    imgTZD->setAlignment(Qt::AlignCenter);
    imgTZD->setFixedSize(220, 300);
    imgTZD->setFrameShape(QFrame::StyledPanel);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->addTab(CreateSlipPage(), QStringLiteral(" 打印投注单 "));
    RzPageControl1->addTab(CreateTicketPage(), QStringLiteral("输出到彩票机"));
    RzPageControl1->addTab(CreateTextPage(), QStringLiteral(" 记事本打印 "));

    btnClose = MakeDialogButton(QStringLiteral("关  闭"), "btnClose", this);
    SetCancelButton(btnClose);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(imgTZD, 0, Qt::AlignTop);
    top->addWidget(RzPageControl1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(bottom);

    TPrintSettings settings;
    settings.Load(*AppIni);
    ShowSettings(settings);

    connect(RzPageControl1, &QTabWidget::currentChanged, this, Guarded([this](int page) { PageChanged(page); }));
    RzPageControl1->setCurrentIndex(kTextPage);
    PageChanged(kTextPage);
}

TfrmPrintBase::~TfrmPrintBase() { Settings().Save(*AppIni); }

QWidget* TfrmPrintBase::CreateOutputPage(const QString& description, QLabel*& info, QPushButton*& button,
                                         const QString& caption, const char* name) {
    auto* page = new QWidget(this);
    info = Description(description, page);
    button = MakeDialogButton(caption, name, page);
    auto* v = new QVBoxLayout(page);
    v->addWidget(info);
    v->addStretch(1);
    v->addWidget(button, 0, Qt::AlignHCenter);
    return page;
}

QWidget* TfrmPrintBase::CreateSlipPage() {
    QWidget* page = CreateOutputPage(
        QStringLiteral("Quorva热敏纸投注单打印机把投注结果直接印在彩票投注单上，免去手工涂写投注单的麻烦，"
                       "也不会涂错号码。\n\n请先连接好打印机并放入投注单，然后点击下面的按钮，"
                       "当前全部投注结果将送往打印机。"),
        lblSlipInfo, btnSlip, QStringLiteral("输出到Quorva热敏纸投注单打印机"), "btnSlip");
    connect(btnSlip, &QPushButton::clicked, this, Guarded([this] { SlipClick(); }));
    return page;
}

QWidget* TfrmPrintBase::CreateTicketPage() {
    QWidget* page = CreateOutputPage(
        QStringLiteral("把当前投注结果输出到彩票终端机出票。\n\n"
                       "需要先安装彩票机打印程序《Tixvane》，并确认打印系统与彩票终端机已正确连接；"
                       "投注结果会写成文本文件交给《Tixvane》打印。"),
        lblTicketInfo, btnTicket, QStringLiteral("输出到彩票机"), "btnTicket");
    connect(btnTicket, &QPushButton::clicked, this, Guarded([this] { TicketClick(); }));
    return page;
}

QWidget* TfrmPrintBase::CreateTextPage() {
    auto* page = new QWidget(this);
    cbxDSCol = ItemsCombo(TPrintSettings::ColumnItems(), "cbxDSCol", page);
    cbxFSCol = ItemsCombo(TPrintSettings::ColumnItems(), "cbxFSCol", page);
    cbxEmptyRowDis = ItemsCombo(TPrintSettings::EmptyRowItems(), "cbxEmptyRowDis", page);
    cbxSeparatorChar = new QComboBox(page);
    cbxSeparatorChar->setObjectName(QStringLiteral("cbxSeparatorChar"));
    for (const char* item : {"", "-", ",", ";"}) cbxSeparatorChar->addItem(QString::fromLatin1(item));
    chkShowChipID = new QCheckBox(QStringLiteral("显示投注号码编号"), page);
    chkShowChipID->setObjectName(QStringLiteral("chkShowChipID"));

    auto* grid = new QFormLayout;
    grid->addRow(QStringLiteral("单式投注结果列数："), cbxDSCol);
    grid->addRow(QStringLiteral("复式投注结果列数："), cbxFSCol);
    grid->addRow(QStringLiteral("空行间隔："), cbxEmptyRowDis);
    grid->addRow(QStringLiteral("号码分隔符："), cbxSeparatorChar);
    grid->addRow(chkShowChipID);

    auto* content = new QGroupBox(QStringLiteral("投注设置输出内容(&S)"), page);
    cbxSetTeam = new QCheckBox(QStringLiteral("投注结果信息"), content);
    cbxSetTeam->setObjectName(QStringLiteral("cbxSetTeam"));
    cbxSetChip = new QCheckBox(QStringLiteral("用户投注条件设置"), content);
    cbxSetChip->setObjectName(QStringLiteral("cbxSetChip"));
    cbxSetFilter = new QCheckBox(QStringLiteral("用户过滤条件设置"), content);
    cbxSetFilter->setObjectName(QStringLiteral("cbxSetFilter"));
    auto* cv = new QVBoxLayout(content);
    for (QCheckBox* c : {cbxSetTeam, cbxSetChip, cbxSetFilter}) cv->addWidget(c);

    btnText = MakeDialogButton(QStringLiteral("输出为文本"), "btnText", page);
    btnSetting = MakeDialogButton(QStringLiteral("打印投注设置"), "btnSetting", page);
    btnExcel = MakeDialogButton(QStringLiteral("输出到Excel"), "btnExcel", page);
    btnPreview = MakeDialogButton(QStringLiteral("打印预览"), "btnPreview", page);
    btnPrint = MakeDialogButton(QStringLiteral("打印..."), "btnPrint", page);
    connect(btnText, &QPushButton::clicked, this, Guarded([this] { TextClick(); }));
    connect(btnSetting, &QPushButton::clicked, this, Guarded([this] { SettingsClick(); }));
    connect(btnExcel, &QPushButton::clicked, this, Guarded([this] { ExcelClick(); }));
    connect(btnPreview, &QPushButton::clicked, this, Guarded([this] { PreviewClick(); }));
    connect(btnPrint, &QPushButton::clicked, this, Guarded([this] { PrintClick(); }));

    auto* settingsRow = new QHBoxLayout;
    settingsRow->addLayout(grid, 1);
    settingsRow->addWidget(content, 1, Qt::AlignTop);
    auto* buttons = new QGridLayout;
    buttons->addWidget(btnText, 0, 0);
    buttons->addWidget(btnSetting, 0, 1);
    buttons->addWidget(btnExcel, 0, 2);
    buttons->addWidget(btnPreview, 1, 0);
    buttons->addWidget(btnPrint, 1, 1);
    auto* v = new QVBoxLayout(page);
    v->addLayout(settingsRow);
    v->addStretch(1);
    v->addLayout(buttons);
    return page;
}

void TfrmPrintBase::PageChanged(int page) {
    // The ticket page shows a printed ticket, the others a bet slip.
    const char* name = page == kTicketPage ? "tzz.jpg" : "tzd.jpg";
    QImage picture;
    bool ok = false;
    try {
        if (TQvDB* db = QvDB()) ok = ReadImage(db->GetSysIni(), "image", name, picture);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok)
        imgTZD->setPixmap(QPixmap::fromImage(picture.scaled(imgTZD->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation)));
    else
        imgTZD->clear();
    imgTZD->setProperty("picture", ok ? QString::fromLatin1(name) : QString());
}

TPrintSettings TfrmPrintBase::Settings() const {
    TPrintSettings s;
    s.FSColIndex = cbxFSCol->currentIndex();
    s.DSColIndex = cbxDSCol->currentIndex();
    s.EmptyRowDisIndex = cbxEmptyRowDis->currentIndex();
    s.SeparatorChar = cbxSeparatorChar->currentText().toStdString();
    s.SetTeam = cbxSetTeam->isChecked();
    s.SetChip = cbxSetChip->isChecked();
    s.SetFilter = cbxSetFilter->isChecked();
    s.ShowChipID = chkShowChipID->isChecked();
    return s;
}

void TfrmPrintBase::ShowSettings(const TPrintSettings& s) {
    const TPrintSettings defaults;
    auto index = [](QComboBox* box, int i, int def) { box->setCurrentIndex(i >= 0 && i < box->count() ? i : def); };
    index(cbxFSCol, s.FSColIndex, defaults.FSColIndex);
    index(cbxDSCol, s.DSColIndex, defaults.DSColIndex);
    index(cbxEmptyRowDis, s.EmptyRowDisIndex, defaults.EmptyRowDisIndex);
    const int sep = cbxSeparatorChar->findText(Q(s.SeparatorChar));
    cbxSeparatorChar->setCurrentIndex(sep >= 0 ? sep : cbxSeparatorChar->findText(Q(defaults.SeparatorChar)));
    cbxSetTeam->setChecked(s.SetTeam);
    cbxSetChip->setChecked(s.SetChip);
    cbxSetFilter->setChecked(s.SetFilter);
    chkShowChipID->setChecked(s.ShowChipID);
}

TPrintContext TfrmPrintBase::Context() const {
    TPrintContext c;
    c.Lottery = ListLottery();
    c.Issue = CurIssue;
    c.ChipCode = CurChipCode;
    return c;
}

TOutputResult TfrmPrintBase::WriteOutput(const std::string& file, const TPrintSettings& settings,
                                         const TPrintContext& context) {
    return TPrintOutput::WriteTextOutput(m_lib, m_betFile, file, settings, context);
}

void TfrmPrintBase::Finish(const TOutputResult& out, bool open) {
    if (!out.Ok) {
        TShareFuncUi::ShowWarning(Q(out.Message.empty() ? std::string(kNoBets) : out.Message), this);
        return;
    }
    if (!out.Message.empty()) TShareFuncUi::ShowInfo(Q(out.Message), this);
    if (open && !out.File.empty()) DocumentOpener()(Q(out.File));
}

// ---------------------------------------------------------------------------
// The commands

void TfrmPrintBase::TextClick() {
    const TPrintSettings settings = Settings();
    const TPrintContext context = Context();
    TOutputResult out;
    RunWindowLoop(this, [&](IProgress&) { out = WriteOutput(GetExePath(TPrintOutput::kTextFileName), settings, context); },
        QStringLiteral("正在输出投注结果，请稍等..."));
    Finish(out, true);
}

void TfrmPrintBase::SettingsClick() {
    TOutputResult out;
    {
        TWaitCursor wait;
        out = WriteSettings(GetDataFilePath(TPrintOutput::kSettingsFileName), Settings());
    }
    Finish(out, true);
}

void TfrmPrintBase::TicketClick() {
    const TSettingReader read = [](const std::string& section, const std::string& ident) {
        return AppIni->ReadString(section, ident, "");
    };
    const std::string program = TicketTerminalPath(read);
    const TPrintSettings settings = Settings();
    const TPrintContext context = Context();
    TOutputResult out;
    RunWindowLoop(this, [&](IProgress&) {
            out = TPrintOutput::StartTicketTerminal(m_lib, m_betFile, GetExePath(TPrintOutput::kTicketFileName),
                                                    program, settings, context);
        },
        QStringLiteral("正在输出投注结果，请稍等..."));
    if (!out.Ok && out.Message == TPrintOutput::kNoTerminal) {
        TShareFuncUi::ShowInfo(Q(out.Message), this);
        return;
    }
    Finish(out, false);
}

void TfrmPrintBase::SlipClick() {
    TOutputResult out;
    {
        TWaitCursor wait;
        out = TPrintOutput::PrintSlips(GetExePath(TPrintOutput::kSlipLibraryName), m_lib, m_betFile);
    }
    if (!out.Ok) {
        TShareFuncUi::ShowWarning(Q(out.Message), this);
        return;
    }
    accept();
}

QString TfrmPrintBase::SuggestedSheetName(const TPrintContext& context, const QDate& day) {
    QString name = Q(context.Lottery.LotteryName);
    if (!context.Issue.empty()) name += QStringLiteral("第") + Q(context.Issue) + QStringLiteral("期");
    name += QStringLiteral("投注结果_") + day.toString(QStringLiteral("yyyyMMdd"));
    // What could not stand in a file name becomes "_".
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return name + QStringLiteral(".xlsx");
}

void TfrmPrintBase::ExcelClick() {
    const TPrintContext context = Context();
    if (!FileExists(m_betFile)) {
        TShareFuncUi::ShowWarning(Q(MissingFileText(m_betFile, kNoBets)), this);
        return;
    }
    TFileDialogs dialogs(this);
    const QString file = dialogs.SelectSaveFile(QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx"), Q(DefaultChipDir),
                                                SuggestedSheetName(context, QDate::currentDate()),
                                                QStringLiteral("xlsx"));
    if (file.isEmpty()) return;
    TOutputResult out;
    RunWindowLoop(this, [&](IProgress&) {
            out = TPrintOutput::WriteSpreadsheet(m_lib, m_betFile, S(file), context);
        },
        QStringLiteral("正在输出到电子表格，请稍等..."));
    if (!out.Ok) {
        Finish(out, false);
        return;
    }
    if (TShareFuncUi::AskQuestion(QStringLiteral("投注结果已输出到电子表格文件：\r\n%1\r\n\r\n现在打开它吗？").arg(file),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, this) == QMessageBox::Yes)
        DocumentOpener()(file);
}

qreal TfrmPrintBase::PrintableWidth(QPrinter& printer) {
    // Printing a document without its own page size keeps 2 cm on either side.
    const qreal margins = 2 * (2 / 2.54) * printer.logicalDpiX();
    return printer.width() - margins;
}

void TfrmPrintBase::FitToPage(QTextDocument& doc, QPrinter& printer) {
    QFont font = doc.defaultFont();
    font.setPointSizeF(kReportPointSize);
    const QFontMetricsF metrics(font, &printer);
    qreal needed = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        needed = std::max(needed, metrics.horizontalAdvance(b.text()));
    // A little room for the frame's own padding and rounding of the glyphs.
    const qreal room = PrintableWidth(printer) * 0.96;
    if (needed > room && room > 0) font.setPointSizeF(std::max(1.0, kReportPointSize * room / needed));
    doc.setDefaultFont(font);
}

bool TfrmPrintBase::BuildReport(QTextDocument& doc) {
    TChipFileInfo info;
    std::string why;
    if (!FileExists(m_betFile) || !ReadChipFileInfo(m_betFile, info, &why)) {
        // A damaged file or a folder is named as such, not as no bets.
        TShareFuncUi::ShowWarning(
            Q(MissingFileText(m_betFile, FileExists(m_betFile) ? why : std::string(kNoBets))), this);
        return false;
    }
    if (info.Header.RecordCount > kMaxPrintBets) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，投注结果超过 %1 注，无法直接打印，请先“输出为文本”再打印！")
                                      .arg(kMaxPrintBets),
                                  this);
        return false;
    }
    const std::string file = GetExePath(TPrintOutput::kTextFileName);
    const TOutputResult out = WriteOutput(file, Settings(), Context());
    if (!out.Ok) {
        Finish(out, false);
        return false;
    }
    QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(kReportPointSize);
    doc.setDefaultFont(font);
    doc.setPlainText(Q(ReadTextFile(file)));
    return true;
}

bool TfrmPrintBase::PrintReport(QPrinter& printer) {
    TWaitCursor wait;
    auto doc = std::make_unique<QTextDocument>();
    if (!BuildReport(*doc)) return false;
    FitToPage(*doc, printer);
    doc->print(&printer);
    m_printed = std::move(doc);
    return true;
}

void TfrmPrintBase::PreviewClick() {
    auto doc = std::make_unique<QTextDocument>();
    {
        TWaitCursor wait;
        if (!BuildReport(*doc)) return;
    }
    QTextDocument* report = doc.get();
    m_printed = std::move(doc);
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    preview.resize(900, 700);
    // Fitted again on every paint: the user may change the paper or turn it.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [report](QPrinter* p) {
        FitToPage(*report, *p);
        report->print(p);
    });
    preview.exec();
}

void TfrmPrintBase::PrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    if (!PrinterSetup()(printer, this)) return;
    PrintReport(printer);
}

// ---------------------------------------------------------------------------
// TfrmResultPrint

TfrmResultPrint::TfrmResultPrint(TfrmMainBase& main, QWidget* parent)
    : TfrmPrintBase(main.ListLib(), CurTZFile, parent), m_main(main) {
    setWindowTitle(QStringLiteral("投注结果打印"));
}

TOutputResult TfrmResultPrint::WriteSettings(const std::string& file, const TPrintSettings& settings) {
    TPlanTarget plan = m_main.CurrentPlanTarget();
    return TPrintOutput::WriteSettingsText(file, plan, settings, Context());
}

}  // namespace vek
