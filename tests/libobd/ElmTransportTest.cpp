/*
 * Checks how ElmTransport turns commands into writes and packets into answers, without an adapter
 * or any real waiting. FakeConnection stands in for the link: a test queues packets or sets a
 * result, calls one transport function, then looks at the recorded writes, the requested time-outs
 * and the captured log. The log capture is one shared instance, so the fixture empties it before
 * each test.
 */
#include "libobd/ElmTransport.h"
#include "libobd/LogLevel.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace std::string_literals;
using VelomirTest::bytes;
using VelomirTest::text;
using VelomirTest::TraceCapture;

namespace {

// A connection that hands out queued packets at once and records what is written; reads wait for nothing.
class FakeConnection : public Obd::IConnection
{
public:
    int open(Obd::IDisconnectListener *) override
    {
        open_ = true;
        return 0;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int write(const std::vector<unsigned char> &data) override
    {
        writes.push_back(text(data));
        return writeResult;
    }
    // The time-out is recorded before anything can fail, so refused and empty reads are listed
    // too. Results are 0 for a packet, 1 for an empty queue and 2 when closed; on 1 and 2 the
    // caller's packet stays untouched.
    int read(std::vector<unsigned char> &packet, unsigned int timeoutMs) override
    {
        reads.push_back(timeoutMs);
        if (!open_)
            return 2;
        if (packets.empty())
            return 1;
        packet = bytes(packets.front());
        packets.pop_front();
        return 0;
    }
    void setTerminator(unsigned char) override { }
    std::string errorString() const override { return std::string(); }
    void addLogger(Obd::ILogger *) override { }
    void removeLogger(Obd::ILogger *) override { }

    std::deque<std::string> packets;
    std::vector<std::string> writes;
    std::vector<unsigned int> reads;
    // Returned by write() after the data has been recorded, so a failed write still shows up in
    // writes.
    int writeResult = 0;

private:
    bool open_ = true;
};

class ElmTransportTest : public testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }

    FakeConnection connection;
};

} // namespace

TEST_F(ElmTransportTest, SendDrainsOneStalePacketThenWritesTheCommandAndACarriageReturn)
{
    // Two packets are queued to show that only one is drained: the first is logged and dropped,
    // the second must still be there at the end.
    connection.packets = { "41 0C 1A F8\r\r>", "OK\r\r>" };
    EXPECT_EQ(Obd::ElmTransport::send(&connection, bytes("0100")), 0);
    EXPECT_EQ(connection.writes, std::vector<std::string> { "0100\r" });
    // A time-out of 0 makes the drain a mere poll, so sending never waits for stale data.
    EXPECT_EQ(connection.reads, std::vector<unsigned int> { 0 });
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_DEBUG, "Payload data discarded: 41 0C 1A F8\r\r>"));
    EXPECT_EQ(connection.packets.size(), 1u);
}

TEST_F(ElmTransportTest, SendWithNothingStaleLogsNothing)
{
    // An empty command still goes out as a lone carriage return, and the empty queue met by the
    // drain is not logged.
    EXPECT_EQ(Obd::ElmTransport::send(&connection, std::vector<unsigned char>()), 0);
    EXPECT_EQ(connection.writes, std::vector<std::string> { "\r" });
    EXPECT_TRUE(TraceCapture::instance().records().empty());
}

TEST_F(ElmTransportTest, FailedWriteIsReported)
{
    connection.writeResult = 1;
    EXPECT_EQ(Obd::ElmTransport::send(&connection, bytes("ATZ")), 1);
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_ERROR, "Failed to send data"));
}

namespace {

struct ReceiveCase
{
    const char *name;
    int (*receive)(Obd::IConnection *, std::vector<unsigned char> &, unsigned int);
    const char *answer;
};

class ElmReceive : public ElmTransportTest, public testing::WithParamInterface<ReceiveCase>
{
};

} // namespace

TEST_P(ElmReceive, RemovesNulAndPromptWhereverTheyStand)
{
    // The s suffix keeps the embedded NULs; as a plain C string the packet would end at its very
    // first character.
    connection.packets = { "\0SEARCHING...\r\n41 00 BE 3F\0\r\n41 00 80 00\r41 0D 4A\n\r\n>"s };
    std::vector<unsigned char> data;
    EXPECT_EQ(GetParam().receive(&connection, data, 500), 0);
    EXPECT_EQ(text(data), GetParam().answer);
    EXPECT_EQ(connection.reads, std::vector<unsigned int> { 500 });
}

// Without line ends the rows run together, as in "3F41"; with them each CR and LF stays exactly
// where it was.
INSTANTIATE_TEST_SUITE_P(Forms, ElmReceive,
                         testing::Values(ReceiveCase { "line_ends_removed", &Obd::ElmTransport::receive,
                                                       "SEARCHING...41 00 BE 3F41 00 80 0041 0D 4A" },
                                         ReceiveCase { "line_ends_kept", &Obd::ElmTransport::receiveWithLineEnds,
                                                       "SEARCHING...\r\n41 00 BE 3F\r\n41 00 80 00\r41 0D 4A\n\r\n" }),
                         [](const testing::TestParamInfo<ReceiveCase> &info) { return std::string(info.param.name); });

TEST_F(ElmTransportTest, TimeOutIsReportedAndLeavesTheDataAlone)
{
    std::vector<unsigned char> data = bytes("earlier");
    EXPECT_EQ(Obd::ElmTransport::receive(&connection, data, 300), 1);
    EXPECT_EQ(text(data), "earlier");
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_ERROR, "Connection timeout: 300 ms"));
}

// The fake's read gives 1 here just as in the time-out test; only the time-out of 0 turns it into
// success.
TEST_F(ElmTransportTest, PollThatFindsNothingIsNoFailure)
{
    std::vector<unsigned char> data = bytes("earlier");
    EXPECT_EQ(Obd::ElmTransport::receive(&connection, data, 0), 0);
    EXPECT_EQ(text(data), "earlier");
    EXPECT_TRUE(TraceCapture::instance().records().empty());
}

TEST_F(ElmTransportTest, ClosedConnectionIsReported)
{
    connection.close();
    std::vector<unsigned char> data;
    EXPECT_EQ(Obd::ElmTransport::receive(&connection, data, 300), 2);
    EXPECT_TRUE(TraceCapture::instance().contains(Obd::LL_ERROR, "Failed to receive data"));
}
