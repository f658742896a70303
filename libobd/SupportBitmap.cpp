/*
 * Lists the set bits of a four-byte mask as position numbers.
 */
#include "libobd/SupportBitmap.h"

#include <cstdint>

namespace Obd {

std::vector<unsigned char> supportedPositions(const unsigned char *bytes)
{
    // The first byte lands on top, so position n is bit 32 - n: a first byte of 0x80 gives
    // position 1.
    const std::uint32_t bits = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16)
            | (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
    std::vector<unsigned char> positions;
    for (unsigned n = 1; n <= 32; ++n) {
        if (bits & (std::uint32_t(1) << (32 - n)))
            positions.push_back(static_cast<unsigned char>(n));
    }
    return positions;
}

} // namespace Obd
