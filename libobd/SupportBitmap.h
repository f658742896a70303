#pragma once

#include <vector>

namespace Obd {

// The "supported" answers of modes 01, 02, 05 and 09 give a range of 32 numbers as four bytes, one bit each,
// most significant bit first:
//
//     A        B        C        D
//     10111110 00011111 10101000 00010011
//     ^ position 1 (the range's base + 1)  ^ position 32
//
// The positions, 1 to 32 in ascending order, whose bits are set in the four bytes that start at `bytes`.
std::vector<unsigned char> supportedPositions(const unsigned char *bytes);

} // namespace Obd
