#pragma once

#include "libobd/IMessageBus.h"

#include <atomic>
#include <string>
#include <vector>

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

// The open status of a failed connect's errno.
IMessageBus::OpenStatus openStatusFor(int error);

// Closes the descriptor in fd (nothing when it is -1) and sets fd to -1 in any case; a failed close keeps its
// errno in lastErrno. Returns whether the system close succeeded.
bool closeSocket(int &fd, std::atomic<int> &lastErrno);

// One receive of up to 256 bytes, appended to data, going on after a signal: RS_OK, RS_CLOSED for the peer's
// close, RS_NO_DATA when nothing was there (EAGAIN), RS_ERROR with the errno kept in lastErrno.
IMessageBus::ReadStatus receiveChunk(int fd, int flags, std::vector<unsigned char> &data, std::atomic<int> &lastErrno);

} // namespace SocketCalls
} // namespace Obd
