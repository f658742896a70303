/*
 * Checks that the numeric gauge keeps a value without announcing the change, whether set in C++ or
 * as a Qt property, and that it paints an opaque grey border one pixel wide with nothing inside.
 */
#include "harmattan/NumericGauge.h"
#include "tests/harmattan/support/GaugePainting.h"

#include <QSignalSpy>
#include <QTest>

using Obd::NumericGauge;

class NumericGaugeTest : public QObject
{
    Q_OBJECT

private slots:
    void holdsItsValueWithoutSignalling();
    void paintsAGreyFrameAndNothingElse();
};

void NumericGaugeTest::holdsItsValueWithoutSignalling()
{
    NumericGauge gauge;
    QCOMPARE(gauge.value(), 0.0);
    QSignalSpy changed(&gauge, &NumericGauge::valueChanged);

    gauge.setValue(12.5);
    QCOMPARE(gauge.value(), 12.5);
    // setProperty() returns true only for a declared property, so this also shows that "value" is
    // one.
    QVERIFY(gauge.setProperty("value", -3.25));
    QCOMPARE(gauge.property("value").toDouble(), -3.25);
    QCOMPARE(changed.count(), 0);
}

void NumericGaugeTest::paintsAGreyFrameAndNothingElse()
{
    NumericGauge gauge;
    // The fraction is cut off, not rounded: 100.7 gives an image 100 pixels wide, not 101.
    gauge.setSize(QSizeF(100.7, 40));
    gauge.setValue(88);
    const QImage image = VelomirTest::paintItem(gauge);
    QCOMPARE(image.size(), QSize(100, 40));

    // A 2-pixel pen centred on the outline of (0, 0, 100, 40): its inner half lies on the item's edge pixels.
    const QRgb grey = qRgba(100, 100, 100, 255);
    for (int x = 0; x < 100; ++x) {
        QCOMPARE(image.pixel(x, 0), grey);
        QCOMPARE(image.pixel(x, 39), grey);
    }
    for (int y = 0; y < 40; ++y) {
        QCOMPARE(image.pixel(0, y), grey);
        QCOMPARE(image.pixel(99, y), grey);
    }
    // The value 88 was set above, yet no pixel inside the border may show it.
    for (int y = 1; y < 39; ++y) {
        for (int x = 1; x < 99; ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }
}

QTEST_MAIN(NumericGaugeTest)
#include "NumericGaugeTest.moc"
