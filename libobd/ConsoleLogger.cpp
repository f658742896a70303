/*
 * Turns a log record into one line of text and writes it to standard error at once. log takes the
 * current local time and does the output; formatLine builds the text from its arguments alone, so
 * the same input gives the same line.
 */
#include "libobd/ConsoleLogger.h"

#include "libobd/LogLevel.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace Obd {

ConsoleLogger::ConsoleLogger() = default;

void ConsoleLogger::log(const char *file, int line, int level, const std::string &message)
{
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct, where localtime would share one static buffer between
    // threads.
    struct tm local = {};
    localtime_r(&now, &local);
    const std::string text = formatLine(file, line, level, message, local);
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// INFO:        INFO - message
// other level: 2026-03-07 09:05:03 (file.cpp:57) WARN - message
std::string ConsoleLogger::formatLine(const char *file, int line, int level, const std::string &message,
                                      const struct tm &localTime)
{
    std::ostringstream out;
    out.fill('0');
    if (level == LL_INFO) {
        out << logLevelText(LL_INFO) << " - " << message;
    } else {
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 give 2026-03; setw holds for
        // one item only and is repeated.
        out << (localTime.tm_year + 1900) << '-' << std::setw(2) << (localTime.tm_mon + 1) << '-' << std::setw(2)
            << localTime.tm_mday << ' ' << std::setw(2) << localTime.tm_hour << ':' << std::setw(2) << localTime.tm_min
            << ':' << std::setw(2) << localTime.tm_sec << " (" << (file ? file : "") << ':'
            << static_cast<unsigned>(line) << ") " << logLevelText(level) << " - " << message;
    }
    out << '\n' << std::flush;
    return out.str();
}

} // namespace Obd
