/*
 * Turns the four-byte answers of PIDs 0x24 to 0x2B into an equivalence ratio and a sensor voltage.
 * The PID rows differ only in their PID, sharing the decoder and the value rows, and each concrete
 * constructor selects one and passes it through OxygenSensorErv to NumericParameter. The getters
 * fetch the decoded values by position, ratio first and voltage second, which is also the order of
 * the value rows, so a swap in one place would mislabel both values.
 */
#include "libobd/powertrain/OxygenSensorErv.h"

#include "libobd/powertrain/WideRangeOxygenSensor.h"

namespace Obd {

namespace {

// 41 24 A B C D: A B the ratio, C D the voltage, both over 65535 (not the 65536 of SAE J1979, so 0xFFFF gives
// exactly 2.0 and 8.0), in single precision.
std::array<float, 2> decodeRatioAndVoltage(const unsigned char *data)
{
    // C is the high byte: 0x10 0x00 gives 4096. Every 16-bit value is exact in a float.
    const float y = static_cast<float>(data[2] * 256u + data[3]);
    // Multiplying by 8 is exact, so only the division rounds: 0x8000 gives about 4.00006 V,
    // slightly more than half of the range. The top count gives 8.0, which lies above the 7.999
    // maximum in the value row.
    return { equivalenceRatioOf(data), y * 8.0f / 65535.0f };
}

// The maxima are the single-precision 1.999 and 7.999.
// clang-format off
const ValueRow<float> ratioAndVoltage[2] = {
    { "Equivalence Ratio (lambda)", { UNIT_NONE, 0.0, 1.999f }, { UNIT_NONE, 0.0, 1.999f }, nullptr,
      ValueFormater::VT_FLOAT, 3, 3 },
    { "Oxygen Sensor Voltage", { UNIT_VOLT, 0.0, 7.999f }, { UNIT_VOLT, 0.0, 7.999f }, nullptr,
      ValueFormater::VT_FLOAT, 3, 3 },
};

// A row's index is its PID minus 0x24; the constructors count on that order, so a new or moved row
// would shift the PIDs of the classes.
const PidRow<float, 2> voltagePids[8] = {
    { 0x24, nullptr, 4, 4, decodeRatioAndVoltage, ratioAndVoltage },
    { 0x25, nullptr, 4, 4, decodeRatioAndVoltage, ratioAndVoltage },
    { 0x26, nullptr, 4, 4, decodeRatioAndVoltage, ratioAndVoltage },
    { 0x27, nullptr, 4, 4, decodeRatioAndVoltage, ratioAndVoltage },
    { 0x28, nullptr, 4, 4, decodeRatioAndVoltage, ratioAndVoltage },
    { 0x29, nullptr, 4, 4, decodeRatioAndVoltage, ratioAndVoltage },
    { 0x2A, nullptr, 4, 4, decodeRatioAndVoltage, ratioAndVoltage },
    { 0x2B, nullptr, 4, 4, decodeRatioAndVoltage, ratioAndVoltage },
};
// clang-format on

} // namespace

OxygenSensorErv::OxygenSensorErv(unsigned char mode, const PidRow<float, 2> &row)
    : NumericParameter(mode, row)
{ }

OxygenSensorErv::~OxygenSensorErv() = default;

std::string OxygenSensorErv::name(const Ecu &ecu) const
{
    // The position 0 to 7 is derived from the PID, for example 5 for PID 0x29; the ECU's layout
    // then decides which bank and sensor that is.
    return wideRangeSensorName(ecu, pid() - 0x24u);
}

float OxygenSensorErv::equivalenceRatio(const Ecu &ecu) const
{
    // Index 0 is the first element that decodeRatioAndVoltage returns. The file and line are
    // expanded here, so they identify this getter and not the shared base code.
    return metricValue(ecu, __FILE__, __LINE__, 0);
}

float OxygenSensorErv::voltage(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__, 1);
}

// Sensor n takes row n - 1: sensor 1 is PID 0x24 and sensor 8 is PID 0x2B.
OxygenSensorErvSensor1::OxygenSensorErvSensor1(unsigned char mode)
    : OxygenSensorErv(mode, voltagePids[0])
{ }

OxygenSensorErvSensor1::~OxygenSensorErvSensor1() = default;

OxygenSensorErvSensor2::OxygenSensorErvSensor2(unsigned char mode)
    : OxygenSensorErv(mode, voltagePids[1])
{ }

OxygenSensorErvSensor2::~OxygenSensorErvSensor2() = default;

OxygenSensorErvSensor3::OxygenSensorErvSensor3(unsigned char mode)
    : OxygenSensorErv(mode, voltagePids[2])
{ }

OxygenSensorErvSensor3::~OxygenSensorErvSensor3() = default;

OxygenSensorErvSensor4::OxygenSensorErvSensor4(unsigned char mode)
    : OxygenSensorErv(mode, voltagePids[3])
{ }

OxygenSensorErvSensor4::~OxygenSensorErvSensor4() = default;

OxygenSensorErvSensor5::OxygenSensorErvSensor5(unsigned char mode)
    : OxygenSensorErv(mode, voltagePids[4])
{ }

OxygenSensorErvSensor5::~OxygenSensorErvSensor5() = default;

OxygenSensorErvSensor6::OxygenSensorErvSensor6(unsigned char mode)
    : OxygenSensorErv(mode, voltagePids[5])
{ }

OxygenSensorErvSensor6::~OxygenSensorErvSensor6() = default;

OxygenSensorErvSensor7::OxygenSensorErvSensor7(unsigned char mode)
    : OxygenSensorErv(mode, voltagePids[6])
{ }

OxygenSensorErvSensor7::~OxygenSensorErvSensor7() = default;

OxygenSensorErvSensor8::OxygenSensorErvSensor8(unsigned char mode)
    : OxygenSensorErv(mode, voltagePids[7])
{ }

OxygenSensorErvSensor8::~OxygenSensorErvSensor8() = default;

} // namespace Obd
