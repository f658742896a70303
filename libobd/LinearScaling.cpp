/*
 * Turns a raw test value into a number and that number into text. toValue applies the sign rule
 * and factor; toString expects its result, not the raw value. The rounding scale is derived once
 * from the precision.
 */
#include "libobd/LinearScaling.h"

#include "libobd/NumberText.h"

#include <cstdint>

namespace Obd {

LinearScaling::LinearScaling(unsigned char scalingId, int precision, Unit unit, float (*converter)(float), float factor)
    : scalingId_(scalingId)
    , factor_(factor)
    , precision_(precision)
    , scale_(decimalScale(precision))
    , unit_(unit)
    , converter_(converter)
{ }

LinearScaling::~LinearScaling() = default;

float LinearScaling::toValue(unsigned raw) const
{
    if (scalingId_ >= 0x80) {
        // The signed ids: 0xFFFF is -1, 0x8000 is -32768.
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw & 0xFFFFu));
        return static_cast<float>(value) * factor_;
    }
    // The raw value isn't masked here: 0xFFFF counts as 65535.
    return static_cast<float>(raw) * factor_;
}

std::string LinearScaling::toString(float value) const
{
    // Conversion comes first so that rounding acts on the displayed unit.
    const float shown = converter_ ? converter_(value) : value;
    return fixedText(precision_, roundHalfUp(shown, scale_));
}

Unit LinearScaling::unit() const
{
    return unit_;
}

} // namespace Obd
