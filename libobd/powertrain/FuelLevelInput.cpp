/*
 * Describes PID 0x2F as one byte scaled to a percentage and leaves decoding and storage to
 * NumericParameter; the metric value serves both unit systems.
 */
#include "libobd/powertrain/FuelLevelInput.h"

#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

const PidRow<float> fuelLevelInput = { 0x2F, "Fuel Level Input", 1, 1, percentOfByte, percentValue };

} // namespace

FuelLevelInput::FuelLevelInput(unsigned char mode)
    : NumericParameter(mode, fuelLevelInput)
{ }

FuelLevelInput::~FuelLevelInput() = default;

float FuelLevelInput::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
