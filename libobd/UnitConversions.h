#pragma once

// Conversions from the metric unit in which values are stored to the imperial unit in which they are shown.
// Each widens its argument to double, computes in double precision and narrows the result to float.
namespace Obd {

float kmhToMph(float kmh);

} // namespace Obd
