#include "libobd/PowertrainParameter.h"

#include "libobd/TrLog.h"

namespace Obd {

PowertrainParameter::PowertrainParameter(unsigned char mode)
    : mode_(mode)
{ }

PowertrainParameter::~PowertrainParameter() = default;

void PowertrainParameter::request(std::vector<unsigned char> &request)
{
    buildRequest(request);
}

void PowertrainParameter::buildRequest(std::vector<unsigned char> &request)
{
    request.clear();
    request.push_back(mode_);
    request.push_back(pid());
    if (mode_ == 2)
        request.push_back(0x00); // freeze frame 0
}

void PowertrainParameter::buildSignature(std::vector<unsigned char> &signature)
{
    signature.clear();
    signature.push_back(static_cast<unsigned char>(mode_ + 0x40));
    signature.push_back(pid());
}

bool PowertrainParameter::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // 42 PID frame data...: the frame number is skipped whatever its value.
    // 46 PID FF data... on the non-CAN protocols: the third byte is a filler, 0xFF.
    std::size_t header = 2;
    const bool nonCanMode6 = mode_ == 6 && !isCanProtocol(protocol());
    if (mode_ == 2 || nonCanMode6)
        header = 3;
    // Checked before the filler is read: a short reply must not be read past its end.
    if (response.size() <= header)
        return false;
    if (nonCanMode6 && response[2] != 0xFF)
        OBD_TRACE(LL_DEBUG) << "Invalid filler byte: " << static_cast<int>(response[2]);
    const std::vector<unsigned char> data(response.begin() + static_cast<std::ptrdiff_t>(header), response.end());
    return decodeData(ecuId, data);
}

} // namespace Obd
