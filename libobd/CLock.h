#pragma once

#include "libobd/CMutex.h"

namespace Obd {

// Holds a CMutex for the lifetime of the lock object.
class CLock
{
public:
    explicit CLock(CMutex &mutex);
    virtual ~CLock();

    CLock(const CLock &) = delete;
    CLock &operator=(const CLock &) = delete;

private:
    CMutex *mutex_;
};

} // namespace Obd
