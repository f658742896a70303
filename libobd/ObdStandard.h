#pragma once

#include <cstddef>
#include <cstdint>

namespace Obd {

// The OBD requirements of mode 01 PID 0x1C as SAE J1979 assigns them; 0 stands for every other byte. The byte
// values 14-16, 22, 27 and 34 up are reserved (251-255 are not available for assignment) and count as 0.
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
    OBDSTD_JOBD_EOBD_AND_OBD2 = 13,
    OBDSTD_EMD = 17,
    OBDSTD_EMD_PLUS = 18,
    OBDSTD_HD_OBD_C = 19,
    OBDSTD_HD_OBD = 20,
    OBDSTD_WWH_OBD = 21,
    OBDSTD_HD_EOBD1 = 23,
    OBDSTD_HD_EOBD1_N = 24,
    OBDSTD_HD_EOBD2 = 25,
    OBDSTD_HD_EOBD2_N = 26,
    OBDSTD_OBDBR1 = 28,
    OBDSTD_OBDBR2 = 29,
    OBDSTD_KOBD = 30,
    OBDSTD_IOBD1 = 31,
    OBDSTD_IOBD2 = 32,
    // Named after the table's abbreviation "HD EOBD-IV", though its text is that of Euro stage VI.
    OBDSTD_HD_EOBD4 = 33
};

struct ObdStandardText
{
    ObdStandard code;
    const char *text;
};

constexpr std::size_t obdStandardCount = 29;

// One row per assigned code in ascending order, "Invalid OBD standard" (code 0) first.
extern const ObdStandardText obdStandardTexts[obdStandardCount];

// The text of a code; "Invalid OBD standard" for 0 and for any number that is not in the table.
const char *obdStandardText(ObdStandard code);

// The code that a PID 0x1C data byte names; OBDSTD_INVALID for 0 and for a reserved or unassigned byte.
ObdStandard obdStandardOf(unsigned char byte);

} // namespace Obd
