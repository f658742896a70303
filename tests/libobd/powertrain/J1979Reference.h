#pragma once

#include <vector>

// An independent statement of the SAE J1979 mode 01 formulas, in double precision and in the standard's own
// scaling, for cross-checking the library's decoders. Written from the standard, not from the library.
namespace J1979Reference {

// Number of data bytes of the PID, 0 for a PID without a numeric formula here.
unsigned dataBytes(unsigned char pid);

// The metric values of the data bytes A, B, C, D, in the standard's units (%, °C, kPa, g/s, km, s, V, mA, Pa),
// in the order the library gives them (wide-range sensors: ratio first).
std::vector<double> metricValues(unsigned char pid, const unsigned char *data);

} // namespace J1979Reference
