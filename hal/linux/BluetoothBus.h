#pragma once

#include "libobd/IBluetoothBus.h"

#include <atomic>
#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <string>
#include <vector>

namespace Obd {

// The message bus over a BlueZ RFCOMM stream socket to the adapter's serial port.
// Threads and locks as TcpBus: init and open on the owner's thread before the reader starts, read on the
// reader thread, write on the sending thread, close when neither runs; lastErrno_ is atomic because the
// reader and the writer both set it.
class BluetoothBus : public IBluetoothBus
{
public:
    BluetoothBus();
    ~BluetoothBus() override;

    BluetoothBus(const BluetoothBus &) = delete;
    BluetoothBus &operator=(const BluetoothBus &) = delete;

    bool init(const std::string &address, unsigned int channel) override;
    OpenStatus open() override;
    bool close() override;
    ReadStatus read(std::vector<unsigned char> &data) override;
    WriteStatus write(const std::vector<unsigned char> &data) override;
    std::string errorString() const override;

    bool setReceiveTimeout(int ms);

    const struct sockaddr_rc &address() const;

protected:
    // The two steps of open that need a Bluetooth stack. Each returns as the system call does: a descriptor
    // or 0 on success, -1 with errno set on failure. A derived bus can put another stream socket in their
    // place, so that everything else the bus does runs without an RFCOMM stack.
    virtual int createSocket();
    virtual int connectSocket(int fd, const struct sockaddr_rc &address);

private:
    int socket_;
    struct sockaddr_rc address_;
    std::atomic<int> lastErrno_;
};

} // namespace Obd
