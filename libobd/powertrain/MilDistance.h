#pragma once

#include "libobd/UnitSystem.h"
#include "libobd/powertrain/CounterParameter.h"

namespace Obd {

// PID 0x21, distance travelled with the malfunction indicator lamp on: 0 to 65535 km, whole miles in the
// imperial system.
class MilDistance : public CounterParameter
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit MilDistance(unsigned char mode);
    ~MilDistance() override;

    // The last distance decoded for the ECU, in miles for US_IMPERIAL and km otherwise; 0 and an "invalid ECU id" record when there is none.
    unsigned value(const Ecu &ecu, UnitSystem unitSystem) const;
};

} // namespace Obd
