#include "libobd/CThread.h"

namespace Obd {

CThread::CThread() = default;

CThread::~CThread() = default;

void CThread::start(void (*function)(void *), void *argument)
{
    // The earlier thread object reclaims its system thread as it is destroyed.
    thread_.reset();
    thread_.reset(new PosixThread(function, argument));
}

void CThread::join()
{
    if (thread_)
        thread_->join();
}

} // namespace Obd
