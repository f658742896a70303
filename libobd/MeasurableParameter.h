#pragma once

#include "libobd/IValueFormater.h"
#include "libobd/PowertrainParameter.h"

#include <memory>
#include <vector>

namespace Obd {

// A PowertrainParameter whose values are numbers. The application's generic sensors recognise numeric
// parameters by a dynamic_cast to this class. The n-th SensorInfo, text, number and formatter of a parameter
// describe the same value.
class MeasurableParameter : public PowertrainParameter
{
public:
    using PowertrainParameter::PowertrainParameter;
    ~MeasurableParameter() override;

    // Appends the ECU's values as floats, converted to the unit system; nothing when the ECU has none.
    virtual void numericValues(const Ecu &ecu, UnitSystem unitSystem, std::vector<float> &values) const = 0;
    // Appends one shared formatter per value; a holder keeps the formatter alive beyond the parameter.
    virtual void formaters(std::vector<std::shared_ptr<IValueFormater>> &formaters) const = 0;
};

} // namespace Obd
