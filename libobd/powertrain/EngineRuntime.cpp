/*
 * Describes PID 0x1F as a two-byte counter row and hands it to CounterParameter.
 */
#include "libobd/powertrain/EngineRuntime.h"

namespace Obd {

namespace {

const CounterRow engineRuntime
        = { 0x1F, "Time Since Engine Start", 2, UNIT_SECOND, 65535.0, UNIT_SECOND, 65535.0, nullptr };

} // namespace

EngineRuntime::EngineRuntime(unsigned char mode)
    : CounterParameter(mode, engineRuntime)
{ }

EngineRuntime::~EngineRuntime() = default;

unsigned EngineRuntime::value(const Ecu &ecu) const
{
    // US_METRIC is fixed because seconds need no conversion.
    return count(ecu, US_METRIC, __FILE__, __LINE__);
}

} // namespace Obd
