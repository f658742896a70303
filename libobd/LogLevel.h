#pragma once

#include <cstdint>

namespace Obd {

enum LogLevel : std::int32_t { LL_DEBUG = 0, LL_INFO = 1, LL_WARN = 2, LL_ERROR = 3 };

struct LogLevelName
{
    int level;
    const char *text;
};

// Indexed by the level, not searched: entry n holds level n.
extern const LogLevelName logLevelNames[4];

// The name of a level, or "UNKNOWN" for a number outside the table, so that a stray level never reads past it.
const char *logLevelText(int level);

} // namespace Obd
