#include "libobd/powertrain/AirFlowRate.h"

#include "libobd/UnitConversions.h"

namespace Obd {

namespace {

// 41 10 A B: hundredths of a gram per second, A high byte, divided in single precision.
std::array<float, 1> decodeAirFlow(const unsigned char *data)
{
    return { static_cast<float>(data[0] * 256u + data[1]) / 100.0f };
}

// The maxima are 655.35 in single precision and its product with 0.132277357.
// clang-format off
const ValueRow<float> airFlow[1] = {
    { nullptr, { UNIT_GRAM_PER_SECOND, 0.0, 655.35f }, { UNIT_LB_PER_MINUTE, 0.0, 86.6879653930664 },
      gramsPerSecondToPoundsPerMinute, ValueFormater::VT_FLOAT, 2, 1 },
};
// clang-format on

const PidRow<float> airFlowRate = { 0x10, "Air Flow Rate from Mass Flow Sensor", 2, 2, decodeAirFlow, airFlow };

} // namespace

AirFlowRate::AirFlowRate(unsigned char mode)
    : NumericParameter(mode, airFlowRate)
{ }

AirFlowRate::~AirFlowRate() = default;

float AirFlowRate::value(const Ecu &ecu, UnitSystem unitSystem) const
{
    return valueIn(ecu, unitSystem, __FILE__, __LINE__);
}

} // namespace Obd
