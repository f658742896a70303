#include "hal/linux/TcpBus.h"

#include "hal/linux/SocketCalls.h"

#include <arpa/inet.h>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Obd {

namespace {

// A bus read waits this long so that the reader thread sees a stop request in time; a write gets the same
// time in all to become writable.
const int waitMs = 500;

// 0 when connected, else the errno of the failure. The socket is made non-blocking only for the connect, so
// that its wait is bounded, and is blocking again afterwards.
int connectWithin(int fd, const struct sockaddr_in &address, int timeoutMs)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return errno;
    int error = 0;
    if (::connect(fd, reinterpret_cast<const struct sockaddr *>(&address), sizeof(address)) != 0) {
        error = errno;
        if (error == EINPROGRESS || error == EINTR)
            error = SocketCalls::finishConnect(fd, timeoutMs);
    }
    if (error == 0 && ::fcntl(fd, F_SETFL, flags) < 0)
        error = errno;
    return error;
}

// A socket that cannot keep the link alive still carries it, and the connection's silence limit still notices a
// peer that answers nothing; so a refused option is no failure of the open.
void keepAlive(int fd)
{
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &TcpBus::keepAliveIdleS, sizeof(TcpBus::keepAliveIdleS));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &TcpBus::keepAliveIntervalS, sizeof(TcpBus::keepAliveIntervalS));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &TcpBus::keepAliveProbes, sizeof(TcpBus::keepAliveProbes));
}

int millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                              .count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

TcpBus::TcpBus()
    : socket_(-1)
    , address_()
    , lastErrno_(0)
{ }

TcpBus::~TcpBus()
{
    // By name: a destructor reaches no subclass's close(), and the name says so.
    TcpBus::close();
}

bool TcpBus::init(const std::string &host, unsigned int port)
{
    assert(socket_ == -1);
    // A failed init leaves no address behind, so that open fails rather than reaching an earlier host.
    std::memset(&address_, 0, sizeof(address_));
    struct addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    struct sockaddr_in resolved = {};
    std::memcpy(&resolved, found->ai_addr, sizeof(resolved));
    ::freeaddrinfo(found);
    // Linux takes a connect to 0.0.0.0 as one to this machine; that is never the adapter.
    if (resolved.sin_addr.s_addr == htonl(INADDR_ANY))
        return false;
    address_.sin_family = AF_INET;
    address_.sin_addr = resolved.sin_addr;
    address_.sin_port = htons(static_cast<uint16_t>(port & 0xFFFFu));
    return true;
}

IMessageBus::OpenStatus TcpBus::open()
{
    assert(socket_ == -1);
    if (address_.sin_family != AF_INET) {
        lastErrno_ = EDESTADDRREQ;
        return OS_FAILED;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        lastErrno_ = errno;
        return OS_NO_SOCKET;
    }
    const int error = connectWithin(fd, address_, connectTimeoutMs);
    if (error != 0) {
        lastErrno_ = error;
        ::close(fd);
        return SocketCalls::openStatusFor(error);
    }
    keepAlive(fd);
    socket_ = fd;
    return OS_OK;
}

bool TcpBus::close()
{
    return SocketCalls::closeSocket(socket_, lastErrno_);
}

IMessageBus::ReadStatus TcpBus::read(std::vector<unsigned char> &data)
{
    assert(socket_ != -1);
    const int ready = SocketCalls::pollFor(socket_, POLLIN, waitMs);
    if (ready == 0)
        return RS_NO_DATA;
    if (ready < 0) {
        lastErrno_ = errno;
        return RS_ERROR;
    }
    // Never blocks: poll said there is something, and a spurious wake-up must not hang the reader.
    return SocketCalls::receiveChunk(socket_, MSG_DONTWAIT, data, lastErrno_);
}

IMessageBus::WriteStatus TcpBus::write(const std::vector<unsigned char> &data)
{
    assert(socket_ != -1);
    const std::chrono::steady_clock::time_point deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::size_t sent = 0;
    while (sent < data.size()) {
        // A command fits the socket buffer at once; only a full buffer makes the write wait for room.
        const ssize_t n = ::send(socket_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            lastErrno_ = errno;
            return WS_ERROR;
        }
        // A failed poll is no time-out: the next send reports what is wrong with the socket.
        if (SocketCalls::pollFor(socket_, POLLOUT, millisecondsLeft(deadline)) == 0) {
            lastErrno_ = ETIMEDOUT;
            return WS_TIMEOUT;
        }
    }
    return WS_OK;
}

std::string TcpBus::errorString() const
{
    return SocketCalls::errorText(lastErrno_);
}

} // namespace Obd
