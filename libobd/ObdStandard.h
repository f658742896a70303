#pragma once

#include <cstdint>

namespace Obd {

// The OBD requirements of mode 01 PID 0x1C, 1 to 13 as SAE J1979 defines them; 0 stands for every other byte.
enum ObdStandard : std::int32_t {
    OBDSTD_INVALID = 0,
    OBDSTD_OBD2_CARB = 1,
    OBDSTD_OBD_EPA = 2,
    OBDSTD_OBD_AND_OBD2 = 3,
    OBDSTD_OBD1 = 4,
    OBDSTD_NOT_COMPLIANT = 5,
    OBDSTD_EOBD = 6,
    OBDSTD_EOBD_AND_OBD2 = 7,
    OBDSTD_EOBD_AND_OBD = 8,
    OBDSTD_EOBD_OBD_AND_OBD2 = 9,
    OBDSTD_JOBD = 10,
    OBDSTD_JOBD_AND_OBD2 = 11,
    OBDSTD_JOBD_AND_EOBD = 12,
    OBDSTD_JOBD_EOBD_AND_OBD2 = 13
};

// Display texts indexed by the code, "Invalid OBD standard" first.
extern const char *const obdStandardTexts[14];

// The text of a code; "Invalid OBD standard" for 0 and for any number outside 0-13.
const char *obdStandardText(ObdStandard code);

} // namespace Obd
