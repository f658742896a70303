/*
 * Gives the shared counter code its infotype 0x0B and the names of the 18 counters, and converts
 * between the enumeration and plain positions. The table is in the order of CompressionCounter,
 * which is the order of the reply: CC_PMCOMP is 8, and entry 8 is the PM filter completion count.
 * A counter added to one has to be added to the other at the same position.
 */
#include "libobd/parameters/PerformanceTrackingCompression.h"

namespace Obd {

namespace {

// Indexed by the counter.
const char *const counterNames[] = {
    "OBD Monitoring Conditions Encountered Counts",
    "Ignition Cycle Counter",
    "NMHC Catalyst Monitor Completion Condition Counts",
    "NMHC Catalyst Monitor Conditions Encountered Counts",
    "NOx/SRC Catalyst Monitor Completion Condition Counts",
    "NOx/SRC Catalyst Monitor Conditions Encountered Counts",
    "NOx Adsorber Monitor Completion Conditions Counts",
    "NOx Adsorber Monitor Conditions Encountered Counts",
    "PM Filter Monitor Completion Condition Counts",
    "PM Filter Monitor Conditions Encountered Counts",
    "Exhaust Gas Sensor Monitor Completion Condition Counts",
    "Exhaust Gas Sensor Monitor Conditions Encountered Counts",
    "EGR and/or VVT Monitor Completion Condition Counts",
    "EGR and/or VVT Monitor Conditions Encountered Counts",
    "Boost Pressure Monitor Completion Condition Counts",
    "Boost Pressure Monitor Conditions Encountered Counts",
    "Fuel Monitor Completion Condition Counts",
    "Fuel Monitor Conditions Encountered Counts",
};

} // namespace

// The length comes from the array itself, so the range check of nameOf follows the table: 17 has a
// name, 18 gives "NA".
PerformanceTrackingCompression::PerformanceTrackingCompression()
    : PerformanceTracking(0x0B, counterNames, sizeof(counterNames) / sizeof(counterNames[0]))
{ }

PerformanceTrackingCompression::~PerformanceTrackingCompression() = default;

unsigned PerformanceTrackingCompression::counter(const Ecu &ecu, CompressionCounter counter) const
{
    return counterValue(ecu, counter);
}

std::vector<PerformanceTrackingCompression::CompressionCounter>
PerformanceTrackingCompression::counters(const Ecu &ecu) const
{
    return heldCounters<CompressionCounter>(ecu);
}

std::string PerformanceTrackingCompression::counterName(CompressionCounter counter) const
{
    return nameOf(counter);
}

} // namespace Obd
