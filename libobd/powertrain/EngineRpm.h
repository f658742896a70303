#pragma once

#include "libobd/NumericParameter.h"

namespace Obd {

// PID 0x0C, engine speed in whole revolutions per minute, the same in both unit systems. The dashboard shows
// it on its gauge.
class EngineRpm : public NumericParameter<unsigned>
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit EngineRpm(unsigned char mode);
    ~EngineRpm() override;

    // The last speed decoded for the ECU; 0 and an "invalid ECU id" record when there is none.
    unsigned value(const Ecu &ecu) const;
};

} // namespace Obd
