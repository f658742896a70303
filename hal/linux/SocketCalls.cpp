#include "hal/linux/SocketCalls.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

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
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

} // namespace SocketCalls
} // namespace Obd
