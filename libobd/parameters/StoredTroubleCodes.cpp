/*
 * Both builders append one byte for DtcParameter: 03 to ask, and 43 (03 plus 0x40) to recognise
 * the answer.
 */
#include "libobd/parameters/StoredTroubleCodes.h"

namespace Obd {

StoredTroubleCodes::StoredTroubleCodes() = default;

StoredTroubleCodes::~StoredTroubleCodes() = default;

void StoredTroubleCodes::buildRequest(std::vector<unsigned char> &request)
{
    request.push_back(0x03);
}

void StoredTroubleCodes::buildSignature(std::vector<unsigned char> &signature)
{
    signature.push_back(0x43);
}

} // namespace Obd
