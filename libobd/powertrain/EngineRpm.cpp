#include "libobd/powertrain/EngineRpm.h"

namespace Obd {

namespace {

// 41 0C A B: quarter revolutions per minute, A high byte. Divided by 4 in integer arithmetic: the speed is
// shown in whole revolutions (0x1A 0xF8 = 6904 -> 1726; 0x00 0x03 -> 0).
std::array<unsigned, 1> decodeRpm(const unsigned char *data)
{
    return { (data[0] * 256u + data[1]) >> 2 };
}

// 16383.75 is the unrounded SAE J1979 limit, although the stored speed never exceeds 16383.
// clang-format off
const ValueRow<unsigned> rpm[1] = {
    { nullptr, { UNIT_RPM, 0.0, 16383.75 }, { UNIT_RPM, 0.0, 16383.75 }, nullptr, ValueFormater::VT_UNSIGNED, 0, 0 },
};
// clang-format on

const PidRow<unsigned> engineRpm = { 0x0C, "Engine RPM", 2, 2, decodeRpm, rpm };

} // namespace

EngineRpm::EngineRpm(unsigned char mode)
    : NumericParameter(mode, engineRpm)
{ }

EngineRpm::~EngineRpm() = default;

unsigned EngineRpm::value(const Ecu &ecu) const
{
    return metricValue(ecu, __FILE__, __LINE__);
}

} // namespace Obd
