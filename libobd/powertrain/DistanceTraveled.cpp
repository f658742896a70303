/*
 * Binds the counter row of PID 0x31 to CounterParameter, which decodes, stores and prints the
 * count; the row and the value accessor are what this distance adds.
 */
#include "libobd/powertrain/DistanceTraveled.h"

namespace Obd {

namespace {

// The imperial maximum is 65535 × 0.62137 in single precision.
const CounterRow distanceTraveled
        = { 0x31, "Distance traveled since DTCs cleared", 2, UNIT_KM, 65535.0, UNIT_MILES, 40721.484375, wholeMiles };

} // namespace

DistanceTraveled::DistanceTraveled(unsigned char mode)
    : CounterParameter(mode, distanceTraveled)
{ }

DistanceTraveled::~DistanceTraveled() = default;

unsigned DistanceTraveled::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    return count(ecu, unitSystem, __FILE__, __LINE__);
}

} // namespace Obd
