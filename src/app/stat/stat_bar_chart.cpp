#include "stat/stat_bar_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

namespace vek {

TStatBarChart::TStatBarChart(QWidget* parent) : QChartView(parent) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    m_series = new QBarSeries(chart);
    m_set = new QBarSet(QString());
    m_set->setColor(QColor(0x33, 0x66, 0xcc));
    m_series->append(m_set);
    m_series->setLabelsVisible(true);
    m_series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(m_series);
    m_axisX = new QBarCategoryAxis(chart);
    m_axisY = new QValueAxis(chart);
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    // A category label a little wider than its slot still reads best whole.
    m_axisX->setTruncateLabels(false);
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(200);
}

void TStatBarChart::SetBars(const QString& title, const QStringList& labels, const QList<qreal>& values) {
    Clear();
    chart()->setTitle(title);
    m_axisX->append(labels);
    m_set->append(values);
    // Counts are whole numbers: keep the ticks on them and leave room above
    // the highest bar for its label.
    const qreal top = values.isEmpty() ? 1 : *std::max_element(values.begin(), values.end());
    m_axisY->setRange(0, std::max<qreal>(1, top * 1.1));
    m_axisY->applyNiceNumbers();
    // Many bars: their value labels would overlap, and the category labels
    // only fit standing upright.
    m_series->setLabelsVisible(labels.size() <= 40);
    QFont font = m_axisX->labelsFont();
    font.setPointSizeF(labels.size() > 24 ? 7 : 9);
    m_axisX->setLabelsFont(font);
    m_axisX->setLabelsAngle(labels.size() > 60 ? -90 : 0);
}

void TStatBarChart::Clear() {
    chart()->setTitle(QString());
    if (m_set->count() > 0) m_set->remove(0, m_set->count());
    m_axisX->clear();
}

void TStatBarChart::SetLeftAxisTitle(const QString& title) { m_axisY->setTitleText(title); }

QString TStatBarChart::Title() const { return chart()->title(); }

QStringList TStatBarChart::Labels() const { return m_axisX->categories(); }

QList<qreal> TStatBarChart::Values() const {
    QList<qreal> out;
    for (int i = 0; i < m_set->count(); ++i) out << m_set->at(i);
    return out;
}

}  // namespace vek
