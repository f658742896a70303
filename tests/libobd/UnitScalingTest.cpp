/*
 * Checks the conversion of raw numbers into values, text and units for scalings chosen by id and
 * unit system or by test id. The factory returns a scaling object or null; toValue then applies
 * factor and offset, and toString applies a display converter, if there is one, before rounding.
 * Table-driven cases pin down chosen results, and a walk over both scaling tables checks every row
 * against the object built from it. The failure tests also compare the trace records, so their
 * fixture clears the capture first.
 */
#include "libobd/BoolScaling.h"
#include "libobd/DummyScaling.h"
#include "libobd/LogLevel.h"
#include "libobd/UnitScalingFactory.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

using VelomirTest::TraceCapture;

namespace {

// value is what toValue returns, before any display conversion, so it can be in another unit than
// text and unit: 10000 with id 0x08 gives 100 km/h, printed as 62.14 mph. raw is wider than 16
// bits so that a case can set bits above them.
struct ScalingCase
{
    const char *name;
    unsigned char id;
    Obd::UnitSystem unitSystem;
    unsigned raw;
    float value;
    const char *text;
    Obd::Unit unit;
};

class ScalingById : public ::testing::TestWithParam<ScalingCase>
{
};

TEST_P(ScalingById, ConvertsAndPrints)
{
    const ScalingCase &c = GetParam();
    std::unique_ptr<Obd::IUnitScaling> scaling = Obd::UnitScalingFactory::create(c.id, c.unitSystem);
    // A null result must end the test here, since the next lines dereference it.
    ASSERT_NE(scaling, nullptr);
    // The comparison allows a few units in the last place, because factors such as 0.1 have no
    // exact binary form.
    EXPECT_FLOAT_EQ(scaling->toValue(c.raw), c.value);
    EXPECT_EQ(scaling->toString(scaling->toValue(c.raw)), c.text);
    EXPECT_EQ(scaling->unit(), c.unit);
}

// Ids from 0x80 read the low 16 bits as signed: 0xFF9C is -100, times 0.1 gives -10 °C, shown as
// 14.0 °F. Id 0x16 is unsigned with an offset instead: 1000 × 0.1 - 40 = 60 °C, shown as 140.0 °F.
// The two systems may also differ in factor: for 0xFE, raw 0x8000 is -32768, which gives -8192 Pa
// in metric but -8.192 before conversion in imperial. The value 25.4 prints as 25.3999996 because
// seven decimals expose the nearest float.
INSTANTIATE_TEST_SUITE_P(
        Ids, ScalingById,
        ::testing::Values(
                ScalingCase { "CelsiusOffset", 0x16, Obd::US_METRIC, 0, -40.0f, "-40.0", Obd::UNIT_CELSIUS },
                ScalingCase { "CelsiusZero", 0x16, Obd::US_METRIC, 400, 0.0f, "0.0", Obd::UNIT_CELSIUS },
                ScalingCase { "FahrenheitOfMinus40", 0x16, Obd::US_IMPERIAL, 0, -40.0f, "-40.0", Obd::UNIT_FAHRENHEIT },
                ScalingCase { "FahrenheitOf60", 0x16, Obd::US_IMPERIAL, 1000, 60.0f, "140.0", Obd::UNIT_FAHRENHEIT },
                ScalingCase { "SignedCelsiusNoOffset", 0x96, Obd::US_IMPERIAL, 0xFF9C, -10.0f, "14.0",
                              Obd::UNIT_FAHRENHEIT },
                ScalingCase { "PercentOffset", 0x39, Obd::US_METRIC, 0, -327.68f, "-327.68", Obd::UNIT_PERCENT },
                ScalingCase { "PercentOffsetZero", 0x39, Obd::US_IMPERIAL, 32768, 0.0f, "0.00", Obd::UNIT_PERCENT },
                ScalingCase { "BoolTrue", 0x2E, Obd::US_METRIC, 1, 1.0f, "true", Obd::UNIT_NONE },
                ScalingCase { "BoolFalse", 0x2E, Obd::US_IMPERIAL, 0, 0.0f, "false", Obd::UNIT_NONE },
                ScalingCase { "SignedMinusOne", 0x81, Obd::US_METRIC, 0xFFFF, -1.0f, "-1", Obd::UNIT_NONE },
                ScalingCase { "SignedUsesLow16Bits", 0x81, Obd::US_METRIC, 0x1FFFF, -1.0f, "-1", Obd::UNIT_NONE },
                ScalingCase { "UnsignedHighest", 0x01, Obd::US_METRIC, 0xFFFF, 65535.0f, "65535", Obd::UNIT_NONE },
                ScalingCase { "PascalMetric", 0xFE, Obd::US_METRIC, 0x8000, -8192.0f, "-8192.00", Obd::UNIT_PA },
                ScalingCase { "PascalAsInchesOfWater", 0xFE, Obd::US_IMPERIAL, 0x8000, -8.192f, "-32.888",
                              Obd::UNIT_INH2O },
                ScalingCase { "KmhAsMph", 0x08, Obd::US_IMPERIAL, 10000, 100.0f, "62.14", Obd::UNIT_MPH },
                ScalingCase { "RpmHasNoImperialRow", 0x07, Obd::US_IMPERIAL, 4000, 1000.0f, "1000.00", Obd::UNIT_RPM },
                ScalingCase { "KpaAsPsi", 0x1A, Obd::US_IMPERIAL, 101, 101.0f, "14.6", Obd::UNIT_PSI },
                // 1000 × 0.0000305f is 0.0304999985 in single precision, below the half.
                ScalingCase { "InchesWithoutConverter", 0x32, Obd::US_IMPERIAL, 1000, 0.0305f, "0.030",
                              Obd::UNIT_INCH },
                ScalingCase { "MillimetresMetric", 0x32, Obd::US_METRIC, 32768, 25.4f, "25.3999996",
                              Obd::UNIT_MILLIMETRE },
                ScalingCase { "GramsAsPounds", 0x38, Obd::US_IMPERIAL, 1000, 1000.0f, "2.20", Obd::UNIT_LBS },
                ScalingCase { "KmAsMiles", 0x25, Obd::US_IMPERIAL, 100, 100.0f, "62", Obd::UNIT_MILES },
                ScalingCase { "HalfDegrees", 0x1D, Obd::US_METRIC, 5, 2.5f, "2.5", Obd::UNIT_DEGREE },
                ScalingCase { "SignedHalfDegrees", 0x9D, Obd::US_METRIC, 0xFFFB, -2.5f, "-2.5", Obd::UNIT_DEGREE },
                ScalingCase { "WholeHalfUp", 0xB1, Obd::US_METRIC, 3, 6.0f, "6", Obd::UNIT_MV_PER_SECOND }),
        [](const ::testing::TestParamInfo<ScalingCase> &info) { return std::string(info.param.name); });

// Both inputs are exact in binary, so they are true ties. Rounding ties to even would give 2 for
// 2.5, and rounding them away from zero would give -3 for -2.5; the expected 3 and -2 fit only
// upward rounding.
TEST(LinearScaling, HalvesRoundTowardPlusInfinity)
{
    std::unique_ptr<Obd::IUnitScaling> whole = Obd::UnitScalingFactory::create(0x81, Obd::US_METRIC);
    EXPECT_EQ(whole->toString(2.5f), "3");
    EXPECT_EQ(whole->toString(-2.5f), "-2");
    EXPECT_EQ(whole->toString(std::numeric_limits<float>::quiet_NaN()), "nan");
}

class ScalingFailure : public ::testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
};

TEST_F(ScalingFailure, UnknownIdOrUnitSystemGivesNull)
{
    EXPECT_EQ(Obd::UnitScalingFactory::create(0x00, Obd::US_METRIC), nullptr);
    // Having an unsigned id does not imply a signed partner: 0x07 is known, but 0x87 is not. The
    // record shows it in decimal, as 135.
    EXPECT_EQ(Obd::UnitScalingFactory::create(0x87, Obd::US_IMPERIAL), nullptr);
    // The cast makes a unit system outside the enumeration. The record still names the id, 1,
    // although that id is valid by itself.
    EXPECT_EQ(Obd::UnitScalingFactory::create(0x01, static_cast<Obd::UnitSystem>(2)), nullptr);
    EXPECT_EQ(
            TraceCapture::instance().messages(Obd::LL_DEBUG),
            (std::vector<std::string> { "Invalid scaling ID: 0", "Invalid scaling ID: 135", "Invalid scaling ID: 1" }));
    TraceCapture::instance().clear();
    // createMetric reports an unknown id through null alone; the trace record comes only with
    // create().
    EXPECT_EQ(Obd::UnitScalingFactory::createMetric(0x3F), nullptr);
    EXPECT_TRUE(TraceCapture::instance().records().empty());
}

TEST_F(ScalingFailure, EveryIdOfBothTables)
{
    std::set<unsigned> metricIds;
    unsigned previous = 0;
    for (const Obd::UnitScalingFactory::ScalingEntry &row : Obd::metricScalingTable) {
        // Strictly rising ids rule out duplicates, and starting from 0 also rules out a row with
        // id 0.
        EXPECT_GT(row.id, previous);
        previous = row.id;
        metricIds.insert(row.id);
        EXPECT_EQ(row.converter, nullptr);
        const auto id = static_cast<unsigned char>(row.id);
        std::unique_ptr<Obd::IUnitScaling> scaling = Obd::UnitScalingFactory::create(id, Obd::US_METRIC);
        ASSERT_NE(scaling, nullptr) << row.id;
        EXPECT_EQ(scaling->unit(), row.unit) << row.id;
        // This id prints true or false, so the checks of factor and decimals below do not apply to
        // it. It is already in metricIds, so the counts still include it.
        if (id == 0x2E)
            continue;
        // Only these two ids carry an offset; a new row with one has to be added here.
        const float offset = id == 0x16 ? -40.0f : id == 0x39 ? -327.68f : 0.0f;
        EXPECT_EQ(scaling->toValue(1), row.factor + offset) << row.id;
        // For signed ids 0xFFFF means -1, so the result is the negated factor plus the offset.
        if (id >= 0x80) {
            EXPECT_EQ(scaling->toValue(0xFFFF), -row.factor + offset) << row.id;
        }
        // The text has the row's decimals.
        const std::string text = scaling->toString(scaling->toValue(1));
        // For id 0x16, raw 1 prints as -39.9: size 5 minus point position 3 minus 1 gives one
        // decimal. Text without a point counts as zero decimals.
        const std::size_t point = text.find('.');
        EXPECT_EQ(point == std::string::npos ? 0 : text.size() - point - 1, static_cast<std::size_t>(row.precision))
                << row.id << " " << text;
    }
    EXPECT_EQ(metricIds.size(), 88u);

    for (const Obd::UnitScalingFactory::ScalingEntry &row : Obd::imperialScalingTable) {
        // An imperial row is allowed only for an id that the metric table has as well.
        EXPECT_TRUE(metricIds.count(row.id)) << row.id;
        std::unique_ptr<Obd::IUnitScaling> scaling
                = Obd::UnitScalingFactory::create(static_cast<unsigned char>(row.id), Obd::US_IMPERIAL);
        ASSERT_NE(scaling, nullptr) << row.id;
        EXPECT_EQ(scaling->unit(), row.unit) << row.id;
        const float value = scaling->toValue(1000);
        // A row without a converter already yields the displayed unit from its own factor.
        const float shown = row.converter ? row.converter(value) : value;
        EXPECT_FALSE(scaling->toString(value).empty());
        // Rounding may move the text by half of its last digit, so two decimals allow 0.005. The
        // extra 1e-9 absorbs floating-point error at an exact half.
        EXPECT_NEAR(std::stod(scaling->toString(value)), shown, 0.5 * std::pow(10.0, -row.precision) + 1e-9) << row.id;
    }
    EXPECT_EQ(sizeof Obd::imperialScalingTable / sizeof Obd::imperialScalingTable[0], 23u);

    // The counter is wider than the id, because an unsigned char would wrap from 255 to 0 and the
    // loop would never end.
    for (unsigned id = 0; id <= 0xFF; ++id) {
        const bool known = metricIds.count(id) != 0;
        EXPECT_EQ(Obd::UnitScalingFactory::createMetric(static_cast<unsigned char>(id)) != nullptr, known) << id;
    }
}

// There is no unit system here, as createForTestId takes only the test id.
struct TestIdCase
{
    unsigned char testId;
    unsigned raw;
    float value;
    const char *text;
    Obd::Unit unit;
};

class ScalingByTestId : public ::testing::TestWithParam<TestIdCase>
{
};

TEST_P(ScalingByTestId, ChoosesByRange)
{
    const TestIdCase &c = GetParam();
    std::unique_ptr<Obd::IUnitScaling> scaling = Obd::UnitScalingFactory::createForTestId(c.testId);
    ASSERT_NE(scaling, nullptr);
    EXPECT_FLOAT_EQ(scaling->toValue(c.raw), c.value);
    EXPECT_EQ(scaling->toString(scaling->toValue(c.raw)), c.text);
    EXPECT_EQ(scaling->unit(), c.unit);
}

// Neighbouring ids mark where ranges meet: raw 1 is 0.004 s at 0x2F but 0.04 s at 0x30, and the
// step is 0.005 V at 0x4F but 0.05 V at 0x50. Ids outside the ranges, such as 0x0B, 0x20 or 0x80,
// still get a scaling, which prints the raw number without a unit.
INSTANTIATE_TEST_SUITE_P(TestIds, ScalingByTestId,
                         ::testing::Values(TestIdCase { 0x01, 200, 1.0f, "1.000", Obd::UNIT_VOLT },
                                           TestIdCase { 0x08, 100, 0.5f, "0.500", Obd::UNIT_VOLT },
                                           TestIdCase { 0x4F, 1, 0.005f, "0.005", Obd::UNIT_VOLT },
                                           TestIdCase { 0x05, 250, 1.0f, "1.000", Obd::UNIT_SECOND },
                                           TestIdCase { 0x2F, 1, 0.004f, "0.004", Obd::UNIT_SECOND },
                                           TestIdCase { 0x0A, 25, 1.0f, "1.00", Obd::UNIT_SECOND },
                                           TestIdCase { 0x30, 1, 0.04f, "0.04", Obd::UNIT_SECOND },
                                           TestIdCase { 0x50, 20, 1.0f, "1.00", Obd::UNIT_VOLT },
                                           TestIdCase { 0x6F, 25, 2.5f, "2.5", Obd::UNIT_HZ },
                                           TestIdCase { 0x70, 7, 7.0f, "7", Obd::UNIT_COUNTS },
                                           TestIdCase { 0x20, 1234, 1234.0f, "1234", Obd::UNIT_NONE },
                                           TestIdCase { 0x40, 1234, 1234.0f, "1234", Obd::UNIT_NONE },
                                           TestIdCase { 0x60, 1234, 1234.0f, "1234", Obd::UNIT_NONE },
                                           TestIdCase { 0x0B, 1234, 1234.0f, "1234", Obd::UNIT_NONE },
                                           TestIdCase { 0x80, 1234, 1234.0f, "1234", Obd::UNIT_NONE },
                                           TestIdCase { 0x00, 65535, 65535.0f, "65535", Obd::UNIT_NONE }),
                         [](const ::testing::TestParamInfo<TestIdCase> &info) {
                             // Six letters, two hex digits and the terminator need 9 of the 16
                             // bytes. The name is built from the id alone, so a second case with
                             // the same id would clash.
                             char name[16];
                             std::snprintf(name, sizeof name, "TestId%02X", info.param.testId);
                             return std::string(name);
                         });

TEST(DummyScaling, PrintsTheLow16BitsOfTheWholeValue)
{
    const Obd::DummyScaling dummy;
    // 70000 - 65536 = 4464. The fraction is cut off rather than rounded, so 65535.9 stays 65535,
    // and negative values give 0 instead of wrapping to a high number.
    EXPECT_EQ(dummy.toString(70000.0f), "4464");
    EXPECT_EQ(dummy.toString(65535.9f), "65535");
    EXPECT_EQ(dummy.toString(-3.0f), "0");
    EXPECT_EQ(dummy.toString(-std::numeric_limits<float>::infinity()), "0");
    // Beyond 32 bits the conversion to an integer would be undefined; the low bits are still exact.
    EXPECT_EQ(dummy.toString(1e10f), std::to_string(10000000000ULL % 65536));
    // Positive infinity and NaN have no low bits to print, so they appear as words, whereas
    // negative infinity counts as a negative value.
    EXPECT_EQ(dummy.toString(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(dummy.toString(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(BoolScaling, AnyValueButZeroIsTrue)
{
    const Obd::BoolScaling state;
    // The value is compared with zero and not truncated to an integer first, which would turn 0.5
    // into false.
    EXPECT_EQ(state.toString(0.5f), "true");
    EXPECT_EQ(state.toString(-1.0f), "true");
    EXPECT_EQ(state.toString(0.0f), "false");
    EXPECT_EQ(state.toValue(65535), 65535.0f);
}

} // namespace
