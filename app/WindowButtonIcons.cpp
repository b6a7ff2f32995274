#include "WindowButtonIcons.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <functional>
#include <iterator>

namespace climate::app {

namespace {

constexpr int Size = 16;

// Draws `shape` in a 16 × 16 space into a pixmap for each pixel ratio.
QIcon drawnIcon(const std::function<void(QPainter&)>& shape) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(Size, Size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        shape(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen linePen(const QColor& colour, qreal width = 1.4) {
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

} // namespace

QIcon busMonitorIcon(const QPalette& palette) {
    const QColor ink = palette.color(QPalette::ButtonText);
    return drawnIcon([ink](QPainter& painter) {
        painter.setPen(linePen(ink));
        const QPointF wave[] = {{1, 11.5},  {3.5, 11.5}, {3.5, 4.5},  {7, 4.5},     {7, 11.5},
                                {10, 11.5}, {10, 4.5},   {12.5, 4.5}, {12.5, 11.5}, {15, 11.5}};
        painter.drawPolyline(wave, static_cast<int>(std::size(wave)));
    });
}

QIcon trendIcon(const QPalette& palette) {
    const QColor ink = palette.color(QPalette::ButtonText);
    const QColor line = palette.color(QPalette::Highlight);
    return drawnIcon([ink, line](QPainter& painter) {
        painter.setPen(linePen(ink, 1.2));
        const QPointF axes[] = {{1.5, 1.5}, {1.5, 14.5}, {14.5, 14.5}};
        painter.drawPolyline(axes, 3);
        painter.setPen(QPen(line, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF values[] = {{3.5, 11.5}, {6.5, 8}, {9, 10}, {14, 3.5}};
        painter.drawPolyline(values, 4);
    });
}

QIcon unitsIcon(const QPalette& palette) {
    const QColor ink = palette.color(QPalette::ButtonText);
    const QColor face = palette.color(QPalette::Highlight);
    return drawnIcon([ink, face](QPainter& painter) {
        painter.setPen(linePen(ink, 1.2));
        painter.drawLine(QPointF(0.5, 13.5), QPointF(15.5, 13.5));
        for (const qreal left : {1.0, 6.0, 11.0}) {
            painter.drawLine(QPointF(left + 2, 9.5), QPointF(left + 2, 13.5));
            painter.setBrush(face);
            painter.drawRect(QRectF(left + 0.5, 2.5, 4, 7));
        }
    });
}

} // namespace climate::app
