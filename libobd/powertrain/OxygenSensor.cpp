/*
 * Turns the two-byte answers of PIDs 0x14 to 0x1B into a voltage and a fuel trim. The eight PID
 * rows share one decoder and one pair of value rows, and each concrete constructor hands its row
 * through OxygenSensor to NumericParameter. Index 0 is the voltage and index 1 the trim in the
 * decoder's array, in the value rows and in the getters, so the three must change together.
 */
#include "libobd/powertrain/OxygenSensor.h"

#include "libobd/OxygenSensorLocation.h"
#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

// 41 14 A B: A is 5 mV per count, multiplied in double precision; B the trim, 0x80 none, 0xFF for a sensor
// that the ECU does not use for its trim.
std::array<float, 2> decodeNarrowBand(const unsigned char *data)
{
    // The product is rounded to float once, at the end: 0x5A is 90 and gives 0.45 V, 0xFF gives
    // 1.275 V.
    const float voltage = static_cast<float>(static_cast<double>(static_cast<float>(data[0])) * 0.005);
    // 0xFF has to be caught before the formula, which would turn it into 99.21875 %. Afterwards it
    // can't be told from 0x80, as both are kept as 0.0; 0x90 gives 16 × 0.78125 = 12.5 %.
    const float trim = data[1] == 0xFF ? 0.0f : signedPercentOfByte<float>(data[1]);
    return { voltage, trim };
}

// The maxima are the single-precision 1.275 and 99.22.
// clang-format off
const ValueRow<float> narrowBand[2] = {
    { "Oxygen Sensor Output Voltage", { UNIT_VOLT, 0.0, 1.275f }, { UNIT_VOLT, 0.0, 1.275f }, nullptr,
      ValueFormater::VT_FLOAT, 3, 3 },
    { "Short Term Fuel Trim", { UNIT_PERCENT, -100.0, 99.22f }, { UNIT_PERCENT, -100.0, 99.22f }, nullptr,
      ValueFormater::VT_FLOAT, 1, 1, "-" },
};

// Ordered by PID, so a row's index is its PID minus 0x14; the constructors below pick rows by that
// index.
const PidRow<float, 2> narrowBandPids[8] = {
    { 0x14, nullptr, 2, 2, decodeNarrowBand, narrowBand },
    { 0x15, nullptr, 2, 2, decodeNarrowBand, narrowBand },
    { 0x16, nullptr, 2, 2, decodeNarrowBand, narrowBand },
    { 0x17, nullptr, 2, 2, decodeNarrowBand, narrowBand },
    { 0x18, nullptr, 2, 2, decodeNarrowBand, narrowBand },
    { 0x19, nullptr, 2, 2, decodeNarrowBand, narrowBand },
    { 0x1A, nullptr, 2, 2, decodeNarrowBand, narrowBand },
    { 0x1B, nullptr, 2, 2, decodeNarrowBand, narrowBand },
};
// clang-format on

} // namespace

OxygenSensor::OxygenSensor(unsigned char mode, const PidRow<float, 2> &row)
    : NumericParameter(mode, row)
{ }

OxygenSensor::~OxygenSensor() = default;

std::string OxygenSensor::name(const Ecu &ecu) const
{
    // The label follows the ECU's layout and not the class: PID 0x18 is position 4 for any ECU, so
    // an OxygenSensor1Bank2 object can be labelled as bank 3.
    return oxygenSensorPositionLabel(ecu.oxygenSensorBank(), pid() - 0x14u);
}

float OxygenSensor::voltage(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__, 0);
}

float OxygenSensor::shortTermFuelTrim(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__, 1);
}

// Sensor s of bank b takes row (b - 1) × 4 + s - 1: sensor 3 of bank 2 takes row 6, PID 0x1A.
OxygenSensor1Bank1::OxygenSensor1Bank1(unsigned char mode)
    : OxygenSensor(mode, narrowBandPids[0])
{ }

OxygenSensor1Bank1::~OxygenSensor1Bank1() = default;

OxygenSensor2Bank1::OxygenSensor2Bank1(unsigned char mode)
    : OxygenSensor(mode, narrowBandPids[1])
{ }

OxygenSensor2Bank1::~OxygenSensor2Bank1() = default;

OxygenSensor3Bank1::OxygenSensor3Bank1(unsigned char mode)
    : OxygenSensor(mode, narrowBandPids[2])
{ }

OxygenSensor3Bank1::~OxygenSensor3Bank1() = default;

OxygenSensor4Bank1::OxygenSensor4Bank1(unsigned char mode)
    : OxygenSensor(mode, narrowBandPids[3])
{ }

OxygenSensor4Bank1::~OxygenSensor4Bank1() = default;

OxygenSensor1Bank2::OxygenSensor1Bank2(unsigned char mode)
    : OxygenSensor(mode, narrowBandPids[4])
{ }

OxygenSensor1Bank2::~OxygenSensor1Bank2() = default;

OxygenSensor2Bank2::OxygenSensor2Bank2(unsigned char mode)
    : OxygenSensor(mode, narrowBandPids[5])
{ }

OxygenSensor2Bank2::~OxygenSensor2Bank2() = default;

OxygenSensor3Bank2::OxygenSensor3Bank2(unsigned char mode)
    : OxygenSensor(mode, narrowBandPids[6])
{ }

OxygenSensor3Bank2::~OxygenSensor3Bank2() = default;

OxygenSensor4Bank2::OxygenSensor4Bank2(unsigned char mode)
    : OxygenSensor(mode, narrowBandPids[7])
{ }

OxygenSensor4Bank2::~OxygenSensor4Bank2() = default;

} // namespace Obd
