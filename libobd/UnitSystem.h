#pragma once

#include <cstdint>

namespace Obd {

// The unit system of every displayable value. The type is fixed at 32 bits because callers may pass other
// numbers, which count as metric wherever a value is converted.
enum UnitSystem : std::int32_t { US_METRIC = 0, US_IMPERIAL = 1 };

} // namespace Obd
