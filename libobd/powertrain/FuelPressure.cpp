#include "libobd/powertrain/FuelPressure.h"

#include "libobd/UnitConversions.h"

namespace Obd {

namespace {

// 41 0A A: 3 kPa per count.
std::array<unsigned, 1> decodeFuelPressure(const unsigned char *data)
{
    return { data[0] * 3u };
}

float psiOfWholeKpa(unsigned kpa)
{
    return kpaToPsi(static_cast<float>(kpa));
}

// Whole kPa, and PSI rounded half up to one decimal (369 kPa -> "53.5"). The imperial maximum is
// 765 × 0.1450377 in single precision.
// clang-format off
const ValueRow<unsigned> fuelPressure[1] = {
    { nullptr, { UNIT_KPA, 0.0, 765.0 }, { UNIT_PSI, 0.0, 110.95384216308594 }, psiOfWholeKpa,
      ValueFormater::VT_FLOAT, 0, 1 },
};
// clang-format on

const PidRow<unsigned> fuelPressurePid = { 0x0A, "Fuel Pressure (gauge)", 1, 1, decodeFuelPressure, fuelPressure };

} // namespace

FuelPressure::FuelPressure(unsigned char mode)
    : NumericParameter(mode, fuelPressurePid)
{ }

FuelPressure::~FuelPressure() = default;

float FuelPressure::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    return valueIn(ecu, unitSystem, __FILE__, __LINE__);
}

} // namespace Obd
