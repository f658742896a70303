/*
 * Keeps trace records in one vector guarded by one mutex, so that threads can log while a test
 * reads. log() appends a record and wakes waitFor(); the queries scan the vector under the same
 * lock. Records pile up until clear() drops them, so a test that counts should clear first.
 */
#include "tests/support/TraceCapture.h"

#include "libobd/TrLog.h"

#include <algorithm>
#include <chrono>

namespace VelomirTest {

TraceCapture &TraceCapture::instance()
{
    // Never destroyed, like the trace log's own sink list, so late records of exiting threads stay harmless.
    static TraceCapture *const capture = [] {
        auto *c = new TraceCapture();
        // A local static is initialised once even when threads race here, so the sink is added
        // once and no record is stored twice.
        Obd::TrLog::addLogger(c);
        return c;
    }();
    return *capture;
}

void TraceCapture::log(const char *file, int line, int level, const std::string &message)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A std::string must not be built from a null pointer, so a null file becomes an empty
        // name.
        records_.push_back(Record { file ? file : "", line, level, message });
    }
    added_.notify_all();
}

void TraceCapture::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
}

std::vector<TraceCapture::Record> TraceCapture::records() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

std::vector<std::string> TraceCapture::messages(int level) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const Record &r : records_) {
        if (level < 0 || r.level == level)
            out.push_back(r.message);
    }
    return out;
}

bool TraceCapture::contains(int level, const std::string &message) const
{
    // count() takes the lock; taking it here as well would deadlock, as std::mutex is not
    // recursive.
    return count(level, message) > 0;
}

bool TraceCapture::containsPrefix(int level, const std::string &prefix) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Record &r : records_) {
        // compare() stops at the end of a message shorter than the prefix, which then does not
        // match.
        if (r.level == level && r.message.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

bool TraceCapture::waitFor(int level, const std::string &message, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before sleeping, so a record that came earlier returns at once.
    return added_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::any_of(records_.begin(), records_.end(),
                           [&](const Record &r) { return r.level == level && r.message == message; });
    });
}

std::size_t TraceCapture::count(int level, const std::string &message) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const Record &r : records_) {
        if (r.level == level && r.message == message)
            ++n;
    }
    return n;
}

} // namespace VelomirTest
