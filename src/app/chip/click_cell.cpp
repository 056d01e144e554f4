#include "app/chip/click_cell.h"

#include <QMouseEvent>
#include <QPainter>

namespace vek {

TClickCell::TClickCell(const QString& caption, QSize size, std::optional<QColor> frame, QWidget* parent)
    : QLabel(caption, parent), m_frame(frame) {
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(size);
    m_color = palette().color(QPalette::Button);
}

void TClickCell::SetColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

void TClickCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, m_color);
    // A grooved frame: a dark outer line over a light inner one.
    p.setPen(m_frame ? *m_frame : palette().color(QPalette::Dark));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(m_frame ? QColor(255, 255, 255, 150) : palette().color(QPalette::Light));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, text());
}

void TClickCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_pressed = true;
    event->accept();
}

void TClickCell::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click) emit clicked();
}

}  // namespace vek
