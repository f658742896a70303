#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/ObdParameter.h"

#include <vector>

namespace Obd {

// Mode 04, clear the diagnostic information: request 04, acknowledged by the single byte 44. Per ECU whether
// its last answer acknowledged the clear; an ECU that refused (a negative response such as 7F 04 22) counts
// as not cleared.
//
// After an exchange that execute reported as TR_OK, anyCleared() tells whether the clear took effect
// anywhere: TR_OK only says that the reply could be split, also when every ECU refused.
//
// Threads: no lock; one thread at a time executes and reads an object.
class ClearTroubleCodes : public ObdParameter
{
public:
    ClearTroubleCodes();
    ~ClearTroubleCodes() override;

    // Starts a new exchange: anyCleared() is false until an ECU acknowledges it.
    void createRequest(Protocol protocol, std::vector<unsigned char> &request) override;
    // An answering ECU is recorded as not cleared unless its answer is the acknowledgement.
    bool parseResponse(Protocol protocol, unsigned int ecuId, const std::vector<unsigned char> &response) override;

    // The ECU's flag; an "invalid ECU id" record and false for an ECU that never answered.
    bool cleared(const Ecu &ecu) const;
    // True when at least one ECU acknowledged the latest request.
    bool anyCleared() const;

protected:
    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

private:
    EcuResults<bool> cleared_;
    bool anyCleared_;
};

} // namespace Obd
