/*
 * Checks how MonitorTestResult turns raw service 06 replies into groups of test items per ECU, how
 * it words monitor and component names, and what request it builds. The reply table gives a result
 * an earlier valid reply for the same ECU before the reply under test, so a row shows both the
 * return value and whether the old groups survive. CAN and non-CAN protocols have different reply
 * layouts, and isCan selects the earlier reply and groups that belong together. Log records come
 * from one shared TraceCapture, which the fixture empties before each of its tests.
 */
#include "libobd/parameters/MonitorTestResult.h"
#include "libobd/LogLevel.h"
#include "tests/libobd/parameters/MonitorGroups.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Obd::MonitorTestResult;
using VelomirTest::Groups;
using VelomirTest::textsOf;
using VelomirTest::TraceCapture;

namespace {

const int passed = Obd::IMonitorTestItem::TS_PASSED;
const int failed = Obd::IMonitorTestItem::TS_FAILED;
const Obd::Protocol can = Obd::PROTOCOL_ISO_15765_4_11BIT;
// The two CAN protocols share one reply layout, built from nine-byte records. The three protocols
// below share the other, built from seven-byte messages.
const Obd::Protocol can29 = Obd::PROTOCOL_ISO_15765_4_29BIT;
const Obd::Protocol kwp = Obd::PROTOCOL_ISO_14230_4;
const Obd::Protocol iso9141 = Obd::PROTOCOL_ISO_9141_2;
const Obd::Protocol j1850 = Obd::PROTOCOL_SAE_J1850;
const char *const sensor11 = "Exhaust Gas Sensor Monitor Bank 1 - Sensor 1";
const char *const component05 = "Manufacturer specified component $05";

class MonitorResult : public testing::Test
{
protected:
    // The capture is one instance for the whole program, so records left by another test could
    // satisfy a check for a message here, or break a check that no error was logged.
    void SetUp() override { TraceCapture::instance().clear(); }

    // Finds the groups by ECU id alone: the protocol passed here is not the one the reply was
    // parsed with, and the groups still turn up. An ECU that holds nothing gives an empty result
    // and a warning in the log.
    static Groups groups(const MonitorTestResult &result, unsigned ecuId)
    {
        return textsOf(result.testItems(Obd::Ecu(ecuId, Obd::PROTOCOL_UNKNOWN, "")));
    }
};

// A reply decoded for an ECU that already has groups from an earlier reply (`earlier`, of the same layout):
// a reply that fails the length check keeps them, every other reply replaces them.
struct ReplyCase
{
    // Becomes part of the test's name through the lambda that ends the table, so it must be unique
    // among the rows and use only letters, digits and underscores.
    const char *name;
    Obd::Protocol protocol;
    Bytes reply;
    // What parseResponse returns for the reply. False does not mean that nothing was stored: a
    // non-CAN reply whose second message does not fit returns false, yet leaves the group of its
    // first message.
    bool result;
    // What the ECU holds after the reply, in reply order. Two non-CAN messages for the same
    // component stay two groups; CAN records of one monitor are gathered in a single group.
    Groups groups;
    // Text to be found among the LL_ERROR records. It can go with a true result: a CAN record of
    // another monitor is logged and skipped, and the walk carries on with the next record.
    const char *record;
};

// Joins the log-clearing fixture with the row parameter. WithParamInterface is needed because
// testing::TestWithParam would bring in a second testing::Test base.
class MonitorReply : public MonitorResult, public testing::WithParamInterface<ReplyCase>
{
};

// 46 01 | 01 0C 24 00 05 00 00 00 0A: one CAN record of MID 0x01, or one non-CAN message of component 0x0C.
const Bytes earlierCan { 0x46, 0x01, 0x0C, 0x24, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0A };
// After 46 and the test id come the component, the value and one limit, each number in two bytes,
// high byte first. At 0.005 V per count 00 05 gives 0.025 and 00 0A gives 0.050. The top bit of
// the component byte tells the kind of limit: 0C has it clear, so the limit is a maximum, while 85
// in the rows below means component 05 with a minimum.
const Bytes earlierNonCan { 0x46, 0x01, 0x0C, 0x00, 0x05, 0x00, 0x0A };

// Decides which earlier reply and which groups a row gets. A row with another CAN protocol would
// need it added here, or it would be handed the seven-byte message.
bool isCan(Obd::Protocol protocol)
{
    return protocol == can || protocol == can29;
}

// Must stay in step with earlierCan and earlierNonCan, because the test asserts that decoding
// those bytes gives exactly these groups.
Groups earlierGroups(Obd::Protocol protocol)
{
    // A CAN group carries the monitor id, with the test id 0x0C on its item. A non-CAN group is
    // the other way about: it carries the component 0x0C, and the item's id is 0x01, the id the
    // result was made with.
    if (isCan(protocol))
        return { { 0x01, sensor11, { { 0x0C, "5", "0", "10", passed, Obd::UNIT_COUNTS } } } };
    // The minimum is empty because a non-CAN message brings just one limit.
    return {
        { 0x0C, "Manufacturer specified component $0C", { { 0x01, "0.025", "", "0.050", passed, Obd::UNIT_VOLT } } }
    };
}

TEST_P(MonitorReply, DecodedPerLayout)
{
    const ReplyCase &row = GetParam();
    MonitorTestResult result(0x01);
    // Asserted rather than expected: without groups stored first, the later check could not tell a
    // kept table from a replaced one.
    ASSERT_TRUE(result.parseResponse(row.protocol, 0x7E8, isCan(row.protocol) ? earlierCan : earlierNonCan));
    ASSERT_EQ(groups(result, 0x7E8), earlierGroups(row.protocol));

    // The reply comes from the same ECU id as the earlier one, so it meets the groups stored above
    // instead of opening a new entry.
    EXPECT_EQ(result.parseResponse(row.protocol, 0x7E8, row.reply), row.result);
    EXPECT_EQ(groups(result, 0x7E8), row.groups);
    // Tests for a first character, so a row either names its error or demands that neither of the
    // two parses logged one. On failure the captured messages are printed to show what was logged
    // instead.
    if (*row.record) {
        EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_ERROR, row.record))
                << testing::PrintToString(TraceCapture::instance().messages());
    } else {
        EXPECT_TRUE(TraceCapture::instance().messages(Obd::LL_ERROR).empty())
                << testing::PrintToString(TraceCapture::instance().messages());
    }
}

// What the rows for refused CAN replies expect. A reply with the wrong length or with another
// monitor id in its second byte is turned down before anything is stored, so the earlier groups
// remain.
const Groups keptCan = earlierGroups(can);
// Any of the three non-CAN protocols would give the same groups here, as earlierGroups asks only
// whether the protocol is CAN.
const Groups keptNonCan = earlierGroups(kwp);

// A CAN reply is 46 followed by nine-byte records: monitor id, test id, unit byte, then value,
// minimum and maximum in two bytes each. Accepted lengths are therefore 1 + 9n, such as 10, 19 and
// 28, while 2, 9, 11 and 18 are refused as a whole. In the first row 00 64, 00 32 and 00 C8 give
// 100, 50 and 200. Under unit byte 81 numbers are signed, so FF F6 reads -10. Non-CAN lengths are
// multiples of seven, so 6 and 8 fail.
INSTANTIATE_TEST_SUITE_P(
        Replies, MonitorReply,
        testing::Values(
                ReplyCase { "can_one_record",
                            can,
                            { 0x46, 0x01, 0x0B, 0x24, 0x00, 0x64, 0x00, 0x32, 0x00, 0xC8 },
                            true,
                            { { 0x01, sensor11, { { 0x0B, "100", "50", "200", passed, Obd::UNIT_COUNTS } } } },
                            "" },
                ReplyCase { "can_29bit_one_record",
                            can29,
                            { 0x46, 0x01, 0x0B, 0x24, 0x00, 0x64, 0x00, 0x32, 0x00, 0xC8 },
                            true,
                            { { 0x01, sensor11, { { 0x0B, "100", "50", "200", passed, Obd::UNIT_COUNTS } } } },
                            "" },
                ReplyCase { "can_records_in_reply_order",
                            can,
                            { 0x46, 0x01, 0x0C, 0x24, 0x00, 0xC9, 0x00, 0x32, 0x00, 0xC8, 0x01, 0x0B, 0x24, 0x00,
                              0x64, 0x00, 0x32, 0x00, 0xC8, 0x01, 0x85, 0x81, 0x00, 0x00, 0xFF, 0xF6, 0x00, 0x0A },
                            true,
                            { { 0x01,
                                sensor11,
                                { { 0x0C, "201", "50", "200", failed, Obd::UNIT_COUNTS },
                                  { 0x0B, "100", "50", "200", passed, Obd::UNIT_COUNTS },
                                  { 0x85, "0", "-10", "10", passed, Obd::UNIT_NONE } } } },
                            "" },
                ReplyCase { "can_record_of_another_mid_skipped",
                            can,
                            { 0x46, 0x01, 0x0B, 0x24, 0x00, 0x64, 0x00, 0x32, 0x00, 0xC8, 0x21, 0x0B, 0x24, 0x00, 0x64,
                              0x00, 0x32, 0x00, 0xC8 },
                            true,
                            { { 0x01, sensor11, { { 0x0B, "100", "50", "200", passed, Obd::UNIT_COUNTS } } } },
                            "Invalid MID: 33 vs 1" },
                ReplyCase { "can_walk_goes_on_after_another_mid",
                            can,
                            { 0x46, 0x01, 0x0B, 0x24, 0x00, 0x64, 0x00, 0x32, 0x00, 0xC8, 0x02, 0x0B, 0x24, 0x00,
                              0x64, 0x00, 0x32, 0x00, 0xC8, 0x01, 0x0C, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
                            true,
                            { { 0x01,
                                sensor11,
                                { { 0x0B, "100", "50", "200", passed, Obd::UNIT_COUNTS },
                                  { 0x0C, "0", "0", "0", Obd::IMonitorTestItem::TS_NO_RESULT, Obd::UNIT_COUNTS } } } },
                            "Invalid MID: 2 vs 1" },
                ReplyCase {
                        "can_signature_only", can, { 0x46, 0x01 }, false, keptCan, "Invalid number of data bytes: 2" },
                ReplyCase { "can_record_one_byte_short",
                            can,
                            { 0x46, 0x01, 0x0B, 0x24, 0x00, 0x64, 0x00, 0x32, 0x00 },
                            false,
                            keptCan,
                            "Invalid number of data bytes: 9" },
                ReplyCase { "can_eleven_bytes",
                            can,
                            { 0x46, 0x01, 0x0B, 0x24, 0x00, 0x64, 0x00, 0x32, 0x00, 0xC8, 0x01 },
                            false,
                            keptCan,
                            "Invalid number of data bytes: 11" },
                ReplyCase { "can_second_record_one_byte_short",
                            can,
                            { 0x46, 0x01, 0x0B, 0x24, 0x00, 0x64, 0x00, 0x32, 0x00, 0xC8, 0x01, 0x0B, 0x24, 0x00, 0x64,
                              0x00, 0x32, 0x00 },
                            false,
                            keptCan,
                            "Invalid number of data bytes: 18" },
                ReplyCase { "can_reply_of_another_mid",
                            can,
                            { 0x46, 0x02, 0x0B, 0x24, 0x00, 0x64, 0x00, 0x32, 0x00, 0xC8 },
                            false,
                            keptCan,
                            "Signature mismatch" },
                ReplyCase { "non_can_minimum_then_maximum",
                            kwp,
                            { 0x46, 0x01, 0x85, 0x01, 0x20, 0x01, 0x00, 0x46, 0x01, 0x05, 0x00, 0x10, 0x00, 0x20 },
                            true,
                            { { 0x05, component05, { { 0x01, "1.440", "1.280", "", passed, Obd::UNIT_VOLT } } },
                              { 0x05, component05, { { 0x01, "0.080", "", "0.160", passed, Obd::UNIT_VOLT } } } },
                            "" },
                ReplyCase { "iso9141_one_message",
                            iso9141,
                            { 0x46, 0x01, 0x0A, 0x01, 0x20, 0x01, 0x00 },
                            true,
                            { { 0x0A,
                                "Manufacturer specified component $0A",
                                { { 0x01, "1.440", "", "1.280", failed, Obd::UNIT_VOLT } } } },
                            "" },
                ReplyCase { "j1850_one_message",
                            j1850,
                            { 0x46, 0x01, 0x85, 0x00, 0xFF, 0x01, 0x00 },
                            true,
                            { { 0x05, component05, { { 0x01, "1.275", "1.280", "", failed, Obd::UNIT_VOLT } } } },
                            "" },
                ReplyCase { "non_can_second_message_of_another_test",
                            kwp,
                            { 0x46, 0x01, 0x85, 0x01, 0x20, 0x01, 0x00, 0x46, 0x02, 0x05, 0x00, 0x10, 0x00, 0x20 },
                            false,
                            { { 0x05, component05, { { 0x01, "1.440", "1.280", "", passed, Obd::UNIT_VOLT } } } },
                            "Invalid data received" },
                ReplyCase { "non_can_second_message_of_another_service",
                            kwp,
                            { 0x46, 0x01, 0x85, 0x01, 0x20, 0x01, 0x00, 0x47, 0x01, 0x05, 0x00, 0x10, 0x00, 0x20 },
                            false,
                            { { 0x05, component05, { { 0x01, "1.440", "1.280", "", passed, Obd::UNIT_VOLT } } } },
                            "Invalid data received" },
                ReplyCase { "non_can_eight_bytes",
                            kwp,
                            { 0x46, 0x01, 0x85, 0x01, 0x20, 0x01, 0x00, 0x46 },
                            false,
                            keptNonCan,
                            "Invalid number of data bytes: 8" },
                ReplyCase { "non_can_message_one_byte_short",
                            kwp,
                            { 0x46, 0x01, 0x85, 0x01, 0x20, 0x01 },
                            false,
                            keptNonCan,
                            "Invalid number of data bytes: 6" },
                ReplyCase { "non_can_signature_only",
                            kwp,
                            { 0x46, 0x01 },
                            false,
                            keptNonCan,
                            "Invalid number of data bytes: 2" }),
        [](const testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

} // namespace

TEST_F(MonitorResult, RequestAndSignatureCarryTheId)
{
    MonitorTestResult result(0x01);
    // The byte already in the buffer shows that createRequest replaces the content: the request
    // must come out as 06 and the id, with no AA in front.
    Bytes request { 0xAA };
    result.createRequest(can, request);
    EXPECT_EQ(request, (Bytes { 0x06, 0x01 }));
    EXPECT_EQ(result.responseTimeout(), 1200u);
    // Both replies have the valid length of seven bytes, so it is the signature that turns them
    // down: first for the wrong test id, then for the wrong service byte. Each must log its own
    // record, hence the count of two.
    EXPECT_FALSE(result.parseResponse(kwp, 0x10, { 0x46, 0x02, 0x85, 0x01, 0x20, 0x01, 0x00 }));
    EXPECT_FALSE(result.parseResponse(kwp, 0x10, { 0x47, 0x01, 0x85, 0x01, 0x20, 0x01, 0x00 }));
    EXPECT_EQ(TraceCapture::instance().count(Obd::LL_ERROR, "Signature mismatch"), 2u);
}

TEST_F(MonitorResult, EachEcuKeepsItsOwnGroupsUntilItAnswersAgain)
{
    MonitorTestResult result(0x21);
    ASSERT_TRUE(result.parseResponse(can, 0x7E8, { 0x46, 0x21, 0x0B, 0x24, 0x00, 0x64, 0x00, 0x32, 0x00, 0xC8 }));
    ASSERT_TRUE(result.parseResponse(can, 0x7E9, { 0x46, 0x21, 0x0C, 0x24, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05 }));
    // A second answer from 0x7E8 replaces that ECU's group and no other. 00 C9 is 201, above the
    // maximum of 200, so its item goes from passed to failed, while 0x7E9 keeps the value 1 within
    // 0 to 5.
    ASSERT_TRUE(result.parseResponse(can, 0x7E8, { 0x46, 0x21, 0x0B, 0x24, 0x00, 0xC9, 0x00, 0x32, 0x00, 0xC8 }));

    EXPECT_EQ(
            groups(result, 0x7E8),
            (Groups {
                    { 0x21, "Catalyst Monitor Bank 1", { { 0x0B, "201", "50", "200", failed, Obd::UNIT_COUNTS } } } }));
    EXPECT_EQ(groups(result, 0x7E9),
              (Groups { { 0x21, "Catalyst Monitor Bank 1", { { 0x0C, "1", "0", "5", passed, Obd::UNIT_COUNTS } } } }));

    // Clearing drops the ECU's entry itself. The lookup that follows then logs the id in decimal,
    // 0x7E8 being 2024, so it has to run before the log is checked.
    result.clear();
    EXPECT_TRUE(groups(result, 0x7E8).empty());
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_WARN, "invalid ECU id 2024"));
}

TEST_F(MonitorResult, EcuWithoutResults)
{
    MonitorTestResult result(0x01);
    // A result that has never parsed a reply behaves like a cleared one: an empty list and a
    // warning, not an error.
    EXPECT_TRUE(result.testItems(Obd::Ecu(0x7E8, can, "CAN")).empty());
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_WARN, "invalid ECU id 2024"));
}

// The groups handed out are the result's own: a unit system set on an item shows in every copy.
TEST_F(MonitorResult, HandedOutGroupsShareTheirItems)
{
    MonitorTestResult result(0x3B);
    // The value 80 00 is read as a signed number, which is why the result below is negative.
    ASSERT_TRUE(result.parseResponse(can, 0x7E8, { 0x46, 0x3B, 0x10, 0xFE, 0x80, 0x00, 0x80, 0x00, 0x7F, 0xFF }));
    const Obd::Ecu ecu(0x7E8, can, "CAN");
    const auto first = result.testItems(ecu);
    // The two size checks must stop the test on failure, since the lines after them index into
    // both lists.
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0]->items.size(), 1u);
    EXPECT_EQ(first[0]->name, "EVAP Monitor (0.040\u201D)");
    first[0]->items[0]->setUnitSystem(Obd::US_IMPERIAL);
    // Asks the result for its groups again instead of reading through `first`. The converted value
    // appears only if both lists point to the same item, so code that changes an item changes it
    // for everyone who holds it.
    EXPECT_EQ(result.testItems(ecu)[0]->items[0]->value(), "-32.888");
}

namespace {

struct MidNameCase
{
    const char *name;
    unsigned char mid;
    // Compared exactly, down to the kind of quotation mark that ends the EVAP sizes.
    const char *text;
};

class MidName : public testing::TestWithParam<MidNameCase>
{
};

TEST_P(MidName, ByMonitorId)
{
    // The name depends on the id alone, so a result without any reply can give it.
    EXPECT_EQ(MonitorTestResult(GetParam().mid).midName(), GetParam().text);
}

// The rows cover ids with a name of their own, reserved ids between and after them, and ids from
// 0xE1 to 0xFF, where the name is put together from the number, as in $E1.
INSTANTIATE_TEST_SUITE_P(
        Mids, MidName,
        testing::Values(MidNameCase { "supported_00", 0x00, "OBD Monitor IDs supported ($01 - $20)" },
                        MidNameCase { "sensor_0a", 0x0A, "Exhaust Gas Sensor Monitor Bank 3 - Sensor 2" },
                        MidNameCase { "reserved_11", 0x11, "ISO/SAE reserved" },
                        MidNameCase { "reserved_25", 0x25, "ISO/SAE reserved" },
                        MidNameCase { "evap_cap_off_39", 0x39, "EVAP Monitor (Cap Off / 0.150\u201D)" },
                        MidNameCase { "evap_090_3a", 0x3A, "EVAP Monitor (0.090\u201C)" },
                        MidNameCase { "evap_040_3b", 0x3B, "EVAP Monitor (0.040\u201D)" },
                        MidNameCase { "evap_020_3c", 0x3C, "EVAP Monitor (0.020\u201C)" },
                        MidNameCase { "nox_scr_99", 0x99, "NOx/SCR Catalyst Monitor Bank 2" },
                        MidNameCase { "misfire_b1", 0xB1, "Misfire Cylinder 16 Data" },
                        MidNameCase { "pm_filter_b3", 0xB3, "PM Filter Monitor Bank 2" },
                        MidNameCase { "reserved_b4", 0xB4, "ISO/SAE reserved" },
                        MidNameCase { "supported_e0", 0xE0, "OBD Monitor IDs supported ($E1 - $FF)" },
                        MidNameCase { "manufacturer_e1", 0xE1, "Vehicle manufacturer defined monitor $E1" },
                        MidNameCase { "manufacturer_ff", 0xFF, "Vehicle manufacturer defined monitor $FF" }),
        [](const testing::TestParamInfo<MidNameCase> &info) { return std::string(info.param.name); });

} // namespace

// Guards the name table itself. Ids must rise strictly and names must not repeat, and midName must
// return the text of the row for its id.
TEST(MonitorIdNames, AscendingUniqueAndTheSupportRowsNameTheirRange)
{
    std::set<std::string> names;
    unsigned previous = 0;
    for (const Obd::IdName &row : Obd::monitorIdNames) {
        // The first row has no predecessor, and an id of 0 would fail against the starting value
        // of `previous`.
        if (&row != &Obd::monitorIdNames[0]) {
            EXPECT_GT(row.id, previous);
        }
        previous = row.id;
        // Ids above 0xE0 belong to the manufacturer range, whose names are built from the number,
        // so they must have no row here.
        EXPECT_LE(row.id, 0xE0u);
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_EQ(MonitorTestResult(static_cast<unsigned char>(row.id)).midName(), row.name);
        if (row.id % 0x20 == 0) {
            // A support row names the 32 ids that follow its own: row 0x20 reads $21 - $40. For
            // 0xE0 the sum would be 0x100, which wraps to 0 in an unsigned char, so its range ends
            // at $FF.
            const std::string last
                    = row.id == 0xE0 ? "$FF" : MonitorTestResult::toHexByte(static_cast<unsigned char>(row.id + 0x20));
            EXPECT_EQ(row.name,
                      "OBD Monitor IDs supported ("
                              + MonitorTestResult::toHexByte(static_cast<unsigned char>(row.id + 1)) + " - " + last
                              + ")");
        }
    }
}

TEST(MonitorTestResultNames, ComponentsAndHexBytes)
{
    // Two upper-case digits with a leading zero. The monitor names and the component names rely on
    // this form.
    EXPECT_EQ(MonitorTestResult::toHexByte(0x0A), "$0A");
    EXPECT_EQ(MonitorTestResult::toHexByte(0xE1), "$E1");
    EXPECT_EQ(MonitorTestResult::toHexByte(0x00), "$00");
    EXPECT_EQ(MonitorTestResult(0x01).componentName(0x7F), "Manufacturer specified component $7F");
}
