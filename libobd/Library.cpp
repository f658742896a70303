/*
 * Writes one debug record at each end; libInit always returns true.
 */
#include "libobd/Library.h"

#include "libobd/TrLog.h"

namespace Obd {

bool libInit()
{
    OBD_TRACE(LL_DEBUG) << "Lib init";
    return true;
}

void libCleanup()
{
    OBD_TRACE(LL_DEBUG) << "Lib cleanup done";
}

} // namespace Obd
