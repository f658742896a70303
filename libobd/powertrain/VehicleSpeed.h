#pragma once

#include "libobd/NumericParameter.h"
#include "libobd/UnitSystem.h"

namespace Obd {

// PID 0x0D, vehicle speed: km/h, or whole mph (km/h × 0.62137, truncated) in the imperial system. The
// dashboard and the fuel-consumption estimate read it.
class VehicleSpeed : public NumericParameter<unsigned>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit VehicleSpeed(unsigned char mode);
    ~VehicleSpeed() override;

    // The last speed decoded for the ECU, in mph for US_IMPERIAL and km/h for any other unit system; 0 and an
    // "invalid ECU id" record when there is none.
    unsigned value(const Ecu &ecu, UnitSystem unitSystem) const;
};

} // namespace Obd
