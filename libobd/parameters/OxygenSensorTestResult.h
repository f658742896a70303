#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/ObdParameter.h"
#include "libobd/OxygenSensorLocation.h"
#include "libobd/OxygenSensorTestItem.h"

#include <memory>
#include <vector>

namespace Obd {

// One mode 05 oxygen-sensor monitoring test of one sensor:
//
//     request  05 05 01                TID 0x05, sensor bit 0x01 (oxygenSensorMask)
//     reply    45 05 01 30 10 40       value 0x30, minimum 0x10, maximum 0x40
//     reply    45 01 01 5A             TIDs 0x01-0x04 (constant thresholds): the value only
//
// Per ECU an OxygenSensorTestItem, or an empty pointer when the ECU's reply was too short for its TID.
//
// Threads: no lock; one thread at a time uses an object. The items are immutable and may be shared.
class OxygenSensorTestResult : public ObdParameter
{
public:
    // layout: how the ECU numbers its sensors, which decides the sensor bit (see oxygenSensorMask).
    OxygenSensorTestResult(unsigned char tid, OxygenSensorLocation location, OxygenSensorBank layout = OSB_TWO_BANKS);
    ~OxygenSensorTestResult() override;

    // Removes every ECU's entry.
    void clear() override;

    // The ECU's item (possibly empty); an "invalid ECU id" record and an empty pointer for an ECU that never
    // answered.
    std::shared_ptr<OxygenSensorTestItem> testItem(const Ecu &ecu) const;

protected:
    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

private:
    unsigned char tid_;
    OxygenSensorLocation location_;
    unsigned char sensorBit_;
    EcuResults<std::shared_ptr<OxygenSensorTestItem>> items_;
};

} // namespace Obd
