/*
 * Checks, with neither adapter nor car, how a powertrain parameter builds its request and takes a
 * reply apart before a subclass sees the data. ProbePid supplies a PID number and keeps what
 * reaches decodeData, so a test can tell a reply the base refused from one the decoder turned
 * down. parseResponse is followed from the signature comparison through the header of the mode to
 * decodeData, and its log records are read back from the shared TraceCapture. Fixtures whose tests
 * look at those records derive from ParameterRoot, which empties the capture first.
 */
#include "libobd/LogLevel.h"
#include "libobd/PowertrainParameter.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Obd::Protocol;
using VelomirTest::TraceCapture;

namespace {

// A PID class that records what the base hands to decodeData.
class ProbePid : public Obd::PowertrainParameter
{
public:
    // pid_ is set after the base constructor has returned, so the base has to ask for the PID
    // through pid() later and cannot use it while it is being built.
    explicit ProbePid(unsigned char mode, unsigned char pid = 0x0C)
        : PowertrainParameter(mode)
        , pid_(pid)
    { }

    unsigned char pid() const override { return pid_; }
    std::string name(const Obd::Ecu &) const override { return "Probe"; }
    void sensorInfos(std::vector<const Obd::SensorInfo *> &) const override { }
    void textValues(const Obd::Ecu &, Obd::UnitSystem, std::vector<std::shared_ptr<std::string>> &) const override { }
    bool decodeData(unsigned int ecuId, const Bytes &data) override
    {
        // Recorded before the answer is given, so a reply turned down through accept still shows
        // up in calls.
        calls.emplace_back(ecuId, data);
        return accept;
    }

    std::vector<std::pair<unsigned, Bytes>> calls;
    // Result of decodeData; set it before parseResponse is called.
    bool accept = true;

private:
    unsigned char pid_;
};

class ParameterRoot : public ::testing::Test
{
protected:
    // The capture is one shared object, so records left by an earlier test would spoil the exact
    // comparisons made below.
    void SetUp() override { TraceCapture::instance().clear(); }
    TraceCapture &trace() { return TraceCapture::instance(); }
};

struct SignatureCase
{
    const char *name;
    Bytes signature;
    Bytes response;
    bool matches;
};

class MatchesSignature : public ::testing::TestWithParam<SignatureCase>
{
};

// A signature matches when it is no longer than the response and equals its first bytes. So 41 0C
// accepts 41 0C 1A F8, an empty signature accepts even an empty response, and 41 0C 00 refuses 41
// 0C because its third byte has no counterpart.
TEST_P(MatchesSignature, ComparesThePrefixOnly)
{
    const SignatureCase &c = GetParam();
    ProbePid parameter(1);
    EXPECT_EQ(parameter.matchesSignature(c.signature, c.response), c.matches);
}

// The lambda names each test after its case. GoogleTest takes letters, digits and underscores
// there and wants the names unique within the suite, so a new case has to keep to that.
INSTANTIATE_TEST_SUITE_P(
        Cases, MatchesSignature,
        ::testing::Values(SignatureCase { "EmptySignatureEmptyResponse", {}, {}, true },
                          SignatureCase { "EmptySignatureAnyResponse", {}, { 0x41, 0x0C }, true },
                          SignatureCase { "EmptyResponse", { 0x41, 0x0C }, {}, false },
                          SignatureCase { "Equal", { 0x41, 0x0C }, { 0x41, 0x0C }, true },
                          SignatureCase { "LongerResponse", { 0x41, 0x0C }, { 0x41, 0x0C, 0x1A, 0xF8 }, true },
                          SignatureCase { "FirstByteDiffers", { 0x41, 0x0C }, { 0x42, 0x0C, 0x1A }, false },
                          SignatureCase { "SecondByteDiffers", { 0x41, 0x0C }, { 0x41, 0x0D, 0x1A }, false },
                          SignatureCase { "ResponseIsPrefixOfSignature", { 0x41, 0x0C, 0x00 }, { 0x41, 0x0C }, false }),
        [](const ::testing::TestParamInfo<SignatureCase> &info) { return std::string(info.param.name); });

struct RequestCase
{
    const char *name;
    unsigned char mode;
    Bytes request;
    // Mode plus 0x40, then the PID. The frame number of a mode 2 request is not part of it: 02 0C
    // 00 is answered by 42 0C.
    Bytes signature;
};

class PowertrainRequest : public ::testing::TestWithParam<RequestCase>
{
};

TEST_P(PowertrainRequest, ReplacesTheVectorWithModeAndPid)
{
    const RequestCase &c = GetParam();
    ProbePid parameter(c.mode);
    // Filled beforehand, and longer than the expected requests, so that appending to the vector or
    // overwriting it without shrinking it would show.
    Bytes request { 0xAA, 0xBB, 0xCC, 0xDD };
    parameter.createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
    EXPECT_EQ(request, c.request);
    EXPECT_EQ(parameter.protocol(), Obd::PROTOCOL_ISO_15765_4_11BIT);

    // This call names no protocol; it has to give the same bytes and again drop what the vector
    // held.
    Bytes again { 0x01 };
    parameter.request(again);
    EXPECT_EQ(again, c.request);

    // The signature is what a reply must begin with: the reply of the request, data after it.
    Bytes reply = c.signature;
    reply.push_back(0x00); // mode 2's frame number, or data for the others
    // In mode 2 the 00 above belongs to the header and 7F is the one data byte; in modes 1 and 6
    // both are data, as mode 6 has no filler on CAN. Without a data byte parseResponse would
    // refuse the reply.
    reply.push_back(0x7F);
    EXPECT_TRUE(parameter.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, reply));
}

INSTANTIATE_TEST_SUITE_P(Modes, PowertrainRequest,
                         ::testing::Values(RequestCase { "CurrentData", 1, { 0x01, 0x0C }, { 0x41, 0x0C } },
                                           RequestCase { "FreezeFrame", 2, { 0x02, 0x0C, 0x00 }, { 0x42, 0x0C } },
                                           RequestCase { "MonitorIds", 6, { 0x06, 0x0C }, { 0x46, 0x0C } }),
                         [](const ::testing::TestParamInfo<RequestCase> &info) {
                             return std::string(info.param.name);
                         });

struct HeaderCase
{
    const char *name;
    unsigned char mode;
    Protocol protocol;
    Bytes response;
    // False for replies that end with their header: at least one data byte has to follow it.
    bool decoded; // decodeData reached
    Bytes data;
    // The byte is printed in decimal, so a filler of 0x12 reads as 18.
    const char *fillerRecord; // expected LL_DEBUG text, or null for none
};

class PowertrainHeader : public ParameterRoot, public ::testing::WithParamInterface<HeaderCase>
{
};

// The header is two bytes long in mode 1 and three in mode 2, where the frame number is skipped
// whatever its value (07 passes). In mode 6 it is two bytes on CAN and three on the other
// protocols, unknown included. A third byte other than FF is logged and dropped, yet the rest is
// decoded: 46 0C 12 34 on J1850 hands on 34.
TEST_P(PowertrainHeader, StripsTheHeaderOfTheMode)
{
    const HeaderCase &c = GetParam();
    ProbePid parameter(c.mode);
    EXPECT_EQ(parameter.parseResponse(c.protocol, 0x10, c.response), c.decoded);
    EXPECT_EQ(parameter.protocol(), c.protocol);
    if (c.decoded) {
        // ASSERT rather than EXPECT, because the next lines index calls[0].
        ASSERT_EQ(parameter.calls.size(), 1u);
        EXPECT_EQ(parameter.calls[0].first, 0x10u);
        EXPECT_EQ(parameter.calls[0].second, c.data);
    } else {
        EXPECT_TRUE(parameter.calls.empty());
    }
    const std::vector<std::string> debug = trace().messages(Obd::LL_DEBUG);
    if (c.fillerRecord) {
        EXPECT_EQ(debug, std::vector<std::string> { c.fillerRecord });
    } else {
        EXPECT_TRUE(debug.empty());
    }
    // A reply that is too short is refused without an error record, unlike a signature mismatch.
    EXPECT_TRUE(trace().messages(Obd::LL_ERROR).empty());
}

INSTANTIATE_TEST_SUITE_P(
        Layouts, PowertrainHeader,
        ::testing::Values(
                HeaderCase { "Mode1",
                             1,
                             Obd::PROTOCOL_ISO_9141_2,
                             { 0x41, 0x0C, 0x1A, 0xF8 },
                             true,
                             { 0x1A, 0xF8 },
                             nullptr },
                HeaderCase { "Mode1HeaderOnly", 1, Obd::PROTOCOL_ISO_9141_2, { 0x41, 0x0C }, false, {}, nullptr },
                HeaderCase { "Mode2FrameNumberSkipped",
                             2,
                             Obd::PROTOCOL_ISO_15765_4_11BIT,
                             { 0x42, 0x0C, 0x07, 0x1A, 0xF8 },
                             true,
                             { 0x1A, 0xF8 },
                             nullptr },
                HeaderCase { "Mode2HeaderOnly",
                             2,
                             Obd::PROTOCOL_ISO_15765_4_11BIT,
                             { 0x42, 0x0C, 0x00 },
                             false,
                             {},
                             nullptr },
                HeaderCase { "Mode6Can11Bit",
                             6,
                             Obd::PROTOCOL_ISO_15765_4_11BIT,
                             { 0x46, 0x0C, 0x12, 0x34 },
                             true,
                             { 0x12, 0x34 },
                             nullptr },
                HeaderCase { "Mode6Can29Bit",
                             6,
                             Obd::PROTOCOL_ISO_15765_4_29BIT,
                             { 0x46, 0x0C, 0xFF, 0x34 },
                             true,
                             { 0xFF, 0x34 },
                             nullptr },
                HeaderCase { "Mode6NonCanFiller",
                             6,
                             Obd::PROTOCOL_ISO_9141_2,
                             { 0x46, 0x0C, 0xFF, 0x34, 0x56 },
                             true,
                             { 0x34, 0x56 },
                             nullptr },
                HeaderCase { "Mode6NonCanBadFiller",
                             6,
                             Obd::PROTOCOL_SAE_J1850,
                             { 0x46, 0x0C, 0x12, 0x34 },
                             true,
                             { 0x34 },
                             "Invalid filler byte: 18" },
                HeaderCase { "Mode6UnknownProtocolBadFiller",
                             6,
                             Obd::PROTOCOL_UNKNOWN,
                             { 0x46, 0x0C, 0x00, 0x34 },
                             true,
                             { 0x34 },
                             "Invalid filler byte: 0" },
                HeaderCase { "Mode6Iso14230HeaderOnly",
                             6,
                             Obd::PROTOCOL_ISO_14230_4,
                             { 0x46, 0x0C, 0xFF },
                             false,
                             {},
                             nullptr },
                // Three bytes with a wrong filler: refused on its length before the filler is looked at.
                HeaderCase { "Mode6NonCanShortBadFiller",
                             6,
                             Obd::PROTOCOL_ISO_9141_2,
                             { 0x46, 0x0C, 0x12 },
                             false,
                             {},
                             nullptr },
                HeaderCase {
                        "Mode6NonCanSignatureOnly", 6, Obd::PROTOCOL_ISO_9141_2, { 0x46, 0x0C }, false, {}, nullptr }),
        [](const ::testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.name); });

struct MismatchCase
{
    const char *name;
    Bytes response;
};

class SignatureMismatch : public ParameterRoot, public ::testing::WithParamInterface<MismatchCase>
{
};

// A reply shorter than the signature counts as a mismatch too: the empty one and a lone 41 give
// the same record as a wrong PID or mode.
TEST_P(SignatureMismatch, IsRefusedWithAnErrorRecord)
{
    ProbePid parameter(1);
    EXPECT_FALSE(parameter.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, GetParam().response));
    EXPECT_TRUE(parameter.calls.empty());
    // Without a level, messages() covers the whole capture. Together with the next check this
    // proves that there is one record and that it is an error.
    EXPECT_EQ(trace().messages(), std::vector<std::string> { "Signature mismatch" });
    EXPECT_EQ(trace().messages(Obd::LL_ERROR).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Replies, SignatureMismatch,
                         ::testing::Values(MismatchCase { "Empty", {} }, MismatchCase { "ServiceOnly", { 0x41 } },
                                           MismatchCase { "OtherPid", { 0x41, 0x0D, 0x20 } },
                                           MismatchCase { "OtherMode", { 0x42, 0x0C, 0x00, 0x20, 0x00 } }),
                         [](const ::testing::TestParamInfo<MismatchCase> &info) {
                             return std::string(info.param.name);
                         });

// The base sets no upper limit on the data: three bytes reach the decoder. Its refusal becomes the
// result, and the base logs nothing about it.
TEST_F(ParameterRoot, DecodeResultIsPassedOn)
{
    ProbePid parameter(1);
    parameter.accept = false;
    EXPECT_FALSE(parameter.parseResponse(Obd::PROTOCOL_ISO_9141_2, 1, { 0x41, 0x0C, 0x01, 0x02, 0x03 }));
    ASSERT_EQ(parameter.calls.size(), 1u);
    EXPECT_EQ(parameter.calls[0].second, (Bytes { 0x01, 0x02, 0x03 }));
    EXPECT_TRUE(trace().messages().empty());
}

TEST_F(ParameterRoot, DefaultsOfTheRoot)
{
    ProbePid parameter(1);
    EXPECT_EQ(parameter.protocol(), Obd::PROTOCOL_UNKNOWN);
    EXPECT_EQ(parameter.responseTimeout(), 1200u);
    // The root's clear does nothing but leave a debug record, so a parameter with state to drop
    // has to override it.
    parameter.clear();
    ASSERT_EQ(trace().records().size(), 1u);
    EXPECT_EQ(trace().records()[0].level, Obd::LL_DEBUG);
    EXPECT_EQ(trace().records()[0].message, "Clear not implemented");
}

TEST_F(ParameterRoot, SignatureByteIsComputedInEightBits)
{
    // 0xC5 + 0x40 wraps to 0x05.
    ProbePid parameter(0xC5, 0x01);
    // Kept as an int, the sum 0x105 could equal no response byte and the reply would be refused.
    EXPECT_TRUE(parameter.parseResponse(Obd::PROTOCOL_ISO_9141_2, 1, { 0x05, 0x01, 0x09 }));
}

} // namespace
