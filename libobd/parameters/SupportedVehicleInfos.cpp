/*
 * Asks for one bitmap, requires the answer to have the exact length of the protocol's layout, and
 * keeps the positions of its set bits per ECU for supportedInfos. The infotype is the base plus
 * the position: base 0x20 and position 1 mean 0x21.
 */
#include "libobd/parameters/SupportedVehicleInfos.h"

#include "libobd/SupportBitmap.h"
#include "libobd/TrLog.h"

namespace Obd {

SupportedVehicleInfos::SupportedVehicleInfos(unsigned char baseInfoType)
    : baseInfoType_(baseInfoType)
{ }

SupportedVehicleInfos::~SupportedVehicleInfos() = default;

unsigned int SupportedVehicleInfos::responseTimeout() const
{
    return 3000;
}

bool SupportedVehicleInfos::supportedInfos(const Ecu &ecu, std::vector<unsigned char> &out) const
{
    const std::vector<unsigned char> *infos = infoTypes_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!infos)
        return false;
    out = *infos;
    return true;
}

void SupportedVehicleInfos::buildRequest(std::vector<unsigned char> &request)
{
    request.push_back(0x09);
    request.push_back(baseInfoType_);
}

void SupportedVehicleInfos::buildSignature(std::vector<unsigned char> &signature)
{
    signature.push_back(0x49);
    signature.push_back(baseInfoType_);
}

bool SupportedVehicleInfos::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // The bitmap is the last four bytes in both layouts: it starts at index 6 - 4 = 2 on CAN, and
    // at 7 - 4 = 3, behind the message number, elsewhere.
    const std::size_t expected = isCanProtocol(protocol()) ? 6 : 7;
    if (response.size() != expected) {
        // The positions from an earlier reply of the ECU stay when this one is refused.
        OBD_TRACE(LL_ERROR) << "Invalid length";
        return false;
    }
    // ... A        B        C        D
    //     10000000 00000000 00000000 00000001   positions 1 and 32
    infoTypes_.store(ecuId, supportedPositions(response.data() + (expected - 4)));
    return true;
}

} // namespace Obd
