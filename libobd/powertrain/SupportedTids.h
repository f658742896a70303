#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/ObdParameter.h"
#include "libobd/OxygenSensorLocation.h"

#include <vector>

namespace Obd {

// Mode 05 support bitmap of the 32 oxygen-sensor test ids above a base TID, for one sensor:
//
//     request  05 00 01             base TID 0x00, sensor bit 0x01 (oxygenSensorMask)
//     reply    45 00 01 C0 00 00 01 positions 1, 2 and 32: TIDs 0x01, 0x02 and 0x20
//
// Per ECU the positions 1 to 32 of the set bits, ascending; the caller adds the base. The signature holds the
// base and the sensor bit, so a reply for another block or sensor is rejected.
//
// Threads: no lock; one thread at a time uses an object (the OBD proxy during its set-up).
class SupportedTids : public ObdParameter
{
public:
    // layout: how the ECU numbers its sensors, which decides the sensor bit (see oxygenSensorMask).
    SupportedTids(unsigned char baseTid, OxygenSensorLocation location, OxygenSensorBank layout = OSB_TWO_BANKS);
    ~SupportedTids() override;

    // 3000 ms.
    unsigned int responseTimeout() const override;
    // Removes every ECU's entry.
    void clear() override;

    // Replaces out with the ECU's positions and gives true; an "invalid ECU id" record, out unchanged and
    // false for an ECU that never answered.
    bool supportedTids(const Ecu &ecu, std::vector<unsigned char> &out) const;

protected:
    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

private:
    unsigned char baseTid_;
    unsigned char sensorBit_;
    EcuResults<std::vector<unsigned char>> supported_;
};

} // namespace Obd
