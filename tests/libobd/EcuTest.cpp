/*
 * Fills Obd::Ecu records through their setters and reads them back through their getters, then
 * checks the text tables and look-ups that go with them. The id lists per mode and per sensor
 * location are compared element by element, since their order and duplicates count. The sensor
 * layout is not set anywhere: it is derived from the mode 1 list, so those tests add ids and read
 * the layout back. Parameterised suites are used where one rule has to hold for several modes,
 * layouts or positions. The tests share no records, so they can run in any order.
 */
#include "libobd/Ecu.h"
#include "libobd/ObdStandard.h"
#include "libobd/OxygenSensorLocation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

namespace {

TEST(Ecu, DefaultRecordIsEmpty)
{
    const Obd::Ecu ecu;
    EXPECT_EQ(ecu.id(), 0u);
    EXPECT_EQ(ecu.protocol(), Obd::PROTOCOL_UNKNOWN);
    EXPECT_EQ(ecu.protocolName(), "");
    // The default record pairs OBDSTD_INVALID with an empty name, while obdStandardText gives
    // "Invalid OBD standard" for the same code. The record's name is therefore not looked up from
    // its code.
    EXPECT_EQ(ecu.obdStandard(), Obd::OBDSTD_INVALID);
    EXPECT_EQ(ecu.obdStandardName(), "");
    EXPECT_EQ(ecu.name(), "");
    EXPECT_EQ(ecu.description(), "");
    EXPECT_TRUE(ecu.oxygenSensors().empty());
    // These are the four modes that own a list; OtherModesAddressNoList covers numbers beside
    // them.
    for (int mode : { 1, 2, 6, 9 })
        EXPECT_TRUE(ecu.supported(mode).empty());
    EXPECT_EQ(ecu.oxygenSensorBank(), Obd::OSB_NONE);
}

TEST(Ecu, DiscoveredRecordStartsWithoutStandard)
{
    const Obd::Ecu ecu(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "ISO 15765-4 (CAN 11/500)");
    EXPECT_EQ(ecu.id(), 0x7E8u);
    EXPECT_EQ(ecu.protocol(), Obd::PROTOCOL_ISO_15765_4_11BIT);
    EXPECT_EQ(ecu.protocolName(), "ISO 15765-4 (CAN 11/500)");
    // The constructor takes id, protocol and protocol name. The standard comes later through
    // setObdStandard, so a new record has to read as having none.
    EXPECT_EQ(ecu.obdStandard(), Obd::OBDSTD_INVALID);
    EXPECT_EQ(ecu.obdStandardName(), "");
    EXPECT_TRUE(ecu.supported(1).empty());
}

TEST(Ecu, TextsAndStandardAreStored)
{
    Obd::Ecu ecu(0x10, Obd::PROTOCOL_SAE_J1850, "SAE J1850 PWM");
    ecu.setObdStandard(Obd::OBDSTD_EOBD, "EOBD (Euro OBD)");
    ecu.setName("ECM", "Engine Control Module");
    EXPECT_EQ(ecu.obdStandard(), Obd::OBDSTD_EOBD);
    EXPECT_EQ(ecu.obdStandardName(), "EOBD (Euro OBD)");
    EXPECT_EQ(ecu.name(), "ECM");
    EXPECT_EQ(ecu.description(), "Engine Control Module");
}

// The parameter is the mode number under test.
class EcuModeList : public ::testing::TestWithParam<int>
{
};

TEST_P(EcuModeList, KeepsOrderAndDuplicatesOfItsOwnModeOnly)
{
    const int mode = GetParam();
    Obd::Ecu ecu(1, Obd::PROTOCOL_ISO_9141_2, "");
    // The single id gives { 0C }, the vector appends to { 0C, 05, 0C }, and the empty vector
    // changes nothing. Sorting or merging duplicates would break the comparison below.
    ecu.addSupported(mode, 0x0C);
    ecu.addSupported(mode, Bytes { 0x05, 0x0C });
    ecu.addSupported(mode, Bytes {});
    EXPECT_EQ(ecu.supported(mode), (Bytes { 0x0C, 0x05, 0x0C }));
    EXPECT_TRUE(ecu.isSupported(mode, 0x05));
    EXPECT_FALSE(ecu.isSupported(mode, 0x06));
    // An id filed under one mode must not show up under the other three.
    for (int other : { 1, 2, 6, 9 }) {
        if (other != mode) {
            EXPECT_TRUE(ecu.supported(other).empty()) << "mode " << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EcuModeList, ::testing::Values(1, 2, 6, 9),
                         [](const ::testing::TestParamInfo<int> &info) { return "Mode" + std::to_string(info.param); });

TEST(Ecu, OtherModesAddressNoList)
{
    Obd::Ecu ecu(1, Obd::PROTOCOL_ISO_9141_2, "");
    // The values lie below, between and above the four valid modes. 257 equals 1 modulo 256, so it
    // would reach the mode 1 list if the number were cut down to a byte.
    for (int mode : { -1, 0, 3, 4, 5, 7, 8, 10, 257 }) {
        ecu.addSupported(mode, 0x01);
        ecu.addSupported(mode, Bytes { 0x02, 0x03 });
        EXPECT_TRUE(ecu.supported(mode).empty()) << mode;
        EXPECT_FALSE(ecu.isSupported(mode, 0x01)) << mode;
    }
    // Shows that the ignored additions were dropped and not diverted into one of the real lists.
    for (int mode : { 1, 2, 6, 9 })
        EXPECT_TRUE(ecu.supported(mode).empty()) << mode;
}

// A mode 1 id list and the sensor layout it must lead to.
struct LayoutCase
{
    const char *name;
    Bytes mode1;
    Obd::OxygenSensorBank layout;
};

class EcuLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(EcuLayout, FollowsTheSupportedPresencePid)
{
    Obd::Ecu ecu(1, Obd::PROTOCOL_ISO_9141_2, "");
    ecu.addSupported(1, GetParam().mode1);
    // Mode 2 holds both presence ids, so if it counted, the "Neither" case would no longer yield
    // OSB_NONE.
    ecu.addSupported(2, Bytes { 0x13, 0x1D }); // freeze-frame support does not count
    EXPECT_EQ(ecu.oxygenSensorBank(), GetParam().layout);
}

// "BothPid13Wins" lists 0x1D before 0x13 and still expects two banks, so the id decides and not
// the position in the list.
INSTANTIATE_TEST_SUITE_P(Layouts, EcuLayout,
                         ::testing::Values(LayoutCase { "Neither", { 0x0C, 0x14 }, Obd::OSB_NONE },
                                           LayoutCase { "Pid13", { 0x13 }, Obd::OSB_TWO_BANKS },
                                           LayoutCase { "Pid1D", { 0x1D }, Obd::OSB_FOUR_BANKS },
                                           LayoutCase { "BothPid13Wins", { 0x1D, 0x13 }, Obd::OSB_TWO_BANKS }),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

TEST(Ecu, TestIdsPerSensorLocation)
{
    Obd::Ecu ecu(1, Obd::PROTOCOL_ISO_9141_2, "");
    // A location without entries answers with false and an empty list; it needs no set-up first.
    EXPECT_FALSE(ecu.isTidSupported(Obd::OSL_B1S1, 0x01));
    EXPECT_TRUE(ecu.supportedTids(Obd::OSL_B1S1).empty());

    ecu.addSupportedTid(Obd::OSL_B1S1, 0x01);
    ecu.addSupportedTid(Obd::OSL_B1S1, 0x05);
    ecu.addSupportedTid(Obd::OSL_B1S1, 0x01);
    // Test ids are appended like mode ids, so the second 0x01 stays as a third element.
    EXPECT_EQ(ecu.supportedTids(Obd::OSL_B1S1), (Bytes { 0x01, 0x05, 0x01 }));
    EXPECT_TRUE(ecu.isTidSupported(Obd::OSL_B1S1, 0x05));
    EXPECT_FALSE(ecu.isTidSupported(Obd::OSL_B1S2, 0x05));

    // setSupportedTids replaces where addSupportedTid appends: { 01, 05, 01 } becomes { 02 }, and
    // 0x01 is no longer supported. OSL_B4S2 is the last location in the enum, which exercises the
    // upper end of the storage.
    ecu.setSupportedTids(Obd::OSL_B1S1, Bytes { 0x02 });
    ecu.setSupportedTids(Obd::OSL_B4S2, Bytes { 0x03, 0x04 });
    EXPECT_EQ(ecu.supportedTids(Obd::OSL_B1S1), (Bytes { 0x02 }));
    EXPECT_EQ(ecu.supportedTids(Obd::OSL_B4S2), (Bytes { 0x03, 0x04 }));
    EXPECT_FALSE(ecu.isTidSupported(Obd::OSL_B1S1, 0x01));
}

TEST(Ecu, CopiesAreIndependentValues)
{
    Obd::Ecu original(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "CAN");
    original.addSupported(1, 0x13);
    original.setOxygenSensors({ Obd::OSL_B1S1, Obd::OSL_B2S1 });
    original.addSupportedTid(Obd::OSL_B2S1, 0x07);
    original.setObdStandard(Obd::OBDSTD_OBD2_CARB, "OBDII (California ARB)");
    original.setName("ECM", "Engine");

    // Assigning to an existing record exercises copy assignment; the last expectation of this test
    // uses the copy constructor.
    Obd::Ecu copy;
    copy = original;
    // These changes come after the copy, so they would show up in it if lists or strings were
    // shared.
    original.addSupported(1, 0x0C);
    original.setName("TCM", "Transmission");
    original.setOxygenSensors({});

    EXPECT_EQ(copy.id(), 0x7E8u);
    EXPECT_EQ(copy.supported(1), (Bytes { 0x13 }));
    // The layout follows from the copied mode 1 list { 13 }, not from the sensor list.
    EXPECT_EQ(copy.oxygenSensorBank(), Obd::OSB_TWO_BANKS);
    EXPECT_EQ(copy.oxygenSensors(), (std::vector<Obd::OxygenSensorLocation> { Obd::OSL_B1S1, Obd::OSL_B2S1 }));
    EXPECT_TRUE(copy.isTidSupported(Obd::OSL_B2S1, 0x07));
    EXPECT_EQ(copy.obdStandard(), Obd::OBDSTD_OBD2_CARB);
    EXPECT_EQ(copy.name(), "ECM");
    EXPECT_EQ(Obd::Ecu(copy).description(), "Engine");
}

// A zero-based sensor position and its label under each of the two layouts.
struct LabelCase
{
    unsigned position;
    const char *twoBanks;
    const char *fourBanks;
};

class PositionLabel : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(PositionLabel, DependsOnTheLayout)
{
    const LabelCase &c = GetParam();
    // Two banks hold four sensors each, four banks hold two. Position 5 is thus bank 5 / 4 + 1 =
    // 2, sensor 5 % 4 + 1 = 2 in the first layout, and bank 5 / 2 + 1 = 3, sensor 5 % 2 + 1 = 2 in
    // the second.
    EXPECT_EQ(Obd::oxygenSensorPositionLabel(Obd::OSB_TWO_BANKS, c.position), c.twoBanks);
    EXPECT_EQ(Obd::oxygenSensorPositionLabel(Obd::OSB_FOUR_BANKS, c.position), c.fourBanks);
    EXPECT_EQ(Obd::oxygenSensorPositionLabel(Obd::OSB_NONE, c.position), "");
    // A layout value of 3 must give the same empty label as OSB_NONE.
    EXPECT_EQ(Obd::oxygenSensorPositionLabel(static_cast<Obd::OxygenSensorBank>(3), c.position), "");
}

// Both layouts have eight positions, 0 to 7; position 8 is the first one past the end and has no
// label.
INSTANTIATE_TEST_SUITE_P(Positions, PositionLabel,
                         ::testing::Values(LabelCase { 0, "Bank 1 - Sensor 1", "Bank 1 - Sensor 1" },
                                           LabelCase { 1, "Bank 1 - Sensor 2", "Bank 1 - Sensor 2" },
                                           LabelCase { 2, "Bank 1 - Sensor 3", "Bank 2 - Sensor 1" },
                                           LabelCase { 3, "Bank 1 - Sensor 4", "Bank 2 - Sensor 2" },
                                           LabelCase { 4, "Bank 2 - Sensor 1", "Bank 3 - Sensor 1" },
                                           LabelCase { 5, "Bank 2 - Sensor 2", "Bank 3 - Sensor 2" },
                                           LabelCase { 6, "Bank 2 - Sensor 3", "Bank 4 - Sensor 1" },
                                           LabelCase { 7, "Bank 2 - Sensor 4", "Bank 4 - Sensor 2" },
                                           LabelCase { 8, "", "" }),
                         [](const ::testing::TestParamInfo<LabelCase> &info) {
                             return "Position" + std::to_string(info.param.position);
                         });

TEST(OxygenSensorLocation, TextsStandInEnumOrder)
{
    const char *const expected[12]
            = { "B1S1", "B1S2", "B1S3", "B1S4", "B2S1", "B2S2", "B2S3", "B2S4", "B3S1", "B3S2", "B4S1", "B4S2" };
    // Must stop the test on a mismatch, because the loop below indexes twelve rows.
    ASSERT_EQ(sizeof Obd::locationTexts / sizeof Obd::locationTexts[0], 12u);
    for (int i = 0; i < 12; ++i) {
        // The enum value doubles as the row index, so inserting a location in one place alone
        // shifts the rows after it and fails here.
        EXPECT_EQ(Obd::locationTexts[i].location, static_cast<Obd::OxygenSensorLocation>(i));
        EXPECT_STREQ(Obd::locationTexts[i].text, expected[i]);
    }
}

TEST(ObdStandard, TextOfEveryCodeAndOfCodesOutsideTheTable)
{
    EXPECT_STREQ(Obd::obdStandardText(Obd::OBDSTD_INVALID), "Invalid OBD standard");
    EXPECT_STREQ(Obd::obdStandardText(Obd::OBDSTD_OBD2_CARB), "OBDII (California ARB)");
    EXPECT_STREQ(Obd::obdStandardText(Obd::OBDSTD_EOBD), "EOBD (Euro OBD)");
    EXPECT_STREQ(Obd::obdStandardText(Obd::OBDSTD_EOBD_OBD_AND_OBD2), "EOBD, OBD, and OBD II");
    EXPECT_STREQ(Obd::obdStandardText(Obd::OBDSTD_JOBD_EOBD_AND_OBD2), "JOBD, EOBD, and OBD II");
    // Codes below and above the table have to fall back to the invalid text.
    for (int code : { -1, 14, 255, 1 << 30 })
        EXPECT_STREQ(Obd::obdStandardText(static_cast<Obd::ObdStandard>(code)), "Invalid OBD standard") << code;
}

// The look-ups search the table by code, so its rows must ascend; every standard needs a text of its own.
TEST(ObdStandard, TableAscendsFromInvalidWithDistinctTexts)
{
    ASSERT_EQ(Obd::obdStandardTexts[0].code, Obd::OBDSTD_INVALID);
    std::set<std::string> texts;
    for (std::size_t i = 0; i < Obd::obdStandardCount; ++i) {
        const Obd::ObdStandardText &row = Obd::obdStandardTexts[i];
        // Fatal on purpose: the next line builds a std::string from the text, which must not be
        // null.
        ASSERT_NE(row.text, nullptr) << "row " << i;
        // insert reports false in second when the text is already in the set, which reveals a
        // duplicate.
        EXPECT_TRUE(texts.insert(row.text).second) << row.text;
        if (i > 0) {
            EXPECT_LT(Obd::obdStandardTexts[i - 1].code, row.code) << "row " << i;
        }
        EXPECT_STREQ(Obd::obdStandardText(row.code), row.text);
        // The code makes a round trip through one byte, so a code above 255 in the table would
        // fail here.
        EXPECT_EQ(Obd::obdStandardOf(static_cast<unsigned char>(row.code)), row.code);
    }
}

} // namespace
