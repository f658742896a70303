#include "libobd/powertrain/VehicleSpeed.h"

#include "libobd/UnitConversions.h"

namespace Obd {

namespace {

// 41 0D A: km/h.
std::array<unsigned, 1> decodeSpeed(const unsigned char *data)
{
    return { data[0] };
}

// Whole miles per hour: the product is rounded to float before it is truncated (121 km/h -> 75 mph).
float wholeMph(unsigned kmh)
{
    return static_cast<float>(static_cast<unsigned>(kmhToMph(static_cast<float>(kmh))));
}

// The imperial maximum is 255 × 0.62137 in single precision.
// clang-format off
const ValueRow<unsigned> speed[1] = {
    { nullptr, { UNIT_KMH, 0.0, 255.0 }, { UNIT_MPH, 0.0, 158.44935607910156 }, wholeMph, ValueFormater::VT_UNSIGNED,
      0, 0 },
};
// clang-format on

const PidRow<unsigned> vehicleSpeed = { 0x0D, "Vehicle Speed Sensor", 1, 1, decodeSpeed, speed };

} // namespace

VehicleSpeed::VehicleSpeed(unsigned char mode)
    : NumericParameter(mode, vehicleSpeed)
{ }

VehicleSpeed::~VehicleSpeed() = default;

unsigned VehicleSpeed::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    return static_cast<unsigned>(valueIn(ecu, unitSystem, __FILE__, __LINE__));
}

} // namespace Obd
