#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PID 0x2D, exhaust-gas recirculation error: -100 to 99.2 % in both unit systems.
class EgrError : public NumericParameter<float>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit EgrError(unsigned char mode);
    ~EgrError() override;

    // The last percentage decoded for the ECU; 0.0 and an "invalid ECU id" record when there is none.
    float value(const Ecu &ecu) const;
};

} // namespace Obd
