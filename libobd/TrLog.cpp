#include "libobd/TrLog.h"

namespace Obd {

TrLog::TrLog()
    : file_(nullptr)
    , line_(0)
    , level_(LL_DEBUG)
{ }

TrLog::~TrLog()
{
    std::vector<ITraceLogger *> &sinks = loggers();
    // The size is read again after each call: a sink may register another one.
    for (std::size_t i = 0; i < sinks.size(); ++i)
        sinks[i]->log(file_, line_, level_, stream_.str());
}

std::ostream &TrLog::stream(const char *file, int line, int level)
{
    file_ = file;
    line_ = line;
    level_ = level;
    return stream_;
}

void TrLog::addLogger(ITraceLogger *logger)
{
    loggers().push_back(logger);
}

void TrLog::log(const char *file, int line, int level, const std::string &message)
{
    std::vector<ITraceLogger *> &sinks = loggers();
    for (std::size_t i = 0; i < sinks.size(); ++i)
        sinks[i]->log(file, line, level, message);
}

std::vector<ITraceLogger *> &TrLog::loggers()
{
    // Never destroyed: a thread that still logs while the process exits (a reader thread winding down, a
    // static destructor) must not find a destroyed vector.
    static std::vector<ITraceLogger *> *const list = new std::vector<ITraceLogger *>();
    return *list;
}

} // namespace Obd
