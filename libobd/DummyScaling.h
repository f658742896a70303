#pragma once

#include "libobd/IUnitScaling.h"

namespace Obd {

// The raw count of a test id without a known scaling, shown as a whole number without a unit.
class DummyScaling : public IUnitScaling
{
public:
    DummyScaling();
    ~DummyScaling() override;

    float toValue(unsigned raw) const override;
    // The value truncated toward zero (a negative value counts as 0), its low 16 bits in decimal: 70000 -> 4464.
    std::string toString(float value) const override;
    Unit unit() const override;
};

} // namespace Obd
