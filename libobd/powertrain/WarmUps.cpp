/*
 * Describes the warm-up counter in one row and leaves the work to CounterParameter; both unit
 * systems have the same range, without a converter.
 */
#include "libobd/powertrain/WarmUps.h"

namespace Obd {

namespace {

const CounterRow warmUps
        = { 0x30, "Number of warm-ups since DTCs cleared", 1, UNIT_NONE, 255.0, UNIT_NONE, 255.0, nullptr };

} // namespace

WarmUps::WarmUps(unsigned char mode)
    : CounterParameter(mode, warmUps)
{ }

WarmUps::~WarmUps() = default;

unsigned WarmUps::value(const Ecu &ecu) const
{
    return count(ecu, US_METRIC, __FILE__, __LINE__);
}

} // namespace Obd
