#pragma once

#include "libobd/Unit.h"

#include <string>

namespace Obd {

// One SAE J1979 unit-and-scaling conversion of a raw 16-bit test value (modes 05 and 06): its physical value
// in the metric unit, the display text in the scaling's own unit system, and the unit of that text. Owned by
// whoever got it from UnitScalingFactory and deleted through this interface. Immutable.
class IUnitScaling
{
public:
    virtual ~IUnitScaling() = default;
    virtual float toValue(unsigned raw) const = 0;
    // The text of a value that toValue produced.
    virtual std::string toString(float value) const = 0;
    virtual Unit unit() const = 0;
};

} // namespace Obd
