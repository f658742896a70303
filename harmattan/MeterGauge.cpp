#include "harmattan/MeterGauge.h"

#include "harmattan/SvgPixmapCache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSvgRenderer>
#include <QTextOption>
#include <QTimer>
#include <QtMath>
#include <QtQml/qqml.h>

#include <cmath>

namespace Harmattan {

namespace {

constexpr int GLIDE_MS = 250;
// Late enough for QML to have set the range, angles and face of the page that created the gauge.
constexpr int CALIBRATION_DELAY_MS = 800;

// The shadow falls as if lit from above and a little to the left, whatever the needle's angle.
constexpr qreal SHADOW_DX = 2;
constexpr qreal SHADOW_DY = 4;

constexpr double MAX_SCALE_RANGE = 20000;

qreal limitToUnit(qreal v)
{
    if (!(v > 0))
        return 0;
    return v > 1 ? 1 : v;
}

// Where a scale label of size lw x lh is hung from the end of its tick, for a tick pointing at angle g (degrees,
// the painter path's convention): the anchor moves round the label's edge so that the label sits beyond the
// tick whatever the direction.
QPointF labelAnchor(qreal lw, qreal lh, qreal g)
{
    if (g < 0)
        g += 360;
    if (g >= 360)
        g -= 360;
    if (g >= 0 && g < 45)
        return QPointF(lw / 2 - (g / 45) * lw / 2, 0);
    if (g >= 315 && g < 360)
        return QPointF(lw / 2 - ((g - 360) / 45) * lw / 2, 0);
    if (g >= 45 && g < 135) {
        const qreal t = (g - 90) / 45;
        return QPointF(lw / 2 * (0.25 + 0.5 * std::abs(t)), lh / 2 + t * lh / 2);
    }
    if (g >= 135 && g < 225) {
        const qreal t = (g - 180) / 45;
        return QPointF(lw / 2 + t * lw / 4, lh - std::abs(t) * lh / 4);
    }
    if (g >= 225 && g < 315) {
        const qreal t = (g - 270) / 45;
        return QPointF(lw - std::abs(t) * lw / 2, lh / 2 - t * lh / 2);
    }
    return QPointF(lw / 2, lh / 2);
}

} // namespace

MeterGauge::MeterGauge(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_animation(new QPropertyAnimation(this, "value", this))
    , m_calibrationTimer(new QTimer(this))
{
    setAntialiasing(true);
    m_background = new SvgPixmapCache(this);
    m_needleShadow = new SvgPixmapCache(QStringLiteral(":/needle_shadow.svg"), this);
    m_needle = new QSvgRenderer(QStringLiteral(":/needle.svg"), this);
    m_overlay = new SvgPixmapCache(QStringLiteral(":/overlay.svg"), this);

    m_calibrationTimer->setSingleShot(true);
    m_calibrationTimer->setInterval(CALIBRATION_DELAY_MS);
    connect(m_calibrationTimer, &QTimer::timeout, this, &MeterGauge::calibrate);
    m_calibrationTimer->start();
}

void MeterGauge::registerQmlType()
{
    qmlRegisterType<MeterGauge>("vantrel", 1, 0, "MeterGauge");
}

void MeterGauge::setMinimum(int minimum)
{
    m_minimum = minimum;
    if (m_value < m_minimum)
        m_value = m_minimum;
}

void MeterGauge::setMaximum(int maximum)
{
    m_maximum = maximum;
    if (m_value > m_maximum)
        m_value = m_maximum;
}

void MeterGauge::setStartAngle(int angle)
{
    m_startAngle = angle;
}

void MeterGauge::setEndAngle(int angle)
{
    m_endAngle = angle;
}

void MeterGauge::setBackground(const QString &file)
{
    m_backgroundFile = file;
    m_background->load(file);
    update();
}

void MeterGauge::setOverlayVisible(bool visible)
{
    m_overlayVisible = visible;
    update();
}

void MeterGauge::setScaleVisible(bool visible)
{
    m_scaleVisible = visible;
}

void MeterGauge::setPivot(qreal x, qreal y)
{
    m_pivotX = limitToUnit(x);
    m_pivotY = limitToUnit(y);
}

qreal MeterGauge::needleAngle() const
{
    // Widened before subtracting: the bounds are any two ints.
    const double range = double(m_maximum) - double(m_minimum);
    if (range <= 0)
        return m_startAngle;
    const double sweep = double(m_endAngle) - double(m_startAngle);
    return m_startAngle + (m_value - m_minimum) / range * sweep;
}

qreal MeterGauge::bounded(qreal value) const
{
    if (m_minimum > value)
        return m_minimum;
    if (m_maximum < value)
        return m_maximum;
    return value;
}

void MeterGauge::setValue(qreal value)
{
    if (std::isnan(value))
        return;
    m_value = bounded(value);
    update();
}

void MeterGauge::setValueAnimated(qreal value)
{
    if (std::isnan(value))
        return;
    m_calibrationTimer->stop();
    disconnect(m_calibrationReturn);
    // Fed the same value four times a second, the needle would otherwise glide on the spot without end and have
    // every frame painted again. Compared where the needle comes to rest: above the maximum, every value rests
    // at it.
    const qreal rest = bounded(value);
    if (m_animation->state() == QAbstractAnimation::Running) {
        if (bounded(m_animation->endValue().toReal()) == rest)
            return;
        if (m_value == rest) {
            m_animation->stop();
            return;
        }
    } else if (m_value == rest) {
        return;
    }
    glideTo(value);
}

void MeterGauge::calibrate()
{
    m_calibrationTimer->stop();
    disconnect(m_calibrationReturn);
    m_calibrationReturn = connect(m_animation, &QAbstractAnimation::finished, this, &MeterGauge::onCalibrationHalfDone);
    glideTo(m_maximum);
}

void MeterGauge::onCalibrationHalfDone()
{
    disconnect(m_calibrationReturn);
    glideTo(0.0);
}

void MeterGauge::glideTo(qreal value)
{
    // A stopped glide does not emit finished(), so replacing the first half of the sweep here keeps its return
    // pending; only setValueAnimated() cancels it.
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->stop();
    m_animation->setDuration(GLIDE_MS);
    m_animation->setStartValue(m_value);
    // Not clamped: every step goes through setValue(), which clamps.
    m_animation->setEndValue(value);
    m_animation->start();
}

QRectF MeterGauge::fitRect(const QSize &imageSize) const
{
    if (imageSize.isEmpty())
        return QRectF();
    QSizeF size(imageSize);
    size.scale(QSizeF(int(width()), int(height())), Qt::KeepAspectRatio);
    return QRectF(QPointF(0, 0), size);
}

void MeterGauge::paint(QPainter *painter)
{
    const qreal angle = needleAngle();

    // Without a face the needle's own box stands in for it, so that the needle still turns about the middle.
    QRectF face = fitRect(m_background->defaultSize());
    if (!m_background->isValid())
        face = fitRect(m_needle->defaultSize());

    painter->save();
    painter->translate((width() - face.width()) * 0.5, (height() - face.height()) * 0.5);
    painter->save();
    m_background->draw(painter, face);

    // The needle's pivot becomes the origin; the needle's box is placed round it at whole pixels.
    const QRectF box = fitRect(m_needle->defaultSize());
    const qreal nw = box.width();
    const qreal nh = box.height();
    painter->translate(m_pivotX * nw, m_pivotY * nh);
    const QRectF needle(-std::trunc(nw * m_pivotX), -std::trunc(nh * m_pivotY), nw, nh);

    painter->save();
    painter->translate(SHADOW_DX, SHADOW_DY);
    painter->rotate(angle);
    m_needleShadow->draw(painter, needle);
    painter->restore();

    painter->rotate(angle);
    if (m_needle->isValid())
        m_needle->render(painter, needle);
    painter->restore();

    if (m_overlayVisible)
        m_overlay->draw(painter, fitRect(m_overlay->defaultSize()));
    if (m_scaleVisible)
        drawScale(painter);
    painter->restore();
}

void MeterGauge::drawScale(QPainter *painter) const
{
    painter->save();
    QPen pen(QColor(255, 255, 255, 255));
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing, true);

    const QRectF bounds = boundingRect();
    const qreal d = 0.88 * std::min(bounds.width(), bounds.height());
    QRectF square(0, 0, d, d);
    square.moveCenter(bounds.center());

    // QPainterPath angles: 0 at three o'clock, counter-clockwise positive; the sweep is negative, so clockwise.
    QPainterPath arc;
    arc.arcMoveTo(square, m_endAngle + 90);
    arc.arcTo(square, m_endAngle + 90, -(double(m_endAngle) - double(m_startAngle)));
    painter->drawPath(arc);

    QFont font = painter->font();
    font.setPointSize(16);
    painter->setFont(font);
    const QFontMetricsF metrics(font);

    // An empty range has no tick positions; a huge one would take minutes of ticks nobody can tell apart.
    const double range = double(m_maximum) - double(m_minimum);
    if (range <= 0 || range > MAX_SCALE_RANGE) {
        painter->restore();
        return;
    }
    // Whole units from here on: both bounds are ints, and the range is at most MAX_SCALE_RANGE.
    const int units = int(range);
    const qreal w = pen.widthF();
    // Every second unit gets a tick, every tenth a long one with its offset from the minimum as the label.
    for (int i = 0; i <= units; i += 2) {
        const qreal t = i / range;
        const QPointF p = arc.pointAtPercent(t);
        const qreal a = arc.angleAtPercent(t);
        const qreal s = std::sin(qDegreesToRadians(a));
        const qreal c = std::cos(qDegreesToRadians(a));
        const bool major = i % 10 == 0;
        const qreal length = major ? 10 : 5;
        const QPointF q1(p.x() + s * w / 2, p.y() + c * w / 2);
        const QPointF q2 = q1 + QPointF(s, c) * length;
        painter->drawLine(q1, q2);
        if (!major)
            continue;
        const QString text = QString::number(i);
        const QSizeF size = metrics.size(Qt::TextSingleLine, text);
        const QPointF anchor = labelAnchor(size.width(), size.height(), a + 180);
        const QRectF label(q2.x() - anchor.x() + s * size.width(), q2.y() - anchor.y() + c * size.height(),
                           size.width(), size.height());
        painter->drawText(label, text, QTextOption());
    }
    painter->restore();
}

} // namespace Harmattan
