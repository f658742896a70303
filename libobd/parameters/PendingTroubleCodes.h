#pragma once

#include "libobd/parameters/DtcParameter.h"

namespace Obd {

// The pending trouble codes, mode 07: faults seen in the current or last driving cycle. Request 07, signature 47.
//
// Threads: as DtcParameter.
class PendingTroubleCodes : public DtcParameter
{
public:
    PendingTroubleCodes();
    ~PendingTroubleCodes() override;

protected:
    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
};

} // namespace Obd
