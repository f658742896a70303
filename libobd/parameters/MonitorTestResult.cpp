/*
 * Requests the mode 06 results of one monitor or test id and turns each ECU's reply into groups of
 * test items. buildRequest and buildSignature put the same id into the question and the expected
 * answer; decodeResponse then chooses the parser by protocol. A CAN reply becomes one group named
 * after the monitor, a non-CAN reply one group per message named after the component. The groups
 * are stored per ECU and stay there until clear is called or that ECU's next reply is stored;
 * testItems hands them out as shared pointers.
 */
#include "libobd/parameters/MonitorTestResult.h"

#include "libobd/ObdTransporter.h"
#include "libobd/TrLog.h"
#include "libobd/parameters/CanMonitorTestItem.h"
#include "libobd/parameters/MonitorTestItem.h"

#include <cstddef>

namespace Obd {

// The EVAP rows end the leak size with a typographic inch mark (UTF-8): U+201D after 0.150 and 0.040, U+201C
// after 0.090 and 0.020. They are kept as they stand: two kinds of mark, and neither is a plain '"'.
const IdName monitorIdNames[94] = {
    { 0x00, "OBD Monitor IDs supported ($01 - $20)" },
    { 0x01, "Exhaust Gas Sensor Monitor Bank 1 - Sensor 1" },
    { 0x02, "Exhaust Gas Sensor Monitor Bank 1 - Sensor 2" },
    { 0x03, "Exhaust Gas Sensor Monitor Bank 1 - Sensor 3" },
    { 0x04, "Exhaust Gas Sensor Monitor Bank 1 - Sensor 4" },
    { 0x05, "Exhaust Gas Sensor Monitor Bank 2 - Sensor 1" },
    { 0x06, "Exhaust Gas Sensor Monitor Bank 2 - Sensor 2" },
    { 0x07, "Exhaust Gas Sensor Monitor Bank 2 - Sensor 3" },
    { 0x08, "Exhaust Gas Sensor Monitor Bank 2 - Sensor 4" },
    { 0x09, "Exhaust Gas Sensor Monitor Bank 3 - Sensor 1" },
    { 0x0A, "Exhaust Gas Sensor Monitor Bank 3 - Sensor 2" },
    { 0x0B, "Exhaust Gas Sensor Monitor Bank 3 - Sensor 3" },
    { 0x0C, "Exhaust Gas Sensor Monitor Bank 3 - Sensor 4" },
    { 0x0D, "Exhaust Gas Sensor Monitor Bank 4 - Sensor 1" },
    { 0x0E, "Exhaust Gas Sensor Monitor Bank 4 - Sensor 2" },
    { 0x0F, "Exhaust Gas Sensor Monitor Bank 4 - Sensor 3" },
    { 0x10, "Exhaust Gas Sensor Monitor Bank 4 - Sensor 4" },
    { 0x20, "OBD Monitor IDs supported ($21 - $40)" },
    { 0x21, "Catalyst Monitor Bank 1" },
    { 0x22, "Catalyst Monitor Bank 2" },
    { 0x23, "Catalyst Monitor Bank 3" },
    { 0x24, "Catalyst Monitor Bank 4" },
    { 0x31, "EGR Monitor Bank 1" },
    { 0x32, "EGR Monitor Bank 2" },
    { 0x33, "EGR Monitor Bank 3" },
    { 0x34, "EGR Monitor Bank 4" },
    { 0x35, "VVT Monitor Bank 1" },
    { 0x36, "VVT Monitor Bank 2" },
    { 0x37, "VVT Monitor Bank 3" },
    { 0x38, "VVT Monitor Bank 4" },
    { 0x39, "EVAP Monitor (Cap Off / 0.150”)" },
    { 0x3A, "EVAP Monitor (0.090“)" },
    { 0x3B, "EVAP Monitor (0.040”)" },
    { 0x3C, "EVAP Monitor (0.020“)" },
    { 0x3D, "Purge Flow Monitor" },
    { 0x40, "OBD Monitor IDs supported ($41 - $60)" },
    { 0x41, "Exhaust Gas Sensor Heater Monitor Bank 1 - Sensor 1" },
    { 0x42, "Exhaust Gas Sensor Heater Monitor Bank 1 - Sensor 2" },
    { 0x43, "Exhaust Gas Sensor Heater Monitor Bank 1 - Sensor 3" },
    { 0x44, "Exhaust Gas Sensor Heater Monitor Bank 1 - Sensor 4" },
    { 0x45, "Exhaust Gas Sensor Heater Monitor Bank 2 - Sensor 1" },
    { 0x46, "Exhaust Gas Sensor Heater Monitor Bank 2 - Sensor 2" },
    { 0x47, "Exhaust Gas Sensor Heater Monitor Bank 2 - Sensor 3" },
    { 0x48, "Exhaust Gas Sensor Heater Monitor Bank 2 - Sensor 4" },
    { 0x49, "Exhaust Gas Sensor Heater Monitor Bank 3 - Sensor 1" },
    { 0x4A, "Exhaust Gas Sensor Heater Monitor Bank 3 - Sensor 2" },
    { 0x4B, "Exhaust Gas Sensor Heater Monitor Bank 3 - Sensor 3" },
    { 0x4C, "Exhaust Gas Sensor Heater Monitor Bank 3 - Sensor 4" },
    { 0x4D, "Exhaust Gas Sensor Heater Monitor Bank 4 - Sensor 1" },
    { 0x4E, "Exhaust Gas Sensor Heater Monitor Bank 4 - Sensor 2" },
    { 0x4F, "Exhaust Gas Sensor Heater Monitor Bank 4 - Sensor 3" },
    { 0x50, "Exhaust Gas Sensor Heater Monitor Bank 4 - Sensor 4" },
    { 0x60, "OBD Monitor IDs supported ($61 - $80)" },
    { 0x61, "Heated Catalyst Monitor Bank 1" },
    { 0x62, "Heated Catalyst Monitor Bank 2" },
    { 0x63, "Heated Catalyst Monitor Bank 3" },
    { 0x64, "Heated Catalyst Monitor Bank 4" },
    { 0x71, "Secondary Air Monitor 1" },
    { 0x72, "Secondary Air Monitor 2" },
    { 0x73, "Secondary Air Monitor 3" },
    { 0x74, "Secondary Air Monitor 4" },
    { 0x80, "OBD Monitor IDs supported ($81 - $A0)" },
    { 0x81, "Fuel System Monitor Bank 1" },
    { 0x82, "Fuel System Monitor Bank 2" },
    { 0x83, "Fuel System Monitor Bank 3" },
    { 0x84, "Fuel System Monitor Bank 4" },
    { 0x85, "Boost Pressure Control Monitor Bank 1" },
    { 0x86, "Boost Pressure Control Monitor Bank 2" },
    { 0x90, "NOx Adsorber Monitor Bank 1" },
    { 0x91, "NOx Adsorber Monitor Bank 2" },
    { 0x98, "NOx/SCR Catalyst Monitor Bank 1" },
    { 0x99, "NOx/SCR Catalyst Monitor Bank 2" },
    { 0xA0, "OBD Monitor IDs supported ($A1 - $C0)" },
    { 0xA1, "Misfire Monitor General Data" },
    { 0xA2, "Misfire Cylinder 1 Data" },
    { 0xA3, "Misfire Cylinder 2 Data" },
    { 0xA4, "Misfire Cylinder 3 Data" },
    { 0xA5, "Misfire Cylinder 4 Data" },
    { 0xA6, "Misfire Cylinder 5 Data" },
    { 0xA7, "Misfire Cylinder 6 Data" },
    { 0xA8, "Misfire Cylinder 7 Data" },
    { 0xA9, "Misfire Cylinder 8 Data" },
    { 0xAA, "Misfire Cylinder 9 Data" },
    { 0xAB, "Misfire Cylinder 10 Data" },
    { 0xAC, "Misfire Cylinder 11 Data" },
    { 0xAD, "Misfire Cylinder 12 Data" },
    { 0xAE, "Misfire Cylinder 13 Data" },
    { 0xAF, "Misfire Cylinder 14 Data" },
    { 0xB0, "Misfire Cylinder 15 Data" },
    { 0xB1, "Misfire Cylinder 16 Data" },
    { 0xB2, "PM Filter Monitor Bank 1" },
    { 0xB3, "PM Filter Monitor Bank 2" },
    { 0xC0, "OBD Monitor IDs supported ($C1 - $E0)" },
    { 0xE0, "OBD Monitor IDs supported ($E1 - $FF)" },
};

namespace {

// A positive answer carries the service number plus 0x40: 0x06 + 0x40 = 0x46.
const unsigned char serviceReply = 0x46;
// Three single bytes (MID, TID, scaling) and three 16-bit numbers: 3 + 3 * 2 = 9. The 0x46 stands
// once before the first record and is not counted.
const std::size_t canRecordSize = 9;
// Here every message has its own 0x46: three single bytes and two 16-bit numbers, 3 + 2 * 2 = 7.
const std::size_t nonCanMessageSize = 7;
// Above this id the monitors are the manufacturer's own.
const unsigned char lastStandardMid = 0xE0;

// A 16-bit number sent high byte first.
unsigned short word(const std::vector<unsigned char> &bytes, std::size_t at)
{
    // 01 20 gives 0x0120 = 288. The byte is widened to int before the shift, so its high bits are
    // not lost. There is no bounds check: the callers make sure that at + 1 lies within the reply.
    return static_cast<unsigned short>(bytes[at] << 8 | bytes[at + 1]);
}

} // namespace

MonitorTestResult::MonitorTestResult(unsigned char mid)
    : mid_(mid)
{ }

MonitorTestResult::~MonitorTestResult() = default;

void MonitorTestResult::clear()
{
    // Only the store is emptied. Groups handed out earlier live on as long as someone holds their
    // pointers.
    results_ = EcuResults<std::vector<std::shared_ptr<TestItemData>>>();
}

std::vector<std::shared_ptr<MonitorTestResult::TestItemData>> MonitorTestResult::testItems(const Ecu &ecu) const
{
    // The list is copied, but the groups and items in it are shared with this object, so a change
    // of unit system on an item shows for everyone who holds it.
    const std::vector<std::shared_ptr<TestItemData>> *groups = results_.findOrWarn(ecu, __FILE__, __LINE__);
    return groups ? *groups : std::vector<std::shared_ptr<TestItemData>>();
}

std::string MonitorTestResult::midName() const
{
    // 0xE0 itself is still looked up in the table; 0xE1 to 0xFF are named by their number.
    if (mid_ > lastStandardMid)
        return "Vehicle manufacturer defined monitor " + toHexByte(mid_);
    const char *name = findName(monitorIdNames, mid_);
    // Ids in the gaps of the table, such as 0x11 between 0x10 and 0x20, have no row and count as
    // reserved.
    return name ? name : "ISO/SAE reserved";
}

std::string MonitorTestResult::componentName(unsigned char componentId) const
{
    return "Manufacturer specified component " + toHexByte(componentId);
}

std::string MonitorTestResult::toHexByte(unsigned char value)
{
    // bytesToHex returns the digits as a vector of characters, which has to be copied into a
    // string before the text can be joined.
    const std::vector<unsigned char> digits = bytesToHex({ value });
    return '$' + std::string(digits.begin(), digits.end());
}

void MonitorTestResult::buildRequest(std::vector<unsigned char> &request)
{
    // Whatever the caller's vector held is discarded, so the request is exactly two bytes.
    request.clear();
    request.push_back(0x06);
    request.push_back(mid_);
}

void MonitorTestResult::buildSignature(std::vector<unsigned char> &signature)
{
    signature.clear();
    signature.push_back(serviceReply);
    // The second byte fits both layouts: on CAN it is the MID of the first record, otherwise the
    // TID of the first message.
    signature.push_back(mid_);
}

bool MonitorTestResult::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // The length alone cannot tell the layouts apart: 28 bytes are three CAN records after the
    // 0x46 (1 + 3 * 9) as well as four non-CAN messages (4 * 7).
    if (isCanProtocol(protocol()))
        return parseCan(ecuId, response);
    return parseNonCan(ecuId, response);
}

// Accepts 1, 10, 19, ... bytes. The test for an empty reply must come first, because size() - 1
// would wrap around to a huge number. A lone 0x46 is valid and gives a group without items.
bool MonitorTestResult::parseCan(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // 46 | MID TID SCALING VALUE_H VALUE_L MIN_H MIN_L MAX_H MAX_L | ...
    //      0   1   2       3       4       5     6     7     8       offsets in the record
    if (response.empty() || (response.size() - 1) % canRecordSize != 0) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    // One group serves the whole reply, since all the records kept below belong to the same
    // monitor.
    auto group = std::make_shared<TestItemData>();
    group->id = mid_;
    group->name = midName();
    // Starts behind the 0x46. A reply of 19 bytes has its records at 1 and 10, and 10 + 9 = 19
    // still fits.
    for (std::size_t at = 1; at + canRecordSize <= response.size(); at += canRecordSize) {
        const unsigned char mid = response[at];
        // Each record repeats the MID. One with another MID is logged and skipped, the rest are
        // still read, and the reply as a whole still counts as decoded.
        if (mid != mid_) {
            OBD_TRACE(LL_ERROR) << "Invalid MID: " << static_cast<int>(mid) << " vs " << static_cast<int>(mid_);
            continue;
        }
        // The numbers go in as value, minimum, maximum, the order in which they are sent. In 01 0B
        // 24 00 64 00 32 00 C8 they are 100, 50 and 200.
        group->items.push_back(std::make_shared<CanMonitorTestItem>(response[at + 1], response[at + 2],
                                                                    word(response, at + 3), word(response, at + 5),
                                                                    word(response, at + 7)));
    }
    // Stored even if every record was skipped, so testItems then returns one group without items
    // rather than no group.
    results_.store(ecuId, { group });
    return true;
}

// The reply is a row of complete messages, each with one test and its single limit. On these
// protocols mid_ is compared with the TID, as there is no monitor id.
bool MonitorTestResult::parseNonCan(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // 46 TID CID VALUE_H VALUE_L LIMIT_H LIMIT_L | 46 TID CID ...
    // 0  1   2   3       4       5       6         offsets in the message
    if (response.empty() || response.size() % nonCanMessageSize != 0) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    std::vector<std::shared_ptr<TestItemData>> groups;
    bool complete = true;
    for (std::size_t at = 0; at + nonCanMessageSize <= response.size(); at += nonCanMessageSize) {
        // Unlike a foreign record on CAN, a message that does not fit ends the reading: the
        // messages after it are dropped, those before it are kept.
        if (response[at] != serviceReply || response[at + 1] != mid_) {
            OBD_TRACE(LL_ERROR) << "Invalid data received";
            complete = false;
            break;
        }
        auto item = std::make_shared<MonitorTestItem>(response[at + 1], response[at + 2], word(response, at + 3),
                                                      word(response, at + 5));
        // Every message gets its own group. Two tests of the same component are not merged but
        // give two groups with the same id, in reply order.
        auto group = std::make_shared<TestItemData>();
        // The id comes without the limit flag, so CID 0x85 (a minimum) and CID 0x05 (a maximum)
        // both appear as component 0x05.
        group->id = item->componentId();
        group->name = componentName(group->id);
        group->items.push_back(item);
        groups.push_back(group);
    }
    // Also reached after a bad message, so the groups read up to then can be fetched although the
    // result is false.
    results_.store(ecuId, groups);
    return complete;
}

} // namespace Obd
