#pragma once
// What TStatChart asks of the chart it shows. The chart itself, a Qt chart
// view, lives in a module of its own (libvek_chart.so, beside the program's
// library) that the first chart loads: Qt Charts and the OpenGL libraries it
// needs are then loaded by the statistics windows, not by every start.
// Series are addressed by index as TStatChart documents.

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

#include "engine/stat/chart_engine.h"

class QPrinter;
class QWidget;

namespace vek {

class IStatChartPane {
public:
    virtual ~IStatChartPane() = default;

    // The pane's widget (deleted with its parent).
    virtual QWidget* Widget() = 0;
    virtual int PointCount(int index) const = 0;
    virtual double PointValue(int index, int point) const = 0;
    virtual QString PointLabel(int index, int point) const = 0;
    virtual void ClearSeries() = 0;
    virtual void ClearSeries(int index) = 0;
    virtual void AddPoint(int index, double value, const QString& label) = 0;
    virtual void SetPoints(int index, const std::vector<TChartPoint>& points) = 0;
    virtual void ShowRun(const TChartRun& run) = 0;
    virtual void Refit() = 0;
    virtual QStringList BottomCaptions() const = 0;
    virtual bool BarValuesShown() const = 0;
    virtual void SetTitle(const QString& title) = 0;
    virtual QString Title() const = 0;
    virtual void SetValueAxisTitle(const QString& title) = 0;
    virtual void SetValueAxisTitleFont(const QFont& font) = 0;
    virtual void SetAxisGrid(bool on) = 0;
    virtual void SetDepthLook(bool on) = 0;
    virtual void SetBackgroundPicture(bool on) = 0;
    virtual void SetColored(bool on) = 0;
    virtual QImage RenderImage() const = 0;
    virtual bool Print(QPrinter& printer) const = 0;
};

// The module's one entry: makes a pane, a child of `parent`.
using TMakeChartPane = IStatChartPane* (*)(QWidget* parent);
inline constexpr char kMakeChartPane[] = "VekMakeChartPane";
inline constexpr char kChartModuleFile[] = "libvek_chart.so";

}  // namespace vek
