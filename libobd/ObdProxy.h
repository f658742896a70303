#pragma once

#include "libobd/CMutex.h"
#include "libobd/Ecu.h"
#include "libobd/IObdProxy.h"
#include "libobd/IScantool.h"
#include "libobd/ObdParameter.h"
#include "libobd/OxygenSensorLocation.h"

#include <QRecursiveMutex>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Obd {

class OxygenSensorsPresent;

// The communication with the vehicle. open sets it up over an initialised adapter driver:
//
//     "0100" raw (8000 ms)   wakes the bus; the adapter searches the protocol
//     ATDPN, ATDP, ATH1      the protocol found, headers on
//     01 00                  ECU discovery: every ECU that answers gets a record, ascending ids
//     01/02/06 00, 20 ...    supported PIDs, freeze-frame PIDs and monitor ids, range after range
//     09 00, 01 1C, 09 0A    infotypes, OBD standard, ECU names (only when an ECU supports infotype 0x0A)
//     01 13 / 01 1D, 05 ..   non-CAN protocols: oxygen-sensor locations and their mode 05 tests
//
// and then holds the ECU records and hands out the driver, which it borrows from its owner. The steps after the
// supported PIDs may fail without failing the set-up, but not by the adapter's silence: the set-up ends at the
// first request that the adapter leaves without any answer (IScantool::lastRequestAnswered), as every request
// after it would only wait out its own time-out, and open fails.
//
// Threads and locks:
// - exchangeMutex_ (recursive) serialises every exchange with the adapter: ObdTransporter::execute holds it
//   for one request (lockExchange/unlockExchange through ExchangeLock), both transact forms for theirs, open
//   for the whole set-up (whose requests take it again through execute), and close. A request from another
//   thread therefore never interleaves with the set-up or with another request, and close returns only once
//   no exchange uses the driver: after close, the owner may send its reset and delete the driver.
// - stateMutex_ guards scantool_, open_, driverReady_ and ecus_, for short reads and writes only, so the
//   accessors never wait for an exchange. scantool_ and the open state change only under both locks.
// - The set-up builds its ECU records in found_ (touched only by the thread holding exchangeMutex_ inside
//   open) and publishes them into ecus_ when it ends. A record handed out is never written again.
// - isOpen() is true once open has succeeded and while the driver stayed initialised at the end of the
//   latest exchange (driverReady_, refreshed when an exchange lock is released); it never calls the driver
//   from the caller's thread.
// - Anything else done with the driver that scantool() hands out, from a thread other than the one running an
//   exchange, is made under ExchangeLock.
class ObdProxy : public IObdProxy
{
public:
    ObdProxy();
    ~ObdProxy() override;

    ObdProxy(const ObdProxy &) = delete;
    ObdProxy &operator=(const ObdProxy &) = delete;

    // Forgets any earlier set-up first. After a failed open the proxy still holds the driver (isOpen false);
    // the ECUs found before a later step failed stay readable.
    bool open(IScantool *scantool) override;
    IScantool *scantool() const override;
    bool isOpen() const override;
    void close() override;
    void ecus(std::vector<std::shared_ptr<Ecu>> &out) const override;
    std::shared_ptr<Ecu> firstEcu() const override;
    std::shared_ptr<Ecu> ecu(unsigned id) const override;
    bool transact(const std::vector<unsigned char> &request, std::vector<unsigned char> &response,
                  int timeoutMs) override;
    bool transact(const std::string &request, std::string &response, int timeoutMs) override;

    void lockExchange() override;
    void unlockExchange() override;

private:
    struct RangeTexts;

    bool init();
    bool querySupportedPids();
    bool querySupportedFreezeFramePids();
    bool querySupportedMids();
    bool querySupportedRange(int mode, const RangeTexts &texts);
    bool querySupportedInfoTypes();
    bool queryObdStandards();
    bool queryEcuNames();
    bool queryOxygenSensors();
    bool queryOxygenSensorsPresent(const std::vector<OxygenSensorBank> &banks,
                                   std::vector<OxygenSensorLocation> &locations);
    bool queryOxygenSensorLocations(OxygenSensorsPresent &parameter, std::vector<OxygenSensorLocation> &locations);
    bool querySupportedTids(OxygenSensorLocation location, OxygenSensorBank layout);
    // The layout of the sensor PID whose answer gave the ECU its locations; OSB_NONE when none did.
    OxygenSensorBank sensorLayout(const Ecu &ecu) const;
    // False without a request once the adapter has left one unanswered.
    bool executeOk(ObdParameter &parameter);
    // After a failed request: the set-up ends when the adapter left it without any answer.
    void noteSilence();

    // Guarded by stateMutex_.
    IScantool *scantool_;
    bool open_;
    bool driverReady_;
    std::vector<std::shared_ptr<Ecu>> ecus_;
    mutable CMutex stateMutex_;

    // Only used inside open, under exchangeMutex_.
    std::vector<std::shared_ptr<Ecu>> found_;
    std::map<unsigned, OxygenSensorBank> sensorLayouts_;
    // The adapter left a request of the set-up without any answer.
    bool adapterSilent_;
    QRecursiveMutex exchangeMutex_;
};

} // namespace Obd
