#pragma once

#include "libobd/PowertrainParameter.h"

#include <memory>

namespace Obd {

// Makes the parameter of a mode 01 or mode 02 PID from its numbers, for callers that know only numbers (the
// periodic poller, the generic sensors).
//
// Threads: create may run on any thread; its table of creators is built once, on first use, under the
// thread-safe guard of a local static, and is constant afterwards.
class SensorFactory
{
public:
    // Nothing to set up: create works without an object. The constructor remains for callers that make one.
    SensorFactory();
    virtual ~SensorFactory();

    // A new parameter for the PID made with the mode, owned by the caller: MonitorStatus for mode 1 PID 0x01,
    // FreezeFrameTroubleCode for mode 2 PID 0x02, else the class registered for the PID (0x03 to 0x3F except
    // 0x20), whatever the mode. Null for every other PID, and for PID 0x01 or 0x02 with the other mode.
    static std::unique_ptr<PowertrainParameter> create(unsigned char mode, unsigned char pid);
};

} // namespace Obd
