#pragma once

#include "libobd/UnitSystem.h"
#include "libobd/powertrain/CounterParameter.h"

namespace Obd {

// PID 0x31, distance travelled since the trouble codes were cleared: 0 to 65535 km, whole miles in the
// imperial system.
class DistanceTraveled : public CounterParameter
{
public:
    // mode: 1 current data, 2 freeze frame.
    explicit DistanceTraveled(unsigned char mode);
    ~DistanceTraveled() override;

    // The last distance decoded for the ECU, in miles for US_IMPERIAL and km otherwise; 0 and an "invalid ECU id" record when there is none.
    unsigned value(const Ecu &ecu, UnitSystem unitSystem) const;
};

} // namespace Obd
