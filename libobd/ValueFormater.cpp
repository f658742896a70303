#include "libobd/ValueFormater.h"

#include "libobd/NumberText.h"

#include <cmath>

namespace Obd {

ValueFormater::ValueFormater(ValueType type, int metricPrecision, int imperialPrecision)
    : type_(type)
    , metric_ { metricPrecision, decimalScale(metricPrecision) }
    , imperial_ { imperialPrecision, decimalScale(imperialPrecision) }
{ }

ValueFormater::~ValueFormater() = default;

std::string ValueFormater::format(float value, UnitSystem unitSystem) const
{
    const Parameters p = parameters(unitSystem);
    // Converting a float outside an integer's range to it is undefined, so the integer types print NaN and the
    // infinities as "nan", "inf" and "-inf" (as VT_FLOAT does) and clamp other values to the 32-bit range:
    // 1e10 prints as the largest unsigned, widened back to float (4294967296).
    if (type_ == VT_UNSIGNED || type_ == VT_SIGNED) {
        if (!std::isfinite(value))
            return numberToText(p.precision, value);
        float whole;
        if (type_ == VT_UNSIGNED) {
            if (value <= 0.0f)
                whole = 0.0f;
            else if (value >= 4294967296.0f)
                whole = static_cast<float>(4294967295u);
            else
                whole = static_cast<float>(static_cast<std::uint32_t>(value));
        } else {
            if (value <= -2147483648.0f)
                whole = -2147483648.0f;
            else if (value >= 2147483648.0f)
                whole = static_cast<float>(2147483647);
            else
                whole = static_cast<float>(static_cast<std::int32_t>(value));
        }
        return numberToText(p.precision, whole);
    }
    return numberToText(p.precision, roundHalfUp(value, p.scale));
}

std::string ValueFormater::format(int value, UnitSystem unitSystem) const
{
    return numberToText(parameters(unitSystem).precision, static_cast<float>(value));
}

std::string ValueFormater::format(unsigned value, UnitSystem unitSystem) const
{
    return numberToText(parameters(unitSystem).precision, static_cast<float>(value));
}

std::string ValueFormater::numberToText(int precision, float value)
{
    return fixedText(precision, value);
}

ValueFormater::Parameters ValueFormater::parameters(UnitSystem unitSystem) const
{
    if (unitSystem == US_METRIC)
        return metric_;
    if (unitSystem == US_IMPERIAL)
        return imperial_;
    return Parameters { 0, 1 };
}

} // namespace Obd
