#pragma once

#include <QMetaObject>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;
class QPropertyAnimation;
class QSize;
class QSvgRenderer;
class QTimer;

namespace Harmattan {

class SvgPixmapCache;

// An analogue dial: a face chosen by QML, a needle with a soft shadow that turns with the value, and a hub cap
// over the needle's pivot. The face, shadow and hub cap are rasterised once per size; the needle is drawn from
// its vector form on every paint so that it stays sharp at every angle.
//
// Angles are the painter's: degrees, 0 = the needle as drawn in its image (straight up), positive = clockwise.
//
// Shortly after creation the needle sweeps once to the maximum and back (the calibration sweep). A live value
// given to setValueAnimated() before or during the sweep cancels it, so the needle stays on the live value.
//
// Owned by the GUI thread. paint() runs there or on the scene graph's render thread while the GUI thread is
// blocked in the sync step, so the members need no lock.
class MeterGauge : public QQuickPaintedItem
{
    Q_OBJECT
    // Type information for qmllint only; registerQmlType() registers the type.
    QML_NAMED_ELEMENT(MeterGauge)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int startAngle READ startAngle WRITE setStartAngle)
    Q_PROPERTY(int endAngle READ endAngle WRITE setEndAngle)
    Q_PROPERTY(qreal value READ value WRITE setValue)
    Q_PROPERTY(QString background READ background WRITE setBackground)

public:
    explicit MeterGauge(QQuickItem *parent = nullptr);

    // Registers the type as "MeterGauge" in the QML module "vantrel" 1.0.
    static void registerQmlType();

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int startAngle() const { return m_startAngle; }
    int endAngle() const { return m_endAngle; }
    qreal value() const { return m_value; }
    QString background() const { return m_backgroundFile; }
    qreal pivotX() const { return m_pivotX; }
    qreal pivotY() const { return m_pivotY; }
    bool isOverlayVisible() const { return m_overlayVisible; }
    bool isScaleVisible() const { return m_scaleVisible; }

    // These change the stored value when it falls outside the new range, but request no repaint.
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setStartAngle(int angle);
    void setEndAngle(int angle);

    void setBackground(const QString &file);
    void setOverlayVisible(bool visible);
    void setScaleVisible(bool visible);
    // Each coordinate is a fraction of the needle image's size, limited to 0..1 (not a number counts as 0).
    void setPivot(qreal x, qreal y);

    // The needle's angle for the current value; the start angle when the range is empty (maximum <= minimum).
    qreal needleAngle() const;

    void paint(QPainter *painter) override;

public slots:
    // Clamps the value into the range and jumps there. Not a number is ignored.
    void setValue(qreal value);
    // Glides from the current value to the given one in 250 ms whatever the distance; a glide already running
    // stops where it is. A value that leaves the needle where it rests does nothing: the needle already there
    // and no glide running, or a glide running to that rest, which runs on; where a glide to elsewhere has got
    // to, it stops there. Cancels a calibration sweep that is pending or running, in every case. Not a number
    // is ignored.
    void setValueAnimated(qreal value);
    void calibrate();

private slots:
    void onCalibrationHalfDone();

private:
    // The value clamped into the range, as the needle shows it.
    qreal bounded(qreal value) const;
    void glideTo(qreal value);
    QRectF fitRect(const QSize &imageSize) const;
    void drawScale(QPainter *painter) const;

    SvgPixmapCache *m_background;
    SvgPixmapCache *m_needleShadow;
    QSvgRenderer *m_needle;
    SvgPixmapCache *m_overlay;
    QString m_backgroundFile;
    int m_minimum = 0;
    int m_maximum = 100;
    qreal m_value = 0.0;
    int m_startAngle = 0;
    int m_endAngle = 100;
    qreal m_pivotX = 0.5;
    qreal m_pivotY = 0.5;
    bool m_overlayVisible = true;
    bool m_scaleVisible = false;
    QPropertyAnimation *m_animation;
    QTimer *m_calibrationTimer;
    // Exists only between the two halves of a calibration sweep.
    QMetaObject::Connection m_calibrationReturn;
};

} // namespace Harmattan
