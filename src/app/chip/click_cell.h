#pragma once
// One clickable cell of a number or digit grid: a caption on a fill colour
// inside a grooved frame. The grids keep which cells are selected in the fill
// colour alone, so a cell is selected exactly when it shows the grid's
// selected colour.

#include <QColor>
#include <QLabel>
#include <QSize>
#include <optional>

namespace vek {

class TClickCell : public QLabel {
    Q_OBJECT
public:
    // `frame`: the outer line of the groove; none draws it in the palette's
    // shadow colour with a light inner line.
    TClickCell(const QString& caption, QSize size, std::optional<QColor> frame, QWidget* parent);

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_color;
    std::optional<QColor> m_frame;
    bool m_pressed = false;
};

}  // namespace vek
