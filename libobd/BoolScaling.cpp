/*
 * Passes the raw number through unchanged and decides only when formatting: 0 gives "false", 1 or
 * 255 gives "true".
 */
#include "libobd/BoolScaling.h"

namespace Obd {

BoolScaling::BoolScaling() = default;

BoolScaling::~BoolScaling() = default;

float BoolScaling::toValue(unsigned raw) const
{
    return static_cast<float>(raw);
}

std::string BoolScaling::toString(float value) const
{
    return value != 0.0f ? "true" : "false";
}

Unit BoolScaling::unit() const
{
    return UNIT_NONE;
}

} // namespace Obd
