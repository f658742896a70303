#pragma once

#include "libobd/NumericParameter.h"
#include "libobd/UnitSystem.h"

namespace Obd {

// PID 0x0B, intake manifold absolute pressure: 0 to 255 kPa, inHg in the imperial system.
class ManifoldPressure : public NumericParameter<float>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit ManifoldPressure(unsigned char mode);
    ~ManifoldPressure() override;

    // The last pressure decoded for the ECU, in inHg for US_IMPERIAL and kPa otherwise; 0.0 and an "invalid ECU id"
    // record when there is none.
    float value(const Ecu &ecu, UnitSystem unitSystem) const;
};

} // namespace Obd
