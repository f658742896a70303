#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Obd {

// The byte link to the adapter. A connection owns its bus: it opens and closes it, reads it on its reader
// thread and writes it on the sending thread; close never overlaps a read or a write.
class IMessageBus
{
public:
    enum OpenStatus : std::int32_t {
        OS_OK = 0,
        OS_FAILED = 1,
        OS_HOST_DOWN = 2,
        OS_CONNECTION_REFUSED = 3,
        OS_NO_SOCKET = 4
    };

    enum ReadStatus : std::int32_t { RS_OK = 0, RS_ERROR = 1, RS_CLOSED = 2, RS_NO_DATA = 3 };

    enum WriteStatus : std::int32_t { WS_OK = 0, WS_ERROR = 1, WS_TIMEOUT = 2 };

    virtual ~IMessageBus() = default;

    virtual OpenStatus open() = 0;
    virtual bool close() = 0;
    // Appends what arrived, at most 256 bytes, waiting about 500 ms at most.
    virtual ReadStatus read(std::vector<unsigned char> &data) = 0;
    virtual WriteStatus write(const std::vector<unsigned char> &data) = 0;
    // The system's text for the last failure.
    virtual std::string errorString() const = 0;
};

} // namespace Obd
