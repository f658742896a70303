/*
 * Describes PID 0x2E as one byte scaled to a percentage, which NumericParameter decodes and
 * stores; value takes no unit system because a percentage needs no conversion.
 */
#include "libobd/powertrain/EvaporativePurge.h"

#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

const PidRow<float> evaporativePurge = { 0x2E, "Commanded Evaporative Purge", 1, 1, percentOfByte, percentValue };

} // namespace

EvaporativePurge::EvaporativePurge(unsigned char mode)
    : NumericParameter(mode, evaporativePurge)
{ }

EvaporativePurge::~EvaporativePurge() = default;

float EvaporativePurge::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
