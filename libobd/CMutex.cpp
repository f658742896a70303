/*
 * Forwards to QMutex; tryLock does not wait, and only a true result obliges the caller to unlock.
 */
#include "libobd/CMutex.h"

namespace Obd {

CMutex::CMutex() = default;

CMutex::~CMutex() = default;

void CMutex::lock()
{
    mutex_.lock();
}

void CMutex::unlock()
{
    mutex_.unlock();
}

bool CMutex::tryLock()
{
    return mutex_.tryLock();
}

QMutex *CMutex::handle()
{
    return &mutex_;
}

} // namespace Obd
