#pragma once

#include <string>

namespace Obd {
namespace SocketCalls {

// The system's text for an errno value (thread-safe, unlike strerror).
std::string errorText(int errnum);

// Waits until fd is ready for events, at most timeoutMs (-1: no limit), going on after a signal with the time
// that is left. Returns as poll does: above 0 ready, 0 time-out, -1 failure with errno set.
int pollFor(int fd, short events, int timeoutMs);

// Completes a connect that is in progress (EINPROGRESS, or EINTR on a blocking socket): 0 when connected,
// otherwise the errno of the failure, ETIMEDOUT when timeoutMs (-1: no limit) ran out.
int finishConnect(int fd, int timeoutMs);

} // namespace SocketCalls
} // namespace Obd
