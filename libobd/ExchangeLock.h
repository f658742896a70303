#pragma once

namespace Obd {

class IObdProxy;

// Holds the exchange lock of a proxy for the lifetime of the lock object:
//
//     ExchangeLock lock(*proxy);
//     IScantool *scantool = proxy->scantool(); // stays valid until the lock ends: close waits for it
//
// Threads: used on the thread that makes the exchange, which owns the lock for the object's lifetime.
class ExchangeLock
{
public:
    explicit ExchangeLock(IObdProxy &proxy);
    virtual ~ExchangeLock();

    ExchangeLock(const ExchangeLock &) = delete;
    ExchangeLock &operator=(const ExchangeLock &) = delete;

private:
    IObdProxy &proxy_;
};

} // namespace Obd
