#pragma once

#include "libobd/ITraceLogger.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace VelomirTest {

// A trace sink that keeps every record, for tests that assert the exact texts and levels.
// instance() registers it with the trace log on first use; call it before the test starts threads that log
// (a fixture's SetUp is the place), because the sink list of the trace log has no lock.
class TraceCapture : public Obd::ITraceLogger
{
public:
    struct Record
    {
        std::string file;
        int line;
        int level;
        std::string message;
    };

    static TraceCapture &instance();

    void log(const char *file, int line, int level, const std::string &message) override;

    void clear();
    std::vector<Record> records() const;
    // Records of one level, or of every level with -1.
    std::vector<std::string> messages(int level = -1) const;
    bool contains(int level, const std::string &message) const;
    bool containsPrefix(int level, const std::string &prefix) const;
    std::size_t count(int level, const std::string &message) const;
    // Waits until a record of that level and text has come, from any thread; false after timeoutMs. For a
    // record that another thread writes when it starts, so that a test can clear the capture after it.
    bool waitFor(int level, const std::string &message, int timeoutMs = 10000) const;

private:
    TraceCapture() = default;

    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<Record> records_;
};

} // namespace VelomirTest
