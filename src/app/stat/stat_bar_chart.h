#pragma once
// A bar chart of counts with a label under each bar, as the result-set
// statistics draw them: one series, categories along the bottom, counts up
// the left.

#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QValueAxis;

namespace vek {

class TStatBarChart : public QChartView {
    Q_OBJECT
public:
    explicit TStatBarChart(QWidget* parent = nullptr);

    // Replaces every bar: one per label, with its value.
    void SetBars(const QString& title, const QStringList& labels, const QList<qreal>& values);
    void Clear();
    void SetLeftAxisTitle(const QString& title);

    // What the chart shows.
    QString Title() const;
    QStringList Labels() const;
    QList<qreal> Values() const;

private:
    QBarSeries* m_series = nullptr;
    QBarSet* m_set = nullptr;
    QBarCategoryAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
};

}  // namespace vek
