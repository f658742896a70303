#pragma once

#include <string>

// Number-to-text rules shared by the value formatters and the unit-and-scaling conversions.
namespace Obd {

// 10 to the power of `precision`, for precisions 0 to 9 (the largest power that fits 32 bits).
unsigned decimalScale(int precision);

// floor(0.5 + value × scale) / scale, computed in double precision and narrowed to float: a half rounds
// toward plus infinity (2.25 → 2.3, -2.25 → -2.2 with scale 10).
float roundHalfUp(float value, unsigned scale);

// The value in fixed notation with exactly `precision` decimals and no decimal point for 0, whatever the
// process locale. Not-a-number prints "nan" and the infinities "inf" and "-inf".
std::string fixedText(int precision, double value);

} // namespace Obd
