#pragma once

#include "libobd/ITraceLogger.h"

namespace Obd {

// Writes one line per record to standard error. Each line is built locally and written with a single call,
// so lines of different threads never interleave.
class ConsoleLogger : public ITraceLogger
{
public:
    ConsoleLogger();
    void log(const char *file, int line, int level, const std::string &message) override;

    // The line as log() writes it, for a given local time.
    static std::string formatLine(const char *file, int line, int level, const std::string &message,
                                  const struct tm &localTime);
};

} // namespace Obd
