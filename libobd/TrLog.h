#pragma once

#include "libobd/ITraceLogger.h"
#include "libobd/LogLevel.h"

#include <sstream>
#include <string>
#include <vector>

namespace Obd {

// One trace record. It lives for one statement: it is filled like an output stream and handed to every
// registered sink when it is destroyed. Use it through OBD_TRACE:
//
//     OBD_TRACE(LL_ERROR) << "Failed to connect (" << status << "): " << bus_->errorString();
class TrLog
{
public:
    TrLog();
    virtual ~TrLog();

    TrLog(const TrLog &) = delete;
    TrLog &operator=(const TrLog &) = delete;

    std::ostream &stream(const char *file, int line, int level);

    // Sinks are registered before other threads start to log: the list has no lock. A sink is never removed.
    static void addLogger(ITraceLogger *logger);
    static void log(const char *file, int line, int level, const std::string &message);

private:
    static std::vector<ITraceLogger *> &loggers();

    std::ostringstream stream_;
    const char *file_;
    int line_;
    int level_;
};

} // namespace Obd

#define OBD_TRACE(level) ::Obd::TrLog().stream(__FILE__, __LINE__, (level))
