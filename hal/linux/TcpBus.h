#pragma once

#include "libobd/IMessageBus.h"

#include <atomic>
#include <netinet/in.h>
#include <string>
#include <vector>

namespace Obd {

// The message bus over a TCP socket, for adapters reached over Wi-Fi.
// Owned by its connection: init and open on the owner's thread before the reader starts, read on the reader
// thread, write on the sending thread, close when neither runs. No lock of its own; lastErrno_ is atomic
// because the reader and the writer both set it.
class TcpBus : public IMessageBus
{
public:
    // A connect that has not completed by then fails with ETIMEDOUT rather than waiting out the kernel's
    // two minutes of SYN retries; a few seconds leave room for two retransmissions on a slow hotspot.
    static constexpr int connectTimeoutMs = 5000;
    // An adapter that loses power on a Wi-Fi link never sends FIN. The kernel probes a link that has been idle
    // this long, the probes this far apart, and after this many unanswered ones the next read fails with
    // ETIMEDOUT: a dead peer is found about 11 s after its last sign of life, an idle live one costs a few
    // bytes every 5 s.
    static constexpr int keepAliveIdleS = 5;
    static constexpr int keepAliveIntervalS = 2;
    static constexpr int keepAliveProbes = 3;

    TcpBus();
    ~TcpBus() override;

    TcpBus(const TcpBus &) = delete;
    TcpBus &operator=(const TcpBus &) = delete;

    // Resolves host (a dotted IPv4 address or a name) and keeps it with the low 16 bits of port for open.
    // False when it does not resolve or names no host (0.0.0.0); open then fails instead of connecting.
    bool init(const std::string &host, unsigned int port);

    OpenStatus open() override;
    bool close() override;
    ReadStatus read(std::vector<unsigned char> &data) override;
    WriteStatus write(const std::vector<unsigned char> &data) override;
    std::string errorString() const override;

private:
    int socket_;
    struct sockaddr_in address_;
    std::atomic<int> lastErrno_;
};

} // namespace Obd
