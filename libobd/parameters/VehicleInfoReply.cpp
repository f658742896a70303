/*
 * Picks the usable parts out of a mode 09 reply: text without its 00 bytes, the offsets of counted
 * CAN items, and the leading run of correctly signed non-CAN messages. The functions share no
 * state and take all they need as arguments, so a caller need not derive from
 * VehicleInfoParameter.
 */
#include "libobd/parameters/VehicleInfoReply.h"

#include "libobd/LogLevel.h"
#include "libobd/ObdParameter.h"
#include "libobd/TrLog.h"
#include "libobd/parameters/NumberedMessages.h"

namespace Obd {

std::string withoutZeroBytes(std::vector<unsigned char>::const_iterator begin,
                             std::vector<unsigned char>::const_iterator end)
{
    std::string text;
    for (auto it = begin; it != end; ++it) {
        if (*it != 0x00)
            text += static_cast<char>(*it);
    }
    return text;
}

std::vector<std::size_t> countedItems(const std::vector<unsigned char> &response, std::size_t itemBytes,
                                      const char *file, int line)
{
    // 49 infotype n: the items begin at byte 3.
    const std::size_t first = 3;
    // Byte 2 is read without a length test, so the caller must have made sure of three bytes.
    const unsigned count = response[2];
    std::vector<std::size_t> offsets;
    for (unsigned item = 0; item < count; ++item) {
        const std::size_t offset = first + item * itemBytes;
        if (offset + itemBytes <= response.size())
            offsets.push_back(offset);
        else
            TrLog().stream(file, line, LL_ERROR) << "Invalid number of data bytes: " << response.size();
    }
    return offsets;
}

std::size_t signedMessages(const ObdParameter &parameter, const std::vector<unsigned char> &signature,
                           const std::vector<unsigned char> &response, const char *file, int line)
{
    const std::size_t size = NumberedMessages::messageBytes;
    std::size_t count = 0;
    // A reply under seven bytes gives 0 without a record. When the second of five messages is
    // wrongly signed, break skips ++count and the result is 1, whatever the later ones hold.
    for (std::size_t at = 0; at + size <= response.size(); at += size, ++count) {
        const auto begin = response.begin() + static_cast<std::ptrdiff_t>(at);
        if (!parameter.matchesSignature(signature,
                                        std::vector<unsigned char>(begin, begin + static_cast<std::ptrdiff_t>(size)))) {
            TrLog().stream(file, line, LL_ERROR) << "Invalid data received";
            break;
        }
    }
    return count;
}

} // namespace Obd
