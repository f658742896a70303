/*
 * Serves mode 09 requests for one infotype: the byte given to the constructor goes into the
 * request, the expected signature and the check of each non-CAN message. A reply enters through
 * decodeResponse, which passes it to the derived class's parseCan or parseNonCan and returns that
 * verdict unchanged. Those parsers can use the helpers below to find where items or messages lie;
 * the helpers log under the file and line they are given.
 */
#include "libobd/parameters/VehicleInfoParameter.h"

#include "libobd/LogLevel.h"
#include "libobd/TrLog.h"
#include "libobd/parameters/NumberedMessages.h"

namespace Obd {

VehicleInfoParameter::VehicleInfoParameter(unsigned char infoType)
    : infoType_(infoType)
{ }

VehicleInfoParameter::~VehicleInfoParameter() = default;

std::vector<unsigned char> VehicleInfoParameter::signature() const
{
    return { 0x49, infoType_ };
}

void VehicleInfoParameter::buildRequest(std::vector<unsigned char> &request)
{
    request.push_back(0x09);
    request.push_back(infoType_);
}

void VehicleInfoParameter::buildSignature(std::vector<unsigned char> &signature)
{
    // The parameter hides the member function of the same name, so the call has to name the class.
    // The two bytes go behind whatever the vector already holds.
    const std::vector<unsigned char> own = VehicleInfoParameter::signature();
    signature.insert(signature.end(), own.begin(), own.end());
}

bool VehicleInfoParameter::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    if (isCanProtocol(protocol()))
        return parseCan(ecuId, response);
    return parseNonCan(ecuId, response);
}

std::string VehicleInfoParameter::withoutZeroBytes(std::vector<unsigned char>::const_iterator begin,
                                                   std::vector<unsigned char>::const_iterator end)
{
    std::string text;
    for (auto it = begin; it != end; ++it) {
        if (*it != 0x00)
            text += static_cast<char>(*it);
    }
    return text;
}

std::vector<std::size_t> VehicleInfoParameter::countedItems(const std::vector<unsigned char> &response,
                                                            std::size_t itemBytes, const char *file, int line)
{
    // 49 infotype n: the items begin at byte 3.
    const std::size_t first = 3;
    const unsigned count = response[2];
    std::vector<std::size_t> offsets;
    for (unsigned item = 0; item < count; ++item) {
        const std::size_t offset = first + item * itemBytes;
        // With 4-byte items, n = 3 and 11 bytes in all, items 0 and 1 at offsets 3 and 7 fit (7 +
        // 4 = 11), while item 2 would end at 15 and is logged. The loop runs on, so each absent
        // item gets its own record.
        if (offset + itemBytes <= response.size())
            offsets.push_back(offset);
        else
            TrLog().stream(file, line, LL_ERROR) << "Invalid number of data bytes: " << response.size();
    }
    return offsets;
}

bool VehicleInfoParameter::countMessages(const std::vector<unsigned char> &response, std::size_t &messages,
                                         const char *file, int line)
{
    // An empty reply passes, with 0 messages. On failure the caller's messages variable keeps the
    // value it had.
    if (response.size() % NumberedMessages::messageBytes != 0) {
        TrLog().stream(file, line, LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    messages = response.size() / NumberedMessages::messageBytes;
    return true;
}

std::size_t VehicleInfoParameter::signedMessages(const std::vector<unsigned char> &response, const char *file,
                                                 int line) const
{
    const std::size_t size = NumberedMessages::messageBytes;
    const std::vector<unsigned char> expected = signature();
    std::size_t count = 0;
    // A tail shorter than seven bytes is not looked at: 16 bytes give messages at 0 and 7 only.
    for (std::size_t at = 0; at + size <= response.size(); at += size, ++count) {
        const auto begin = response.begin() + static_cast<std::ptrdiff_t>(at);
        if (!matchesSignature(expected, std::vector<unsigned char>(begin, begin + static_cast<std::ptrdiff_t>(size)))) {
            TrLog().stream(file, line, LL_ERROR) << "Invalid data received";
            break;
        }
    }
    return count;
}

} // namespace Obd
