#pragma once

#include "libobd/Dtc.h"
#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/ObdParameter.h"

#include <string>
#include <vector>

namespace Obd {

// The trouble codes of one service (mode 03 stored, mode 07 pending), one list per answering ECU. The two
// reply layouts, signature byte included:
//
//     CAN:      43 02 01 33 02 44                    count 2, then two bytes per code: P0133, P0244
//     non-CAN:  43 01 33 02 44 05 00 | 43 ...        7-byte messages of three codes each
//
// The pair 00 00 pads empty positions and is not a code; every other pair is one, P1000 and C0000 included.
//
// Threads: no lock; one thread at a time executes and reads an object (in the application the worker thread
// executes it and the GUI thread copies the codes out after the request has ended).
class DtcParameter : public ObdParameter
{
public:
    ~DtcParameter() override;

    // Replaces out with the ECU's codes in reply order; an "invalid ECU id" record and out unchanged for an
    // ECU that never answered.
    void dtcs(const Ecu &ecu, std::vector<Dtc> &out) const;

    // 'P' "Powertrain", 'B' "Body", 'C' "Chassis", 'U' "Network", anything else "Undefined".
    static std::string systemName(char letter);

protected:
    DtcParameter();

    // Empties the ECU's list first, so a rejected reply leaves it empty.
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

private:
    bool parseCan(unsigned int ecuId, const std::vector<unsigned char> &response);
    bool parseNonCan(unsigned int ecuId, const std::vector<unsigned char> &response);
    bool decodeDtc(unsigned int ecuId, const std::vector<unsigned char> &bytes);

    EcuResults<std::vector<Dtc>> dtcs_;
};

} // namespace Obd
