#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PID 0x22, fuel rail pressure relative to manifold vacuum: 0 to 5178 kPa, PSI in the imperial system.
class RelativeFuelRailPressure : public NumericParameter<float>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit RelativeFuelRailPressure(unsigned char mode);
    ~RelativeFuelRailPressure() override;

    // The last pressure decoded for the ECU in kPa; 0.0 and an "invalid ECU id" record when there is none.
    float value(const Ecu &ecu) const;
};

} // namespace Obd
