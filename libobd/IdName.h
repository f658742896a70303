#pragma once

#include <cstddef>
#include <cstdint>

namespace Obd {

// One row of a table of names by number (monitor ids, test ids).
struct IdName
{
    std::uint32_t id;
    const char *name; // UTF-8
};

// The name of the row whose id is `id`, or null when the table has none.
template<std::size_t N>
const char *findName(const IdName (&table)[N], std::uint32_t id)
{
    for (const IdName &row : table) {
        if (row.id == id)
            return row.name;
    }
    return nullptr;
}

} // namespace Obd
