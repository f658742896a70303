#pragma once

#include <vector>

namespace Obd {

// Observer of a connection's traffic. Called on the writing and the reading thread; it must not call back
// into the connection.
class ILogger
{
public:
    virtual ~ILogger() = default;
    virtual void dataWritten(const std::vector<unsigned char> &data) = 0;
    virtual void dataRead(const std::vector<unsigned char> &packet) = 0;
};

} // namespace Obd
