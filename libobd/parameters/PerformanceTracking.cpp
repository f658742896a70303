/*
 * Turns a reply into a table per ECU from counter position to value and answers the lookups of the
 * derived classes from it. decodeResponse drops the ECU's old table and hands the reply to the
 * base class; parseCan and parseNonCan each fill a local table through keep and store it whole.
 * Zero counters are left out, so counterValue and heldPositions treat them like counters that were
 * not reported.
 */
#include "libobd/parameters/PerformanceTracking.h"

#include "libobd/LogLevel.h"
#include "libobd/TrLog.h"
#include "libobd/parameters/NumberedMessages.h"

namespace Obd {

namespace {

// 49 infotype n, then room for 16 counters.
const std::size_t canMinimumBytes = 3 + 16 * 2;

} // namespace

PerformanceTracking::PerformanceTracking(unsigned char infoType, const char *const *names, std::size_t nameCount)
    : VehicleInfoParameter(infoType)
    , names_(names)
    , nameCount_(nameCount)
{ }

PerformanceTracking::~PerformanceTracking() = default;

unsigned PerformanceTracking::counterValue(const Ecu &ecu, std::int32_t counter) const
{
    const CounterTable *table = ecuCounters_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!table)
        return 0;
    const auto found = table->find(counter);
    if (found == table->end()) {
        OBD_TRACE(LL_WARN) << "Invalid counter: " << counter;
        return 0;
    }
    return found->second;
}

std::vector<std::int32_t> PerformanceTracking::heldPositions(const Ecu &ecu) const
{
    std::vector<std::int32_t> positions;
    if (const CounterTable *table = ecuCounters_.findOrWarn(ecu, __FILE__, __LINE__)) {
        for (const auto &counter : *table)
            positions.push_back(counter.first);
    }
    return positions;
}

std::string PerformanceTracking::nameOf(std::int32_t counter) const
{
    // The sign is tested before the cast, which would make a large positive number of -1.
    if (counter < 0 || static_cast<std::size_t>(counter) >= nameCount_)
        return "NA";
    return names_[counter];
}

bool PerformanceTracking::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // parseCan and parseNonCan can return before they store anything, and without this the old
    // counters would then still be handed out.
    ecuCounters_.erase(ecuId);
    return VehicleInfoParameter::decodeResponse(ecuId, response);
}

bool PerformanceTracking::parseCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    // 35 bytes are required even when n is below 16.
    if (response.size() < canMinimumBytes) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    CounterTable table;
    const unsigned count = response[2];
    for (unsigned i = 0; i < count; ++i) {
        // 49 08 n | A B | C D | ...: counter i in bytes 3 + 2i and 4 + 2i.
        const std::size_t at = 3 + 2 * static_cast<std::size_t>(i);
        // With n = 20 in a reply of 35 bytes, counter 15 ends at byte 34 and counter 16 would need
        // bytes 35 and 36, so the loop stops; counters 0 to 15 are stored and the result is true.
        if (at + 2 > response.size()) {
            OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
            break;
        }
        keep(table, static_cast<std::int32_t>(i), response.data() + at);
    }
    ecuCounters_.store(ecuId, table);
    return true;
}

bool PerformanceTracking::parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    std::size_t messages = 0;
    if (!countMessages(response, messages, __FILE__, __LINE__))
        return false;
    const std::size_t read = signedMessages(response, __FILE__, __LINE__);
    CounterTable table;
    for (std::size_t m = 0; m < read; ++m) {
        // 49 08 s A B C D: counter 2m in A B, counter 2m + 1 in C D.
        const unsigned char *data = response.data() + m * NumberedMessages::messageBytes + 3;
        keep(table, static_cast<std::int32_t>(2 * m), data);
        keep(table, static_cast<std::int32_t>(2 * m + 1), data + 2);
    }
    ecuCounters_.store(ecuId, table);
    // When fewer messages were read than counted, their counters stay stored although the result
    // is false.
    return read == messages;
}

void PerformanceTracking::keep(CounterTable &table, std::int32_t counter, const unsigned char *value)
{
    // The bytes 01 02 give 1 * 256 + 2 = 258.
    const unsigned count = value[0] * 256u + value[1];
    if (count != 0)
        table[counter] = count;
}

} // namespace Obd
