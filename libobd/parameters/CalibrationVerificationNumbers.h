#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/parameters/VehicleInfoParameter.h"

#include <string>
#include <vector>

namespace Obd {

// Mode 09 infotype 0x06, the calibration verification numbers: one 4-byte checksum per calibration, kept as
// the eight upper-case hexadecimal digits of its bytes.
//
//     CAN:      49 06 02 12 34 AB CD 00 00 00 01            n = 02 items: "1234ABCD", "00000001"
//     non-CAN:  49 06 01 12 34 AB CD | 49 06 02 00 00 00 01  one CVN per message; the numbers are not read
//
// Threads: no lock; one thread at a time uses an object.
class CalibrationVerificationNumbers : public VehicleInfoParameter
{
public:
    CalibrationVerificationNumbers();
    ~CalibrationVerificationNumbers() override;

    // The ECU's CVNs in reply order; an "invalid ECU id" record and an empty list for an ECU that never
    // answered.
    std::vector<std::string> verificationNumbers(const Ecu &ecu) const;

    bool parseCan(unsigned ecuId, const std::vector<unsigned char> &response) override;
    bool parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response) override;

private:
    EcuResults<std::vector<std::string>> verificationNumbers_;
};

} // namespace Obd
