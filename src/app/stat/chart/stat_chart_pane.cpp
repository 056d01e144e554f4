// The statistics windows' chart, a Qt chart view. It is built as a module of
// its own that TStatChart loads the first time a chart is made: Qt Charts and
// the OpenGL libraries it needs are then not loaded with the program.

#include <QChartView>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QFontMetrics>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPainter>
#include <QPrinter>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/stat/chart_pane.h"

namespace vek {

namespace {

// Beyond this many points the value marks and point markers would cover each
// other and slow the drawing down; the line alone says more.
constexpr int kMaxMarkedPoints = 150;
// Beyond this many points Series2 is not dotted (see ApplyPens).
constexpr int kMaxDottedPoints = 400;
// At most this many captions under the line series.
constexpr int kMaxAxisLabels = 12;
// Up to this many bars each bar has its caption and value mark.
constexpr int kMaxBarCaptions = 40;

// The value axis' tick step: 1, 2 or 5 times a power of ten, the smallest that
// keeps the axis to ten steps, so that every tick reads as a round number.
double TickStep(double span) {
    const double rough = span / 10;
    if (rough <= 1) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) return m * power;
    return 10 * power;
}

const QColor kLineColors[8] = {QColor(0xC0, 0x00, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x80, 0x00),
                               QColor(0xFF, 0x80, 0x00), QColor(0x80, 0x00, 0x80), QColor(0x00, 0x80, 0x80),
                               QColor(0x80, 0x80, 0x00), QColor(0x40, 0x40, 0x40)};
const QColor kGreyColors[8] = {Qt::black,        QColor(0x50, 0x50, 0x50), QColor(0x70, 0x70, 0x70),
                               QColor(0x90, 0x90, 0x90), QColor(0x30, 0x30, 0x30), QColor(0x60, 0x60, 0x60),
                               QColor(0x80, 0x80, 0x80), QColor(0xA0, 0xA0, 0xA0)};

}  // namespace

class TStatChartPane : public QChartView, public IStatChartPane {
public:
    explicit TStatChartPane(QWidget* parent);

    QWidget* Widget() override { return this; }
    int PointCount(int index) const override;
    double PointValue(int index, int point) const override;
    QString PointLabel(int index, int point) const override;
    void ClearSeries() override;
    void ClearSeries(int index) override;
    void AddPoint(int index, double value, const QString& label) override;
    void SetPoints(int index, const std::vector<TChartPoint>& points) override;
    void ShowRun(const TChartRun& run) override;
    void Refit() override;
    QStringList BottomCaptions() const override;
    bool BarValuesShown() const override;
    void SetTitle(const QString& title) override;
    QString Title() const override;
    void SetValueAxisTitle(const QString& title) override;
    void SetValueAxisTitleFont(const QFont& font) override;
    void SetAxisGrid(bool on) override;
    void SetDepthLook(bool on) override;
    void SetBackgroundPicture(bool on) override;
    void SetColored(bool on) override;
    QImage RenderImage() const override;
    bool Print(QPrinter& printer) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kSeriesCount = kChartSeriesCount;
    static constexpr int kBars = kBarSeries;

    // Lays out what changed since the last event loop, before drawing.
    void Settle() const;
    void ApplyPens();
    void UpdatePointLabels();
    // Turns the bars' value marks on their side when they would overlap.
    void FitBarLabels();

    QLineSeries* m_lines[8] = {};
    QBarSeries* m_bars = nullptr;
    QBarSet* m_barSet = nullptr;
    QCategoryAxis* m_axisX = nullptr;        // the line series' positions
    QBarCategoryAxis* m_axisBars = nullptr;  // the bars' categories
    QValueAxis* m_axisY = nullptr;
    std::array<QStringList, kSeriesCount> m_labels;
    bool m_depth = false;
    bool m_background = false;
    bool m_colored = true;
};

// The chart is handed to the view's constructor: a view made without one
// makes a chart of its own, and setChart then lets go of that one without
// deleting it (with its legend and axes), once for every window opened.
TStatChartPane::TStatChartPane(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("ChartPane"));
    setRenderHint(QPainter::Antialiasing);
    QChart* chart = this->chart();
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setTitle(QStringLiteral("分析图"));

    m_axisX = new QCategoryAxis(this);
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisX->setGridLineVisible(false);
    // A caption stands at one point; the room between two points says
    // nothing about its width.
    m_axisX->setTruncateLabels(false);
    m_axisBars = new QBarCategoryAxis(this);
    m_axisBars->setGridLineVisible(false);
    m_axisBars->setTruncateLabels(false);
    m_axisY = new QValueAxis(this);
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisBars, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);

    for (int i = 0; i < 8; ++i) {
        m_lines[i] = new QLineSeries(this);
        m_lines[i]->setName(QStringLiteral("Series%1").arg(i + 1));
        m_lines[i]->setPointLabelsFormat(QStringLiteral("@yPoint"));
        m_lines[i]->setPointLabelsClipping(false);
        chart->addSeries(m_lines[i]);
        m_lines[i]->attachAxis(m_axisX);
        m_lines[i]->attachAxis(m_axisY);
    }
    m_bars = new QBarSeries(this);
    m_bars->setName(QStringLiteral("Series9"));
    m_barSet = new QBarSet(QStringLiteral("Series9"), this);
    m_bars->append(m_barSet);
    m_bars->setLabelsVisible(true);
    m_bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(m_bars);
    m_bars->attachAxis(m_axisBars);
    m_bars->attachAxis(m_axisY);

    SetAxisGrid(false);
    ApplyPens();
    Refit();
}

int TStatChartPane::PointCount(int index) const {
    if (index == kBars) return m_barSet->count();
    return index >= 0 && index < 8 ? m_lines[index]->count() : 0;
}

double TStatChartPane::PointValue(int index, int point) const {
    if (point < 0 || point >= PointCount(index)) return 0;
    return index == kBars ? m_barSet->at(point) : m_lines[index]->at(point).y();
}

QString TStatChartPane::PointLabel(int index, int point) const {
    if (index < 0 || index >= kSeriesCount) return {};
    const QStringList& l = m_labels[static_cast<size_t>(index)];
    return point >= 0 && point < l.size() ? l[point] : QString();
}

void TStatChartPane::ClearSeries() {
    for (int i = 0; i < kSeriesCount; ++i) ClearSeries(i);
}

void TStatChartPane::ClearSeries(int index) {
    if (index < 0 || index >= kSeriesCount) return;
    m_labels[static_cast<size_t>(index)].clear();
    if (index == kBars) {
        if (m_barSet->count() > 0) m_barSet->remove(0, m_barSet->count());
    } else {
        m_lines[index]->clear();
    }
}

void TStatChartPane::AddPoint(int index, double value, const QString& label) {
    if (index < 0 || index >= kSeriesCount) return;
    m_labels[static_cast<size_t>(index)].append(label);
    if (index == kBars) m_barSet->append(value);
    else m_lines[index]->append(m_lines[index]->count(), value);
}

void TStatChartPane::SetPoints(int index, const std::vector<TChartPoint>& points) {
    if (index < 0 || index >= kSeriesCount) return;
    QStringList& labels = m_labels[static_cast<size_t>(index)];
    labels.clear();
    labels.reserve(static_cast<qsizetype>(points.size()));
    if (index == kBars) {
        ClearSeries(kBars);
        QList<qreal> values;
        values.reserve(static_cast<qsizetype>(points.size()));
        for (const TChartPoint& p : points) {
            values.append(p.Value);
            labels.append(QString::fromStdString(p.Label));
        }
        m_barSet->append(values);
        return;
    }
    QList<QPointF> xy;
    xy.reserve(static_cast<qsizetype>(points.size()));
    for (const TChartPoint& p : points) {
        xy.append(QPointF(static_cast<qreal>(xy.size()), p.Value));
        labels.append(QString::fromStdString(p.Label));
    }
    m_lines[index]->replace(xy);
}

void TStatChartPane::ShowRun(const TChartRun& run) {
    SetTitle(QString::fromStdString(run.ChartTitle));
    for (int i = 0; i < kSeriesCount; ++i) SetPoints(i, run.Series[static_cast<size_t>(i)]);
    Refit();
}

void TStatChartPane::Refit() {
    double lo = 0, hi = 1;
    int longest = -1, length = 0;
    for (int i = 0; i < 8; ++i) {
        const int n = m_lines[i]->count();
        for (int k = 0; k < n; ++k) {
            const double y = m_lines[i]->at(k).y();
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        if (n > length) longest = i, length = n;
    }
    const int bars = m_barSet->count();
    for (int k = 0; k < bars; ++k) hi = std::max(hi, m_barSet->at(k));
    // Room above the highest point for its value mark.
    hi += std::max(1.0, (hi - lo) * 0.1);
    const double step = TickStep(hi - std::floor(lo));
    const double bottom = std::floor(lo / step) * step;
    const double top = std::ceil(hi / step) * step;
    m_axisY->setRange(bottom, top);
    m_axisY->setTickCount(static_cast<int>(std::lround((top - bottom) / step)) + 1);

    // Lines: the captions of the longest series, a readable handful of them.
    const auto oldLabels = m_axisX->categoriesLabels();
    for (const QString& l : oldLabels) m_axisX->remove(l);
    m_axisX->setRange(-0.5, std::max(length, 1) - 0.5);
    if (longest >= 0) {
        const QStringList& labels = m_labels[static_cast<size_t>(longest)];
        const int step = std::max(1, (length + kMaxAxisLabels - 1) / kMaxAxisLabels);
        for (int k = 0; k < length; k += step) {
            const QString l = k < labels.size() ? labels[k] : QString();
            if (!l.isEmpty() && !m_axisX->categoriesLabels().contains(l)) m_axisX->append(l, k);
        }
    }
    // Bars: one category per bar while each caption has room; more bars (a
    // sum over 163 values) stand on the positions' axis with a readable
    // handful of captions, and without value marks that would cover each
    // other.
    const bool barsOnly = bars > 0 && length == 0;
    const bool manyBars = barsOnly && bars > kMaxBarCaptions;
    if (manyBars) {
        if (m_bars->attachedAxes().contains(m_axisBars)) {
            m_bars->detachAxis(m_axisBars);
            m_bars->attachAxis(m_axisX);
        }
        m_axisBars->clear();
        m_axisX->setRange(-0.5, bars - 0.5);
        const QStringList& labels = m_labels[kBars];
        const int step = std::max(1, (bars + kMaxAxisLabels - 1) / kMaxAxisLabels);
        for (int k = 0; k < bars; k += step) {
            const QString l = k < labels.size() ? labels[k] : QString();
            if (!l.isEmpty() && !m_axisX->categoriesLabels().contains(l)) m_axisX->append(l, k);
        }
    } else {
        if (m_bars->attachedAxes().contains(m_axisX)) {
            m_bars->detachAxis(m_axisX);
            m_bars->attachAxis(m_axisBars);
        }
        // After attaching: an empty category axis fills itself from the bars.
        m_axisBars->clear();
        QStringList categories = m_labels[kBars];
        for (int k = 0; k < categories.size(); ++k)
            if (categories[k].isEmpty() || categories.indexOf(categories[k]) != k)
                categories[k] = QString::number(k + 1);
        m_axisBars->append(categories);
    }
    m_bars->setLabelsVisible(!manyBars);
    m_axisBars->setVisible(barsOnly && !manyBars);
    m_axisX->setVisible(!barsOnly || manyBars);
    UpdatePointLabels();
    FitBarLabels();
    ApplyPens();
}

QStringList TStatChartPane::BottomCaptions() const {
    if (m_axisBars->isVisible()) return m_axisBars->categories();
    return m_axisX->isVisible() ? m_axisX->categoriesLabels() : QStringList();
}

bool TStatChartPane::BarValuesShown() const { return m_barSet->count() > 0 && m_bars->isLabelsVisible(); }

void TStatChartPane::FitBarLabels() {
    const int bars = m_barSet->count();
    if (bars == 0) return;
    int widest = 0;
    const QFontMetrics metrics(m_barSet->labelFont());
    for (int k = 0; k < bars; ++k)
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(m_barSet->at(k))));
    // Upright value marks run into each other once they are wider than a
    // bar's share of the plot; turned on their side they stay readable.
    const qreal plot = chart()->plotArea().width() > 0 ? chart()->plotArea().width() : width() - 80;
    m_bars->setLabelsAngle(widest > plot / bars * 0.9 ? -90 : 0);
}

void TStatChartPane::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    FitBarLabels();
}

void TStatChartPane::UpdatePointLabels() {
    for (QLineSeries* s : m_lines) {
        const bool marked = s->count() > 0 && s->count() <= kMaxMarkedPoints;
        s->setPointsVisible(marked);
        s->setPointLabelsVisible(marked);
    }
}

void TStatChartPane::SetTitle(const QString& title) { chart()->setTitle(title); }

QString TStatChartPane::Title() const { return chart()->title(); }

void TStatChartPane::SetValueAxisTitle(const QString& title) { m_axisY->setTitleText(title); }

void TStatChartPane::SetValueAxisTitleFont(const QFont& font) { m_axisY->setTitleFont(font); }

void TStatChartPane::SetAxisGrid(bool on) {
    m_axisY->setGridLineVisible(on);
    m_axisY->setMinorGridLineVisible(false);
}

void TStatChartPane::SetDepthLook(bool on) {
    m_depth = on;
    chart()->setDropShadowEnabled(on);
    ApplyPens();
    SetBackgroundPicture(m_background);
}

void TStatChartPane::SetBackgroundPicture(bool on) {
    m_background = on;
    if (!on && !m_depth) {
        chart()->setPlotAreaBackgroundVisible(false);
        return;
    }
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    if (on) {
        g.setColorAt(0, QColor(0xF4, 0xF8, 0xFF));
        g.setColorAt(1, QColor(0xDC, 0xE6, 0xF4));
    } else {
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        g.setColorAt(1, QColor(0xE4, 0xE4, 0xE4));
    }
    chart()->setPlotAreaBackgroundBrush(QBrush(g));
    chart()->setPlotAreaBackgroundPen(m_depth ? QPen(QColor(0x90, 0x90, 0x90), 2) : QPen(Qt::NoPen));
    chart()->setPlotAreaBackgroundVisible(true);
}

void TStatChartPane::SetColored(bool on) {
    m_colored = on;
    ApplyPens();
}

void TStatChartPane::ApplyPens() {
    const QColor* colors = m_colored ? kLineColors : kGreyColors;
    for (int i = 0; i < 8; ++i) {
        QPen pen(colors[i], m_depth ? 3 : 1.5);
        // Series2 is the number under a feature line, dotted; over a long
        // history the dots run together anyway and a dashed path costs the
        // painter a second per thousand points, so it is drawn thin instead.
        if (i == 1) {
            if (m_lines[i]->count() <= kMaxDottedPoints) pen.setStyle(Qt::DotLine);
            else pen.setWidthF(1);
        }
        m_lines[i]->setPen(pen);
        m_lines[i]->setPointLabelsColor(colors[i]);
    }
    const QColor bar = m_colored ? QColor(0x33, 0x66, 0xCC) : QColor(0x70, 0x70, 0x70);
    m_barSet->setColor(bar);
    m_barSet->setBorderColor(m_depth ? bar.darker(160) : bar);
    m_barSet->setLabelColor(Qt::black);
}

void TStatChartPane::Settle() const {
    // The chart lays out its title, axes and series on a posted event: a
    // picture taken right after new points would show the last chart's
    // title and axes.
    QCoreApplication::sendPostedEvents(chart(), QEvent::LayoutRequest);
    if (QGraphicsLayout* layout = chart()->layout()) layout->activate();
}

QImage TStatChartPane::RenderImage() const {
    Settle();
    auto* self = const_cast<TStatChartPane*>(this);
    const QSize size = self->size().isEmpty() ? QSize(640, 480) : self->size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    self->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), self->viewport()->rect());
    return image;
}

bool TStatChartPane::Print(QPrinter& printer) const {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    Settle();
    auto* self = const_cast<TStatChartPane*>(this);
    const QRect page = painter.viewport();
    self->render(&painter, QRectF(page), self->viewport()->rect(), Qt::KeepAspectRatio);
    return painter.end();
}

}  // namespace vek

extern "C" Q_DECL_EXPORT vek::IStatChartPane* VekMakeChartPane(QWidget* parent) {
    return new vek::TStatChartPane(parent);
}
