/*
 * Logs a failed ECU look-up here, which keeps the logger out of the template header.
 */
#include "libobd/EcuResults.h"

#include "libobd/TrLog.h"

namespace Obd {

void warnInvalidEcu(unsigned int ecuId, const char *file, int line)
{
    TrLog().stream(file, line, LL_WARN) << "invalid ECU id " << ecuId;
}

} // namespace Obd
