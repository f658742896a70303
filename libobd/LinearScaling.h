#pragma once

#include "libobd/IUnitScaling.h"

namespace Obd {

// value = raw × factor in single precision; ids 0x80 to 0xFF read the raw number as signed 16 bits. The text
// converts the value with the converter (if any), rounds it half up to the precision and prints it in fixed
// notation.
class LinearScaling : public IUnitScaling
{
public:
    // precision: 0 to 9 decimals; converter: null when the value already is in the text's unit.
    LinearScaling(unsigned char scalingId, int precision, Unit unit, float (*converter)(float), float factor);
    ~LinearScaling() override;

    float toValue(unsigned raw) const override;
    std::string toString(float value) const override;
    Unit unit() const override;

private:
    unsigned char scalingId_;
    float factor_;
    int precision_;
    unsigned scale_;
    Unit unit_;
    float (*converter_)(float);
};

} // namespace Obd
