/*
 * Decodes raw data bytes with the powertrain parameter classes and checks the typed getters,
 * texts, names and sensor infos they offer, together with what they write to the log. Data enters
 * through decodeData, or through parseResponse where the reply header matters, and is kept per ECU
 * id; a getter then looks it up by Ecu. Asking for an ECU without data gives a neutral value and,
 * for the getters tested here, one warning. The tests share the TraceCapture instance, so the
 * fixture clears it first and the warning helper clears it after each match, which lets later
 * checks count from zero.
 */
#include "libobd/LogLevel.h"
#include "libobd/powertrain/AirFlowRate.h"
#include "libobd/powertrain/AuxiliaryInputStatus.h"
#include "libobd/powertrain/BarometricPressure.h"
#include "libobd/powertrain/CalculatedEngineLoad.h"
#include "libobd/powertrain/CatalystTemperature.h"
#include "libobd/powertrain/DistanceTraveled.h"
#include "libobd/powertrain/EgrError.h"
#include "libobd/powertrain/EngineCoolantTemperature.h"
#include "libobd/powertrain/EngineRuntime.h"
#include "libobd/powertrain/FreezeFrameTroubleCode.h"
#include "libobd/powertrain/FuelPressure.h"
#include "libobd/powertrain/FuelRailPressure.h"
#include "libobd/powertrain/FuelSystem.h"
#include "libobd/powertrain/FuelTrim.h"
#include "libobd/powertrain/IntakeAirTemperature.h"
#include "libobd/powertrain/ManifoldPressure.h"
#include "libobd/powertrain/MilDistance.h"
#include "libobd/powertrain/MonitorStatus.h"
#include "libobd/powertrain/OxygenSensor.h"
#include "libobd/powertrain/OxygenSensorErc.h"
#include "libobd/powertrain/OxygenSensorErv.h"
#include "libobd/powertrain/OxygenSensorsPresent.h"
#include "libobd/powertrain/RelativeFuelRailPressure.h"
#include "libobd/powertrain/SecondaryAirStatus.h"
#include "libobd/powertrain/SensorFactory.h"
#include "libobd/powertrain/TimingAdvance.h"
#include "libobd/powertrain/VaporPressure.h"
#include "libobd/powertrain/WarmUps.h"
#include "tests/libobd/powertrain/PidTestSupport.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace VelomirTest;

namespace {

// The ids appear in decimal in the log: 0x7E8 is 2024, the default text of the warning helper, and
// 0x7E9 is 2025.
const Obd::Ecu ecu7e8(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "CAN");
const Obd::Ecu ecu7e9(0x7E9, Obd::PROTOCOL_ISO_15765_4_11BIT, "CAN");

class PidFamily : public ::testing::Test
{
protected:
    // The capture outlives a single test, so records left by an earlier one would upset the exact
    // counts checked here.
    void SetUp() override { TraceCapture::instance().clear(); }
    TraceCapture &trace() { return TraceCapture::instance(); }

    // The one record written since SetUp: an LL_WARN "invalid ECU id <id>" from the named source file.
    void expectOneInvalidEcuWarning(const char *file, const std::string &text = "invalid ECU id 2024")
    {
        // Works on a copy of the records, and expects the trace to have been empty before the
        // getter under test was called.
        const std::vector<TraceCapture::Record> records = trace().records();
        // A failed ASSERT leaves only this helper, not the calling test. The trace is then not
        // cleared, so later calls in the same test are likely to fail as well; the first failure
        // is the one to look at.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, Obd::LL_WARN);
        EXPECT_EQ(records[0].message, text);
        // Looks for the file name anywhere in the recorded path, so the directory the sources are
        // built from does not matter.
        EXPECT_NE(records[0].file.find(file), std::string::npos) << records[0].file;
        trace().clear();
    }
};

// Runs one sample through each getter that takes a unit system. The raw bytes work out as 0x7B =
// 123 * 3 = 369 kPa, 0x012C = 300 / 100 = 3 g/s, 0x0100 = 256 * 10 = 2560 kPa and 0x82 = 130 - 40
// = 90 °C, which is 194 °F.
TEST_F(PidFamily, GettersReadTheirUnitSystem)
{
    Obd::FuelPressure fuel(1);
    Obd::ManifoldPressure manifold(1);
    Obd::AirFlowRate air(1);
    Obd::FuelRailPressure rail(1);
    Obd::BarometricPressure barometric(1);
    Obd::EngineCoolantTemperature coolant(1);
    Obd::CatalystTemperatureBank2Sensor2 catalyst(1);
    ASSERT_TRUE(fuel.decodeData(0x7E8, { 0x7B }));
    ASSERT_TRUE(manifold.decodeData(0x7E8, { 0x65 }));
    ASSERT_TRUE(air.decodeData(0x7E8, { 0x01, 0x2C }));
    ASSERT_TRUE(rail.decodeData(0x7E8, { 0x01, 0x00 }));
    ASSERT_TRUE(barometric.decodeData(0x7E8, { 0x65 }));
    ASSERT_TRUE(coolant.decodeData(0x7E8, { 0x82 }));
    ASSERT_TRUE(catalyst.decodeData(0x7E8, { 0xFF, 0xFF }));

    // A value that is neither metric nor imperial; the getters are expected to fall back to the
    // metric result.
    const auto other = static_cast<Obd::UnitSystem>(3);
    EXPECT_EQ(fuel.value(ecu7e8, Obd::US_METRIC), 369.0f);
    EXPECT_FLOAT_EQ(fuel.value(ecu7e8, Obd::US_IMPERIAL), 53.51891f);
    EXPECT_EQ(fuel.value(ecu7e8, other), 369.0f);
    EXPECT_FLOAT_EQ(manifold.value(ecu7e8, Obd::US_IMPERIAL), 29.825359f);
    EXPECT_FLOAT_EQ(air.value(ecu7e8, Obd::US_METRIC), 3.0f);
    EXPECT_FLOAT_EQ(air.value(ecu7e8, Obd::US_IMPERIAL), 0.39683208f);
    EXPECT_EQ(rail.value(ecu7e8, Obd::US_METRIC), 2560.0f);
    EXPECT_FLOAT_EQ(rail.value(ecu7e8, Obd::US_IMPERIAL), 371.29651f);
    EXPECT_EQ(barometric.value(ecu7e8, Obd::US_METRIC), 101.0f);
    EXPECT_EQ(coolant.value(ecu7e8, Obd::US_METRIC), 90);
    EXPECT_EQ(coolant.value(ecu7e8, Obd::US_IMPERIAL), 194);
    EXPECT_EQ(coolant.value(ecu7e8, other), 90);
    // The conversion starts from whole degrees: 65535 / 10 - 40 = 6513.5 is first cut to 6513, and
    // 6513 * 1.8 + 32 = 11755.4 gives 11755. Converting the uncut value would give 11756.
    EXPECT_EQ(catalyst.value(ecu7e8, Obd::US_IMPERIAL), 11755);
    EXPECT_TRUE(trace().records().empty());
}

TEST_F(PidFamily, MetricOnlyGettersNeverConvert)
{
    Obd::RelativeFuelRailPressure relative(1);
    Obd::VaporPressure vapor(1);
    // 0xFFFF is the top of the scale, 5178 kPa. The vapor pressure is signed: 0x8000 is -32768,
    // and a quarter of that is -8192.
    ASSERT_TRUE(relative.decodeData(0x7E8, { 0xFF, 0xFF }));
    ASSERT_TRUE(vapor.decodeData(0x7E8, { 0x80, 0x00 }));
    EXPECT_EQ(relative.value(ecu7e8), 5178.0f);
    EXPECT_EQ(vapor.value(ecu7e8), -8192.0f);
}

TEST_F(PidFamily, MissingValueIsZeroInEveryUnitSystem)
{
    Obd::IntakeAirTemperature intake(1);
    // Zero must come back unconverted. If the missing value went through the temperature
    // conversion, the imperial result would be 32.
    EXPECT_EQ(intake.value(ecu7e8, Obd::US_IMPERIAL), 0);
    expectOneInvalidEcuWarning("IntakeAirTemperature.cpp");
    Obd::CatalystTemperatureBank1Sensor1 catalyst(1);
    EXPECT_EQ(catalyst.value(ecu7e8, Obd::US_IMPERIAL), 0);
    expectOneInvalidEcuWarning("CatalystTemperature.cpp");
    Obd::TimingAdvance advance(1);
    EXPECT_EQ(advance.value(ecu7e8), 0.0f);
    expectOneInvalidEcuWarning("TimingAdvance.cpp");
    Obd::AirFlowRate air(1);
    // Here the parameter does hold a value, but for another ECU, which must count as missing just
    // like an empty parameter.
    ASSERT_TRUE(air.decodeData(0x7E8, { 0x01, 0x2C }));
    EXPECT_EQ(air.value(ecu7e9, Obd::US_IMPERIAL), 0.0f);
    expectOneInvalidEcuWarning("AirFlowRate.cpp", "invalid ECU id 2025");
    Obd::LongTermFuelTrimBank2 trim(1);
    EXPECT_EQ(trim.value(ecu7e8), 0.0f);
    expectOneInvalidEcuWarning("FuelTrim.cpp");
    Obd::EgrError egr(1);
    EXPECT_EQ(egr.value(ecu7e8), 0.0f);
    expectOneInvalidEcuWarning("EgrError.cpp");
    Obd::VaporPressure vapor(1);
    EXPECT_EQ(vapor.value(ecu7e8), 0.0f);
    expectOneInvalidEcuWarning("VaporPressure.cpp");
}

// The second reply of 0x7E8 replaces its first, 128 * 100 / 255 = 50.196, and leaves 0x7E9 alone.
// The 0 of 0x7E9 is a decoded value, which the empty trace tells apart from the 0 of an ECU
// without data.
TEST_F(PidFamily, EachEcuKeepsItsOwnValue)
{
    Obd::CalculatedEngineLoad load(1);
    ASSERT_TRUE(load.decodeData(0x7E8, { 0xFF }));
    ASSERT_TRUE(load.decodeData(0x7E9, { 0x00 }));
    ASSERT_TRUE(load.decodeData(0x7E8, { 0x80 }));
    EXPECT_FLOAT_EQ(load.value(ecu7e8), 50.196079f);
    EXPECT_EQ(load.value(ecu7e9), 0.0f);
    EXPECT_TRUE(trace().records().empty());
}

TEST_F(PidFamily, FuelTrimIgnoresTheSecondBankByte)
{
    Obd::ShortTermFuelTrimBank1 trim(1);
    // 0x90 is 144, and (144 - 128) * 100 / 128 = 12.5. A two-byte reply is accepted, and changing
    // its second byte must not change the result.
    ASSERT_TRUE(trim.decodeData(0x7E8, { 0x90, 0x12 }));
    EXPECT_EQ(trim.value(ecu7e8), 12.5f);
    ASSERT_TRUE(trim.decodeData(0x7E8, { 0x90, 0xFF }));
    EXPECT_EQ(trim.value(ecu7e8), 12.5f);
}

// Goes through all 256 byte values with exact comparison. That works because one step is 100 / 128
// = 0.78125, which binary floating point holds without rounding, in float as well as in double.
TEST_F(PidFamily, SignedPercentIsExactInBothPrecisions)
{
    Obd::EgrError egr(1);
    Obd::ShortTermFuelTrimBank2 trim(1);
    for (unsigned a = 0; a < 256; ++a) {
        const unsigned char byte = static_cast<unsigned char>(a);
        ASSERT_TRUE(egr.decodeData(1, { byte }));
        ASSERT_TRUE(trim.decodeData(1, { byte }));
        const Obd::Ecu ecu(1, Obd::PROTOCOL_UNKNOWN, "");
        EXPECT_EQ(egr.value(ecu), (static_cast<double>(a) - 128.0) * 100.0 / 128.0) << a;
        EXPECT_EQ(trim.value(ecu), egr.value(ecu)) << a;
    }
}

TEST_F(PidFamily, NarrowBandOxygenSensorGetters)
{
    Obd::OxygenSensor2Bank2 sensor(1);
    // 0x10 is 16 * 0.005 = 0.08 V, and 0x90 is a trim of 12.5 %.
    ASSERT_TRUE(sensor.decodeData(0x7E8, { 0x10, 0x90 }));
    EXPECT_FLOAT_EQ(sensor.voltage(ecu7e8), 0.08f);
    EXPECT_EQ(sensor.shortTermFuelTrim(ecu7e8), 12.5f);
    // A later 0xFF resets the trim: the sensor is no longer used for it.
    ASSERT_TRUE(sensor.decodeData(0x7E8, { 0x10, 0xFF }));
    EXPECT_EQ(sensor.shortTermFuelTrim(ecu7e8), 0.0f);
    // The getter returns 0 both for a trim of zero and for an unused sensor; only the text, "-",
    // tells the two apart.
    EXPECT_EQ(textsOf(sensor, ecu7e8, Obd::US_METRIC), (std::vector<std::string> { "0.080", "-" }));
    EXPECT_EQ(sensor.voltage(ecu7e9), 0.0f);
    expectOneInvalidEcuWarning("OxygenSensor.cpp", "invalid ECU id 2025");
    EXPECT_EQ(sensor.shortTermFuelTrim(ecu7e9), 0.0f);
    expectOneInvalidEcuWarning("OxygenSensor.cpp", "invalid ECU id 2025");
}

TEST_F(PidFamily, WideRangeOxygenSensorGetters)
{
    Obd::OxygenSensorErvSensor5 voltage(1);
    Obd::OxygenSensor5Erc current(1);
    ASSERT_TRUE(voltage.decodeData(0x7E8, { 0x80, 0x00, 0x80, 0x00 }));
    // One step below zero current: 0x7FFF is 32767, and 32767 / 256 - 128 = -0.00390625 mA.
    ASSERT_TRUE(current.decodeData(0x7E8, { 0x7F, 0xFF, 0x7F, 0xFF }));
    // The scales run over 65535 steps, not 65536, so 0x8000 lands slightly above the round values
    // 1 and 4: 32768 * 2 / 65535 for the ratio and 32768 * 8 / 65535 for the voltage.
    EXPECT_FLOAT_EQ(voltage.equivalenceRatio(ecu7e8), 65536.0f / 65535.0f);
    EXPECT_FLOAT_EQ(voltage.voltage(ecu7e8), 262144.0f / 65535.0f);
    EXPECT_EQ(current.current(ecu7e8), -0.00390625f);
    EXPECT_EQ(current.equivalenceRatio(ecu7e9), 0.0f);
    expectOneInvalidEcuWarning("OxygenSensorErc.cpp", "invalid ECU id 2025");
    EXPECT_EQ(voltage.voltage(ecu7e9), 0.0f);
    expectOneInvalidEcuWarning("OxygenSensorErv.cpp", "invalid ECU id 2025");

    // Only the current group warns when asked for the texts of an ECU without values.
    EXPECT_TRUE(textsOf(voltage, ecu7e9, Obd::US_METRIC).empty());
    EXPECT_TRUE(trace().records().empty());
    EXPECT_TRUE(textsOf(current, ecu7e9, Obd::US_METRIC).empty());
    expectOneInvalidEcuWarning("OxygenSensorErc.cpp", "invalid ECU id 2025");
}

// The formaters and the sensor infos must come in the same order, ratio first and current second,
// because callers match them by index. The two differ in decimals, two for the ratio and three for
// the current, so a swap would show.
TEST_F(PidFamily, TwoValueFormatersPairWithTheirTexts)
{
    Obd::OxygenSensor1Erc current(1);
    std::vector<std::shared_ptr<Obd::IValueFormater>> formaters;
    current.formaters(formaters);
    ASSERT_EQ(formaters.size(), 2u);
    EXPECT_EQ(formaters[0]->format(1.0f, Obd::US_METRIC), "1.00");
    EXPECT_EQ(formaters[1]->format(1.0f, Obd::US_IMPERIAL), "1.000");
    std::vector<const Obd::SensorInfo *> infos;
    current.sensorInfos(infos);
    // The second call is deliberate: sensorInfos appends to the vector without clearing it, so two
    // calls leave four entries.
    current.sensorInfos(infos);
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(infos[0]->name(), "Equivalence Ratio (lambda)");
    EXPECT_EQ(infos[0]->unit(Obd::US_METRIC), Obd::UNIT_NONE);
    // The limit is held as a float and widened to double, so it is compared with a widened 1.999f;
    // the double literal 1.999 would not be equal. The 127.996 further down is spelled out in its
    // widened form for the same reason.
    EXPECT_EQ(infos[0]->max(Obd::US_IMPERIAL), static_cast<double>(1.999f));
    EXPECT_EQ(infos[1]->name(), "Oxygen Sensor Current");
    EXPECT_EQ(infos[1]->unit(Obd::US_IMPERIAL), Obd::UNIT_MILLIAMPERE);
    EXPECT_EQ(infos[1]->max(Obd::US_METRIC), 127.99600219726562);
}

// The position name expected for one oxygen sensor PID under each of the two bank layouts, without
// the suffix of the wide-range sensors.
struct NameCase
{
    unsigned char pid;
    const char *twoBanks;
    const char *fourBanks;
};

class OxygenSensorName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(OxygenSensorName, FollowsTheEcuLayout)
{
    const NameCase &c = GetParam();
    Obd::Ecu twoBanks(1, Obd::PROTOCOL_ISO_9141_2, "");
    // The layout follows from which location PID the ECU supports: 0x13 means two banks with four
    // sensors each, 0x1D four banks with two each. With neither, the position cannot be told and
    // the name stays empty.
    twoBanks.addSupported(1, 0x13);
    Obd::Ecu fourBanks(1, Obd::PROTOCOL_ISO_9141_2, "");
    fourBanks.addSupported(1, 0x1D);
    const Obd::Ecu none(1, Obd::PROTOCOL_ISO_9141_2, "");
    std::unique_ptr<Obd::PowertrainParameter> parameter = Obd::SensorFactory::create(1, c.pid);
    // The cases come from the groups at 0x14, 0x24 and 0x34, so this one comparison picks out both
    // wide-range groups.
    const std::string suffix = c.pid >= 0x24 ? " (wide range O2S)" : "";
    EXPECT_EQ(parameter->name(twoBanks), c.twoBanks + suffix);
    EXPECT_EQ(parameter->name(fourBanks), c.fourBanks + suffix);
    EXPECT_EQ(parameter->name(none), "");
}

// Pairs the eight positions with three groups of PIDs, 24 cases in all. The offset in the group is
// the index in both tables: offset 2, such as PID 0x16, is bank 1 sensor 3 with two banks but bank
// 2 sensor 1 with four.
std::vector<NameCase> nameCases()
{
    const char *const two[8] = { "Bank 1 - Sensor 1", "Bank 1 - Sensor 2", "Bank 1 - Sensor 3", "Bank 1 - Sensor 4",
                                 "Bank 2 - Sensor 1", "Bank 2 - Sensor 2", "Bank 2 - Sensor 3", "Bank 2 - Sensor 4" };
    const char *const four[8] = { "Bank 1 - Sensor 1", "Bank 1 - Sensor 2", "Bank 2 - Sensor 1", "Bank 2 - Sensor 2",
                                  "Bank 3 - Sensor 1", "Bank 3 - Sensor 2", "Bank 4 - Sensor 1", "Bank 4 - Sensor 2" };
    std::vector<NameCase> cases;
    for (unsigned char first : { 0x14, 0x24, 0x34 }) {
        for (unsigned char n = 0; n < 8; ++n)
            cases.push_back({ static_cast<unsigned char>(first + n), two[n], four[n] });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Positions, OxygenSensorName, ::testing::ValuesIn(nameCases()),
                         [](const ::testing::TestParamInfo<NameCase> &info) {
                             // GoogleTest needs test names that are unique and made of letters and
                             // digits; the PID in hexadecimal gives that, since no PID occurs
                             // twice in the list.
                             char name[16];
                             std::snprintf(name, sizeof name, "Pid%02X", info.param.pid);
                             return std::string(name);
                         });

TEST_F(PidFamily, OxygenSensorsPresentLocations)
{
    Obd::OxygenSensorsPresent1d present(1);
    EXPECT_EQ(present.pid(), 0x1D);
    EXPECT_EQ(present.name(ecu7e8), "Location of Oxygen Sensors");
    // Starts with an entry to show that a failed call leaves the caller's vector untouched.
    std::vector<Obd::OxygenSensorLocation> out { Obd::OSL_B4S2 };
    EXPECT_FALSE(present.locations(ecu7e8, out));
    EXPECT_EQ(out, std::vector<Obd::OxygenSensorLocation> { Obd::OSL_B4S2 });
    expectOneInvalidEcuWarning("OxygenSensorsPresent.cpp");

    ASSERT_TRUE(present.decodeData(0x7E8, { 0xFF }));
    // Bits 2 and 3 are set, which in the four-bank layout are the two sensors of bank 2. It must
    // survive the later replies of 0x7E8.
    ASSERT_TRUE(present.decodeData(0x7E9, { 0x0C }));
    ASSERT_TRUE(present.locations(ecu7e8, out));
    EXPECT_EQ(out,
              (std::vector<Obd::OxygenSensorLocation> { Obd::OSL_B1S1, Obd::OSL_B1S2, Obd::OSL_B2S1, Obd::OSL_B2S2,
                                                        Obd::OSL_B3S1, Obd::OSL_B3S2, Obd::OSL_B4S1, Obd::OSL_B4S2 }));
    // Stores one location first, so that the two replies of wrong length after it can be seen to
    // change nothing.
    ASSERT_TRUE(present.decodeData(0x7E8, { 0x01 }));
    EXPECT_FALSE(present.decodeData(0x7E8, {}));
    EXPECT_FALSE(present.decodeData(0x7E8, { 0xFF, 0xFF }));
    ASSERT_TRUE(present.locations(ecu7e8, out));
    EXPECT_EQ(out, std::vector<Obd::OxygenSensorLocation> { Obd::OSL_B1S1 });
    ASSERT_TRUE(present.locations(ecu7e9, out));
    EXPECT_EQ(out, (std::vector<Obd::OxygenSensorLocation> { Obd::OSL_B2S1, Obd::OSL_B2S2 }));

    Obd::OxygenSensorsPresent13 twoBanks(1);
    // A zero byte is a valid answer: the call succeeds and empties the vector, which still held
    // the two sensors of bank 2.
    ASSERT_TRUE(twoBanks.decodeData(0x7E8, { 0x00 }));
    ASSERT_TRUE(twoBanks.locations(ecu7e8, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(twoBanks.locationName(Obd::OSL_B3S2), "B3S2");
    // Ids past either end of the name table give an empty string. The trace check at the end shows
    // that neither these nor the refused lengths write a record.
    EXPECT_EQ(twoBanks.locationName(static_cast<Obd::OxygenSensorLocation>(12)), "");
    EXPECT_EQ(twoBanks.locationName(static_cast<Obd::OxygenSensorLocation>(-1)), "");
    std::vector<const Obd::SensorInfo *> infos;
    twoBanks.sensorInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_FALSE(infos[0]->numeric());
    EXPECT_EQ(infos[0]->unit(Obd::US_METRIC), Obd::UNIT_NONE);
    EXPECT_EQ(infos[0]->max(Obd::US_IMPERIAL), 0.0);
    EXPECT_TRUE(trace().records().empty());
}

// A two-byte reply that must be refused, with the value the error record reports in decimal.
struct FuelSystemFailure
{
    const char *name;
    Bytes data;
    int invalidByte;
    // Status expected for the first system afterwards, as the position of its set bit: 0x04 gives
    // 2. The value 5 stands for not available.
    int system1;
};

class FuelSystemInvalid : public PidFamily, public ::testing::WithParamInterface<FuelSystemFailure>
{
};

TEST_P(FuelSystemInvalid, LeavesTheSystemsDecodedSoFar)
{
    const FuelSystemFailure &c = GetParam();
    Obd::FuelSystem fuel(1);
    // Gives both systems a valid status first. None of it may survive the refused reply: a system
    // that was not decoded must read as not available, not as its earlier value.
    ASSERT_TRUE(fuel.decodeData(0x7E8, { 0x02, 0x02 }));
    EXPECT_FALSE(fuel.decodeData(0x7E8, c.data));
    // Compares the whole list of error messages, so a second error, for instance one for the other
    // byte, would fail the test.
    EXPECT_EQ(trace().messages(Obd::LL_ERROR),
              std::vector<std::string> { "Invalid bit set: int value " + std::to_string(c.invalidByte) });
    EXPECT_EQ(fuel.status(ecu7e8, false), c.system1);
    EXPECT_EQ(fuel.status(ecu7e8, true), Obd::FuelSystem::NOT_AVAILABLE);
    const std::string first = c.system1 == 2 ? "Open loop (2)" : "NA";
    EXPECT_EQ(textsOf(fuel, ecu7e8, Obd::US_METRIC), (std::vector<std::string> { first, "NA" }));
}

// Where the first byte is bad, both systems end up not available; where only the second is bad,
// the first keeps its new status 2. 0x20 and 0x80 have a single bit set and are still refused, so
// the position of the bit counts as well as their number.
INSTANTIATE_TEST_SUITE_P(Replies, FuelSystemInvalid,
                         ::testing::Values(FuelSystemFailure { "TwoBits", { 0x03, 0x00 }, 3, 5 },
                                           FuelSystemFailure { "NoBit", { 0x00, 0x00 }, 0, 5 },
                                           FuelSystemFailure { "Bit5", { 0x20, 0x00 }, 32, 5 },
                                           FuelSystemFailure { "SecondTwoBits", { 0x04, 0x03 }, 3, 2 },
                                           FuelSystemFailure { "SecondBit7", { 0x04, 0x80 }, 128, 2 }),
                         [](const ::testing::TestParamInfo<FuelSystemFailure> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(PidFamily, FuelSystemStatusAndLengths)
{
    Obd::FuelSystem fuel(1);
    EXPECT_EQ(fuel.status(ecu7e8, false), Obd::FuelSystem::NOT_AVAILABLE);
    expectOneInvalidEcuWarning("FuelSystem.cpp");
    // Zero is accepted in the second byte, where it means that there is no second system, although
    // the same value in the first byte is an error.
    ASSERT_TRUE(fuel.decodeData(0x7E8, { 0x02, 0x00 }));
    EXPECT_EQ(fuel.status(ecu7e8, false), 1);
    EXPECT_EQ(fuel.status(ecu7e8, true), 5);
    // A wrong length is refused before any decoding: the earlier status stays and nothing is
    // logged, unlike a bad bit, which resets the systems and writes an error.
    EXPECT_FALSE(fuel.decodeData(0x7E8, { 0x10 }));
    EXPECT_FALSE(fuel.decodeData(0x7E8, { 0x10, 0x10, 0x10 }));
    EXPECT_EQ(fuel.status(ecu7e8, false), 1);
    std::vector<const Obd::SensorInfo *> infos;
    fuel.sensorInfos(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0]->name(), "Fuel system 1");
    EXPECT_EQ(infos[1]->name(), "Fuel system 2");
    EXPECT_EQ(fuel.name(ecu7e8), "Fuel system status");
    EXPECT_TRUE(trace().records().empty());
}

TEST_F(PidFamily, SecondaryAirStatusRefusesSeveralOrHighBits)
{
    Obd::SecondaryAirStatus air(1);
    EXPECT_EQ(air.status(ecu7e8), Obd::SecondaryAirStatus::AS_NOT_AVAILABLE);
    expectOneInvalidEcuWarning("SecondaryAirStatus.cpp");
    // Sets a known status from bit 3. A refused byte must keep it, which differs from the fuel
    // system, where a bad byte resets what was stored.
    ASSERT_TRUE(air.decodeData(0x7E8, { 0x08 }));
    for (unsigned char byte : { 0x03, 0x10, 0x80 }) {
        EXPECT_FALSE(air.decodeData(0x7E8, { byte }));
        EXPECT_EQ(trace().messages(Obd::LL_ERROR),
                  std::vector<std::string> { "Invalid bit set: int value " + std::to_string(byte) });
        // The comparison above covers the whole list of errors, so each round has to start with an
        // empty trace.
        trace().clear();
    }
    EXPECT_EQ(air.status(ecu7e8), Obd::SecondaryAirStatus::AS_PUMP_ON_FOR_DIAGNOSTICS);
    EXPECT_FALSE(air.decodeData(0x7E8, { 0x02, 0x00 }));
    EXPECT_TRUE(trace().records().empty());
}

TEST_F(PidFamily, AuxiliaryInputStatusOfBitZero)
{
    Obd::AuxiliaryInputStatus pto(1);
    // Not active is also the answer for an ECU without data; the warning is the only difference.
    EXPECT_EQ(pto.status(ecu7e8), Obd::AuxiliaryInputStatus::ST_PTO_NOT_ACTIVE);
    expectOneInvalidEcuWarning("AuxiliaryInputStatus.cpp");
    // Only bit 0 counts: 0x03 is active in spite of the extra bit, and 0xFE, with every other bit
    // set, is not.
    ASSERT_TRUE(pto.decodeData(0x7E8, { 0x03 }));
    EXPECT_EQ(pto.status(ecu7e8), Obd::AuxiliaryInputStatus::ST_PTO_ACTIVE);
    ASSERT_TRUE(pto.decodeData(0x7E8, { 0xFE }));
    EXPECT_EQ(pto.status(ecu7e8), Obd::AuxiliaryInputStatus::ST_PTO_NOT_ACTIVE);
}

TEST_F(PidFamily, CounterGettersAndUnits)
{
    Obd::EngineRuntime runtime(1);
    Obd::MilDistance mil(1);
    Obd::WarmUps warmUps(1);
    Obd::DistanceTraveled distance(1);
    ASSERT_TRUE(runtime.decodeData(0x7E8, { 0x01, 0x2C }));
    // 0x1C1D is 28 * 256 + 29 = 7197 km.
    ASSERT_TRUE(mil.decodeData(0x7E8, { 0x1C, 0x1D }));
    ASSERT_TRUE(warmUps.decodeData(0x7E8, { 0x0A }));
    ASSERT_TRUE(distance.decodeData(0x7E8, { 0x2D, 0xBC }));
    EXPECT_EQ(runtime.value(ecu7e8), 300u);
    EXPECT_EQ(mil.value(ecu7e8, Obd::US_METRIC), 7197u);
    // The product 7197 * 0.62137 is about 4471.9999. As a float it rounds up to 4472 before the
    // fraction is cut; truncating the double would give 4471. The 11708 km of the other distance
    // behave alike: about 7274.99996 becomes 7275.
    EXPECT_EQ(mil.value(ecu7e8, Obd::US_IMPERIAL), 4472u);
    EXPECT_EQ(mil.value(ecu7e8, static_cast<Obd::UnitSystem>(2)), 7197u);
    EXPECT_EQ(warmUps.value(ecu7e8), 10u);
    EXPECT_EQ(distance.value(ecu7e8, Obd::US_IMPERIAL), 7275u);
    // Replies of the wrong length are refused without a record, and the value decoded earlier
    // stays.
    EXPECT_FALSE(warmUps.decodeData(0x7E8, { 0x0A, 0x0B }));
    EXPECT_FALSE(runtime.decodeData(0x7E8, { 0x01 }));
    EXPECT_FALSE(runtime.decodeData(0x7E8, { 0x01, 0x02, 0x03 }));
    EXPECT_EQ(runtime.value(ecu7e8), 300u);
    EXPECT_TRUE(trace().records().empty());

    EXPECT_EQ(distance.value(ecu7e9, Obd::US_IMPERIAL), 0u);
    expectOneInvalidEcuWarning("DistanceTraveled.cpp", "invalid ECU id 2025");
    EXPECT_EQ(runtime.value(ecu7e9), 0u);
    expectOneInvalidEcuWarning("EngineRuntime.cpp", "invalid ECU id 2025");

    std::vector<const Obd::SensorInfo *> infos;
    mil.sensorInfos(infos);
    warmUps.sensorInfos(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_FALSE(infos[0]->numeric());
    EXPECT_EQ(infos[0]->unit(Obd::US_METRIC), Obd::UNIT_KM);
    EXPECT_EQ(infos[0]->unit(Obd::US_IMPERIAL), Obd::UNIT_MILES);
    // The upper limit is 65535 km in miles, rounded to float like the getter's product; that is
    // why it ends in .484375.
    EXPECT_EQ(infos[0]->max(Obd::US_IMPERIAL), 40721.484375);
    EXPECT_EQ(infos[1]->unit(Obd::US_METRIC), Obd::UNIT_NONE);
    EXPECT_EQ(infos[1]->max(Obd::US_IMPERIAL), 255.0);
}

// Rounding the product to float first decides 57 of the 65536 distances; compared with the truncated double product.
TEST_F(PidFamily, MilesRoundTheProductToFloatBeforeTruncating)
{
    Obd::MilDistance mil(1);
    unsigned raisedByFloat = 0;
    for (unsigned km = 0; km <= 65535; ++km) {
        // Splits the distance into its high and low byte; the cast drops the upper bits of the low
        // one. All 65536 possible values are covered.
        ASSERT_TRUE(mil.decodeData(1, { static_cast<unsigned char>(km >> 8), static_cast<unsigned char>(km) }));
        const unsigned miles = mil.value(Obd::Ecu(1, Obd::PROTOCOL_UNKNOWN, ""), Obd::US_IMPERIAL);
        const auto exact = static_cast<unsigned>(static_cast<double>(km) * 0.62137);
        // Allows the float result to be at most one mile above the truncated one and never below
        // it, so the unsigned difference added next is 0 or 1 and cannot wrap.
        ASSERT_TRUE(miles == exact || miles == exact + 1) << km;
        raisedByFloat += miles - exact;
    }
    EXPECT_EQ(raisedByFloat, 57u);
}

TEST_F(PidFamily, MonitorStatusBits)
{
    Obd::MonitorStatus status;
    Bytes request;
    status.createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
    EXPECT_EQ(request, (Bytes { 0x01, 0x01 }));
    // In 0x83 the top bit is the lamp and the rest the count, 3. 0x07 marks the three continuous
    // monitors as supported, with bit 3 clear for spark ignition. 0x65 has bits 0, 2, 5 and 6 set,
    // so the catalyst and evaporative monitors are supported; 0x04 marks bit 2, the evaporative
    // one, as not complete.
    ASSERT_TRUE(status.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, { 0x41, 0x01, 0x83, 0x07, 0x65, 0x04 }));
    EXPECT_TRUE(status.milOn(ecu7e8));
    EXPECT_EQ(status.dtcCount(ecu7e8), 3u);
    EXPECT_FALSE(status.isCompressionIgnition(ecu7e8));
    for (int monitor : { Obd::MonitorStatus::MON_MISFIRE, Obd::MonitorStatus::MON_FUEL_SYSTEM,
                         Obd::MonitorStatus::MON_COMPREHENSIVE_COMPONENT, Obd::MonitorStatus::MON_CATALYST }) {
        EXPECT_TRUE(status.isSupported(ecu7e8, monitor)) << monitor;
        EXPECT_TRUE(status.isComplete(ecu7e8, monitor)) << monitor;
    }
    EXPECT_TRUE(status.isSupported(ecu7e8, Obd::MonitorStatus::MON_EVAPORATIVE_SYSTEM));
    EXPECT_FALSE(status.isComplete(ecu7e8, Obd::MonitorStatus::MON_EVAPORATIVE_SYSTEM));
    // Bits 1 and 3 of 0x65 are clear. A monitor that is not supported must not read as complete,
    // even though its incomplete bit is clear too.
    for (int monitor : { Obd::MonitorStatus::MON_HEATED_CATALYST, Obd::MonitorStatus::MON_SECONDARY_AIR_SYSTEM }) {
        EXPECT_FALSE(status.isSupported(ecu7e8, monitor)) << monitor;
        EXPECT_FALSE(status.isComplete(ecu7e8, monitor)) << monitor;
    }
    // Ids 10-15 read the same bits as the spark-ignition ids.
    EXPECT_TRUE(status.isSupported(ecu7e8, Obd::MonitorStatus::MON_CI_NMHC_CATALYST));
    // Ids outside the table answer false to both questions, without a record.
    for (int monitor : { -1, 17 }) {
        EXPECT_FALSE(status.isSupported(ecu7e8, monitor));
        EXPECT_FALSE(status.isComplete(ecu7e8, monitor));
    }
    EXPECT_TRUE(trace().records().empty());

    // decodeData takes the data bytes alone, without the 41 01 in front. In 0x88, bit 3 says
    // compression ignition and bit 7 says that this monitor is not complete yet.
    ASSERT_TRUE(status.decodeData(0x7E8, { 0x00, 0x88, 0x00, 0x00 }));
    EXPECT_FALSE(status.milOn(ecu7e8));
    EXPECT_TRUE(status.isCompressionIgnition(ecu7e8));
    EXPECT_TRUE(status.isSupported(ecu7e8, Obd::MonitorStatus::MON_COMPRESSION_IGNITION));
    EXPECT_FALSE(status.isComplete(ecu7e8, Obd::MonitorStatus::MON_COMPRESSION_IGNITION));
    // Three or five bytes are refused, and the status from the reply before must still be there.
    EXPECT_FALSE(status.decodeData(0x7E8, { 0x83, 0x07, 0x65 }));
    EXPECT_FALSE(status.decodeData(0x7E8, { 0x83, 0x07, 0x65, 0x04, 0x00 }));
    EXPECT_TRUE(status.isCompressionIgnition(ecu7e8));
}

TEST_F(PidFamily, MonitorStatusTablesAndMissingEcu)
{
    Obd::MonitorStatus status;
    EXPECT_EQ(status.monitorName(Obd::MonitorStatus::MON_COMPREHENSIVE_COMPONENT), "Comperehensive Component");
    EXPECT_EQ(status.monitorName(Obd::MonitorStatus::MON_EGR_VVT_SYSTEM), "EGR and/or VVT System");
    EXPECT_EQ(status.monitorName(Obd::MonitorStatus::MON_CI_EGR_VVT_SYSTEM), "EGR and/or VVT System");
    EXPECT_EQ(status.monitorName(Obd::MonitorStatus::MON_CI_PM_FILTER), "PM filter");
    EXPECT_EQ(status.monitorKind(Obd::MonitorStatus::MON_FUEL_SYSTEM), 0);
    EXPECT_EQ(status.monitorKind(Obd::MonitorStatus::MON_CATALYST), 1);
    // Unknown ids get the name "NA" and kind 1, the same kind as the catalyst monitor, so the kind
    // alone does not show that an id is valid.
    for (int monitor : { -1, 16, 17 }) {
        EXPECT_EQ(status.monitorName(monitor), "NA");
        EXPECT_EQ(status.monitorKind(monitor), 1);
    }
    // The text of an ECU without data is one empty string and causes no warning, whereas the
    // getters below warn once for each call.
    EXPECT_EQ(textsOf(status, ecu7e8, Obd::US_METRIC), std::vector<std::string> { "" });
    EXPECT_TRUE(trace().records().empty());
    EXPECT_FALSE(status.milOn(ecu7e8));
    expectOneInvalidEcuWarning("MonitorStatus.cpp");
    EXPECT_EQ(status.dtcCount(ecu7e8), 0u);
    expectOneInvalidEcuWarning("MonitorStatus.cpp");
    EXPECT_FALSE(status.isComplete(ecu7e8, 0));
    expectOneInvalidEcuWarning("MonitorStatus.cpp");
}

// The two data bytes of a trouble code with the code, system and description they must decode to;
// name only labels the test.
struct FreezeFrameCase
{
    const char *name;
    Bytes data;
    const char *code;
    const char *system;
    const char *description;
};

class FreezeFrameCode : public PidFamily, public ::testing::WithParamInterface<FreezeFrameCase>
{
};

TEST_P(FreezeFrameCode, DecodesTheCodeWithItsDescription)
{
    const FreezeFrameCase &c = GetParam();
    Obd::FreezeFrameTroubleCode freezeFrame;
    // Header of the reply: 0x42 answers mode 02, followed by PID 0x02 and frame 0. parseResponse
    // has to skip all three bytes before the code.
    Bytes reply { 0x42, 0x02, 0x00 };
    reply.insert(reply.end(), c.data.begin(), c.data.end());
    ASSERT_TRUE(freezeFrame.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, reply));
    const Obd::Dtc dtc = freezeFrame.dtc(ecu7e8);
    EXPECT_EQ(dtc.code(), c.code);
    EXPECT_EQ(dtc.system(), c.system);
    EXPECT_EQ(dtc.description(), c.description);
    // The text is the bare code, without the description, and the unit system has no effect on it.
    EXPECT_EQ(textsOf(freezeFrame, ecu7e8, Obd::US_IMPERIAL), std::vector<std::string> { c.code });
    EXPECT_TRUE(trace().records().empty());
}

// The top two bits pick the letter, the next two the first digit, and the remaining twelve are
// three hexadecimal digits. 0xC123 starts with 11 and 00 and gives U0123; 0xF000 starts with 11
// and 11 and gives U3000; 0x3FFF starts with 00 and 11 and gives P3FFF.
INSTANTIATE_TEST_SUITE_P(
        Codes, FreezeFrameCode,
        ::testing::Values(
                FreezeFrameCase { "P0133",
                                  { 0x01, 0x33 },
                                  "P0133",
                                  "Powertrain",
                                  "O2 Sensor Circuit Slow Response Bank 1 Sensor 1" },
                FreezeFrameCase {
                        "U0123", { 0xC1, 0x23 }, "U0123", "Network", "Lost Communication With Yaw Rate Sensor Module" },
                FreezeFrameCase { "P00BC",
                                  { 0x00, 0xBC },
                                  "P00BC",
                                  "Powertrain",
                                  "Mass or Volume Air Flow A Circuit Range/Performance \xE2\x80\x93 Air "
                                  "Flow Too Low" },
                FreezeFrameCase { "P2000",
                                  { 0x20, 0x00 },
                                  "P2000",
                                  "Powertrain",
                                  "NOx Adsorber Efficiency Below Threshold Bank 1" },
                FreezeFrameCase { "U3000", { 0xF0, 0x00 }, "U3000", "Network", "Control Module" },
                FreezeFrameCase { "Reserved", { 0x3F, 0xFF }, "P3FFF", "Powertrain", "ISO/SAE Reserved" }),
        [](const ::testing::TestParamInfo<FreezeFrameCase> &info) { return std::string(info.param.name); });

TEST_F(PidFamily, FreezeFrameWithoutCodeForgetsTheEarlierOne)
{
    Obd::FreezeFrameTroubleCode freezeFrame;
    Bytes request;
    freezeFrame.createRequest(Obd::PROTOCOL_ISO_9141_2, request);
    EXPECT_EQ(request, (Bytes { 0x02, 0x02, 0x00 }));
    ASSERT_TRUE(freezeFrame.decodeData(0x7E8, { 0x01, 0x33 }));
    ASSERT_TRUE(freezeFrame.decodeData(0x7E9, { 0x01, 0x34 }));
    // Two zero bytes mean that no code is stored. The reply is accepted, but it removes the P0133
    // held for this ECU, so the getter afterwards warns as if the ECU had never answered. The code
    // of 0x7E9 is not affected.
    ASSERT_TRUE(freezeFrame.decodeData(0x7E8, { 0x00, 0x00 }));
    EXPECT_EQ(freezeFrame.dtc(ecu7e8).code(), "");
    expectOneInvalidEcuWarning("FreezeFrameTroubleCode.cpp", "invalid ECU id or no DTC detected 2024");
    // Unlike the monitor status, asking for the texts warns here as well, and gives no text at
    // all.
    EXPECT_TRUE(textsOf(freezeFrame, ecu7e8, Obd::US_METRIC).empty());
    expectOneInvalidEcuWarning("FreezeFrameTroubleCode.cpp", "invalid ECU id or no DTC detected 2024");
    EXPECT_EQ(freezeFrame.dtc(ecu7e9).code(), "P0134");
    // One or three bytes are refused silently and keep P0134; only a valid reply can replace or
    // remove a code.
    EXPECT_FALSE(freezeFrame.decodeData(0x7E9, { 0x01 }));
    EXPECT_FALSE(freezeFrame.decodeData(0x7E9, { 0x01, 0x33, 0x00 }));
    EXPECT_EQ(freezeFrame.dtc(ecu7e9).code(), "P0134");
    EXPECT_TRUE(trace().records().empty());
}

TEST_F(PidFamily, FreezeFrameSystemNames)
{
    Obd::FreezeFrameTroubleCode freezeFrame;
    EXPECT_EQ(freezeFrame.systemName('P'), "Powertrain");
    EXPECT_EQ(freezeFrame.systemName('B'), "Body");
    EXPECT_EQ(freezeFrame.systemName('C'), "Chassis");
    EXPECT_EQ(freezeFrame.systemName('U'), "Network");
    EXPECT_EQ(freezeFrame.systemName('X'), "Undefined");
    // The letter is matched with its case, so a small p counts as unknown.
    EXPECT_EQ(freezeFrame.systemName('p'), "Undefined");
    EXPECT_EQ(freezeFrame.name(ecu7e8), "Freeze Frame Trouble Code");
}

} // namespace
