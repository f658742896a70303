#include "libobd/UnitConversions.h"

namespace Obd {

float kmhToMph(float kmh)
{
    return static_cast<float>(static_cast<double>(kmh) * 0.62137);
}

} // namespace Obd
