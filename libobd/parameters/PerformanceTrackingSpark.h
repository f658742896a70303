#pragma once

#include "libobd/Ecu.h"
#include "libobd/parameters/PerformanceTracking.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Obd {

// The in-use performance tracking of spark-ignition engines, mode 09 infotype 0x08: 20 counters
// (see PerformanceTracking for the layouts). A reply may carry more; they are kept under their positions and
// named "NA".
//
// Threads: no lock; one thread at a time uses an object.
class PerformanceTrackingSpark : public PerformanceTracking
{
public:
    // The counters in reply order. Signed and 32 bits wide, so that every position a reply can carry (up to
    // 254) and any number a caller passes, negative ones too, is a value of the type.
    enum SparkCounter : std::int32_t {
        SC_OBDCOND = 0,
        SC_IGNCNTR = 1,
        SC_CATCOMP1 = 2,
        SC_CATCOND1 = 3,
        SC_CATCOMP2 = 4,
        SC_CATCOND2 = 5,
        SC_O2SCOMP1 = 6,
        SC_O2SCOND1 = 7,
        SC_O2SCOMP2 = 8,
        SC_O2SCOND2 = 9,
        SC_EGRCOMP = 10,
        SC_EGRCOND = 11,
        SC_AIRCOMP = 12,
        SC_AIRCOND = 13,
        SC_EVAPCOMP = 14,
        SC_EVAPCOND = 15,
        SC_SO2SCOMP1 = 16,
        SC_SO2SCOND1 = 17,
        SC_SO2SCOMP2 = 18,
        SC_SO2SCOND2 = 19,
    };

    PerformanceTrackingSpark();
    ~PerformanceTrackingSpark() override;

    // The counter's value; 0 after an "invalid ECU id" record for an ECU without counters, or after the record
    // "Invalid counter: <number>" for a counter the ECU did not report or reported as zero.
    unsigned counter(const Ecu &ecu, SparkCounter counter) const;
    // The counters the ECU reported other than zero, ascending; an "invalid ECU id" record and none for an
    // ECU without counters.
    std::vector<SparkCounter> counters(const Ecu &ecu) const;
    // The counter's name; "NA" for any number outside SC_OBDCOND to SC_SO2SCOND2.
    std::string counterName(SparkCounter counter) const;
};

} // namespace Obd
