/*
 * Binds the shared counter code to infotype 0x08 and to 20 names, and passes each question on with
 * the enumeration value taken as a position. The names follow SparkCounter, so the index is the
 * counter itself: SC_EVAPCOMP is 14, and entry 14 is the EVAP completion count. From position 2
 * on, an even entry counts completions and the next odd one the conditions met for the same
 * monitor.
 */
#include "libobd/parameters/PerformanceTrackingSpark.h"

namespace Obd {

namespace {

// Indexed by the counter.
const char *const counterNames[] = {
    "OBD Monitoring Conditions Encountered Counts",
    "Ignition Cycle Counter",
    "Catalyst Monitor Completion Counts Bank 1",
    "Catalyst Monitor Conditions Encountered Counts Bank 1",
    "Catalyst Monitor Completion Counts Bank 2",
    "Catalyst Monitor Conditions Encountered Counts Bank 2",
    "O2 Sensor Monitor Completion Counts Bank 1",
    "O2 Sensor Monitor Conditions Encountered Counts Bank 1",
    "O2 Sensor Monitor Completion Counts Bank 2",
    "O2 Sensor Monitor Conditions Encountered Counts Bank 2",
    "EGR and/or VVT Monitor Completion Condition Counts",
    "EGR and/or VVT Monitor Conditions Encountered Counts",
    "AIR Monitor Completion Condition Counts (Secondary Air)",
    "AIR Monitor Conditions Encountered Counts (Secondary Air)",
    "EVAP Monitor Completion Condition Counts",
    "EVAP Monitor Conditions Encountered Counts",
    "Secondary O2 Sensor Monitor Completion Counts Bank 1",
    "Secondary O2 Sensor Monitor Conditions Encountered Counts Bank 1",
    "Secondary O2 Sensor Monitor Completion Counts Bank 2",
    "Secondary O2 Sensor Monitor Conditions Encountered Counts Bank 2",
};

} // namespace

PerformanceTrackingSpark::PerformanceTrackingSpark()
    : PerformanceTracking(0x08, counterNames, sizeof(counterNames) / sizeof(counterNames[0]))
{ }

PerformanceTrackingSpark::~PerformanceTrackingSpark() = default;

unsigned PerformanceTrackingSpark::counter(const Ecu &ecu, SparkCounter counter) const
{
    // A CAN reply with only 16 counters is accepted, so SC_SO2SCOMP1 to SC_SO2SCOND2 (16 to 19)
    // can be absent; they then read as 0 with a warning.
    return counterValue(ecu, counter);
}

std::vector<PerformanceTrackingSpark::SparkCounter> PerformanceTrackingSpark::counters(const Ecu &ecu) const
{
    return heldCounters<SparkCounter>(ecu);
}

std::string PerformanceTrackingSpark::counterName(SparkCounter counter) const
{
    return nameOf(counter);
}

} // namespace Obd
