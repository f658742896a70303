#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/parameters/VehicleInfoParameter.h"

#include <string>
#include <vector>

namespace Obd {

// Mode 09 infotype 0x0A, the ECU's name: 20 bytes, an acronym of up to four characters padded with 00, the
// delimiter '-', and a text of up to fifteen characters padded with 00.
//
//     CAN:      49 0A 01 45 43 4D 00 2D 45 6E 67 ...        one message, n = 01 data items
//     non-CAN:  49 0A 01 45 43 4D 00 | 49 0A 02 2D 45 6E 67 | ... five messages of four bytes, numbered 1-5
//
// Threads: no lock; one thread at a time uses an object (the OBD proxy during its set-up).
class EcuName : public VehicleInfoParameter
{
public:
    EcuName();
    ~EcuName() override;

    // The stored parts of the ECU's name; an "invalid ECU id" record and the empty text for an ECU that never
    // answered.
    std::string acronym(const Ecu &ecu) const;
    std::string text(const Ecu &ecu) const;
    // The long name of the first acronym of the table that occurs inside the ECU's acronym ("ECM1" gives
    // "Engine Control Module"); the empty text when none does.
    std::string moduleName(const Ecu &ecu) const;

    bool parseCan(unsigned ecuId, const std::vector<unsigned char> &response) override;
    bool parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response) override;

private:
    // Stores the acronym (bytes 0-3) and the text (bytes 5 to the end) of a name, its 00 bytes removed.
    void storeName(unsigned ecuId, const std::vector<unsigned char> &name);

    EcuResults<std::string> acronyms_;
    EcuResults<std::string> texts_;
};

struct EcuAcronym
{
    const char *acronym;
    const char *moduleName;
};

// The 29 acronyms of SAE J1979 with their long module names, in look-up order.
extern const EcuAcronym ecuAcronymTable[29];

} // namespace Obd
