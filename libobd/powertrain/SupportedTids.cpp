#include "libobd/powertrain/SupportedTids.h"

#include "libobd/OxygenSensorMask.h"

#include <cstdint>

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
    signature.push_back(0x45);
    signature.push_back(baseTid_);
    signature.push_back(sensorBit_);
}

bool SupportedTids::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // 45 base bit A B C D
    if (response.size() != 7)
        return false;
    const std::uint32_t bits = (std::uint32_t(response[3]) << 24) | (std::uint32_t(response[4]) << 16)
            | (std::uint32_t(response[5]) << 8) | std::uint32_t(response[6]);
    std::vector<unsigned char> positions;
    for (unsigned n = 1; n <= 32; ++n) {
        if (bits & (std::uint32_t(1) << (32 - n)))
            positions.push_back(static_cast<unsigned char>(n));
    }
    supported_.store(ecuId, positions);
    return true;
}

} // namespace Obd
