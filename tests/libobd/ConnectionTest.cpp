/*
 * Drives an Obd::Connection through a scripted bus and checks how its reader thread cuts incoming
 * bytes into packets, reports the end of a link and shares the bus with writers. The test queues
 * bus reads in a BusControl, FakeBus plays them to the reader, and the listener and loggers record
 * what the connection tells them. Under the control's mutex the bus also notes misuse, such as
 * being closed during a write. A read of the connection gives 0 for a packet, 1 for none in time
 * and 2 when closed; a write gives 0 or 1. The last tests use a simulated adapter instead.
 */
#include "libobd/Connection.h"
#include "libobd/LogLevel.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using Obd::IMessageBus;
using VelomirTest::bytes;
using VelomirTest::currentTid;
using VelomirTest::millisecondsSince;
using VelomirTest::text;
using VelomirTest::threadBlocked;
using VelomirTest::TraceCapture;
using VelomirTest::virtualMemoryKiB;
using VelomirTest::waitFor;

namespace {

using Clock = std::chrono::steady_clock;

// What the test tells the fake bus to do and what the bus saw. Reads come from a queue the test fills; with
// nothing queued a read waits up to 500 ms, as a socket bus does.
struct BusControl
{
    // Status and bytes travel together, so one push is exactly one bus read. A status that ends
    // the link is normally pushed without data.
    void push(IMessageBus::ReadStatus status, const std::string &data = std::string())
    {
        std::lock_guard<std::mutex> lock(mutex);
        reads.emplace_back(status, data);
        changed.notify_all();
    }

    // Until the reader has taken everything pushed and come back for more, so it has handled it.
    bool waitUntilConsumed()
    {
        // An empty queue alone is not enough, as the reader may still be working on the last item.
        // If read call 3 took it, lastTakenCall is 3 and the condition holds once call 4 has
        // begun. False means that ten seconds passed.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10),
                                [&] { return reads.empty() && readCalls > lastTakenCall; });
    }

    // Lets a write held inside FakeBus::write() finish, and later writes pass straight through.
    void releaseWrites()
    {
        std::lock_guard<std::mutex> lock(mutex);
        holdWrites = false;
        changed.notify_all();
    }

    std::mutex mutex;
    // Serves the reader, a held write and the waiting test alike, which is why it is signalled
    // with notify_all: waking just one thread could pick one whose condition is still false.
    std::condition_variable changed;
    std::deque<std::pair<IMessageBus::ReadStatus, std::string>> reads;
    IMessageBus::OpenStatus openStatus = IMessageBus::OS_OK;
    IMessageBus::WriteStatus writeStatus = IMessageBus::WS_OK;
    std::vector<std::string> writes;
    int opens = 0;
    // Counts only closes that found the bus open, so a repeated close of a closed bus does not
    // show here.
    int closes = 0;
    bool open = false;
    // While set, a write stays inside the bus, which lets a test do something else during it.
    bool holdWrites = false;
    bool writing = false;
    // Set by close() and never reset, so a test can look at it after the write has ended.
    bool closedDuringWrite = false;
    // Set when a read or write reaches a bus that is not open, which happens if the connection
    // closes it before its reader has stopped.
    bool usedWhileClosed = false;
    bool destroyed = false;
    long readerTid = 0;
    long readCalls = 0;
    // The value of readCalls at the read that last took an item; waitUntilConsumed() compares the
    // two.
    long lastTakenCall = 0;
};

class FakeBus : public IMessageBus
{
public:
    // The control is shared because the connection deletes the bus, and the test still has to look
    // at the record afterwards.
    explicit FakeBus(std::shared_ptr<BusControl> control)
        : control_(std::move(control))
    { }

    ~FakeBus() override
    {
        std::lock_guard<std::mutex> lock(control_->mutex);
        control_->destroyed = true;
    }

    OpenStatus open() override
    {
        std::lock_guard<std::mutex> lock(control_->mutex);
        ++control_->opens;
        // A failed open leaves the bus closed, so a read or write after it would be noted as
        // misuse.
        control_->open = control_->openStatus == OS_OK;
        return control_->openStatus;
    }

    bool close() override
    {
        std::lock_guard<std::mutex> lock(control_->mutex);
        if (control_->open)
            ++control_->closes;
        if (control_->writing)
            control_->closedDuringWrite = true;
        control_->open = false;
        return true;
    }

    ReadStatus read(std::vector<unsigned char> &data) override
    {
        // The waiting below gives the mutex up, so pushes, writes and a close can get in while the
        // reader sits here.
        std::unique_lock<std::mutex> lock(control_->mutex);
        if (!control_->open)
            control_->usedWhileClosed = true;
        control_->readerTid = currentTid();
        ++control_->readCalls;
        control_->changed.notify_all();
        // The call is counted and signalled before this wait, so waitUntilConsumed() can return
        // while the reader is idle here and need not wait for the time-out.
        if (!control_->changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return !control_->reads.empty(); }))
            return RS_NO_DATA;
        const auto next = control_->reads.front();
        control_->reads.pop_front();
        control_->lastTakenCall = control_->readCalls;
        // Appends and leaves what the caller already has in the vector. This happens for every
        // status, not only RS_OK.
        data.insert(data.end(), next.second.begin(), next.second.end());
        return next.first;
    }

    WriteStatus write(const std::vector<unsigned char> &data) override
    {
        std::unique_lock<std::mutex> lock(control_->mutex);
        if (!control_->open)
            control_->usedWhileClosed = true;
        control_->writing = true;
        control_->changed.notify_all();
        // Waiting releases the mutex while writing stays true. A close() arriving now therefore
        // gets in and is recorded instead of being blocked by the fake itself.
        control_->changed.wait(lock, [&] { return !control_->holdWrites; });
        control_->writes.push_back(text(data));
        control_->writing = false;
        return control_->writeStatus;
    }

    std::string errorString() const override { return "fake error"; }

private:
    std::shared_ptr<BusControl> control_;
};

struct RecordingListener : Obd::IDisconnectListener
{
    // Takes its snapshot of the connection and the bus at the moment of the call, because a test
    // that looked later could not tell whether the clean-up came before or after the notice.
    void connectionLost() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++calls;
        thread = std::this_thread::get_id();
        if (connection)
            openAtCall = connection->isOpen();
        if (control) {
            std::lock_guard<std::mutex> busLock(control->mutex);
            busOpenAtCall = control->open;
        }
        changed.notify_all();
    }

    // The count is cumulative over the listener's life, so a test with several rounds has to ask
    // for round + 1 and not for 1 each time.
    bool waitForCalls(int count, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return calls >= count; });
    }

    int callCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    std::thread::id thread;
    // Starts as true, like busOpenAtCall, so a test that expects false passes only if the callback
    // really ran and saw a closed connection.
    bool openAtCall = true;
    bool busOpenAtCall = true;
    // Both pointers are optional and not owned; with null the matching snapshot is skipped.
    Obd::IConnection *connection = nullptr;
    BusControl *control = nullptr;
};

// Several loggers write to one journal, so the order of its entries is the order in which the
// connection called them.
struct RecordingLogger : Obd::ILogger
{
    explicit RecordingLogger(std::string name, std::vector<std::string> *journal)
        : name(std::move(name))
        , journal(journal)
    { }
    void dataWritten(const std::vector<unsigned char> &data) override
    {
        journal->push_back(name + " wrote " + text(data));
    }
    void dataRead(const std::vector<unsigned char> &packet) override
    {
        journal->push_back(name + " read " + text(packet));
    }
    std::string name;
    std::vector<std::string> *journal;
};

// Gives each test an unopened connection over a fresh fake bus, with '>' as terminator. Opening is
// left to the test, so that it can set a status or a limit first.
class ConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TraceCapture::instance().clear();
        control = std::make_shared<BusControl>();
        // The connection takes ownership of the bus and deletes it; the test keeps its hold on the
        // shared control.
        connection.reset(new Obd::Connection(new FakeBus(control)));
        connection->setTerminator('>');
        listener.connection = connection.get();
        listener.control = control.get();
    }

    void openConnection() { ASSERT_EQ(connection->open(&listener), 0); }

    // Declared before the connection, so that it outlives the reader thread that may call it.
    RecordingListener listener;
    // Keeps the bus record alive after connection.reset(), when the bus itself is gone.
    std::shared_ptr<BusControl> control;
    std::unique_ptr<Obd::Connection> connection;
};

} // namespace

// The bus splits the reply at arbitrary places and the terminator stays part of the packet. The
// second read shows that the three pieces did not leave another packet behind.
TEST_F(ConnectionTest, ReplyInThreeBusReadsIsOnePacket)
{
    openConnection();
    control->push(IMessageBus::RS_OK, "41 0C");
    control->push(IMessageBus::RS_OK, " 1A F8\r");
    control->push(IMessageBus::RS_OK, "\r>");
    std::vector<unsigned char> packet;
    ASSERT_EQ(connection->read(packet, 10000), 0);
    EXPECT_EQ(text(packet), "41 0C 1A F8\r\r>");
    EXPECT_EQ(connection->read(packet, 0), 1);
}

// The number of reads and packets may differ in both directions: one read can hold several
// packets, and one packet can span several reads.
struct CutCase
{
    const char *name;
    std::vector<std::string> reads;
    std::vector<std::string> packets;
};

class ConnectionCut : public ConnectionTest, public testing::WithParamInterface<CutCase>
{
};

// Every packet ends at one terminator, whatever the bus reads were.
TEST_P(ConnectionCut, OnePacketPerTerminator)
{
    openConnection();
    for (const std::string &read : GetParam().reads)
        control->push(IMessageBus::RS_OK, read);
    std::vector<std::string> packets;
    std::vector<unsigned char> packet;
    // Stops at the first failed read, so a missing packet shows as a shorter list in the
    // comparison.
    while (packets.size() < GetParam().packets.size() && connection->read(packet, 10000) == 0)
        packets.push_back(text(packet));
    EXPECT_EQ(packets, GetParam().packets);
    // The last bytes must have been handled before the queue is checked for a surplus packet;
    // otherwise that packet could still be on its way and escape the check.
    ASSERT_TRUE(control->waitUntilConsumed());
    EXPECT_EQ(connection->read(packet, 0), 1);
}

// In the second case the first read yields two packets and leaves XY behind, which the next read
// completes to XY\r\r>. A prompt with nothing before it is a packet of its own.
INSTANTIATE_TEST_SUITE_P(Reads, ConnectionCut,
                         testing::Values(CutCase { "two_prompts_in_one_read",
                                                   { "41 0C 1A F8\r\r>41 0D 32\r\r>" },
                                                   { "41 0C 1A F8\r\r>", "41 0D 32\r\r>" } },
                                         CutCase { "bytes_after_a_prompt_wait_for_their_own",
                                                   { "NO DATA\r\r>41 00 BE\r\r>XY", "\r\r>" },
                                                   { "NO DATA\r\r>", "41 00 BE\r\r>", "XY\r\r>" } },
                                         CutCase { "answer_completed_across_reads",
                                                   { "OK\r\r>41 0C", " 1A F8\r\r>" },
                                                   { "OK\r\r>", "41 0C 1A F8\r\r>" } },
                                         CutCase { "bare_prompts", { ">>OK\r\r>" }, { ">", ">", "OK\r\r>" } }),
                         [](const testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

// Incomplete input is not an answer: the read reports none and leaves the caller's vector as it
// was. The fragments are kept and come out whole once the prompt arrives.
TEST_F(ConnectionTest, BytesWithoutTerminatorWaitForIt)
{
    openConnection();
    control->push(IMessageBus::RS_OK, "ELM3");
    control->push(IMessageBus::RS_OK, "27 v1.5");
    ASSERT_TRUE(control->waitUntilConsumed());
    std::vector<unsigned char> packet = bytes("untouched");
    EXPECT_EQ(connection->read(packet, 0), 1);
    EXPECT_EQ(text(packet), "untouched");
    control->push(IMessageBus::RS_OK, "\r\r>");
    ASSERT_EQ(connection->read(packet, 10000), 0);
    EXPECT_EQ(text(packet), "ELM327 v1.5\r\r>");
}

// Each record is a debug message that the write must leave about what it threw away.
struct StaleCase
{
    const char *name;
    std::string before;
    std::vector<std::string> records;
};

class ConnectionWriteDrops : public ConnectionTest, public testing::WithParamInterface<StaleCase>
{
};

// What came before a command cannot be its answer: a new command starts afresh.
TEST_P(ConnectionWriteDrops, WhatCameBeforeTheCommand)
{
    openConnection();
    control->push(IMessageBus::RS_OK, GetParam().before);
    // The old bytes must have reached the connection before the write. If the reader took them
    // afterwards, they would count as the answer to ATI.
    ASSERT_TRUE(control->waitUntilConsumed());
    ASSERT_EQ(connection->write(bytes("ATI\r")), 0);
    control->push(IMessageBus::RS_OK, "ELM327 v1.5\r\r>");
    std::vector<unsigned char> packet;
    ASSERT_EQ(connection->read(packet, 10000), 0);
    EXPECT_EQ(text(packet), "ELM327 v1.5\r\r>");
    for (const std::string &record : GetParam().records)
        EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_DEBUG, record)) << record;
}

// The first case leaves collected bytes without a prompt, the second leaves two finished packets
// in the queue. They are discarded with different messages, one for each packet.
INSTANTIATE_TEST_SUITE_P(Leftovers, ConnectionWriteDrops,
                         testing::Values(StaleCase { "answer_that_never_ended",
                                                     "41 00 BE\r",
                                                     { "Unterminated data discarded: 41 00 BE\r" } },
                                         StaleCase { "late_answers_still_queued",
                                                     "41 0C 1A F8\r\r>41 0D 32\r\r>",
                                                     { "Stale packet discarded: 41 0C 1A F8\r\r>",
                                                       "Stale packet discarded: 41 0D 32\r\r>" } }),
                         [](const testing::TestParamInfo<StaleCase> &info) { return std::string(info.param.name); });

TEST_F(ConnectionTest, ReadWithTimeoutZeroTakesAQueuedPacketOrReturnsAtOnce)
{
    openConnection();
    std::vector<unsigned char> packet;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(connection->read(packet, 0), 1);
    // The bound lies under the 500 ms for which an idle bus read waits, so a read of the
    // connection that sat through a whole one would fail here.
    EXPECT_LT(millisecondsSince(start), 400);

    control->push(IMessageBus::RS_OK, "OK\r\r>");
    ASSERT_TRUE(control->waitUntilConsumed());
    EXPECT_EQ(connection->read(packet, 0), 0);
    EXPECT_EQ(text(packet), "OK\r\r>");
}

TEST_F(ConnectionTest, ANewTerminatorAppliesToBytesAlreadyCollected)
{
    openConnection();
    control->push(IMessageBus::RS_OK, "OK\r");
    ASSERT_TRUE(control->waitUntilConsumed());
    // Nothing is pushed after this, so the packet can only come from the three bytes collected
    // under the old terminator.
    connection->setTerminator('\r');
    std::vector<unsigned char> packet;
    ASSERT_EQ(connection->read(packet, 10000), 0);
    EXPECT_EQ(text(packet), "OK\r");
}

// When the listener is called, both the connection and the bus are already closed, and close()
// does not return before that call. A second close() is silent. The bus record also shows that the
// reader did not touch the bus after it was closed.
TEST_F(ConnectionTest, OrderlyCloseTellsTheListenerOnceOnTheClosingThread)
{
    openConnection();
    EXPECT_TRUE(connection->isOpen());
    connection->close();
    EXPECT_FALSE(connection->isOpen());
    EXPECT_EQ(listener.callCount(), 1);
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
    EXPECT_FALSE(listener.openAtCall);
    EXPECT_FALSE(listener.busOpenAtCall);
    EXPECT_EQ(control->closes, 1);

    connection->close();
    EXPECT_EQ(listener.callCount(), 1);
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_DEBUG, "Read task started"));
    EXPECT_FALSE(control->usedWhileClosed);
}

// The two ways a link ends by itself differ in the trace: a peer that closes is a debug matter, a
// failed read is an error with the bus's own text.
struct LossCase
{
    const char *name;
    IMessageBus::ReadStatus status;
    int level;
    const char *record;
};

class ConnectionLoss : public ConnectionTest, public testing::WithParamInterface<LossCase>
{
};

TEST_P(ConnectionLoss, ReaderCleansUpAndTellsTheListenerOnItsThread)
{
    openConnection();
    // An unfinished answer is pending when the link ends. It must not come out as a packet, so the
    // read below gives 2.
    control->push(IMessageBus::RS_OK, "41 0C");
    control->push(GetParam().status);
    ASSERT_TRUE(listener.waitForCalls(1));
    EXPECT_NE(listener.thread, std::this_thread::get_id());
    EXPECT_FALSE(listener.openAtCall);
    EXPECT_FALSE(listener.busOpenAtCall);
    EXPECT_TRUE(TraceCapture::instance().contains(GetParam().level, GetParam().record));

    std::vector<unsigned char> packet;
    EXPECT_EQ(connection->read(packet, 0), 2);
    EXPECT_EQ(connection->write(bytes("ATI\r")), 1);
    // The reader has already cleaned up, so this close() must neither call the listener nor close
    // the bus again.
    connection->close();
    EXPECT_EQ(listener.callCount(), 1);
    EXPECT_EQ(control->closes, 1);
    // The write after the loss was refused before it reached the bus.
    EXPECT_TRUE(control->writes.empty());
}

INSTANTIATE_TEST_SUITE_P(Links, ConnectionLoss,
                         testing::Values(LossCase { "peer_closed", IMessageBus::RS_CLOSED, Obd::LL_DEBUG,
                                                    "Disconnected by server" },
                                         LossCase { "read_failed", IMessageBus::RS_ERROR, Obd::LL_ERROR,
                                                    "Failed to read socket: fake error" }),
                         [](const testing::TestParamInfo<LossCase> &info) { return std::string(info.param.name); });

struct SilenceCase
{
    const char *name;
    // What the adapter answers to each request in turn; null: nothing at all.
    std::vector<const char *> answers;
    // Tells which half of the test runs: the one that waits for the loss or the one that gives it
    // time to happen and expects none.
    bool lost;
};

class ConnectionSilence : public ConnectionTest, public testing::WithParamInterface<SilenceCase>
{
};

// Only a prompt is an answer; a link on which two requests in a row get none for the silence limit is lost.
TEST_P(ConnectionSilence, TwoUnansweredRequestsInARowLoseTheLink)
{
    // The limit is in milliseconds and set before opening. It is shorter than one idle bus read of
    // 500 ms, so the loss is noticed when such a read comes back without data.
    connection->setSilenceLimit(300);
    openConnection();
    for (const char *answer : GetParam().answers) {
        ASSERT_EQ(connection->write(bytes("010C\r")), 0);
        if (answer) {
            control->push(IMessageBus::RS_OK, answer);
            // Makes sure that the answer is credited to this request before the next one is
            // written.
            ASSERT_TRUE(control->waitUntilConsumed());
        }
    }
    if (!GetParam().lost) {
        // Several bus reads beyond the limit.
        EXPECT_FALSE(listener.waitForCalls(1, 2000));
        EXPECT_TRUE(connection->isOpen());
        return;
    }
    ASSERT_TRUE(listener.waitForCalls(1));
    EXPECT_NE(listener.thread, std::this_thread::get_id());
    EXPECT_FALSE(listener.openAtCall);
    EXPECT_FALSE(listener.busOpenAtCall);
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_ERROR, "No answer from the adapter for 300 ms"));
    std::vector<unsigned char> packet;
    EXPECT_EQ(connection->read(packet, 0), 2);
    EXPECT_EQ(connection->write(bytes("010C\r")), 1);
}

// One unanswered request is tolerated however long it takes, and a prompt after the second clears
// the count. SEARCHING... has no prompt and so counts as silence, while NO DATA and UNABLE TO
// CONNECT end in one and count as answers.
INSTANTIATE_TEST_SUITE_P(
        Adapters, ConnectionSilence,
        testing::Values(SilenceCase { "two_requests_unanswered", { nullptr, nullptr }, true },
                        SilenceCase { "bytes_without_a_prompt", { "SEARCHING...\r", "SEARCHING...\r" }, true },
                        SilenceCase { "one_long_request", { nullptr }, false },
                        SilenceCase {
                                "no_data_is_an_answer", { "NO DATA\r\r>", "NO DATA\r\r>", "NO DATA\r\r>" }, false },
                        SilenceCase { "unable_to_connect_is_an_answer",
                                      { "UNABLE TO CONNECT\r\r>", "UNABLE TO CONNECT\r\r>" },
                                      false },
                        SilenceCase { "second_request_answered", { nullptr, "41 0C 1A F8\r\r>" }, false }),
        [](const testing::TestParamInfo<SilenceCase> &info) { return std::string(info.param.name); });

// The second open() reports success without touching the bus or taking the new listener, so only
// the first one hears of the close.
TEST_F(ConnectionTest, OpenWhileOpenKeepsTheFirstListener)
{
    openConnection();
    RecordingListener second;
    EXPECT_EQ(connection->open(&second), 0);
    EXPECT_EQ(control->opens, 1);
    connection->close();
    EXPECT_EQ(listener.callCount(), 1);
    EXPECT_EQ(second.callCount(), 0);
}

// No close() is needed between the loss and the new open(). The packet at the end proves that a
// new reader is running, since the first one ended with the link.
TEST_F(ConnectionTest, OpenAgainAfterALostLinkStartsANewReader)
{
    openConnection();
    control->push(IMessageBus::RS_CLOSED);
    ASSERT_TRUE(listener.waitForCalls(1));
    openConnection();
    control->push(IMessageBus::RS_OK, "OK\r\r>");
    std::vector<unsigned char> packet;
    ASSERT_EQ(connection->read(packet, 10000), 0);
    EXPECT_EQ(text(packet), "OK\r\r>");
    EXPECT_EQ(control->opens, 2);
}

// Gives each status a readable test name. The default branch stands for OS_NO_SOCKET, the one
// remaining value in the list below.
std::string openStatusName(const testing::TestParamInfo<IMessageBus::OpenStatus> &info)
{
    switch (info.param) {
    case IMessageBus::OS_FAILED:
        return "failed";
    case IMessageBus::OS_HOST_DOWN:
        return "host_down";
    case IMessageBus::OS_CONNECTION_REFUSED:
        return "refused";
    default:
        return "no_socket";
    }
}

class ConnectionOpenFailure : public ConnectionTest, public testing::WithParamInterface<IMessageBus::OpenStatus>
{
};

// The caller gets the number of the bus status unchanged, and the same number appears in the
// trace. The connection stays closed, the bus is not read, and a later close() has nobody to tell.
TEST_P(ConnectionOpenFailure, ReturnsTheBusStatusAndStartsNoReader)
{
    control->openStatus = GetParam();
    EXPECT_EQ(connection->open(&listener), static_cast<int>(GetParam()));
    EXPECT_FALSE(connection->isOpen());
    const std::string record = "Failed to connect (" + std::to_string(GetParam()) + "): fake error";
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_ERROR, record));
    std::vector<unsigned char> packet;
    EXPECT_EQ(connection->read(packet, 0), 2);
    EXPECT_EQ(control->readCalls, 0);
    connection->close();
    EXPECT_EQ(listener.callCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ConnectionOpenFailure,
                         testing::Values(IMessageBus::OS_FAILED, IMessageBus::OS_HOST_DOWN,
                                         IMessageBus::OS_CONNECTION_REFUSED, IMessageBus::OS_NO_SOCKET),
                         openStatusName);

class ConnectionWriteFailure : public ConnectionTest, public testing::WithParamInterface<IMessageBus::WriteStatus>
{
};

// Here the loss is found on the writer's thread, so the listener runs inside write() and has
// finished when it returns. A time-out is treated like an error.
TEST_P(ConnectionWriteFailure, ClosesAndTellsTheListenerBeforeReturning)
{
    openConnection();
    control->writeStatus = GetParam();
    EXPECT_EQ(connection->write(bytes("0100\r")), 1);
    EXPECT_EQ(listener.callCount(), 1);
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
    EXPECT_FALSE(connection->isOpen());
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_ERROR, "Failed to write socket: fake error"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, ConnectionWriteFailure,
                         testing::Values(IMessageBus::WS_ERROR, IMessageBus::WS_TIMEOUT),
                         [](const testing::TestParamInfo<IMessageBus::WriteStatus> &info) {
                             return std::string(info.param == IMessageBus::WS_ERROR ? "error" : "timeout");
                         });

// Nothing was lost, so the connection neither leaves a trace record nor passes the bytes to the
// bus.
TEST_F(ConnectionTest, WriteOnAClosedConnectionFailsQuietly)
{
    EXPECT_EQ(connection->write(bytes("ATZ\r")), 1);
    EXPECT_TRUE(TraceCapture::instance().records().empty());
    EXPECT_TRUE(control->writes.empty());
}

TEST_F(ConnectionTest, LoggersSeeEveryWriteAndReadInListOrder)
{
    std::vector<std::string> journal;
    RecordingLogger a("a", &journal);
    RecordingLogger b("b", &journal);
    connection->addLogger(&a);
    connection->addLogger(&b);
    connection->addLogger(&a);
    // The list a, b, a loses its first a and becomes b, a, which is the order expected below. The
    // same logger may therefore be in the list twice, and each removal takes out one entry.
    connection->removeLogger(&a);
    RecordingLogger unknown("x", &journal);
    // Removing a logger that was not added changes nothing.
    connection->removeLogger(&unknown);
    openConnection();
    ASSERT_EQ(connection->write(bytes("ATI\r")), 0);
    control->push(IMessageBus::RS_OK, "ELM327 v1.5\r\r>");
    std::vector<unsigned char> packet;
    ASSERT_EQ(connection->read(packet, 10000), 0);
    const std::vector<std::string> expected
            = { "b wrote ATI\r", "a wrote ATI\r", "b read ELM327 v1.5\r\r>", "a read ELM327 v1.5\r\r>" };
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(control->writes, std::vector<std::string> { "ATI\r" });
}

// Destroying an open connection stops the reader and closes the bus once, but is silent, unlike
// close().
TEST_F(ConnectionTest, DestructionClosesAndDeletesTheBusWithoutTellingTheListener)
{
    openConnection();
    connection.reset();
    EXPECT_TRUE(control->destroyed);
    EXPECT_EQ(control->closes, 1);
    EXPECT_EQ(listener.callCount(), 0);
}

// A read waiting for a packet returns the closed status as soon as the connection closes, not after its
// own time-out.
class ConnectionWakesReaders : public ConnectionTest, public testing::WithParamInterface<bool>
{
};

TEST_P(ConnectionWakesReaders, WaitingReadReturnsClosedAtOnce)
{
    const bool lostLink = GetParam();
    openConnection();
    // Written by the waiting thread and polled by the test. result and waited can be plain
    // variables because they are read only after join().
    std::atomic<long> waiterTid(0);
    int result = -1;
    long long waited = 0;
    std::thread waiter([&] {
        waiterTid = currentTid();
        std::vector<unsigned char> packet;
        const Clock::time_point start = Clock::now();
        result = connection->read(packet, 60000);
        waited = millisecondsSince(start);
    });
    // The end of the link must meet a read that is already asleep. Without this wait the close
    // could come first, and the read would return 2 without having waited.
    ASSERT_TRUE(waitFor([&] { return waiterTid != 0 && threadBlocked(waiterTid); }));
    if (lostLink)
        control->push(IMessageBus::RS_CLOSED);
    else
        connection->close();
    waiter.join();
    EXPECT_EQ(result, 2);
    // Far below the read's own 60 seconds, so a read that slept to its time-out would fail, yet
    // generous for a slow machine.
    EXPECT_LT(waited, 10000);
}

INSTANTIATE_TEST_SUITE_P(Ends, ConnectionWakesReaders, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "lost_link" : "close");
                         });

// Two threads close the same connection at once, and one clean-up must result. Six rounds give the
// race several chances and show that the connection can be opened again after each.
TEST_F(ConnectionTest, ConcurrentClosesCleanUpOnce)
{
    for (int round = 0; round < 6; ++round) {
        openConnection();
        std::atomic<int> ready(0);
        auto closer = [&] {
            ++ready;
            // Both threads spin until the other has arrived, so that the two close() calls start
            // nearly together.
            while (ready < 2)
                std::this_thread::yield();
            connection->close();
        };
        std::thread a(closer);
        std::thread b(closer);
        a.join();
        b.join();
        // The listener's count runs on over the rounds, so one more per round means one notice for
        // two closes.
        ASSERT_EQ(listener.callCount(), round + 1);
    }
    EXPECT_EQ(control->closes, 6);
}

// The reader's clean-up after a failed read must not close the bus under a write that is in progress.
TEST_F(ConnectionTest, CleanUpWaitsForAWriteInProgress)
{
    openConnection();
    // Set before the writer starts, so that its write is certain to be held.
    control->holdWrites = true;
    int written = -1;
    std::thread writer([&] { written = connection->write(bytes("0100\r")); });
    {
        std::unique_lock<std::mutex> lock(control->mutex);
        // The write must be inside the bus before the read fails; otherwise it could find a closed
        // connection and there would be nothing to wait for.
        ASSERT_TRUE(control->changed.wait_for(lock, std::chrono::seconds(10), [&] { return control->writing; }));
    }
    control->push(IMessageBus::RS_ERROR);
    // The connection reports itself closed while the bus is still in use by the write, so closing
    // the bus is a later step.
    ASSERT_TRUE(waitFor([&] { return !connection->isOpen(); }));
    const long reader = control->readerTid;
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(control->mutex);
        // Waits for either outcome: the bus was closed under the write, or the reader has gone to
        // sleep waiting for it. Releasing the write earlier could hide a wrong close.
        return control->closedDuringWrite || threadBlocked(reader);
    }));
    control->releaseWrites();
    writer.join();
    ASSERT_TRUE(listener.waitForCalls(1));
    EXPECT_FALSE(control->closedDuringWrite);
    // The held write was accepted before the link was given up, so it still counts as a success.
    EXPECT_EQ(written, 0);
    EXPECT_EQ(control->closes, 1);
}

TEST_F(ConnectionTest, PacketWithoutTerminatorIsDroppedAtTheBound)
{
    openConnection();
    const std::string chunk(256, 'A');
    // The division rounds down, so one chunk more is the smallest number that exceeds the bound. A
    // bound of 1024 would give 4 + 1 = 5 chunks, or 1280 bytes.
    const std::size_t chunks = Obd::Connection::maxPacketBytes / chunk.size() + 1;
    for (std::size_t i = 0; i < chunks; ++i)
        control->push(IMessageBus::RS_OK, chunk);
    control->push(IMessageBus::RS_OK, "OK\r\r>");
    std::vector<unsigned char> packet;
    ASSERT_EQ(connection->read(packet, 20000), 0);
    EXPECT_EQ(text(packet), "OK\r\r>");
    // The record names the total of all chunks, so the one that crosses the bound is dropped
    // together with the rest and the next packet starts clean.
    const std::string record
            = "Packet buffer overflow: dropped " + std::to_string(chunks * chunk.size()) + " bytes without terminator";
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_WARN, record));
}

// Each connection whose link ends by itself leaves its finished reader to be reclaimed; none is leaked.
TEST_F(ConnectionTest, LostLinksLeaveNoThreadsBehind)
{
    // Mapped memory is measured because a finished thread that nobody joins keeps its stack
    // mapped, which makes leaked readers visible here.
    const long before = virtualMemoryKiB();
    for (int i = 0; i < 100; ++i) {
        openConnection();
        control->push(IMessageBus::RS_CLOSED);
        ASSERT_TRUE(listener.waitForCalls(i + 1));
    }
    for (int i = 0; i < 100; ++i) {
        // The first loop reopens one connection after each loss; this one destroys a connection
        // whose link was lost, where the destructor has to reclaim the reader.
        auto busControl = std::make_shared<BusControl>();
        // Declared before the connection, so it is still there if the reader is finishing its call
        // when the scope ends.
        RecordingListener lost;
        Obd::Connection shortLived(new FakeBus(busControl));
        ASSERT_EQ(shortLived.open(&lost), 0);
        busControl->push(IMessageBus::RS_CLOSED);
        ASSERT_TRUE(lost.waitForCalls(1));
    }
    const long growthMiB = (virtualMemoryKiB() - before) / 1024;
    EXPECT_LT(growthMiB, 256) << "200 lost links left " << growthMiB << " MiB mapped";
}

// A null listener is allowed. The adapter echoes the command, so the packet holds ATI as well as
// the answer, up to the first prompt.
TEST(ConnectionOverSimulator, CommandAndAnswerRoundTrip)
{
    VelomirTest::ElmSimulator simulator;
    Obd::Connection connection(simulator.createBus());
    connection.setTerminator('>');
    ASSERT_EQ(connection.open(nullptr), 0);
    ASSERT_EQ(connection.write(bytes("ATI\r")), 0);
    std::vector<unsigned char> packet;
    ASSERT_EQ(connection.read(packet, 10000), 0);
    EXPECT_EQ(text(packet), "ATI\r\nELM327 v1.5\r\n\r\n>");
    EXPECT_EQ(simulator.commands(), std::vector<std::string> { "ATI" });
    connection.close();
}

// An adapter that floods the link with prompts while nobody asks: the connection keeps only the newest packets,
// gives the memory back, and the next command still gets its own answer.
TEST(ConnectionOverSimulator, FloodKeepsTheNewestPacketsInBoundedMemory)
{
    // The waits and warnings below must come from this connection and not from an earlier test.
    TraceCapture::instance().clear();
    VelomirTest::ElmSimulator simulator;
    Obd::Connection connection(simulator.createBus());
    connection.setTerminator('>');
    ASSERT_EQ(connection.open(nullptr), 0);
    // The heap baseline is taken after the reader has started, so the cost of its start is not
    // counted as growth.
    ASSERT_TRUE(TraceCapture::instance().waitFor(Obd::LL_DEBUG, "Read task started"));
    const long long before = VelomirTest::heapBytesInUse();

    const std::size_t flooded = 200000;
    simulator.flood("41 0C 1A F8\r\r>", flooded - 1);
    // The final packet differs from the others, so the check below can tell that the queue dropped
    // old packets and not new ones.
    simulator.flood("41 0D 32\r\r>", 1);
    ASSERT_TRUE(simulator.waitForReplies(flooded, 60000));
    const long long grown = VelomirTest::heapBytesInUse() - before;
    // The flood is about 2.8 million bytes of text, 14 for nearly every packet, so a queue that
    // kept it all could not stay under one MiB.
    EXPECT_LT(grown, 1024 * 1024) << flooded << " packets left " << grown << " bytes";

    std::size_t kept = 0;
    std::string newest;
    std::vector<unsigned char> packet;
    while (connection.read(packet, 0) == 0) {
        ++kept;
        newest = text(packet);
    }
    EXPECT_EQ(kept, Obd::Connection::maxQueuedPackets);
    EXPECT_EQ(newest, "41 0D 32\r\r>");
    const std::vector<std::string> warnings = TraceCapture::instance().messages(Obd::LL_WARN);
    ASSERT_FALSE(warnings.empty());
    // Finding the text at position 0 makes this a test of how the message begins; the rest of it
    // varies.
    EXPECT_EQ(warnings.front().rfind("Packet queue overflow: oldest packet dropped (", 0), 0u) << warnings.front();
    // Nearly 200000 packets were dropped, so the warnings must be thinned out and not written once
    // per packet.
    EXPECT_LT(warnings.size(), 30u);
    // Swapping with an empty vector releases the capacity too, which clear() would keep and which
    // would then count as heap in use.
    std::vector<unsigned char>().swap(packet);
    // With the queue read empty, its memory must be returned as well, not kept for the next flood.
    EXPECT_LT(VelomirTest::heapBytesInUse() - before, 64 * 1024);

    ASSERT_EQ(connection.write(bytes("ATI\r")), 0);
    ASSERT_EQ(connection.read(packet, 10000), 0);
    EXPECT_EQ(text(packet), "ATI\r\nELM327 v1.5\r\n\r\n>");
    connection.close();
}
