#include "libobd/powertrain/PidFormulas.h"

#include "libobd/UnitConversions.h"

#include <cstdint>

namespace Obd {

std::array<float, 1> percentOfByte(const unsigned char *data)
{
    return { static_cast<float>(data[0]) * 100.0f / 255.0f };
}

std::array<int, 1> celsiusOfByte(const unsigned char *data)
{
    return { data[0] - 40 };
}

float wholeFahrenheit(int celsius)
{
    // Within -40 to 6513 °C the result fits an int, and the float step never changes the truncation.
    return static_cast<float>(static_cast<std::int32_t>(celsiusToFahrenheit(static_cast<float>(celsius))));
}

// clang-format off
const ValueRow<int> wholeCelsiusByte[1] = {
    { nullptr, { UNIT_CELSIUS, -40.0, 215.0 }, { UNIT_FAHRENHEIT, -40.0, 419.0 }, wholeFahrenheit,
      ValueFormater::VT_SIGNED, 0, 0 },
};

const ValueRow<float> percentValue[1] = {
    { nullptr, { UNIT_PERCENT, 0.0, 100.0 }, { UNIT_PERCENT, 0.0, 100.0 }, nullptr, ValueFormater::VT_FLOAT, 1, 1 },
};
// clang-format on

} // namespace Obd
