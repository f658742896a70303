/*
 * Sends the clear request and keeps one flag per ECU plus one for the whole exchange:
 * createRequest resets the latter, parseResponse presets the ECU's flag, and decodeResponse raises
 * both on an acknowledgement.
 */
#include "libobd/parameters/ClearTroubleCodes.h"

#include "libobd/TrLog.h"

namespace Obd {

ClearTroubleCodes::ClearTroubleCodes()
    : anyCleared_(false)
{ }

ClearTroubleCodes::~ClearTroubleCodes() = default;

void ClearTroubleCodes::createRequest(Protocol protocol, std::vector<unsigned char> &request)
{
    // The flags per ECU are not reset here, so an ECU that stays silent this time keeps its
    // earlier flag.
    anyCleared_ = false;
    ObdParameter::createRequest(protocol, request);
}

bool ClearTroubleCodes::parseResponse(Protocol protocol, unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // Stored before the base class looks at the reply, so a reply it turns down without decoding
    // cannot leave an old true behind.
    cleared_.store(ecuId, false);
    return ObdParameter::parseResponse(protocol, ecuId, response);
}

bool ClearTroubleCodes::cleared(const Ecu &ecu) const
{
    const bool *flag = cleared_.findOrWarn(ecu, __FILE__, __LINE__);
    return flag && *flag;
}

bool ClearTroubleCodes::anyCleared() const
{
    return anyCleared_;
}

void ClearTroubleCodes::buildRequest(std::vector<unsigned char> &request)
{
    request.push_back(0x04);
}

void ClearTroubleCodes::buildSignature(std::vector<unsigned char> &signature)
{
    signature.push_back(0x44);
}

bool ClearTroubleCodes::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    if (response.size() != 1) {
        OBD_TRACE(LL_ERROR) << "Failed to parse response";
        cleared_.store(ecuId, false);
        return false;
    }
    cleared_.store(ecuId, true);
    // Never lowered here: a later refusal by another ECU does not undo it.
    anyCleared_ = true;
    return true;
}

} // namespace Obd
