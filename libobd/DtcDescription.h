#pragma once

namespace Obd {

// One row of the compiled-in trouble-code table: a five-character code and its UTF-8 description.
struct DtcDescription
{
    const char *code;
    const char *description;
};

// The table of generic (SAE J2012) codes: rows in strictly ascending byte order of the code, no code twice.
// Stores the row count in *count and returns the first row. The table is generated at configure time from
// the file that the cache variable VELOMIR_DTC_DESCRIPTIONS names, and is constant for the process's life.
const DtcDescription *dtcDescriptionTable(unsigned *count);

} // namespace Obd
