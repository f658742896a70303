#include "libobd/NumberText.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace Obd {

unsigned decimalScale(int precision)
{
    assert(precision >= 0 && precision <= 9);
    unsigned scale = 1;
    for (int i = 0; i < precision; ++i)
        scale *= 10;
    return scale;
}

float roundHalfUp(float value, unsigned scale)
{
    const double s = scale;
    return static_cast<float>(std::floor(0.5 + static_cast<double>(value) * s) / s);
}

std::string fixedText(int precision, double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // A float widened to double has at most 39 integer digits; the buffer also holds the decimals that the
    // formatters and scalings use. std::to_chars ignores the locale, which Qt sets from the environment.
    char buffer[96];
    const std::to_chars_result result
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec == std::errc())
        return std::string(buffer, result.ptr);
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(precision);
    stream << value;
    return stream.str();
}

} // namespace Obd
