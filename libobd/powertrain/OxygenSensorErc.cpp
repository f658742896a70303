/*
 * Turns the four-byte answers of PIDs 0x34 to 0x3B into an equivalence ratio and a sensor current.
 * One decoder and one pair of value rows serve all eight PIDs; a concrete class adds only the
 * choice of its row, which travels through OxygenSensorErc to NumericParameter. The ratio is index
 * 0 and the current index 1 in the decoder, the value rows and the getters. textValues puts its
 * own check for a missing ECU in front of the base class's work.
 */
#include "libobd/powertrain/OxygenSensorErc.h"

#include "libobd/EcuResults.h"
#include "libobd/powertrain/WideRangeOxygenSensor.h"

namespace Obd {

namespace {

// 41 34 A B C D: A B the ratio over 65535, C D the current in 1/256 mA from -128 mA (0x8000 is 0 mA), in
// single precision.
std::array<float, 2> decodeRatioAndCurrent(const unsigned char *data)
{
    // C is the high byte. The largest value, 65535, fits a float exactly, so nothing is lost
    // before the scaling.
    const float y = static_cast<float>(data[2] * 256u + data[3]);
    // The scaling only uses powers of two, so every current is exact: 0x0000 gives -128 mA, 0x8100
    // gives -128 + 129 = 1 mA, and 0xFFFF gives 127.99609375 mA.
    return { equivalenceRatioOf(data), -128.0f + y * 128.0f / 32768.0f };
}

// The maxima are the single-precision 1.999 and 127.996.
// clang-format off
const ValueRow<float> ratioAndCurrent[2] = {
    { "Equivalence Ratio (lambda)", { UNIT_NONE, 0.0, 1.999f }, { UNIT_NONE, 0.0, 1.999f }, nullptr,
      ValueFormater::VT_FLOAT, 2, 2 },
    { "Oxygen Sensor Current", { UNIT_MILLIAMPERE, -128.0, 127.996f }, { UNIT_MILLIAMPERE, -128.0, 127.996f },
      nullptr, ValueFormater::VT_FLOAT, 3, 3 },
};

// A row's index is its PID minus 0x34; the constructors rely on this order.
const PidRow<float, 2> currentPids[8] = {
    { 0x34, nullptr, 4, 4, decodeRatioAndCurrent, ratioAndCurrent },
    { 0x35, nullptr, 4, 4, decodeRatioAndCurrent, ratioAndCurrent },
    { 0x36, nullptr, 4, 4, decodeRatioAndCurrent, ratioAndCurrent },
    { 0x37, nullptr, 4, 4, decodeRatioAndCurrent, ratioAndCurrent },
    { 0x38, nullptr, 4, 4, decodeRatioAndCurrent, ratioAndCurrent },
    { 0x39, nullptr, 4, 4, decodeRatioAndCurrent, ratioAndCurrent },
    { 0x3A, nullptr, 4, 4, decodeRatioAndCurrent, ratioAndCurrent },
    { 0x3B, nullptr, 4, 4, decodeRatioAndCurrent, ratioAndCurrent },
};
// clang-format on

} // namespace

OxygenSensorErc::OxygenSensorErc(unsigned char mode, const PidRow<float, 2> &row)
    : NumericParameter(mode, row)
{ }

OxygenSensorErc::~OxygenSensorErc() = default;

std::string OxygenSensorErc::name(const Ecu &ecu) const
{
    // The subtraction gives the position 0 to 7, for example 3 for PID 0x37.
    return wideRangeSensorName(ecu, pid() - 0x34u);
}

void OxygenSensorErc::textValues(const Ecu &ecu, UnitSystem unitSystem,
                                 std::vector<std::shared_ptr<std::string>> &texts) const
{
    // An ECU without values leaves the caller's list as it was; the record is the only trace of
    // the call.
    if (!hasValues(ecu)) {
        warnInvalidEcu(ecu.id(), __FILE__, __LINE__);
        return;
    }
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override and recurse without end.
    NumericParameter::textValues(ecu, unitSystem, texts);
}

float OxygenSensorErc::equivalenceRatio(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__, 0);
}

float OxygenSensorErc::current(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__, 1);
}

// Sensor n takes row n - 1, so sensor 8 reports under PID 0x3B.
OxygenSensor1Erc::OxygenSensor1Erc(unsigned char mode)
    : OxygenSensorErc(mode, currentPids[0])
{ }

OxygenSensor1Erc::~OxygenSensor1Erc() = default;

OxygenSensor2Erc::OxygenSensor2Erc(unsigned char mode)
    : OxygenSensorErc(mode, currentPids[1])
{ }

OxygenSensor2Erc::~OxygenSensor2Erc() = default;

OxygenSensor3Erc::OxygenSensor3Erc(unsigned char mode)
    : OxygenSensorErc(mode, currentPids[2])
{ }

OxygenSensor3Erc::~OxygenSensor3Erc() = default;

OxygenSensor4Erc::OxygenSensor4Erc(unsigned char mode)
    : OxygenSensorErc(mode, currentPids[3])
{ }

OxygenSensor4Erc::~OxygenSensor4Erc() = default;

OxygenSensor5Erc::OxygenSensor5Erc(unsigned char mode)
    : OxygenSensorErc(mode, currentPids[4])
{ }

OxygenSensor5Erc::~OxygenSensor5Erc() = default;

OxygenSensor6Erc::OxygenSensor6Erc(unsigned char mode)
    : OxygenSensorErc(mode, currentPids[5])
{ }

OxygenSensor6Erc::~OxygenSensor6Erc() = default;

OxygenSensor7Erc::OxygenSensor7Erc(unsigned char mode)
    : OxygenSensorErc(mode, currentPids[6])
{ }

OxygenSensor7Erc::~OxygenSensor7Erc() = default;

OxygenSensor8Erc::OxygenSensor8Erc(unsigned char mode)
    : OxygenSensorErc(mode, currentPids[7])
{ }

OxygenSensor8Erc::~OxygenSensor8Erc() = default;

} // namespace Obd
