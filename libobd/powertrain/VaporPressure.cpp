#include "libobd/powertrain/VaporPressure.h"

#include "libobd/UnitConversions.h"

#include <cstdint>

namespace Obd {

namespace {

// 41 32 A B: a signed 16-bit number of quarter pascals, A high byte (0x80 0x00 = -32768, 0xFF 0xFF = -1).
std::array<float, 1> decodeVaporPressure(const unsigned char *data)
{
    const auto raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[0] << 8 | data[1]));
    return { static_cast<float>(raw) * 0.25f };
}

// The imperial bounds are the metric ones times 0.00401463092093 in single precision.
// clang-format off
const ValueRow<float> vaporPressure[1] = {
    { nullptr, { UNIT_PA, -8192.0, 8191.75 }, { UNIT_INH2O, -32.887855529785156, 32.8868522644043 }, paToInH2O,
      ValueFormater::VT_FLOAT, 1, 3 },
};
// clang-format on

const PidRow<float> vaporPressurePid = { 0x32, "Evap System Vapor Pressure", 2, 2, decodeVaporPressure, vaporPressure };

} // namespace

VaporPressure::VaporPressure(unsigned char mode)
    : NumericParameter(mode, vaporPressurePid)
{ }

VaporPressure::~VaporPressure() = default;

float VaporPressure::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
