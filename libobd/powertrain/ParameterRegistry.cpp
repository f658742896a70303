/*
 * Fills a map from PID to parameter object once, in the constructor, and afterwards only looks
 * objects up in it.
 */
#include "libobd/powertrain/ParameterRegistry.h"

#include "libobd/powertrain/SensorFactory.h"

namespace Obd {

ParameterRegistry &ParameterRegistry::instance()
{
    static ParameterRegistry registry;
    return registry;
}

ParameterRegistry::ParameterRegistry()
{
    parameters_[0x01] = SensorFactory::create(1, 0x01);
    parameters_[0x02] = SensorFactory::create(2, 0x02);
    for (unsigned pid = 0x03; pid <= 0x3F; ++pid) {
        // PIDs for which the factory gives null get no entry, so the loop leaves no null pointers
        // in the map.
        if (std::unique_ptr<PowertrainParameter> parameter = SensorFactory::create(1, static_cast<unsigned char>(pid)))
            parameters_[static_cast<unsigned char>(pid)] = std::move(parameter);
    }
}

ParameterRegistry::~ParameterRegistry() = default;

PowertrainParameter *ParameterRegistry::parameter(unsigned char pid) const
{
    // find, unlike operator[], adds no entry for an unknown PID.
    const auto entry = parameters_.find(pid);
    return entry != parameters_.end() ? entry->second.get() : nullptr;
}

} // namespace Obd
