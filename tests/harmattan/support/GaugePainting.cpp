/*
 * Renders a painted item into an image and samples it along a needle's direction. needleHits()
 * turns each radius into a point with alongNeedle() and tests that pixel with isNeedleColour().
 */
#include "tests/harmattan/support/GaugePainting.h"

#include <QPainter>
#include <QQuickPaintedItem>
#include <QtMath>

#include <cmath>

namespace VelomirTest {

QImage paintItem(QQuickPaintedItem &item)
{
    QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (item.antialiasing())
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    item.paint(&painter);
    painter.end();
    return image;
}

QPointF alongNeedle(const QPointF &centre, qreal degrees, qreal r)
{
    const qreal a = qDegreesToRadians(degrees);
    // Image y grows downwards, hence the minus: 90 degrees and r 10 from (50, 50) give (60, 50).
    return QPointF(centre.x() + r * std::sin(a), centre.y() - r * std::cos(a));
}

bool isNeedleColour(QRgb pixel)
{
    const QColor c = QColor::fromRgba(pixel);
    return c.alpha() > 200 && c.red() > 180 && c.green() > 95 && c.red() - c.blue() > 60;
}

int needleHits(const QImage &image, const QPointF &centre, qreal degrees, int from, int to, int step)
{
    int hits = 0;
    for (int r = from; r <= to; r += step) {
        const QPoint p = alongNeedle(centre, degrees, r).toPoint();
        // The bounds test comes first because pixel() needs a valid position; points outside count
        // as misses.
        if (image.rect().contains(p) && isNeedleColour(image.pixel(p)))
            ++hits;
    }
    return hits;
}

} // namespace VelomirTest
