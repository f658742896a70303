#pragma once

#include "libobd/NumericParameter.h"
#include "libobd/UnitSystem.h"

namespace Obd {

// PID 0x0F, intake air temperature in whole degrees: -40 to 215 °C, shown in whole °F in the imperial system.
class IntakeAirTemperature : public NumericParameter<int>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit IntakeAirTemperature(unsigned char mode);
    ~IntakeAirTemperature() override;

    // The last temperature decoded for the ECU, in °F for US_IMPERIAL and °C otherwise; 0 (in either unit) and
    // an "invalid ECU id" record when there is none.
    int value(const Ecu &ecu, UnitSystem unitSystem) const;
};

} // namespace Obd
