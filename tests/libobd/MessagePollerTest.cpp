/*
 * Checks a message poller, mostly by running it against a scripted adapter and looking at who
 * hears of an answer, when, and which requests went out. connect() builds the chain of simulator,
 * connection, driver, proxy and poller; a test then subscribes Listener objects, starts the
 * poller, waits for calls, and ends the loop with stopPoller() before it reads the final command
 * log. Listener calls arrive on the poller's thread while the test's thread waits, so Events and
 * Listener guard their data with a mutex. The trace capture is shared by all tests, which is why
 * it is cleared before the actions whose records are compared.
 */
#include "libobd/MessagePoller.h"
#include "libobd/Connection.h"
#include "libobd/ElmScantool.h"
#include "libobd/IPollListener.h"
#include "libobd/LogLevel.h"
#include "libobd/ObdProxy.h"
#include "libobd/powertrain/EngineRpm.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/VehicleScripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::TraceCapture;
using VelomirTest::VehicleScripts;
using Row = ElmScript::Row;
using Clock = std::chrono::steady_clock;

namespace {

// Typed as int to match the first member of the pairs that pollerRecords() returns.
const int debug = Obd::LL_DEBUG;
const int error = Obd::LL_ERROR;

// 41 0C 1A F8: engine speed 0x1AF8 / 4 = 1726 rpm; 41 0D 32: vehicle speed 50 km/h. Single frames of ECU 0x7E8.
const char *const rpmFrame = "7E8 04 41 0C 1A F8 00 00 00";
const char *const speedFrame = "7E8 03 41 0D 32 00 00 00 00";

// Leaves the row's use count at its default. Tests that need an answer to every poll add times(0);
// the average test lines up several of these rows and relies on each one being used up by a single
// request.
Row rpmAnswer()
{
    return Row("010C").headers(rpmFrame);
}

// times(0) keeps the row answering however often the PID is polled.
Row speedAnswers()
{
    return Row("010D").headers(speedFrame).times(0);
}

// The cast drops fractions, so 249.9 ms counts as 249: a check for at least 250 cannot pass by
// rounding up.
long long msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// The poller's own records, in order.
std::vector<std::pair<int, std::string>> pollerRecords()
{
    std::vector<std::pair<int, std::string>> records;
    for (const TraceCapture::Record &record : TraceCapture::instance().records()) {
        // The capture also holds records of other sources. Matching part of the path works
        // whatever directory precedes the file name.
        if (record.file.find("MessagePoller.cpp") != std::string::npos)
            records.emplace_back(record.level, record.message);
    }
    return records;
}

// What happened, in order, on whichever thread.
class Events
{
public:
    void add(const std::string &event)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(event);
        }
        // Notified after the lock is released, so that a woken waiter does not run straight into a
        // held mutex.
        changed_.notify_all();
    }

    std::vector<std::string> list() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

    // Searches the whole list, so an event added before the wait began counts too. Returns false
    // when the time runs out.
    bool waitFor(const std::string &event, int timeoutMs = 10000) const
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
    }

private:
    // Mutable, so that the const readers can lock and wait.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> events_;
};

// A subscriber that keeps every call it gets: when it came and the poller's average at that moment. Its
// action, when set, runs inside the call before the call is recorded.
class Listener : public Obd::IPollListener
{
public:
    // The parameter is a bare pointer that the listener does not own. A value read through it
    // after the call is the one the parameter holds by then, not necessarily the one it held
    // during the call.
    struct Call
    {
        Clock::time_point at;
        bool success;
        Obd::ObdParameter *parameter;
        int average;
    };

    void parameterPolled(bool success, Obd::ObdParameter *parameter) override
    {
        // Taken before the action runs, so that a slow action does not shift the recorded time.
        const Clock::time_point at = Clock::now();
        // Runs without the listener's mutex held, so an action may block for long while other
        // threads still read calls() and count().
        if (action)
            action(parameter);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(Call { at, success, parameter, poller ? poller->averageResponseTime() : 0 });
        }
        changed_.notify_all();
    }

    // Waits for at least this many calls; more may have come by the time it returns. As a call is
    // recorded after its action, the actions of the counted calls have finished too, and a test
    // may read what they wrote.
    bool waitForCalls(std::size_t count, int timeoutMs = 10000) const
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return calls_.size() >= count; });
    }

    std::vector<Call> calls() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    std::size_t count() const { return calls().size(); }

    // Set before the listener subscribes.
    std::function<void(Obd::ObdParameter *)> action;
    // Optional: while it is null the recorded average is 0. It is read on the poller's thread, so
    // it too has to be set before subscribing.
    const Obd::IMessagePoller *poller = nullptr;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Call> calls_;
};

// A poller whose thread lives on after its first loop has ended, until released: it holds open the moment
// between the loop's exit and the thread's end, in which the thread still counts as running.
class LingeringPoller : public Obd::MessagePoller
{
public:
    using Obd::MessagePoller::MessagePoller;

    // The thread must end here and not in the base destructor: run() uses this class's mutex and
    // condition variable, which are gone by the time the base destructor starts. release() comes
    // first, since otherwise wait() could sit behind the lingering run() for up to 10 seconds.
    ~LingeringPoller() override
    {
        release();
        stop();
        wait();
    }

    bool waitForFirstLoopEnd()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return loopEnded_; });
    }

    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

protected:
    // Lets the inherited loop run to its end, then reports that end and blocks until release().
    // The wait gives up after 10 seconds, so a failed test cannot hang on it.
    void run() override
    {
        Obd::MessagePoller::run();
        std::unique_lock<std::mutex> lock(mutex_);
        // Still true from the first loop when the poller is started again, so later runs end
        // without lingering.
        if (loopEnded_)
            return;
        loopEnded_ = true;
        changed_.notify_all();
        // Waiting gives up the mutex, which is what lets waitForFirstLoopEnd() see the flag and
        // release() set its own.
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool loopEnded_ = false;
    bool released_ = false;
};

// The cast makes the result comparable with size() without mixing signed and unsigned.
std::size_t countOf(const std::vector<std::string> &commands, const std::string &command)
{
    return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
}

// A poller over the OBD proxy of the CAN car of one ECU (0x7E8), set up as the connection procedure does it.
class MessagePollerTest : public testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }

    // The poller was given the proxy's address, so it has to go before the proxy is closed. The
    // driver on which the proxy was opened still exists at this point.
    void TearDown() override
    {
        poller.reset();
        proxy.close();
    }

    // rows go in front of the car's own, so that they answer first.
    void connect(std::vector<Row> rows)
    {
        ElmScript script = VehicleScripts::canOneEcu();
        script.rows.insert(script.rows.begin(), rows.begin(), rows.end());
        simulator.reset(new ElmSimulator(script));
        connection.reset(new Obd::Connection(simulator->createBus()));
        ASSERT_EQ(connection->open(nullptr), 0);
        driver.reset(Obd::ElmScantool::create(connection.get()));
        ASSERT_TRUE(driver->init(0));
        ASSERT_TRUE(proxy.open(driver.get()));
        // The key by which tests read a parameter's value for this ECU.
        ecu = *proxy.firstEcu();
        // Drops the traffic and records of the set-up, so that tests can compare the whole log,
        // for example with a single 010C.
        simulator->clearLog();
        TraceCapture::instance().clear();
        poller.reset(new Obd::MessagePoller(&proxy));
    }

    // Ends the loop and waits for it, so that what the adapter received is final. A test's own listeners go
    // before the fixture's poller does: a test that started the poller ends with this.
    void stopPoller()
    {
        poller->stop();
        ASSERT_TRUE(poller->wait(10000));
    }

    // Declared in the order in which they depend on each other. Destruction runs in reverse, so
    // each object goes before the ones it was built on.
    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<Obd::Connection> connection;
    std::unique_ptr<Obd::IScantool> driver;
    Obd::ObdProxy proxy;
    Obd::Ecu ecu;
    std::unique_ptr<Obd::MessagePoller> poller;
};

} // namespace

namespace {

struct UnsupportedCase
{
    // Becomes part of the test's name, for which GoogleTest takes letters, digits and underscores.
    // The same holds for the other case tables.
    const char *name;
    unsigned char mode;
    unsigned char pid;
    // The exact error text, with the PID in decimal: 0x20 appears as 32.
    const char *record;
};

class UnsupportedPid : public MessagePollerTest, public testing::WithParamInterface<UnsupportedCase>
{
};

// The refusal must show at once, as an error record from addPid(), and later in the log, where the
// refused PID must be missing.
TEST_P(UnsupportedPid, IsReportedAndNeverRequested)
{
    connect({ speedAnswers() });
    Listener ignored, speed;
    poller->addPid(GetParam().pid, GetParam().mode, 10, &ignored);
    EXPECT_EQ(pollerRecords(), (std::vector<std::pair<int, std::string>> { { error, GetParam().record } }));

    // A supported PID with the same period shows that the loop really polls. Without it an empty
    // log would prove nothing.
    poller->addPid(0x0D, 1, 10, &speed);
    poller->start();
    ASSERT_TRUE(speed.waitForCalls(2));
    stopPoller();
    const std::vector<std::string> commands = simulator->commands();
    // Equal counts mean that every request was for the speed.
    EXPECT_EQ(countOf(commands, "010D"), commands.size()) << testing::PrintToString(commands);
    EXPECT_EQ(ignored.count(), 0u);
}

// The PID alone does not decide: 0x01 is refused here in mode 2 and 0x02 in mode 1.
INSTANTIATE_TEST_SUITE_P(
        Pids, UnsupportedPid,
        testing::Values(UnsupportedCase { "range_bitmap_0x20", 1, 0x20, "Unsupported PID: 32" },
                        UnsupportedCase { "past_the_table", 1, 0x40, "Unsupported PID: 64" },
                        UnsupportedCase { "monitor_status_in_mode_2", 2, 0x01, "Unsupported PID: 1" },
                        UnsupportedCase { "freeze_frame_code_in_mode_1", 1, 0x02, "Unsupported PID: 2" }),
        [](const testing::TestParamInfo<UnsupportedCase> &info) { return std::string(info.param.name); });

} // namespace

// Subscribes to one PID at 1000 and 250 ms, then removes the subscribers one by one, and follows
// the effect both in the listeners' calls and in the requests the adapter received.
TEST_F(MessagePollerTest, TwoSubscribersOfOnePidEachHearAtTheirOwnPeriod)
{
    connect({ rpmAnswer().times(0), speedAnswers() });
    Listener slow, fast, speed;
    // How many requests the adapter had received by each call of the slow subscriber.
    std::mutex mutex;
    std::vector<std::size_t> commandsAtSlowCall;
    slow.action = [&](Obd::ObdParameter *) {
        // Read before the test's own mutex is taken, so the two locks are never held together
        // here.
        const std::size_t received = simulator->commands().size();
        std::lock_guard<std::mutex> lock(mutex);
        commandsAtSlowCall.push_back(received);
    };

    // Read before addPid(), so the measured gap can only be longer than the true one and the lower
    // bounds below hold.
    const Clock::time_point subscribed = Clock::now();
    poller->addPid(0x0C, 1, 1000, &slow);
    poller->addPid(0x0C, 1, 250, &fast);
    // One record for two subscriptions: the second joins the PID that is already there. 12 is
    // 0x0C.
    EXPECT_EQ(pollerRecords(),
              (std::vector<std::pair<int, std::string>> { { debug, "Adding PID 12 to message poller" } }));
    poller->start();
    ASSERT_TRUE(slow.waitForCalls(2, 20000));

    // The slow calls are copied first. The later copy of the fast calls then covers the whole span
    // up to the second slow call.
    std::vector<Listener::Call> slowCalls = slow.calls();
    std::vector<Listener::Call> fastCalls = fast.calls();
    ASSERT_FALSE(fastCalls.empty());
    // A new PID is first polled one period after it was subscribed to, not at once.
    EXPECT_GE(msBetween(subscribed, fastCalls.front().at), 250);
    EXPECT_GE(msBetween(subscribed, slowCalls.front().at), 1000);
    EXPECT_GE(msBetween(slowCalls[0].at, slowCalls[1].at), 1000);
    for (std::size_t i = 1; i < fastCalls.size(); ++i)
        EXPECT_GE(msBetween(fastCalls[i - 1].at, fastCalls[i].at), 250) << i;
    // The PID is polled at the shorter period: at a period of 1000 ms the fast subscriber would hear of it
    // once between the slow one's calls, at 250 ms several times.
    const auto between = std::count_if(fastCalls.begin(), fastCalls.end(), [&](const Listener::Call &call) {
        return call.at > slowCalls[0].at && call.at <= slowCalls[1].at;
    });
    // With slow calls near 1000 and 2000 ms, fast ones fall near 1250, 1500 and 1750 ms. Asking
    // for two leaves room for a loaded machine.
    EXPECT_GE(between, 2);
    for (const Listener::Call &call : fastCalls) {
        EXPECT_TRUE(call.success);
        EXPECT_EQ(dynamic_cast<Obd::EngineRpm *>(call.parameter)->value(ecu), 1726u);
    }

    // Once removePid has returned the subscriber hears nothing more; the PID keeps its period of 250 ms.
    poller->removePid(0x0C, &fast);
    // Read after removePid() has returned. The wait for further slow calls then gives a stray call
    // plenty of time to show up.
    const std::size_t fastHeard = fast.count();
    ASSERT_TRUE(slow.waitForCalls(4, 20000));
    EXPECT_EQ(fast.count(), fastHeard);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_GE(commandsAtSlowCall.size(), 4u);
        // A period of 1000 ms would add one request between these two calls, a period of 250 ms
        // about four.
        EXPECT_GE(commandsAtSlowCall[3] - commandsAtSlowCall[2], 2u);
    }

    // The last subscriber gone, the PID is no longer polled: another PID's polls go on alone.
    poller->removePid(0x0C, &slow);
    // Marks where the log stands after the removal; from here on only speed requests may follow.
    const std::size_t before = simulator->commands().size();
    poller->addPid(0x0D, 1, 10, &speed);
    ASSERT_TRUE(speed.waitForCalls(3));
    stopPoller();
    const std::vector<std::string> commands = simulator->commands();
    const std::vector<std::string> after(commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end());
    EXPECT_EQ(countOf(after, "010D"), after.size()) << testing::PrintToString(after);
}

// The mode 2 subscription brings no parameter of its own: there is one record, both listeners get
// the same pointer, and the requests stay in mode 1.
TEST_F(MessagePollerTest, SubscriptionInAnotherModeJoinsThePidsParameter)
{
    connect({ rpmAnswer().times(0) });
    Listener current, freezeFrame;
    poller->addPid(0x0C, 1, 10, &current);
    poller->addPid(0x0C, 2, 10, &freezeFrame);
    EXPECT_EQ(pollerRecords(),
              (std::vector<std::pair<int, std::string>> { { debug, "Adding PID 12 to message poller" } }));
    poller->start();
    ASSERT_TRUE(freezeFrame.waitForCalls(1));
    stopPoller();
    EXPECT_EQ(freezeFrame.calls().front().parameter, current.calls().front().parameter);
    const std::vector<std::string> commands = simulator->commands();
    EXPECT_EQ(countOf(commands, "010C"), commands.size()) << testing::PrintToString(commands);
}

namespace {

struct Reply
{
    int delayMs;
    // False makes a row without frames; such an exchange brings the listener no call and so has no
    // entry in the case's list of averages.
    bool answered;
};

struct AverageCase
{
    const char *name;
    std::vector<Reply> replies;
    // The least average after each answered request, by the truncating rule from the scripted delays: each
    // exchange takes at least its delay, and the machine's own time comes on top.
    std::vector<int> least;
};

class AverageResponseTime : public MessagePollerTest, public testing::WithParamInterface<AverageCase>
{
};

// Plays the replies in order, one row per request, and compares the average seen inside each
// listener call with the scripted delays.
TEST_P(AverageResponseTime, FollowsTheAnsweredExchanges)
{
    std::vector<Row> rows;
    for (const Reply &reply : GetParam().replies)
        rows.push_back(reply.answered ? rpmAnswer().delay(reply.delayMs) : Row("010C").delay(reply.delayMs));
    connect(rows);
    // Zero until a first exchange has been answered.
    EXPECT_EQ(poller->averageResponseTime(), 0);
    Listener listener;
    // Makes the listener note the average during each call; read after the stop, it would show
    // just the last value.
    listener.poller = poller.get();
    poller->addPid(0x0C, 1, 10, &listener);
    poller->start();
    ASSERT_TRUE(listener.waitForCalls(GetParam().least.size(), 20000));
    stopPoller();

    const std::vector<Listener::Call> calls = listener.calls();
    // Later polls get the adapter's quick NO DATA, which leaves the average alone.
    ASSERT_EQ(calls.size(), GetParam().least.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_GE(calls[i].average, GetParam().least[i]) << i;
        // Generous for a loaded machine, and still below what counting the slow unanswered request would give.
        EXPECT_LT(calls[i].average, GetParam().least[i] + 250) << i;
    }
    // Polls after the last answered one must not have moved the average.
    EXPECT_EQ(poller->averageResponseTime(), calls.back().average);
}

// In the second case 100 and 151 average to 125.5, cut to 125. In the third the 1000 ms request
// gets no answer, so two calls are expected for three replies and the average stays at 100.
INSTANTIATE_TEST_SUITE_P(
        Delays, AverageResponseTime,
        testing::Values(AverageCase { "first_exchange", { { 100, true } }, { 100 } },
                        AverageCase { "second_exchange_truncated", { { 100, true }, { 151, true } }, { 100, 125 } },
                        AverageCase { "unanswered_exchange_not_counted",
                                      { { 100, true }, { 1000, false }, { 100, true } },
                                      { 100, 100 } }),
        [](const testing::TestParamInfo<AverageCase> &info) { return std::string(info.param.name); });

struct SlowExchangeCase
{
    const char *name;
    // Whether stop() is called before the poller is deleted; deleting it must wait for the
    // exchange either way.
    bool stopFirst;
    // ElmScript::NEVER: the exchange runs into its time-out of 1200 ms.
    int delayMs;
};

class DeletedDuringSlowExchange : public MessagePollerTest, public testing::WithParamInterface<SlowExchangeCase>
{
};

// The order of events is the proof: had the destructor returned before the exchange was over,
// "deleted" would come ahead of "notified".
TEST_P(DeletedDuringSlowExchange, WaitsForTheExchangeToEnd)
{
    connect({ rpmAnswer().delay(GetParam().delayMs) });
    Events events;
    Listener listener;
    listener.action = [&](Obd::ObdParameter *) { events.add("notified"); };
    poller->addPid(0x0C, 1, 10, &listener);
    poller->start();
    // The request has to be at the adapter first, or the deletion might come before the exchange
    // has begun.
    ASSERT_TRUE(simulator->waitForCommands(1));
    if (GetParam().stopFirst)
        poller->stop();
    poller.reset();
    events.add("deleted");

    const bool answered = GetParam().delayMs != ElmScript::NEVER;
    // An exchange that times out does not call the listener, so the deletion is then the only
    // event.
    const std::vector<std::string> expected
            = answered ? std::vector<std::string> { "notified", "deleted" } : std::vector<std::string> { "deleted" };
    EXPECT_EQ(events.list(), expected);
    EXPECT_EQ(TraceCapture::instance().contains(error, "Connection timeout: 1200 ms"), !answered);
    EXPECT_TRUE(TraceCapture::instance().contains(debug, "Exiting message poller"));
    // The loop must not begin another poll once it has been told to end, even though the 10 ms
    // period has long passed.
    EXPECT_EQ(simulator->commands(), std::vector<std::string> { "010C" });
}

// 800 ms stays below the time-out of 1200 ms, so these exchanges are slow but answered.
INSTANTIATE_TEST_SUITE_P(Exchanges, DeletedDuringSlowExchange,
                         testing::Values(SlowExchangeCase { "deleted_while_running", false, 800 },
                                         SlowExchangeCase { "stopped_then_deleted", true, 800 },
                                         SlowExchangeCase { "deleted_during_a_time_out", false, ElmScript::NEVER }),
                         [](const testing::TestParamInfo<SlowExchangeCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

TEST_F(MessagePollerTest, StopRightAfterStartEndsTheThreadAndItCanStartAgain)
{
    connect({ rpmAnswer().times(0) });
    Listener listener;
    // The first poll is due only after 1000 ms, so a stop right after the start must leave the
    // command log empty.
    poller->addPid(0x0C, 1, 1000, &listener);
    // Removes the record of the subscription, so that just those of the loop's start and end
    // remain.
    TraceCapture::instance().clear();
    poller->start();
    stopPoller();
    EXPECT_TRUE(poller->isFinished());
    EXPECT_EQ(pollerRecords(),
              (std::vector<std::pair<int, std::string>> { { debug, "Message poller started" },
                                                          { debug, "Exiting message poller" } }));
    EXPECT_TRUE(simulator->commands().empty());

    // The same object and its subscription are used again; a call shows that the earlier stop()
    // does not carry over.
    poller->start();
    EXPECT_TRUE(listener.waitForCalls(1));
    stopPoller();
}

TEST_F(MessagePollerTest, StopOfAPollerThatIsNotRunningIsIgnored)
{
    connect({ rpmAnswer().times(0) });
    Listener listener;
    poller->addPid(0x0C, 1, 10, &listener);
    // If this early stop() were remembered, the loop would end as soon as it started and the two
    // calls would never come.
    poller->stop();
    poller->start();
    EXPECT_TRUE(listener.waitForCalls(2));
    stopPoller();
}

TEST_F(MessagePollerTest, StopAfterTheLoopHasEndedLeavesTheNextStartPolling)
{
    connect({ rpmAnswer().times(0) });
    // The fixture's poller owns the object; this pointer only gives access to the two methods that
    // the base type lacks.
    LingeringPoller *lingering = new LingeringPoller(&proxy);
    poller.reset(lingering);
    Listener listener;
    poller->addPid(0x0C, 1, 10, &listener);
    poller->start();
    ASSERT_TRUE(listener.waitForCalls(1));
    poller->stop();
    ASSERT_TRUE(lingering->waitForFirstLoopEnd());
    // The loop is over but the thread still runs: this stop() is not ignored, and there is no loop left to
    // end.
    ASSERT_TRUE(poller->isRunning());
    poller->stop();
    lingering->release();
    ASSERT_TRUE(poller->wait(10000));

    // A stop request left behind by the late stop() would end the new loop at once, so two further
    // calls show that the start begins afresh. The count is stable here because the thread has
    // ended.
    const std::size_t heard = listener.count();
    poller->start();
    EXPECT_TRUE(listener.waitForCalls(heard + 2));
    stopPoller();
}

TEST_F(MessagePollerTest, ListenerRemovesItsOwnSubscriptionAndStillReadsTheParameter)
{
    connect({ rpmAnswer().times(0), speedAnswers() });
    Listener rpm, speed;
    unsigned valueAfterRemoval = 0;
    rpm.action = [&](Obd::ObdParameter *parameter) {
        // Removes the PID's only subscriber from within its own call. The call must not wait for
        // itself, and the parameter has to stay readable until the listener returns.
        poller->removePid(0x0C, &rpm);
        valueAfterRemoval = dynamic_cast<Obd::EngineRpm *>(parameter)->value(ecu);
    };
    poller->addPid(0x0C, 1, 10, &rpm);
    poller->addPid(0x0D, 1, 10, &speed);
    poller->start();
    ASSERT_TRUE(rpm.waitForCalls(1));
    // Three speed polls give the removed PID, with the same 10 ms period, time to come up again if
    // it were still there.
    ASSERT_TRUE(speed.waitForCalls(3));
    stopPoller();
    EXPECT_EQ(rpm.count(), 1u);
    EXPECT_EQ(valueAfterRemoval, 1726u);
    EXPECT_EQ(countOf(simulator->commands(), "010C"), 1u);
}

TEST_F(MessagePollerTest, ListenerRemovesTheNextSubscriberBeforeItIsCalled)
{
    connect({ rpmAnswer().times(0) });
    Listener first, second;
    // Both listeners are due in the same poll, so the second must be skipped although that round
    // of calls has already begun. From the second call on, this removes a listener that is already
    // gone.
    first.action = [&](Obd::ObdParameter *) { poller->removePid(0x0C, &second); };
    poller->addPid(0x0C, 1, 10, &first);
    poller->addPid(0x0C, 1, 10, &second);
    poller->start();
    ASSERT_TRUE(first.waitForCalls(3));
    stopPoller();
    EXPECT_EQ(second.count(), 0u);
}

TEST_F(MessagePollerTest, ListenerSubscribesAndChangesPeriodsInsideItsCall)
{
    connect({ rpmAnswer().times(0), speedAnswers() });
    Listener rpm, speed;
    std::atomic<bool> once { false };
    rpm.action = [&](Obd::ObdParameter *) {
        // Only the first call changes anything; exchange() returns true on later ones.
        if (once.exchange(true))
            return;
        poller->setPeriod(0x0C, &rpm, 20);
        poller->addPid(0x0D, 1, 10, &speed);
    };
    poller->addPid(0x0C, 1, 10, &rpm);
    poller->start();
    // The speed call shows that a subscription made inside a listener call takes effect, and the
    // second rpm call that the PID whose period was changed is still polled.
    ASSERT_TRUE(speed.waitForCalls(1));
    ASSERT_TRUE(rpm.waitForCalls(2));
    stopPoller();
    EXPECT_TRUE(TraceCapture::instance().contains(debug, "sensor period: 20"));
}

// Holds a listener call open on the poller's thread while a second thread removes that listener,
// and checks by the order of events that removePid() waited for the call to end.
TEST_F(MessagePollerTest, RemovePidFromAnotherThreadReturnsOnceTheListenerCallHasEnded)
{
    connect({ rpmAnswer().times(0) });
    Events events;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    Listener listener;
    listener.action = [&](Obd::ObdParameter *) {
        events.add("call entered");
        std::unique_lock<std::mutex> lock(mutex);
        // The time limit keeps a failed test from blocking the poller's thread for good.
        released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
        events.add("call left");
    };
    poller->addPid(0x0C, 1, 10, &listener);
    poller->start();
    ASSERT_TRUE(events.waitFor("call entered"));

    std::atomic<long> removerTid { 0 };
    std::thread remover([&] {
        // Stored before removePid() is called, so that the test can watch this thread while it
        // blocks; 0 means that it has not started yet.
        removerTid = VelomirTest::currentTid();
        poller->removePid(0x0C, &listener);
        events.add("removePid returned");
    });
    // Releasing the call earlier might let it end before removePid() was even entered, and the
    // order of events would prove nothing.
    EXPECT_TRUE(VelomirTest::waitFor([&] { return removerTid != 0 && VelomirTest::threadBlocked(removerTid); }));
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    remover.join();
    stopPoller();
    EXPECT_EQ(events.list(), (std::vector<std::string> { "call entered", "call left", "removePid returned" }));
    EXPECT_EQ(listener.count(), 1u);
}

namespace {

struct PeriodCase
{
    const char *name;
    // Subscriptions to PID 0x0C made first: listener index and period.
    std::vector<std::pair<int, int>> subscriptions;
    unsigned char pid;
    int listener;
    int periodMs;
    // The expected debug messages in order: first the period asked for, then, if the PID is
    // polled, the one that results.
    std::vector<std::string> records;
};

class SetPeriod : public testing::TestWithParam<PeriodCase>
{
};

TEST_P(SetPeriod, SetsThePidsPeriodAndLowersItToItsSubscribers)
{
    TraceCapture::instance().clear();
    // Nothing is polled: the poller never starts, so its proxy is never used.
    Obd::ObdProxy idle;
    // Keeps the address of the proxy, which is declared first and therefore outlives it.
    Obd::MessagePoller poller(&idle);
    Listener listeners[2];
    for (const auto &subscription : GetParam().subscriptions)
        poller.addPid(0x0C, 1, subscription.second, &listeners[subscription.first]);
    // Drops the records of the subscriptions, leaving those of setPeriod() alone.
    TraceCapture::instance().clear();
    poller.setPeriod(GetParam().pid, &listeners[GetParam().listener], GetParam().periodMs);
    std::vector<std::pair<int, std::string>> expected;
    for (const std::string &record : GetParam().records)
        expected.emplace_back(debug, record);
    EXPECT_EQ(pollerRecords(), expected);
}

// The resulting period is the lowest of the one asked for and those of the subscribers. With
// subscribers at 1000 and 250 ms, a request by the first for 2000 gives 250; a lone subscriber can
// go from 250 up to 2000, since its own period moves along. A listener without a subscription
// still sets the PID's period, here to 100.
INSTANTIATE_TEST_SUITE_P(
        Periods, SetPeriod,
        testing::Values(PeriodCase { "pid_not_polled", {}, 0x0D, 0, 500, { "changing period for PID 13 to 500" } },
                        PeriodCase { "subscriber_lowers_it",
                                     { { 0, 1000 } },
                                     0x0C,
                                     0,
                                     250,
                                     { "changing period for PID 12 to 250", "sensor period: 250" } },
                        PeriodCase { "subscriber_raises_it",
                                     { { 0, 250 } },
                                     0x0C,
                                     0,
                                     2000,
                                     { "changing period for PID 12 to 2000", "sensor period: 2000" } },
                        PeriodCase { "other_subscriber_keeps_it_low",
                                     { { 0, 1000 }, { 1, 250 } },
                                     0x0C,
                                     0,
                                     2000,
                                     { "changing period for PID 12 to 2000", "sensor period: 250" } },
                        PeriodCase { "listener_not_subscribed",
                                     { { 0, 250 } },
                                     0x0C,
                                     1,
                                     100,
                                     { "changing period for PID 12 to 100", "sensor period: 100" } }),
        [](const testing::TestParamInfo<PeriodCase> &info) { return std::string(info.param.name); });

} // namespace
