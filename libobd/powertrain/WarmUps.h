#pragma once

#include "libobd/powertrain/CounterParameter.h"

namespace Obd {

// PID 0x30, number of warm-ups since the trouble codes were cleared: 0 to 255.
class WarmUps : public CounterParameter
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit WarmUps(unsigned char mode);
    ~WarmUps() override;

    // The last count decoded for the ECU; 0 and an "invalid ECU id" record when there is none.
    unsigned value(const Ecu &ecu) const;
};

} // namespace Obd
