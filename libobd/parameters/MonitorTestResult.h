#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/IdName.h"
#include "libobd/ObdParameter.h"
#include "libobd/parameters/IMonitorTestItem.h"

#include <memory>
#include <string>
#include <vector>

namespace Obd {

// Mode 06, the on-board monitoring test results of one monitor id (MID), in both reply layouts:
//
//     request  06 01
//     CAN      46 01 0B 24 00 64 00 32 00 C8 [01 0C 24 ...]
//                 ^^ ^^ ^^ ^^^^^ ^^^^^ ^^^^^ records of 9 bytes: MID, TID, unit-and-scaling id, value,
//                                            minimum, maximum (high byte first); records of another MID are
//                                            skipped
//     non-CAN  46 01 85 01 20 01 00 [46 01 05 ...]
//                 ^^ ^^ ^^^^^ ^^^^^ messages of 7 bytes: TID (= the id asked for), CID (bit 7: the limit
//                                   is a minimum; bits 0-6: the component), value, limit
//
// Per ECU a list of named groups: on CAN one group named after the MID holding a CanMonitorTestItem per
// record; on the other protocols one group per message, named after its component, holding one
// MonitorTestItem. A decode that passes the length check replaces the ECU's groups.
//
// Threads: no lock; one thread at a time uses an object. The groups handed out are shared with it.
class MonitorTestResult : public ObdParameter
{
public:
    struct TestItemData
    {
        // CAN: the MID; other protocols: the component id (CID & 0x7F).
        unsigned char id;
        // CAN: midName(); other protocols: componentName(id).
        std::string name;
        std::vector<std::shared_ptr<IMonitorTestItem>> items;
    };

    explicit MonitorTestResult(unsigned char mid);
    ~MonitorTestResult() override;

    // Removes every ECU's groups.
    void clear() override;

    // The ECU's groups, shared; an "invalid ECU id" record and an empty list for an ECU without results.
    std::vector<std::shared_ptr<TestItemData>> testItems(const Ecu &ecu) const;

    // The display name of the id: the row of monitorIdNames, "ISO/SAE reserved" for an id without one, and
    // "Vehicle manufacturer defined monitor $E1" and so on above 0xE0.
    std::string midName() const;
    // "Manufacturer specified component $05".
    std::string componentName(unsigned char componentId) const;
    // "$" and two upper-case hexadecimal digits: 0x0A gives "$0A".
    static std::string toHexByte(unsigned char value);

protected:
    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

private:
    bool parseCan(unsigned int ecuId, const std::vector<unsigned char> &response);
    bool parseNonCan(unsigned int ecuId, const std::vector<unsigned char> &response);

    unsigned char mid_;
    EcuResults<std::vector<std::shared_ptr<TestItemData>>> results_;
};

// The 94 monitor ids of SAE J1979 with their names, in ascending order of id.
extern const IdName monitorIdNames[94];

} // namespace Obd
