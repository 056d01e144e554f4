#include "app/stat/stat_chart.h"

#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QVBoxLayout>

#include <dlfcn.h>

#include "app/stat/chart_pane.h"

namespace vek {

namespace {

struct TChartModule {
    QLibrary* Library = nullptr;  // kept for the run: the panes' code lives in it
    TMakeChartPane Make = nullptr;
    QString Error;
};

// The chart module beside the program's library (where the build and an
// installation both put it), loaded once, on first use.
const TChartModule& ChartModule() {
    static const TChartModule module = [] {
        TChartModule m;
        QString path = QString::fromLatin1(kChartModuleFile);
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(&ChartModule), &info) != 0 && info.dli_fname)
            path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/') + path;
        m.Library = new QLibrary(path);
        m.Make = reinterpret_cast<TMakeChartPane>(m.Library->resolve(kMakeChartPane));
        if (!m.Make) m.Error = m.Library->errorString();
        return m;
    }();
    return module;
}

}  // namespace

TStatChart::TStatChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Chart1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const TChartModule& module = ChartModule();
    if (module.Make) m_pane = module.Make(this);
    if (m_pane) {
        layout->addWidget(m_pane->Widget());
        return;
    }
    auto* missing = new QLabel(QStringLiteral("对不起，图表组件无法装入！\n") + module.Error, this);
    missing->setAlignment(Qt::AlignCenter);
    missing->setWordWrap(true);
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

QImage TStatChart::RenderImage() const {
    if (m_pane) return m_pane->RenderImage();
    QImage image(size().isEmpty() ? QSize(640, 480) : size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool TStatChart::SavePicture(const QString& fileName) const { return RenderImage().save(fileName); }

bool TStatChart::Print(QPrinter& printer) const { return m_pane && m_pane->Print(printer); }

}  // namespace vek
