/*
 * Frames one request and its reply around the three hooks a subclass supplies: buildRequest,
 * buildSignature and decodeResponse. The protocol is stored before any hook runs, so a hook can
 * rely on protocol().
 */
#include "libobd/ObdParameter.h"

#include "libobd/TrLog.h"

namespace Obd {

ObdParameter::ObdParameter()
    : protocol_(PROTOCOL_UNKNOWN)
{ }

ObdParameter::~ObdParameter() = default;

void ObdParameter::createRequest(Protocol protocol, std::vector<unsigned char> &request)
{
    protocol_ = protocol;
    buildRequest(request);
}

bool ObdParameter::parseResponse(Protocol protocol, unsigned int ecuId, const std::vector<unsigned char> &response)
{
    protocol_ = protocol;
    std::vector<unsigned char> signature;
    buildSignature(signature);
    if (!matchesSignature(signature, response)) {
        OBD_TRACE(LL_ERROR) << "Signature mismatch";
        return false;
    }
    return decodeResponse(ecuId, response);
}

unsigned int ObdParameter::responseTimeout() const
{
    return 1200;
}

void ObdParameter::clear()
{
    OBD_TRACE(LL_DEBUG) << "Clear not implemented";
}

Protocol ObdParameter::protocol() const
{
    return protocol_;
}

bool ObdParameter::matchesSignature(const std::vector<unsigned char> &signature,
                                    const std::vector<unsigned char> &response) const
{
    // The length check comes first because the loop indexes the response by signature positions: a
    // reply of 41 against the signature 41 0C fails here instead of being read past its end.
    if (response.size() < signature.size())
        return false;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (response[i] != signature[i])
            return false;
    }
    return true;
}

} // namespace Obd
