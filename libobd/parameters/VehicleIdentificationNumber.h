#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/parameters/VehicleInfoParameter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Obd {

// Mode 09 infotype 0x02, the vehicle identification number: 17 characters, the tenth of which codes the model
// year.
//
//     CAN:      49 02 01 31 47 31 4A 43 ...                 one message, n = 01 data items, then the 17 bytes
//     non-CAN:  49 02 01 00 00 00 31 | 49 02 02 47 31 4A 43 | ... five messages of four bytes, numbered 1-5:
//               three 00 bytes of padding, then the 17 characters
//
// The VIN keeps the bytes the vehicle sent (on CAN every one of the 17, 00 and control bytes included): it is
// vehicle text, never to be shown other than as plain text.
//
// Threads: no lock; one thread at a time uses an object.
class VehicleIdentificationNumber : public VehicleInfoParameter
{
public:
    VehicleIdentificationNumber();
    ~VehicleIdentificationNumber() override;

    // Forgets every VIN; the model-year codes stay.
    void clear() override;

    // The ECU's VIN; an "invalid ECU id" record and the empty text for an ECU without one.
    std::string vin(const Ecu &ecu) const;
    // The model year that the tenth character of a 17-character VIN gives, in the 30-year cycle that ends with
    // next year by the local clock; 0 when the VIN is missing, not 17 characters long, or its tenth character
    // is no model-year code.
    int modelYear(const Ecu &ecu) const;
    // The same for the given current calendar year.
    int modelYear(const Ecu &ecu, int currentYear) const;

    bool parseCan(unsigned ecuId, const std::vector<unsigned char> &response) override;
    bool parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response) override;

private:
    // Model-year code to its year in the cycle 1991-2020; the letters I, O, Q, U, Z and the digit 0 are no
    // codes, nor is any lower-case letter.
    std::map<unsigned char, std::int32_t> modelYears_;
    EcuResults<std::string> vins_;
};

} // namespace Obd
