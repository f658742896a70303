/*
 * Checks how the engine speed and vehicle speed parameters turn reply bytes into values, numbers
 * and texts. A reply enters either through parseResponse, which checks and strips the header, or
 * through decodeData, which takes the payload alone; both store the result under the ECU id. The
 * tests then read it back through value, numericValues and textValues with an Ecu of the same id.
 * Refused input must leave stored values as they were. The shared trace capture shows whether a
 * call logged a warning, so it has to be empty when a test starts.
 */
#include "libobd/LogLevel.h"
#include "libobd/powertrain/EngineRpm.h"
#include "libobd/powertrain/VehicleSpeed.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using VelomirTest::TraceCapture;

namespace {

// 0x7E8 is 2024 in decimal, the number that the warning texts below contain.
const Obd::Ecu ecu7e8(0x7E8, Obd::PROTOCOL_ISO_15765_4_11BIT, "CAN");
const Obd::Ecu ecu7e9(0x7E9, Obd::PROTOCOL_ISO_15765_4_11BIT, "CAN");

// Copies the strings out of the shared pointers so that the tests compare text and not addresses.
// The list starts empty because textValues appends.
std::vector<std::string> texts(const Obd::PowertrainParameter &parameter, const Obd::Ecu &ecu,
                               Obd::UnitSystem unitSystem)
{
    std::vector<std::shared_ptr<std::string>> shared;
    parameter.textValues(ecu, unitSystem, shared);
    std::vector<std::string> plain;
    for (const auto &text : shared)
        plain.push_back(*text);
    return plain;
}

// An ECU without a stored value gives an empty list here, while value gives 0, so this is the way
// to tell a missing value from a real zero.
std::vector<float> numbers(const Obd::MeasurableParameter &parameter, const Obd::Ecu &ecu, Obd::UnitSystem unitSystem)
{
    std::vector<float> values;
    parameter.numericValues(ecu, unitSystem, values);
    return values;
}

// The capture is a single instance, so it is cleared before each test; a warning left by an
// earlier test in the same process would break the checks for an empty trace.
class SpeedPid : public ::testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }
    TraceCapture &trace() { return TraceCapture::instance(); }
};

// The data field is the payload without the 41 0C header, which the test puts in front.
struct RpmCase
{
    const char *name;
    Bytes data;
    unsigned rpm;
    const char *text;
};

class EngineRpmDecode : public SpeedPid, public ::testing::WithParamInterface<RpmCase>
{
};

// The two bytes are a big-endian count of quarter revolutions, and the division drops the
// remainder: 0x1AF8 is 6904, and 6904 / 4 = 1726. The highest count, 65535, gives 16383.75 and so
// 16383. The unit system makes no difference to this parameter.
TEST_P(EngineRpmDecode, QuarterRevolutionsBecomeWholeRpm)
{
    const RpmCase &c = GetParam();
    Obd::EngineRpm rpm(1);
    Bytes reply { 0x41, 0x0C };
    reply.insert(reply.end(), c.data.begin(), c.data.end());
    ASSERT_TRUE(rpm.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, reply));
    EXPECT_EQ(rpm.value(ecu7e8), c.rpm);
    for (Obd::UnitSystem system : { Obd::US_METRIC, Obd::US_IMPERIAL }) {
        EXPECT_EQ(numbers(rpm, ecu7e8, system), std::vector<float> { static_cast<float>(c.rpm) });
        EXPECT_EQ(texts(rpm, ecu7e8, system), std::vector<std::string> { c.text });
    }
    EXPECT_TRUE(trace().records().empty());
}

INSTANTIATE_TEST_SUITE_P(Replies, EngineRpmDecode,
                         ::testing::Values(RpmCase { "Idle", { 0x1A, 0xF8 }, 1726, "1726" },
                                           RpmCase { "RemainderDropped", { 0x00, 0x03 }, 0, "0" },
                                           RpmCase { "OneRpm", { 0x00, 0x04 }, 1, "1" },
                                           RpmCase { "Highest", { 0xFF, 0xFF }, 16383, "16383" }),
                         [](const ::testing::TestParamInfo<RpmCase> &info) { return std::string(info.param.name); });

struct SpeedCase
{
    unsigned kmh;
    unsigned mph;
};

class VehicleSpeedDecode : public SpeedPid, public ::testing::WithParamInterface<SpeedCase>
{
};

// The factor is 0.62137 and the fraction is cut off, not rounded: 121 km/h is 75.19 mph and
// becomes 75, and 1 km/h becomes 0. Numbers and texts carry the same whole value, so 100 km/h
// reads as 62.0 and not as 62.137.
TEST_P(VehicleSpeedDecode, MilesPerHourAreTruncated)
{
    const SpeedCase &c = GetParam();
    Obd::VehicleSpeed speed(1);
    ASSERT_TRUE(speed.decodeData(0x7E8, { static_cast<unsigned char>(c.kmh) }));
    EXPECT_EQ(speed.value(ecu7e8, Obd::US_METRIC), c.kmh);
    EXPECT_EQ(speed.value(ecu7e8, Obd::US_IMPERIAL), c.mph);
    // The value 2 cast to a unit system must read as km/h, without conversion.
    EXPECT_EQ(speed.value(ecu7e8, static_cast<Obd::UnitSystem>(2)), c.kmh);
    EXPECT_EQ(numbers(speed, ecu7e8, Obd::US_METRIC), std::vector<float> { static_cast<float>(c.kmh) });
    EXPECT_EQ(numbers(speed, ecu7e8, Obd::US_IMPERIAL), std::vector<float> { static_cast<float>(c.mph) });
    EXPECT_EQ(texts(speed, ecu7e8, Obd::US_METRIC), std::vector<std::string> { std::to_string(c.kmh) });
    EXPECT_EQ(texts(speed, ecu7e8, Obd::US_IMPERIAL), std::vector<std::string> { std::to_string(c.mph) });
}

INSTANTIATE_TEST_SUITE_P(Speeds, VehicleSpeedDecode,
                         ::testing::Values(SpeedCase { 0, 0 }, SpeedCase { 1, 0 }, SpeedCase { 2, 1 },
                                           SpeedCase { 100, 62 }, SpeedCase { 121, 75 }, SpeedCase { 255, 158 }),
                         [](const ::testing::TestParamInfo<SpeedCase> &info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so a speed may stand only once in the table.
                             return "Kmh" + std::to_string(info.param.kmh);
                         });

TEST_F(SpeedPid, MetadataOfBothPids)
{
    Obd::EngineRpm rpm(1);
    Obd::VehicleSpeed speed(1);
    EXPECT_EQ(rpm.pid(), 0x0C);
    EXPECT_EQ(speed.pid(), 0x0D);
    EXPECT_EQ(rpm.name(ecu7e8), "Engine RPM");
    EXPECT_EQ(speed.name(Obd::Ecu()), "Vehicle Speed Sensor");
    EXPECT_EQ(rpm.responseTimeout(), 1200u);

    // Both calls append to the same list, so index 0 belongs to the engine speed and index 1 to
    // the vehicle speed.
    std::vector<const Obd::SensorInfo *> infos;
    rpm.sensorInfos(infos);
    speed.sensorInfos(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0]->name(), "Engine RPM");
    EXPECT_TRUE(infos[0]->numeric());
    for (Obd::UnitSystem system : { Obd::US_METRIC, Obd::US_IMPERIAL }) {
        EXPECT_EQ(infos[0]->unit(system), Obd::UNIT_RPM);
        EXPECT_EQ(infos[0]->min(system), 0.0);
        // The limit keeps its fraction, 65535 / 4, although a decoded value ends at 16383.
        EXPECT_EQ(infos[0]->max(system), 16383.75);
    }
    EXPECT_EQ(infos[1]->name(), "Vehicle Speed Sensor");
    EXPECT_EQ(infos[1]->unit(Obd::US_METRIC), Obd::UNIT_KMH);
    EXPECT_EQ(infos[1]->max(Obd::US_METRIC), 255.0);
    EXPECT_EQ(infos[1]->unit(Obd::US_IMPERIAL), Obd::UNIT_MPH);
    // The limit is 255 * 0.62137 rounded to float and widened again, which explains the long
    // literal. The exact comparison fails if the product is kept in double.
    EXPECT_EQ(infos[1]->max(Obd::US_IMPERIAL), 158.44935607910156);
    EXPECT_EQ(infos[1]->max(Obd::US_IMPERIAL), static_cast<double>(static_cast<float>(255 * 0.62137)));
}

TEST_F(SpeedPid, WrongLengthKeepsTheEarlierValue)
{
    Obd::EngineRpm rpm(1);
    Obd::VehicleSpeed speed(1);
    ASSERT_TRUE(rpm.decodeData(0x7E8, { 0x1A, 0xF8 }));
    ASSERT_TRUE(speed.decodeData(0x7E8, { 0x50 }));
    // No data, one byte too few and one too many: the length must match exactly, and a longer
    // payload is not cut to size.
    for (const Bytes &data : { Bytes {}, Bytes { 0x20 }, Bytes { 0x20, 0x00, 0x00 } })
        EXPECT_FALSE(rpm.decodeData(0x7E8, data));
    for (const Bytes &data : { Bytes {}, Bytes { 0x20, 0x00 } })
        EXPECT_FALSE(speed.decodeData(0x7E8, data));
    // This ECU has no value yet, and the refused payload must not create an entry for it; the
    // empty list at the end proves that.
    EXPECT_FALSE(rpm.decodeData(0x7E9, { 0x20 }));
    EXPECT_EQ(rpm.value(ecu7e8), 1726u);
    EXPECT_EQ(speed.value(ecu7e8, Obd::US_METRIC), 80u);
    EXPECT_TRUE(trace().records().empty());
    EXPECT_TRUE(numbers(rpm, ecu7e9, Obd::US_METRIC).empty());
}

// The second reply has a fitting length but carries PID 0x0D, so only the header check can refuse
// it. Had it been accepted, its zeros would have replaced the 1000 that comes from 0x0FA0 / 4.
TEST_F(SpeedPid, SignatureMismatchKeepsTheEarlierValue)
{
    Obd::EngineRpm rpm(1);
    ASSERT_TRUE(rpm.parseResponse(Obd::PROTOCOL_ISO_9141_2, 0x10, { 0x41, 0x0C, 0x0F, 0xA0 }));
    EXPECT_FALSE(rpm.parseResponse(Obd::PROTOCOL_ISO_9141_2, 0x10, { 0x41, 0x0D, 0x00, 0x00 }));
    EXPECT_EQ(rpm.value(Obd::Ecu(0x10, Obd::PROTOCOL_ISO_9141_2, "")), 1000u);
}

// The second reply of 0x7E8 replaces its first, 0x0BB8 / 4 = 750, and leaves the 1000 of 0x7E9
// alone.
TEST_F(SpeedPid, EachEcuKeepsItsOwnValue)
{
    Obd::EngineRpm rpm(1);
    ASSERT_TRUE(rpm.decodeData(0x7E9, { 0x0F, 0xA0 }));
    ASSERT_TRUE(rpm.decodeData(0x7E8, { 0x1A, 0xF8 }));
    ASSERT_TRUE(rpm.decodeData(0x7E8, { 0x0B, 0xB8 }));
    EXPECT_EQ(rpm.value(ecu7e8), 750u);
    EXPECT_EQ(rpm.value(ecu7e9), 1000u);
    EXPECT_TRUE(trace().records().empty());
}

// One parameter knows another ECU and the other knows none; both must return 0 and log one
// warning. The order of the two value calls fixes which source file each record names.
TEST_F(SpeedPid, UnknownEcuGivesZeroWithAWarning)
{
    Obd::EngineRpm rpm(1);
    Obd::VehicleSpeed speed(1);
    ASSERT_TRUE(rpm.decodeData(0x7E9, { 0x0F, 0xA0 }));
    EXPECT_EQ(rpm.value(ecu7e8), 0u);
    EXPECT_EQ(speed.value(ecu7e8, Obd::US_IMPERIAL), 0u);
    const std::vector<TraceCapture::Record> records = trace().records();
    ASSERT_EQ(records.size(), 2u);
    for (const TraceCapture::Record &record : records) {
        EXPECT_EQ(record.level, Obd::LL_WARN);
        EXPECT_EQ(record.message, "invalid ECU id 2024");
    }
    EXPECT_NE(records[0].file.find("EngineRpm.cpp"), std::string::npos) << records[0].file;
    EXPECT_NE(records[1].file.find("VehicleSpeed.cpp"), std::string::npos) << records[1].file;

    trace().clear();
    // The lists start with one element so that an append or a clear would show. Unlike value,
    // these two calls stay silent for an unknown ECU.
    std::vector<float> values { 1.0f };
    std::vector<std::shared_ptr<std::string>> shared(1);
    rpm.numericValues(ecu7e8, Obd::US_METRIC, values);
    rpm.textValues(ecu7e8, Obd::US_METRIC, shared);
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(shared.size(), 1u);
    EXPECT_TRUE(trace().records().empty());
}

TEST_F(SpeedPid, ResultsAreAppended)
{
    Obd::VehicleSpeed speed(1);
    ASSERT_TRUE(speed.decodeData(0x7E8, { 0x64 }));
    std::vector<float> values { 1.5f };
    speed.numericValues(ecu7e8, Obd::US_IMPERIAL, values);
    EXPECT_EQ(values, (std::vector<float> { 1.5f, 62.0f }));
    std::vector<std::shared_ptr<std::string>> shared { std::make_shared<std::string>("x") };
    speed.textValues(ecu7e8, Obd::US_METRIC, shared);
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(*shared[1], "100");
}

// The inner block destroys the parameter while the list still holds the formatter, so shared
// ownership must keep it usable. Both calls hand out the same object. The format cuts the
// fraction: 799.75 gives 799, where rounding would give 800.
TEST_F(SpeedPid, FormatterIsSharedAndOutlivesItsParameter)
{
    std::vector<std::shared_ptr<Obd::IValueFormater>> formaters;
    {
        Obd::EngineRpm rpm(1);
        rpm.formaters(formaters);
        rpm.formaters(formaters);
    }
    ASSERT_EQ(formaters.size(), 2u);
    EXPECT_EQ(formaters[0], formaters[1]);
    EXPECT_EQ(formaters[0]->format(799.75f, Obd::US_METRIC), "799");
}

// Mode 2 adds a frame byte, here 0x00, after the PID in request and reply. It must be stripped
// with the header, or the payload would be one byte too long and be refused.
TEST_F(SpeedPid, FreezeFrameObjectDecodesLikeCurrentData)
{
    Obd::EngineRpm rpm(2);
    Obd::VehicleSpeed speed(2);
    Bytes request;
    rpm.createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
    EXPECT_EQ(request, (Bytes { 0x02, 0x0C, 0x00 }));
    speed.createRequest(Obd::PROTOCOL_ISO_15765_4_11BIT, request);
    EXPECT_EQ(request, (Bytes { 0x02, 0x0D, 0x00 }));
    ASSERT_TRUE(rpm.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, { 0x42, 0x0C, 0x00, 0x1A, 0xF8 }));
    ASSERT_TRUE(speed.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, { 0x42, 0x0D, 0x00, 0x79 }));
    EXPECT_EQ(rpm.value(ecu7e8), 1726u);
    EXPECT_EQ(speed.value(ecu7e8, Obd::US_IMPERIAL), 75u);
    // The object accepts replies of its own mode only: 0x41 answers mode 1, while this one was
    // built for mode 2.
    EXPECT_FALSE(speed.parseResponse(Obd::PROTOCOL_ISO_15765_4_11BIT, 0x7E8, { 0x41, 0x0D, 0x79 }));
}

// numbersOf in PidTestSupport.h depends on this cast from the base class; if it failed, the helper
// would return no numbers.
TEST_F(SpeedPid, NumericPidsAreMeasurable)
{
    std::unique_ptr<Obd::PowertrainParameter> rpm(new Obd::EngineRpm(1));
    EXPECT_NE(dynamic_cast<Obd::MeasurableParameter *>(rpm.get()), nullptr);
}

} // namespace
