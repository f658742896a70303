#pragma once

namespace Obd {

// Start and end markers of the library in the trace; they keep no state.
bool libInit();
void libCleanup();

} // namespace Obd
