/*
 * Checks the parameters that are read while a connection is set up: the bitmaps of supported PIDs
 * and the OBD standard of the vehicle. A reply passes through parseResponse or decodeData, is
 * stored per ECU id, and is read back as a list of offsets, or as a code and its text. Several
 * tests give the output list some content beforehand, because supportedPids replaces it while ecus
 * appends to it. The shared trace capture, cleared by the fixture, tells silent calls from those
 * that warn.
 */
#include "libobd/powertrain/SupportedPids.h"
#include "libobd/LogLevel.h"
#include "libobd/MeasurableParameter.h"
#include "libobd/powertrain/SaeStandard.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using VelomirTest::TraceCapture;

namespace {

// The tests use this one Ecu for replies of several protocols, so a stored bitmap must be found by
// the id 0x7E8 even where the protocol differs.
const Obd::Ecu ecu7e8(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "CAN");

// Clearing in SetUp matters because some tests count the warnings exactly and others demand none.
class SetupPid : public ::testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
    TraceCapture &trace() { return TraceCapture::instance(); }
};

// The data field holds the four bitmap bytes, and offsets the expected positions in ascending
// order, counted from 1.
struct BitmapCase
{
    const char *name;
    Bytes data;
    Bytes offsets;
};

class SupportedPidsBitmap : public SetupPid, public ::testing::WithParamInterface<BitmapCase>
{
};

// Bits are read from the top of the first byte to the bottom of the fourth, giving 1 to 32. In the
// Typical case 0xBE is 1011 1110 and gives 1 and 3 to 7; 0x1F in the second byte gives 12 to 16.
// The results stay relative to the base: with base 0x20, offset 1 means PID 0x21.
TEST_P(SupportedPidsBitmap, TopBitOfAStandsForBasePlusOne)
{
    Obd::SupportedPids pids(1, 0x20);
    ASSERT_TRUE(pids.decodeData(0x7E8, GetParam().data));
    // The 0x99 must be gone afterwards, which shows that a successful call replaces the list. In
    // the None case the call still succeeds and leaves the list empty.
    Bytes out { 0x99 };
    ASSERT_TRUE(pids.supportedPids(ecu7e8, out));
    EXPECT_EQ(out, GetParam().offsets);
    EXPECT_TRUE(trace().records().empty());
}

INSTANTIATE_TEST_SUITE_P(
        Bitmaps, SupportedPidsBitmap,
        ::testing::Values(BitmapCase { "Typical",
                                       { 0xBE, 0x1F, 0xA8, 0x13 },
                                       { 1, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 19, 21, 28, 31, 32 } },
                          BitmapCase { "FirstAndLast", { 0x80, 0x00, 0x00, 0x01 }, { 1, 32 } },
                          BitmapCase { "None", { 0x00, 0x00, 0x00, 0x00 }, {} },
                          BitmapCase { "All", { 0xFF, 0xFF, 0xFF, 0xFF }, { 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                                            12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                                                            23, 24, 25, 26, 27, 28, 29, 30, 31, 32 } }),
        [](const ::testing::TestParamInfo<BitmapCase> &info) { return std::string(info.param.name); });

// A bitmap is data for the program and not for display: it has no unit, offers no text even after
// a successful decode, and is not measurable. Its timeout of 10000 is far above the 1200 expected
// of the engine speed parameter.
TEST_F(SetupPid, SupportedPidsMetadata)
{
    Obd::SupportedPids pids(1, 0x40);
    EXPECT_EQ(pids.pid(), 0x40);
    EXPECT_EQ(pids.responseTimeout(), 10000u);
    EXPECT_EQ(pids.name(ecu7e8), "");
    std::vector<const Obd::SensorInfo *> infos;
    pids.sensorInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0]->name(), "");
    EXPECT_FALSE(infos[0]->numeric());
    EXPECT_EQ(infos[0]->unit(Obd::US_METRIC), Obd::UNIT_NONE);
    ASSERT_TRUE(pids.decodeData(0x7E8, { 0x80, 0, 0, 0 }));
    std::vector<std::shared_ptr<std::string>> texts;
    pids.textValues(ecu7e8, Obd::US_METRIC, texts);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(dynamic_cast<Obd::MeasurableParameter *>(static_cast<Obd::PowertrainParameter *>(&pids)), nullptr);
}

// Only exactly four bytes are accepted. The refused payloads consist of 0xFF, so a partial store
// would add offsets to the single 1 that must remain.
TEST_F(SetupPid, SupportedPidsRefusesOtherLengths)
{
    Obd::SupportedPids pids(1, 0x00);
    ASSERT_TRUE(pids.decodeData(0x7E8, { 0x80, 0x00, 0x00, 0x00 }));
    EXPECT_FALSE(pids.decodeData(0x7E8, { 0xFF, 0xFF, 0xFF }));
    EXPECT_FALSE(pids.decodeData(0x7E8, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }));
    // The first payload of this ECU is refused, so it must not appear in the list of ECUs below.
    EXPECT_FALSE(pids.decodeData(0x7E9, { 0xFF, 0xFF, 0xFF }));
    Bytes out;
    ASSERT_TRUE(pids.supportedPids(ecu7e8, out));
    // Braces with one number make a list of one element with that value, not a list of that size;
    // the same holds for the ECU list below.
    EXPECT_EQ(out, Bytes { 1 });
    std::vector<unsigned> ecus;
    pids.ecus(ecus);
    EXPECT_EQ(ecus, std::vector<unsigned> { 0x7E8 });
}

// The ECUs reply in the order 0x7EA, 0x7E8, yet ecus reports them in ascending order. The one with
// an all-zero bitmap is listed too, because having answered is what counts.
TEST_F(SetupPid, SupportedPidsListsEcusAscendingAndAppends)
{
    Obd::SupportedPids pids(1, 0x00);
    ASSERT_TRUE(pids.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7EA, { 0x41, 0x00, 0x00, 0x00, 0x00, 0x00 }));
    ASSERT_TRUE(pids.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, { 0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13 }));
    // A second reply of the same ECU replaces the bitmap and is not merged into it: only offset 32
    // remains of the two.
    ASSERT_TRUE(pids.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, { 0x41, 0x00, 0x00, 0x00, 0x00, 0x01 }));
    // The 5 stays in front, so a caller that reuses a list must clear it first. Sorting covers
    // only the ids appended behind it.
    std::vector<unsigned> ecus { 5 };
    pids.ecus(ecus);
    EXPECT_EQ(ecus, (std::vector<unsigned> { 5, 0x7E8, 0x7EA }));
    Bytes out;
    ASSERT_TRUE(pids.supportedPids(ecu7e8, out));
    EXPECT_EQ(out, Bytes { 32 });
}

// An unknown ECU is told apart from one that supports nothing by the false result. The list then
// keeps its old content, here the 7, so a caller must check the result before using it.
TEST_F(SetupPid, SupportedPidsOfUnknownEcu)
{
    Obd::SupportedPids pids(1, 0x00);
    Bytes out { 7 };
    EXPECT_FALSE(pids.supportedPids(ecu7e8, out));
    EXPECT_EQ(out, Bytes { 7 });
    ASSERT_EQ(trace().records().size(), 1u);
    EXPECT_EQ(trace().records()[0].level, Obd::LL_WARN);
    EXPECT_EQ(trace().records()[0].message, "invalid ECU id 2024");
}

// Each case pairs the request expected for a mode and protocol with a full reply, header included.
struct ModeCase
{
    const char *name;
    unsigned char mode;
    Obd::Protocol protocol;
    Bytes request;
    Bytes reply;
};

class SupportedPidsModes : public SetupPid, public ::testing::WithParamInterface<ModeCase>
{
};

// The header length depends on the mode and, in mode 6, on the protocol too. All replies end in
// the same bitmap 80 00 00 01, so each must yield offsets 1 and 32. With one header byte too few
// removed, five bytes would remain and the reply would be refused.
TEST_P(SupportedPidsModes, StripTheirHeader)
{
    const ModeCase &c = GetParam();
    Obd::SupportedPids pids(c.mode, 0x20);
    Bytes request;
    pids.createRequest(c.protocol, request);
    EXPECT_EQ(request, c.request);
    ASSERT_TRUE(pids.parseResponse(c.protocol, 0x7E8, c.reply));
    Bytes out;
    ASSERT_TRUE(pids.supportedPids(ecu7e8, out));
    EXPECT_EQ(out, (Bytes { 1, 32 }));
    EXPECT_TRUE(trace().records().empty());
}

// Mode 1 and mode 6 on CAN have two header bytes before the bitmap. Mode 2 has a third for the
// frame, which its request carries as well. Mode 6 on ISO 14230-4 has a third byte, 0xFF, in the
// reply only.
INSTANTIATE_TEST_SUITE_P(Modes, SupportedPidsModes,
                         ::testing::Values(ModeCase { "Mode1",
                                                      1,
                                                      Obd::PROTOCOL_ISO_15765_4_11BIT,
                                                      { 0x01, 0x20 },
                                                      { 0x41, 0x20, 0x80, 0x00, 0x00, 0x01 } },
                                           ModeCase { "Mode2",
                                                      2,
                                                      Obd::PROTOCOL_ISO_15765_4_29BIT,
                                                      { 0x02, 0x20, 0x00 },
                                                      { 0x42, 0x20, 0x00, 0x80, 0x00, 0x00, 0x01 } },
                                           ModeCase { "Mode6Can",
                                                      6,
                                                      Obd::PROTOCOL_ISO_15765_4_11BIT,
                                                      { 0x06, 0x20 },
                                                      { 0x46, 0x20, 0x80, 0x00, 0x00, 0x01 } },
                                           ModeCase { "Mode6NonCan",
                                                      6,
                                                      Obd::PROTOCOL_ISO_14230_4,
                                                      { 0x06, 0x20 },
                                                      { 0x46, 0x20, 0xFF, 0x80, 0x00, 0x00, 0x01 } }),
                         [](const ::testing::TestParamInfo<ModeCase> &info) { return std::string(info.param.name); });

// The byte field is what the ECU sends, and code and text are what the decoder must make of it.
struct StandardCase
{
    const char *name;
    unsigned char byte;
    Obd::ObdStandard code;
    const char *text;
};

class SaeStandardDecode : public SetupPid, public ::testing::WithParamInterface<StandardCase>
{
};

// The code, the text for display and the static name lookup must agree for each byte. A byte
// without a defined standard is still a valid reply: it is stored, gives one text and logs
// nothing.
TEST_P(SaeStandardDecode, NamesTheCode)
{
    const StandardCase &c = GetParam();
    Obd::SaeStandard standard(1);
    ASSERT_TRUE(standard.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, { 0x41, 0x1C, c.byte }));
    EXPECT_EQ(standard.obdStandard(ecu7e8), c.code);
    std::vector<std::shared_ptr<std::string>> texts;
    standard.textValues(ecu7e8, Obd::US_IMPERIAL, texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(*texts[0], c.text);
    EXPECT_EQ(Obd::SaeStandard::standardName(c.code), c.text);
    EXPECT_TRUE(trace().records().empty());
}

// The cases sit on both sides of the gaps in the numbering: 0x0E to 0x10, 0x16, 0x1B and
// everything tested from 0x22 up must become the invalid code, as must 0x00. A new standard in a
// gap needs its case here changed as well.
INSTANTIATE_TEST_SUITE_P(
        Replies, SaeStandardDecode,
        ::testing::Values(StandardCase { "Zero", 0x00, Obd::OBDSTD_INVALID, "Invalid OBD standard" },
                          StandardCase { "Carb", 0x01, Obd::OBDSTD_OBD2_CARB, "OBDII (California ARB)" },
                          StandardCase { "Eobd", 0x06, Obd::OBDSTD_EOBD, "EOBD (Euro OBD)" },
                          StandardCase { "Last", 0x0D, Obd::OBDSTD_JOBD_EOBD_AND_OBD2, "JOBD, EOBD, and OBD II" },
                          StandardCase { "FirstUndefined", 0x0E, Obd::OBDSTD_INVALID, "Invalid OBD standard" },
                          StandardCase { "Reserved15", 0x0F, Obd::OBDSTD_INVALID, "Invalid OBD standard" },
                          StandardCase { "Reserved16", 0x10, Obd::OBDSTD_INVALID, "Invalid OBD standard" },
                          StandardCase { "Emd", 0x11, Obd::OBDSTD_EMD, "Engine Manufacturer Diagnostics (EMD)" },
                          StandardCase { "EmdPlus", 0x12, Obd::OBDSTD_EMD_PLUS,
                                         "Engine Manufacturer Diagnostics Enhanced (EMD+)" },
                          StandardCase { "HdObdChild", 0x13, Obd::OBDSTD_HD_OBD_C,
                                         "Heavy Duty On-Board Diagnostics (Child/Partial) (HD OBD-C)" },
                          StandardCase { "HdObd", 0x14, Obd::OBDSTD_HD_OBD,
                                         "Heavy Duty On-Board Diagnostics (HD OBD)" },
                          StandardCase { "WwhObd", 0x15, Obd::OBDSTD_WWH_OBD, "World Wide Harmonized OBD (WWH OBD)" },
                          StandardCase { "Reserved22", 0x16, Obd::OBDSTD_INVALID, "Invalid OBD standard" },
                          StandardCase { "HdEobd1", 0x17, Obd::OBDSTD_HD_EOBD1,
                                         "Heavy Duty Euro OBD Stage I without NOx control (HD EOBD-I)" },
                          StandardCase { "HdEobd1Nox", 0x18, Obd::OBDSTD_HD_EOBD1_N,
                                         "Heavy Duty Euro OBD Stage I with NOx control (HD EOBD-I N)" },
                          StandardCase { "HdEobd2", 0x19, Obd::OBDSTD_HD_EOBD2,
                                         "Heavy Duty Euro OBD Stage II without NOx control (HD EOBD-II)" },
                          StandardCase { "HdEobd2Nox", 0x1A, Obd::OBDSTD_HD_EOBD2_N,
                                         "Heavy Duty Euro OBD Stage II with NOx control (HD EOBD-II N)" },
                          StandardCase { "Reserved27", 0x1B, Obd::OBDSTD_INVALID, "Invalid OBD standard" },
                          StandardCase { "Brazil1", 0x1C, Obd::OBDSTD_OBDBR1, "Brazil OBD Phase 1 (OBDBr-1)" },
                          StandardCase { "Brazil2", 0x1D, Obd::OBDSTD_OBDBR2, "Brazil OBD Phase 2 (OBDBr-2)" },
                          StandardCase { "Korea", 0x1E, Obd::OBDSTD_KOBD, "Korean OBD (KOBD)" },
                          StandardCase { "India1", 0x1F, Obd::OBDSTD_IOBD1, "India OBD I (IOBD I)" },
                          StandardCase { "India2", 0x20, Obd::OBDSTD_IOBD2, "India OBD II (IOBD II)" },
                          StandardCase { "HdEobdStage6", 0x21, Obd::OBDSTD_HD_EOBD4,
                                         "Heavy Duty Euro OBD Stage VI (HD EOBD-IV)" },
                          StandardCase { "FirstReservedAbove", 0x22, Obd::OBDSTD_INVALID, "Invalid OBD standard" },
                          StandardCase { "NotAssignable", 0xFB, Obd::OBDSTD_INVALID, "Invalid OBD standard" },
                          StandardCase { "Highest", 0xFF, Obd::OBDSTD_INVALID, "Invalid OBD standard" }),
        [](const ::testing::TestParamInfo<StandardCase> &info) { return std::string(info.param.name); });

// standardName can be called without a decoded reply, so it must also cope with numbers that one
// byte cannot hold, such as -1 and 100000. The 14 is the gap right after the code for 0x0D.
TEST_F(SetupPid, StandardNameOfCodesOutsideTheTable)
{
    for (int code : { -1, 14, 255, 100000 })
        EXPECT_EQ(Obd::SaeStandard::standardName(static_cast<Obd::ObdStandard>(code)), "Invalid OBD standard");
}

// Here textValues logs a warning for an unknown ECU, while that of the engine speed parameter
// stays silent. The second warning comes from obdStandard, which returns the invalid code, so that
// code alone does not prove that a reply came in.
TEST_F(SetupPid, SaeStandardOfUnknownEcuWarnsTwice)
{
    Obd::SaeStandard standard(1);
    std::vector<std::shared_ptr<std::string>> texts;
    standard.textValues(ecu7e8, Obd::US_METRIC, texts);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(standard.obdStandard(ecu7e8), Obd::OBDSTD_INVALID);
    EXPECT_EQ(trace().messages(Obd::LL_WARN),
              (std::vector<std::string> { "invalid ECU id 2024", "invalid ECU id 2024" }));
}

// The payload is exactly one byte. The refused pair starts with 0x01, which would turn the stored
// EOBD into the California code if the decoder read the first byte before checking the length.
TEST_F(SetupPid, SaeStandardMetadataAndLengths)
{
    Obd::SaeStandard standard(1);
    EXPECT_EQ(standard.pid(), 0x1C);
    EXPECT_EQ(standard.name(ecu7e8), "OBD requirements to which vehicle is certified");
    std::vector<const Obd::SensorInfo *> infos;
    standard.sensorInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0]->name(), "OBD requirements to which vehicle is certified");
    EXPECT_FALSE(infos[0]->numeric());
    ASSERT_TRUE(standard.decodeData(0x7E8, { 0x06 }));
    EXPECT_FALSE(standard.decodeData(0x7E8, {}));
    EXPECT_FALSE(standard.decodeData(0x7E8, { 0x01, 0x02 }));
    EXPECT_EQ(standard.obdStandard(ecu7e8), Obd::OBDSTD_EOBD);
}

} // namespace
