#pragma once

#include "libobd/IScantool.h"

#include <algorithm>
#include <string>
#include <vector>

namespace VelomirTest {

// An adapter driver without an adapter, for what lies above the driver: every set-up step succeeds, and a byte
// exchange hands back `reply` at once (false when it is empty, as the driver reports no data). `reply` is the
// answer as the adapter prints it, its lines ended by '\n' or '\r': the byte exchange hands it back without
// blanks and line ends, the line-keeping one without blanks, as the driver does. A test that needs more of an
// exchange, recording or holding it, overrides answer(), which both exchanges call.
//
// The members are set before the driver is shared with another thread; the class has no lock of its own.
class StubScantool : public Obd::IScantool
{
public:
    void setConnection(Obd::IConnection *) override { }
    bool probe() override { return true; }
    bool setBaudRateTimeout() override { return true; }
    bool changeBaudRate(unsigned int) override { return true; }
    bool confirmBaudRate() override { return true; }
    bool reset() override { return true; }
    void sendReset() override { }
    bool identify() override { return true; }
    bool readDescription() override { return true; }
    bool init(unsigned int) override { return true; }
    bool detectProtocol() override { return true; }
    bool isInitialized() const override { return initialized; }
    bool setHeadersOn() override { return true; }
    bool setDlcDisplayOn() override { return true; }
    bool setHeadersOff() override { return true; }
    bool headersOn() const override { return headers; }
    bool setTryProtocol(unsigned int) override { return true; }
    Info info() const override { return Info(); }
    Obd::Protocol protocol() const override { return vehicleProtocol; }
    std::string protocolName() const override { return std::string(); }
    bool vehicleUnreachable() const override { return false; }
    bool lastRequestAnswered() const override { return true; }

    bool transact(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                  int timeoutMs) override
    {
        const bool answered = answer(request, response, timeoutMs);
        response.erase(std::remove_if(response.begin(), response.end(),
                                      [](unsigned char c) { return c == ' ' || c == '\n' || c == '\r'; }),
                       response.end());
        return answered;
    }
    bool transact(const std::string &, std::string &, int) override { return false; }
    bool transactLines(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                       int timeoutMs) override
    {
        const bool answered = answer(request, response, timeoutMs);
        response.erase(std::remove(response.begin(), response.end(), ' '), response.end());
        return answered;
    }

    // The adapter's answer to one request, as it printed it.
    virtual bool answer(const std::vector<unsigned char> &, std::vector<unsigned char> &text, int)
    {
        text = reply;
        return !text.empty();
    }

    bool initialized = true;
    bool headers = true;
    Obd::Protocol vehicleProtocol = Obd::PROTOCOL_ISO_15765_4_11BIT;
    std::vector<unsigned char> reply;
};

} // namespace VelomirTest
