#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>

class QQuickPaintedItem;

namespace VelomirTest {

// Paints the item into a transparent image of its own size with the render hints the scene graph gives an
// antialiased painted item.
QImage paintItem(QQuickPaintedItem &item);

// The point at distance r from the centre in the direction of a needle at angle degrees (0 up, clockwise).
QPointF alongNeedle(const QPointF &centre, qreal degrees, qreal r);

// The needle's orange, and the light line along its middle, but not the grey hub, the black shadow or the
// white and red marks of the faces.
bool isNeedleColour(QRgb pixel);

// How many of the points from radius 'from' to 'to' in steps of 'step' along the angle are needle coloured.
int needleHits(const QImage &image, const QPointF &centre, qreal degrees, int from, int to, int step = 5);

} // namespace VelomirTest
