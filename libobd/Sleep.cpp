#include "libobd/Sleep.h"

#include <ctime>

namespace Obd {

void sleepMicroseconds(unsigned int n)
{
    // nanosleep rejects a nanosecond field of a second or more, so whole seconds go into their own field.
    struct timespec delay;
    delay.tv_sec = static_cast<time_t>(n / 1000000u);
    delay.tv_nsec = static_cast<long>(n % 1000000u) * 1000L;
    nanosleep(&delay, nullptr);
}

} // namespace Obd
