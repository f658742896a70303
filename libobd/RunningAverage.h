#pragma once

namespace Obd {

// The incremental mean of request times after the count-th request, which took elapsedMs:
//
//     average + (elapsedMs - average) / count     in single precision, truncated toward zero
//
// The truncation at every step is what the callers keep (100 ms then 151 ms give 100, then 125), so the mean
// drifts below the exact one; it is a figure for the trace log, not a measurement.
int runningAverage(int average, unsigned int count, int elapsedMs);

} // namespace Obd
