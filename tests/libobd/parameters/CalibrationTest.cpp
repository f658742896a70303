/*
 * Checks how replies with calibration IDs (CALIDs) and calibration verification numbers (CVNs) are
 * decoded into a list of texts per ECU. One parameterised test serves both classes: each row gives
 * a raw reply, the expected return value, the expected list and the expected trace record. The row
 * is decoded once by an empty object and once by one that already holds a list, which shows
 * whether the reply replaces that list or leaves it alone. Trace records collect in a shared
 * capture, so it is cleared before each row and read before the second object runs. Separate tests
 * cover the request bytes and the separation of ECUs.
 */
#include "libobd/LogLevel.h"
#include "libobd/parameters/CalibrationIds.h"
#include "libobd/parameters/CalibrationVerificationNumbers.h"
#include "tests/libobd/parameters/ModeNineReplies.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Strings = std::vector<std::string>;
using VelomirTest::messagesInOrder;
using VelomirTest::numberedMessages;
using VelomirTest::paddedCalid;
using VelomirTest::TraceCapture;
using VelomirTest::withText;

namespace {

// A CAN reply is one block: 0x49, the infotype, an item count, then the items. A CALID takes 16
// bytes and a CVN 4, so two CALIDs make 3 + 32 = 35 bytes.
const Obd::Protocol can = Obd::PROTOCOL_ISO_15765_4_11BIT;
// Here a reply is a chain of 7-byte messages, each with 0x49, the infotype, a message number and
// four data bytes. A CALID therefore spans four messages, and two of them take 8 * 7 = 56 bytes.
const Obd::Protocol kLine = Obd::PROTOCOL_ISO_9141_2;
// Kept as int, like ListCase::level, which holds -1 in rows that expect no record.
const int debug = Obd::LL_DEBUG;
const int error = Obd::LL_ERROR;

enum Kind { CALIDS, CVNS };

// The object is later deleted through the base pointer, so ObdParameter needs a virtual
// destructor.
std::unique_ptr<Obd::ObdParameter> create(Kind kind)
{
    if (kind == CALIDS)
        return std::unique_ptr<Obd::ObdParameter>(new Obd::CalibrationIds());
    return std::unique_ptr<Obd::ObdParameter>(new Obd::CalibrationVerificationNumbers());
}

// The casts are unchecked: kind must be the one the parameter was created with, otherwise the
// behaviour is undefined.
Strings items(Kind kind, const Obd::ObdParameter &parameter, const Obd::Ecu &ecu)
{
    if (kind == CALIDS)
        return static_cast<const Obd::CalibrationIds &>(parameter).calibrationIds(ecu);
    return static_cast<const Obd::CalibrationVerificationNumbers &>(parameter).verificationNumbers(ecu);
}

// Concatenates the parts in order, which lets a row write the header bytes apart from the item
// data.
Bytes joined(std::vector<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Works on its own copy, so the caller's reply stays intact. The index is not checked and must lie
// inside the reply. For 7-byte messages, 5 * 7 + 1 is the infotype byte of the sixth message.
Bytes withByte(Bytes reply, std::size_t at, unsigned char value)
{
    reply[at] = value;
    return reply;
}

// The reply must not be empty. Used to make a K-line reply one byte short, 55 instead of 56.
Bytes withoutLastByte(Bytes reply)
{
    reply.pop_back();
    return reply;
}

// Two CALIDs, the first of all 16 characters.
const Bytes twoCalids = joined({ paddedCalid("ABCDEFGHIJKLMNOP"), paddedCalid("CAL2-0042") });

struct ListCase
{
    // Must be unique within one instantiation only; can_two_items appears for both kinds because
    // the suite prefix tells them apart.
    const char *name;
    Kind kind;
    Obd::Protocol protocol;
    Bytes reply;
    // The value parseResponse returns. It is independent of stored: kline_number_zero returns
    // false and still replaces the list, and can_three_announced_two_carried returns true although
    // it logs an error.
    bool result;
    // Whether the decode replaces the ECU's list, and with what.
    bool stored;
    // Includes texts cut short by a bad message. An empty string in the list is an item without
    // characters, which is not the same as an empty list.
    Strings items;
    int level;
    // An empty string means that no particular record is expected; level and records are then
    // ignored, and the test instead requires that nothing was logged as an error.
    const char *record;
    // The exact number of matching records, not a minimum. With four CALIDs announced and two
    // carried, the same error must appear twice, once for each missing one.
    std::size_t records;
};

class CalibrationList : public testing::TestWithParam<ListCase>
{
protected:
    // The capture is a single object that outlives each test, so records left by an earlier row
    // would spoil the counts.
    void SetUp() override { TraceCapture::instance().clear(); }
};

TEST_P(CalibrationList, ReplacesTheEcusListOrKeepsIt)
{
    const ListCase &c = GetParam();
    // Carries the same id, 0x10, as the parse calls below; the lists are looked up by it.
    const Obd::Ecu ecu(0x10, c.protocol, "");

    std::unique_ptr<Obd::ObdParameter> fresh = create(c.kind);
    EXPECT_EQ(fresh->parseResponse(c.protocol, 0x10, c.reply), c.result);
    if (*c.record) {
        // Has to come before the second object is used, since decoding the same reply again would
        // log the record a second time.
        EXPECT_EQ(TraceCapture::instance().count(c.level, c.record), c.records)
                << testing::PrintToString(TraceCapture::instance().messages());
    } else {
        EXPECT_TRUE(TraceCapture::instance().messages(error).empty());
    }
    // When the reply was rejected as a whole, the fresh object has no list for this ECU and must
    // return an empty one.
    EXPECT_EQ(items(c.kind, *fresh, ecu), c.stored ? c.items : Strings());
    // The warning gives the id in decimal, so 0x10 appears as 16. It separates an ECU with no
    // stored list from one whose stored list is empty, as in can_no_items; the returned list is
    // empty in both cases.
    EXPECT_EQ(TraceCapture::instance().contains(Obd::LL_WARN, "invalid ECU id 16"), !c.stored);

    // A reply past the length checks replaces the earlier list whole, whatever it holds.
    std::unique_ptr<Obd::ObdParameter> known = create(c.kind);
    // The earlier reply has to use the framing of the row's protocol, or the length and header
    // checks would turn it away.
    const bool onCan = Obd::isCanProtocol(c.protocol);
    const Bytes earlierCalid = onCan ? joined({ { 0x49, 0x04, 0x01 }, paddedCalid("EARLIER") })
                                     : numberedMessages(0x04, paddedCalid("EARLIER"));
    const Bytes earlierCvn = onCan ? Bytes { 0x49, 0x06, 0x01, 0xDE, 0xAD, 0xBE, 0xEF }
                                   : numberedMessages(0x06, { 0xDE, 0xAD, 0xBE, 0xEF });
    // Without a stored earlier list the last comparison would prove nothing, so a failure here
    // ends the test.
    ASSERT_TRUE(known->parseResponse(c.protocol, 0x10, c.kind == CALIDS ? earlierCalid : earlierCvn));
    // The return value was already checked on the fresh object; only the effect on the list
    // matters here.
    known->parseResponse(c.protocol, 0x10, c.reply);
    // The four bytes DE AD BE EF read back as eight uppercase hex digits.
    const Strings earlier { c.kind == CALIDS ? "EARLIER" : "DEADBEEF" };
    // A rejected reply must leave the old list as it was. An accepted one replaces it completely,
    // even with an empty list, so EARLIER never stays next to new items.
    EXPECT_EQ(items(c.kind, *known, ecu), c.stored ? c.items : earlier);
}

// On CAN, 18 bytes are too few for the header and one CALID, so nothing is stored. On K-line,
// messages 1 to 4 belong to the first CALID and 5 to 8 to the second, in any order within each. A
// wrong or repeated number cuts only its own CALID: with 1, 2, 2, 4 the first keeps the eight
// characters of messages 1 and 2, and the second is still read whole. In the order 5, 6, 4, 8 the
// second keeps CAL2 and -004, losing the final 2.
INSTANTIATE_TEST_SUITE_P(
        CalibrationIds, CalibrationList,
        testing::Values(
                ListCase { "can_one_item",
                           CALIDS,
                           can,
                           joined({ { 0x49, 0x04, 0x01 }, paddedCalid("ABC123") }),
                           true,
                           true,
                           { "ABC123" },
                           debug,
                           "Number of CALID items: 1",
                           1 },
                ListCase { "can_two_items",
                           CALIDS,
                           can,
                           joined({ { 0x49, 0x04, 0x02 }, twoCalids }),
                           true,
                           true,
                           { "ABCDEFGHIJKLMNOP", "CAL2-0042" },
                           debug,
                           "Number of CALID items: 2",
                           1 },
                ListCase { "can_three_announced_two_carried",
                           CALIDS,
                           can,
                           joined({ { 0x49, 0x04, 0x03 }, twoCalids }),
                           true,
                           true,
                           { "ABCDEFGHIJKLMNOP", "CAL2-0042" },
                           error,
                           "Invalid number of data bytes: 35",
                           1 },
                ListCase { "can_one_record_for_each_missing_item",
                           CALIDS,
                           can,
                           joined({ { 0x49, 0x04, 0x04 }, twoCalids }),
                           true,
                           true,
                           { "ABCDEFGHIJKLMNOP", "CAL2-0042" },
                           error,
                           "Invalid number of data bytes: 35",
                           2 },
                ListCase { "can_bytes_after_the_counted_items_not_read",
                           CALIDS,
                           can,
                           joined({ { 0x49, 0x04, 0x01 }, twoCalids }),
                           true,
                           true,
                           { "ABCDEFGHIJKLMNOP" },
                           debug,
                           "Number of CALID items: 1",
                           1 },
                ListCase { "can_no_items",
                           CALIDS,
                           can,
                           joined({ { 0x49, 0x04, 0x00 }, paddedCalid("") }),
                           true,
                           true,
                           {},
                           debug,
                           "Number of CALID items: 0",
                           1 },
                ListCase { "can_zero_bytes_between_characters",
                           CALIDS,
                           can,
                           joined({ { 0x49, 0x04, 0x01 }, paddedCalid(std::string("A\0B", 3)) }),
                           true,
                           true,
                           { "AB" },
                           debug,
                           "Number of CALID items: 1",
                           1 },
                ListCase { "can_control_bytes_kept",
                           CALIDS,
                           can,
                           joined({ { 0x49, 0x04, 0x01 }, paddedCalid("AB\x1B[2J\r\n<b>") }),
                           true,
                           true,
                           { "AB\x1B[2J\r\n<b>" },
                           debug,
                           "Number of CALID items: 1",
                           1 },
                ListCase { "can_eighteen_bytes",
                           CALIDS,
                           can,
                           withText({ 0x49, 0x04, 0x01 }, "ABCDEFGHIJKLMNO"),
                           false,
                           false,
                           {},
                           error,
                           "Invalid number of data bytes: 18",
                           1 },
                ListCase { "kline_two_calids",
                           CALIDS,
                           kLine,
                           numberedMessages(0x04, twoCalids),
                           true,
                           true,
                           { "ABCDEFGHIJKLMNOP", "CAL2-0042" },
                           -1,
                           "",
                           0 },
                ListCase { "kline_any_order_within_a_calid",
                           CALIDS,
                           kLine,
                           messagesInOrder(0x04, twoCalids, { 2, 1, 4, 3, 8, 7, 6, 5 }),
                           true,
                           true,
                           { "ABCDEFGHIJKLMNOP", "CAL2-0042" },
                           -1,
                           "",
                           0 },
                ListCase { "kline_sixth_message_of_another_infotype",
                           CALIDS,
                           kLine,
                           withByte(numberedMessages(0x04, twoCalids), 5 * 7 + 1, 0x05),
                           false,
                           true,
                           { "ABCDEFGHIJKLMNOP", "CAL2" },
                           error,
                           "Invalid data received",
                           1 },
                // The number 9 belongs to a third CALID: the first one ends with messages 1 to 3, the second is whole.
                ListCase { "kline_number_of_another_calid",
                           CALIDS,
                           kLine,
                           messagesInOrder(0x04, twoCalids, { 1, 2, 3, 9, 5, 6, 7, 8 }),
                           false,
                           true,
                           { "ABCDEFGHIJKL", "CAL2-0042" },
                           error,
                           "Invalid message number: 9",
                           1 },
                ListCase { "kline_number_of_the_previous_calid",
                           CALIDS,
                           kLine,
                           messagesInOrder(0x04, twoCalids, { 1, 2, 3, 4, 5, 6, 4, 8 }),
                           false,
                           true,
                           { "ABCDEFGHIJKLMNOP", "CAL2-004" },
                           error,
                           "Invalid message number: 4",
                           1 },
                ListCase { "kline_number_zero",
                           CALIDS,
                           kLine,
                           messagesInOrder(0x04, twoCalids, { 0, 2, 3, 4, 5, 6, 7, 8 }),
                           false,
                           true,
                           { "", "CAL2-0042" },
                           error,
                           "Invalid message number: 0",
                           1 },
                ListCase { "kline_number_repeated",
                           CALIDS,
                           kLine,
                           messagesInOrder(0x04, twoCalids, { 1, 2, 2, 4, 5, 6, 7, 8 }),
                           false,
                           true,
                           { "ABCDEFGH", "CAL2-0042" },
                           error,
                           "Repeated message number: 2",
                           1 },
                ListCase { "kline_55_bytes",
                           CALIDS,
                           kLine,
                           withoutLastByte(numberedMessages(0x04, twoCalids)),
                           false,
                           false,
                           {},
                           error,
                           "Invalid number of data bytes: 55",
                           1 }),
        [](const testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

// Each CVN is four bytes printed as eight digits, so two on CAN make 3 + 8 = 11 bytes; a count of
// three then logs one error but keeps the two. Six bytes cannot hold one CVN and are rejected. On
// K-line each 7-byte message is a whole CVN and its number is ignored: sending message 1 twice
// lists 11223344 twice. Index 8 is the infotype byte of the second message; changing it makes the
// result false but keeps the first CVN. At 13 bytes the second message is incomplete and nothing
// is stored.
INSTANTIATE_TEST_SUITE_P(
        VerificationNumbers, CalibrationList,
        testing::Values(
                ListCase { "can_two_items",
                           CVNS,
                           can,
                           { 0x49, 0x06, 0x02, 0x12, 0x34, 0xAB, 0xCD, 0x00, 0x00, 0x00, 0x01 },
                           true,
                           true,
                           { "1234ABCD", "00000001" },
                           debug,
                           "Number of verification items: 2",
                           1 },
                // Zero bytes are digits like any other: these three checksums stay apart, and none prints as nothing.
                ListCase { "can_zero_bytes_kept",
                           CVNS,
                           can,
                           { 0x49, 0x06, 0x03, 0x12, 0x00, 0x34, 0x56, 0x12, 0x34, 0x56, 0x00, 0x00, 0x00, 0x00, 0x00 },
                           true,
                           true,
                           { "12003456", "12345600", "00000000" },
                           debug,
                           "Number of verification items: 3",
                           1 },
                ListCase { "can_three_announced_two_carried",
                           CVNS,
                           can,
                           { 0x49, 0x06, 0x03, 0x12, 0x34, 0xAB, 0xCD, 0x00, 0x00, 0x00, 0x01 },
                           true,
                           true,
                           { "1234ABCD", "00000001" },
                           error,
                           "Invalid number of data bytes: 11",
                           1 },
                ListCase { "can_no_items",
                           CVNS,
                           can,
                           { 0x49, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00 },
                           true,
                           true,
                           {},
                           debug,
                           "Number of verification items: 0",
                           1 },
                ListCase { "can_six_bytes",
                           CVNS,
                           can,
                           { 0x49, 0x06, 0x01, 0x12, 0x34, 0xAB },
                           false,
                           false,
                           {},
                           error,
                           "Invalid number of data bytes: 6",
                           1 },
                ListCase { "kline_two_messages",
                           CVNS,
                           kLine,
                           numberedMessages(0x06, { 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD }),
                           true,
                           true,
                           { "11223344", "AABBCCDD" },
                           -1,
                           "",
                           0 },
                ListCase { "kline_numbers_not_read",
                           CVNS,
                           kLine,
                           messagesInOrder(0x06, { 0x11, 0x22, 0x33, 0x44, 0x00, 0x00, 0x00, 0x00 }, { 1, 1 }),
                           true,
                           true,
                           { "11223344", "11223344" },
                           -1,
                           "",
                           0 },
                ListCase { "kline_all_zero_checksum",
                           CVNS,
                           kLine,
                           numberedMessages(0x06, { 0x00, 0x00, 0x00, 0x00 }),
                           true,
                           true,
                           { "00000000" },
                           -1,
                           "",
                           0 },
                ListCase {
                        "kline_second_message_of_another_infotype",
                        CVNS,
                        kLine,
                        withByte(numberedMessages(0x06, { 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD }), 8, 0x07),
                        false,
                        true,
                        { "11223344" },
                        error,
                        "Invalid data received",
                        1 },
                ListCase { "kline_13_bytes",
                           CVNS,
                           kLine,
                           { 0x49, 0x06, 0x01, 0x11, 0x22, 0x33, 0x44, 0x49, 0x06, 0x02, 0xAA, 0xBB, 0xCC },
                           false,
                           false,
                           {},
                           error,
                           "Invalid number of data bytes: 13",
                           1 }),
        [](const testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

// A request is the service byte 0x09 followed by the infotype. Replies answer with 0x49, which is
// 0x09 plus 0x40, and repeat the infotype, so these numbers must agree with the headers used in
// the rows above.
TEST(CalibrationRequest, InfotypesFourAndSix)
{
    Bytes calids;
    Obd::CalibrationIds().createRequest(can, calids);
    EXPECT_EQ(calids, (Bytes { 0x09, 0x04 }));
    // A second, empty vector keeps this check independent of what the first request wrote.
    Bytes cvns;
    Obd::CalibrationVerificationNumbers().createRequest(can, cvns);
    EXPECT_EQ(cvns, (Bytes { 0x09, 0x06 }));
}

TEST(CalibrationEcus, EachEcuKeepsItsOwnList)
{
    Obd::CalibrationIds calids;
    ASSERT_TRUE(calids.parseResponse(can, 0x7E8, joined({ { 0x49, 0x04, 0x01 }, paddedCalid("FIRST") })));
    ASSERT_TRUE(calids.parseResponse(can, 0x7E9, joined({ { 0x49, 0x04, 0x01 }, paddedCalid("SECOND") })));
    // A second reply from 0x7E8 must replace FIRST rather than add to it, and must not disturb the
    // list of 0x7E9, which was stored in between.
    ASSERT_TRUE(calids.parseResponse(can, 0x7E8, joined({ { 0x49, 0x04, 0x01 }, paddedCalid("THIRD") })));
    // The Ecu is built just for this lookup, so a list has to be found by the ECU's value and not
    // by the identity of an object seen while parsing.
    EXPECT_EQ(calids.calibrationIds(Obd::Ecu(0x7E8, can, "")), Strings { "THIRD" });
    EXPECT_EQ(calids.calibrationIds(Obd::Ecu(0x7E9, can, "")), Strings { "SECOND" });
}

} // namespace
