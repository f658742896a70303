/*
 * Feeds hand-written mode 09 replies straight into SupportedVehicleInfos and EcuName, without a
 * scantool or a bus, and compares what the getters give back for an ECU. A reply goes in through
 * parseResponse under a protocol and an ECU id, and the getters find it again by an Ecu with the
 * same id. The protocol matters because K-line replies carry message numbers that CAN replies
 * lack. The log is checked too, through the shared TraceCapture, which the fixture empties before
 * a test starts.
 */
#include "libobd/LogLevel.h"
#include "libobd/parameters/EcuName.h"
#include "libobd/parameters/SupportedVehicleInfos.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using VelomirTest::TraceCapture;

namespace {

const Obd::Protocol can = Obd::PROTOCOL_ISO_15765_4_11BIT;
const Obd::Protocol kLine = Obd::PROTOCOL_ISO_14230_4;
// Warnings print the id in decimal, so 0x7E8 shows up as 2024 and 0x7E9 as 2025 in the expected
// messages.
const Obd::Ecu ecu7e8(0x7E8, can, "CAN");
const Obd::Ecu ecu7e9(0x7E9, can, "CAN");

class VehicleInfo : public testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
    bool logged(int level, const std::string &message) const
    {
        return TraceCapture::instance().contains(level, message);
    }
};

// Appends the text byte for byte, embedded zero bytes included, so a caller that needs them must
// build the string with an explicit length.
Bytes bytes(std::initializer_list<unsigned char> head, const std::string &text)
{
    Bytes out(head);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// 49 0A 01 E C M 00 - EngineControl 00 00: 23 bytes.
const Bytes ecmName = bytes({ 0x49, 0x0A, 0x01, 'E', 'C', 'M', 0x00, '-' }, std::string("EngineControl\0\0", 15));

// The same name as five K-line messages in the given order of their numbers.
Bytes ecmMessages(std::vector<unsigned char> order)
{
    // The length 20 is needed because the text holds zero bytes: without it the string would end
    // after "ECM". It splits into five groups of four, one for each message.
    const std::string name("ECM\0-EngineControl\0\0", 20);
    Bytes out;
    for (unsigned char number : order) {
        out.insert(out.end(), { 0x49, 0x0A, number });
        // Message n carries the four characters from (n - 1) * 4, so number 3 gives offset 8,
        // "ineC". A number outside 1 to 5 takes offset 0, which keeps the copy inside the name and
        // the message at its seven bytes, leaving the number as the only thing wrong with it.
        const std::size_t at = (number >= 1 && number <= 5 ? number - 1u : 0u) * 4;
        out.insert(out.end(), name.begin() + static_cast<std::ptrdiff_t>(at),
                   name.begin() + static_cast<std::ptrdiff_t>(at + 4));
    }
    return out;
}

} // namespace

TEST_F(VehicleInfo, SupportBitmapInBothLayouts)
{
    Obd::SupportedVehicleInfos infos(0x00);
    Bytes request;
    infos.createRequest(can, request);
    EXPECT_EQ(request, (Bytes { 0x09, 0x00 }));
    EXPECT_EQ(infos.responseTimeout(), 3000u);

    // On CAN the four bitmap bytes follow 49 00 directly; on K-line the message number 01 stands
    // between them. Both carry 80 00 00 01: the top bit of the first byte is infotype 1 and the
    // lowest bit of the last byte is infotype 32.
    ASSERT_TRUE(infos.parseResponse(can, 0x7E8, { 0x49, 0x00, 0x80, 0x00, 0x00, 0x01 }));
    ASSERT_TRUE(infos.parseResponse(kLine, 0x10, { 0x49, 0x00, 0x01, 0x80, 0x00, 0x00, 0x01 }));
    Bytes out;
    ASSERT_TRUE(infos.supportedInfos(ecu7e8, out));
    EXPECT_EQ(out, (Bytes { 1, 32 }));
    out.clear();
    ASSERT_TRUE(infos.supportedInfos(Obd::Ecu(0x10, kLine, "KWP"), out));
    EXPECT_EQ(out, (Bytes { 1, 32 }));
}

TEST_F(VehicleInfo, SupportBitmapOfTheWrongLengthIsRejected)
{
    Obd::SupportedVehicleInfos infos(0x00);
    // This is the seven-byte K-line form passed off as CAN. Nothing is stored, so the getter later
    // fails for this ECU and must leave the 7 in the output vector alone.
    EXPECT_FALSE(infos.parseResponse(can, 0x7E8, { 0x49, 0x00, 0x01, 0x80, 0x00, 0x00, 0x01 }));
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Invalid length"));
    Bytes out { 7 };
    EXPECT_FALSE(infos.supportedInfos(ecu7e8, out));
    EXPECT_EQ(out, Bytes { 7 });
    EXPECT_TRUE(logged(Obd::LL_WARN, "invalid ECU id 2024"));
}

TEST_F(VehicleInfo, EmptyBitmapAndALaterReplyOfTheSameEcu)
{
    Obd::SupportedVehicleInfos infos(0x00);
    ASSERT_TRUE(infos.parseResponse(can, 0x7E8, { 0x49, 0x00, 0x00, 0x00, 0x00, 0x00 }));
    ASSERT_TRUE(infos.parseResponse(can, 0x7E9, { 0x49, 0x00, 0x40, 0x40, 0x00, 0x00 }));
    // The leftover 7 shows that a successful call replaces the contents: an all-zero bitmap is a
    // valid answer that yields true and an empty list. Further down, 00 40 sets only the second
    // bit of the second byte, 8 + 2 = 10, and the new reply of 0x7E8 leaves the bitmap of 0x7E9 as
    // it was.
    Bytes out { 7 };
    EXPECT_TRUE(infos.supportedInfos(ecu7e8, out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(infos.parseResponse(can, 0x7E8, { 0x49, 0x00, 0x00, 0x40, 0x00, 0x00 }));
    EXPECT_TRUE(infos.supportedInfos(ecu7e8, out));
    EXPECT_EQ(out, Bytes { 0x0A });
    EXPECT_TRUE(infos.supportedInfos(ecu7e9, out));
    EXPECT_EQ(out, (Bytes { 0x02, 0x0A }));
}

TEST_F(VehicleInfo, CanNameSplitsAcronymAndText)
{
    Obd::EcuName name;
    Bytes request;
    name.createRequest(can, request);
    EXPECT_EQ(request, (Bytes { 0x09, 0x0A }));
    EXPECT_EQ(name.responseTimeout(), 1200u);

    // One byte short of the 23 that a CAN name takes. The length is checked before anything is
    // stored, so the acronym stays empty.
    EXPECT_FALSE(name.parseResponse(can, 0x7E8, Bytes(ecmName.begin(), ecmName.end() - 1)));
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Invalid number of data bytes: 22"));
    EXPECT_EQ(name.acronym(ecu7e8), "");

    ASSERT_TRUE(name.parseResponse(can, 0x7E8, ecmName));
    EXPECT_EQ(name.acronym(ecu7e8), "ECM");
    EXPECT_EQ(name.text(ecu7e8), "EngineControl");
    EXPECT_EQ(name.moduleName(ecu7e8), "Engine Control Module");
    EXPECT_FALSE(logged(Obd::LL_DEBUG, "No delimeter found!"));
}

TEST_F(VehicleInfo, NameWithoutDelimiterIsStoredAllTheSame)
{
    Obd::EcuName name;
    Bytes reply = ecmName;
    // Index 7 is the delimiter, after three header bytes and four acronym bytes. The split goes by
    // position, so a space there costs only a debug record and both parts still come out whole.
    reply[7] = ' ';
    ASSERT_TRUE(name.parseResponse(can, 0x7E8, reply));
    EXPECT_TRUE(logged(Obd::LL_DEBUG, "No delimeter found!"));
    EXPECT_EQ(name.acronym(ecu7e8), "ECM");
    EXPECT_EQ(name.text(ecu7e8), "EngineControl");
}

TEST_F(VehicleInfo, NameOfAnEcuThatNeverAnswered)
{
    Obd::EcuName name;
    EXPECT_EQ(name.acronym(ecu7e9), "");
    EXPECT_EQ(name.text(ecu7e9), "");
    EXPECT_EQ(name.moduleName(ecu7e9), "");
    // Three records, because acronym, text and moduleName each warn exactly once; moduleName must
    // not add a second warning of its own.
    EXPECT_EQ(TraceCapture::instance().count(Obd::LL_WARN, "invalid ECU id 2025"), 3u);
}

namespace {

// A K-line reply with the outcome it must have. The acronym and text are what the getters return
// after the parse, also when the result is false, since messages read before the bad one stay
// stored.
struct KLineNameCase
{
    const char *name;
    Bytes reply;
    bool result;
    const char *acronym;
    const char *text;
    // Error message that must have been logged; an empty string skips the check.
    const char *record;
};

class KLineName : public VehicleInfo, public testing::WithParamInterface<KLineNameCase>
{
};

TEST_P(KLineName, FiveNumberedMessages)
{
    Obd::EcuName name;
    const Obd::Ecu ecu(0x10, kLine, "KWP");
    EXPECT_EQ(name.parseResponse(kLine, 0x10, GetParam().reply), GetParam().result);
    EXPECT_EQ(name.acronym(ecu), GetParam().acronym);
    EXPECT_EQ(name.text(ecu), GetParam().text);
    if (*GetParam().record) {
        EXPECT_TRUE(logged(Obd::LL_ERROR, GetParam().record))
                << testing::PrintToString(TraceCapture::instance().messages());
    }
}

Bytes withFourthMessageOf0B()
{
    Bytes reply = ecmMessages({ 1, 2, 3, 4, 5 });
    // Each message takes seven bytes, so the fourth starts at 21 and its infotype byte is at 22.
    reply[22] = 0x0B;
    return reply;
}

// Message 1 holds the acronym, message 2 "-Eng", message 3 "ineC" and message 4 "ontr", which is
// why the kept text grows with the position of the bad message: "Eng", "EngineC", "EngineContr".
// Four messages make 4 * 7 = 28 bytes and fail on the total length first, so nothing is kept.
INSTANTIATE_TEST_SUITE_P(
        Replies, KLineName,
        testing::Values(KLineNameCase { "in_order", ecmMessages({ 1, 2, 3, 4, 5 }), true, "ECM", "EngineControl", "" },
                        KLineNameCase { "any_order", ecmMessages({ 2, 1, 3, 4, 5 }), true, "ECM", "EngineControl", "" },
                        // Messages 1 to 3 give "ECM" and "EngineC"; the parse stops at the fourth.
                        KLineNameCase { "fourth_message_of_another_infotype", withFourthMessageOf0B(), false, "ECM",
                                        "EngineC", "Invalid data received" },
                        KLineNameCase { "message_number_zero", ecmMessages({ 1, 2, 0, 4, 5 }), false, "ECM", "Eng",
                                        "Invalid message number: 0" },
                        KLineNameCase { "message_number_six", ecmMessages({ 1, 2, 3, 6, 5 }), false, "ECM", "EngineC",
                                        "Invalid message number: 6" },
                        KLineNameCase { "message_number_255", ecmMessages({ 1, 2, 3, 4, 255 }), false, "ECM",
                                        "EngineContr", "Invalid message number: 255" },
                        // The second 2 would overwrite "-Eng": the parse stops there.
                        KLineNameCase { "message_number_repeated", ecmMessages({ 1, 2, 2, 4, 5 }), false, "ECM", "Eng",
                                        "Repeated message number: 2" },
                        KLineNameCase { "four_messages", ecmMessages({ 1, 2, 3, 4 }), false, "", "",
                                        "Invalid number of data bytes: 28" }),
        [](const testing::TestParamInfo<KLineNameCase> &info) { return std::string(info.param.name); });

} // namespace

TEST_F(VehicleInfo, ModuleNameIsTheFirstAcronymFoundInsideTheEcus)
{
    // Builds a 23-byte CAN reply around the acronym: the first resize pads it with zeros to its
    // four-byte field, the delimiter lands at index 7, and the second resize fills an empty text.
    // An acronym longer than four characters would be cut by the first resize.
    const auto moduleOf = [](const std::string &acronym) {
        Obd::EcuName name;
        Bytes reply = bytes({ 0x49, 0x0A, 0x01 }, acronym);
        reply.resize(7, 0x00);
        reply.push_back('-');
        reply.resize(23, 0x00);
        name.parseResponse(can, 0x7E8, reply);
        return name.moduleName(ecu7e8);
    };
    // The table rows have three characters, so "ECM1" and "ABSC" can match only if a row is
    // searched for inside the ECU's acronym, not compared with the whole of it.
    EXPECT_EQ(moduleOf("ECM1"), "Engine Control Module");
    EXPECT_EQ(moduleOf("ABSC"), "Anti-Lock Brake System (ABS) Control Module");
    EXPECT_EQ(moduleOf("XYZ"), "");
    EXPECT_EQ(moduleOf(""), "");
}

TEST(EcuAcronymTable, AcronymsAreUniqueAndEveryRowHasALongName)
{
    // insert reports false in second for an acronym already in the set, which is how a duplicate
    // row is caught.
    std::set<std::string> acronyms;
    for (const Obd::EcuAcronym &row : Obd::ecuAcronymTable) {
        EXPECT_TRUE(acronyms.insert(row.acronym).second) << row.acronym;
        EXPECT_EQ(std::string(row.acronym).size(), 3u) << row.acronym;
        EXPECT_NE(std::string(row.moduleName).find("Module"), std::string::npos) << row.acronym;
    }
}
