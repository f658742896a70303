#pragma once

#include "libobd/NumericParameter.h"
#include "libobd/UnitSystem.h"

namespace Obd {

// PID 0x0A, fuel pressure (gauge): 0 to 765 kPa in whole kPa, PSI in the imperial system.
class FuelPressure : public NumericParameter<unsigned>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit FuelPressure(unsigned char mode);
    ~FuelPressure() override;

    // The last pressure decoded for the ECU, in PSI for US_IMPERIAL and kPa otherwise; 0.0 and an "invalid ECU id"
    // record when there is none.
    float value(const Ecu &ecu, UnitSystem unitSystem) const;
};

} // namespace Obd
