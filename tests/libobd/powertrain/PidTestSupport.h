#pragma once

#include "libobd/MeasurableParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace VelomirTest {

using Bytes = std::vector<unsigned char>;

// What a page would show of a parameter for one ECU.
inline std::vector<std::string> textsOf(const Obd::PowertrainParameter &parameter, const Obd::Ecu &ecu,
                                        Obd::UnitSystem unitSystem)
{
    std::vector<std::shared_ptr<std::string>> shared;
    parameter.textValues(ecu, unitSystem, shared);
    std::vector<std::string> plain;
    for (const auto &text : shared)
        plain.push_back(*text);
    return plain;
}

// The numbers of a numeric parameter; empty for any other.
inline std::vector<float> numbersOf(const Obd::PowertrainParameter &parameter, const Obd::Ecu &ecu,
                                    Obd::UnitSystem unitSystem)
{
    std::vector<float> values;
    if (const auto *measurable = dynamic_cast<const Obd::MeasurableParameter *>(&parameter))
        measurable->numericValues(ecu, unitSystem, values);
    return values;
}

// The mode 1 reply of a PID: 41 PID data...
inline Bytes replyOf(unsigned char pid, const Bytes &data)
{
    Bytes reply { 0x41, pid };
    reply.insert(reply.end(), data.begin(), data.end());
    return reply;
}

} // namespace VelomirTest
