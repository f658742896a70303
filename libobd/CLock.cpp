/*
 * Locks on construction and unlocks on destruction, so early returns and exceptions release the
 * mutex too.
 */
#include "libobd/CLock.h"

namespace Obd {

CLock::CLock(CMutex &mutex)
    : mutex_(&mutex)
{
    mutex_->lock();
}

CLock::~CLock()
{
    mutex_->unlock();
}

} // namespace Obd
