/*
 * Cuts a calibration ID reply into 16-byte texts and stores the list under the ECU's id, from
 * which the getter later copies it. CAN replies are one block of counted items; non-CAN replies
 * are groups of four numbered messages. A CAN reply that is too short stores nothing, while a
 * non-CAN reply with a bad message still stores what was read and returns false.
 */
#include "libobd/parameters/CalibrationIds.h"

#include "libobd/LogLevel.h"
#include "libobd/TrLog.h"
#include "libobd/parameters/NumberedMessages.h"

namespace Obd {

namespace {

const std::size_t calidBytes = 16;
// 49 04 n, then n items.
const std::size_t canMinimumBytes = 3 + calidBytes;
// Four messages of four bytes each.
const std::size_t messagesPerCalid = 4;
// A message is three header bytes and four data bytes, so a CALID takes 4 × 7 = 28 bytes.
const std::size_t nonCanCalidBytes = messagesPerCalid * NumberedMessages::messageBytes;

} // namespace

CalibrationIds::CalibrationIds()
    : VehicleInfoParameter(0x04)
{ }

CalibrationIds::~CalibrationIds() = default;

std::vector<std::string> CalibrationIds::calibrationIds(const Ecu &ecu) const
{
    const std::vector<std::string> *found = calibrationIds_.findOrWarn(ecu, __FILE__, __LINE__);
    return found ? *found : std::vector<std::string>();
}

bool CalibrationIds::parseCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    // Needs 19 bytes, the header and one whole item, which also guarantees that the count at index
    // 2 exists.
    if (response.size() < canMinimumBytes) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    OBD_TRACE(LL_DEBUG) << "Number of CALID items: " << static_cast<unsigned>(response[2]);
    std::vector<std::string> calids;
    for (std::size_t offset : countedItems(response, calidBytes, __FILE__, __LINE__)) {
        const auto item = response.begin() + static_cast<std::ptrdiff_t>(offset);
        calids.push_back(withoutZeroBytes(item, item + static_cast<std::ptrdiff_t>(calidBytes)));
    }
    calibrationIds_.store(ecuId, calids);
    return true;
}

bool CalibrationIds::parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    // An empty reply passes this test: the loop does not run, an empty list is stored and the
    // result is true.
    if (response.size() % nonCanCalidBytes != 0) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    std::vector<std::string> calids;
    bool complete = true;
    // For k = 1 the group starts at byte 28 and its messages must be numbered from 5.
    for (std::size_t k = 0; k < response.size() / nonCanCalidBytes; ++k) {
        // A bad message ends its own CALID only: what it gathered is kept, and the next CALID is read.
        NumberedMessages calid(static_cast<unsigned>(k * messagesPerCalid + 1), messagesPerCalid);
        if (!calid.read(*this, signature(), response, k * nonCanCalidBytes, __FILE__, __LINE__))
            complete = false;
        calids.push_back(withoutZeroBytes(calid.data().begin(), calid.data().end()));
    }
    calibrationIds_.store(ecuId, calids);
    return complete;
}

} // namespace Obd
