/*
 * Checks the sensor objects that SensorFactory makes for each PID: how reply bytes become numbers
 * and texts in metric and imperial units, and how requests, data lengths, missing results and
 * metadata behave. A table of reply vectors drives PidReply, which sends each row through a
 * service 1 object and then through a service 2 (freeze-frame) object. EveryPid runs its tests
 * over a generated PID range and needs no expected values. Both fixtures share the TraceCapture
 * singleton and clear it before each test, so checks on written records see only that test's own
 * output.
 */
#include "libobd/LogLevel.h"
#include "libobd/powertrain/SensorFactory.h"
#include "tests/libobd/powertrain/PidTestSupport.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace VelomirTest;

namespace {

// The id 0x7E8 is 2024 in decimal, the number expected in the "invalid ECU id 2024" record below.
const Obd::Ecu ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "CAN");

// One reply of one PID and what it shows in both unit systems. Numbers are empty for the text-valued PIDs.
struct ReplyCase
{
    // Becomes the last part of the test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    unsigned char pid;
    Bytes data;
    // One element per value the PID reports, in order: the PIDs 0x14 to 0x1B, for example, have
    // two. The sizes are compared as well as the values.
    std::vector<float> metric;
    std::vector<float> imperial;
    std::vector<std::string> metricTexts;
    std::vector<std::string> imperialTexts;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReplyCase. Failures then show the label instead of a raw dump of the struct.
void PrintTo(const ReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<ReplyCase> cases;

// Builds the label from the PID and its data bytes: PID 0x10 with 01 2C becomes "Pid10_012C". Two
// rows with the same PID and the same bytes would get the same name, which GoogleTest rejects.
void add(unsigned char pid, const Bytes &data, std::vector<float> metric, std::vector<float> imperial,
         std::vector<std::string> metricTexts, std::vector<std::string> imperialTexts)
{
    char name[64];
    std::snprintf(name, sizeof name, "Pid%02X_", pid);
    std::string label = name;
    for (unsigned char byte : data) {
        std::snprintf(name, sizeof name, "%02X", byte);
        label += name;
    }
    cases.push_back({ label, pid, data, metric, imperial, metricTexts, imperialTexts });
}

// The same in both unit systems.
void same(unsigned char pid, const Bytes &data, std::vector<float> numbers, std::vector<std::string> texts)
{
    add(pid, data, numbers, numbers, texts, texts);
}

// Leaves both number lists empty, which makes the test demand that the parameter yields no numbers
// at all.
void texts(unsigned char pid, const Bytes &data, std::vector<std::string> metricTexts,
           std::vector<std::string> imperialTexts)
{
    add(pid, data, {}, {}, metricTexts, imperialTexts);
}

// Fills the shared table on the first call and returns it by reference.
const std::vector<ReplyCase> &replyCases()
{
    // Without this check a second call would append every row again and produce duplicate test
    // names.
    if (!cases.empty())
        return cases;
    // One byte scaled by 100/255: 0x80 is 128, giving 50.196 and the text "50.2".
    for (unsigned char pid : { 0x04, 0x11, 0x2C, 0x2E, 0x2F }) {
        same(pid, { 0x00 }, { 0.0f }, { "0.0" });
        same(pid, { 0x01 }, { 0.39215687f }, { "0.4" });
        same(pid, { 0x80 }, { 50.196079f }, { "50.2" });
        same(pid, { 0xFE }, { 99.607841f }, { "99.6" });
        same(pid, { 0xFF }, { 100.0f }, { "100.0" });
    }
    // One byte centred on 128: (byte - 128) * 100 / 128, so 0x7F gives -0.78125 and the top value
    // is 99.21875, not 100.
    same(0x2D, { 0x00 }, { -100.0f }, { "-100.0" });
    same(0x2D, { 0x7F }, { -0.78125f }, { "-0.8" });
    same(0x2D, { 0x80 }, { 0.0f }, { "0.0" });
    same(0x2D, { 0xFF }, { 99.21875f }, { "99.2" });

    // Byte minus 40 in Celsius. Fahrenheit drops its fraction toward zero: 0x4D is 37, or 98.6,
    // expected as 98, and 0x16 is -18, or -0.4, expected as 0.
    for (unsigned char pid : { 0x05, 0x0F }) {
        add(pid, { 0x00 }, { -40.0f }, { -40.0f }, { "-40" }, { "-40" });
        add(pid, { 0xFF }, { 215.0f }, { 419.0f }, { "215" }, { "419" });
        add(pid, { 0x82 }, { 90.0f }, { 194.0f }, { "90" }, { "194" });
        add(pid, { 0x16 }, { -18.0f }, { 0.0f }, { "-18" }, { "0" });
        add(pid, { 0x4D }, { 37.0f }, { 98.0f }, { "37" }, { "98" });
    }
    // Half a unit per step with an offset of -64: 0x81 is 129, so 64.5 - 64 = 0.5.
    same(0x0E, { 0x00 }, { -64.0f }, { "-64.0" });
    same(0x0E, { 0x80 }, { 0.0f }, { "0.0" });
    same(0x0E, { 0x81 }, { 0.5f }, { "0.5" });
    same(0x0E, { 0xFF }, { 63.5f }, { "63.5" });
    // Tenths of a degree minus 40, cut toward zero before the imperial conversion. For 00 01,
    // -39.9 becomes -39, and -39 * 9 / 5 + 32 = -38.2 becomes -38. Converting the uncut -39.9
    // would give -39 instead.
    for (unsigned char pid : { 0x3C, 0x3D, 0x3E, 0x3F }) {
        add(pid, { 0x00, 0x00 }, { -40.0f }, { -40.0f }, { "-40" }, { "-40" });
        add(pid, { 0x00, 0x01 }, { -39.0f }, { -38.0f }, { "-39" }, { "-38" });
        add(pid, { 0x01, 0x8F }, { 0.0f }, { 32.0f }, { "0" }, { "32" });
        add(pid, { 0x01, 0x90 }, { 0.0f }, { 32.0f }, { "0" }, { "32" });
        add(pid, { 0xFF, 0xFF }, { 6513.0f }, { 11755.0f }, { "6513" }, { "11755" });
    }

    for (unsigned char pid : { 0x06, 0x07, 0x08, 0x09 }) {
        same(pid, { 0x80 }, { 0.0f }, { "0.0" });
        same(pid, { 0x00 }, { -100.0f }, { "-100.0" });
        same(pid, { 0xFF }, { 99.21875f }, { "99.2" });
        same(pid, { 0x90 }, { 12.5f }, { "12.5" });
        same(pid, { 0x7F }, { -0.78125f }, { "-0.8" });
        same(pid, { 0x81 }, { 0.78125f }, { "0.8" });
        // A second data byte is accepted but adds no value: the result is still the single number
        // from 0x90, (144 - 128) * 100 / 128 = 12.5.
        same(pid, { 0x90, 0x12 }, { 12.5f }, { "12.5" });
    }

    // PIDs 0x0A, 0x23 and 0x33 round their imperial texts half up to one decimal (53.5189 PSI -> "53.5").
    add(0x0A, { 0x7B }, { 369.0f }, { 53.51891f }, { "369" }, { "53.5" });
    add(0x0A, { 0xFF }, { 765.0f }, { 110.95384f }, { "765" }, { "111.0" });
    // The same byte as in the next row, yet the metric text here has a decimal and the one for
    // 0x33 has none; the number format belongs to the PID, not to the unit.
    add(0x0B, { 0x65 }, { 101.0f }, { 29.825359f }, { "101.0" }, { "29.8" });
    add(0x33, { 0x65 }, { 101.0f }, { 29.825359f }, { "101" }, { "29.8" });
    add(0x33, { 0xFF }, { 255.0f }, { 75.301651f }, { "255" }, { "75.3" });
    // Two bytes, high byte first, in hundredths: 0x012C is 300, so 3.00.
    add(0x10, { 0x01, 0x2C }, { 3.0f }, { 0.39683208f }, { "3.00" }, { "0.4" });
    add(0x10, { 0xFF, 0xFF }, { 655.35f }, { 86.68797f }, { "655.35" }, { "86.7" });
    // The full range maps to 5178, so one step is 5178 / 65535 = 0.0790112. That step is too small
    // for one decimal in PSI and shows as "0.0".
    add(0x22, { 0xFF, 0xFF }, { 5178.0f }, { 751.00519f }, { "5178.0" }, { "751.0" });
    add(0x22, { 0x00, 0x01 }, { 0.0790112f }, { 0.011459605f }, { "0.1" }, { "0.0" });
    add(0x22, { 0x80, 0x00 }, { 2589.0396f }, { 375.50833f }, { "2589.0" }, { "375.5" });
    add(0x23, { 0xFF, 0xFF }, { 655350.0f }, { 95050.453125f }, { "655350" }, { "95050.5" });
    add(0x23, { 0x01, 0x00 }, { 2560.0f }, { 371.29651f }, { "2560" }, { "371.3" });
    // A signed 16-bit value in quarters: 0x8000 is -32768 / 4 = -8192 and 0xFFF6 is -10 / 4 =
    // -2.5. Exact ties go to the even digit, so 8191.75 shows "8191.8" while -0.25 shows "-0.2".
    add(0x32, { 0x80, 0x00 }, { -8192.0f }, { -32.887856f }, { "-8192.0" }, { "-32.888" });
    add(0x32, { 0x7F, 0xFF }, { 8191.75f }, { 32.886852f }, { "8191.8" }, { "32.887" });
    add(0x32, { 0xFF, 0xFF }, { -0.25f }, { -0.0010036577f }, { "-0.2" }, { "-0.001" });
    add(0x32, { 0xFF, 0xF6 }, { -2.5f }, { -0.010036577f }, { "-2.5" }, { "-0.010" });

    // First byte / 200, then a trim scaled like PID 0x2D. A second byte of 0xFF does not read as
    // 99.2 but as 0.0 with the text "-"; a trim of exactly zero (0x80) shows the same dash.
    for (unsigned char pid = 0x14; pid <= 0x1B; ++pid) {
        same(pid, { 0x00, 0x00 }, { 0.0f, -100.0f }, { "0.000", "-100.0" });
        same(pid, { 0xFF, 0xFE }, { 1.275f, 98.4375f }, { "1.275", "98.4" });
        same(pid, { 0x14, 0xFF }, { 0.1f, 0.0f }, { "0.100", "-" });
        same(pid, { 0x80, 0x80 }, { 0.64f, 0.0f }, { "0.640", "-" });
        same(pid, { 0xC8, 0x7F }, { 1.0f, -0.78125f }, { "1.000", "-0.8" });
        same(pid, { 0xC8, 0x81 }, { 1.0f, 0.78125f }, { "1.000", "0.8" });
    }
    // Two 16-bit values scaled to 0..2 and 0..8 over 65535, so 0x8000 lands slightly above the
    // middle: 32768 * 2 / 65535 = 1.0000153.
    for (unsigned char pid = 0x24; pid <= 0x2B; ++pid) {
        same(pid, { 0x80, 0x00, 0x80, 0x00 }, { 1.0000153f, 4.000061f }, { "1.000", "4.000" });
        same(pid, { 0xFF, 0xFF, 0xFF, 0xFF }, { 2.0f, 8.0f }, { "2.000", "8.000" });
        same(pid, { 0x00, 0x00, 0x00, 0x00 }, { 0.0f, 0.0f }, { "0.000", "0.000" });
    }
    // The first value scales as above but shows two decimals. The second is value / 256 - 128, so
    // 0x8000 is exactly 0 and 0x7FFF is one step below, -0.00390625.
    for (unsigned char pid = 0x34; pid <= 0x3B; ++pid) {
        same(pid, { 0x80, 0x00, 0x80, 0x00 }, { 1.0000153f, 0.0f }, { "1.00", "0.000" });
        same(pid, { 0xFF, 0xFF, 0xFF, 0xFF }, { 2.0f, 127.99609375f }, { "2.00", "127.996" });
        same(pid, { 0x00, 0x00, 0x00, 0x00 }, { 0.0f, -128.0f }, { "0.00", "-128.000" });
        same(pid, { 0x7F, 0xFF, 0x7F, 0xFF }, { 0.99998474f, -0.00390625f }, { "1.00", "-0.004" });
    }

    // One text per byte. The number in brackets is the position of the set bit: 0x10 is bit 4. A
    // zero byte reads "NA".
    texts(0x03, { 0x02, 0x00 }, { "Closed loop (1)", "NA" }, { "Closed loop (1)", "NA" });
    texts(0x03, { 0x01, 0x10 }, { "Open loop (0)", "Closed loop (4)" }, { "Open loop (0)", "Closed loop (4)" });
    texts(0x03, { 0x04, 0x08 }, { "Open loop (2)", "Open loop (3)" }, { "Open loop (2)", "Open loop (3)" });
    for (unsigned char byte : { 0x00, 0x01 })
        texts(0x12, { byte }, { "Upstream of first catalytic converter" }, { "Upstream of first catalytic converter" });
    texts(0x12, { 0x02 }, { "Downstream of first catalytic converter inlet" },
          { "Downstream of first catalytic converter inlet" });
    texts(0x12, { 0x04 }, { "Atmosphere / off" }, { "Atmosphere / off" });
    texts(0x12, { 0x08 }, { "Pump commanded on for diagnostics" }, { "Pump commanded on for diagnostics" });
    // Bit 0 alone decides: 0x03 is active, while 0xFE with all the other bits set is not.
    for (unsigned char byte : { 0x01, 0x03 })
        texts(0x1E, { byte }, { "Power Take Off: Active" }, { "Power Take Off: Active" });
    for (unsigned char byte : { 0x00, 0xFE })
        texts(0x1E, { byte }, { "Power Take Off: Not active" }, { "Power Take Off: Not active" });
    texts(0x1C, { 0x06 }, { "EOBD (Euro OBD)" }, { "EOBD (Euro OBD)" });

    // Each set bit names one sensor, lowest bit first: 0x13 has bits 0, 1 and 4. This PID counts
    // four sensors per bank and 0x1D two, so 0x0C means B1S3 and B1S4 here but B2S1 and B2S2
    // there.
    texts(0x13, { 0x13 }, { "B1S1, B1S2, B2S1" }, { "B1S1, B1S2, B2S1" });
    texts(0x13, { 0x00 }, { "" }, { "" });
    texts(0x13, { 0x0C }, { "B1S3, B1S4" }, { "B1S3, B1S4" });
    texts(0x13, { 0xFF }, { "B1S1, B1S2, B1S3, B1S4, B2S1, B2S2, B2S3, B2S4" },
          { "B1S1, B1S2, B1S3, B1S4, B2S1, B2S2, B2S3, B2S4" });
    texts(0x1D, { 0xFF }, { "B1S1, B1S2, B2S1, B2S2, B3S1, B3S2, B4S1, B4S2" },
          { "B1S1, B1S2, B2S1, B2S2, B3S1, B3S2, B4S1, B4S2" });
    texts(0x1D, { 0x0C }, { "B2S1, B2S2" }, { "B2S1, B2S2" });
    texts(0x1D, { 0x80 }, { "B4S2" }, { "B4S2" });

    texts(0x1F, { 0x01, 0x2C }, { "300" }, { "300" });
    texts(0x1F, { 0xFF, 0xFF }, { "65535" }, { "65535" });
    texts(0x21, { 0x00, 0x64 }, { "100" }, { "62" });
    // Miles are cut, not rounded, and this row and the next lie just above a whole mile. A factor
    // shortened to 0.62137 would give 4471.9999 and show "4471".
    texts(0x21, { 0x1C, 0x1D }, { "7197" }, { "4472" });
    texts(0x21, { 0x2D, 0xBC }, { "11708" }, { "7275" });
    texts(0x30, { 0x0A }, { "10" }, { "10" });
    texts(0x31, { 0xFF, 0xFF }, { "65535" }, { "40721" });
    texts(0x31, { 0x00, 0x01 }, { "1" }, { "0" });
    texts(0x31, { 0x00, 0x02 }, { "2" }, { "1" });
    return cases;
}

class PidReply : public ::testing::TestWithParam<ReplyCase>
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
};

// A size mismatch ends only this helper, before it could index past the shorter list; the calling
// test goes on. Values are compared with GoogleTest's tolerance of 4 ULPs.
void expectNumbers(const std::vector<float> &actual, const std::vector<float> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "value " << i;
}

TEST_P(PidReply, ShowsNumbersAndTextsInBothUnitSystems)
{
    const ReplyCase &c = GetParam();
    std::unique_ptr<Obd::PowertrainParameter> parameter = Obd::SensorFactory::create(1, c.pid);
    ASSERT_NE(parameter, nullptr);
    ASSERT_TRUE(parameter->parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, ecu.id(), replyOf(c.pid, c.data)));
    expectNumbers(numbersOf(*parameter, ecu, Obd::US_METRIC), c.metric);
    expectNumbers(numbersOf(*parameter, ecu, Obd::US_IMPERIAL), c.imperial);
    // Any other unit system reads metric.
    expectNumbers(numbersOf(*parameter, ecu, static_cast<Obd::UnitSystem>(7)), c.metric);
    EXPECT_EQ(textsOf(*parameter, ecu, Obd::US_METRIC), c.metricTexts);
    EXPECT_EQ(textsOf(*parameter, ecu, Obd::US_IMPERIAL), c.imperialTexts);
    // Stands after all the reads, so it covers parsing as well as formatting: a good reply must
    // write no trace record.
    EXPECT_TRUE(TraceCapture::instance().records().empty());

    // The freeze-frame object decodes the bytes behind the frame number alike.
    std::unique_ptr<Obd::PowertrainParameter> frozen = Obd::SensorFactory::create(2, c.pid);
    Bytes request;
    frozen->createRequest(Obd::PROTOCOL_ISO_9141_2, request);
    // Service 2 adds a frame number after the PID, so the reply below carries three header bytes
    // before its data.
    EXPECT_EQ(request, (Bytes { 0x02, c.pid, 0x00 }));
    Bytes reply { 0x42, c.pid, 0x00 };
    reply.insert(reply.end(), c.data.begin(), c.data.end());
    ASSERT_TRUE(frozen->parseResponse(Obd::PROTOCOL_ISO_9141_2, ecu.id(), reply));
    EXPECT_EQ(textsOf(*frozen, ecu, Obd::US_IMPERIAL), c.imperialTexts);
}

// The label serves as the test suffix, so a failure names the PID and bytes, as in "Pid0A_7B".
INSTANTIATE_TEST_SUITE_P(Vectors, PidReply, ::testing::ValuesIn(replyCases()),
                         [](const ::testing::TestParamInfo<ReplyCase> &info) { return info.param.name; });

// The PIDs a factory makes, in order.
std::vector<unsigned char> factoryPids()
{
    std::vector<unsigned char> pids;
    // Covers 0x03 to 0x3F without 0x20, which makes 60 PIDs.
    for (unsigned pid = 0x03; pid <= 0x3F; ++pid) {
        if (pid != 0x20)
            pids.push_back(static_cast<unsigned char>(pid));
    }
    return pids;
}

std::string pidName(const ::testing::TestParamInfo<unsigned char> &info)
{
    char name[16];
    std::snprintf(name, sizeof name, "Pid%02X", info.param);
    return name;
}

class EveryPid : public ::testing::TestWithParam<unsigned char>
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
};

// The data lengths the PID accepts, found by trying: every PID takes 1, 2 or 4 bytes, the fuel trims 1 or 2.
std::set<std::size_t> acceptedLengths(unsigned char pid)
{
    std::set<std::size_t> lengths;
    for (std::size_t length = 0; length <= 6; ++length) {
        // A new object for each length, so that no earlier decode can influence the answer.
        std::unique_ptr<Obd::PowertrainParameter> parameter = Obd::SensorFactory::create(1, pid);
        if (parameter->decodeData(1, Bytes(length, 0x01)))
            lengths.insert(length);
    }
    return lengths;
}

// Also checks that a reply is refused when it names the next PID, or when it holds the header
// without any data.
TEST_P(EveryPid, RequestSignatureAndDataLength)
{
    const unsigned char pid = GetParam();
    std::unique_ptr<Obd::PowertrainParameter> parameter = Obd::SensorFactory::create(1, pid);
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->pid(), pid);
    EXPECT_EQ(parameter->responseTimeout(), 1200u);
    Bytes request;
    parameter->createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
    EXPECT_EQ(request, (Bytes { 0x01, pid }));
    EXPECT_FALSE(parameter->parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 1,
                                          { 0x41, static_cast<unsigned char>(pid + 1), 0x01 }));
    EXPECT_FALSE(parameter->parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 1, { 0x41, pid }));

    const std::set<std::size_t> lengths = acceptedLengths(pid);
    const bool fuelTrim = pid >= 0x06 && pid <= 0x09;
    if (fuelTrim) {
        EXPECT_EQ(lengths, (std::set<std::size_t> { 1, 2 }));
    } else {
        // Must hold exactly one length; with several, the check below would pass as soon as one of
        // them was 1, 2 or 4.
        ASSERT_EQ(lengths.size(), 1u);
        EXPECT_TRUE(lengths.count(1) || lengths.count(2) || lengths.count(4));
    }
}

// Decodes one good reply, then offers every refused length up to 6, and expects texts and numbers
// to stay as they were.
TEST_P(EveryPid, WrongLengthKeepsTheEarlierResult)
{
    const unsigned char pid = GetParam();
    std::unique_ptr<Obd::PowertrainParameter> parameter = Obd::SensorFactory::create(1, pid);
    const std::set<std::size_t> lengths = acceptedLengths(pid);
    // The set is sorted, so this is the shortest accepted length: 1 for the fuel trims.
    ASSERT_TRUE(parameter->decodeData(ecu.id(), Bytes(*lengths.begin(), 0x01)));
    const std::vector<std::string> before = textsOf(*parameter, ecu, Obd::US_METRIC);
    const std::vector<float> numbers = numbersOf(*parameter, ecu, Obd::US_METRIC);
    for (std::size_t length = 0; length <= 6; ++length) {
        if (!lengths.count(length)) {
            // Filled with 0x02 where the good reply had 0x01, so that a partly stored reply can
            // show up as a changed value.
            EXPECT_FALSE(parameter->decodeData(ecu.id(), Bytes(length, 0x02))) << length;
            // A refused reply from a second ECU must not create a result for it either; the
            // numeric read for 0x7E9 below has to come back empty.
            EXPECT_FALSE(parameter->decodeData(0x7E9, Bytes(length, 0x02))) << length;
        }
    }
    EXPECT_EQ(textsOf(*parameter, ecu, Obd::US_METRIC), before);
    EXPECT_EQ(numbersOf(*parameter, ecu, Obd::US_METRIC), numbers);
    // Drops whatever the calls above traced, so the last check concerns only the numeric read for
    // an unknown ECU.
    TraceCapture::instance().clear();
    EXPECT_TRUE(numbersOf(*parameter, Obd::Ecu(0x7E9, Obd::PROTOCOL_UNKNOWN, ""), Obd::US_METRIC).empty());
    EXPECT_TRUE(TraceCapture::instance().records().empty());
}

// textValues for an ECU that never answered: nothing; these PIDs also write the "invalid ECU id" record.
TEST_P(EveryPid, EcuWithoutResultGetsNoText)
{
    const unsigned char pid = GetParam();
    const std::set<unsigned char> warning
            = { 0x03, 0x12, 0x1C, 0x1E, 0x1F, 0x21, 0x30, 0x31, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B };
    std::unique_ptr<Obd::PowertrainParameter> parameter = Obd::SensorFactory::create(1, pid);
    EXPECT_TRUE(textsOf(*parameter, ecu, Obd::US_METRIC).empty());
    if (warning.count(pid)) {
        // Compares the whole list, so exactly one warning is allowed, not one per text.
        EXPECT_EQ(TraceCapture::instance().messages(Obd::LL_WARN), std::vector<std::string> { "invalid ECU id 2024" });
    } else {
        EXPECT_TRUE(TraceCapture::instance().records().empty());
    }
}

// Ties the metadata to the type: a sensor info is numeric exactly when its parameter is a
// MeasurableParameter, and such a parameter supplies one formater per info.
TEST_P(EveryPid, MetadataIsConsistent)
{
    const unsigned char pid = GetParam();
    std::unique_ptr<Obd::PowertrainParameter> parameter = Obd::SensorFactory::create(1, pid);
    std::vector<const Obd::SensorInfo *> infos;
    parameter->sensorInfos(infos);
    ASSERT_FALSE(infos.empty());
    const auto *measurable = dynamic_cast<const Obd::MeasurableParameter *>(parameter.get());
    std::vector<std::shared_ptr<Obd::IValueFormater>> formaters;
    if (measurable)
        measurable->formaters(formaters);
    for (const Obd::SensorInfo *info : infos) {
        EXPECT_FALSE(info->name().empty());
        EXPECT_EQ(info->numeric(), measurable != nullptr);
        for (Obd::UnitSystem system : { Obd::US_METRIC, Obd::US_IMPERIAL }) {
            // Text parameters without a unit and with a maximum of 0 have no range to check; for
            // the rest the minimum must lie strictly below the maximum.
            if (measurable || info->unit(system) != Obd::UNIT_NONE || info->max(system) != 0.0) {
                EXPECT_LT(info->min(system), info->max(system)) << info->name();
            }
        }
    }
    if (measurable) {
        EXPECT_EQ(formaters.size(), infos.size());
    }
    // Compares pointers, not contents: a second call must hand out the same SensorInfo objects in
    // the same order.
    std::vector<const Obd::SensorInfo *> again;
    parameter->sensorInfos(again);
    EXPECT_EQ(again, infos);
}

// Runs the four EveryPid tests for each of the 60 PIDs, 240 tests in all.
INSTANTIATE_TEST_SUITE_P(Factory, EveryPid, ::testing::ValuesIn(factoryPids()), pidName);

} // namespace
