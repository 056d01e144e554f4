#pragma once
// The chart pane of the statistics windows: one Qt chart with nine series
// addressed by index, as the chart engine numbers them. Index 0..7 are the
// line series Series1..Series8 (Series1 solid, Series2 dotted and blue),
// index 8 is the bar series Series9. A window fills the series (from an
// engine run or point by point), then calls Refit() once so the axes follow
// the data; the pane draws the bars on their own category axis and the lines
// on an axis of point positions labelled with the points' captions.
//
//   chart->ClearSeries();
//   chart->AddPoint(0, 12, "24001");     // Series1
//   chart->AddPoint(8, 3, "12");         // Series9, a bar
//   chart->Refit();
//
// Qt Charts has no three-dimensional view; SetDepthLook() gives the chart a
// raised look instead (a drop shadow, a shaded plot area and thicker lines).
//
// The chart itself comes from the chart module (app/stat/chart_pane.h),
// loaded by the first TStatChart; when it cannot be loaded the pane says so,
// naming the module's file, and stays empty: it neither saves nor prints.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "engine/stat/chart_engine.h"

class QFont;
class QPrinter;

namespace vek {

class IStatChartPane;

class TStatChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSeriesCount = kChartSeriesCount;  // Series1..Series9
    static constexpr int kBars = kBarSeries;                // index of Series9

    explicit TStatChart(QWidget* parent = nullptr);

    // The chart module's file for the charts made from now on; empty: the
    // one beside the program's library. Charts made before keep theirs.
    static void SetModuleFile(const QString& file);
    static QString ModuleFile();
    // False when the chart module could not be loaded: nothing is drawn.
    bool Available() const { return m_pane != nullptr; }
    // Why not, in words for the user (the module's file and the reason).
    QString UnavailableText() const { return m_missing; }

    // ---- series by index ------------------------------------------------
    int PointCount(int index) const;
    double PointValue(int index, int point) const;
    QString PointLabel(int index, int point) const;

    // Every series emptied (the title and looks stay).
    void ClearSeries();
    void ClearSeries(int index);
    // Appends one point; an index outside 0..8 is ignored.
    void AddPoint(int index, double value, const QString& label = {});
    // Replaces a series' points at once (fast for long series).
    void SetPoints(int index, const std::vector<TChartPoint>& points);
    // Every series from an engine run, its title, then Refit().
    void ShowRun(const TChartRun& run);
    // Fits the axes to what the series hold now.
    void Refit();
    // The captions the bottom axis shows now (a handful of a long series').
    QStringList BottomCaptions() const;
    // Whether the bars carry their value marks (not over many bars).
    bool BarValuesShown() const;

    // ---- looks ----------------------------------------------------------
    void SetTitle(const QString& title);
    QString Title() const;
    // The caption of the left (value) axis, and its font.
    void SetValueAxisTitle(const QString& title);
    void SetValueAxisTitleFont(const QFont& font);
    // Grid lines of the left (value) axis; the bottom axis never has them.
    void SetAxisGrid(bool on);
    bool AxisGrid() const { return m_axisGrid; }
    // 三维显示: the raised look described above.
    void SetDepthLook(bool on);
    bool DepthLook() const { return m_depth; }
    // The background picture behind the plot area (our own shaded pattern).
    void SetBackgroundPicture(bool on);
    bool HasBackgroundPicture() const { return m_background; }
    // Coloured series, or black and grey ones that print well on paper.
    void SetColored(bool on);
    bool Colored() const { return m_colored; }

    // ---- output -----------------------------------------------------------
    // The chart drawn on a white background at the pane's size; a null
    // image when the module could not be loaded.
    QImage RenderImage() const;
    // Saves RenderImage() in `format` (the file's suffix when null: bmp,
    // png), replacing the file whole (written beside it, synced, renamed).
    // False, with the reason in `error`, when there is no chart or the file
    // cannot be written; an old file is then as it was.
    bool SavePicture(const QString& fileName, const char* format = nullptr, QString* error = nullptr) const;
    // Draws the chart on the printer's page, scaled to fit; false when the
    // printer could not start a page.
    bool Print(QPrinter& printer) const;

private:
    IStatChartPane* m_pane = nullptr;  // a child widget; null without the module
    QString m_missing;                 // why there is no pane
    bool m_axisGrid = false;
    bool m_depth = false;
    bool m_background = false;
    bool m_colored = true;
};

}  // namespace vek
