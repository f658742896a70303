#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/ObdParameter.h"

#include <vector>

namespace Obd {

// Mode 09 support bitmap of the 32 infotypes above a base (infotype 0x00 asks for 0x01-0x20):
//
//     CAN:      49 00 A B C D
//     non-CAN:  49 00 m A B C D     m, the message number, is not read
//
// Per ECU the positions 1 to 32 of the set bits, ascending (the top bit of A is position 1); they are not
// offset by the base.
//
// Threads: no lock; one thread at a time uses an object (the OBD proxy during its set-up).
class SupportedVehicleInfos : public ObdParameter
{
public:
    explicit SupportedVehicleInfos(unsigned char baseInfoType);
    ~SupportedVehicleInfos() override;

    // 3000 ms.
    unsigned int responseTimeout() const override;

    // Replaces out with the ECU's positions and gives true, also for an empty list; an "invalid ECU id"
    // record, out unchanged and false for an ECU that never answered.
    bool supportedInfos(const Ecu &ecu, std::vector<unsigned char> &out) const;

protected:
    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

private:
    unsigned char baseInfoType_;
    EcuResults<std::vector<unsigned char>> infoTypes_;
};

} // namespace Obd
