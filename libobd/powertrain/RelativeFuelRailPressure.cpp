#include "libobd/powertrain/RelativeFuelRailPressure.h"

#include "libobd/UnitConversions.h"

namespace Obd {

namespace {

// 41 22 A B: raw × 5178 / 65535 kPa in single precision, multiplication first. One count is about 0.0790112
// kPa where SAE J1979 has 0.079, so raw 65535 gives 5178.0, above the display maximum 5177.27.
std::array<float, 1> decodeRelativeRailPressure(const unsigned char *data)
{
    return { static_cast<float>(data[0] * 256u + data[1]) * 5178.0f / 65535.0f };
}

// clang-format off
const ValueRow<float> railPressure[1] = {
    { nullptr, { UNIT_KPA, 0.0, 5177.27f }, { UNIT_PSI, 0.0, 750.8993530273438 }, kpaToPsi, ValueFormater::VT_FLOAT,
      1, 1 },
};
// clang-format on

const PidRow<float> relativeFuelRailPressure
        = { 0x22, "Fuel Pressure relative to manifold vacuum", 2, 2, decodeRelativeRailPressure, railPressure };

} // namespace

RelativeFuelRailPressure::RelativeFuelRailPressure(unsigned char mode)
    : NumericParameter(mode, relativeFuelRailPressure)
{ }

RelativeFuelRailPressure::~RelativeFuelRailPressure() = default;

float RelativeFuelRailPressure::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
