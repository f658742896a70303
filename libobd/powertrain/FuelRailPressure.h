#pragma once

#include "libobd/NumericParameter.h"
#include "libobd/UnitSystem.h"

namespace Obd {

// PID 0x23, fuel rail pressure (diesel, or gasoline direct injection): 0 to 655350 kPa in whole kPa, PSI in the
// imperial system.
class FuelRailPressure : public NumericParameter<unsigned>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit FuelRailPressure(unsigned char mode);
    ~FuelRailPressure() override;

    // The last pressure decoded for the ECU, in PSI for US_IMPERIAL and kPa otherwise; 0.0 and an "invalid ECU id"
    // record when there is none.
    float value(const Ecu &ecu, UnitSystem unitSystem) const;
};

} // namespace Obd
