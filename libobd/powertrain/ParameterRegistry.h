#pragma once

#include "libobd/PowertrainParameter.h"

#include <map>
#include <memory>

namespace Obd {

// One parameter object per mode 01 PID for the life of the process, made with SensorFactory on first use:
// MonitorStatus under 0x01, the freeze-frame trouble code (mode 2) under 0x02, and the mode 1 parameter of
// every PID from 0x03 to 0x3F that has one.
//
// Threads: instance() is safe against concurrent first calls. The registered objects are shared and not
// guarded: callers that execute requests on them from several threads serialise that themselves.
class ParameterRegistry
{
public:
    static ParameterRegistry &instance();

    ParameterRegistry(const ParameterRegistry &) = delete;
    ParameterRegistry &operator=(const ParameterRegistry &) = delete;

    // The registered object, owned by the registry; null for a PID without one.
    PowertrainParameter *parameter(unsigned char pid) const;

private:
    ParameterRegistry();
    ~ParameterRegistry();

    std::map<unsigned char, std::unique_ptr<PowertrainParameter>> parameters_;
};

} // namespace Obd
