#pragma once

#include "libobd/Ecu.h"
#include "libobd/parameters/PerformanceTracking.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Obd {

// The in-use performance tracking of compression-ignition engines, mode 09 infotype 0x0B: 18 counters
// (see PerformanceTracking for the layouts). A reply may carry more; they are kept under their positions and
// named "NA".
//
// Threads: no lock; one thread at a time uses an object.
class PerformanceTrackingCompression : public PerformanceTracking
{
public:
    // The counters in reply order. Signed and 32 bits wide, so that every position a reply can carry (up to
    // 254) and any number a caller passes, negative ones too, is a value of the type.
    enum CompressionCounter : std::int32_t {
        CC_OBDCOND = 0,
        CC_IGNCNTR = 1,
        CC_HCCATCOMP = 2,
        CC_HCCATCOND = 3,
        CC_NCATCOMP = 4,
        CC_NCATCOND = 5,
        CC_NADSCOMP = 6,
        CC_NADSCOND = 7,
        CC_PMCOMP = 8,
        CC_PMCOND = 9,
        CC_EGSCOMP = 10,
        CC_EGSCOND = 11,
        CC_EGRCOMP = 12,
        CC_EGRCOND = 13,
        CC_BPCOMP = 14,
        CC_BPCOND = 15,
        CC_FUELCOMP = 16,
        CC_FUELCOND = 17,
    };

    PerformanceTrackingCompression();
    ~PerformanceTrackingCompression() override;

    // The counter's value; 0 after an "invalid ECU id" record for an ECU without counters, or after the record
    // "Invalid counter: <number>" for a counter the ECU did not report or reported as zero.
    unsigned counter(const Ecu &ecu, CompressionCounter counter) const;
    // The counters the ECU reported other than zero, ascending; an "invalid ECU id" record and none for an
    // ECU without counters.
    std::vector<CompressionCounter> counters(const Ecu &ecu) const;
    // The counter's name; "NA" for any number outside CC_OBDCOND to CC_FUELCOND.
    std::string counterName(CompressionCounter counter) const;
};

} // namespace Obd
