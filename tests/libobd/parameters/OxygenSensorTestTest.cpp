/*
 * Checks the oxygen sensor side of service 05: the bit that stands for a sensor, the query for
 * supported test ids, and the decoding of a single test result. The sensor bit ties them together,
 * because it is sent as the last byte of a request and must come back in the third byte of the
 * reply. Results are stored per ECU id, and reading an ECU that has none is reported in the log.
 * The Mode05 fixture therefore empties the shared TraceCapture before each of its tests.
 */
#include "libobd/LogLevel.h"
#include "libobd/OxygenSensorMask.h"
#include "libobd/OxygenSensorTestItem.h"
#include "libobd/parameters/OxygenSensorTestResult.h"
#include "libobd/powertrain/SupportedTids.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Obd::OxygenSensorTestItem;
using VelomirTest::TraceCapture;

namespace {

// The protocol of all requests and replies in this file. ECUs are told apart by their id.
const Obd::Protocol kLine = Obd::PROTOCOL_ISO_9141_2;
const Obd::Ecu ecu10(0x10, kLine, "ISO 9141-2");
// No reply from this ECU is ever accepted in these tests, so it serves for lookups that must fail.
const Obd::Ecu ecu18(0x18, kLine, "ISO 9141-2");

class Mode05 : public testing::Test
{
protected:
    // The log is shared by the whole program, and several tests here look for the same warning
    // text. Without clearing, a record from one could satisfy another.
    void SetUp() override { TraceCapture::instance().clear(); }
    bool logged(int level, const std::string &message) const
    {
        return TraceCapture::instance().contains(level, message);
    }
};

} // namespace

TEST(OxygenSensorMask, SensorBitFollowsTheEcusLayout)
{
    // Indexed by sensor location, from OSL_B1S1 at 0 to OSL_B4S2 at 11. The first eight locations
    // take one bit each, and the last four reuse 0x10 to 0x80, so in this layout a bit alone does
    // not identify a location.
    const unsigned char twoBanks[12] = { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x10, 0x20, 0x40, 0x80 };
    // With four banks of two sensors each bit belongs to one location. The third and fourth
    // sensors of banks 1 and 2 have no bit and give 0. OSL_B2S1, index 4, moves from 0x10 to 0x04.
    const unsigned char fourBanks[12] = { 0x01, 0x02, 0x00, 0x00, 0x04, 0x08, 0x00, 0x00, 0x10, 0x20, 0x40, 0x80 };
    for (int location = Obd::OSL_B1S1; location <= Obd::OSL_B4S2; ++location) {
        const auto sensor = static_cast<Obd::OxygenSensorLocation>(location);
        // Calling without a layout must mean the same as OSB_TWO_BANKS.
        EXPECT_EQ(Obd::oxygenSensorMask(sensor), twoBanks[location]) << location;
        EXPECT_EQ(Obd::oxygenSensorMask(sensor, Obd::OSB_TWO_BANKS), twoBanks[location]) << location;
        EXPECT_EQ(Obd::oxygenSensorMask(sensor, Obd::OSB_FOUR_BANKS), fourBanks[location]) << location;
    }
    // One past the last location and one before the first: a number outside the range gives 0,
    // which selects no sensor, and no table is read out of bounds.
    EXPECT_EQ(Obd::oxygenSensorMask(static_cast<Obd::OxygenSensorLocation>(12)), 0);
    EXPECT_EQ(Obd::oxygenSensorMask(static_cast<Obd::OxygenSensorLocation>(-1)), 0);
}

TEST_F(Mode05, SupportedTidsOfOneSensor)
{
    Obd::SupportedTids tids(0x00, Obd::OSL_B1S1);
    Bytes request;
    tids.createRequest(kLine, request);
    // Service, first test id of the block, then the sensor bit, 0x01 for bank 1 sensor 1.
    EXPECT_EQ(request, (Bytes { 0x05, 0x00, 0x01 }));
    EXPECT_EQ(tids.responseTimeout(), 3000u);

    // The four bytes after the sensor bit flag 32 test ids, highest bit first. C0 sets the first
    // two, giving 1 and 2, and the lowest bit of the last byte gives 32.
    ASSERT_TRUE(tids.parseResponse(kLine, 0x10, { 0x45, 0x00, 0x01, 0xC0, 0x00, 0x00, 0x01 }));
    Bytes out;
    ASSERT_TRUE(tids.supportedTids(ecu10, out));
    EXPECT_EQ(out, (Bytes { 1, 2, 32 }));

    // Another block, another sensor, another length: not this parameter's answer.
    EXPECT_FALSE(tids.parseResponse(kLine, 0x18, { 0x45, 0x20, 0x01, 0xC0, 0x00, 0x00, 0x01 }));
    // Here only the sensor bit differs, 02 instead of 01, which is enough to refuse the reply.
    // Nothing from these three replies may be stored for ECU 0x18.
    EXPECT_FALSE(tids.parseResponse(kLine, 0x18, { 0x45, 0x00, 0x02, 0xC0, 0x00, 0x00, 0x01 }));
    EXPECT_FALSE(tids.parseResponse(kLine, 0x18, { 0x45, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 }));
    // A marker value: a failed lookup must return false and leave the caller's list as it was, not
    // emptied or half filled.
    out = { 9 };
    EXPECT_FALSE(tids.supportedTids(ecu18, out));
    EXPECT_EQ(out, Bytes { 9 });
    // 0x18 in decimal. The warning shows that the refused replies did not even create an entry for
    // the ECU.
    EXPECT_TRUE(logged(Obd::LL_WARN, "invalid ECU id 24"));

    // The ECU that had an answer must lose it too, so the same lookup that succeeded above now
    // fails.
    tids.clear();
    EXPECT_FALSE(tids.supportedTids(ecu10, out));
}

TEST_F(Mode05, FourBankEcuIsAskedForItsOwnSensorBit)
{
    // The layout is fixed when the parameter is made and decides the last request byte. Bank 2
    // sensor 1 is 0x04 here; with two banks it would be 0x10, and the ECU would be asked about a
    // different sensor.
    Obd::SupportedTids tids(0x20, Obd::OSL_B2S1, Obd::OSB_FOUR_BANKS);
    Bytes request;
    tids.createRequest(kLine, request);
    EXPECT_EQ(request, (Bytes { 0x05, 0x20, 0x04 }));
    Obd::OxygenSensorTestResult result(0x05, Obd::OSL_B2S2, Obd::OSB_FOUR_BANKS);
    // Emptied so that the comparison holds whether createRequest replaces the buffer or adds to
    // it.
    request.clear();
    result.createRequest(kLine, request);
    // The result request uses the same layout: bank 2 sensor 2 is 0x08 with four banks and 0x20
    // with two.
    EXPECT_EQ(request, (Bytes { 0x05, 0x05, 0x08 }));
}

namespace {

struct ResultCase
{
    const char *name;
    // Used to make the result, and expected back from the item. It also picks the scaling and unit
    // of the three numbers.
    unsigned char tid;
    Obd::OxygenSensorLocation location;
    Bytes reply;
    // What parseResponse returns. It is separate from `item` because a reply can be accepted and
    // still give no item, as in the row value_without_limits.
    bool result;
    bool item;
    // Texts after scaling, compared as strings, so the number of decimals counts. These and the
    // fields below, except `record`, are read only when the row expects an item.
    const char *value;
    const char *minimum;
    const char *maximum;
    int status;
    Obd::Unit unit;
    const char *record;
};

class TestResultReply : public Mode05, public testing::WithParamInterface<ResultCase>
{
};

TEST_P(TestResultReply, ValueAndLimitsThroughTheTidsScaling)
{
    const ResultCase &row = GetParam();
    // Made without a layout, so the sensor bits in the rows follow the two-bank table.
    Obd::OxygenSensorTestResult result(row.tid, row.location);
    EXPECT_EQ(result.parseResponse(kLine, 0x10, row.reply), row.result);
    const std::shared_ptr<OxygenSensorTestItem> item = result.testItem(ecu10);
    // Must stop the test on a mismatch: the checks below are written for a row whose expectation
    // agrees with the item found. Without an item the pointer is null.
    ASSERT_EQ(static_cast<bool>(item), row.item);
    if (item) {
        EXPECT_EQ(item->tid(), row.tid);
        EXPECT_EQ(item->location(), row.location);
        EXPECT_EQ(item->value(), row.value);
        EXPECT_EQ(item->minimum(), row.minimum);
        EXPECT_EQ(item->maximum(), row.maximum);
        EXPECT_EQ(item->status(), row.status);
        EXPECT_EQ(item->unit(), row.unit);
        EXPECT_EQ(item->description(), OxygenSensorTestItem::tidDescription(row.tid));
    }
    if (*row.record) {
        EXPECT_TRUE(logged(Obd::LL_ERROR, row.record)) << testing::PrintToString(TraceCapture::instance().messages());
    }
}

// Replies are 45, the test id, the sensor bit, the value and, for most tests, minimum and maximum.
// Test 0x01 counts in 0.005 V, so 5A, 90, gives 0.450; it brings no limits and gets the full range
// of a byte, 0.000 to 1.275. Test 0x05 counts in 0.004 s: 30, 48, gives 0.192 and lies between
// 0.064 and 0.256, while 50, 80, gives 0.320 and fails. Test 0x80 stays a plain count, and 5 fails
// because it is below the minimum 6.
INSTANTIATE_TEST_SUITE_P(Replies, TestResultReply,
                         testing::Values(ResultCase { "constant_threshold_value_only",
                                                      0x01,
                                                      Obd::OSL_B1S2,
                                                      { 0x45, 0x01, 0x02, 0x5A },
                                                      true,
                                                      true,
                                                      "0.450",
                                                      "0.000",
                                                      "1.275",
                                                      OxygenSensorTestItem::TS_PASSED,
                                                      Obd::UNIT_VOLT,
                                                      "" },
                                         ResultCase { "switch_time_within_limits",
                                                      0x05,
                                                      Obd::OSL_B1S1,
                                                      { 0x45, 0x05, 0x01, 0x30, 0x10, 0x40 },
                                                      true,
                                                      true,
                                                      "0.192",
                                                      "0.064",
                                                      "0.256",
                                                      OxygenSensorTestItem::TS_PASSED,
                                                      Obd::UNIT_SECOND,
                                                      "" },
                                         ResultCase { "switch_time_above_maximum",
                                                      0x05,
                                                      Obd::OSL_B1S1,
                                                      { 0x45, 0x05, 0x01, 0x50, 0x10, 0x40 },
                                                      true,
                                                      true,
                                                      "0.320",
                                                      "0.064",
                                                      "0.256",
                                                      OxygenSensorTestItem::TS_FAILED,
                                                      Obd::UNIT_SECOND,
                                                      "" },
                                         ResultCase { "manufacturer_test_raw_count",
                                                      0x80,
                                                      Obd::OSL_B1S1,
                                                      { 0x45, 0x80, 0x01, 0x05, 0x06, 0x09 },
                                                      true,
                                                      true,
                                                      "5",
                                                      "6",
                                                      "9",
                                                      OxygenSensorTestItem::TS_FAILED,
                                                      Obd::UNIT_NONE,
                                                      "" },
                                         ResultCase { "value_without_limits",
                                                      0x05,
                                                      Obd::OSL_B1S1,
                                                      { 0x45, 0x05, 0x01, 0x30 },
                                                      true,
                                                      false,
                                                      "",
                                                      "",
                                                      "",
                                                      0,
                                                      Obd::UNIT_NONE,
                                                      "TID 5: invalid number of data bytes: 4" },
                                         ResultCase { "no_value",
                                                      0x01,
                                                      Obd::OSL_B1S1,
                                                      { 0x45, 0x01, 0x01 },
                                                      false,
                                                      false,
                                                      "",
                                                      "",
                                                      "",
                                                      0,
                                                      Obd::UNIT_NONE,
                                                      "Invalid number of data bytes: 3" },
                                         ResultCase { "other_sensor",
                                                      0x01,
                                                      Obd::OSL_B1S1,
                                                      { 0x45, 0x01, 0x02, 0x5A },
                                                      false,
                                                      false,
                                                      "",
                                                      "",
                                                      "",
                                                      0,
                                                      Obd::UNIT_NONE,
                                                      "Signature mismatch" }),
                         [](const testing::TestParamInfo<ResultCase> &info) { return std::string(info.param.name); });

} // namespace

TEST_F(Mode05, ShortReplyEmptiesTheEcusItem)
{
    Obd::OxygenSensorTestResult result(0x05, Obd::OSL_B1S1);
    ASSERT_TRUE(result.parseResponse(kLine, 0x10, { 0x45, 0x05, 0x01, 0x30, 0x10, 0x40 }));
    ASSERT_TRUE(result.testItem(ecu10));
    // The same test without its limits. The reply is accepted, so the call returns true, but no
    // item can be made from it, and the earlier one must not be left standing as if it were
    // current.
    ASSERT_TRUE(result.parseResponse(kLine, 0x10, { 0x45, 0x05, 0x01, 0x30 }));
    EXPECT_FALSE(result.testItem(ecu10));
    // This ECU has never answered, which also yields a null item and adds the warning checked
    // below.
    EXPECT_FALSE(result.testItem(ecu18));
    EXPECT_TRUE(logged(Obd::LL_WARN, "invalid ECU id 24"));
}

TEST_F(Mode05, UnitSystemOfAnItemIsNotImplemented)
{
    // The last three arguments are raw counts for value, minimum and maximum. At 0.005 V per count
    // 0x5A, 90, reads 0.450.
    OxygenSensorTestItem item(0x01, Obd::OSL_B1S1, 0x5A, 0x00, 0xFF);
    item.setUnitSystem(Obd::US_IMPERIAL);
    EXPECT_TRUE(logged(Obd::LL_DEBUG, "TODO: not implemented"));
    EXPECT_EQ(item.value(), "0.450");
}

// Covers ids with their own text and both ends of the ranges: 0x0D and 0x1F for the reserved ids,
// 0x21 and 0xFE for the manufacturer's. 0x00 and 0x20 give NA, and 0xFF is reserved again, so
// neither range may be widened by one.
TEST(TidDescription, TableAndRanges)
{
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0x01), "Rich to lean sensor threshold voltage (constant)");
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0x0A), "Sensor period (calculated)");
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0x0C), "Not applicable");
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0x0D), "ISO/SAE reserved");
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0x1F), "ISO/SAE reserved");
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0x20), "NA");
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0x21), "Manufacturer Defined Test");
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0xFE), "Manufacturer Defined Test");
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0xFF), "ISO/SAE reserved");
    EXPECT_EQ(OxygenSensorTestItem::tidDescription(0x00), "NA");
}
