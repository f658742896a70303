#include "libobd/powertrain/BarometricPressure.h"

#include "libobd/UnitConversions.h"

namespace Obd {

namespace {

// 41 33 A: kPa.
std::array<unsigned, 1> decodeBarometricPressure(const unsigned char *data)
{
    return { data[0] };
}

float inHgOfWholeKpa(unsigned kpa)
{
    return kpaToInHg(static_cast<float>(kpa));
}

// Whole kPa, and inHg rounded half up to one decimal (101 kPa -> "29.8").
// clang-format off
const ValueRow<unsigned> barometricPressure[1] = {
    { nullptr, { UNIT_KPA, 0.0, 255.0 }, { UNIT_INHG, 0.0, 75.30165100097656 }, inHgOfWholeKpa,
      ValueFormater::VT_FLOAT, 0, 1 },
};
// clang-format on

const PidRow<unsigned> barometricPressurePid
        = { 0x33, "Barometric Pressure", 1, 1, decodeBarometricPressure, barometricPressure };

} // namespace

BarometricPressure::BarometricPressure(unsigned char mode)
    : NumericParameter(mode, barometricPressurePid)
{ }

BarometricPressure::~BarometricPressure() = default;

float BarometricPressure::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    return valueIn(ecu, unitSystem, __FILE__, __LINE__);
}

} // namespace Obd
