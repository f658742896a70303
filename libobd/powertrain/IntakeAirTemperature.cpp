/*
 * Describes PID 0x0F as a one-byte row with the same Celsius formula and value row as the coolant
 * temperature; NumericParameter does the rest.
 */
#include "libobd/powertrain/IntakeAirTemperature.h"

#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

const PidRow<int> intakeAirTemperature = { 0x0F, "Intake Air Temperature", 1, 1, celsiusOfByte, wholeCelsiusByte };

} // namespace

IntakeAirTemperature::IntakeAirTemperature(unsigned char mode)
    : NumericParameter(mode, intakeAirTemperature)
{ }

IntakeAirTemperature::~IntakeAirTemperature() = default;

int IntakeAirTemperature::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    // The cast to int drops any fraction toward zero.
    return static_cast<int>(valueIn(ecu, unitSystem, __FILE__, __LINE__));
}

} // namespace Obd
