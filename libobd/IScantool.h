#pragma once

#include "libobd/IConnection.h"
#include "libobd/Protocol.h"

#include <string>
#include <vector>

namespace Obd {

// The adapter driver: identification, set-up and the command exchanges of the OBD layer.
class IScantool
{
public:
    struct Info
    {
        // From the identification, for example "ELM327".
        std::string name;
        // The answer to "AT@1".
        std::string description;
        // For example "v1.5".
        std::string version;
    };

    virtual ~IScantool() = default;

    virtual void setConnection(IConnection *connection) = 0;

    virtual bool probe() = 0;
    virtual bool setBaudRateTimeout() = 0;
    virtual bool changeBaudRate(unsigned int baudRate) = 0;
    virtual bool confirmBaudRate() = 0;

    virtual bool reset() = 0;
    virtual void sendReset() = 0;
    virtual bool identify() = 0;
    virtual bool readDescription() = 0;

    virtual bool init(unsigned int tryProtocol) = 0;
    virtual bool detectProtocol() = 0;
    virtual bool isInitialized() const = 0;

    virtual bool setHeadersOn() = 0;
    virtual bool setDlcDisplayOn() = 0;
    virtual bool setHeadersOff() = 0;
    virtual bool headersOn() const = 0;

    virtual bool setTryProtocol(unsigned int protocol) = 0;
    virtual Info info() const = 0;
    virtual Protocol protocol() const = 0;
    virtual std::string protocolName() const = 0;
    // The adapter's last answer said that no vehicle answers on the bus ("UNABLE TO CONNECT", or "BUS INIT:
    // ...ERROR" from a K-line wake-up): the ignition is off or the adapter is not plugged in.
    virtual bool vehicleUnreachable() const = 0;
    // False when the adapter left the latest request without any answer: no prompt came while the driver waited
    // for one, or the link went, or was gone, before it came. An error word ("NO DATA", "BUS INIT: ...ERROR") and
    // "?" are answers, and so is one that comes late, in a later receive of the same operation (the short second
    // receive of the identification, for one). A poll of 0 ms has no wait that could run out and never leaves a
    // request unanswered. True before the first request.
    virtual bool lastRequestAnswered() const = 0;

    // The request's characters and a carriage return out, the answer without line ends, prompt and blanks
    // back; false on an adapter error word, a time-out or a lost link, with response empty on every failure.
    virtual bool transact(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                          int timeoutMs)
            = 0;
    // As above with texts; the answer keeps its blanks.
    virtual bool transact(const std::string &request, std::string &response, int timeoutMs) = 0;
    // As the byte exchange, but the response keeps the CR and LF bytes that end the adapter's lines. With
    // headers on the adapter prints each CAN frame and each K-line or J1850 message on a line of its own, so the
    // line ends show where one ends: "7E8064100BE3FA81355\r7E906410098...\r\r". The response is emptied first
    // and stays empty on an adapter error word, a time-out or a lost link (false).
    virtual bool transactLines(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                               int timeoutMs)
            = 0;
};

} // namespace Obd
