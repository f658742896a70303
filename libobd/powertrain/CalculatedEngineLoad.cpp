/*
 * Ties PID 0x04 to the percentage decoder and value row from PidFormulas; value needs no unit
 * system, as a percentage is the same in both.
 */
#include "libobd/powertrain/CalculatedEngineLoad.h"

#include "libobd/powertrain/PidFormulas.h"

namespace Obd {

namespace {

const PidRow<float> calculatedEngineLoad = { 0x04, "Calculated engine load", 1, 1, percentOfByte, percentValue };

} // namespace

CalculatedEngineLoad::CalculatedEngineLoad(unsigned char mode)
    : NumericParameter(mode, calculatedEngineLoad)
{ }

CalculatedEngineLoad::~CalculatedEngineLoad() = default;

float CalculatedEngineLoad::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
