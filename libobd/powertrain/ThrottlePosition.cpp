/*
 * Describes the throttle PID in one table row built from the shared percent formula, and leaves
 * decoding and storage to NumericParameter; value reads the metric result.
 */
#include "libobd/powertrain/ThrottlePosition.h"

#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

const PidRow<float> throttlePosition = { 0x11, "Absolute Throttle Position", 1, 1, percentOfByte, percentValue };

} // namespace

ThrottlePosition::ThrottlePosition(unsigned char mode)
    : NumericParameter(mode, throttlePosition)
{ }

ThrottlePosition::~ThrottlePosition() = default;

float ThrottlePosition::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
