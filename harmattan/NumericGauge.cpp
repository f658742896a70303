/*
 * Paints a grey frame and, over it, the digit image scaled to the item's height.
 */
#include "harmattan/NumericGauge.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QtQml/qqml.h>

namespace Obd {

NumericGauge::NumericGauge(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{ }

void NumericGauge::registerQmlType()
{
    qmlRegisterType<NumericGauge>("vantrel", 1, 0, "NumericGauge");
}

void NumericGauge::setValue(double value)
{
    m_value = value;
}

void NumericGauge::paint(QPainter *painter)
{
    const int w = int(width());
    const int h = int(height());
    painter->setPen(QPen(QBrush(QColor(100, 100, 100, 255)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(0, 0, w, h);

    // A QImage, not a QPixmap: this may run on the render thread.
    const QImage digit(QStringLiteral(":/8.png"));
    // Covers an image that could not be loaded and an item that has no height yet; the frame is
    // already painted by then.
    if (digit.isNull() || h <= 0)
        return;
    // The width follows the image's aspect ratio and ignores w: a 20 x 40 image in an item 80 high
    // becomes 40 x 80.
    painter->drawImage(QPointF(0, 0), digit.scaledToHeight(h, Qt::FastTransformation));
}

} // namespace Obd
