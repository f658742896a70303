/*
 * Tests how a request travels to the adapter and how the reply text comes back as bytes per ECU.
 * ObdTransporter::execute takes a driver through a proxy, sends the parameter's request as hex,
 * cuts the reply into messages and hands them to the parameter in ascending ECU id. Canned replies
 * check that path without an adapter, splitReply is also called directly for texts with line ends,
 * and the last group runs the real driver against a simulator. Log messages go to one shared
 * TraceCapture, so the fixtures clear it before a test starts.
 */
#include "libobd/ObdTransporter.h"
#include "libobd/Connection.h"
#include "libobd/ElmScantool.h"
#include "libobd/IObdProxy.h"
#include "libobd/LogLevel.h"
#include "libobd/ObdParameter.h"
#include "libobd/parameters/StoredTroubleCodes.h"
#include "tests/support/DriverProxy.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/StubScantool.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Obd::ObdTransporter;
using Obd::Protocol;
using VelomirTest::bytes;
using VelomirTest::DriverProxy;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::StubScantool;
using VelomirTest::text;
using VelomirTest::TraceCapture;
using Row = ElmScript::Row;

namespace {

// Reply text as the driver hands it over: blanks removed, line ends kept.
Bytes replyText(std::string reply)
{
    // Blanks in the tables are only for reading, so "7E8 06" becomes "7E806" and "NO DATA" becomes
    // "NODATA". A '\n' stays, because splitReply treats it as the border between frames or
    // messages.
    reply.erase(std::remove(reply.begin(), reply.end(), ' '), reply.end());
    return bytes(reply);
}

// A driver that answers every exchange with one fixed reply text and notes each request, for the parsing seam
// of execute. The end-to-end tests below use the real driver against the simulator.
class CannedScantool : public StubScantool
{
public:
    // The request and its timeout are noted before the stub decides the outcome, so an exchange
    // that fails is counted as well. An empty list therefore proves that execute gave up before it
    // sent anything.
    bool answer(const Bytes &request, Bytes &response, int timeoutMs) override
    {
        requests.push_back(text(request));
        timeouts.push_back(timeoutMs);
        return StubScantool::answer(request, response, timeoutMs);
    }

    std::vector<std::string> requests;
    // Filled in step with requests: entry i holds the timeout that went with request i.
    std::vector<int> timeouts;
};

// Records what the transporter hands over, ECU by ECU.
class RecordingParameter : public Obd::ObdParameter
{
public:
    // An arbitrary but recognisable value; the first execute test expects exactly this number to
    // arrive at the driver.
    unsigned int responseTimeout() const override { return 1500; }

    // A vector of pairs rather than a map, so that the order of the calls and a second call for
    // the same ECU would both show up in a comparison.
    std::vector<std::pair<unsigned, Bytes>> calls;
    // Ids for which decodeResponse reports failure. It is empty by default, which accepts whatever
    // arrives.
    std::set<unsigned> rejected;

protected:
    // Supplies raw bytes, not text. The transporter turns 01 00 into the four characters "0100",
    // which is also the key of the simulator rows further down.
    void buildRequest(Bytes &request) override
    {
        request.push_back(0x01);
        request.push_back(0x00);
    }
    void buildSignature(Bytes &) override { }
    // The call is recorded before the verdict is given, so the bytes of a rejected ECU still
    // appear in calls.
    bool decodeResponse(unsigned int ecuId, const Bytes &response) override
    {
        calls.emplace_back(ecuId, response);
        return rejected.count(ecuId) == 0;
    }
};

using Calls = std::vector<std::pair<unsigned, Bytes>>;

// A new object is built for each test, so requests, calls and the lock count start from nothing.
// Only the trace is shared between tests and needs clearing by hand.
class TransporterTest : public testing::Test
{
protected:
    // Without this, a message left by an earlier test could satisfy logged() in a later one.
    void SetUp() override { TraceCapture::instance().clear(); }

    bool logged(int level, const std::string &message) const
    {
        return TraceCapture::instance().contains(level, message);
    }

    CannedScantool scantool;
    // Takes the address of scantool and must stay declared after it: members are built in order of
    // declaration and destroyed in reverse, so the proxy does not outlive its driver.
    DriverProxy proxy { &scantool };
    RecordingParameter parameter;
};

} // namespace

// Each byte gives exactly two digits, so 0x0A must come out as "0A" and not "A". A lost leading
// zero would shift the digits after it and change the request.
TEST(HexText, BytesToUpperCaseDigits)
{
    EXPECT_EQ(text(Obd::bytesToHex({ 0x0A, 0xFF })), "0AFF");
    EXPECT_EQ(text(Obd::bytesToHex({ 0x01, 0x0C })), "010C");
    EXPECT_TRUE(Obd::bytesToHex({}).empty());
}

struct HexCase
{
    // Becomes the last part of the generated test name, so it may hold only letters, digits and
    // underscores and must not repeat within its table. The other two tables follow the same rule.
    const char *name;
    const char *text;
    Bytes bytes;
};

class HexToBytes : public testing::TestWithParam<HexCase>
{
};

// The input is consumed two characters at a time, whether or not they are digits. The cases fix
// what happens to a pair that is incomplete or only partly readable.
TEST_P(HexToBytes, PairsReadLikeAHexStream)
{
    EXPECT_EQ(Obd::hexToBytes(bytes(GetParam().text)), GetParam().bytes);
}

// Traced by pairs: "7E8" gives 7E and the lone 8 is dropped. " A0B" is read as " A" and "0B",
// where the blank is skipped, giving 0A 0B. In "4G" reading stops at G and keeps 04. In "..41" the
// first pair has no digit and still yields a byte, 00, followed by 41. Malformed text therefore
// gives altered bytes rather than an error, and callers have to validate it themselves.
INSTANTIATE_TEST_SUITE_P(
        Texts, HexToBytes,
        testing::Values(HexCase { "odd_last_character_ignored", "7E8", { 0x7E } }, HexCase { "empty", "", {} },
                        HexCase { "lower_case", "beef", { 0xBE, 0xEF } },
                        HexCase { "leading_blank", " A0B", { 0x0A, 0x0B } },
                        HexCase { "stops_at_non_digit", "4G", { 0x04 } },
                        HexCase { "no_digit_gives_zero", "..41", { 0x00, 0x41 } },
                        HexCase { "round_trip", "4100BE3FA813", { 0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13 } }),
        [](const testing::TestParamInfo<HexCase> &info) { return std::string(info.param.name); });

// Follows one exchange from the request bytes to the protocol stored in the parameter.
TEST_F(TransporterTest, SendsTheRequestAsHexWithTheParameterTimeoutUnderTheExchangeLock)
{
    // 7E8 is the ECU id, 06 the number of data bytes, 41 to 13 those six bytes, and the final 00
    // fills the frame.
    scantool.reply = replyText("7E8 06 41 00 BE 3F A8 13 00");
    EXPECT_EQ(ObdTransporter::execute(&proxy, &parameter), ObdTransporter::TR_OK);
    // Comparing the whole list also proves that the request went out exactly once.
    EXPECT_EQ(scantool.requests, std::vector<std::string> { "0100" });
    EXPECT_EQ(scantool.timeouts, std::vector<int> { 1500 });
    // One lock for the whole call: request and reply belong together, and another user of the same
    // driver must not get in between them.
    EXPECT_EQ(proxy.locks, 1);
    // The parameter learns the protocol from the transporter; nothing in this test sets it on the
    // parameter directly.
    EXPECT_EQ(parameter.protocol(), Obd::PROTOCOL_ISO_15765_4_11BIT);
}

// Covers the two ways a driver can be unusable: present but not initialised, and absent from the
// proxy. Both give TR_ERROR, which keeps them apart from a vehicle that stays silent.
TEST_F(TransporterTest, WithoutAUsableDriverNothingIsSent)
{
    scantool.initialized = false;
    EXPECT_EQ(ObdTransporter::execute(&proxy, &parameter), ObdTransporter::TR_ERROR);
    // A proxy without a driver must be noticed before the pointer is used.
    DriverProxy closed(nullptr);
    EXPECT_EQ(ObdTransporter::execute(&closed, &parameter), ObdTransporter::TR_ERROR);
    EXPECT_TRUE(scantool.requests.empty());
    EXPECT_TRUE(parameter.calls.empty());
}

// Silence is reported as TR_NO_DATA and not as TR_ERROR, and the parameter is not called with an
// empty response.
TEST_F(TransporterTest, EmptyReplyIsNoData)
{
    EXPECT_EQ(ObdTransporter::execute(&proxy, &parameter), ObdTransporter::TR_NO_DATA);
    EXPECT_TRUE(parameter.calls.empty());
    // A search announcement alone is no answer either.
    scantool.reply = bytes("SEARCHING...");
    // Once the announcement is removed nothing is left, so this ends like the silent case instead
    // of failing on an unreadable ECU id.
    EXPECT_EQ(ObdTransporter::execute(&proxy, &parameter), ObdTransporter::TR_NO_DATA);
}

// With headers on, the protocol decides how wide the ECU id is, so a reply cannot be cut up
// without it. Unlike the unusable driver above, this is found only after the exchange, hence one
// recorded request.
TEST_F(TransporterTest, HeadersOnWithAnUnknownProtocolFailsAfterSending)
{
    scantool.vehicleProtocol = Obd::PROTOCOL_UNKNOWN;
    scantool.reply = replyText("7E8 06 41 00 BE 3F A8 13 00");
    EXPECT_EQ(ObdTransporter::execute(&proxy, &parameter), ObdTransporter::TR_ERROR);
    EXPECT_EQ(scantool.requests.size(), 1u);
    EXPECT_TRUE(parameter.calls.empty());
}

// A refusal by the parameter concerns one ECU only. It is logged, the remaining ECUs are still
// served and the result stays TR_OK; broken framing, in contrast, ends the call with TR_ERROR.
TEST_F(TransporterTest, RejectedEcuIsLoggedAndTheOthersStillGetTheirBytes)
{
    // 7E9 answers first on purpose, so the expected order below can only come from sorting by id.
    // Length 03 keeps 41 00 plus one byte and leaves the four zeros out.
    scantool.reply = replyText("7E9 03 41 00 98 00 00 00 00 7E8 03 41 00 BE 00 00 00 00");
    parameter.rejected = { 0x7E8 };
    EXPECT_EQ(ObdTransporter::execute(&proxy, &parameter), ObdTransporter::TR_OK);
    EXPECT_EQ(parameter.calls, (Calls { { 0x7E8, { 0x41, 0x00, 0xBE } }, { 0x7E9, { 0x41, 0x00, 0x98 } } }));
    // The log prints the id in decimal: 0x7E8 is 7 * 256 + 14 * 16 + 8 = 2024.
    EXPECT_TRUE(logged(Obd::LL_DEBUG, "Invalid data received for 2024"));
}

namespace {

// One reply text with everything execute should do with it: the result, the calls to the parameter
// and, where it matters, one log message.
struct SplitCase
{
    const char *name;
    Protocol protocol;
    // When false, the text carries no ids, and the whole reply is expected as one message under
    // ECU 0.
    bool headers;
    const char *reply;
    int result;
    // Checked for failing replies too. It is not always empty then, since an ECU served before the
    // failure keeps its call.
    Calls calls;
    // Read only when record is not empty; -1 marks the rows without a log check.
    int level;
    // An empty text means that no log message is checked, not that none may be written.
    const char *record;
};

// TransporterTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in testing::Test a second time.
class TransporterSplit : public TransporterTest, public testing::WithParamInterface<SplitCase>
{
};

// The calls show the order of work. An unreadable piece anywhere, such as a stray "7E" after a
// good frame, leaves the parameter without any call, so cutting up comes first. An incomplete
// multi-frame message is noticed only when its ECU's turn comes: if 7E8 is incomplete nobody is
// served, but if 7E9 is, 7E8 has already had its bytes.
TEST_P(TransporterSplit, RepliesArriveOneEcuAtATimeInAscendingId)
{
    scantool.vehicleProtocol = GetParam().protocol;
    scantool.headers = GetParam().headers;
    scantool.reply = replyText(GetParam().reply);
    EXPECT_EQ(ObdTransporter::execute(&proxy, &parameter), GetParam().result);
    EXPECT_EQ(parameter.calls, GetParam().calls);
    // Tests the first character, which is the terminator in an empty text.
    if (*GetParam().record) {
        EXPECT_TRUE(logged(GetParam().level, GetParam().record))
                << testing::PrintToString(TraceCapture::instance().messages());
    }
}

// The id takes three hex digits, an odd number, so the frame bytes after it do not start on an
// even position of the text. The id has to be cut off before the rest can be read in pairs.
const Protocol can11 = Obd::PROTOCOL_ISO_15765_4_11BIT;
// The id takes eight hex digits, of which 29 bits count. The top three bits of the first byte are
// dropped: F8 is 1111 1000, which leaves 1 1000 or 18, so F8DAF110 is the same ECU as 18DAF110.
const Protocol can29 = Obd::PROTOCOL_ISO_15765_4_29BIT;
// The header is three bytes with the ECU id in the third, and the last byte of a message is the
// checksum, which is not passed on. No byte gives the length, so in text that runs together the
// next message can only be guessed from another header.
const Protocol iso9141 = Obd::PROTOCOL_ISO_9141_2;
// The low six bits of the first byte give the data length, so messages can be cut without
// guessing. In 83 F1 10 41 00 01 C6 the length is 3, the ECU is 10, the data is 41 00 01 and C6 is
// the checksum. The top two bits may differ: C3, logged as 195, still gives length 3.
const Protocol kwp = Obd::PROTOCOL_ISO_14230_4;
// Split like ISO 9141-2, with the ECU id in the third byte and a checksum at the end. The rows use
// both 41 6B and 48 6B as the first two header bytes.
const Protocol j1850 = Obd::PROTOCOL_SAE_J1850;
const int ok = ObdTransporter::TR_OK;
const int error = ObdTransporter::TR_ERROR;
// The data of a single frame of length 06, without id, length byte and filling. pids7e9 is its
// counterpart for the second ECU and differs in content, so mixed-up ECUs would be noticed.
const Bytes pids7e8 { 0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13 };
const Bytes pids7e9 { 0x41, 0x00, 0x98, 0x3B, 0x00, 0x11 };
// 49 02 01 31 ... 46: a 20-byte answer in three frames.
const Bytes vin20 { 0x49, 0x02, 0x01, 0x31, 0x47, 0x31, 0x32, 0x33, 0x34, 0x35,
                    0x36, 0x37, 0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46 };
// A 20-byte answer as three frames: 10 14 opens it with length 0x014 = 20 and six data bytes, then
// 21 and 22 bring seven each, 6 + 7 + 7 = 20. The id must be a string literal, since the text is
// built by joining adjacent literals.
#define VIN_FRAMES(id) id " 10 14 49 02 01 31 47 31 " id " 21 32 33 34 35 36 37 38 " id " 22 39 41 42 43 44 45 46 "

// The duplicate frame row carries 6 + 7 + 7 = 20 bytes, just what its first frame announces, so
// only the repeated sequence number 1 where 2 is due gives it away. In "Not enough data: 2 vs 4",
// two bytes follow the header while length 3 plus the checksum needs four. Two ISO 9141-2 messages
// count as multiline when the id in the second header is the same, and as multi ECU when it
// differs. A header with nothing behind it is logged and skipped, and the result stays TR_OK.
INSTANTIATE_TEST_SUITE_P(
        Replies, TransporterSplit,
        testing::Values(
                SplitCase { "headers_off_whole_reply_is_ecu_0",
                            can11,
                            false,
                            "41 00 BE 3F A8 13",
                            ok,
                            { { 0, pids7e8 } },
                            -1,
                            "" },
                SplitCase { "headers_off_search_announcement_removed",
                            can11,
                            false,
                            "SEARCHING... 41 00 BE 3F A8 13",
                            ok,
                            { { 0, pids7e8 } },
                            -1,
                            "" },
                SplitCase { "can11_single_frame",
                            can11,
                            true,
                            "7E8 06 41 00 BE 3F A8 13 00",
                            ok,
                            { { 0x7E8, pids7e8 } },
                            -1,
                            "" },
                SplitCase { "can11_first_answer_after_a_search",
                            can11,
                            true,
                            "SEARCHING... 7E8 06 41 00 BE 3F A8 13 00",
                            ok,
                            { { 0x7E8, pids7e8 } },
                            -1,
                            "" },
                SplitCase { "can11_two_ecus_higher_id_first",
                            can11,
                            true,
                            "7E9 06 41 00 98 3B 00 11 00 7E8 06 41 00 BE 3F A8 13 00",
                            ok,
                            { { 0x7E8, pids7e8 }, { 0x7E9, pids7e9 } },
                            -1,
                            "" },
                SplitCase { "can11_unpadded_frames",
                            can11,
                            true,
                            "7E9 06 41 00 98 3B 00 11 7E8 06 41 00 BE 3F A8 13",
                            ok,
                            { { 0x7E8, pids7e8 }, { 0x7E9, pids7e9 } },
                            -1,
                            "" },
                SplitCase { "can29_single_frame",
                            can29,
                            true,
                            "18DAF110 06 41 00 88 18 00 10",
                            ok,
                            { { 0x18DAF110, { 0x41, 0x00, 0x88, 0x18, 0x00, 0x10 } } },
                            -1,
                            "" },
                SplitCase { "can29_top_bits_of_the_first_byte_dropped",
                            can29,
                            true,
                            "F8DAF110 02 41 00 00 00 00 00 00",
                            ok,
                            { { 0x18DAF110, { 0x41, 0x00 } } },
                            -1,
                            "" },
                SplitCase { "can11_multi_frame", can11, true, VIN_FRAMES("7E8"), ok, { { 0x7E8, vin20 } }, -1, "" },
                SplitCase { "can11_two_ecus_frames_interleaved",
                            can11,
                            true,
                            "7E9 10 14 49 02 01 31 47 31 7E8 10 14 49 02 01 31 47 31 7E8 21 32 33 34 35 36 37 38 "
                            "7E9 21 32 33 34 35 36 37 38 7E9 22 39 41 42 43 44 45 46 7E8 22 39 41 42 43 44 45 46",
                            ok,
                            { { 0x7E8, vin20 }, { 0x7E9, vin20 } },
                            -1,
                            "" },
                SplitCase { "can29_multi_frame",
                            can29,
                            true,
                            VIN_FRAMES("18DAF111"),
                            ok,
                            { { 0x18DAF111, vin20 } },
                            -1,
                            "" },
                SplitCase { "can11_lower_ecu_incomplete",
                            can11,
                            true,
                            "7E8 10 14 49 02 01 31 47 31 7E9 06 41 00 98 3B 00 11 00",
                            error,
                            {},
                            Obd::LL_DEBUG,
                            "Invalid data received for 2024" },
                SplitCase { "can11_higher_ecu_incomplete",
                            can11,
                            true,
                            "7E9 10 14 49 02 01 31 47 31 7E8 06 41 00 BE 3F A8 13 00",
                            error,
                            { { 0x7E8, pids7e8 } },
                            Obd::LL_DEBUG,
                            "Invalid data received for 2025" },
                SplitCase { "can11_duplicate_consecutive_frame",
                            can11,
                            true,
                            "7E8 10 14 49 02 01 31 47 31 7E8 21 32 33 34 35 36 37 38 7E8 21 32 33 34 35 36 37 38",
                            error,
                            {},
                            Obd::LL_ERROR,
                            "Failed to extract message payload" },
                SplitCase { "can11_consecutive_frames_swapped",
                            can11,
                            true,
                            "7E8 10 14 49 02 01 31 47 31 7E8 22 39 41 42 43 44 45 46 7E8 21 32 33 34 35 36 37 38",
                            error,
                            {},
                            Obd::LL_ERROR,
                            "Failed to parse message payload" },
                SplitCase { "can11_truncated_identifier",
                            can11,
                            true,
                            "7E8 06 41 00 BE 3F A8 13 00 7E",
                            error,
                            {},
                            Obd::LL_ERROR,
                            "Failed to extract ECU id" },
                SplitCase { "can11_identifier_not_hex",
                            can11,
                            true,
                            "NO DATA",
                            error,
                            {},
                            Obd::LL_ERROR,
                            "Failed to extract ECU id" },
                SplitCase { "can29_truncated_identifier",
                            can29,
                            true,
                            "18DAF1",
                            error,
                            {},
                            Obd::LL_ERROR,
                            "Failed to extract ECU id" },
                SplitCase { "kwp_one_message",
                            kwp,
                            true,
                            "83 F1 10 41 00 01 C6",
                            ok,
                            { { 0x10, { 0x41, 0x00, 0x01 } } },
                            -1,
                            "" },
                SplitCase { "kwp_after_bus_init",
                            kwp,
                            true,
                            "BUS INIT: ...OK 83 F1 10 41 00 01 C6",
                            ok,
                            { { 0x10, { 0x41, 0x00, 0x01 } } },
                            -1,
                            "" },
                SplitCase { "kwp_two_ecus_and_two_messages",
                            kwp,
                            true,
                            "83 F1 18 41 00 02 C7 83 F1 10 41 00 01 C6 83 F1 18 41 01 03 C9",
                            ok,
                            { { 0x10, { 0x41, 0x00, 0x01 } }, { 0x18, { 0x41, 0x00, 0x02, 0x41, 0x01, 0x03 } } },
                            -1,
                            "" },
                SplitCase { "kwp_other_addressing_bits_still_used",
                            kwp,
                            true,
                            "C3 F1 10 41 00 01 C6",
                            ok,
                            { { 0x10, { 0x41, 0x00, 0x01 } } },
                            Obd::LL_DEBUG,
                            "Invalid header bit: 195" },
                SplitCase { "kwp_two_stray_bytes_after_a_message",
                            kwp,
                            true,
                            "83 F1 10 41 00 01 C6 83 F1",
                            error,
                            {},
                            -1,
                            "" },
                SplitCase { "kwp_shorter_than_its_length_byte",
                            kwp,
                            true,
                            "83 F1 10 41 00",
                            error,
                            {},
                            Obd::LL_ERROR,
                            "Not enough data: 2 vs 4" },
                SplitCase { "iso9141_multiline",
                            iso9141,
                            true,
                            "48 6B 10 41 00 BE 3F A8 13 C4 48 6B 10 41 01 00 00 00 00 2F",
                            ok,
                            { { 0x10, { 0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13, 0x41, 0x01, 0x00, 0x00, 0x00, 0x00 } } },
                            Obd::LL_DEBUG,
                            "Guessing response to be multiline" },
                SplitCase { "iso9141_multi_ecu",
                            iso9141,
                            true,
                            "48 6B 18 41 00 98 3B 00 11 C4 48 6B 10 41 00 BE 3F A8 13 C4",
                            ok,
                            { { 0x10, pids7e8 }, { 0x18, pids7e9 } },
                            Obd::LL_DEBUG,
                            "Guessing response to be multi ECU" },
                SplitCase { "iso9141_after_bus_init",
                            iso9141,
                            true,
                            "BUS INIT: ...OK 48 6B 10 41 00 BE 3F A8 13 C4",
                            ok,
                            { { 0x10, pids7e8 } },
                            -1,
                            "" },
                SplitCase { "j1850_one_message",
                            j1850,
                            true,
                            "41 6B 10 41 00 BE 3F A8 13 C4",
                            ok,
                            { { 0x10, pids7e8 } },
                            -1,
                            "" },
                SplitCase { "iso9141_header_without_message",
                            iso9141,
                            true,
                            "48 6B 10",
                            ok,
                            {},
                            Obd::LL_DEBUG,
                            "Empty message from 16" },
                SplitCase { "iso9141_header_repeated_at_once",
                            iso9141,
                            true,
                            "48 6B 10 48 6B 10 41 00 BE 3F A8 13 C4",
                            ok,
                            { { 0x10, pids7e8 } },
                            Obd::LL_DEBUG,
                            "Empty message from 16" },
                SplitCase { "iso9141_fewer_bytes_than_a_header", iso9141, true, "48 6B", error, {}, -1, "" }),
        [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

using Messages = std::map<unsigned int, Bytes>;

// Reply texts as the adapter prints them: '\n' ends a line, blanks for reading.
struct LinesCase
{
    const char *name;
    Protocol protocol;
    bool headers;
    const char *reply;
    // The return value of splitReply. True does not promise any message: a status line alone, or a
    // header without data, gives true with an empty map.
    bool split;
    // Compared after failures as well. When 7E9 lacks its last frame, the finished entry of 7E8
    // remains, because messages are put together in ascending id; a malformed line leaves the map
    // empty, even after a good line. Callers must look at the return value before using the map.
    Messages messages;
};

// Needs neither driver nor trace, since splitReply is a free function whose outcome lies in its
// return value and its map.
class ReplySplit : public testing::TestWithParam<LinesCase>
{
};

// The same splitting as in TransporterSplit, one level lower and with line ends in the text. A
// line end settles where a frame stops, so filling bytes and header-like data need no guessing.
TEST_P(ReplySplit, EachLineIsOneFrameOrMessage)
{
    // A leftover entry that no row expects. It must be gone after the call, on success and on
    // failure, which proves that splitReply empties the map instead of adding to it.
    Messages messages { { 0x99, { 0x01 } } };
    EXPECT_EQ(Obd::splitReply(GetParam().protocol, GetParam().headers, replyText(GetParam().reply), messages),
              GetParam().split);
    EXPECT_EQ(messages, GetParam().messages);
}

// The frames of VIN_FRAMES with a line end between them and none after the last, so the end of the
// text has to close the final frame too.
#define VIN_LINES(id) id " 10 14 49 02 01 31 47 31\n" id " 21 32 33 34 35 36 37 38\n" id " 22 39 41 42 43 44 45 46"

// 43 | 48 6B | 00 00 | 00 00: mode 03, the code C086B and two empty places, behind the header 48 6B 10 and
// followed by the checksum.
const Bytes codeLikeAHeader { 0x43, 0x48, 0x6B, 0x00, 0x00, 0x00, 0x00 };
// Its last byte, 4A, also serves as filling in some rows. In 03 41 0D 4A 4A 4A 4A 4A only the
// length byte tells that the data ends at the first 4A; looking for a known filling value would
// not.
const Bytes speed4a { 0x41, 0x0D, 0x4A };

// The CAN rows vary the filling and the line ends, and the length byte alone should decide what
// counts as data. In the ISO 9141-2 and J1850 rows, a line of 11 bytes stays one message even when
// 48 6B 18 occurs inside it, while a line of 20 bytes without line ends is cut into two messages
// of 10. For KWP, 87 announces seven data bytes, so the 87 F1 10 among them is not taken for a new
// header. Several messages of one ECU are joined in the order they arrive.
INSTANTIATE_TEST_SUITE_P(
        Replies, ReplySplit,
        testing::Values(
                LinesCase {
                        "can11_padded_00", can11, true, "7E8 06 41 00 BE 3F A8 13 00", true, { { 0x7E8, pids7e8 } } },
                LinesCase {
                        "can11_padded_aa", can11, true, "7E8 03 41 0D 4A AA AA AA AA", true, { { 0x7E8, speed4a } } },
                LinesCase {
                        "can11_padded_ff", can11, true, "7E8 03 41 0D 4A FF FF FF FF", true, { { 0x7E8, speed4a } } },
                LinesCase {
                        "can11_padded_55", can11, true, "7E8 06 41 00 BE 3F A8 13 55", true, { { 0x7E8, pids7e8 } } },
                LinesCase {
                        "can11_padded_cc", can11, true, "7E8 03 41 0D 4A CC CC CC CC", true, { { 0x7E8, speed4a } } },
                LinesCase { "can11_padding_repeats_the_last_data_byte",
                            can11,
                            true,
                            "7E8 03 41 0D 4A 4A 4A 4A 4A",
                            true,
                            { { 0x7E8, speed4a } } },
                LinesCase { "can11_padded_short_of_eight_bytes",
                            can11,
                            true,
                            "7E8 03 41 0D 4A 4A 4A",
                            true,
                            { { 0x7E8, speed4a } } },
                LinesCase { "can11_unpadded", can11, true, "7E8 03 41 0D 4A", true, { { 0x7E8, speed4a } } },
                LinesCase { "can29_padded_55",
                            can29,
                            true,
                            "18DAF110 03 41 0D 4A 55 55 55 55",
                            true,
                            { { 0x18DAF110, speed4a } } },
                LinesCase { "can29_padding_repeats_the_last_data_byte",
                            can29,
                            true,
                            "18DAF110 03 41 0D 4A 4A 4A 4A 4A",
                            true,
                            { { 0x18DAF110, speed4a } } },
                LinesCase { "can11_two_ecus_padded_differently",
                            can11,
                            true,
                            "7E9 06 41 00 98 3B 00 11 CC\n7E8 06 41 00 BE 3F A8 13 55",
                            true,
                            { { 0x7E8, pids7e8 }, { 0x7E9, pids7e9 } } },
                LinesCase { "can11_multi_frame", can11, true, VIN_LINES("7E8"), true, { { 0x7E8, vin20 } } },
                LinesCase { "can29_multi_frame", can29, true, VIN_LINES("18DAF111"), true, { { 0x18DAF111, vin20 } } },
                LinesCase { "can11_two_ecus_frames_interleaved",
                            can11,
                            true,
                            "7E9 10 14 49 02 01 31 47 31\n7E8 10 14 49 02 01 31 47 31\n7E8 21 32 33 34 35 36 37 38\n"
                            "7E9 21 32 33 34 35 36 37 38\n7E9 22 39 41 42 43 44 45 46\n7E8 22 39 41 42 43 44 45 46",
                            true,
                            { { 0x7E8, vin20 }, { 0x7E9, vin20 } } },
                LinesCase { "can11_single_frame_among_the_frames_of_another_ecu",
                            can11,
                            true,
                            "7E9 10 14 49 02 01 31 47 31\n7E8 06 41 00 BE 3F A8 13 55\n7E9 21 32 33 34 35 36 37 38\n"
                            "7E9 22 39 41 42 43 44 45 46",
                            true,
                            { { 0x7E8, pids7e8 }, { 0x7E9, vin20 } } },
                LinesCase { "can11_missing_consecutive_frame_of_the_lower_ecu",
                            can11,
                            true,
                            "7E8 10 14 49 02 01 31 47 31\n7E8 21 32 33 34 35 36 37 38\n7E9 06 41 00 98 3B 00 11 55",
                            false,
                            {} },
                LinesCase { "can11_missing_consecutive_frame_of_the_higher_ecu",
                            can11,
                            true,
                            "7E9 10 14 49 02 01 31 47 31\n7E9 21 32 33 34 35 36 37 38\n7E8 06 41 00 BE 3F A8 13 55",
                            false,
                            { { 0x7E8, pids7e8 } } },
                LinesCase { "can11_after_a_search",
                            can11,
                            true,
                            "SEARCHING...\n7E8 06 41 00 BE 3F A8 13 55",
                            true,
                            { { 0x7E8, pids7e8 } } },
                LinesCase { "can11_status_line_alone", can11, true, "SEARCHING...", true, {} },
                // Without line ends: frames run together are told apart as before, and what is left at the end
                // of the line, no longer than a frame, is the last frame.
                LinesCase { "can11_no_line_ends_two_ecus",
                            can11,
                            true,
                            "7E9 06 41 00 98 3B 00 11 00 7E8 06 41 00 BE 3F A8 13 00",
                            true,
                            { { 0x7E8, pids7e8 }, { 0x7E9, pids7e9 } } },
                LinesCase { "can11_no_line_ends_last_frame_padded_55",
                            can11,
                            true,
                            "7E9 06 41 00 98 3B 00 11 AA 7E8 06 41 00 BE 3F A8 13 55",
                            true,
                            { { 0x7E8, pids7e8 }, { 0x7E9, pids7e9 } } },
                LinesCase { "can11_no_line_ends_unpadded",
                            can11,
                            true,
                            "7E9 06 41 00 98 3B 00 11 7E8 06 41 00 BE 3F A8 13",
                            true,
                            { { 0x7E8, pids7e8 }, { 0x7E9, pids7e9 } } },
                LinesCase { "can29_no_line_ends_unpadded",
                            can29,
                            true,
                            "18DAF118 03 41 0D 4A 18DAF110 06 41 00 BE 3F A8 13",
                            true,
                            { { 0x18DAF110, pids7e8 }, { 0x18DAF118, speed4a } } },
                LinesCase { "can11_no_line_ends_multi_frame",
                            can11,
                            true,
                            "7E8 10 14 49 02 01 31 47 31 7E8 21 32 33 34 35 36 37 38 7E8 22 39 41 42 43 44 45 46",
                            true,
                            { { 0x7E8, vin20 } } },
                // Malformed lines fail the whole split.
                LinesCase { "can11_line_shorter_than_an_identifier",
                            can11,
                            true,
                            "7E8 06 41 00 BE 3F A8 13 55\n7E",
                            false,
                            {} },
                LinesCase { "can11_identifier_without_a_frame", can11, true, "7E8", false, {} },
                LinesCase { "can11_single_frame_shorter_than_its_length", can11, true, "7E8 06 41 00 BE", false, {} },
                LinesCase { "can11_half_a_byte_at_the_end", can11, true, "7E8 06 41 00 BE 3F A8 13 5", false, {} },
                LinesCase {
                        "can11_first_frame_shorter_than_eight_bytes", can11, true, "7E8 10 14 49 02 01 31", false, {} },
                LinesCase { "can11_not_hex", can11, true, "7E8 06 41 00 BE 3F A8 13 55\n?", false, {} },
                LinesCase { "can11_flow_control_frame", can11, true, "7E8 30 00 00 00 00 00 00 00", false, {} },
                LinesCase { "unknown_protocol", Obd::PROTOCOL_UNKNOWN, true, "7E8 03 41 0D 4A", false, {} },
                LinesCase { "kwp_length_byte_and_checksum",
                            kwp,
                            true,
                            "83 F1 10 41 00 01 C6",
                            true,
                            { { 0x10, { 0x41, 0x00, 0x01 } } } },
                LinesCase { "kwp_two_ecus_and_two_messages",
                            kwp,
                            true,
                            "BUS INIT: ...OK\n83 F1 18 41 00 02 C7\n83 F1 10 41 00 01 C6\n83 F1 18 41 01 03 C9",
                            true,
                            { { 0x10, { 0x41, 0x00, 0x01 } }, { 0x18, { 0x41, 0x00, 0x02, 0x41, 0x01, 0x03 } } } },
                LinesCase { "kwp_data_reads_like_a_header",
                            kwp,
                            true,
                            "87 F1 10 43 87 F1 10 00 00 00 C2",
                            true,
                            { { 0x10, { 0x43, 0x87, 0xF1, 0x10, 0x00, 0x00, 0x00 } } } },
                LinesCase { "kwp_line_shorter_than_its_length_byte",
                            kwp,
                            true,
                            "83 F1 18 41 00 02 C7\n83 F1 10 41 00",
                            false,
                            {} },
                LinesCase { "kwp_stray_bytes_after_a_message", kwp, true, "83 F1 10 41 00 01 C6 83 F1", false, {} },
                LinesCase { "iso9141_header_bytes_in_the_data",
                            iso9141,
                            true,
                            "48 6B 10 43 48 6B 00 00 00 00 B9",
                            true,
                            { { 0x10, codeLikeAHeader } } },
                LinesCase { "iso9141_header_of_another_ecu_in_the_data",
                            iso9141,
                            true,
                            "48 6B 10 43 01 48 6B 18 00 00 C2",
                            true,
                            { { 0x10, { 0x43, 0x01, 0x48, 0x6B, 0x18, 0x00, 0x00 } } } },
                LinesCase { "iso9141_two_messages_of_one_ecu",
                            iso9141,
                            true,
                            "48 6B 10 43 01 33 48 6B 00 00 C4\n48 6B 10 43 48 6B 02 01 00 00 C9",
                            true,
                            { { 0x10,
                                { 0x43, 0x01, 0x33, 0x48, 0x6B, 0x00, 0x00, 0x43, 0x48, 0x6B, 0x02, 0x01, 0x00,
                                  0x00 } } } },
                LinesCase { "iso9141_several_ecus",
                            iso9141,
                            true,
                            "BUS INIT: ...OK\n48 6B 18 41 00 98 3B 00 11 C4\n48 6B 10 43 48 6B 00 00 00 00 B9",
                            true,
                            { { 0x10, codeLikeAHeader }, { 0x18, pids7e9 } } },
                LinesCase { "j1850_vpw_header_bytes_in_the_data",
                            j1850,
                            true,
                            "48 6B 10 43 48 6B 00 00 00 00 B9",
                            true,
                            { { 0x10, codeLikeAHeader } } },
                LinesCase { "j1850_pwm_header_bytes_in_the_data",
                            j1850,
                            true,
                            "41 6B 10 43 41 6B 10 00 00 00 5A",
                            true,
                            { { 0x10, { 0x43, 0x41, 0x6B, 0x10, 0x00, 0x00, 0x00 } } } },
                LinesCase { "iso9141_no_line_ends_same_ecu",
                            iso9141,
                            true,
                            "48 6B 10 41 00 BE 3F A8 13 C4 48 6B 10 41 01 00 00 00 00 2F",
                            true,
                            { { 0x10, { 0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13, 0x41, 0x01, 0x00, 0x00, 0x00, 0x00 } } } },
                LinesCase { "iso9141_no_line_ends_two_ecus",
                            iso9141,
                            true,
                            "48 6B 18 41 00 98 3B 00 11 C4 48 6B 10 41 00 BE 3F A8 13 C4",
                            true,
                            { { 0x10, pids7e8 }, { 0x18, pids7e9 } } },
                LinesCase { "iso9141_header_without_a_message", iso9141, true, "48 6B 10", true, {} },
                LinesCase { "iso9141_line_shorter_than_a_header",
                            iso9141,
                            true,
                            "48 6B 10 41 00 BE 3F A8 13 C4\n48 6B",
                            false,
                            {} },
                LinesCase { "headers_off_lines_one_after_another",
                            can11,
                            false,
                            "SEARCHING...\n41 00 BE 3F A8 13\n41 00 98 3B 00 11",
                            true,
                            { { 0, { 0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13, 0x41, 0x00, 0x98, 0x3B, 0x00, 0x11 } } } },
                LinesCase { "headers_off_k_line", iso9141, false, "41 0D 4A", true, { { 0, speed4a } } }),
        [](const testing::TestParamInfo<LinesCase> &info) { return std::string(info.param.name); });

#undef VIN_LINES
#undef VIN_FRAMES

// The real driver over the in-process simulator: what the adapter prints reaches the parameter.
class TransporterOverDriver : public testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }

    // Builds the chain from simulator to proxy and brings the driver to the state execute needs.
    // Call it once per test: a second call would destroy the simulator while the old connection
    // and driver still stand on it. It returns void because the ASSERT macros leave a function
    // with a plain return.
    void start(std::vector<Row> rows, char vehicleProtocol = '6')
    {
        ElmScript script;
        script.rows = std::move(rows);
        // The protocol is a digit character here, as in the adapter's own commands, while init
        // takes the number, hence the subtraction of '0' below: '6' becomes 6.
        script.vehicleProtocol = vehicleProtocol;
        simulator.reset(new ElmSimulator(script));
        connection.reset(new Obd::Connection(simulator->createBus()));
        ASSERT_EQ(connection->open(nullptr), 0);
        driver.reset(Obd::ElmScantool::create(connection.get()));
        // The steps build on each other: the driver is initialised first, then learns the
        // vehicle's protocol, then switches headers on. Without headers the replies would carry no
        // ECU ids, and the expected calls below could not come about.
        ASSERT_TRUE(driver->init(vehicleProtocol - '0'));
        ASSERT_TRUE(driver->detectProtocol());
        ASSERT_TRUE(driver->setHeadersOn());
        // Created last because it takes the plain pointer of the finished driver; the fixture
        // remains the owner.
        proxy.reset(new DriverProxy(driver.get()));
    }

    // The order of these members matters. They are destroyed from the bottom up, so the proxy goes
    // before the driver, the driver before the connection and the connection before the simulator
    // it talks to.
    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<Obd::Connection> connection;
    std::unique_ptr<Obd::IScantool> driver;
    std::unique_ptr<DriverProxy> proxy;
    RecordingParameter parameter;
};

} // namespace

// The single frame of 7E8 arrives between the first and the second frame of 7E9. Frames must be
// collected per ECU, or the foreign frame would break up the 20-byte answer.
TEST_F(TransporterOverDriver, TwoEcuMultiFrameReplyAsPrinted)
{
    start({ Row("0100").headers("7E9 10 14 49 02 01 31 47 31\n7E8 06 41 00 BE 3F A8 13 00\n"
                                "7E9 21 32 33 34 35 36 37 38\n7E9 22 39 41 42 43 44 45 46") });
    EXPECT_EQ(ObdTransporter::execute(proxy.get(), &parameter), ObdTransporter::TR_OK);
    EXPECT_EQ(parameter.calls, (Calls { { 0x7E8, pids7e8 }, { 0x7E9, vin20 } }));
}

// After a new search starts, the adapter puts its announcement in front of the first answer. If
// that text were taken as part of the reply, the frame behind it would be lost or the split would
// fail.
TEST_F(TransporterOverDriver, FirstAnswerOfANewSearchIsNotLost)
{
    start({ Row("0100").headers("7E8 06 41 00 BE 3F A8 13 00") });
    std::string answer;
    // ATSP0 asks the adapter to find the protocol by itself. It is sent after start, so that the
    // search falls on the request made by execute and not on the detection in start.
    ASSERT_TRUE(driver->transact(std::string("ATSP0"), answer, 500));
    EXPECT_EQ(ObdTransporter::execute(proxy.get(), &parameter), ObdTransporter::TR_OK);
    EXPECT_EQ(parameter.calls, (Calls { { 0x7E8, pids7e8 } }));
}

// The announcement stands on a line of its own ahead of the first message. It must be dropped,
// since its characters would otherwise be read as the three header bytes.
TEST_F(TransporterOverDriver, KLineBusInitAnnouncementIsNotAHeader)
{
    start({ Row("0100").headers("BUS INIT: ...OK\n48 6B 10 41 00 BE 3F A8 13 C4") }, '3');
    // Makes sure that '3' really led to ISO 9141-2. Under a CAN protocol the same text would be
    // cut differently, and a failure below would point to the wrong place.
    ASSERT_EQ(driver->protocol(), Obd::PROTOCOL_ISO_9141_2);
    EXPECT_EQ(ObdTransporter::execute(proxy.get(), &parameter), ObdTransporter::TR_OK);
    EXPECT_EQ(parameter.calls, (Calls { { 0x10, pids7e8 } }));
}

// Each message of the mode 03 answer holds the header's first two bytes in its data, across two codes and as
// one code: P0148 C2B01 | C086B P0300.
TEST_F(TransporterOverDriver, KLineCodesThatReadLikeTheHeaderAreAllKept)
{
    // The data after 43 falls into pairs, one code each. First line: 01 48 is P0148, 6B 01 is
    // C2B01 and 00 00 is an empty place. Second line: 48 6B is C086B, 03 00 is P0300, and again
    // one empty place. In 6B, binary 0110 1011, the top bits 01 give the letter C and the next
    // two, 10, the digit 2. Cutting at 48 6B inside the data would lose or distort these codes.
    start({ Row("03").headers("48 6B 10 43 01 48 6B 01 00 00 C4\n48 6B 10 43 48 6B 03 00 00 00 B7") }, '3');
    Obd::StoredTroubleCodes stored;
    EXPECT_EQ(ObdTransporter::execute(proxy.get(), &stored), ObdTransporter::TR_OK);
    std::vector<Obd::Dtc> dtcs;
    // The codes are filed under the ECU id from the third header byte, so the lookup needs 0x10.
    // The order below is that of the reply, which shows that the second message was added after
    // the first.
    stored.dtcs(Obd::Ecu(0x10, Obd::PROTOCOL_ISO_9141_2, "ISO 9141-2"), dtcs);
    std::vector<std::string> codes;
    for (const Obd::Dtc &dtc : dtcs)
        codes.push_back(dtc.code());
    EXPECT_EQ(codes, (std::vector<std::string> { "P0148", "C2B01", "C086B", "P0300" }));
}

// The result differs from the canned "NO DATA" row above, where the words reach the splitter and
// end as TR_ERROR. Through the real driver an adapter error word counts as an exchange without an
// answer.
TEST_F(TransporterOverDriver, AdapterErrorWordIsNoData)
{
    start({ Row("0100").text("CAN ERROR") });
    EXPECT_EQ(ObdTransporter::execute(proxy.get(), &parameter), ObdTransporter::TR_NO_DATA);
    EXPECT_TRUE(parameter.calls.empty());
}

TEST_F(TransporterOverDriver, LinkLostMidReplyIsNoDataAndLeavesTheDriverUnusable)
{
    // Sends the start of a first frame that announces 20 bytes, then closes the link. The fragment
    // must not reach the parameter.
    start({ Row("0100").raw("7E8 10 14 49 02").then(ElmScript::FIN) });
    EXPECT_EQ(ObdTransporter::execute(proxy.get(), &parameter), ObdTransporter::TR_NO_DATA);
    EXPECT_TRUE(parameter.calls.empty());
    // The first call reports missing data because the exchange had already begun. The second finds
    // a driver that is no longer usable and fails like one that was not initialised, so a caller
    // can tell a lost link from a silent vehicle only on the next call.
    EXPECT_EQ(ObdTransporter::execute(proxy.get(), &parameter), ObdTransporter::TR_ERROR);
}
