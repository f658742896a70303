#pragma once

#include "libobd/ObdStandard.h"
#include "libobd/OxygenSensorLocation.h"
#include "libobd/Protocol.h"

#include <map>
#include <string>
#include <vector>

namespace Obd {

// One ECU that answered during the set-up of the vehicle communication: its address, protocol, what it
// reports as supported in modes 01, 02, 05, 06 and 09, its oxygen sensors, OBD standard and names.
//
// Threads: no lock. The OBD proxy fills a record on its set-up thread before it hands the record out; after
// that every thread only reads it. Copies are plain values.
class Ecu
{
public:
    Ecu();
    Ecu(unsigned id, Protocol protocol, const std::string &protocolName);
    virtual ~Ecu();

    Ecu(const Ecu &) = default;
    Ecu &operator=(const Ecu &) = default;

    // The address from the reply header (CAN identifier, or the source byte of a non-CAN header); 0 in a
    // default record. Every parameter keys its per-ECU results by it.
    unsigned id() const;
    Protocol protocol() const;
    std::string protocolName() const;

    void setObdStandard(ObdStandard code, const std::string &name);
    ObdStandard obdStandard() const;
    std::string obdStandardName() const;

    void setName(const std::string &name, const std::string &description);
    std::string name() const;
    std::string description() const;

    // The lists of supported numbers of mode 1 (PIDs), 2 (freeze-frame PIDs), 6 (monitor ids) and 9
    // (infotypes), in the order added, duplicates kept. Any other mode addresses no list: adding does nothing,
    // reading gives an empty list and false.
    void addSupported(int mode, const std::vector<unsigned char> &ids);
    void addSupported(int mode, unsigned char id);
    std::vector<unsigned char> supported(int mode) const;
    bool isSupported(int mode, unsigned char id) const;

    std::vector<OxygenSensorLocation> oxygenSensors() const;
    void setOxygenSensors(const std::vector<OxygenSensorLocation> &locations);

    // Supported mode 05 test ids per oxygen-sensor location. The readers create no entry.
    std::vector<unsigned char> supportedTids(OxygenSensorLocation location) const;
    bool isTidSupported(OxygenSensorLocation location, unsigned char tid) const;
    void addSupportedTid(OxygenSensorLocation location, unsigned char tid);
    void setSupportedTids(OxygenSensorLocation location, const std::vector<unsigned char> &tids);

    // OSB_TWO_BANKS when PID 0x13 is supported (it wins over 0x1D), else OSB_FOUR_BANKS when PID 0x1D is,
    // else OSB_NONE.
    OxygenSensorBank oxygenSensorBank() const;

private:
    std::vector<unsigned char> *list(int mode);
    const std::vector<unsigned char> *list(int mode) const;

    unsigned id_;
    std::vector<unsigned char> mode1_;
    std::vector<unsigned char> mode2_;
    std::map<OxygenSensorLocation, std::vector<unsigned char>> tids_;
    std::vector<unsigned char> mode6_;
    std::vector<unsigned char> mode9_;
    Protocol protocol_;
    std::string protocolName_;
    ObdStandard obdStandard_;
    std::string obdStandardName_;
    std::string name_;
    std::string description_;
    std::vector<OxygenSensorLocation> oxygenSensors_;
};

} // namespace Obd
