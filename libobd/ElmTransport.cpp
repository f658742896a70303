/*
 * Carries one command and its answer over a packet connection. send clears a queued packet before
 * writing, then a receive call fetches the reply. Both receive variants share one helper and
 * differ only in whether line ends survive.
 */
#include "libobd/ElmTransport.h"

#include "libobd/TrLog.h"

#include <algorithm>
#include <string>

namespace Obd {
namespace ElmTransport {

int send(IConnection *connection, const std::vector<unsigned char> &data)
{
    std::vector<unsigned char> stale;
    // A late answer left in the queue would otherwise be taken for this command's reply. The zero
    // timeout keeps this check from waiting.
    if (connection->read(stale, 0) == 0)
        OBD_TRACE(LL_DEBUG) << "Payload data discarded: " << std::string(stale.begin(), stale.end());
    std::vector<unsigned char> command(data);
    command.push_back('\r');
    if (connection->write(command) != 0) {
        OBD_TRACE(LL_ERROR) << "Failed to send data";
        return 1;
    }
    return 0;
}

namespace {

int receivePacket(IConnection *connection, std::vector<unsigned char> &data, unsigned int timeoutMs, bool keepLineEnds)
{
    switch (connection->read(data, timeoutMs)) {
    case 0:
        data.erase(std::remove_if(data.begin(), data.end(),
                                  [keepLineEnds](unsigned char c) {
                                      // Blanks stay: "41 0C\r\r>" becomes "41 0C", or "41 0C\r\r"
                                      // with line ends kept.
                                      return c == 0x00 || c == '>' || (!keepLineEnds && (c == '\n' || c == '\r'));
                                  }),
                   data.end());
        return 0;
    case 1:
        // With a zero timeout an empty queue is a normal poll result, so it isn't logged as an
        // error.
        if (timeoutMs == 0)
            return 0;
        OBD_TRACE(LL_ERROR) << "Connection timeout: " << timeoutMs << " ms";
        return 1;
    default:
        OBD_TRACE(LL_ERROR) << "Failed to receive data";
        return 2;
    }
}

} // namespace

int receive(IConnection *connection, std::vector<unsigned char> &data, unsigned int timeoutMs)
{
    return receivePacket(connection, data, timeoutMs, false);
}

int receiveWithLineEnds(IConnection *connection, std::vector<unsigned char> &data, unsigned int timeoutMs)
{
    return receivePacket(connection, data, timeoutMs, true);
}

} // namespace ElmTransport
} // namespace Obd
