/*
 * Updates a mean from the previous one without keeping samples; count must not be 0.
 */
#include "libobd/RunningAverage.h"

namespace Obd {

int runningAverage(int average, unsigned int count, int elapsedMs)
{
    return static_cast<int>(static_cast<float>(elapsedMs - average) / static_cast<float>(count)
                            + static_cast<float>(average));
}

} // namespace Obd
