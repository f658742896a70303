#include "libobd/DummyScaling.h"

#include "libobd/NumberText.h"

#include <cmath>

namespace Obd {

DummyScaling::DummyScaling() = default;

DummyScaling::~DummyScaling() = default;

float DummyScaling::toValue(unsigned raw) const
{
    return static_cast<float>(raw);
}

std::string DummyScaling::toString(float value) const
{
    // Converting NaN or a float beyond 32 bits to an integer is undefined: NaN and plus infinity print as "nan"
    // and "inf", and the low 16 bits of a large whole number are taken by fmod, which is exact for every float.
    if (std::isnan(value) || value == INFINITY)
        return fixedText(0, value);
    if (value <= 0.0f)
        return "0";
    return std::to_string(static_cast<unsigned>(std::fmod(std::trunc(static_cast<double>(value)), 65536.0)));
}

Unit DummyScaling::unit() const
{
    return UNIT_NONE;
}

} // namespace Obd
