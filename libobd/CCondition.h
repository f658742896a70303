#pragma once

#include "libobd/CMutex.h"

#include <QWaitCondition>

namespace Obd {

// A condition variable used together with one CMutex, which the waiter holds.
class CCondition
{
public:
    CCondition();
    virtual ~CCondition();

    CCondition(const CCondition &) = delete;
    CCondition &operator=(const CCondition &) = delete;

    void wakeOne();
    void wakeAll();
    // Releases mutex while waiting and holds it again on return. False when the time ran out; a woken
    // waiter checks its own predicate again.
    bool wait(CMutex &mutex, unsigned long timeoutMs);

private:
    QWaitCondition condition_;
};

} // namespace Obd
