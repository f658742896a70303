#pragma once

#include "libobd/IDisconnectListener.h"
#include "libobd/ILogger.h"

#include <string>
#include <vector>

namespace Obd {

// Packet-level access to the adapter: packets are the bytes up to and including the terminator.
// Results: open 0 or the bus's OpenStatus; write 0 sent, 1 not open or failed; read 0 packet, 1 time-out,
// 2 not open.
class IConnection
{
public:
    virtual ~IConnection() = default;

    virtual int open(IDisconnectListener *listener) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual int write(const std::vector<unsigned char> &data) = 0;
    virtual int read(std::vector<unsigned char> &packet, unsigned int timeoutMs) = 0;
    virtual void setTerminator(unsigned char terminator) = 0;
    virtual std::string errorString() const = 0;
    virtual void addLogger(ILogger *logger) = 0;
    virtual void removeLogger(ILogger *logger) = 0;
};

} // namespace Obd
