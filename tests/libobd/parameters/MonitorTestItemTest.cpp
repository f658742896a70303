/*
 * Checks the two kinds of mode 06 test item directly, built from raw numbers without any
 * connection. Each parameterized test takes rows of raw value, limits and expected outcome, builds
 * one item per row, and reads it before and after switching the unit system. The non-CAN item has
 * a single limit and keeps its texts in imperial units. The CAN item has two limits and a scaling
 * id; its texts follow the unit system while its status stays as first decided. The remaining
 * tests cover the descriptions by test id, including their agreement with the oxygen-sensor table.
 */
#include "libobd/parameters/MonitorTestItem.h"
#include "libobd/LogLevel.h"
#include "libobd/OxygenSensorTestItem.h"
#include "libobd/parameters/CanMonitorTestItem.h"
#include "tests/libobd/parameters/MonitorGroups.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>

using Obd::CanMonitorTestItem;
using Obd::IMonitorTestItem;
using Obd::MonitorTestItem;
using VelomirTest::ItemTexts;
using VelomirTest::textsOf;
using VelomirTest::TraceCapture;

namespace {

// Converted to int once here, so that the tables can put them into the int status fields.
const int passed = IMonitorTestItem::TS_PASSED;
const int failed = IMonitorTestItem::TS_FAILED;
const int noResult = IMonitorTestItem::TS_NO_RESULT;
// A unit system the scaling factory has no scaling for.
const auto otherUnitSystem = static_cast<Obd::UnitSystem>(2);

// Gives GoogleTest the row's name as the suffix of the test name, as in
// Limits/NonCanItem.OneLimitThroughTheTestIdsScaling/switch_time. Names must be unique within a
// suite and consist of letters, digits and underscores. Works for any case struct with a name
// member.
template<typename Case>
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// Non-CAN: one limit, a minimum when bit 7 of the CID is set, compared with the value as raw unsigned numbers.
struct LimitCase
{
    const char *name;
    // Selects scaling, unit and description of the item.
    unsigned char tid;
    // Carries two things: 0x85 is component 5 with a minimum, 0x05 the same component with a
    // maximum.
    unsigned char cid;
    unsigned short value;
    unsigned short limit;
    // The limit that does not apply is expected as an empty text, not as zero.
    ItemTexts expected;
};

class NonCanItem : public testing::TestWithParam<LimitCase>
{
};

// Beyond the texts, checks that the limit bit is removed from the component id and that the
// description is the one the oxygen-sensor item gives for the same test id.
TEST_P(NonCanItem, OneLimitThroughTheTestIdsScaling)
{
    const LimitCase &row = GetParam();
    MonitorTestItem item(row.tid, row.cid, row.value, row.limit);
    EXPECT_EQ(textsOf(item), row.expected);
    // The mask drops bit 7, so CIDs 0x85 and 0x05 both report component 5.
    EXPECT_EQ(item.componentId(), row.cid & 0x7F);
    EXPECT_EQ(item.description(), Obd::OxygenSensorTestItem::tidDescription(row.tid));

    item.setUnitSystem(Obd::US_IMPERIAL);
    // The same expectation as before the switch: volts, seconds and counts have no imperial form
    // here.
    EXPECT_EQ(textsOf(item), row.expected);
}

// The first six rows put the value one step below, on and above a limit of 0x0100 for each kind of
// limit; a value on the limit passes in both. Test id 0x01 counts 0.005 V, so 0x0120 (288) reads
// 1.440 and 0x00FF (255) reads 1.275. Test id 0x05 counts 0.004 s, which makes 0x0030 (48) read
// 0.192. Id 0x80 prints the bare count 288 without a unit, and its CID 0x7F has bit 7 clear, so
// 256 is a maximum and the test fails.
INSTANTIATE_TEST_SUITE_P(Limits, NonCanItem,
                         testing::Values(LimitCase { "minimum_value_above",
                                                     0x01,
                                                     0x85,
                                                     0x0120,
                                                     0x0100,
                                                     { 0x01, "1.440", "1.280", "", passed, Obd::UNIT_VOLT } },
                                         LimitCase { "minimum_value_on_it",
                                                     0x01,
                                                     0x85,
                                                     0x0100,
                                                     0x0100,
                                                     { 0x01, "1.280", "1.280", "", passed, Obd::UNIT_VOLT } },
                                         LimitCase { "minimum_value_below",
                                                     0x01,
                                                     0x85,
                                                     0x00FF,
                                                     0x0100,
                                                     { 0x01, "1.275", "1.280", "", failed, Obd::UNIT_VOLT } },
                                         LimitCase { "maximum_value_above",
                                                     0x01,
                                                     0x05,
                                                     0x0120,
                                                     0x0100,
                                                     { 0x01, "1.440", "", "1.280", failed, Obd::UNIT_VOLT } },
                                         LimitCase { "maximum_value_on_it",
                                                     0x01,
                                                     0x05,
                                                     0x0100,
                                                     0x0100,
                                                     { 0x01, "1.280", "", "1.280", passed, Obd::UNIT_VOLT } },
                                         LimitCase { "maximum_value_below",
                                                     0x01,
                                                     0x05,
                                                     0x00FF,
                                                     0x0100,
                                                     { 0x01, "1.275", "", "1.280", passed, Obd::UNIT_VOLT } },
                                         // No no-result rule in this layout.
                                         LimitCase { "zero_against_zero",
                                                     0x01,
                                                     0x05,
                                                     0,
                                                     0,
                                                     { 0x01, "0.000", "", "0.000", passed, Obd::UNIT_VOLT } },
                                         // Unsigned: 0x8000 lies above 0x7FFF.
                                         LimitCase { "high_bit_is_no_sign",
                                                     0x70,
                                                     0x05,
                                                     0x8000,
                                                     0x7FFF,
                                                     { 0x70, "32768", "", "32767", failed, Obd::UNIT_COUNTS } },
                                         LimitCase { "switch_time",
                                                     0x05,
                                                     0x81,
                                                     0x0030,
                                                     0x0010,
                                                     { 0x05, "0.192", "0.064", "", passed, Obd::UNIT_SECOND } },
                                         LimitCase { "manufacturer_test_prints_the_count",
                                                     0x80,
                                                     0x7F,
                                                     0x0120,
                                                     0x0100,
                                                     { 0x80, "288", "", "256", failed, Obd::UNIT_NONE } }),
                         caseName<LimitCase>);

// CAN: the status is decided once, by the metric values; without a scaling by the raw numbers read as the id
// says (signed for 0x80-0xFF).
struct StatusCase
{
    const char *name;
    // Decides both the factor and the sign: 0xFFF6 is 65526 under id 0x40 but -10 under 0x81.
    unsigned char scalingId;
    // The value and both limits are raw 16-bit words as they stand in the reply, written unsigned
    // even where the id makes them signed.
    unsigned short value;
    unsigned short minimum;
    unsigned short maximum;
    int status;
};

class CanItemStatus : public testing::TestWithParam<StatusCase>
{
};

// Reads the status three times: as constructed, in imperial units and in a unit system without
// scalings. A status worked out again from the current scaling could change along the way, for
// instance through rounding or through losing the scaling.
TEST_P(CanItemStatus, ValueAgainstBothLimits)
{
    const StatusCase &row = GetParam();
    // The test id 0x0B is the same for all rows, as the outcome depends on the scaling id and the
    // three numbers.
    CanMonitorTestItem item(0x0B, row.scalingId, row.value, row.minimum, row.maximum);
    EXPECT_EQ(item.status(), row.status);
    item.setUnitSystem(Obd::US_IMPERIAL);
    EXPECT_EQ(item.status(), row.status);
    // Takes the scaling away after the status is known; a known id such as 0x24 must keep its
    // result even then.
    item.setUnitSystem(otherUnitSystem);
    EXPECT_EQ(item.status(), row.status);
}

// Both limits belong to the permitted range, so 50 and 200 pass while 49 and 201 fail. No result
// needs value, minimum and maximum all zero: a zero value with limits 0 and 200 is an ordinary
// pass. Under 0x81, 0xFFF5 is -11 and lies below the minimum of -10. Ids 0x40, 0x87 and 0xFF go
// through the comparison of raw numbers, where the sign still follows the id: 0xFF reads 0x0005
// against 0xFFFB (-5) and 4 and fails, while 0x40 takes 0x8000 as 32768, above 32767.
INSTANTIATE_TEST_SUITE_P(
        Limits, CanItemStatus,
        testing::Values(StatusCase { "all_zero", 0x24, 0, 0, 0, noResult },
                        StatusCase { "within", 0x24, 100, 50, 200, passed },
                        StatusCase { "on_minimum", 0x24, 50, 50, 200, passed },
                        StatusCase { "on_maximum", 0x24, 200, 50, 200, passed },
                        StatusCase { "above_maximum", 0x24, 201, 50, 200, failed },
                        StatusCase { "below_minimum", 0x24, 49, 50, 200, failed },
                        StatusCase { "zero_value_within_limits", 0x24, 0, 0, 200, passed },
                        // -10 <= 0 <= 10; read unsigned, the minimum would lie above the value.
                        StatusCase { "signed_limits", 0x81, 0x0000, 0xFFF6, 0x000A, passed },
                        StatusCase { "signed_below_negative_minimum", 0x81, 0xFFF5, 0xFFF6, 0x000A, failed },
                        StatusCase { "signed_on_negative_minimum", 0x81, 0xFFF6, 0xFFF6, 0x000A, passed },
                        StatusCase { "imperial_scaling_id", 0x16, 1401, 0, 1400, failed },
                        StatusCase { "unknown_id_all_zero", 0x40, 0, 0, 0, noResult },
                        StatusCase { "unknown_id_within", 0x40, 100, 50, 200, passed },
                        StatusCase { "unknown_id_on_maximum", 0x40, 200, 50, 200, passed },
                        StatusCase { "unknown_id_above_maximum", 0x40, 201, 50, 200, failed },
                        StatusCase { "unknown_id_below_minimum", 0x40, 49, 50, 200, failed },
                        StatusCase { "unknown_id_high_bit_is_no_sign", 0x40, 0x8000, 0x0000, 0x7FFF, failed },
                        StatusCase { "unknown_signed_id_limits", 0x87, 0x0000, 0xFFF6, 0x000A, passed },
                        // -1 lies below the minimum 0; read unsigned, 0xFFFF would sit on the maximum.
                        StatusCase { "unknown_signed_id_negative_value", 0x87, 0xFFFF, 0x0000, 0xFFFF, failed },
                        StatusCase { "unknown_signed_id_ff", 0xFF, 0x0005, 0xFFFB, 0x0004, failed }),
        caseName<StatusCase>);

// CAN texts in both unit systems: each is the current scaling's text of that scaling's value of the raw
// number, so an imperial scaling with its own factor (0x32 inches, 0xA9 and 0xFE kPa) prints true figures.
struct TextsCase
{
    const char *name;
    unsigned char scalingId;
    unsigned short value;
    unsigned short minimum;
    unsigned short maximum;
    // The status in both expectations has to be equal, since a change of units must not turn a
    // pass into a failure.
    ItemTexts metric;
    ItemTexts imperial;
};

class CanItemTexts : public testing::TestWithParam<TextsCase>
{
protected:
    // The test searches the captured trace for a message, which a line left by an earlier row
    // could otherwise satisfy.
    void SetUp() override { TraceCapture::instance().clear(); }
};

// Goes from metric to imperial, back to metric, to a system without scaling and back again. The
// return trips show that the raw numbers survive each switch and that the texts are not converted
// from the previous texts, which would add up rounding errors.
TEST_P(CanItemTexts, InEitherUnitSystem)
{
    const TextsCase &row = GetParam();
    CanMonitorTestItem item(0x0B, row.scalingId, row.value, row.minimum, row.maximum);
    EXPECT_EQ(textsOf(item), row.metric);
    item.setUnitSystem(Obd::US_IMPERIAL);
    EXPECT_EQ(textsOf(item), row.imperial);
    item.setUnitSystem(Obd::US_METRIC);
    EXPECT_EQ(textsOf(item), row.metric);

    // Without a scaling for the unit system the texts are empty, until a known one is set again.
    item.setUnitSystem(otherUnitSystem);
    // The test id and the status remain, while the unit falls back to UNIT_NONE. The status is
    // taken from the metric expectation because it was decided there.
    EXPECT_EQ(textsOf(item), (ItemTexts { 0x0B, "", "", "", row.metric.status, Obd::UNIT_NONE }));
    // to_string takes the unsigned char as an int, so the id is expected in decimal: 0x24 appears
    // as 36.
    EXPECT_TRUE(
            TraceCapture::instance().contains(Obd::LL_DEBUG, "Invalid scaling ID: " + std::to_string(row.scalingId)));
    item.setUnitSystem(Obd::US_METRIC);
    EXPECT_EQ(textsOf(item), row.metric);
}

// Id 0x16 counts 0.1 degrees from -40, so raw 1000 is 60.0 C and 140.0 F, and raw 0 is -40.0 in
// both. Id 0x96 is signed without offset: 0xFF9C is -100, thus -10.0 C or 14.0 F. Ids 0xA9 and
// 0xFE count 0.25, so 0xFFFC (-4) is -1.00 and 0x8000 is the lowest value, -8192.00. The numbers
// of decimals belong to the scaling as well, and change with the unit system. In the last row
// 0x0190 (400) gives 100.00 against a maximum of 0.00, a failure that has to remain one in
// imperial units.
INSTANTIATE_TEST_SUITE_P(
        Scalings, CanItemTexts,
        testing::Values(TextsCase { "counts_without_imperial_form",
                                    0x24,
                                    100,
                                    50,
                                    200,
                                    { 0x0B, "100", "50", "200", passed, Obd::UNIT_COUNTS },
                                    { 0x0B, "100", "50", "200", passed, Obd::UNIT_COUNTS } },
                        TextsCase { "celsius_with_offset",
                                    0x16,
                                    1000,
                                    0,
                                    1400,
                                    { 0x0B, "60.0", "-40.0", "100.0", passed, Obd::UNIT_CELSIUS },
                                    { 0x0B, "140.0", "-40.0", "212.0", passed, Obd::UNIT_FAHRENHEIT } },
                        TextsCase { "signed_celsius",
                                    0x96,
                                    0xFF9C,
                                    0xFE0C,
                                    0x03E8,
                                    { 0x0B, "-10.0", "-50.0", "100.0", passed, Obd::UNIT_CELSIUS },
                                    { 0x0B, "14.0", "-58.0", "212.0", passed, Obd::UNIT_FAHRENHEIT } },
                        TextsCase { "millimetres_as_inches",
                                    0x32,
                                    32768,
                                    0,
                                    65535,
                                    { 0x0B, "25.3999996", "0.0000000", "50.7992249", passed, Obd::UNIT_MILLIMETRE },
                                    { 0x0B, "0.999", "0.000", "1.999", passed, Obd::UNIT_INCH } },
                        TextsCase { "pascal_per_second_as_inches_of_water",
                                    0xA9,
                                    0xFFFC,
                                    0x8000,
                                    0x0190,
                                    { 0x0B, "-1.00", "-8192.00", "100.00", passed, Obd::UNIT_PA_PER_SECOND },
                                    { 0x0B, "-0.004", "-32.888", "0.401", passed, Obd::UNIT_INH2O_PER_SECOND } },
                        TextsCase { "pascal_as_inches_of_water",
                                    0xFE,
                                    0x8000,
                                    0x8000,
                                    0x7FFF,
                                    { 0x0B, "-8192.00", "-8192.00", "8191.75", passed, Obd::UNIT_PA },
                                    { 0x0B, "-32.888", "-32.888", "32.887", passed, Obd::UNIT_INH2O } },
                        TextsCase { "failed_test_stays_failed",
                                    0xFE,
                                    0x0190,
                                    0x8000,
                                    0x0000,
                                    { 0x0B, "100.00", "-8192.00", "0.00", failed, Obd::UNIT_PA },
                                    { 0x0B, "0.401", "-32.888", "0.000", failed, Obd::UNIT_INH2O } }),
        caseName<TextsCase>);

// Unlike the rows of CanItemTexts, which lose their scaling on a switch, the item here has a
// scaling id that is unknown from the start.
class CanItemWithoutScaling : public testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
};

TEST_F(CanItemWithoutScaling, HasNoTextsInAnyUnitSystem)
{
    CanMonitorTestItem item(0x0B, 0x40, 201, 50, 200);
    // Checked before any text is read or any unit system is set, so construction alone must write
    // the message. 64 is 0x40 in decimal.
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_DEBUG, "Invalid scaling ID: 64"));
    // Failed although there is nothing to show: the raw 201 is above the raw maximum of 200. One
    // expectation serves all three reads, since no unit system brings a scaling for this id.
    const ItemTexts none { 0x0B, "", "", "", failed, Obd::UNIT_NONE };
    EXPECT_EQ(textsOf(item), none);
    item.setUnitSystem(Obd::US_IMPERIAL);
    EXPECT_EQ(textsOf(item), none);
    item.setUnitSystem(Obd::US_METRIC);
    EXPECT_EQ(textsOf(item), none);
}

struct DescriptionCase
{
    const char *name;
    unsigned char tid;
    const char *text;
};

// Separate from the text tests because the description depends on the test id and not on scaling
// or limits.
class CanItemDescription : public testing::TestWithParam<DescriptionCase>
{
};

TEST_P(CanItemDescription, ByTestId)
{
    // Scaling id and numbers are mere filler here; the item lives just long enough to be asked for
    // its description.
    EXPECT_EQ(CanMonitorTestItem(GetParam().tid, 0x24, 0, 0, 0).description(), GetParam().text);
}

// Takes the ends of the ranges, where a wrong comparison would show: 0x0D and 0x7F for NA, 0x80
// and 0xFE for the manufacturer's tests, with the reserved ids 0x00 and 0xFF on the outside. 0x0B
// and 0x0C are the two misfire tests with texts of their own, just before the NA range begins.
INSTANTIATE_TEST_SUITE_P(
        TestIds, CanItemDescription,
        testing::Values(DescriptionCase { "reserved_00", 0x00, "ISO/SAE reserved" },
                        DescriptionCase { "threshold_01", 0x01, "Rich to lean sensor threshold voltage (constant)" },
                        DescriptionCase {
                                "misfire_average_0b", 0x0B,
                                "Exponential Weighted Moving Average misfire counts for previous driving cycles "
                                "(calculated)" },
                        DescriptionCase { "misfire_counts_0c", 0x0C,
                                          "Misfire counts for last/current driving cycles (calculated)" },
                        DescriptionCase { "first_na_0d", 0x0D, "NA" }, DescriptionCase { "last_na_7f", 0x7F, "NA" },
                        DescriptionCase { "first_manufacturer_80", 0x80, "Manufacturer Defined Test" },
                        DescriptionCase { "last_manufacturer_fe", 0xFE, "Manufacturer Defined Test" },
                        DescriptionCase { "reserved_ff", 0xFF, "ISO/SAE reserved" }),
        caseName<DescriptionCase>);

} // namespace

// The oxygen-sensor test ids 0x01-0x0A mean the same on CAN; from 0x0B on the CAN layout has texts of its own.
TEST(CanTestIdNames, SensorTestsAgreeWithTheModeFiveTexts)
{
    // Walks the table itself, so a row added later is checked without a change here.
    for (const Obd::IdName &row : Obd::canTestIdNames) {
        // Compares two separately kept texts: an edit to a sensor test's name in one place has to
        // be made in the other as well.
        if (row.id >= 0x01 && row.id <= 0x0A) {
            EXPECT_EQ(row.name, Obd::OxygenSensorTestItem::tidDescription(static_cast<unsigned char>(row.id)))
                    << row.id;
        }
        // Applies to each row, inside the sensor range or not: the item must return the text that
        // the table holds for its id. The id is streamed to identify the row on failure.
        EXPECT_EQ(CanMonitorTestItem(static_cast<unsigned char>(row.id), 0x24, 0, 0, 0).description(), row.name)
                << row.id;
    }
}
