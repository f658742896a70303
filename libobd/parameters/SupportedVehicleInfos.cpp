#include "libobd/parameters/SupportedVehicleInfos.h"

#include "libobd/TrLog.h"

#include <cstdint>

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
    const std::size_t expected = isCanProtocol(protocol()) ? 6 : 7;
    if (response.size() != expected) {
        OBD_TRACE(LL_ERROR) << "Invalid length";
        return false;
    }
    // ... A        B        C        D
    //     10000000 00000000 00000000 00000001   positions 1 and 32
    const std::size_t a = expected - 4;
    const std::uint32_t bits = (std::uint32_t(response[a]) << 24) | (std::uint32_t(response[a + 1]) << 16)
            | (std::uint32_t(response[a + 2]) << 8) | std::uint32_t(response[a + 3]);
    std::vector<unsigned char> positions;
    for (unsigned p = 1; p <= 32; ++p) {
        if (bits & (std::uint32_t(1) << (32 - p)))
            positions.push_back(static_cast<unsigned char>(p));
    }
    infoTypes_.store(ecuId, positions);
    return true;
}

} // namespace Obd
