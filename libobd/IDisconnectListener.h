#pragma once

namespace Obd {

// Told by a connection that its link has ended. The connection is already closed when the call comes; the
// listener must not destroy the connection inside the call nor wait for a thread that may be closing it.
class IDisconnectListener
{
public:
    virtual ~IDisconnectListener() = default;
    virtual void connectionLost() = 0;
};

} // namespace Obd
