#pragma once

#include "libobd/Ecu.h"
#include "libobd/EcuResults.h"
#include "libobd/parameters/VehicleInfoParameter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Obd {

// The in-use performance tracking counters of mode 09 (infotype 0x08 for spark ignition, 0x0B for compression
// ignition): how often each monitor ran to completion and how often its conditions were met, 16 bits each,
// most significant byte first. The n-th counter of the reply is counter n.
//
//     CAN:      49 08 14 00 01 00 02 ...                    n = 0x14 counters of two bytes
//     non-CAN:  49 08 01 00 01 00 02 | 49 08 02 00 03 ...   two counters per message, by the message's position;
//                                                           its number is not read
//
// Per ECU only the counters that are not zero are kept. Every decode starts afresh for its ECU: the counters
// of its earlier reply go, even when the new one is rejected for its length.
//
// The shared implementation of PerformanceTrackingSpark and PerformanceTrackingCompression, which add the
// infotype, their counter enumeration and its names. Threads: no lock; one thread at a time uses an object.
class PerformanceTracking : public VehicleInfoParameter
{
public:
    ~PerformanceTracking() override;

    bool parseCan(unsigned ecuId, const std::vector<unsigned char> &response) override;
    bool parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response) override;

protected:
    // names: the names of the counters in reply order, nameCount of them; the object keeps the pointer.
    PerformanceTracking(unsigned char infoType, const char *const *names, std::size_t nameCount);

    // The counter's value; 0 after an "invalid ECU id" record for an ECU without counters, or after the record
    // "Invalid counter: <number>" for a counter the ECU's table does not hold.
    unsigned counterValue(const Ecu &ecu, std::int32_t counter) const;
    // The counters of the ECU's table, ascending; an "invalid ECU id" record and none for an ECU without one.
    template<typename Counter>
    std::vector<Counter> heldCounters(const Ecu &ecu) const
    {
        std::vector<Counter> out;
        for (std::int32_t counter : heldPositions(ecu))
            out.push_back(static_cast<Counter>(counter));
        return out;
    }
    // The counter's name, "NA" for a number the names do not cover (negative ones too).
    std::string nameOf(std::int32_t counter) const;

    // Forgets the ECU's counters, then decodes the reply in its layout.
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

private:
    using CounterTable = std::map<std::int32_t, unsigned>;

    std::vector<std::int32_t> heldPositions(const Ecu &ecu) const;
    // Puts a counter into the table when it is not zero.
    static void keep(CounterTable &table, std::int32_t counter, const unsigned char *value);

    const char *const *names_;
    std::size_t nameCount_;
    EcuResults<CounterTable> ecuCounters_;
};

} // namespace Obd
