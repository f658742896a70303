/*
 * Shifts the base class's scaled value by a fixed offset, before any unit conversion for the text.
 * With factor 0.1 and offset -40, raw 400 gives 0.
 */
#include "libobd/LinearOffsetScaling.h"

namespace Obd {

LinearOffsetScaling::LinearOffsetScaling(unsigned char scalingId, int precision, Unit unit, float (*converter)(float),
                                         float factor, float offset)
    : LinearScaling(scalingId, precision, unit, converter, factor)
    , offset_(offset)
{ }

LinearOffsetScaling::~LinearOffsetScaling() = default;

float LinearOffsetScaling::toValue(unsigned raw) const
{
    return LinearScaling::toValue(raw) + offset_;
}

} // namespace Obd
