#pragma once

#include "libobd/NumericParameter.h"
#include "libobd/UnitSystem.h"

namespace Obd {

// PID 0x33, barometric pressure: 0 to 255 kPa in whole kPa, inHg in the imperial system.
class BarometricPressure : public NumericParameter<unsigned>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit BarometricPressure(unsigned char mode);
    ~BarometricPressure() override;

    // The last pressure decoded for the ECU, in inHg for US_IMPERIAL and kPa otherwise; 0.0 and an "invalid ECU id"
    // record when there is none.
    float value(const Ecu &ecu, UnitSystem unitSystem) const;
};

} // namespace Obd
