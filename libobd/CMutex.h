#pragma once

#include <QMutex>

namespace Obd {

// A non-recursive mutex: a thread that locks it twice blocks itself.
class CMutex
{
public:
    CMutex();
    virtual ~CMutex();

    CMutex(const CMutex &) = delete;
    CMutex &operator=(const CMutex &) = delete;

    void lock();
    void unlock();
    bool tryLock();
    // The wrapped mutex, for CCondition::wait.
    QMutex *handle();

private:
    QMutex mutex_;
};

} // namespace Obd
