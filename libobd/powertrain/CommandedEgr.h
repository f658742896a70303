#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PID 0x2C, commanded exhaust-gas recirculation: 0 to 100 % in both unit systems.
class CommandedEgr : public NumericParameter<float>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit CommandedEgr(unsigned char mode);
    ~CommandedEgr() override;

    // The last percentage decoded for the ECU; 0.0 and an "invalid ECU id" record when there is none.
    float value(const Ecu &ecu) const;
};

} // namespace Obd
