/*
 * Checks how sensor values become text, along with the records and tables that go with them. A
 * parameterised suite sends rows of value, type, precisions and unit system through the concrete
 * formatter and through its interface. Plain tests then cover integer arguments, fixed notation,
 * powers of ten, sensor ranges per unit system and the unit text table. The tests do not build on
 * each other, but the locale test changes process-wide state and has to restore it before it ends.
 */
#include "libobd/ValueFormater.h"
#include "libobd/NumberText.h"
#include "libobd/SensorInfo.h"
#include "libobd/Unit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

using Obd::ValueFormater;

namespace {

// One row of the table. Only the precision that belongs to unitSystem counts, so a row like
// FloatImperialPrecision gives the two different values to show which one was taken.
struct FormatCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    ValueFormater::ValueType type;
    int metricPrecision;
    int imperialPrecision;
    float value;
    Obd::UnitSystem unitSystem;
    const char *text;
};

class FormatFloat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatFloat, TruncatesOrRoundsHalfUp)
{
    const FormatCase &c = GetParam();
    const ValueFormater formater(c.type, c.metricPrecision, c.imperialPrecision);
    EXPECT_EQ(formater.format(c.value, c.unitSystem), c.text);
    // A call through the base class must give the same text as the direct call.
    const Obd::IValueFormater &interface = formater;
    EXPECT_EQ(interface.format(c.value, c.unitSystem), c.text);
}

const float inf = std::numeric_limits<float>::infinity();
// The table also passes -nan, which differs only in its sign; the text expected for it is still
// "nan" without a minus.
const float nan = std::numeric_limits<float>::quiet_NaN();
// Neither metric nor imperial. The formatter then prints no decimals, whatever the two precisions
// say, while SensorInfo keeps a record under it as under any other key.
const auto other = static_cast<Obd::UnitSystem>(2);

// The integer types drop the fraction first and then print the decimals as zeros: 98.6 with two
// decimals gives 98.00. VT_FLOAT rounds halves toward plus infinity: 2.25 scales to 22.5 and
// becomes 2.3, while -2.25 scales to -22.5 and becomes -2.2. A value beyond the integer range
// stops at its limit; the upper limits show as 2^32 and 2^31 because 4294967295 and 2147483647 are
// not floats and round up to those.
INSTANTIATE_TEST_SUITE_P(
        Cases, FormatFloat,
        ::testing::Values(
                FormatCase { "UnsignedTruncates", ValueFormater::VT_UNSIGNED, 0, 0, 799.75f, Obd::US_METRIC, "799" },
                FormatCase { "UnsignedImperialDecimal", ValueFormater::VT_UNSIGNED, 0, 1, 123.9f, Obd::US_IMPERIAL,
                             "123.0" },
                FormatCase { "UnsignedNegativeIsZero", ValueFormater::VT_UNSIGNED, 1, 1, -5.5f, Obd::US_METRIC, "0.0" },
                FormatCase { "SignedTruncatesTowardZero", ValueFormater::VT_SIGNED, 0, 0, -39.9f, Obd::US_METRIC,
                             "-39" },
                FormatCase { "SignedPositive", ValueFormater::VT_SIGNED, 0, 2, 98.6f, Obd::US_IMPERIAL, "98.00" },
                FormatCase { "FloatRoundsDown", ValueFormater::VT_FLOAT, 1, 1, 0.39215687f, Obd::US_METRIC, "0.4" },
                FormatCase { "FloatOneDecimal", ValueFormater::VT_FLOAT, 1, 1, 99.21875f, Obd::US_METRIC, "99.2" },
                FormatCase { "FloatHalfUp", ValueFormater::VT_FLOAT, 1, 1, 2.25f, Obd::US_METRIC, "2.3" },
                FormatCase { "FloatNegativeHalfTowardPlusInfinity", ValueFormater::VT_FLOAT, 1, 1, -2.25f,
                             Obd::US_METRIC, "-2.2" },
                FormatCase { "FloatWholeHalf", ValueFormater::VT_FLOAT, 0, 0, -2.5f, Obd::US_METRIC, "-2" },
                FormatCase { "FloatImperialPrecision", ValueFormater::VT_FLOAT, 2, 1, 0.39683208f, Obd::US_IMPERIAL,
                             "0.4" },
                // 1.005f is 1.00499999523...: the product in double stays below the half.
                FormatCase { "FloatSinglePrecisionInput", ValueFormater::VT_FLOAT, 2, 2, 1.005f, Obd::US_METRIC,
                             "1.00" },
                FormatCase { "OtherUnitSystemRoundsToWhole", ValueFormater::VT_FLOAT, 3, 3, 2.5f, other, "3" },
                FormatCase { "OtherUnitSystemNoDecimals", ValueFormater::VT_UNSIGNED, 2, 2, 7.9f, other, "7" },
                FormatCase { "OtherTypeNumberIsFloat", static_cast<ValueFormater::ValueType>(7), 1, 1, 2.25f,
                             Obd::US_METRIC, "2.3" },
                // Not representable in an integer type: printed as the float printing does, or clamped.
                FormatCase { "UnsignedNan", ValueFormater::VT_UNSIGNED, 0, 0, nan, Obd::US_METRIC, "nan" },
                FormatCase { "UnsignedNegativeNan", ValueFormater::VT_UNSIGNED, 1, 1, -nan, Obd::US_METRIC, "nan" },
                FormatCase { "UnsignedInfinity", ValueFormater::VT_UNSIGNED, 0, 0, inf, Obd::US_METRIC, "inf" },
                FormatCase { "SignedMinusInfinity", ValueFormater::VT_SIGNED, 0, 0, -inf, Obd::US_METRIC, "-inf" },
                FormatCase { "FloatNan", ValueFormater::VT_FLOAT, 2, 2, nan, Obd::US_METRIC, "nan" },
                FormatCase { "FloatInfinity", ValueFormater::VT_FLOAT, 2, 2, inf, Obd::US_METRIC, "inf" },
                FormatCase { "UnsignedAboveRange", ValueFormater::VT_UNSIGNED, 0, 0, 1e10f, Obd::US_METRIC,
                             "4294967296" },
                FormatCase { "UnsignedLargestBelowRange", ValueFormater::VT_UNSIGNED, 0, 0, 4294967040.0f,
                             Obd::US_METRIC, "4294967040" },
                FormatCase { "SignedAboveRange", ValueFormater::VT_SIGNED, 0, 0, 1e10f, Obd::US_METRIC, "2147483648" },
                FormatCase { "SignedBelowRange", ValueFormater::VT_SIGNED, 0, 0, -1e10f, Obd::US_METRIC,
                             "-2147483648" },
                FormatCase { "FloatLargestFloat", ValueFormater::VT_FLOAT, 0, 0, std::numeric_limits<float>::max(),
                             Obd::US_METRIC, "340282346638528859811704183484516925440" }),
        [](const ::testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

TEST(ValueFormater, IntegerOverloadsDoNotRound)
{
    // Different precisions show which one an overload picks: metric 7 prints as 7.00, imperial 194
    // without decimals.
    const ValueFormater formater(ValueFormater::VT_FLOAT, 2, 0);
    EXPECT_EQ(formater.format(7, Obd::US_METRIC), "7.00");
    EXPECT_EQ(formater.format(-40, Obd::US_METRIC), "-40.00");
    EXPECT_EQ(formater.format(194, Obd::US_IMPERIAL), "194");
    EXPECT_EQ(formater.format(7u, other), "7");
    // Printed after conversion to float: 2^24 + 1 is not a float.
    EXPECT_EQ(formater.format(16777217u, Obd::US_IMPERIAL), "16777216");
}

TEST(ValueFormater, NumberToTextPrintsFixedNotation)
{
    EXPECT_EQ(ValueFormater::numberToText(0, 123.0f), "123");
    EXPECT_EQ(ValueFormater::numberToText(1, 99.2f), "99.2");
    EXPECT_EQ(ValueFormater::numberToText(3, -0.25f), "-0.250");
    // Default stream notation would print this as 1e+07, so the row fails if the fixed format is
    // lost.
    EXPECT_EQ(ValueFormater::numberToText(2, 1e7f), "10000000.00");
}

// A locale with a decimal comma and digit grouping, as Qt may install from the environment.
struct CommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3, not the digit, means groups of three. A stream that obeys this
    // facet prints 12345 as 12.345.
    std::string do_grouping() const override { return "\3"; }
};

TEST(ValueFormater, TextsIgnoreTheProcessLocale)
{
    // The new locale owns the facet and deletes it, so there is no delete here. The old global
    // locale is returned and kept for restoring.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // A locale with a custom facet has no name, so installing it globally need not touch the C
    // locale; printf-style code is only exercised by this separate call.
    const char *const cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // absent on many machines; harmless
    const ValueFormater formater(ValueFormater::VT_FLOAT, 1, 1);
    const std::string rounded = formater.format(12345.67f, Obd::US_METRIC);
    const std::string whole = formater.format(12345u, Obd::US_METRIC);
    // A null result means the request failed and changed nothing, so there is nothing to undo.
    if (cLocale)
        std::setlocale(LC_NUMERIC, "C");
    // Both texts are already made. Restoring before the comparisons keeps a failed check from
    // leaving the comma locale to later tests.
    std::locale::global(previous);
    EXPECT_EQ(rounded, "12345.7");
    EXPECT_EQ(whole, "12345.0");
}

TEST(NumberText, DecimalScale)
{
    EXPECT_EQ(Obd::decimalScale(0), 1u);
    EXPECT_EQ(Obd::decimalScale(3), 1000u);
    // The largest power of ten that fits in 32 unsigned bits.
    EXPECT_EQ(Obd::decimalScale(9), 1000000000u);
}

TEST(SensorInfo, UnitSystemWithoutRecordGivesZeros)
{
    Obd::SensorInfo info("Engine RPM", true);
    info.addInfo(Obd::US_METRIC, Obd::UNIT_RPM, 0.0, 16383.75);
    EXPECT_EQ(info.name(), "Engine RPM");
    EXPECT_TRUE(info.numeric());
    EXPECT_EQ(info.unit(Obd::US_METRIC), Obd::UNIT_RPM);
    EXPECT_EQ(info.max(Obd::US_METRIC), 16383.75);
    // A missing record must not borrow the metric one: the unit is UNIT_NONE and both limits are
    // zero.
    EXPECT_EQ(info.unit(Obd::US_IMPERIAL), Obd::UNIT_NONE);
    EXPECT_EQ(info.min(Obd::US_IMPERIAL), 0.0);
    EXPECT_EQ(info.max(Obd::US_IMPERIAL), 0.0);
    EXPECT_EQ(info.unit(other), Obd::UNIT_NONE);
}

TEST(SensorInfo, SecondRecordReplacesTheFirst)
{
    Obd::SensorInfo info("Vehicle Speed Sensor", false);
    info.addInfo(Obd::US_IMPERIAL, Obd::UNIT_KMH, 0.0, 255.0);
    // Same key as the line before, so unit, minimum and maximum must all be overwritten together.
    info.addInfo(Obd::US_IMPERIAL, Obd::UNIT_MPH, -1.0, 158.44935607910156);
    info.addInfo(other, Obd::UNIT_PSI, 1.0, 2.0);
    EXPECT_FALSE(info.numeric());
    EXPECT_EQ(info.unit(Obd::US_IMPERIAL), Obd::UNIT_MPH);
    EXPECT_EQ(info.min(Obd::US_IMPERIAL), -1.0);
    EXPECT_EQ(info.max(Obd::US_IMPERIAL), 158.44935607910156);
    EXPECT_EQ(info.unit(other), Obd::UNIT_PSI);
    EXPECT_EQ(info.unit(Obd::US_METRIC), Obd::UNIT_NONE);
}

TEST(UnitTexts, OneRowPerIdInIdOrder)
{
    // Must stop the test on failure, because the loop below would otherwise read past a shorter
    // table.
    ASSERT_EQ(sizeof Obd::unitTexts / sizeof Obd::unitTexts[0], 48u);
    for (unsigned i = 0; i < 48; ++i)
        EXPECT_EQ(Obd::unitTexts[i].id, static_cast<Obd::Unit>(i)) << i;
    EXPECT_STREQ(Obd::unitTexts[Obd::UNIT_NONE].text, "");
    EXPECT_STREQ(Obd::unitTexts[Obd::UNIT_RPM].text, "RPM");
    // The literal is split because a hex escape takes every hex digit after it: C and F would
    // become part of the \xB0 escape. The two bytes are the degree sign in UTF-8.
    EXPECT_STREQ(Obd::unitTexts[Obd::UNIT_CELSIUS].text,
                 "\xC2\xB0"
                 "C");
    EXPECT_STREQ(Obd::unitTexts[Obd::UNIT_FAHRENHEIT].text,
                 "\xC2\xB0"
                 "F");
    EXPECT_STREQ(Obd::unitTexts[Obd::UNIT_DEGREE].text, "\xC2\xB0");
    EXPECT_STREQ(Obd::unitTexts[Obd::UNIT_MICROSECOND].text,
                 "\xC2\xB5"
                 "s");
    EXPECT_STREQ(Obd::unitTexts[Obd::UNIT_INHG].text, "inHg");
    EXPECT_STREQ(Obd::unitTexts[Obd::UNIT_H20].text, "H20");
}

} // namespace
