/*
 * Checks the hexadecimal and unit text helpers, then the value objects that hold a parameter's
 * text or numbers separately for metric and imperial. A slot ending in _data fills a table, and Qt
 * Test runs the slot of the same name without the suffix once per row, fetching the columns by
 * name. Values are stored for a named unit system first, and setUnitSystem then selects which of
 * the two sets the getters read. A number that is neither system is also passed in, to show that
 * it changes neither the stored values nor the choice. Each test builds its own value object, so
 * the order of the tests does not matter.
 */
#include "common/SensorValue.h"
#include "common/NumericSensorValue.h"
#include "libobd/Ecu.h"
#include "libobd/ValueFormater.h"

#include <QList>
#include <QTest>

#include <memory>

using Obd::NumericSensorValue;
using Obd::SensorValue;
using Obd::UnitSystem;
using Obd::US_IMPERIAL;
using Obd::US_METRIC;

// Test tables keep their cells as QVariant, which needs the enum registered as a metatype before
// the first addColumn or QFETCH with it. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Obd::UnitSystem)

namespace {

// Neither of the two unit systems; a caller's stray number.
const auto US_OTHER = static_cast<UnitSystem>(5);

Obd::Ecu namedEcu()
{
    // The first text passed to setName is the one ecuName() gives back in the tests below.
    Obd::Ecu ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "ISO 15765-4 (CAN 11/500)");
    ecu.setName("ECM", "Engine Control Module");
    return ecu;
}

// Vehicle speed as its PID has it: 0..255 km/h, 0..158 mph, whole numbers.
std::unique_ptr<NumericSensorValue> speedValue(std::shared_ptr<Obd::IValueFormater> formater = nullptr)
{
    // The bounds go in as metric maximum, metric minimum, imperial maximum, imperial minimum.
    // Swapping a pair still compiles, as all four are floats; newValueHasItsBoundsAndZeros would
    // catch it. Without a formatter the value text falls back to the plain number.
    return std::make_unique<NumericSensorValue>(namedEcu(), 0x0D, QStringLiteral("Vehicle Speed"),
                                                QStringLiteral("km/h"), QStringLiteral("mph"), std::move(formater),
                                                255.0f, 0.0f, 158.0f, 0.0f);
}

} // namespace

class SensorValueTest : public QObject
{
    Q_OBJECT

private slots:
    void hexText_data();
    void hexText();
    void unitToText_data();
    void unitToText();

    void textValueOfTheChosenUnitSystem_data();
    void textValueOfTheChosenUnitSystem();
    void textsNeverSetAreEmpty();

    void runningStatistics_data();
    void runningStatistics();
    void newValueHasItsBoundsAndZeros_data();
    void newValueHasItsBoundsAndZeros();
    void numbersOfTheOtherUnitSystemStayApart();
    void valueTextFromTheNumber_data();
    void valueTextFromTheNumber();
    void otherUnitSystemIsIgnored();
};

void SensorValueTest::hexText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0x00";
    // Two digits are the least width, not a limit: 12 gets a leading zero, while 256 below keeps
    // all three of its digits.
    QTest::newRow("one digit padded") << 12 << "0x0C";
    QTest::newRow("largest PID") << 255 << "0xFF";
    QTest::newRow("three digits") << 256 << "0x100";
}

void SensorValueTest::hexText()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(Obd::hexText(value), text);
}

void SensorValueTest::unitToText_data()
{
    // The column holds a plain unsigned number so that rows can go beyond the enumerators; the
    // test casts it to the enum just before the call.
    QTest::addColumn<unsigned>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0u << "";
    QTest::newRow("km/h") << 2u << "km/h";
    // The degree sign is one character but two bytes in UTF-8. If the bytes were converted as
    // Latin-1, the result would be a character longer and the row would fail.
    QTest::newRow("degree Celsius, UTF-8") << 11u << QStringLiteral("\u00b0C");
    QTest::newRow("microsecond, UTF-8") << 32u << QStringLiteral("\u00b5s");
    QTest::newRow("last row") << 47u << "H20";
    // Together with 47 above, this pins the bounds check from both sides: 47 still has a text, 48
    // must give an empty one instead of reading on.
    QTest::newRow("one past the table") << 48u << "";
    // Taken as a signed 32-bit number this is -1, which would slip through a check of the upper
    // bound alone.
    QTest::newRow("far outside") << 0xFFFFFFFFu << "";
}

void SensorValueTest::unitToText()
{
    QFETCH(unsigned, unit);
    QFETCH(QString, text);
    QCOMPARE(Obd::unitToText(static_cast<Obd::Unit>(unit)), text);
}

void SensorValueTest::textValueOfTheChosenUnitSystem_data()
{
    // The systems are chosen in list order after the texts are stored. An empty list leaves the
    // choice made by the constructor.
    QTest::addColumn<QList<UnitSystem>>("chosen");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("value");
    QTest::newRow("metric at construction") << QList<UnitSystem> {} << "km/h"
                                            << "100";
    QTest::newRow("imperial") << QList<UnitSystem> { US_IMPERIAL } << "mph"
                              << "62";
    QTest::newRow("imperial and back") << QList<UnitSystem> { US_IMPERIAL, US_METRIC } << "km/h"
                                       << "100";
    QTest::newRow("another system keeps metric") << QList<UnitSystem> { US_OTHER } << "km/h"
                                                 << "100";
    // The row above would also pass if an unknown system reset the choice to metric; this one
    // shows that the former choice stays.
    QTest::newRow("another system keeps imperial") << QList<UnitSystem> { US_IMPERIAL, US_OTHER } << "mph"
                                                   << "62";
}

void SensorValueTest::textValueOfTheChosenUnitSystem()
{
    QFETCH(QList<UnitSystem>, chosen);
    QFETCH(QString, unit);
    QFETCH(QString, value);
    SensorValue speed(namedEcu(), 0x0D, QStringLiteral("Vehicle Speed"), QStringLiteral("km/h"), QStringLiteral("mph"));
    // Both texts are stored while metric is the current system, so the argument decides where a
    // text goes, not the current choice. The stray text must overwrite neither of them.
    speed.setValueText(QStringLiteral("100"), US_METRIC);
    speed.setValueText(QStringLiteral("62"), US_IMPERIAL);
    speed.setValueText(QStringLiteral("stray"), US_OTHER);

    for (UnitSystem system : chosen)
        speed.setUnitSystem(system);

    QCOMPARE(speed.unitText(), unit);
    QCOMPARE(speed.valueText(), value);
    QCOMPARE(speed.ecuName(), QStringLiteral("ECM"));
    QCOMPARE(speed.pidText(), QStringLiteral("0x0D"));
    QCOMPARE(speed.name(), QStringLiteral("Vehicle Speed"));
}

void SensorValueTest::textsNeverSetAreEmpty()
{
    // An Ecu built without a name gives an empty ecuName, while the unit text is there from the
    // constructor.
    SensorValue rpm(Obd::Ecu(), 0x0C, QStringLiteral("Engine RPM"), QStringLiteral("RPM"), QStringLiteral("RPM"));
    QCOMPARE(rpm.valueText(), QString());
    QCOMPARE(rpm.unitText(), QStringLiteral("RPM"));
    QCOMPARE(rpm.ecuName(), QString());
    // The imperial text is a separate one, so it has to start out empty too.
    rpm.setUnitSystem(US_IMPERIAL);
    QCOMPARE(rpm.valueText(), QString());
}

void SensorValueTest::runningStatistics_data()
{
    QTest::addColumn<QList<float>>("numbers");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("minimum");
    QTest::addColumn<float>("maximum");
    QTest::addColumn<float>("average");
    // The first number must replace the initial zeros. If the zero counted as a number, the
    // minimum would stay at 0 instead of 42.5.
    QTest::newRow("the first number sets all four") << QList<float> { 42.5f } << 42.5f << 42.5f << 42.5f << 42.5f;
    // The average is (5 - 3) / 2 = 1, and the latest number is also the new minimum.
    QTest::newRow("5 then -3") << QList<float> { 5.0f, -3.0f } << -3.0f << -3.0f << 5.0f << 1.0f;
    QTest::newRow("10, 20, 30") << QList<float> { 10.0f, 20.0f, 30.0f } << 30.0f << 10.0f << 30.0f << 20.0f;
    // A maximum that started from 0 would never come down to -4. The average is -18 / 3 = -6.
    QTest::newRow("all below zero") << QList<float> { -4.0f, -8.0f, -6.0f } << -6.0f << -8.0f << -4.0f << -6.0f;
    // The 9 is neither the first nor the last number, so the maximum has to be remembered; the
    // average is 12 / 3 = 4.
    QTest::newRow("a peak between") << QList<float> { 1.0f, 9.0f, 2.0f } << 2.0f << 1.0f << 9.0f << 4.0f;
}

void SensorValueTest::runningStatistics()
{
    QFETCH(QList<float>, numbers);
    QFETCH(float, value);
    QFETCH(float, minimum);
    QFETCH(float, maximum);
    QFETCH(float, average);
    std::unique_ptr<NumericSensorValue> speed = speedValue();

    for (float number : numbers)
        speed->addValue(US_METRIC, number);

    // QCOMPARE compares floats with a relative tolerance, so a rounding error in the last digits
    // of the average does not fail a row.
    QCOMPARE(speed->value(), value);
    QCOMPARE(speed->minimum(), minimum);
    QCOMPARE(speed->maximum(), maximum);
    QCOMPARE(speed->average(), average);
}

void SensorValueTest::newValueHasItsBoundsAndZeros_data()
{
    QTest::addColumn<UnitSystem>("system");
    QTest::addColumn<float>("rangeMinimum");
    QTest::addColumn<float>("rangeMaximum");
    QTest::newRow("metric") << US_METRIC << 0.0f << 255.0f;
    QTest::newRow("imperial") << US_IMPERIAL << 0.0f << 158.0f;
}

void SensorValueTest::newValueHasItsBoundsAndZeros()
{
    QFETCH(UnitSystem, system);
    QFETCH(float, rangeMinimum);
    QFETCH(float, rangeMaximum);
    std::unique_ptr<NumericSensorValue> speed = speedValue();
    speed->setUnitSystem(system);

    QCOMPARE(speed->rangeMinimum(), rangeMinimum);
    QCOMPARE(speed->rangeMaximum(), rangeMaximum);
    // Before the first number the four results are 0, which the getters do not set apart from a
    // measured 0.
    QCOMPARE(speed->value(), 0.0f);
    QCOMPARE(speed->minimum(), 0.0f);
    QCOMPARE(speed->maximum(), 0.0f);
    QCOMPARE(speed->average(), 0.0f);
}

void SensorValueTest::numbersOfTheOtherUnitSystemStayApart()
{
    std::unique_ptr<NumericSensorValue> speed = speedValue();
    speed->addValue(US_METRIC, 5.0f);
    speed->addValue(US_METRIC, -3.0f);
    // If the systems shared their statistics, the minimum would be -3 and the average 64 / 3,
    // about 21.3, instead of 62 for both.
    speed->addValue(US_IMPERIAL, 62.0f);

    speed->setUnitSystem(US_IMPERIAL);
    QCOMPARE(speed->value(), 62.0f);
    QCOMPARE(speed->minimum(), 62.0f);
    QCOMPARE(speed->maximum(), 62.0f);
    QCOMPARE(speed->average(), 62.0f);
    QCOMPARE(speed->unitText(), QStringLiteral("mph"));

    speed->setUnitSystem(US_METRIC);
    // Metric still has its own sum and count: (5 - 3) / 2 = 1, untouched by the imperial number
    // and by switching there and back.
    QCOMPARE(speed->average(), 1.0f);
}

void SensorValueTest::valueTextFromTheNumber_data()
{
    QTest::addColumn<bool>("withFormater");
    QTest::addColumn<UnitSystem>("system");
    QTest::addColumn<QString>("text");
    // The formatter: one decimal in metric, none in imperial, rounding half up.
    QTest::newRow("formatter, metric") << true << US_METRIC << "1234567.0";
    QTest::newRow("formatter, imperial") << true << US_IMPERIAL << "767";
    // Seven digits do not fit into six, so the text turns to exponent form. 767.125 has exactly
    // six and comes out whole.
    QTest::newRow("no formatter: six significant digits") << false << US_METRIC << "1.23457e+06";
    QTest::newRow("no formatter, imperial") << false << US_IMPERIAL << "767.125";
}

void SensorValueTest::valueTextFromTheNumber()
{
    QFETCH(bool, withFormater);
    QFETCH(UnitSystem, system);
    QFETCH(QString, text);
    std::unique_ptr<NumericSensorValue> value = speedValue(
            withFormater ? std::make_shared<Obd::ValueFormater>(Obd::ValueFormater::VT_FLOAT, 1, 0) : nullptr);
    // Both numbers can be held exactly in a float, so the expected texts show the formatting alone
    // and no conversion error.
    value->addValue(US_METRIC, 1234567.0f);
    value->addValue(US_IMPERIAL, 767.125f);
    // A text written for the value objects of text-only parameters plays no part here.
    value->setValueText(QStringLiteral("stale"), system);

    value->setUnitSystem(system);
    QCOMPARE(value->valueText(), text);
}

void SensorValueTest::otherUnitSystemIsIgnored()
{
    std::unique_ptr<NumericSensorValue> speed = speedValue();
    // The 99 that follows must be dropped: counted as imperial, it would replace 31 as the latest
    // value.
    speed->addValue(US_IMPERIAL, 31.0f);
    speed->addValue(US_OTHER, 99.0f);
    speed->setUnitSystem(US_IMPERIAL);

    // Every getter still reads one of the two systems: the imperial one chosen before.
    speed->setUnitSystem(US_OTHER);
    QCOMPARE(speed->unitSystem(), US_IMPERIAL);
    QCOMPARE(speed->value(), 31.0f);
    QCOMPARE(speed->rangeMaximum(), 158.0f);
    QCOMPARE(speed->valueText(), QStringLiteral("31"));
    QCOMPARE(speed->unitText(), QStringLiteral("mph"));
    speed->setUnitSystem(US_METRIC);
    // No metric number was added, so a 0 here shows that the 99 did not end up in the metric set
    // either.
    QCOMPARE(speed->value(), 0.0f);
}

// This main creates a QCoreApplication, so the tests need no display. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SensorValueTest)
#include "SensorValueTest.moc"
