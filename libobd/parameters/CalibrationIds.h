#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/parameters/VehicleInfoParameter.h"

#include <string>
#include <vector>

namespace Obd {

// Mode 09 infotype 0x04, the calibration IDs: texts of up to 16 characters, padded with 00, one per
// calibration in the ECU.
//
//     CAN:      49 04 02 41 42 43 31 32 33 00 ... | 58 59 ...   n = 02 items of 16 bytes each
//     non-CAN:  49 04 01 41 42 43 31 | 49 04 02 32 33 00 00 | ... four messages per CALID; the numbers run
//               across the reply, CALID k (from 0) is carried by the messages 4k + 1 to 4k + 4
//
// A CALID is its 16 bytes without their 00 bytes; every other byte is kept as the vehicle sent it, so it is
// vehicle text, never to be shown other than as plain text.
//
// Threads: no lock; one thread at a time uses an object.
class CalibrationIds : public VehicleInfoParameter
{
public:
    CalibrationIds();
    ~CalibrationIds() override;

    // The ECU's CALIDs in reply order; an "invalid ECU id" record and an empty list for an ECU that never
    // answered.
    std::vector<std::string> calibrationIds(const Ecu &ecu) const;

    bool parseCan(unsigned ecuId, const std::vector<unsigned char> &response) override;
    bool parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response) override;

private:
    EcuResults<std::vector<std::string>> calibrationIds_;
};

} // namespace Obd
