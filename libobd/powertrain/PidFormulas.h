#pragma once

#include "libobd/NumericParameter.h"

#include <array>

// Formulas and value rows that several mode 01/02 PIDs share, each written once.
namespace Obd {

// 41 PID A: A × 100 / 255 in single precision, multiplication first (0x01 -> 0.39215687, 0xFF -> exactly 100).
std::array<float, 1> percentOfByte(const unsigned char *data);

// (A - 128) × 100 × 1/128 in the precision Real, narrowed to float. Every result is exact in both precisions:
// -100.0 for 0x00, 0.0 for 0x80, 99.21875 for 0xFF, in steps of 0.78125.
template<typename Real>
float signedPercentOfByte(unsigned char a)
{
    return static_cast<float>((static_cast<Real>(a) - Real(128)) * Real(100) * Real(0.0078125));
}

// A - 40 degrees Celsius.
std::array<int, 1> celsiusOfByte(const unsigned char *data);

// Whole degrees Fahrenheit of a whole Celsius temperature: converted in double, rounded to float, truncated
// toward zero (-18 °C -> 0 °F, 37 °C -> 98 °F).
float wholeFahrenheit(int celsius);

// The temperature value of PIDs 0x05 and 0x0F: -40 to 215 °C, -40 to 419 °F, whole degrees.
extern const ValueRow<int> wholeCelsiusByte[1];

// A percentage of 0 to 100 in both unit systems, one decimal.
extern const ValueRow<float> percentValue[1];

} // namespace Obd
