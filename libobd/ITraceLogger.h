#pragma once

#include <string>

namespace Obd {

// A sink of finished trace records. Sinks are called from every thread that logs, possibly at once.
class ITraceLogger
{
public:
    virtual ~ITraceLogger() = default;
    virtual void log(const char *file, int line, int level, const std::string &message) = 0;
};

} // namespace Obd
