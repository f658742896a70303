/*
 * Turns a level number into its printed name; the bound is computed from the table, so the two
 * cannot disagree.
 */
#include "libobd/LogLevel.h"

namespace Obd {

const LogLevelName logLevelNames[4] = {
    { LL_DEBUG, "DEBUG" },
    { LL_INFO, "INFO" },
    { LL_WARN, "WARN" },
    { LL_ERROR, "ERROR" },
};

const char *logLevelText(int level)
{
    if (level < 0 || level >= static_cast<int>(sizeof(logLevelNames) / sizeof(logLevelNames[0])))
        return "UNKNOWN";
    return logLevelNames[level].text;
}

} // namespace Obd
