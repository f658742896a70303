/*
 * Translates between OBD standard codes, the raw bytes that report them and their display texts,
 * with both public look-ups going through one binary search over a constant table and falling back
 * to the invalid entry when it finds no row.
 */
#include "libobd/ObdStandard.h"

#include <algorithm>
#include <iterator>

namespace Obd {

// A new row must go in at its numeric place, because rowOf searches by halving, and
// obdStandardCount must grow with it: a count too large would leave zeroed rows with a null text
// at the end.
const ObdStandardText obdStandardTexts[obdStandardCount] = {
    { OBDSTD_INVALID, "Invalid OBD standard" },
    { OBDSTD_OBD2_CARB, "OBDII (California ARB)" },
    { OBDSTD_OBD_EPA, "OBD (US Federal EPA)" },
    { OBDSTD_OBD_AND_OBD2, "OBD and OBD II" },
    { OBDSTD_OBD1, "OBD I" },
    { OBDSTD_NOT_COMPLIANT, "Not OBD compliant" },
    { OBDSTD_EOBD, "EOBD (Euro OBD)" },
    { OBDSTD_EOBD_AND_OBD2, "EOBD and OBD II" },
    { OBDSTD_EOBD_AND_OBD, "EOBD and OBD" },
    { OBDSTD_EOBD_OBD_AND_OBD2, "EOBD, OBD, and OBD II" },
    { OBDSTD_JOBD, "JOBD (Japan OBD)" },
    { OBDSTD_JOBD_AND_OBD2, "JOBD and OBD II" },
    { OBDSTD_JOBD_AND_EOBD, "JOBD and EOBD" },
    { OBDSTD_JOBD_EOBD_AND_OBD2, "JOBD, EOBD, and OBD II" },
    { OBDSTD_EMD, "Engine Manufacturer Diagnostics (EMD)" },
    { OBDSTD_EMD_PLUS, "Engine Manufacturer Diagnostics Enhanced (EMD+)" },
    { OBDSTD_HD_OBD_C, "Heavy Duty On-Board Diagnostics (Child/Partial) (HD OBD-C)" },
    { OBDSTD_HD_OBD, "Heavy Duty On-Board Diagnostics (HD OBD)" },
    { OBDSTD_WWH_OBD, "World Wide Harmonized OBD (WWH OBD)" },
    { OBDSTD_HD_EOBD1, "Heavy Duty Euro OBD Stage I without NOx control (HD EOBD-I)" },
    { OBDSTD_HD_EOBD1_N, "Heavy Duty Euro OBD Stage I with NOx control (HD EOBD-I N)" },
    { OBDSTD_HD_EOBD2, "Heavy Duty Euro OBD Stage II without NOx control (HD EOBD-II)" },
    { OBDSTD_HD_EOBD2_N, "Heavy Duty Euro OBD Stage II with NOx control (HD EOBD-II N)" },
    { OBDSTD_OBDBR1, "Brazil OBD Phase 1 (OBDBr-1)" },
    { OBDSTD_OBDBR2, "Brazil OBD Phase 2 (OBDBr-2)" },
    { OBDSTD_KOBD, "Korean OBD (KOBD)" },
    { OBDSTD_IOBD1, "India OBD I (IOBD I)" },
    { OBDSTD_IOBD2, "India OBD II (IOBD II)" },
    { OBDSTD_HD_EOBD4, "Heavy Duty Euro OBD Stage VI (HD EOBD-IV)" },
};

namespace {

const ObdStandardText *rowOf(std::int32_t code)
{
    const ObdStandardText *end = std::end(obdStandardTexts);
    // Finds the first row whose code is not below the wanted one: 14 stops at the row of 17, 34
    // runs to the end.
    const ObdStandardText *row
            = std::lower_bound(std::begin(obdStandardTexts), end, code,
                               [](const ObdStandardText &entry, std::int32_t wanted) { return entry.code < wanted; });
    // The end test comes first since end must not be dereferenced; the comparison then rejects
    // gaps such as 14.
    return row != end && row->code == code ? row : nullptr;
}

} // namespace

const char *obdStandardText(ObdStandard code)
{
    const ObdStandardText *row = rowOf(code);
    // The texts are string literals, so the caller never frees them.
    return row ? row->text : obdStandardTexts[0].text;
}

ObdStandard obdStandardOf(unsigned char byte)
{
    const ObdStandardText *row = rowOf(byte);
    return row ? row->code : OBDSTD_INVALID;
}

} // namespace Obd
