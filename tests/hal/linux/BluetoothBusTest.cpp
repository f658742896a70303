/*
 * Runs the Bluetooth bus without Bluetooth hardware, first by itself, then over a local socket
 * pair, and last underneath a Connection. A subclass replaces the two steps that create and
 * connect the socket, so that opening, reading, writing, closing and the mapping of errors are the
 * bus's own. The test plays the adapter on the other end of the pair. Once the socket has been
 * handed out, closing it is the bus's job, and several tests check that the descriptor is really
 * gone.
 */
#include "hal/linux/BluetoothBus.h"
#include "libobd/Connection.h"
#include "libobd/LogLevel.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Obd::BluetoothBus;
using Obd::IMessageBus;
using VelomirTest::millisecondsSince;
using VelomirTest::text;

namespace {

using Clock = std::chrono::steady_clock;

// F_GETFD changes nothing and fails on a closed descriptor. The number can be given out again by a
// later open, so ask right after the close in question.
bool descriptorOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// The Bluetooth bus with one end of a local stream socket pair in place of the RFCOMM socket, so that its own
// open, read, write and close logic runs on a machine without an RFCOMM stack. The test holds the other end.
class SocketPairBus : public BluetoothBus
{
public:
    // connectError: the errno the connect step fails with, 0 for success.
    explicit SocketPairBus(int connectError = 0, int socketError = 0)
        : connectError_(connectError)
        , socketError_(socketError)
    {
        int pair[2];
        // If the pair cannot be made, both ends stay -1 and createSocket hands out -1, so open has
        // no valid socket to work on.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            busEnd_ = pair[0];
            peer = pair[1];
        }
    }

    ~SocketPairBus() override
    {
        if (peer >= 0)
            ::close(peer);
        // An end that was never handed out still belongs to this object. After createSocket the
        // bus closes it, and a second close here could hit a descriptor that has since reused the
        // number.
        if (!taken_ && busEnd_ >= 0)
            ::close(busEnd_);
    }

    // A test that closes this end itself sets it to -1, so that the destructor leaves it alone.
    int peer = -1;
    int busEnd() const { return busEnd_; }
    // Stays zeroed until the connect step runs, then holds the address the bus passed to it.
    struct sockaddr_rc connectedTo = {};

protected:
    int createSocket() override
    {
        if (socketError_) {
            // Errno is set right before the return, as a failing system call leaves it, so the bus
            // can turn it into its error text.
            errno = socketError_;
            return -1;
        }
        // From here on the bus owns the descriptor. The same number would be returned again by a
        // later call, so an object is good for one successful open.
        taken_ = true;
        return busEnd_;
    }

    int connectSocket(int, const struct sockaddr_rc &address) override
    {
        connectedTo = address;
        if (connectError_) {
            errno = connectError_;
            return -1;
        }
        // A socket pair is connected from the start, so success needs no further step.
        return 0;
    }

private:
    int connectError_;
    int socketError_;
    int busEnd_ = -1;
    bool taken_ = false;
};

} // namespace

TEST(BluetoothBus, InitStoresTheAddressInBluezOrderAndTheLowByteOfTheChannel)
{
    BluetoothBus bus;
    EXPECT_TRUE(bus.init("00:1D:A5:68:98:8B", 0x1101));
    const struct sockaddr_rc &address = bus.address();
    EXPECT_EQ(address.rc_family, AF_BLUETOOTH);
    // The low byte of 0x1101 is 0x01, hence channel 1.
    EXPECT_EQ(address.rc_channel, 1);
    // BlueZ keeps the last written pair first, so 8B leads and 00 comes last.
    const unsigned char expected[6] = { 0x8B, 0x98, 0x68, 0xA5, 0x1D, 0x00 };
    EXPECT_EQ(std::memcmp(address.rc_bdaddr.b, expected, sizeof(expected)), 0);

    BluetoothBus other;
    EXPECT_TRUE(other.init("00:1D:A5:68:98:8B", 3));
    EXPECT_EQ(other.address().rc_channel, 3);
}

TEST(BluetoothBus, CloseOfANeverOpenedBusSucceeds)
{
    BluetoothBus bus;
    EXPECT_TRUE(bus.close());
}

// This kernel has no RFCOMM sockets; elsewhere nobody answers at the all-zero address. Either way open fails
// with a clear status and the connection writes it with the system's text.
TEST(BluetoothBus, OpenWithoutAnAdapterFailsClearly)
{
    // The capture is shared by the tests of this binary; clearing it keeps a record of an earlier
    // test from matching.
    VelomirTest::TraceCapture::instance().clear();
    BluetoothBus *bus = new BluetoothBus();
    bus->init("00:00:00:00:00:00", 1);
    Obd::Connection connection(bus);
    const int status = connection.open(nullptr);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(connection.isOpen());
    // Which status comes back depends on the machine, so the expected record is built from the one
    // returned.
    const std::string record = "Failed to connect (" + std::to_string(status) + "): " + bus->errorString();
    EXPECT_TRUE(VelomirTest::TraceCapture::instance().contains(Obd::LL_ERROR, record));
    if (status == IMessageBus::OS_NO_SOCKET) {
        EXPECT_EQ(bus->errorString(), std::strerror(EAFNOSUPPORT));
    }
}

TEST(BluetoothBus, SocketFailureGivesNoSocket)
{
    SocketPairBus bus(0, EAFNOSUPPORT);
    EXPECT_EQ(bus.open(), IMessageBus::OS_NO_SOCKET);
    EXPECT_EQ(bus.errorString(), std::strerror(EAFNOSUPPORT));
}

// The name becomes the end of the test's name, so it may hold just letters, digits and underscores
// and must be unique in the list.
struct ConnectCase
{
    const char *name;
    int error;
    IMessageBus::OpenStatus status;
};

class BluetoothConnectFailure : public testing::TestWithParam<ConnectCase>
{
};

TEST_P(BluetoothConnectFailure, MapsTheErrorAndClosesTheSocket)
{
    SocketPairBus bus(GetParam().error);
    ASSERT_TRUE(bus.init("00:1D:A5:68:98:8B", 0x1101));
    EXPECT_EQ(bus.open(), GetParam().status);
    EXPECT_EQ(bus.errorString(), std::strerror(GetParam().error));
    // Checked before close() is called: open itself has to release the socket when the connect
    // fails.
    EXPECT_FALSE(descriptorOpen(bus.busEnd()));
    EXPECT_EQ(bus.connectedTo.rc_channel, 1);
    EXPECT_TRUE(bus.close());
}

// The first two errors have a status of their own; the last two show that others fall back to
// OS_FAILED.
INSTANTIATE_TEST_SUITE_P(Errors, BluetoothConnectFailure,
                         testing::Values(ConnectCase { "adapter_switched_off", EHOSTDOWN, IMessageBus::OS_HOST_DOWN },
                                         ConnectCase { "refused", ECONNREFUSED, IMessageBus::OS_CONNECTION_REFUSED },
                                         ConnectCase { "timed_out", ETIMEDOUT, IMessageBus::OS_FAILED },
                                         ConnectCase { "busy", EBUSY, IMessageBus::OS_FAILED }),
                         [](const testing::TestParamInfo<ConnectCase> &info) { return std::string(info.param.name); });

class BluetoothBusOverSocketPair : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the bodies can rely on an
        // open bus.
        ASSERT_TRUE(bus.init("00:1D:A5:68:98:8B", 0x1101));
        ASSERT_EQ(bus.open(), IMessageBus::OS_OK);
    }

    SocketPairBus bus;
};

TEST_F(BluetoothBusOverSocketPair, CarriesBytesBothWays)
{
    const std::string command = "ATI\r";
    EXPECT_EQ(bus.write(std::vector<unsigned char>(command.begin(), command.end())), IMessageBus::WS_OK);
    // The zeroed rest of the buffer ends the string after the four bytes received.
    char received[16] = {};
    EXPECT_EQ(::recv(bus.peer, received, sizeof(received), 0), 4);
    EXPECT_EQ(std::string(received), "ATI\r");

    const std::string answer = "ELM327 v1.5\r\r>";
    ASSERT_EQ(::send(bus.peer, answer.data(), answer.size(), 0), static_cast<ssize_t>(answer.size()));
    // The byte already in the vector shows that read appends and does not replace.
    std::vector<unsigned char> data = { '#' };
    ASSERT_EQ(bus.read(data), IMessageBus::RS_OK);
    EXPECT_EQ(text(data), "#ELM327 v1.5\r\r>");
    EXPECT_EQ(bus.write(std::vector<unsigned char>()), IMessageBus::WS_OK);
}

TEST_F(BluetoothBusOverSocketPair, ReadHandsOverAtMost256Bytes)
{
    const std::string block(300, 'x');
    ASSERT_EQ(::send(bus.peer, block.data(), block.size(), 0), 300);
    std::vector<unsigned char> data;
    ASSERT_EQ(bus.read(data), IMessageBus::RS_OK);
    EXPECT_EQ(data.size(), 256u);
    ASSERT_EQ(bus.read(data), IMessageBus::RS_OK);
    // The second read adds the remaining 44 bytes to the 256 already there; nothing of the block
    // is lost in between.
    EXPECT_EQ(data.size(), 300u);
}

TEST_F(BluetoothBusOverSocketPair, QuietLinkGivesNoDataThroughTheReceiveTimeout)
{
    std::vector<unsigned char> data;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(bus.read(data), IMessageBus::RS_NO_DATA);
    const long long took = millisecondsSince(start);
    // The lower bound allows for a timer that fires a little early, the upper one for a busy
    // machine.
    EXPECT_GE(took, 450);
    EXPECT_LT(took, 5000);
    EXPECT_TRUE(data.empty());
}

TEST_F(BluetoothBusOverSocketPair, AdapterClosingTheLinkGivesClosed)
{
    ::close(bus.peer);
    bus.peer = -1;
    std::vector<unsigned char> data;
    EXPECT_EQ(bus.read(data), IMessageBus::RS_CLOSED);
}

// Without MSG_NOSIGNAL this write would raise SIGPIPE and end the test binary.
TEST_F(BluetoothBusOverSocketPair, WriteToAClosedLinkFailsWithoutSignal)
{
    ::close(bus.peer);
    bus.peer = -1;
    EXPECT_EQ(bus.write(std::vector<unsigned char>(8, 'A')), IMessageBus::WS_ERROR);
    EXPECT_EQ(bus.errorString(), std::strerror(EPIPE));
}

TEST_F(BluetoothBusOverSocketPair, CloseReleasesTheSocket)
{
    EXPECT_TRUE(bus.close());
    EXPECT_FALSE(descriptorOpen(bus.busEnd()));
    // The second close must find nothing left to release; a bus that kept the old number would try
    // to close it again.
    EXPECT_TRUE(bus.close());
}

TEST(BluetoothBusWithConnection, ConnectionReadsPacketsFromTheLink)
{
    SocketPairBus *bus = new SocketPairBus();
    const int peer = bus->peer;
    // Taking the peer out of the bus leaves closing it to the test, whatever becomes of the bus
    // when the connection ends.
    bus->peer = -1;
    bus->init("00:1D:A5:68:98:8B", 1);
    Obd::Connection connection(bus);
    // Set before reading, since it marks where a packet ends. The packet keeps the terminator, so
    // it equals the whole answer.
    connection.setTerminator('>');
    ASSERT_EQ(connection.open(nullptr), 0);
    const std::string answer = "41 0C 1A F8\r\r>";
    ASSERT_EQ(::send(peer, answer.data(), answer.size(), 0), static_cast<ssize_t>(answer.size()));
    std::vector<unsigned char> packet;
    ASSERT_EQ(connection.read(packet, 10000), 0);
    EXPECT_EQ(text(packet), answer);
    connection.close();
    ::close(peer);
}
