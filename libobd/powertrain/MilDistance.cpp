/*
 * Binds the counter row of PID 0x21 to CounterParameter; it shares the range and the wholeMiles
 * conversion with PID 0x31 and differs in number and name.
 */
#include "libobd/powertrain/MilDistance.h"

namespace Obd {

namespace {

// The imperial maximum is 65535 × 0.62137 in single precision.
const CounterRow milDistance = {
    0x21, "Distance Traveled While MIL is Activated", 2, UNIT_KM, 65535.0, UNIT_MILES, 40721.484375, wholeMiles
};

} // namespace

MilDistance::MilDistance(unsigned char mode)
    : CounterParameter(mode, milDistance)
{ }

MilDistance::~MilDistance() = default;

unsigned MilDistance::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    return count(ecu, unitSystem, __FILE__, __LINE__);
}

} // namespace Obd
