/*
 * Runs Sensor and NumericSensor from request to displayed value against a simulated adapter. A Car
 * stacks simulator, connection, driver and proxy; a test puts its own answer rows on top, gives
 * the sensor the proxy and calls update() or start(). The request runs on the worker thread, and
 * the sensor's changed signals, counted by ChangeSpies, tell the test when it is over, whether it
 * succeeded or not. The waits handle events, which the sensors need to post requests. A Car is
 * declared before its sensors, so they are destroyed while its proxy still exists.
 */
#include "common/Sensor.h"
#include "common/NumericSensor.h"
#include "common/WorkerThread.h"
#include "libobd/Connection.h"
#include "libobd/ElmScantool.h"
#include "libobd/LogLevel.h"
#include "libobd/ObdProxy.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/VehicleScripts.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Obd::NumericSensor;
using Obd::NumericSensorValue;
using Obd::Sensor;
using Obd::SensorValue;
using Obd::US_IMPERIAL;
using Obd::US_METRIC;
using Obd::WorkerThread;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::TraceCapture;
using VelomirTest::VehicleScripts;
using Row = ElmScript::Row;

namespace {

// An upper limit and not a delay: a wait ends as soon as its condition holds. It is well above the
// 1200 ms a request may take.
constexpr int ANSWER_MS = 10000;

// Answers of ECU 0x7E8 in single frames:
//     7E8 03 41 0D A          vehicle speed A km/h (mph: A x 0.62137, truncated)
//     7E8 03 41 05 A          coolant A - 40 degrees Celsius
//     7E8 03 41 1C A          the OBD standard of code A
Row speed(unsigned kmh)
{
    // The frame is 27 characters plus the terminator, so 40 is enough. kmh must be at most 255; a
    // larger value would print three digits and spoil the frame. 100 prints as 64.
    char frame[40];
    std::snprintf(frame, sizeof frame, "7E8 03 41 0D %02X 00 00 00 00", kmh);
    return Row("010D").headers(frame);
}

// The one-ECU CAN car (0x7E8) behind the OBD proxy, set up as the connection procedure does it. rows answer
// before the car's own.
struct Car
{
    explicit Car(const std::vector<Row> &rows)
    {
        ElmScript script = VehicleScripts::canOneEcu();
        // Put in front, so that a row for the same request wins over the car's own. The tests
        // count on rows being used in turn, one answer each, unless times(0) lets a row go on
        // answering.
        script.rows.insert(script.rows.begin(), rows.begin(), rows.end());
        simulator = std::make_unique<ElmSimulator>(script);
        connection = std::make_unique<Obd::Connection>(simulator->createBus());
        // A failed step leaves opened false instead of asserting, since a QVERIFY here would only
        // leave the constructor and not the test. The tests check opened first.
        if (connection->open(nullptr) != 0)
            return;
        driver.reset(Obd::ElmScantool::create(connection.get()));
        // The order matters: the proxy is opened with an initialised driver, and firstEcu() is
        // asked only of an open proxy. A null from firstEcu() counts as failure, so the
        // dereference below is reached only with an ECU.
        opened = driver->init(0) && proxy.open(driver.get()) && proxy.firstEcu();
        if (opened)
            ecu = *proxy.firstEcu();
        // Forgets the commands of the set-up, so that sent() counts only what the sensors ask for.
        simulator->clearLog();
    }
    // Closes the proxy while driver, connection and simulator still exist.
    ~Car() { proxy.close(); }

    std::size_t sent(const std::string &command) const
    {
        const std::vector<std::string> commands = simulator->commands();
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
    }

    // Waits, handling this thread's events (the sensors post their requests from them), until the adapter has
    // received the command that many times.
    bool waitForSent(const std::string &command, std::size_t count) const
    {
        return QTest::qWaitFor([&] { return sent(command) >= count; }, ANSWER_MS);
    }

    // Declared from the bottom up, so they are destroyed from the top down: the proxy before the
    // driver, the driver before the connection it was created with, the simulator last.
    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<Obd::Connection> connection;
    std::unique_ptr<Obd::IScantool> driver;
    Obd::ObdProxy proxy;
    Obd::Ecu ecu;
    bool opened = false;
};

// The three change signals of one sensor.
struct ChangeSpies
{
    explicit ChangeSpies(Sensor *sensor)
        : changed(sensor, qOverload<>(&Sensor::changed))
        , changedId(sensor, qOverload<int>(&Sensor::changed))
        , changedPid(sensor, qOverload<int, int>(&Sensor::changed))
    { }

    // count is the total since the spies were built, not the number of further answers. Failed
    // requests count too, as they also emit changed.
    bool waitForAnswers(int count)
    {
        return QTest::qWaitFor([&] { return changed.count() >= count; }, ANSWER_MS);
    }

    QSignalSpy changed;
    QSignalSpy changedId;
    QSignalSpy changedPid;
};

} // namespace

class SensorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createRefusesWhatItCannotShow_data();
    void createRefusesWhatItCannotShow();
    void titlesAndValueObjects_data();
    void titlesAndValueObjects();

    void answersEndToEnd_data();
    void answersEndToEnd();
    void numbersKeepTheirStatisticsInBothUnitSystems();
    void failedRequestChangesNothingButSignals_data();
    void failedRequestChangesNothingButSignals();
    void tickWhileAnsweringIsSkipped();
    void unitSystemChangesWhileAnswersArrive_data();
    void unitSystemChangesWhileAnswersArrive();
    void deletedDuringARequest_data();
    void deletedDuringARequest();
};

void SensorTest::initTestCase()
{
    TraceCapture::instance();
}

void SensorTest::init()
{
    TraceCapture::instance().clear();
}

void SensorTest::cleanup()
{
    WorkerThread::shutdown();
}

void SensorTest::createRefusesWhatItCannotShow_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("sensor");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("engine speed") << 0x0C << 1 << true << true;
    QTest::newRow("monitor status: texts only") << 0x01 << 1 << true << false;
    QTest::newRow("freeze-frame code: texts only") << 0x02 << 2 << true << false;
    QTest::newRow("no parameter for the PID") << 0x20 << 1 << false << false;
    QTest::newRow("beyond the table") << 0x40 << 1 << false << false;
}

void SensorTest::createRefusesWhatItCannotShow()
{
    QFETCH(int, pid);
    QFETCH(int, mode);
    QFETCH(bool, sensor);
    QFETCH(bool, numeric);
    const Obd::Ecu ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, std::string());
    const auto pidByte = static_cast<unsigned char>(pid);
    const auto modeByte = static_cast<unsigned char>(mode);
    // Refusal is a null pointer. For a parameter that has texts only, the same PID gives a Sensor
    // but no NumericSensor.
    QCOMPARE(Sensor::create(ecu, pidByte, modeByte) != nullptr, sensor);
    QCOMPARE(NumericSensor::create(ecu, pidByte, modeByte) != nullptr, numeric);
}

void SensorTest::titlesAndValueObjects_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("metricUnits");
    QTest::addColumn<QStringList>("imperialUnits");
    QTest::newRow("one value") << 0x0C << "Engine RPM" << QStringList { "Engine RPM" } << QStringList { "RPM" }
                               << QStringList { "RPM" };
    QTest::newRow("one value, units per system")
            << 0x05 << "Engine Coolant Temperature" << QStringList { "Engine Coolant Temperature" }
            << QStringList { QStringLiteral("\u00b0C") } << QStringList { QStringLiteral("\u00b0F") };
    // The title joins both names after the place of the oxygen sensor; the value names themselves
    // leave that place out.
    QTest::newRow("two values, named by the ECU's sensor layout")
            << 0x14 << "Bank 1 - Sensor 1: Oxygen Sensor Output Voltage, Short Term Fuel Trim"
            << QStringList { "Oxygen Sensor Output Voltage", "Short Term Fuel Trim" } << QStringList { "V", "%" }
            << QStringList { "V", "%" };
}

void SensorTest::titlesAndValueObjects()
{
    QFETCH(int, pid);
    QFETCH(QString, title);
    QFETCH(QStringList, names);
    QFETCH(QStringList, metricUnits);
    QFETCH(QStringList, imperialUnits);
    Obd::Ecu ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, std::string());
    ecu.setName("ECM", "Engine Control Module");
    // PID 0x13 supported: two banks of four oxygen sensors.
    ecu.addSupported(1, std::vector<unsigned char> { 0x0C, 0x13, 0x14 });

    std::vector<std::unique_ptr<Sensor>> sensors;
    sensors.push_back(Sensor::create(ecu, static_cast<unsigned char>(pid), 1));
    sensors.push_back(NumericSensor::create(ecu, static_cast<unsigned char>(pid), 1));
    for (const std::unique_ptr<Sensor> &sensor : sensors) {
        QVERIFY(sensor);
        QCOMPARE(sensor->title(), title);
        QCOMPARE(sensor->pid(), pid);
        QCOMPARE(sensor->ecuId(), 0x7E8u);
        sensor->setUnitSystem(US_IMPERIAL);
        // The pointers are taken once and used again after the change to metric below, so a change
        // of units must update the value objects in place and not replace them.
        const QList<SensorValue *> values = sensor->values();
        QCOMPARE(values.size(), names.size());
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(values[i]->name(), names[i]);
            QCOMPARE(values[i]->ecuName(), QStringLiteral("ECM"));
            QCOMPARE(values[i]->pidText(), Obd::hexText(pid));
            QCOMPARE(values[i]->unitText(), imperialUnits[i]);
        }
        sensor->setUnitSystem(US_METRIC);
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(values[i]->unitText(), metricUnits[i]);
    }
}

void SensorTest::answersEndToEnd_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("metricText");
    QTest::addColumn<QString>("imperialText");
    // 0x5A - 40 = 50 degrees Celsius, 122 Fahrenheit.
    QTest::newRow("numeric parameter, texts") << false << "0105"
                                              << "7E8 03 41 05 5A 00 00 00 00"
                                              << "50"
                                              << "122";
    QTest::newRow("numeric parameter, numbers") << true << "0105"
                                                << "7E8 03 41 05 5A 00 00 00 00"
                                                << "50"
                                                << "122";
    // 0x64 = 100 km/h; 100 x 0.62137 = 62.1, cut to 62 mph.
    QTest::newRow("speed, numbers") << true << "010D"
                                    << "7E8 03 41 0D 64 00 00 00 00"
                                    << "100"
                                    << "62";
    // Code 3: OBD and OBD II.
    QTest::newRow("text parameter") << false << "011C"
                                    << "7E8 03 41 1C 03 00 00 00 00"
                                    << "OBD and OBD II"
                                    << "OBD and OBD II";
}

void SensorTest::answersEndToEnd()
{
    QFETCH(bool, numeric);
    QFETCH(QString, request);
    QFETCH(QString, frame);
    QFETCH(QString, metricText);
    QFETCH(QString, imperialText);
    Car car({ Row(request.toStdString()).headers(frame.toStdString()).times(0) });
    QVERIFY(car.opened);
    // Skips the two digits of the mode: "0105" leaves "05", read as hexadecimal 5.
    const auto pid = static_cast<unsigned char>(request.mid(2).toUInt(nullptr, 16));
    std::unique_ptr<Sensor> sensor = numeric ? std::unique_ptr<Sensor>(NumericSensor::create(car.ecu, pid, 1))
                                             : Sensor::create(car.ecu, pid, 1);
    QVERIFY(sensor);
    sensor->setProxy(&car.proxy);
    sensor->setId(4);
    ChangeSpies spies(sensor.get());

    sensor->update();
    QVERIFY(spies.waitForAnswers(1));

    QCOMPARE(car.sent(request.toStdString()), 1u);
    QCOMPARE(spies.changedId.first().first().toInt(), 4);
    QCOMPARE(spies.changedPid.first(), (QVariantList { 0x7E8, int(pid) }));
    SensorValue *value = sensor->values().value(0);
    QCOMPARE(value->valueText(), metricText);
    // The test makes no new request here: the answer already held has to be converted when the
    // unit system changes.
    sensor->setUnitSystem(US_IMPERIAL);
    QCOMPARE(value->valueText(), imperialText);
}

void SensorTest::numbersKeepTheirStatisticsInBothUnitSystems()
{
    Car car({ speed(40), speed(100), speed(70) });
    QVERIFY(car.opened);
    std::unique_ptr<NumericSensor> sensor = NumericSensor::create(car.ecu, 0x0D, 1);
    sensor->setProxy(&car.proxy);
    ChangeSpies spies(sensor.get());

    for (int answers = 1; answers <= 3; ++answers) {
        sensor->update();
        // Waits for each answer before asking again, so the three requests stay separate and take
        // the rows in order. The argument is the running total.
        QVERIFY(spies.waitForAnswers(answers));
    }

    NumericSensorValue *value = sensor->numericSensorValues().value(0);
    QCOMPARE(value->value(), 70.0f);
    QCOMPARE(value->minimum(), 40.0f);
    QCOMPARE(value->maximum(), 100.0f);
    QCOMPARE(value->average(), 70.0f);
    QCOMPARE(value->rangeMaximum(), 255.0f);
    // 40, 100 and 70 km/h are 24, 62 and 43 whole mph.
    sensor->setUnitSystem(US_IMPERIAL);
    QCOMPARE(value->value(), 43.0f);
    QCOMPARE(value->minimum(), 24.0f);
    QCOMPARE(value->maximum(), 62.0f);
    // (24 + 62 + 43) / 3 = 43. Converting the metric average of (40 + 100 + 70) / 3 = 70 km/h and
    // cutting it gives 43 as well.
    QCOMPARE(value->average(), 43.0f);
    QCOMPARE(value->valueText(), QStringLiteral("43"));
}

void SensorTest::failedRequestChangesNothingButSignals_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("no data") << "NO DATA";
    QTest::newRow("error word") << "CAN ERROR";
    // The exchange counts as done, and the parameter still holds the 100 km/h of the first answer.
    QTest::newRow("refused by the ECU") << "7E8 03 7F 01 12 00 00 00 00";
    // 0x32 is 50 km/h from 0x7E9; the sensor belongs to 0x7E8 and has to keep its 100.
    QTest::newRow("only another ECU answers") << "7E9 03 41 0D 32 00 00 00 00";
}

void SensorTest::failedRequestChangesNothingButSignals()
{
    QFETCH(QString, failure);
    Car car({ speed(100), Row("010D").headers(failure.toStdString()) });
    QVERIFY(car.opened);
    std::unique_ptr<NumericSensor> sensor = NumericSensor::create(car.ecu, 0x0D, 1);
    sensor->setProxy(&car.proxy);
    sensor->setId(9);
    ChangeSpies spies(sensor.get());
    sensor->update();
    QVERIFY(spies.waitForAnswers(1));

    sensor->update();
    QVERIFY(spies.waitForAnswers(2));

    QCOMPARE(car.sent("010D"), 2u);
    // Checked exactly, because waitForAnswers() is content with more than two. A failed request
    // must signal just once in each of the three forms.
    QCOMPARE(spies.changed.count(), 2);
    QCOMPARE(spies.changedId.count(), 2);
    QCOMPARE(spies.changedId.last().first().toInt(), 9);
    QCOMPARE(spies.changedPid.count(), 2);
    NumericSensorValue *value = sensor->numericSensorValues().value(0);
    QCOMPARE(value->valueText(), QStringLiteral("100"));
    QCOMPARE(value->average(), 100.0f);
    // One number counted: a second 0 would have halved the average of 40 and 0 below.
    value->addValue(US_METRIC, 40.0f);
    // (100 + 40) / 2 = 70. Had the failed request added the held 100 once more, it would be 240 /
    // 3 = 80.
    QCOMPARE(value->average(), 70.0f);
}

void SensorTest::tickWhileAnsweringIsSkipped()
{
    // The first answer takes most of the request's time-out of 1200 ms.
    Car car({ speed(50).delay(900), speed(60).times(0) });
    QVERIFY(car.opened);
    std::unique_ptr<NumericSensor> sensor = NumericSensor::create(car.ecu, 0x0D, 1);
    sensor->setProxy(&car.proxy);
    sensor->setId(7);
    // With a tick every 20 ms and an answer after 900 ms, some 45 ticks fall into the first
    // request, enough to hit the skip.
    sensor->setInterval(20);
    ChangeSpies spies(sensor.get());

    sensor->start();
    // The text ends in the id given by setId(), so the record shows that it was this sensor that
    // found its request still pending.
    QTRY_VERIFY_WITH_TIMEOUT(TraceCapture::instance().contains(Obd::LL_DEBUG, "already queued 7"), ANSWER_MS);
    QVERIFY(spies.changed.isEmpty());
    QCOMPARE(car.sent("010D"), 1u);

    // Once answered, the next tick asks again.
    QVERIFY(spies.waitForAnswers(1));
    QVERIFY(car.waitForSent("010D", 2));
    sensor->stop();
    // Later answers are 60, so the minimum of 50 shows that the delayed first answer was kept,
    // however many have followed.
    QCOMPARE(sensor->numericSensorValues().value(0)->minimum(), 50.0f);
}

void SensorTest::unitSystemChangesWhileAnswersArrive_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::newRow("text values") << false;
    QTest::newRow("numeric values") << true;
}

void SensorTest::unitSystemChangesWhileAnswersArrive()
{
    QFETCH(bool, numeric);
    Car car({ speed(100).times(0) });
    QVERIFY(car.opened);
    std::unique_ptr<Sensor> sensor = numeric ? std::unique_ptr<Sensor>(NumericSensor::create(car.ecu, 0x0D, 1))
                                             : Sensor::create(car.ecu, 0x0D, 1);
    sensor->setProxy(&car.proxy);
    // Requests every 5 ms against a switch of units every 3 ms, so that switches fall at changing
    // points of a request.
    sensor->setInterval(5);

    // Every reader, at every signal, sees the unit system that was set last: texts, units and numbers alike.
    const auto expected = [](Obd::UnitSystem system) {
        return system == US_IMPERIAL ? QStringList { "62", "mph" } : QStringList { "100", "km/h" };
    };
    // Mismatches are collected and judged at the end, since a QCOMPARE inside a lambda would only
    // leave the lambda. The handlers are connected with this as context and run on the test's
    // thread, so answers and mismatches need no lock.
    QStringList mismatches;
    int answers = 0;
    const auto check = [&](const char *when) {
        SensorValue *value = sensor->values().value(0);
        const QStringList shown { value->valueText(), value->unitText() };
        // Until the first answer there is no text to compare. The handler of changed raises
        // answers before its check, so there even an empty text counts as a mismatch.
        const bool answered = answers > 0 || !value->valueText().isEmpty();
        if (answered && shown != expected(sensor->unitSystem()))
            mismatches << QStringLiteral("%1: %2").arg(QLatin1String(when), shown.join(QLatin1Char(' ')));
        auto *numericValue = dynamic_cast<NumericSensorValue *>(value);
        if (numericValue && answered && numericValue->value() != expected(sensor->unitSystem()).first().toFloat())
            mismatches << QStringLiteral("%1: number %2").arg(QLatin1String(when)).arg(numericValue->value());
    };
    connect(sensor.get(), &Sensor::unitChanged, this, [&] { check("unitChanged"); });
    connect(sensor.get(), qOverload<>(&Sensor::changed), this, [&] {
        ++answers;
        check("changed");
    });
    QTimer flipper;
    flipper.setInterval(3);
    connect(&flipper, &QTimer::timeout, this,
            [&] { sensor->setUnitSystem(sensor->unitSystem() == US_METRIC ? US_IMPERIAL : US_METRIC); });

    sensor->start();
    flipper.start();
    QVERIFY(QTest::qWaitFor([&] { return answers >= 12; }, ANSWER_MS));
    flipper.stop();
    sensor->stop();

    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QStringLiteral("; "))));
}

void SensorTest::deletedDuringARequest_data()
{
    QTest::addColumn<bool>("queued");
    QTest::newRow("its request running") << false;
    QTest::newRow("its request queued behind another") << true;
}

void SensorTest::deletedDuringARequest()
{
    QFETCH(bool, queued);
    // The engine speed row answers without limit, because the queued case asks for it twice. The
    // 400 ms delays leave time to delete the sensor while a request is running.
    Car car({ Row("010C").headers("7E8 04 41 0C 1A F8 00 00 00").delay(400).times(0), speed(80).delay(400) });
    QVERIFY(car.opened);
    // The engine speed's request holds the worker thread while the speed sensor's waits behind it.
    std::unique_ptr<NumericSensor> blocker = NumericSensor::create(car.ecu, 0x0C, 1);
    blocker->setProxy(&car.proxy);
    ChangeSpies blockerSpies(blocker.get());
    std::unique_ptr<NumericSensor> sensor = NumericSensor::create(car.ecu, 0x0D, 1);
    sensor->setProxy(&car.proxy);
    QPointer<NumericSensor> guard(sensor.get());

    if (queued) {
        blocker->update();
        // Makes sure the worker is busy with the engine speed before the sensor posts its own
        // request behind it.
        QVERIFY(car.waitForSent("010C", 1));
        // start() posts at once, behind the engine speed's request.
        sensor->start();
        // Stops the ticks, so that just the one posted request remains.
        sensor->stop();
    } else {
        sensor->update();
        // The adapter has the command but answers only after 400 ms, so the deletion below falls
        // into the running request.
        QVERIFY(car.waitForSent("010D", 1));
    }

    sensor.reset();
    QVERIFY(guard.isNull());

    // Requests run in the order posted: once this one has answered, a request of the sensor still queued would
    // have reached the adapter.
    blocker->update();
    // In the queued case the blocker's first answer counts as well, hence 2.
    QVERIFY(blockerSpies.waitForAnswers(queued ? 2 : 1));
    // A request still in the queue is dropped with its sensor, so 0; one already running had been
    // sent, so 1.
    QCOMPARE(car.sent("010D"), queued ? 0u : 1u);
}

QTEST_GUILESS_MAIN(SensorTest)
#include "SensorTest.moc"
