#include "libobd/DtcReader.h"

#include "libobd/DtcDescription.h"

#include <algorithm>
#include <cstring>

namespace Obd {

DtcReader &DtcReader::instance()
{
    // No state and a trivial destructor: nothing is torn down at exit.
    static DtcReader reader;
    return reader;
}

std::string DtcReader::description(const std::string &code) const
{
    unsigned count = 0;
    const DtcDescription *first = dtcDescriptionTable(&count);
    const DtcDescription *last = first + count;
    const char *key = code.c_str();
    // The table is strictly ascending in byte order (checked when it is generated), so a binary search finds
    // the one row of a code. A code holding a NUL byte cannot be in the table.
    const DtcDescription *row = std::lower_bound(
            first, last, key, [](const DtcDescription &r, const char *k) { return std::strcmp(r.code, k) < 0; });
    if (row != last && code.size() == std::strlen(row->code) && std::strcmp(row->code, key) == 0)
        return row->description;
    return "ISO/SAE Reserved";
}

std::string DtcReader::system(const std::string &code) const
{
    if (code.empty())
        return "Undefined";
    switch (code[0]) {
    case 'P':
        return "Powertrain";
    case 'B':
        return "Body";
    case 'C':
        return "Chassis";
    case 'U':
        return "Network";
    default:
        return "Undefined";
    }
}

std::vector<std::string> DtcReader::codes() const
{
    unsigned count = 0;
    const DtcDescription *rows = dtcDescriptionTable(&count);
    std::vector<std::string> all;
    all.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        all.push_back(rows[i].code);
    return all;
}

} // namespace Obd
