#include "harmattan/ConsumptionGauge.h"
#include "libobd/Ecu.h"
#include "tests/harmattan/support/GaugePainting.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using Obd::ConsumptionGauge;

namespace {

// One speed and one air-flow answer of the ECU with that id: 41 0D 64 (100 km/h), 41 10 07 D0 (20.00 g/s).
void feed(Obd::Consumption &consumption, unsigned ecuId)
{
    const auto protocol = Obd::PROTOCOL_ISO_15765_4_11BIT;
    consumption.speed().parseResponse(protocol, ecuId, { 0x41, 0x0D, 0x64 });
    consumption.onSpeedUpdated();
    consumption.airFlow().parseResponse(protocol, ecuId, { 0x41, 0x10, 0x07, 0xD0 });
    consumption.onAirFlowUpdated();
}

// The rows and columns of the image that hold a visible pixel.
QRect paintedArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

class ConsumptionGaugeTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutAFigurePaintsNothing();
    void paintsTheFigureInWhiteAtTheTopLeft();
    void isAQmlItemOfTheGaugeModule();
};

void ConsumptionGaugeTest::withoutAFigurePaintsNothing()
{
    ConsumptionGauge gauge;
    gauge.setSize(QSizeF(300, 120));
    QCOMPARE(gauge.text(), QString());
    QVERIFY(paintedArea(VelomirTest::paintItem(gauge)).isNull());

    // Answers of an ECU the estimate does not read leave it without a figure.
    gauge.consumption().setEcu(Obd::Ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, std::string()));
    feed(gauge.consumption(), 0x7E9);
    QVERIFY(paintedArea(VelomirTest::paintItem(gauge)).isNull());
}

void ConsumptionGaugeTest::paintsTheFigureInWhiteAtTheTopLeft()
{
    ConsumptionGauge gauge;
    gauge.setSize(QSizeF(300, 120));
    gauge.consumption().setEcu(Obd::Ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, std::string()));
    feed(gauge.consumption(), 0x7E8);

    // 100 km/h at 20 g/s: 235 / (100 x 7.107 / 20) l/100 km, six significant digits.
    QCOMPARE(gauge.text(), QStringLiteral("6.6132"));
    const QImage image = VelomirTest::paintItem(gauge);
    const QRect area = paintedArea(image);
    QVERIFY(!area.isNull());
    QVERIFY2(area.left() < 10 && area.top() < 20, qPrintable(QStringLiteral("%1,%2").arg(area.left()).arg(area.top())));
    // Six characters of a 24 point font: well inside the item, nowhere near its lower half.
    QVERIFY(area.bottom() < 60);
    QVERIFY(area.width() > 40);
    int white = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                QCOMPARE(qRed(pixel), 255);
                QCOMPARE(qGreen(pixel), 255);
                QCOMPARE(qBlue(pixel), 255);
                ++white;
            }
        }
    }
    QVERIFY(white > 20);
}

void ConsumptionGaugeTest::isAQmlItemOfTheGaugeModule()
{
    ConsumptionGauge::registerQmlType();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport vantrel 1.0\nConsumptionGauge { width: 200; height: 50 }", QUrl());
    std::unique_ptr<QObject> item(component.create());
    QVERIFY2(item, qPrintable(component.errorString()));
    auto *gauge = qobject_cast<ConsumptionGauge *>(item.get());
    QVERIFY(gauge);
    QCOMPARE(gauge->text(), QString());
}

QTEST_MAIN(ConsumptionGaugeTest)
#include "ConsumptionGaugeTest.moc"
