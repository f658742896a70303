#include "libobd/powertrain/TimingAdvance.h"

namespace Obd {

namespace {

// 41 0E A: half degrees from -64, in single precision (exact for every byte).
std::array<float, 1> decodeAdvance(const unsigned char *data)
{
    return { static_cast<float>(data[0]) * 0.5f - 64.0f };
}

// clang-format off
const ValueRow<float> advance[1] = {
    { nullptr, { UNIT_NONE, -64.0, 63.5 }, { UNIT_NONE, -64.0, 63.5 }, nullptr, ValueFormater::VT_FLOAT, 1, 1 },
};
// clang-format on

const PidRow<float> timingAdvance = { 0x0E, "Ignition Timing Advance for #1 Cylinder", 1, 1, decodeAdvance, advance };

} // namespace

TimingAdvance::TimingAdvance(unsigned char mode)
    : NumericParameter(mode, timingAdvance)
{ }

TimingAdvance::~TimingAdvance() = default;

float TimingAdvance::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
