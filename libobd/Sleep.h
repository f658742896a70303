#pragma once

namespace Obd {

// Sleeps for n microseconds; an interrupted sleep is not resumed.
void sleepMicroseconds(unsigned int n);

} // namespace Obd
