#pragma once

#include "libobd/UnitSystem.h"

#include <string>

namespace Obd {

// Turns a value into display text for a unit system, with that system's fixed number of decimals. The text
// carries no unit. Implementations are immutable and shared between threads.
class IValueFormater
{
public:
    virtual ~IValueFormater() = default;
    virtual std::string format(float value, UnitSystem unitSystem) const = 0;
};

} // namespace Obd
