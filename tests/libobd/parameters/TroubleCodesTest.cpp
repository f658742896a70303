/*
 * Checks how diagnostic trouble codes are read out of raw reply bytes and how a request to clear
 * them is confirmed. Replies go in through parseResponse under an ECU id, and the tests read the
 * outcome back with an Ecu of the same id, through dtcs, cleared or anyCleared. CAN replies carry
 * a count byte before the code pairs, while K-line replies are seven-byte messages without one, so
 * there are cases for both layouts. Log records are looked up in the one shared TraceCapture,
 * which the fixture empties before each test so that records of earlier tests cannot satisfy a
 * check.
 */
#include "libobd/DtcReader.h"
#include "libobd/LogLevel.h"
#include "libobd/parameters/ClearTroubleCodes.h"
#include "libobd/parameters/PendingTroubleCodes.h"
#include "libobd/parameters/StoredTroubleCodes.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using VelomirTest::TraceCapture;

namespace {

const Obd::Protocol can = Obd::PROTOCOL_ISO_15765_4_11BIT;
const Obd::Protocol kLine = Obd::PROTOCOL_ISO_9141_2;
// The ids match the sender ids passed to parseResponse below. Log records print them in decimal,
// so 0x7E8 shows up there as 2024.
const Obd::Ecu ecu7e8(0x7E8, can, "CAN");
const Obd::Ecu ecu7e9(0x7E9, can, "CAN");

std::vector<std::string> codeTexts(const std::vector<Obd::Dtc> &dtcs)
{
    std::vector<std::string> texts;
    for (const Obd::Dtc &dtc : dtcs)
        texts.push_back(dtc.code());
    return texts;
}

// Starts from an empty list, so an ECU that never answered and an ECU without codes both give an
// empty result here. A test that must tell them apart calls dtcs itself.
std::vector<std::string> codesOf(const Obd::DtcParameter &parameter, const Obd::Ecu &ecu)
{
    std::vector<Obd::Dtc> dtcs;
    parameter.dtcs(ecu, dtcs);
    return codeTexts(dtcs);
}

class TroubleCodes : public testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
    bool logged(int level, const std::string &message) const
    {
        return TraceCapture::instance().contains(level, message);
    }
};

// One reply and what must come of it. The codes are compared even when result is false, since a
// refused reply can leave codes that were read before the fault.
struct CodesCase
{
    // Becomes part of the gtest name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char *name;
    Obd::Protocol protocol;
    Bytes reply;
    bool result;
    std::vector<std::string> codes;
    // Not looked at when record is empty; such cases carry -1.
    int level;
    // Empty when the log is not checked. It must not be null, because the test reads its first
    // character.
    const char *record;
};

class StoredCodesReply : public TroubleCodes, public testing::WithParamInterface<CodesCase>
{
};

TEST_P(StoredCodesReply, DecodesEveryCodeButTheFiller)
{
    Obd::StoredTroubleCodes stored;
    // Has to run before codesOf, as it fills the list that is then read back for the same ECU id.
    EXPECT_EQ(stored.parseResponse(GetParam().protocol, 0x7E8, GetParam().reply), GetParam().result);
    EXPECT_EQ(codesOf(stored, ecu7e8), GetParam().codes);
    if (*GetParam().record) {
        EXPECT_TRUE(logged(GetParam().level, GetParam().record))
                << testing::PrintToString(TraceCapture::instance().messages());
    }
}

// A code is two bytes. The top two bits choose P, C, B or U, the next two give the first digit and
// the other twelve are three hex digits: C1 23 starts with bits 11 00, so it is U0 followed by
// 123. On CAN the length must cover the count: count 2 needs 2 + 2 * 2 = 6 bytes, so four are
// refused. On the K line it must be a multiple of 7: 12 bytes are refused whole, whereas a wrong
// service byte in the second message leaves P0133 from the first.
INSTANTIATE_TEST_SUITE_P(
        Replies, StoredCodesReply,
        testing::Values(
                CodesCase { "can_two_codes",
                            can,
                            { 0x43, 0x02, 0x01, 0x33, 0x02, 0x44 },
                            true,
                            { "P0133", "P0244" },
                            Obd::LL_DEBUG,
                            "DTC count 2" },
                CodesCase { "can_no_code", can, { 0x43, 0x00 }, true, {}, Obd::LL_DEBUG, "DTC count 0" },
                CodesCase { "can_no_code_then_filler", can, { 0x43, 0x00, 0x00, 0x00 }, true, {}, -1, "" },
                CodesCase { "can_count_without_its_codes",
                            can,
                            { 0x43, 0x02, 0x01, 0x33 },
                            false,
                            {},
                            Obd::LL_ERROR,
                            "Invalid length: 4" },
                // Only 00 00 pads: a zero second byte does not make a pair filler.
                CodesCase { "can_codes_with_a_zero_low_byte",
                            can,
                            { 0x43, 0x04, 0x10, 0x00, 0x20, 0x00, 0x40, 0x00, 0xF0, 0x00 },
                            true,
                            { "P1000", "P2000", "C0000", "U3000" },
                            -1,
                            "" },
                CodesCase { "can_every_prefix",
                            can,
                            { 0x43, 0x03, 0x4A, 0xBC, 0xC1, 0x23, 0x81, 0x00 },
                            true,
                            { "C0ABC", "U0123", "B0100" },
                            -1,
                            "" },
                CodesCase { "kline_one_code_two_fillers",
                            kLine,
                            { 0x43, 0x01, 0x33, 0x00, 0x00, 0x00, 0x00 },
                            true,
                            { "P0133" },
                            -1,
                            "" },
                CodesCase { "kline_two_messages",
                            kLine,
                            { 0x43, 0x01, 0x33, 0x02, 0x44, 0x05, 0x00, 0x43, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00 },
                            true,
                            { "P0133", "P0244", "P0500", "P1000" },
                            -1,
                            "" },
                CodesCase { "kline_not_whole_messages",
                            kLine,
                            { 0x43, 0x01, 0x33, 0x00, 0x00, 0x00, 0x00, 0x43, 0x01, 0x34, 0x00, 0x00 },
                            false,
                            {},
                            Obd::LL_ERROR,
                            "Invalid length: 12" },
                CodesCase { "kline_second_message_of_another_service",
                            kLine,
                            { 0x43, 0x01, 0x33, 0x00, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
                            false,
                            { "P0133" },
                            Obd::LL_ERROR,
                            "Invalid data received" },
                CodesCase { "negative_response",
                            can,
                            { 0x7F, 0x03, 0x11 },
                            false,
                            {},
                            Obd::LL_ERROR,
                            "Signature mismatch" }),
        [](const testing::TestParamInfo<CodesCase> &info) { return std::string(info.param.name); });

} // namespace

TEST_F(TroubleCodes, CodesCarryTheirTableDescriptionAndSystem)
{
    Obd::StoredTroubleCodes stored;
    // 3F FF has the top bits 00 11, which give P3, and then FFF.
    ASSERT_TRUE(stored.parseResponse(can, 0x7E8, { 0x43, 0x02, 0x01, 0x33, 0x3F, 0xFF }));
    std::vector<Obd::Dtc> dtcs;
    stored.dtcs(ecu7e8, dtcs);
    // Stops the test on a wrong size, since the checks below index both elements.
    ASSERT_EQ(dtcs.size(), 2u);
    // Compared with the table instead of a fixed text, so rewording the table does not break the
    // test. The next check rules out that P0133 merely got the reserved text that P3FFF gets.
    EXPECT_EQ(dtcs[0].description(), Obd::DtcReader::instance().description("P0133"));
    EXPECT_NE(dtcs[0].description(), "ISO/SAE Reserved");
    EXPECT_EQ(dtcs[0].system(), "Powertrain");
    EXPECT_EQ(dtcs[1].code(), "P3FFF");
    EXPECT_EQ(dtcs[1].description(), "ISO/SAE Reserved");
}

TEST_F(TroubleCodes, RequestsAndSignatures)
{
    Obd::StoredTroubleCodes stored;
    Obd::PendingTroubleCodes pending;
    Obd::ClearTroubleCodes clear;
    Bytes request;
    stored.createRequest(can, request);
    EXPECT_EQ(request, Bytes { 0x03 });
    // Emptied between the calls so that each comparison sees the bytes of one request alone,
    // whether createRequest appends or replaces.
    request.clear();
    pending.createRequest(can, request);
    EXPECT_EQ(request, Bytes { 0x07 });
    request.clear();
    clear.createRequest(can, request);
    EXPECT_EQ(request, Bytes { 0x04 });
    EXPECT_EQ(stored.responseTimeout(), 1200u);

    // A positive reply starts with the request byte plus 0x40, so 07 is answered by 47. The same
    // list behind 43 answers service 03 and is refused below.
    EXPECT_TRUE(pending.parseResponse(can, 0x7E8, { 0x47, 0x01, 0x01, 0x33 }));
    EXPECT_EQ(codesOf(pending, ecu7e8), std::vector<std::string> { "P0133" });
    EXPECT_FALSE(pending.parseResponse(can, 0x7E9, { 0x43, 0x01, 0x01, 0x33 }));
}

TEST_F(TroubleCodes, EachEcuKeepsItsOwnLastList)
{
    Obd::StoredTroubleCodes stored;
    ASSERT_TRUE(stored.parseResponse(can, 0x7E8, { 0x43, 0x01, 0x01, 0x33 }));
    ASSERT_TRUE(stored.parseResponse(can, 0x7E9, { 0x43, 0x01, 0x02, 0x44 }));
    // Replaces the first list of 7E8 instead of adding to it, so P0133 is gone afterwards, while
    // the list of 7E9 is untouched.
    ASSERT_TRUE(stored.parseResponse(can, 0x7E8, { 0x43, 0x01, 0x05, 0x00 }));
    EXPECT_EQ(codesOf(stored, ecu7e8), std::vector<std::string> { "P0500" });
    EXPECT_EQ(codesOf(stored, ecu7e9), std::vector<std::string> { "P0244" });
    // A rejected reply empties the list all the same.
    EXPECT_FALSE(stored.parseResponse(can, 0x7E8, { 0x43 }));
    EXPECT_TRUE(codesOf(stored, ecu7e8).empty());
}

TEST_F(TroubleCodes, EcuThatNeverAnsweredLeavesTheCallersList)
{
    Obd::StoredTroubleCodes stored;
    // Filled beforehand, because an empty list could not show whether dtcs clears it when it knows
    // nothing of the ECU.
    std::vector<Obd::Dtc> dtcs { Obd::Dtc("P0001") };
    stored.dtcs(ecu7e8, dtcs);
    EXPECT_EQ(codeTexts(dtcs), std::vector<std::string> { "P0001" });
    EXPECT_TRUE(logged(Obd::LL_WARN, "invalid ECU id 2024"));
}

TEST_F(TroubleCodes, SystemNames)
{
    EXPECT_EQ(Obd::DtcParameter::systemName('P'), "Powertrain");
    EXPECT_EQ(Obd::DtcParameter::systemName('B'), "Body");
    EXPECT_EQ(Obd::DtcParameter::systemName('C'), "Chassis");
    EXPECT_EQ(Obd::DtcParameter::systemName('U'), "Network");
    // A letter outside the four code systems still gets a name, not an empty string.
    EXPECT_EQ(Obd::DtcParameter::systemName('X'), "Undefined");
}

namespace {

// One exchange as the transporter runs it: the request, then each answering ECU's reply.
void clearExchange(Obd::ClearTroubleCodes &clear, const std::vector<std::pair<unsigned, Bytes>> &replies)
{
    // The request bytes and the results of parseResponse are dropped here: the callers judge an
    // exchange through cleared and anyCleared. createRequest runs even when no reply follows.
    Bytes request;
    clear.createRequest(can, request);
    for (const auto &reply : replies)
        clear.parseResponse(can, reply.first, reply.second);
}

} // namespace

TEST_F(TroubleCodes, ClearIsConfirmedByTheSingleByte44)
{
    Obd::ClearTroubleCodes clear;
    // Asking before any reply gives false, the same as a refusal; only the warning tells the two
    // apart.
    EXPECT_FALSE(clear.cleared(ecu7e8));
    EXPECT_TRUE(logged(Obd::LL_WARN, "invalid ECU id 2024"));
    // 7E8 sends exactly the confirming byte. 7E9 adds a 00, and that extra byte is enough to make
    // its reply fail.
    clearExchange(clear, { { 0x7E8, { 0x44 } }, { 0x7E9, { 0x44, 0x00 } } });
    EXPECT_TRUE(clear.cleared(ecu7e8));
    EXPECT_FALSE(clear.cleared(ecu7e9));
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Failed to parse response"));
    // One confirming ECU is enough, although 7E9 failed.
    EXPECT_TRUE(clear.anyCleared());
}

TEST_F(TroubleCodes, ClearRefusedByEveryEcuIsNoSuccess)
{
    Obd::ClearTroubleCodes clear;
    // Starts with a success, so that the false results below cannot simply be the state of a new
    // object.
    clearExchange(clear, { { 0x7E8, { 0x44 } } });
    ASSERT_TRUE(clear.anyCleared());
    // 7F 04 22: conditions not correct (the engine runs). An earlier confirmation does not carry over.
    clearExchange(clear, { { 0x7E8, { 0x7F, 0x04, 0x22 } }, { 0x7E9, { 0x7F, 0x04, 0x22 } } });
    EXPECT_FALSE(clear.anyCleared());
    EXPECT_FALSE(clear.cleared(ecu7e8));
    EXPECT_FALSE(clear.cleared(ecu7e9));
    // No answer at all: nothing confirmed either.
    clearExchange(clear, {});
    EXPECT_FALSE(clear.anyCleared());
}
