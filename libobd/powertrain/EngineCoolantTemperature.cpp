/*
 * Describes PID 0x05 as a one-byte row with a whole-degree Celsius formula, and leaves decoding,
 * storage and unit conversion to NumericParameter.
 */
#include "libobd/powertrain/EngineCoolantTemperature.h"

#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

const PidRow<int> engineCoolantTemperature
        = { 0x05, "Engine Coolant Temperature", 1, 1, celsiusOfByte, wholeCelsiusByte };

} // namespace

EngineCoolantTemperature::EngineCoolantTemperature(unsigned char mode)
    : NumericParameter(mode, engineCoolantTemperature)
{ }

EngineCoolantTemperature::~EngineCoolantTemperature() = default;

int EngineCoolantTemperature::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    // The cast to int truncates toward zero if a fraction is left.
    return static_cast<int>(valueIn(ecu, unitSystem, __FILE__, __LINE__));
}

} // namespace Obd
