/*
 * Checks how a vehicle identification number is put together from raw reply bytes, stored per ECU
 * and turned into a model year. Helpers build replies in the layout of a protocol, parseResponse
 * decodes them under an ECU id, and vin and modelYear read the stored number back, giving an empty
 * string or 0 when there is none. Parameterized suites cover the decode and the year codes, and
 * single tests cover the length rule, the local calendar year and clearing. Log records are looked
 * up in the shared TraceCapture, which is emptied before each test.
 */
#include "libobd/parameters/VehicleIdentificationNumber.h"
#include "libobd/LogLevel.h"
#include "tests/libobd/parameters/ModeNineReplies.h"
#include "tests/support/TraceCapture.h"

#include <QDate>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Obd::VehicleIdentificationNumber;
using VelomirTest::messagesInOrder;
using VelomirTest::numberedMessages;
using VelomirTest::TraceCapture;
using VelomirTest::withText;

namespace {

const Obd::Protocol can = Obd::PROTOCOL_ISO_15765_4_11BIT;
const Obd::Protocol kLine = Obd::PROTOCOL_ISO_14230_4;
const int debug = Obd::LL_DEBUG;
const int error = Obd::LL_ERROR;

// Tenth character R.
const std::string vin = "1G1JC5444R7252367";

// The VIN as the ECU sends it in the layout of the protocol: 49 02 01 and the 17 characters on CAN, the
// five numbered messages of three 00 bytes and the 17 characters on the others.
Bytes vinReply(Obd::Protocol protocol, const std::string &number)
{
    // A 17-character number makes 3 + 17 = 20 bytes. Shorter or longer texts are passed on as they
    // are, which is how the CAN cases of other lengths are made.
    if (Obd::isCanProtocol(protocol))
        return withText({ 0x49, 0x02, 0x01 }, number);
    // The three 00 bytes bring 17 characters to 20, which fill five messages of four. With 49, 02
    // and the message number in front, each message has 7 bytes, 35 in all.
    return numberedMessages(0x02, withText({ 0x00, 0x00, 0x00 }, number));
}

// The five messages of the VIN in the order of these numbers.
Bytes vinMessages(const std::vector<unsigned> &numbers)
{
    // The numbers may be out of order, repeated or outside 1 to 5; the faulty sequences below are
    // built that way.
    return messagesInOrder(0x02, withText({ 0x00, 0x00, 0x00 }, vin), numbers);
}

// The reply is a copy, so the caller's bytes stay as they are. The index is not checked and must
// lie inside the reply.
Bytes withByte(Bytes reply, std::size_t at, unsigned char value)
{
    reply[at] = value;
    return reply;
}

class VinTest : public testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }

    bool logged(int level, const std::string &message) const
    {
        return TraceCapture::instance().contains(level, message);
    }
};

struct VinCase
{
    // Becomes part of the gtest name: unique, and only letters, digits and underscores.
    const char *name;
    Obd::Protocol protocol;
    Bytes reply;
    bool result;
    // Whether the decode stores a VIN, and which.
    bool stored;
    // Compared only when stored is true.
    std::string vin;
    int level;
    // Empty means that the decode must not log any error at all, a stricter check than skipping
    // the log. It must not be null, because its first character is read.
    const char *record;
};

class VinDecode : public VinTest, public testing::WithParamInterface<VinCase>
{
};

// Runs each reply against two objects: one without a VIN, which shows what the reply brings by
// itself, and one that already holds a VIN.
TEST_P(VinDecode, StoresTheVinOrKeepsTheEarlierOne)
{
    const VinCase &c = GetParam();
    // Id 0x10 is the 16 in the warning looked for below.
    const Obd::Ecu ecu(0x10, c.protocol, "");

    VehicleIdentificationNumber fresh;
    EXPECT_EQ(fresh.parseResponse(c.protocol, 0x10, c.reply), c.result);
    if (*c.record)
        EXPECT_TRUE(logged(c.level, c.record)) << testing::PrintToString(TraceCapture::instance().messages());
    else
        EXPECT_TRUE(TraceCapture::instance().messages(error).empty());
    // This call is what logs the warning checked next, so the two checks must keep their order.
    EXPECT_EQ(fresh.vin(ecu), c.stored ? c.vin : std::string());
    EXPECT_EQ(logged(Obd::LL_WARN, "invalid ECU id 16"), !c.stored);

    // An ECU that had a VIN keeps it unless the reply brings a whole new one.
    const std::string earlier = "WVWZZZ1JZ3W386752";
    // A second object is needed because the first may already hold the VIN of this reply. The log
    // checks are over by now, so its records do not disturb them.
    VehicleIdentificationNumber known;
    ASSERT_TRUE(known.parseResponse(c.protocol, 0x10, vinReply(c.protocol, earlier)));
    // The result is ignored, as it was checked on the first object; here only the VIN left behind
    // counts.
    known.parseResponse(c.protocol, 0x10, c.reply);
    EXPECT_EQ(known.vin(ecu), c.stored ? c.vin : earlier);
}

// A 00 byte and a control byte among the characters.
const std::string withZeroAndControlBytes = std::string("1G1\0C5\x01", 7) + "44R7252367";

INSTANTIATE_TEST_SUITE_P(
        Replies, VinDecode,
        testing::Values(
                VinCase { "can_twenty_bytes", can, vinReply(can, vin), true, true, vin, debug,
                          "Number of VIN items: 1" },
                VinCase { "can_item_count_not_examined", can, withByte(vinReply(can, vin), 2, 0x05), true, true, vin,
                          debug, "Number of VIN items: 5" },
                VinCase { "can_bytes_after_the_seventeenth_not_read", can, vinReply(can, vin + "XXXXX"), true, true,
                          vin, debug, "Number of VIN items: 1" },
                VinCase { "can_zero_and_control_bytes_kept", can, vinReply(can, withZeroAndControlBytes), true, true,
                          withZeroAndControlBytes, debug, "Number of VIN items: 1" },
                VinCase { "can_nineteen_bytes", can, vinReply(can, vin.substr(0, 16)), false, false, "", error,
                          "Invalid number of data bytes: 19" },
                VinCase { "can_reply_of_another_infotype", can, withByte(vinReply(can, vin), 1, 0x03), false, false, "",
                          error, "Signature mismatch" },
                VinCase { "kline_in_order", kLine, vinMessages({ 1, 2, 3, 4, 5 }), true, true, vin, -1, "" },
                VinCase { "kline_reverse_order", kLine, vinMessages({ 5, 4, 3, 2, 1 }), true, true, vin, -1, "" },
                // Only the leading run of 00 bytes is padding.
                VinCase { "kline_zero_after_the_first_character_kept", kLine, vinReply(kLine, withZeroAndControlBytes),
                          true, true, withZeroAndControlBytes, -1, "" },
                VinCase { "kline_whole_leading_run_dropped", kLine,
                          vinReply(kLine, std::string(1, '\0') + "G1JC5444R7252367"), true, true, "G1JC5444R7252367",
                          -1, "" },
                VinCase { "kline_third_message_of_another_infotype", kLine,
                          withByte(vinMessages({ 1, 2, 3, 4, 5 }), 15, 0x03), false, false, "", error,
                          "Invalid data received" },
                VinCase { "kline_number_zero", kLine, vinMessages({ 1, 2, 0, 4, 5 }), false, false, "", error,
                          "Invalid message number: 0" },
                VinCase { "kline_number_six", kLine, vinMessages({ 1, 2, 3, 4, 6 }), false, false, "", error,
                          "Invalid message number: 6" },
                VinCase { "kline_number_255", kLine, vinMessages({ 255, 2, 3, 4, 5 }), false, false, "", error,
                          "Invalid message number: 255" },
                VinCase { "kline_number_repeated", kLine, vinMessages({ 1, 2, 2, 4, 5 }), false, false, "", error,
                          "Repeated message number: 2" },
                VinCase { "kline_four_messages", kLine, vinMessages({ 1, 2, 3, 4 }), false, false, "", error,
                          "Invalid number of data bytes: 28" },
                VinCase { "kline_six_messages", kLine, vinMessages({ 1, 2, 3, 4, 5, 5 }), false, false, "", error,
                          "Invalid number of data bytes: 42" }),
        [](const testing::TestParamInfo<VinCase> &info) { return std::string(info.param.name); });

struct ModelYearCase
{
    const char *name;
    std::string vin;
    // Given by the case, so that the results do not change with the calendar.
    int currentYear;
    // 0 when the tenth character is no year code.
    int modelYear;
};

class ModelYear : public VinTest, public testing::WithParamInterface<ModelYearCase>
{
};

// Codes repeat every 30 years, so a code alone is ambiguous. The window ends one year after
// currentYear and spans 30 years: R can be 1994, 2024 or 2054, and with 2026 the window of 1998 to
// 2027 leaves 2024.
TEST_P(ModelYear, LatestYearOfTheCodeUpToNextYear)
{
    VehicleIdentificationNumber number;
    // Must stop the test on failure: without a stored VIN modelYear gives 0 as well, and the cases
    // without a year code would pass for the wrong reason.
    ASSERT_TRUE(number.parseResponse(can, 0x7E8, vinReply(can, GetParam().vin)));
    EXPECT_EQ(number.modelYear(Obd::Ecu(0x7E8, can, ""), GetParam().currentYear), GetParam().modelYear);
}

std::string withCode(char code)
{
    std::string number = vin;
    // Index 9 is the tenth character, the one that holds the year code. The rest of the VIN is not
    // adapted to it, and the decode accepts the result all the same.
    number[9] = code;
    return number;
}

// V is 1997 and one cycle later 2027, the last year allowed in 2026. W stays at 1998, as 2028 lies
// past the end. In 2050 the window is 2022 to 2051, so M has moved on to 2051 while N is still
// 2022. In 1995 it ends at 1996, so A is 1980, 30 years below 2010.
INSTANTIATE_TEST_SUITE_P(Codes, ModelYear,
                         testing::Values(ModelYearCase { "R_of_2024", vin, 2026, 2024 },
                                         // In 2026 the window runs from 1998 to 2027.
                                         ModelYearCase { "V_is_next_year", withCode('V'), 2026, 2027 },
                                         ModelYearCase { "W_is_the_oldest", withCode('W'), 2026, 1998 },
                                         ModelYearCase { "M_of_the_second_cycle", withCode('M'), 2026, 2021 },
                                         ModelYearCase { "Y", withCode('Y'), 2026, 2000 },
                                         ModelYearCase { "A", withCode('A'), 2026, 2010 },
                                         ModelYearCase { "L", withCode('L'), 2026, 2020 },
                                         ModelYearCase { "digit_9", withCode('9'), 2026, 2009 },
                                         ModelYearCase { "digit_1", withCode('1'), 2026, 2001 },
                                         // In 2019 the window is the table's own, 1991 to 2020.
                                         ModelYearCase { "L_next_year_in_2019", withCode('L'), 2019, 2020 },
                                         ModelYearCase { "M_in_2019", withCode('M'), 2019, 1991 },
                                         ModelYearCase { "M_next_year_in_2050", withCode('M'), 2050, 2051 },
                                         ModelYearCase { "N_in_2050", withCode('N'), 2050, 2022 },
                                         ModelYearCase { "A_before_the_table", withCode('A'), 1995, 1980 },
                                         ModelYearCase { "Z_no_code", withCode('Z'), 2026, 0 },
                                         ModelYearCase { "I_no_code", withCode('I'), 2026, 0 },
                                         ModelYearCase { "O_no_code", withCode('O'), 2026, 0 },
                                         ModelYearCase { "Q_no_code", withCode('Q'), 2026, 0 },
                                         ModelYearCase { "U_no_code", withCode('U'), 2026, 0 },
                                         ModelYearCase { "digit_0_no_code", withCode('0'), 2026, 0 },
                                         ModelYearCase { "lower_case_no_code", withCode('a'), 2026, 0 },
                                         ModelYearCase { "zero_byte_no_code", withCode('\0'), 2026, 0 }),
                         [](const testing::TestParamInfo<ModelYearCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(VinTest, ModelYearNeedsSeventeenCharacters)
{
    VehicleIdentificationNumber number;
    const Obd::Ecu ecu(0x10, kLine, "");
    // Four 00 bytes in front leave 16 characters.
    ASSERT_TRUE(number.parseResponse(kLine, 0x10, vinReply(kLine, std::string(1, '\0') + vin.substr(1))));
    // The 16 characters left have a 7 at index 9, which would read as 2007 if the length were not
    // taken into account.
    EXPECT_EQ(number.modelYear(ecu, 2026), 0);
    // Of these 18 characters the decode keeps 17, so the length is right again. The reply comes in
    // on CAN and is still found through the K-line Ecu, since both use id 0x10.
    ASSERT_TRUE(number.parseResponse(can, 0x10, vinReply(can, vin + "X")));
    EXPECT_EQ(number.modelYear(ecu, 2026), 2024);
    EXPECT_EQ(number.modelYear(Obd::Ecu(0x7E8, can, ""), 2026), 0);
    // This 2024 is the ECU id 0x7E8 in decimal, not the model year above.
    EXPECT_TRUE(logged(Obd::LL_WARN, "invalid ECU id 2024"));
}

TEST_F(VinTest, ModelYearOfTheLocalCalendarYear)
{
    VehicleIdentificationNumber number;
    const Obd::Ecu ecu(0x7E8, can, "");
    ASSERT_TRUE(number.parseResponse(can, 0x7E8, vinReply(can, withCode('M'))));
    // Read around the call, so that a new year between the two reads cannot fail the test.
    const int before = QDate::currentDate().year();
    // Without a year argument the current year is taken inside the call. M gives 2021 for current
    // years from 2020 to 2049 and 2051 from 2050 on.
    const int year = number.modelYear(ecu);
    const int after = QDate::currentDate().year();
    // The expected value comes from the overload with an explicit year, so no fixed year has to be
    // kept up to date here.
    EXPECT_TRUE(year == number.modelYear(ecu, before) || year == number.modelYear(ecu, after)) << year;
}

TEST_F(VinTest, EcusKeepTheirOwnVinUntilCleared)
{
    VehicleIdentificationNumber number;
    Bytes request;
    number.createRequest(can, request);
    // The parentheses keep the comma inside the braces from splitting the macro argument.
    EXPECT_EQ(request, (Bytes { 0x09, 0x02 }));
    EXPECT_EQ(number.responseTimeout(), 1200u);

    const Obd::Ecu ecu7e8(0x7E8, can, "");
    const Obd::Ecu ecu7e9(0x7E9, can, "");
    ASSERT_TRUE(number.parseResponse(can, 0x7E8, vinReply(can, vin)));
    // A different VIN from the first ECU's, so that a mix-up between the two would show.
    ASSERT_TRUE(number.parseResponse(can, 0x7E9, vinReply(can, withCode('W'))));
    EXPECT_EQ(number.vin(ecu7e8), vin);
    EXPECT_EQ(number.vin(ecu7e9), withCode('W'));

    number.clear();
    // After clear both ECUs count as never having answered. This call logs the warning for 2024
    // and the next one that for 2025, so both must come before the log checks.
    EXPECT_EQ(number.vin(ecu7e8), "");
    EXPECT_EQ(number.modelYear(ecu7e9, 2026), 0);
    EXPECT_TRUE(logged(Obd::LL_WARN, "invalid ECU id 2024"));
    EXPECT_TRUE(logged(Obd::LL_WARN, "invalid ECU id 2025"));

    // The object takes new replies after clear. 7E9 had code W before, which would give 1998, so
    // 2024 shows that the new VIN is in use.
    ASSERT_TRUE(number.parseResponse(can, 0x7E9, vinReply(can, vin)));
    EXPECT_EQ(number.vin(ecu7e9), vin);
    EXPECT_EQ(number.modelYear(ecu7e9, 2026), 2024);
}

} // namespace
