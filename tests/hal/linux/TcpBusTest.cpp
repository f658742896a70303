/*
 * Drives the TCP bus against real loopback sockets and checks its statuses, error texts and time
 * limits. A Listener supplies a port and the accepted socket on which the test plays the adapter;
 * small helpers send, receive, reset the link or look up the bus's own descriptor. The fixture
 * gives each of its tests a fresh listener and bus, and connectBus joins the two before bytes
 * flow. Other tests break one step on purpose, such as the host name, the connect or the peer. The
 * last ones put a Connection on top and check whole packets and the error record.
 */
#include "hal/linux/TcpBus.h"
#include "libobd/Connection.h"
#include "libobd/LogLevel.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Obd::IMessageBus;
using Obd::TcpBus;
using VelomirTest::millisecondsSince;
using VelomirTest::text;

namespace {

using Clock = std::chrono::steady_clock;

// A listening socket on 127.0.0.1 with an ephemeral port; the test plays the adapter on what it accepts.
class Listener
{
public:
    explicit Listener(int backlog = 4)
    {
        // The zeroed address asks for port 0, for which the kernel picks a free port at bind. Its
        // number is known only afterwards, so getsockname has to follow before the port is stored.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(fd_, reinterpret_cast<struct sockaddr *>(&address), sizeof(address));
        ::listen(fd_, backlog);
        ::getsockname(fd_, reinterpret_cast<struct sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
    }

    ~Listener()
    {
        for (int fd : accepted_)
            ::close(fd);
        ::close(fd_);
    }

    unsigned short port() const { return port_; }

    // The next connection, or -1 when none comes within timeoutMs.
    int accept(int timeoutMs = 10000)
    {
        // Waiting with poll first turns a missing connection into -1, where a bare accept would
        // hang the test binary.
        struct pollfd entry = { fd_, POLLIN, 0 };
        if (::poll(&entry, 1, timeoutMs) != 1)
            return -1;
        const int fd = ::accept(fd_, nullptr, nullptr);
        if (fd >= 0)
            accepted_.push_back(fd);
        return fd;
    }

private:
    int fd_;
    unsigned short port_;
    std::vector<int> accepted_;
};

void sendText(int fd, const std::string &data)
{
    // ASSERT leaves just this helper, not the calling test. It also needs a function that returns
    // void, so a result cannot be added here without changing the check.
    ASSERT_EQ(::send(fd, data.data(), data.size(), MSG_NOSIGNAL), static_cast<ssize_t>(data.size()));
}

// TCP may split the data, so pieces are collected until size bytes are there. The result is
// shorter when the peer closes or a wait of ten seconds runs out, and can be longer, as each recv
// takes up to 512 bytes.
std::string receiveText(int fd, std::size_t size)
{
    std::string out;
    while (out.size() < size) {
        char buffer[512];
        struct pollfd entry = { fd, POLLIN, 0 };
        if (::poll(&entry, 1, 10000) != 1)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

void resetConnection(int fd)
{
    // Lingering switched on with a time of zero makes close drop the connection with a RST instead
    // of the usual FIN.
    struct linger hard = { 1, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    ::close(fd);
}

// The descriptor of this process whose socket is the other end of peer: the bus's own, which it keeps to itself.
int socketFacing(int peer)
{
    struct sockaddr_in remote = {};
    socklen_t length = sizeof(remote);
    // The remote address of the accepted socket is the local address of the bus's socket, so this
    // gives the address and port to search for.
    if (::getpeername(peer, reinterpret_cast<struct sockaddr *>(&remote), &length) != 0)
        return -1;
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    int found = -1;
    while (const struct dirent *entry = ::readdir(descriptors)) {
        // The entries "." and ".." turn into 0 here, which does no harm: a descriptor counts only
        // if its own local address matches.
        const int fd = std::atoi(entry->d_name);
        struct sockaddr_in local = {};
        // Set again on each round, because getsockname overwrites it with the length it found.
        length = sizeof(local);
        if (fd != peer && ::getsockname(fd, reinterpret_cast<struct sockaddr *>(&local), &length) == 0
            && local.sin_family == AF_INET && local.sin_port == remote.sin_port
            && local.sin_addr.s_addr == remote.sin_addr.s_addr)
            found = fd;
    }
    ::closedir(descriptors);
    return found;
}

int tcpOption(int fd, int level, int name)
{
    // Stays -1 if the option cannot be read, which fails the checks on the result.
    int value = -1;
    socklen_t length = sizeof(value);
    ::getsockopt(fd, level, name, &value, &length);
    return value;
}

class TcpBusTest : public testing::Test
{
protected:
    // The bus connected to the listener, and the listener's side of it.
    void connectBus()
    {
        ASSERT_TRUE(bus.init("127.0.0.1", listener.port()));
        // The kernel completes the connect from the listener's queue, so open returns before
        // accept is called and one thread can play both sides.
        ASSERT_EQ(bus.open(), IMessageBus::OS_OK);
        peer = listener.accept();
        ASSERT_GE(peer, 0);
    }

    // Declared before the bus, so it is destroyed after it.
    Listener listener;
    TcpBus bus;
    int peer = -1;
};

} // namespace

TEST_F(TcpBusTest, CarriesBytesBothWays)
{
    connectBus();
    const std::vector<unsigned char> command = { 'A', 'T', 'Z', '\r' };
    EXPECT_EQ(bus.write(command), IMessageBus::WS_OK);
    EXPECT_EQ(receiveText(peer, 4), "ATZ\r");
    sendText(peer, "ELM327 v1.5\r\r>");
    std::vector<unsigned char> data;
    ASSERT_EQ(bus.read(data), IMessageBus::RS_OK);
    EXPECT_EQ(text(data), "ELM327 v1.5\r\r>");
    EXPECT_EQ(bus.write(std::vector<unsigned char>()), IMessageBus::WS_OK);
    EXPECT_TRUE(bus.close());
}

TEST_F(TcpBusTest, ReadHandsOverAtMost256BytesAppendedToWhatIsThere)
{
    connectBus();
    sendText(peer, std::string(300, 'x'));
    // Two bytes are there already and 256 are added, which makes 258. The other 44 of the 300 wait
    // in the socket for the next read.
    std::vector<unsigned char> data = { 'a', 'b' };
    ASSERT_EQ(bus.read(data), IMessageBus::RS_OK);
    EXPECT_EQ(data.size(), 258u);
    EXPECT_EQ(text(data).substr(0, 3), "abx");
    std::vector<unsigned char> rest;
    ASSERT_EQ(bus.read(rest), IMessageBus::RS_OK);
    EXPECT_EQ(rest.size(), 44u);
}

TEST_F(TcpBusTest, QuietLinkGivesNoDataAfterAboutHalfASecond)
{
    connectBus();
    std::vector<unsigned char> data = { 'k' };
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(bus.read(data), IMessageBus::RS_NO_DATA);
    EXPECT_GE(millisecondsSince(start), 450);
    // A read that times out must leave the caller's bytes as they were.
    EXPECT_EQ(text(data), "k");
}

// Shutting down the sending side alone delivers the end of the stream, while the descriptor stays
// open for the listener to close.
TEST_F(TcpBusTest, PeerCloseGivesClosed)
{
    connectBus();
    ::shutdown(peer, SHUT_WR);
    std::vector<unsigned char> data;
    EXPECT_EQ(bus.read(data), IMessageBus::RS_CLOSED);
}

TEST_F(TcpBusTest, PeerResetGivesReadError)
{
    connectBus();
    resetConnection(peer);
    std::vector<unsigned char> data;
    // A reset is a failure with an error text, unlike the orderly end of the stream, which gives
    // RS_CLOSED.
    EXPECT_EQ(bus.read(data), IMessageBus::RS_ERROR);
    EXPECT_EQ(bus.errorString(), std::strerror(ECONNRESET));
}

// A write to a link the peer has reset fails; without MSG_NOSIGNAL SIGPIPE would end this test binary.
// A peer that loses power sends neither FIN nor RST; the kernel's keep-alive probes must find it soon, not after
// the two hours a socket waits by default.
TEST_F(TcpBusTest, KeepAliveFindsADeadPeerWithinHalfAMinute)
{
    connectBus();
    // The options belong to the bus's own socket; the accepted one has its own settings and would
    // show nothing about them.
    const int fd = socketFacing(peer);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(tcpOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    const int idle = tcpOption(fd, IPPROTO_TCP, TCP_KEEPIDLE);
    const int interval = tcpOption(fd, IPPROTO_TCP, TCP_KEEPINTVL);
    const int probes = tcpOption(fd, IPPROTO_TCP, TCP_KEEPCNT);
    EXPECT_GT(idle, 0);
    EXPECT_GT(interval, 0);
    EXPECT_GT(probes, 0);
    // The first probe goes out after the idle time, and the link is given up once the probes have
    // gone unanswered. With 10 s idle and 4 probes 5 s apart, for example, that makes 10 + 4 * 5 =
    // 30 s, just within the limit.
    EXPECT_LE(idle + interval * probes, 30) << idle << " s idle, " << probes << " probes " << interval << " s apart";
}

TEST_F(TcpBusTest, WriteToAResetLinkFailsWithoutSignal)
{
    connectBus();
    resetConnection(peer);
    const std::vector<unsigned char> command(64, 'A');
    IMessageBus::WriteStatus status = IMessageBus::WS_OK;
    // A write can still be taken by the kernel before the reset has been processed, so it is
    // repeated up to ten times and stops at the first status other than OK.
    for (int i = 0; i < 10 && status == IMessageBus::WS_OK; ++i)
        status = bus.write(command);
    EXPECT_EQ(status, IMessageBus::WS_ERROR);
}

TEST_F(TcpBusTest, WriteThatCannotGoOutTimesOut)
{
    connectBus();
    // The peer never reads: kernel buffers fill and the write's half second runs out.
    const std::vector<unsigned char> block(64 * 1024 * 1024, 'A');
    // The 64 MiB are meant to exceed what the socket buffers of both ends take together, so part
    // of the block is left over when they are full.
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(bus.write(block), IMessageBus::WS_TIMEOUT);
    EXPECT_LT(millisecondsSince(start), 5000);
    EXPECT_EQ(bus.errorString(), std::strerror(ETIMEDOUT));
}

TEST_F(TcpBusTest, RefusedConnectLeavesTheBusClosed)
{
    unsigned short port;
    {
        // A listener that has come and gone leaves a port number on which nobody listens, so the
        // connect is refused at once.
        Listener gone;
        port = gone.port();
    }
    ASSERT_TRUE(bus.init("127.0.0.1", port));
    EXPECT_EQ(bus.open(), IMessageBus::OS_CONNECTION_REFUSED);
    EXPECT_EQ(bus.errorString(), std::strerror(ECONNREFUSED));
    EXPECT_TRUE(bus.close());
    // The same bus is used again: a failed open must leave nothing behind that blocks a new
    // address and a second try.
    ASSERT_TRUE(bus.init("127.0.0.1", listener.port()));
    EXPECT_EQ(bus.open(), IMessageBus::OS_OK);
}

TEST_F(TcpBusTest, CloseOfANeverOpenedBusSucceeds)
{
    EXPECT_TRUE(bus.close());
}

TEST_F(TcpBusTest, PortKeepsItsLow16Bits)
{
    // With port 40000, for example, this passes 105536, whose low 16 bits are 40000 again. The
    // accept below shows that the right listener was reached.
    ASSERT_TRUE(bus.init("127.0.0.1", listener.port() + 65536u));
    EXPECT_EQ(bus.open(), IMessageBus::OS_OK);
    EXPECT_GE(listener.accept(), 0);
}

TEST_F(TcpBusTest, HostNamesResolve)
{
    ASSERT_TRUE(bus.init("localhost", listener.port()));
    EXPECT_EQ(bus.open(), IMessageBus::OS_OK);
    EXPECT_GE(listener.accept(), 0);
}

// The name serves as the end of the test's name, the host is what init gets.
struct BadHost
{
    const char *name;
    const char *host;
};

class TcpBusBadHost : public testing::TestWithParam<BadHost>
{
};

// Linux takes a connect to the all-zero address as one to this machine: a bus that kept a zero address
// would reach the listener here instead of failing.
TEST_P(TcpBusBadHost, OpenFailsWithoutConnecting)
{
    Listener local;
    TcpBus bus;
    EXPECT_FALSE(bus.init(GetParam().host, local.port()));
    // Opening after a failed init must report the missing destination instead of trying to
    // connect.
    EXPECT_EQ(bus.open(), IMessageBus::OS_FAILED);
    EXPECT_EQ(bus.errorString(), std::strerror(EDESTADDRREQ));
    // This wait runs to its end whenever the test passes, so it is short; a loopback connection
    // would show up well within 200 ms.
    EXPECT_EQ(local.accept(200), -1);
}

INSTANTIATE_TEST_SUITE_P(Hosts, TcpBusBadHost,
                         testing::Values(BadHost { "unresolvable_name", "no-such-adapter.invalid" },
                                         BadHost { "malformed_address", "192.168.0.300" },
                                         BadHost { "all_zero_address", "0.0.0.0" }, BadHost { "empty", "" }),
                         [](const testing::TestParamInfo<BadHost> &info) { return std::string(info.param.name); });

TEST(TcpBus, OpenWithoutInitFails)
{
    TcpBus bus;
    EXPECT_EQ(bus.open(), IMessageBus::OS_FAILED);
}

// A listener whose accept queue is full drops further SYNs, as an unreachable host does; the connect gives
// up after its own bound instead of the kernel's two minutes.
TEST(TcpBus, ConnectToAHostThatNeverAnswersIsBounded)
{
    // With a backlog of 0, Linux still queues one connection. The first bus takes that place and
    // nobody accepts it, so the queue stays full for the second.
    Listener full(0);
    TcpBus first;
    ASSERT_TRUE(first.init("127.0.0.1", full.port()));
    ASSERT_EQ(first.open(), IMessageBus::OS_OK);

    TcpBus bus;
    ASSERT_TRUE(bus.init("127.0.0.1", full.port()));
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(bus.open(), IMessageBus::OS_FAILED);
    const long long took = millisecondsSince(start);
    // The margin below allows for timer rounding, the one above for a busy machine. A connect that
    // failed at once would miss the lower bound.
    EXPECT_GE(took, TcpBus::connectTimeoutMs - 100);
    EXPECT_LT(took, TcpBus::connectTimeoutMs + 5000);
    EXPECT_EQ(bus.errorString(), std::strerror(ETIMEDOUT));
}

// select() cannot watch descriptors from 1024 on; the bus must work with them.
TEST_F(TcpBusTest, WorksOnDescriptorsAbove1024)
{
    // A new descriptor gets the lowest free number, so once these reach 1100 the bus's socket must
    // land above them. The loop also ends when the process may open no more, which the ASSERT then
    // reports.
    std::vector<int> filler;
    while (filler.empty() || filler.back() < 1100) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        filler.push_back(fd);
    }
    ASSERT_GE(filler.back(), 1100) << "cannot open enough descriptors";
    connectBus();
    std::vector<unsigned char> data;
    // The first read goes through the wait that runs out, the next through the one that finds
    // data, so both outcomes are seen with a high descriptor.
    EXPECT_EQ(bus.read(data), IMessageBus::RS_NO_DATA);
    sendText(peer, "OK\r\r>");
    EXPECT_EQ(bus.read(data), IMessageBus::RS_OK);
    EXPECT_EQ(text(data), "OK\r\r>");
    EXPECT_EQ(bus.write(std::vector<unsigned char>(5, 'A')), IMessageBus::WS_OK);
    for (int fd : filler)
        ::close(fd);
}

namespace {

// The handler has to exist even though it does nothing: by default SIGUSR1 ends the process, and
// an ignored signal would not interrupt a waiting call.
void ignoreSignal(int) { }

} // namespace

// Signals interrupt the waits of a read; that is no lost link.
TEST_F(TcpBusTest, SignalsDuringAReadAreNoError)
{
    // The zeroed flags leave out SA_RESTART, so an interrupted call returns EINTR instead of being
    // resumed by the kernel.
    struct sigaction action = {};
    action.sa_handler = &ignoreSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    connectBus();

    std::atomic<bool> reading(false);
    // Until join, the reader thread alone touches this list and the data, so neither needs a lock;
    // just the flag is shared while both threads run.
    std::vector<IMessageBus::ReadStatus> statuses;
    std::vector<unsigned char> data;
    std::thread reader([&] {
        reading = true;
        // A quiet read is allowed and repeated, since the answer comes only after the signals. Any
        // other status ends the loop and stays the last in the list.
        for (int i = 0; i < 100; ++i) {
            const IMessageBus::ReadStatus status = bus.read(data);
            statuses.push_back(status);
            if (status != IMessageBus::RS_NO_DATA)
                break;
        }
    });
    // Waiting for the flag makes sure the thread has started before the signals are sent to it.
    while (!reading)
        std::this_thread::yield();
    // 200 signals at least a millisecond apart cover 200 ms or more, so they fall into the half
    // second a read waits for data.
    for (int i = 0; i < 200; ++i) {
        ::pthread_kill(reader.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sendText(peer, "OK\r\r>");
    // Must come before the results are looked at, and before the old signal action returns, so
    // that no signal meets the default action while the thread still runs.
    reader.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), IMessageBus::RS_OK);
    EXPECT_EQ(text(data), "OK\r\r>");
}

TEST(TcpBusWithConnection, ExchangesPacketsWithTheSimulator)
{
    VelomirTest::TraceCapture::instance();
    VelomirTest::ElmSimulator simulator;
    const unsigned short port = simulator.listen();
    ASSERT_NE(port, 0);
    TcpBus *bus = new TcpBus();
    ASSERT_TRUE(bus->init("127.0.0.1", port));
    Obd::Connection connection(bus);
    connection.setTerminator('>');
    ASSERT_EQ(connection.open(nullptr), 0);
    const std::string command = "ATI\r";
    ASSERT_EQ(connection.write(std::vector<unsigned char>(command.begin(), command.end())), 0);
    std::vector<unsigned char> packet;
    ASSERT_EQ(connection.read(packet, 10000), 0);
    // The simulator echoes the command first, and the packet runs up to and including the
    // terminator set above.
    EXPECT_EQ(text(packet), "ATI\r\nELM327 v1.5\r\n\r\n>");
    connection.close();
}

TEST(TcpBusWithConnection, RefusedOpenIsReportedWithTheSystemText)
{
    VelomirTest::TraceCapture::instance().clear();
    unsigned short port;
    {
        Listener gone;
        port = gone.port();
    }
    TcpBus *bus = new TcpBus();
    bus->init("127.0.0.1", port);
    Obd::Connection connection(bus);
    // The literal number is pinned on purpose, as it also stands in the record checked below;
    // giving the statuses other numbers would fail both checks.
    EXPECT_EQ(connection.open(nullptr), 3);
    EXPECT_TRUE(VelomirTest::TraceCapture::instance().contains(
            Obd::LL_ERROR, std::string("Failed to connect (3): ") + std::strerror(ECONNREFUSED)));
}
