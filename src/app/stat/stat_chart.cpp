#include "app/stat/stat_chart.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <dlfcn.h>

#include <map>
#include <string_view>

#include "app/stat/chart_pane.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/library_file.h"

namespace vek {

namespace {

struct TChartModule {
    void* Handle = nullptr;  // kept for the run: the panes' code lives in it
    TMakeChartPane Make = nullptr;
    QString Error;  // why it did not load, naming the file
};

QString& ModuleFileSet() {
    static QString file;
    return file;
}

// The chart module beside the program's library, where the build and an
// installation both put it.
QString DefaultModuleFile() {
    QString path = QString::fromLatin1(kChartModuleFile);
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&DefaultModuleFile), &info) != 0 && info.dli_fname)
        path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/') + path;
    return path;
}

// The module of a file, loaded once, on first use; a module that loaded
// stays for the run.
const TChartModule& ChartModule(const QString& file) {
    static std::map<QString, TChartModule> modules;
    if (auto it = modules.find(file); it != modules.end()) return it->second;
    TChartModule m;
    const std::string path = file.toStdString();
    const char* why = nullptr;
    if (!FileExists(path)) {
        why = "该文件不存在，请重新安装本软件。";
    } else if (!LibraryFileFault(path).empty()) {
        // A file cut short would end the program inside dlopen.
        why = "该文件不完整或已损坏，请重新安装本软件。";
    } else if (m.Handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); !m.Handle) {
        why = "该文件无法装入：它需要的程序库（Qt Charts）没有安装，或它与本程序的版本不符。";
    } else if (m.Make = reinterpret_cast<TMakeChartPane>(::dlsym(m.Handle, kMakeChartPane)); !m.Make) {
        why = "该文件与本程序的版本不符。";
    }
    if (why) m.Error = QStringLiteral("图表组件文件：%1\n%2").arg(file, QString::fromUtf8(why));
    return modules.emplace(file, std::move(m)).first->second;
}

}  // namespace

void TStatChart::SetModuleFile(const QString& file) { ModuleFileSet() = file; }

QString TStatChart::ModuleFile() { return ModuleFileSet().isEmpty() ? DefaultModuleFile() : ModuleFileSet(); }

TStatChart::TStatChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Chart1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const TChartModule& module = ChartModule(ModuleFile());
    if (module.Make) m_pane = module.Make(this);
    if (m_pane) {
        layout->addWidget(m_pane->Widget());
        return;
    }
    m_missing = module.Error.isEmpty() ? QStringLiteral("图表组件文件：%1").arg(ModuleFile()) : module.Error;
    auto* missing = new QLabel(QStringLiteral("对不起，图表组件无法装入，统计图表不能显示！\n") + m_missing, this);
    missing->setObjectName(QStringLiteral("lblChartMissing"));
    missing->setAlignment(Qt::AlignCenter);
    missing->setWordWrap(true);
    missing->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(missing);
}

int TStatChart::PointCount(int index) const { return m_pane ? m_pane->PointCount(index) : 0; }

double TStatChart::PointValue(int index, int point) const { return m_pane ? m_pane->PointValue(index, point) : 0; }

QString TStatChart::PointLabel(int index, int point) const {
    return m_pane ? m_pane->PointLabel(index, point) : QString();
}

void TStatChart::ClearSeries() {
    if (m_pane) m_pane->ClearSeries();
}

void TStatChart::ClearSeries(int index) {
    if (m_pane) m_pane->ClearSeries(index);
}

void TStatChart::AddPoint(int index, double value, const QString& label) {
    if (m_pane) m_pane->AddPoint(index, value, label);
}

void TStatChart::SetPoints(int index, const std::vector<TChartPoint>& points) {
    if (m_pane) m_pane->SetPoints(index, points);
}

void TStatChart::ShowRun(const TChartRun& run) {
    if (m_pane) m_pane->ShowRun(run);
}

void TStatChart::Refit() {
    if (m_pane) m_pane->Refit();
}

QStringList TStatChart::BottomCaptions() const { return m_pane ? m_pane->BottomCaptions() : QStringList(); }

bool TStatChart::BarValuesShown() const { return m_pane && m_pane->BarValuesShown(); }

void TStatChart::SetTitle(const QString& title) {
    if (m_pane) m_pane->SetTitle(title);
}

QString TStatChart::Title() const { return m_pane ? m_pane->Title() : QString(); }

void TStatChart::SetValueAxisTitle(const QString& title) {
    if (m_pane) m_pane->SetValueAxisTitle(title);
}

void TStatChart::SetValueAxisTitleFont(const QFont& font) {
    if (m_pane) m_pane->SetValueAxisTitleFont(font);
}

void TStatChart::SetAxisGrid(bool on) {
    m_axisGrid = on;
    if (m_pane) m_pane->SetAxisGrid(on);
}

void TStatChart::SetDepthLook(bool on) {
    m_depth = on;
    if (m_pane) m_pane->SetDepthLook(on);
}

void TStatChart::SetBackgroundPicture(bool on) {
    m_background = on;
    if (m_pane) m_pane->SetBackgroundPicture(on);
}

void TStatChart::SetColored(bool on) {
    m_colored = on;
    if (m_pane) m_pane->SetColored(on);
}

QImage TStatChart::RenderImage() const { return m_pane ? m_pane->RenderImage() : QImage(); }

bool TStatChart::SavePicture(const QString& fileName, const char* format, QString* error) const {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!m_pane) return fail(QStringLiteral("图表组件无法装入，没有可保存的图表。\n") + m_missing);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (!RenderImage().save(&buffer, format ? format : suffix.constData()))
        return fail(QStringLiteral("不支持的图片格式：%1").arg(QString::fromLatin1(format ? QByteArray(format) : suffix)));
    // The user's file is replaced whole or not at all.
    try {
        WriteFileAtomic(fileName.toStdString(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const VekError& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}

bool TStatChart::Print(QPrinter& printer) const { return m_pane && m_pane->Print(printer); }

}  // namespace vek
