#pragma once

#include "libobd/IValueFormater.h"

#include <cstdint>
#include <string>

namespace Obd {

// The formatter of every numeric PID: truncates or rounds a value and prints it with the unit system's
// precision. A unit system other than metric and imperial prints with 0 decimals.
//
// Threads: immutable after construction; shared through std::shared_ptr and used from any thread.
class ValueFormater : public IValueFormater
{
public:
    // Any number other than 0 and 1 behaves as VT_FLOAT.
    enum ValueType : std::int32_t { VT_UNSIGNED = 0, VT_SIGNED = 1, VT_FLOAT = 2 };

    struct Parameters
    {
        int precision;
        unsigned scale; // 10 to the power of precision
    };

    // Precisions from 0 to 9.
    ValueFormater(ValueType type, int metricPrecision, int imperialPrecision);
    ~ValueFormater() override;

    // VT_UNSIGNED and VT_SIGNED truncate toward zero to a 32-bit integer; VT_FLOAT rounds half up.
    std::string format(float value, UnitSystem unitSystem) const override;
    // Print the integer (converted to float, so digits beyond 2^24 may change) without rounding.
    std::string format(int value, UnitSystem unitSystem) const;
    std::string format(unsigned value, UnitSystem unitSystem) const;

    // The value in fixed notation with `precision` decimals, independent of the locale.
    static std::string numberToText(int precision, float value);

private:
    Parameters parameters(UnitSystem unitSystem) const;

    ValueType type_;
    Parameters metric_;
    Parameters imperial_;
};

} // namespace Obd
