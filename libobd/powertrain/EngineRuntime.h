#pragma once

#include "libobd/powertrain/CounterParameter.h"

namespace Obd {

// PID 0x1F, time since engine start: 0 to 65535 s in both unit systems.
class EngineRuntime : public CounterParameter
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit EngineRuntime(unsigned char mode);
    ~EngineRuntime() override;

    // The last run time decoded for the ECU in seconds; 0 and an "invalid ECU id" record when there is none.
    unsigned value(const Ecu &ecu) const;
};

} // namespace Obd
