/*
 * Ties PID 0x2C to the percentage decoder and value row from PidFormulas, and reads the result
 * back without a unit system.
 */
#include "libobd/powertrain/CommandedEgr.h"

#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

const PidRow<float> commandedEgr = { 0x2C, "Commanded EGR", 1, 1, percentOfByte, percentValue };

} // namespace

CommandedEgr::CommandedEgr(unsigned char mode)
    : NumericParameter(mode, commandedEgr)
{ }

CommandedEgr::~CommandedEgr() = default;

float CommandedEgr::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
