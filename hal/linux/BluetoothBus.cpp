/*
 * Carries bytes over an RFCOMM stream socket. init() stores the peer's address and must come
 * before open(), which creates and connects the socket and sets its receive time-out; read() and
 * write() need the socket that open() left in socket_. A value of -1 there means closed, and the
 * asserts hold callers to that order. Failures in open() and write() leave their error number in
 * lastErrno_, from which errorString() makes its text.
 */
#include "hal/linux/BluetoothBus.h"

#include "hal/linux/SocketCalls.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace Obd {

namespace {

// The socket's receive time-out bounds every read, so that the reader thread sees a stop request in time.
const int receiveTimeoutMs = 500;

} // namespace

BluetoothBus::BluetoothBus()
    : socket_(-1)
    , address_()
    , lastErrno_(0)
{ }

BluetoothBus::~BluetoothBus()
{
    // By name: a destructor reaches no subclass's close(), and the name says so.
    BluetoothBus::close();
}

bool BluetoothBus::init(const std::string &address, unsigned int channel)
{
    assert(socket_ == -1);
    str2ba(address.c_str(), &address_.rc_bdaddr);
    address_.rc_channel = static_cast<uint8_t>(channel & 0xFFu);
    address_.rc_family = AF_BLUETOOTH;
    return true;
}

IMessageBus::OpenStatus BluetoothBus::open()
{
    assert(socket_ == -1);
    const int fd = createSocket();
    if (fd < 0) {
        lastErrno_ = errno;
        return OS_NO_SOCKET;
    }
    if (connectSocket(fd, address_) != 0) {
        // Copied at once, since the ::close() below may change errno.
        int error = errno;
        // A blocking connect that a signal interrupted goes on in the background.
        if (error == EINTR)
            error = SocketCalls::finishConnect(fd, -1);
        if (error != 0) {
            lastErrno_ = error;
            ::close(fd);
            return SocketCalls::openStatusFor(error);
        }
    }
    // Set before the time-out, which setReceiveTimeout() applies to socket_; if that fails, -1
    // goes back so that open() can be called again.
    socket_ = fd;
    if (!setReceiveTimeout(receiveTimeoutMs)) {
        lastErrno_ = errno;
        ::close(fd);
        socket_ = -1;
        return OS_FAILED;
    }
    return OS_OK;
}

bool BluetoothBus::setReceiveTimeout(int ms)
{
    struct timeval timeout;
    // 500 ms becomes 0 s and 500000 microseconds. The option takes a time of zero as no time-out
    // at all, so ms = 0 would let a read block without limit.
    timeout.tv_sec = ms / 1000;
    timeout.tv_usec = static_cast<suseconds_t>(ms % 1000) * 1000;
    return ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) == 0;
}

const struct sockaddr_rc &BluetoothBus::address() const
{
    return address_;
}

bool BluetoothBus::close()
{
    return SocketCalls::closeSocket(socket_, lastErrno_);
}

IMessageBus::ReadStatus BluetoothBus::read(std::vector<unsigned char> &data)
{
    assert(socket_ != -1);
    // Waits at most the receive time-out set at open.
    return SocketCalls::receiveChunk(socket_, 0, data, lastErrno_);
}

IMessageBus::WriteStatus BluetoothBus::write(const std::vector<unsigned char> &data)
{
    assert(socket_ != -1);
    std::size_t sent = 0;
    // send() may accept only part: of 10 bytes with 6 taken, the next round sends 4 from offset 6.
    // Empty data sends nothing and succeeds.
    while (sent < data.size()) {
        // With MSG_NOSIGNAL a connection closed by the peer gives an error here instead of a
        // SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(socket_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            lastErrno_ = errno;
            return WS_ERROR;
        }
        sent += static_cast<std::size_t>(n);
    }
    return WS_OK;
}

std::string BluetoothBus::errorString() const
{
    return SocketCalls::errorText(lastErrno_);
}

int BluetoothBus::createSocket()
{
    return ::socket(AF_BLUETOOTH, SOCK_STREAM, BTPROTO_RFCOMM);
}

int BluetoothBus::connectSocket(int fd, const struct sockaddr_rc &address)
{
    return ::connect(fd, reinterpret_cast<const struct sockaddr *>(&address), sizeof(address));
}

} // namespace Obd
