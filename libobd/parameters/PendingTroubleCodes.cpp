/*
 * Adds only the mode to DtcParameter: request byte 07, and reply byte 47, which is the mode plus
 * 0x40.
 */
#include "libobd/parameters/PendingTroubleCodes.h"

namespace Obd {

PendingTroubleCodes::PendingTroubleCodes() = default;

PendingTroubleCodes::~PendingTroubleCodes() = default;

void PendingTroubleCodes::buildRequest(std::vector<unsigned char> &request)
{
    request.push_back(0x07);
}

void PendingTroubleCodes::buildSignature(std::vector<unsigned char> &signature)
{
    signature.push_back(0x47);
}

} // namespace Obd
