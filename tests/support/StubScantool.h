#pragma once

#include "libobd/IScantool.h"

#include <string>
#include <vector>

namespace VelomirTest {

// An adapter driver without an adapter, for what lies above the driver: every set-up step succeeds, and a byte
// exchange hands back `reply` at once (false when it is empty, as the driver reports no data). A test that needs
// more of an exchange, recording or holding it, overrides the byte transact.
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

    bool transact(const std::vector<unsigned char> &, std::vector<unsigned char> &response, int) override
    {
        response = reply;
        return !response.empty();
    }
    bool transact(const std::string &, std::string &, int) override { return false; }

    bool initialized = true;
    bool headers = true;
    Obd::Protocol vehicleProtocol = Obd::PROTOCOL_ISO_15765_4_11BIT;
    std::vector<unsigned char> reply;
};

} // namespace VelomirTest
