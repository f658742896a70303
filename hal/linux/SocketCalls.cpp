/*
 * Holds the socket steps a bus is built from: bounded waiting, finishing a connect, receiving and
 * closing. In TcpBus a pending connect goes through finishConnect, which waits in pollFor, and
 * openStatusFor sorts the resulting errno; a read waits in pollFor before receiveChunk takes the
 * bytes. No state is kept here: the descriptor and the error slot belong to the caller.
 */
#include "hal/linux/SocketCalls.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Obd {
namespace SocketCalls {

std::string errorText(int errnum)
{
    char buffer[256] = {};
    // The GNU strerror_r (g++ builds with _GNU_SOURCE) returns the text, which need not be in buffer.
    return strerror_r(errnum, buffer, sizeof(buffer));
}

int pollFor(int fd, short events, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int wait = timeoutMs;
    for (;;) {
        struct pollfd entry = { fd, events, 0 };
        const int ready = ::poll(&entry, 1, wait);
        if (ready >= 0 || errno != EINTR)
            return ready;
        // With 500 ms asked for and a signal after 200, the next poll waits about 300; once
        // nothing is left it polls with 0, so a descriptor ready by then still counts. With -1 the
        // wait stays unlimited.
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
    }
}

int finishConnect(int fd, int timeoutMs)
{
    const int ready = pollFor(fd, POLLOUT, timeoutMs);
    if (ready == 0)
        return ETIMEDOUT;
    if (ready < 0)
        return errno;
    // Writable means only that the connect has ended, perhaps in failure; SO_ERROR holds its
    // outcome, 0 for success.
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

IMessageBus::OpenStatus openStatusFor(int error)
{
    switch (error) {
    case EHOSTDOWN:
        return IMessageBus::OS_HOST_DOWN;
    case ECONNREFUSED:
        return IMessageBus::OS_CONNECTION_REFUSED;
    default:
        return IMessageBus::OS_FAILED;
    }
}

bool closeSocket(int &fd, std::atomic<int> &lastErrno)
{
    if (fd == -1)
        return true;
    const int result = ::close(fd);
    if (result != 0)
        lastErrno = errno;
    // Linux frees the descriptor even when close reports an error, so a second close could hit
    // another file given the same number.
    fd = -1;
    return result == 0;
}

IMessageBus::ReadStatus receiveChunk(int fd, int flags, std::vector<unsigned char> &data, std::atomic<int> &lastErrno)
{
    unsigned char buffer[256] = {};
    ssize_t received;
    do {
        received = ::recv(fd, buffer, sizeof(buffer), flags);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return IMessageBus::RS_NO_DATA;
        lastErrno = errno;
        return IMessageBus::RS_ERROR;
    }
    if (received == 0)
        return IMessageBus::RS_CLOSED;
    data.insert(data.end(), buffer, buffer + received);
    return IMessageBus::RS_OK;
}

} // namespace SocketCalls
} // namespace Obd
