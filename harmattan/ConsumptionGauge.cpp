/*
 * Turns the held estimate into text and paints it; text() alone decides whether there is a figure,
 * and paint() draws nothing when it returns an empty string.
 */
#include "harmattan/ConsumptionGauge.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTextOption>
#include <QtQml/qqml.h>

namespace Obd {

ConsumptionGauge::ConsumptionGauge(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    // The ECU of a reply without headers until the owner gives the first ECU.
    , m_consumption(Ecu())
{ }

ConsumptionGauge::~ConsumptionGauge() = default;

void ConsumptionGauge::registerQmlType()
{
    // Must run before the engine loads QML that uses this type.
    qmlRegisterType<ConsumptionGauge>("vantrel", 1, 0, "ConsumptionGauge");
}

QString ConsumptionGauge::text() const
{
    const qreal figure = m_consumption.consumption(US_METRIC);
    // NO_FIGURE itself gives the empty string; 'g' drops trailing zeros, so 7.0 becomes "7" and
    // 7.123456 becomes "7.12346".
    return figure > Consumption::NO_FIGURE ? QString::number(figure, 'g', 6) : QString();
}

void ConsumptionGauge::paint(QPainter *painter)
{
    const QString figure = text();
    if (figure.isEmpty())
        return;
    painter->setPen(QPen(QColor(255, 255, 255, 255), 2));
    QFont font = painter->font();
    font.setPointSize(24);
    painter->setFont(font);
    painter->drawText(boundingRect(), figure, QTextOption());
}

} // namespace Obd
