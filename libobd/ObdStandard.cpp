#include "libobd/ObdStandard.h"

namespace Obd {

const char *const obdStandardTexts[14] = {
    "Invalid OBD standard",
    "OBDII (California ARB)",
    "OBD (US Federal EPA)",
    "OBD and OBD II",
    "OBD I",
    "Not OBD compliant",
    "EOBD (Euro OBD)",
    "EOBD and OBD II",
    "EOBD and OBD",
    "EOBD, OBD, and OBD II",
    "JOBD (Japan OBD)",
    "JOBD and OBD II",
    "JOBD and EOBD",
    "JOBD, EOBD, and OBD II",
};

const char *obdStandardText(ObdStandard code)
{
    if (code < OBDSTD_INVALID || code > OBDSTD_JOBD_EOBD_AND_OBD2)
        return obdStandardTexts[OBDSTD_INVALID];
    return obdStandardTexts[code];
}

} // namespace Obd
