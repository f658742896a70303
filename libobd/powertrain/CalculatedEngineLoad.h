#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PID 0x04, calculated engine load: 0 to 100 % in both unit systems.
class CalculatedEngineLoad : public NumericParameter<float>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit CalculatedEngineLoad(unsigned char mode);
    ~CalculatedEngineLoad() override;

    // The last percentage decoded for the ECU; 0.0 and an "invalid ECU id" record when there is none.
    float value(const Ecu &ecu) const;
};

} // namespace Obd
