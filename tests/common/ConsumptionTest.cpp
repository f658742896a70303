/*
 * Feeds Consumption a scripted drive and checks the fuel figure it derives from decoded speed and
 * air-flow answers. run() plays a list of steps in order: it sets the test's clock, has the
 * matching parameter parse raw response bytes and then calls that parameter's handler by hand, or
 * calls start(). Consumption reads the time through a callback to the same clock variable, so
 * extrapolation can be checked exactly and no test has to wait. The results are read after the
 * last step.
 */
#include "common/Consumption.h"
#include "libobd/Ecu.h"
#include "libobd/Protocol.h"

#include <QList>
#include <QRegularExpression>
#include <QTest>
#include <QVariant>

#include <cmath>
#include <vector>

using Obd::Consumption;

namespace {

constexpr unsigned ECU_ID = 0x7E8;

// One step of a drive, at a time of the test's clock: a speed answer (km/h) or an air-flow answer (g/s) decoded
// and handed over, or a start().
struct Step
{
    enum Kind { SPEED, AIR_FLOW, START };
    Kind kind;
    qint64 atMs;
    // Must fit the bytes run() makes of it: up to 255 km/h in one byte, up to 655 g/s in two,
    // since 655 x 100 = 65500 fits and 656 x 100 does not. run() ignores it for a start().
    unsigned value;
};

using Steps = QList<Step>;

Step speedAt(qint64 atMs, unsigned kmh)
{
    return { Step::SPEED, atMs, kmh };
}

Step airFlowAt(qint64 atMs, unsigned gramsPerSecond)
{
    return { Step::AIR_FLOW, atMs, gramsPerSecond };
}

Step startAt(qint64 atMs)
{
    return { Step::START, atMs, 0 };
}

Obd::Ecu canEcu(unsigned id)
{
    return Obd::Ecu(id, Obd::PROTOCOL_ISO_15765_4_11BIT, std::string());
}

// The answers as the transporter hands them to the two parameters, for the ECU of that id:
//     41 0D A      vehicle speed A km/h
//     41 10 A B    air flow (A x 256 + B) / 100 g/s
void run(Consumption &consumption, qint64 &clock, const Steps &steps, unsigned ecuId = ECU_ID)
{
    const auto protocol = Obd::PROTOCOL_ISO_15765_4_11BIT;
    for (const Step &step : steps) {
        // The clock moves before the step is played, so whatever is timed during the step gets the
        // step's own time.
        clock = step.atMs;
        switch (step.kind) {
        case Step::SPEED:
            consumption.speed().parseResponse(protocol, ecuId, { 0x41, 0x0D, static_cast<unsigned char>(step.value) });
            consumption.onSpeedUpdated();
            break;
        case Step::AIR_FLOW: {
            // The answer counts in hundredths of a gram per second, high byte first: 20 g/s
            // becomes 2000 = 0x07D0, sent as 07 D0.
            const unsigned raw = step.value * 100;
            consumption.airFlow().parseResponse(
                    protocol, ecuId,
                    { 0x41, 0x10, static_cast<unsigned char>(raw >> 8), static_cast<unsigned char>(raw & 0xFF) });
            consumption.onAirFlowUpdated();
            break;
        }
        case Step::START:
            consumption.start();
            break;
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(Step)

class ConsumptionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void estimate_data();
    void estimate();
    void readsTheEcuItIsGiven_data();
    void readsTheEcuItIsGiven();
    void calculationIsLogged();
};

void ConsumptionTest::init()
{
    // Turns a Qt warning of whatever text into a failure. QTest forgets the pattern when the test
    // function ends, hence init() and not initTestCase().
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void ConsumptionTest::estimate_data()
{
    QTest::addColumn<Steps>("steps");
    // km/h; invalid: no estimate.
    QTest::addColumn<QVariant>("speed");
    // l/100 km; 0: no figure.
    QTest::addColumn<double>("litres");

    // Litres per 100 km = 235 / (speed x 7.107 / air flow).
    QTest::newRow("steady 100 km/h at 20 g/s")
            << Steps { speedAt(0, 100), speedAt(500, 100), airFlowAt(750, 20) } << QVariant(100.0f) << 6.6131983;
    // The last two speeds give the slope: 66 + (66 - 60) x 250 / 500 = 69 km/h at 750 ms. Then 69
    // x 7.107 / 10 = 49.04, and 235 / 49.04 = 4.79.
    QTest::newRow("accelerating: the speed extrapolated to the air flow")
            << Steps { speedAt(0, 60), speedAt(500, 66), airFlowAt(750, 10) } << QVariant(69.0f) << 4.7921726;
    QTest::newRow("decelerating") << Steps { speedAt(0, 80), speedAt(500, 70), airFlowAt(750, 15) } << QVariant(65.0f)
                                  << 7.6306134;
    QTest::newRow("one speed sample: the latest speed")
            << Steps { speedAt(0, 50), airFlowAt(400, 5) } << QVariant(50.0f) << 3.3065991;
    QTest::newRow("two speed samples in one millisecond: the latest speed")
            << Steps { speedAt(100, 40), speedAt(100, 44), airFlowAt(300, 8) } << QVariant(44.0f) << 6.0119984;
    QTest::newRow("a time step below zero: the latest speed")
            << Steps { speedAt(500, 40), speedAt(100, 44), airFlowAt(300, 8) } << QVariant(44.0f) << 6.0119984;
    QTest::newRow("each air flow recalculates")
            << Steps { speedAt(0, 100), speedAt(500, 100), airFlowAt(600, 20), airFlowAt(700, 10) } << QVariant(100.0f)
            << 3.3065991;
    QTest::newRow("a speed alone calculates nothing")
            << Steps { speedAt(0, 100), speedAt(500, 100), airFlowAt(600, 20), speedAt(800, 50) } << QVariant(100.0f)
            << 6.6131983;
    // The estimate stays at 69, the speed at the air flow's time. Extrapolated to the start at
    // 5000 ms it would be 66 + 6 x 4500 / 500 = 120.
    QTest::newRow("start recalculates what is held")
            << Steps { speedAt(0, 60), speedAt(500, 66), airFlowAt(750, 10), startAt(5000) } << QVariant(69.0f)
            << 4.7921726;

    QTest::newRow("nothing read") << Steps {} << QVariant() << 0.0;
    QTest::newRow("start right after construction") << Steps { startAt(0) } << QVariant() << 0.0;
    QTest::newRow("an air flow without a speed") << Steps { airFlowAt(100, 20), startAt(200) } << QVariant() << 0.0;
    QTest::newRow("speeds without an air flow")
            << Steps { speedAt(0, 50), speedAt(500, 60), startAt(600) } << QVariant() << 0.0;
    QTest::newRow("engine off: no air flow") << Steps { speedAt(0, 50), airFlowAt(100, 0) } << QVariant(50.0f) << 0.0;
    QTest::newRow("standing") << Steps { speedAt(0, 0), speedAt(500, 0), airFlowAt(600, 5) } << QVariant(0.0f) << 0.0;
    // 5 - 15 x 500 / 500 = -10: the negative speed is kept as the estimate and not clamped, but it
    // yields no figure.
    QTest::newRow("extrapolated below zero")
            << Steps { speedAt(0, 20), speedAt(500, 5), airFlowAt(1000, 5) } << QVariant(-10.0f) << 0.0;
    // The earlier figure of 6.61 must not survive: the air flow at 900 ms meets a speed of 0 and
    // puts the figure back to 0.
    QTest::newRow("a figure, then standing") << Steps { speedAt(0, 100), speedAt(500, 100), airFlowAt(600, 20),
                                                        speedAt(700, 0), speedAt(800, 0),   airFlowAt(900, 3) }
                                             << QVariant(0.0f) << 0.0;
}

void ConsumptionTest::estimate()
{
    QFETCH(Steps, steps);
    QFETCH(QVariant, speed);
    QFETCH(double, litres);
    qint64 clock = 0;
    Consumption consumption(canEcu(ECU_ID), [&clock] { return clock; });

    run(consumption, clock, steps);

    QCOMPARE(consumption.estimatedSpeed().has_value(), speed.isValid());
    if (speed.isValid())
        QCOMPARE(*consumption.estimatedSpeed(), speed.toFloat());
    const qreal figure = consumption.consumption(Obd::US_METRIC);
    // Rules out infinity, NaN and negative figures, which the division could give for a zero
    // speed, a zero air flow or a negative estimate.
    QVERIFY2(std::isfinite(figure) && figure >= Consumption::NO_FIGURE, qPrintable(QString::number(figure)));
    // Compared as floats because the expected numbers have about eight digits; QCOMPARE on doubles
    // would demand about twelve.
    QCOMPARE(static_cast<float>(figure), static_cast<float>(litres));
    QCOMPARE(consumption.consumption(Obd::US_IMPERIAL), figure);
    QCOMPARE(consumption.averageConsumption(Obd::US_METRIC), Consumption::NO_FIGURE);
    QCOMPARE(consumption.peakConsumption(Obd::US_METRIC), Consumption::NO_FIGURE);
}

void ConsumptionTest::readsTheEcuItIsGiven_data()
{
    QTest::addColumn<unsigned>("given");
    QTest::addColumn<unsigned>("answering");
    QTest::addColumn<double>("litres");
    QTest::newRow("the first ECU, headers on") << ECU_ID << ECU_ID << 6.6131983;
    QTest::newRow("ECU 0, headers off") << 0u << 0u << 6.6131983;
    QTest::newRow("another ECU answers") << ECU_ID << 0x7E9u << 0.0;
    QTest::newRow("the default ECU does not match a header") << 0u << ECU_ID << 0.0;
}

void ConsumptionTest::readsTheEcuItIsGiven()
{
    QFETCH(unsigned, given);
    QFETCH(unsigned, answering);
    QFETCH(double, litres);
    qint64 clock = 0;
    Consumption consumption(canEcu(given), [&clock] { return clock; });

    run(consumption, clock, { speedAt(0, 100), speedAt(500, 100), airFlowAt(750, 20) }, answering);

    QCOMPARE(static_cast<float>(consumption.consumption(Obd::US_METRIC)), static_cast<float>(litres));
}

void ConsumptionTest::calculationIsLogged()
{
    qint64 clock = 0;
    Consumption consumption(canEcu(ECU_ID), [&clock] { return clock; });
    // ignoreMessage() also fails the test when the message does not come, so these lines check the
    // log. They have to stand before run(), and the texts must match to the letter, double spaces
    // and spelling included. 69 x 7.107 / 10 = 49.0383, and 235 / 49.0383 = 4.79217.
    QTest::ignoreMessage(QtDebugMsg, "estimated speed:  69 ( 60 ,  66 )");
    QTest::ignoreMessage(QtDebugMsg, "comsuption:  49.0383  MPG");
    QTest::ignoreMessage(QtDebugMsg, "comsumption:  4.79217 l/100km");

    run(consumption, clock, { speedAt(0, 60), speedAt(500, 66), airFlowAt(750, 10) });
}

QTEST_GUILESS_MAIN(ConsumptionTest)
#include "ConsumptionTest.moc"
