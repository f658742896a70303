/*
 * Checks how trace records travel from the OBD_TRACE stream or TrLog::log to the registered sinks,
 * and how the console sink lays out a line. Order and duplicates are observed through named sinks
 * that append to one journal, while the other trace tests read what TraceCapture collected. Both
 * stores outlive a single test, so a test empties the one it uses before it produces records. The
 * console layout is checked with fixed times first, then once through the real standard error
 * stream.
 */
#include "libobd/TrLog.h"
#include "libobd/ConsoleLogger.h"
#include "libobd/Library.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using VelomirTest::TraceCapture;

namespace {

// Sinks can never be removed from the trace log, so the ones these tests register live for the whole binary
// and write into one shared journal that each test clears.
struct Journal
{
    std::mutex mutex;
    std::vector<std::string> entries;
};

// The local static is built on first use, so it exists whenever a sink first writes to it.
Journal &journal()
{
    static Journal j;
    return j;
}

class NamedSink : public Obd::ITraceLogger
{
public:
    explicit NamedSink(std::string name)
        : name_(std::move(name))
    { }
    // Fields are joined with bars, so a whole record compares as one string; a null file becomes
    // an empty field.
    void log(const char *file, int line, int level, const std::string &message) override
    {
        std::lock_guard<std::mutex> lock(journal().mutex);
        journal().entries.push_back(name_ + "|" + (file ? file : "") + "|" + std::to_string(line) + "|"
                                    + std::to_string(level) + "|" + message);
    }

private:
    std::string name_;
};

// Registered once: A, then B, then A again.
void registerJournalSinks()
{
    // The initialiser of a static runs once per process, so calling this from several tests does
    // not add further registrations. The sinks are static too, because the log keeps using their
    // pointers.
    static bool done = [] {
        static NamedSink a("A");
        static NamedSink b("B");
        Obd::TrLog::addLogger(&a);
        Obd::TrLog::addLogger(&b);
        Obd::TrLog::addLogger(&a);
        return true;
    }();
    (void)done;
    std::lock_guard<std::mutex> lock(journal().mutex);
    journal().entries.clear();
}

std::vector<std::string> journalEntries()
{
    // The copy is made before the lock is released, so a caller never reads the vector while a
    // sink appends to it.
    std::lock_guard<std::mutex> lock(journal().mutex);
    return journal().entries;
}

struct tm makeTime(int year, int month, int day, int hour, int minute, int second)
{
    // struct tm counts years from 1900 and months from 0, so March 2026 is stored as year 126 and
    // month 2. The fields not set below stay zero.
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

} // namespace

TEST(TrLog, DeliversToEverySinkInRegistrationOrderAndTwiceToADuplicate)
{
    registerJournalSinks();
    // This must stay directly above the trace statement, because the + 1 stands for the very next
    // line; anything inserted between them makes the expected line number wrong.
    const int line = __LINE__ + 1;
    OBD_TRACE(Obd::LL_WARN) << "invalid ECU id " << 2024;

    const std::string tail = std::string("|") + __FILE__ + "|" + std::to_string(line) + "|2|invalid ECU id 2024";
    const std::vector<std::string> expected = { "A" + tail, "B" + tail, "A" + tail };
    EXPECT_EQ(journalEntries(), expected);
}

TEST(TrLog, StaticLogCallsEverySinkWithTheArgumentsAsGiven)
{
    registerJournalSinks();
    Obd::TrLog::log("x.cpp", 7, Obd::LL_ERROR, "boom");
    const std::vector<std::string> expected = { "A|x.cpp|7|3|boom", "B|x.cpp|7|3|boom", "A|x.cpp|7|3|boom" };
    EXPECT_EQ(journalEntries(), expected);
}

TEST(TrLog, StreamFormatsLikeAnOutputStream)
{
    TraceCapture::instance().clear();
    // std::hex persists in the stream, so without std::dec the 12 would come out as c.
    OBD_TRACE(Obd::LL_DEBUG) << "id " << std::hex << 0x7e8 << std::dec << " n=" << 12;
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_DEBUG, "id 7e8 n=12"));
}

TEST(TrLog, RecordsOfConcurrentThreadsNeverMix)
{
    TraceCapture::instance().clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, because the loop changes t while earlier threads
        // are still running.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                OBD_TRACE(Obd::LL_INFO) << "thread " << t << " record " << i;
        });
    }
    for (std::thread &t : threads)
        t.join();
    const std::vector<std::string> messages = TraceCapture::instance().messages(Obd::LL_INFO);
    // Four threads with 200 records each give 800. A lost or merged record changes the count, and
    // the loop below catches text that does not begin as a record should.
    ASSERT_EQ(messages.size(), 800u);
    for (const std::string &m : messages)
        EXPECT_EQ(m.rfind("thread ", 0), 0u) << m;
}

TEST(TrLog, LibInitAndCleanupWriteTheirRecords)
{
    TraceCapture::instance().clear();
    EXPECT_TRUE(Obd::libInit());
    Obd::libCleanup();
    const std::vector<std::string> expected = { "Lib init", "Lib cleanup done" };
    EXPECT_EQ(TraceCapture::instance().messages(Obd::LL_DEBUG), expected);
}

// The level is a plain int so that cases can go outside the known levels, and the time is part of
// the case so that the result does not depend on the clock. Each name must be unique and made of
// letters, digits or underscores, as it becomes part of the test's name.
struct ConsoleCase
{
    const char *name;
    int level;
    const char *message;
    struct tm time;
    const char *expected;
};

class ConsoleLine : public testing::TestWithParam<ConsoleCase>
{
};

TEST_P(ConsoleLine, Format)
{
    const ConsoleCase &c = GetParam();
    EXPECT_EQ(Obd::ConsoleLogger::formatLine("src/Bus.cpp", 57, c.level, c.message, c.time), c.expected);
}

// Only the INFO line goes without time, file and line number. Levels on either side of the known
// range, 9 and -1, print UNKNOWN, and an empty message still keeps the separator with its trailing
// space.
INSTANTIATE_TEST_SUITE_P(
        Levels, ConsoleLine,
        testing::Values(ConsoleCase { "info_has_no_prefix", Obd::LL_INFO, "hello", makeTime(2026, 3, 7, 9, 5, 3),
                                      "INFO - hello\n" },
                        ConsoleCase { "warn_full_prefix", Obd::LL_WARN, "careful", makeTime(2026, 3, 7, 9, 5, 3),
                                      "2026-03-07 09:05:03 (src/Bus.cpp:57) WARN - careful\n" },
                        ConsoleCase { "single_digits_padded", Obd::LL_DEBUG, "d", makeTime(2026, 1, 2, 3, 4, 5),
                                      "2026-01-02 03:04:05 (src/Bus.cpp:57) DEBUG - d\n" },
                        ConsoleCase { "error_late_evening", Obd::LL_ERROR, "e", makeTime(1999, 12, 31, 23, 59, 58),
                                      "1999-12-31 23:59:58 (src/Bus.cpp:57) ERROR - e\n" },
                        ConsoleCase { "empty_message", Obd::LL_ERROR, "", makeTime(2026, 3, 7, 9, 5, 3),
                                      "2026-03-07 09:05:03 (src/Bus.cpp:57) ERROR - \n" },
                        ConsoleCase { "level_beyond_table", 9, "x", makeTime(2026, 3, 7, 9, 5, 3),
                                      "2026-03-07 09:05:03 (src/Bus.cpp:57) UNKNOWN - x\n" },
                        ConsoleCase { "negative_level", -1, "x", makeTime(2026, 3, 7, 9, 5, 3),
                                      "2026-03-07 09:05:03 (src/Bus.cpp:57) UNKNOWN - x\n" }),
        [](const testing::TestParamInfo<ConsoleCase> &info) { return std::string(info.param.name); });

TEST(ConsoleLogger, WritesOneLineToStandardErrorWithTheLocalTime)
{
    Obd::ConsoleLogger logger;
    testing::internal::CaptureStderr();
    const std::time_t before = std::time(nullptr);
    logger.log("f.cpp", 3, Obd::LL_WARN, "msg");
    const std::string out = testing::internal::GetCapturedStderr();

    struct tm local = {};
    localtime_r(&before, &local);
    const std::string year = std::to_string(local.tm_year + 1900) + "-";
    EXPECT_EQ(out.rfind(year, 0), 0u) << out;
    const std::string tail = " (f.cpp:3) WARN - msg\n";
    // Without this stop, a shorter output would make the unsigned subtraction below wrap round and
    // substr would throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    // The length covers the part of the timestamp that is not compared: 19 characters plus the 22
    // of the tail make 41.
    EXPECT_EQ(out.size(), std::strlen("2026-03-07 09:05:03") + tail.size());
}
