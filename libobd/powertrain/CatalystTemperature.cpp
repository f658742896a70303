/*
 * Decodes four temperature PIDs with one formula and one value row. Each concrete class only picks
 * its entry of catalystPids and passes it through CatalystTemperature to NumericParameter. The
 * stored value is whole °C; Fahrenheit is made from it on reading, so the tenths lost in decoding
 * are missing there too.
 */
#include "libobd/powertrain/CatalystTemperature.h"

#include "libobd/powertrain/PidFormulas.h"

#include <cstdint>

namespace Obd {

namespace {

// 41 3C A B: tenths of a degree from -40 °C, A high byte. Kept in whole degrees, truncated toward zero
// (raw 0x0001 -> -39.9 -> -39, raw 0x018F -> -0.1 -> 0).
std::array<int, 1> decodeCatalyst(const unsigned char *data)
{
    // Every two-byte value up to 65535 is exact in single precision. The division is done in
    // double, and the cast then cuts the fraction: 0xFFFF gives 6513.5 and is kept as 6513.
    const float raw = static_cast<float>(data[0] * 256u + data[1]);
    return { static_cast<std::int32_t>(static_cast<double>(raw) / 10.0 - 40.0) };
}

// The imperial maximum is the single-precision 11756.3.
// clang-format off
const ValueRow<int> catalyst[1] = {
    { nullptr, { UNIT_CELSIUS, -40.0, 6513.5 }, { UNIT_FAHRENHEIT, -40.0, 11756.3f }, wholeFahrenheit,
      ValueFormater::VT_SIGNED, 0, 0 },
};

// The constructors below choose rows by index, so the order matters. It follows the PID numbers,
// in which the bank changes before the sensor: index 1 is bank 2, sensor 1, and index 2 is bank 1,
// sensor 2.
const PidRow<int> catalystPids[4] = {
    { 0x3C, "Catalyst Temperature Bank 1, Sensor 1", 2, 2, decodeCatalyst, catalyst },
    { 0x3D, "Catalyst Temperature Bank 2, Sensor 1", 2, 2, decodeCatalyst, catalyst },
    { 0x3E, "Catalyst Temperature Bank 1, Sensor 2", 2, 2, decodeCatalyst, catalyst },
    { 0x3F, "Catalyst Temperature Bank 2, Sensor 2", 2, 2, decodeCatalyst, catalyst },
};
// clang-format on

} // namespace

CatalystTemperature::CatalystTemperature(unsigned char mode, const PidRow<int> &row)
    : NumericParameter(mode, row)
{ }

CatalystTemperature::~CatalystTemperature() = default;

int CatalystTemperature::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    // The cast to int would cut a fraction toward zero, not round it.
    return static_cast<int>(valueIn(ecu, unitSystem, __FILE__, __LINE__));
}

CatalystTemperatureBank1Sensor1::CatalystTemperatureBank1Sensor1(unsigned char mode)
    : CatalystTemperature(mode, catalystPids[0])
{ }

CatalystTemperatureBank1Sensor1::~CatalystTemperatureBank1Sensor1() = default;

CatalystTemperatureBank2Sensor1::CatalystTemperatureBank2Sensor1(unsigned char mode)
    : CatalystTemperature(mode, catalystPids[1])
{ }

CatalystTemperatureBank2Sensor1::~CatalystTemperatureBank2Sensor1() = default;

CatalystTemperatureBank1Sensor2::CatalystTemperatureBank1Sensor2(unsigned char mode)
    : CatalystTemperature(mode, catalystPids[2])
{ }

CatalystTemperatureBank1Sensor2::~CatalystTemperatureBank1Sensor2() = default;

CatalystTemperatureBank2Sensor2::CatalystTemperatureBank2Sensor2(unsigned char mode)
    : CatalystTemperature(mode, catalystPids[3])
{ }

CatalystTemperatureBank2Sensor2::~CatalystTemperatureBank2Sensor2() = default;

} // namespace Obd
