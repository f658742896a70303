/*
 * Reads checksums of four bytes each from a mode 09 reply and stores them per ECU as hexadecimal
 * text. The CAN and non-CAN parsers differ in how they find the offsets, then share one helper for
 * the text. Replies that fail the length or message count check store nothing; a non-CAN reply
 * that is only partly readable stores its leading checksums and returns false.
 */
#include "libobd/parameters/CalibrationVerificationNumbers.h"

#include "libobd/LogLevel.h"
#include "libobd/ObdTransporter.h"
#include "libobd/TrLog.h"
#include "libobd/parameters/NumberedMessages.h"

namespace Obd {

namespace {

const std::size_t cvnBytes = 4;
// 49 06 n, then n items.
const std::size_t canMinimumBytes = 3 + cvnBytes;

// All four bytes, zeros too: 12 00 34 56 is "12003456", not the "123456" of 12 34 56 00, and an all-zero
// checksum is "00000000", not nothing.
std::string cvnText(const std::vector<unsigned char> &response, std::size_t offset)
{
    // Four bytes must exist from offset on; the callers see to that through the item or message
    // count.
    const auto item = response.begin() + static_cast<std::ptrdiff_t>(offset);
    const std::vector<unsigned char> digits
            = bytesToHex(std::vector<unsigned char>(item, item + static_cast<std::ptrdiff_t>(cvnBytes)));
    return std::string(digits.begin(), digits.end());
}

} // namespace

CalibrationVerificationNumbers::CalibrationVerificationNumbers()
    : VehicleInfoParameter(0x06)
{ }

CalibrationVerificationNumbers::~CalibrationVerificationNumbers() = default;

std::vector<std::string> CalibrationVerificationNumbers::verificationNumbers(const Ecu &ecu) const
{
    // A null result means nothing is stored for this ECU. Otherwise the caller gets its own copy
    // of the list.
    const std::vector<std::string> *found = verificationNumbers_.findOrWarn(ecu, __FILE__, __LINE__);
    return found ? *found : std::vector<std::string>();
}

bool CalibrationVerificationNumbers::parseCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    // Seven bytes are the header and one checksum, so index 2 can be read below.
    if (response.size() < canMinimumBytes) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    OBD_TRACE(LL_DEBUG) << "Number of verification items: " << static_cast<unsigned>(response[2]);
    std::vector<std::string> cvns;
    for (std::size_t offset : countedItems(response, cvnBytes, __FILE__, __LINE__))
        cvns.push_back(cvnText(response, offset));
    verificationNumbers_.store(ecuId, cvns);
    return true;
}

bool CalibrationVerificationNumbers::parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    std::size_t messages = 0;
    // On failure the method returns before the store, so no list is recorded from this reply.
    if (!countMessages(response, messages, __FILE__, __LINE__))
        return false;
    // 49 06 s d0 d1 d2 d3: the CVN follows the three header bytes.
    const std::size_t read = signedMessages(response, __FILE__, __LINE__);
    std::vector<std::string> cvns;
    // The second message (m = 1) starts at byte 7, so its checksum is bytes 10 to 13.
    for (std::size_t m = 0; m < read; ++m)
        cvns.push_back(cvnText(response, m * NumberedMessages::messageBytes + 3));
    verificationNumbers_.store(ecuId, cvns);
    // With three messages counted and two read, two checksums are kept and the result is false.
    return read == messages;
}

} // namespace Obd
