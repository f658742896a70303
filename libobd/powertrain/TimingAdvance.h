#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PID 0x0E, ignition timing advance of cylinder 1: -64 to 63.5 degrees before top dead centre, shown without
// a unit and the same in both unit systems.
class TimingAdvance : public NumericParameter<float>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit TimingAdvance(unsigned char mode);
    ~TimingAdvance() override;

    // The last advance decoded for the ECU; 0.0 and an "invalid ECU id" record when there is none.
    float value(const Ecu &ecu) const;
};

} // namespace Obd
