#pragma once

#include "libobd/NumericParameter.h"
#include "libobd/UnitSystem.h"

namespace Obd {

// PID 0x10, air flow rate from the mass air flow sensor: 0 to 655.35 g/s, lb/min in the imperial system. The
// fuel-consumption estimate reads it.
class AirFlowRate : public NumericParameter<float>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit AirFlowRate(unsigned char mode);
    ~AirFlowRate() override;

    // The last air flow decoded for the ECU, in lb/min for US_IMPERIAL and g/s otherwise; 0.0 and an "invalid ECU id"
    // record when there is none.
    float value(const Ecu &ecu, UnitSystem unitSystem) const;
};

} // namespace Obd
