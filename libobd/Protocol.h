#pragma once

#include <cstdint>

namespace Obd {

// The vehicle protocol as every parameter and parser sees it. 3 and 4 select the CAN layouts.
enum Protocol : std::int32_t {
    PROTOCOL_ISO_9141_2 = 0,
    PROTOCOL_ISO_14230_4 = 1,
    PROTOCOL_SAE_J1850 = 2,
    PROTOCOL_ISO_15765_4_11BIT = 3,
    PROTOCOL_ISO_15765_4_29BIT = 4,
    PROTOCOL_UNKNOWN = 5
};

inline bool isCanProtocol(Protocol protocol)
{
    return protocol == PROTOCOL_ISO_15765_4_11BIT || protocol == PROTOCOL_ISO_15765_4_29BIT;
}

} // namespace Obd
