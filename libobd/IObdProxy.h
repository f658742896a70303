#pragma once

#include "libobd/Ecu.h"
#include "libobd/IScantool.h"

#include <memory>
#include <string>
#include <vector>

namespace Obd {

// The communication with the vehicle once it is set up: the adapter driver that carries it, the ECUs that
// answered (ascending ids) and two raw exchanges with the adapter.
//
// Threads: every exchange with the adapter happens under the proxy's exchange lock (lockExchange and
// unlockExchange, best taken through ExchangeLock), so requests from different threads never interleave on
// the adapter. The lock is recursive for the thread that holds it. ObdProxy documents what else it guards.
class IObdProxy
{
public:
    virtual ~IObdProxy() = default;

    // Sets up the communication over a driver that is already initialised; true when it is set up. The
    // proxy borrows the driver: its owner calls close before deleting it, also after a failed open.
    virtual bool open(IScantool *scantool) = 0;
    // The driver given to open; null before open and after close.
    virtual IScantool *scantool() const = 0;
    // True once open has succeeded, while the driver stays initialised, until close.
    virtual bool isOpen() const = 0;
    // Forgets the driver and the ECUs, once no exchange uses the driver any more; sends nothing.
    virtual void close() = 0;
    // Replaces out with the ECUs, in ascending order of their ids.
    virtual void ecus(std::vector<std::shared_ptr<Ecu>> &out) const = 0;
    // The ECU with the lowest id; empty when there is none.
    virtual std::shared_ptr<Ecu> firstEcu() const = 0;
    // The ECU with that id; empty when there is none.
    virtual std::shared_ptr<Ecu> ecu(unsigned id) const = 0;
    // One raw exchange through the driver's operation of the same form, under the exchange lock; false
    // without a driver.
    virtual bool transact(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                          int timeoutMs)
            = 0;
    virtual bool transact(const std::string &request, std::string &response, int timeoutMs) = 0;

    // Held for one whole exchange with the adapter; recursive for its holder.
    virtual void lockExchange() = 0;
    virtual void unlockExchange() = 0;
};

} // namespace Obd
