/*
 * Asks one sensor's support bitmap for a block of test ids and keeps the decoded positions per
 * ECU. The base and sensor bit are fixed at construction and go into both request and signature,
 * so the two always agree.
 */
#include "libobd/powertrain/SupportedTids.h"

#include "libobd/OxygenSensorMask.h"
#include "libobd/SupportBitmap.h"

namespace Obd {

SupportedTids::SupportedTids(unsigned char baseTid, OxygenSensorLocation location, OxygenSensorBank layout)
    : baseTid_(baseTid)
    , sensorBit_(oxygenSensorMask(location, layout))
{ }

SupportedTids::~SupportedTids() = default;

unsigned int SupportedTids::responseTimeout() const
{
    return 3000;
}

void SupportedTids::clear()
{
    // Assigning a fresh container drops all entries; supportedTids then fails until a new reply is
    // decoded.
    supported_ = EcuResults<std::vector<unsigned char>>();
}

bool SupportedTids::supportedTids(const Ecu &ecu, std::vector<unsigned char> &out) const
{
    const std::vector<unsigned char> *positions = supported_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!positions)
        return false;
    out = *positions;
    return true;
}

void SupportedTids::buildRequest(std::vector<unsigned char> &request)
{
    request.clear();
    request.push_back(0x05);
    request.push_back(baseTid_);
    request.push_back(sensorBit_);
}

void SupportedTids::buildSignature(std::vector<unsigned char> &signature)
{
    signature.clear();
    // The reply's first byte is the request's 0x05 plus 0x40.
    signature.push_back(0x45);
    signature.push_back(baseTid_);
    signature.push_back(sensorBit_);
}

bool SupportedTids::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // 45 base bit A B C D
    if (response.size() != 7)
        return false;
    // Skips the three echoed bytes; the length check above guarantees the four bitmap bytes that
    // follow.
    supported_.store(ecuId, supportedPositions(response.data() + 3));
    return true;
}

} // namespace Obd
