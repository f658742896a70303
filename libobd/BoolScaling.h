#pragma once

#include "libobd/IUnitScaling.h"

namespace Obd {

// Unit-and-scaling id 0x2E: a state, shown "true" for any value but 0 and "false" for 0, without a unit.
class BoolScaling : public IUnitScaling
{
public:
    BoolScaling();
    ~BoolScaling() override;

    float toValue(unsigned raw) const override;
    std::string toString(float value) const override;
    Unit unit() const override;
};

} // namespace Obd
