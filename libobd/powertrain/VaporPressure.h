#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PID 0x32, evaporative system vapour pressure: -8192 to 8191.75 Pa, inH2O in the imperial system.
class VaporPressure : public NumericParameter<float>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit VaporPressure(unsigned char mode);
    ~VaporPressure() override;

    // The last pressure decoded for the ECU in Pa; 0.0 and an "invalid ECU id" record when there is none.
    float value(const Ecu &ecu) const;
};

} // namespace Obd
