/*
 * Forwards to QWaitCondition, which works on a QMutex, so wait unwraps the caller's CMutex through
 * its handle.
 */
#include "libobd/CCondition.h"

namespace Obd {

CCondition::CCondition() = default;

CCondition::~CCondition() = default;

void CCondition::wakeOne()
{
    condition_.wakeOne();
}

void CCondition::wakeAll()
{
    condition_.wakeAll();
}

bool CCondition::wait(CMutex &mutex, unsigned long timeoutMs)
{
    return condition_.wait(mutex.handle(), timeoutMs);
}

} // namespace Obd
