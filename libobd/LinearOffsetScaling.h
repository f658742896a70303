#pragma once

#include "libobd/LinearScaling.h"

namespace Obd {

// A LinearScaling whose value has an offset added (temperatures from -40 °C, percentages from -327.68 %).
class LinearOffsetScaling : public LinearScaling
{
public:
    LinearOffsetScaling(unsigned char scalingId, int precision, Unit unit, float (*converter)(float), float factor,
                        float offset);
    ~LinearOffsetScaling() override;

    // raw × factor + offset, in single precision.
    float toValue(unsigned raw) const override;

private:
    float offset_;
};

} // namespace Obd
