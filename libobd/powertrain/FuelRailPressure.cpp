#include "libobd/powertrain/FuelRailPressure.h"

#include "libobd/UnitConversions.h"

namespace Obd {

namespace {

// 41 23 A B: 10 kPa per count, A high byte.
std::array<unsigned, 1> decodeFuelRailPressure(const unsigned char *data)
{
    return { (data[0] * 256u + data[1]) * 10u };
}

float psiOfWholeKpa(unsigned kpa)
{
    return kpaToPsi(static_cast<float>(kpa));
}

// Whole kPa, and PSI rounded half up to one decimal (2560 kPa -> "371.3"). The imperial maximum is
// 655350 × 0.1450377 in single precision.
// clang-format off
const ValueRow<unsigned> fuelRailPressure[1] = {
    { nullptr, { UNIT_KPA, 0.0, 655350.0 }, { UNIT_PSI, 0.0, 95050.453125 }, psiOfWholeKpa, ValueFormater::VT_FLOAT,
      0, 1 },
};
// clang-format on

const PidRow<unsigned> fuelRailPressurePid
        = { 0x23, "Fuel Rail Pressure", 2, 2, decodeFuelRailPressure, fuelRailPressure };

} // namespace

FuelRailPressure::FuelRailPressure(unsigned char mode)
    : NumericParameter(mode, fuelRailPressurePid)
{ }

FuelRailPressure::~FuelRailPressure() = default;

float FuelRailPressure::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    return valueIn(ecu, unitSystem, __FILE__, __LINE__);
}

} // namespace Obd
