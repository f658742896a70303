#pragma once

#include "libobd/OxygenSensorLocation.h"
#include "libobd/Unit.h"
#include "libobd/UnitSystem.h"

#include <string>

namespace Obd {

// One oxygen-sensor monitoring test result (mode 05): the test value and its limits as display texts,
// converted by the test id's scaling, whether the value lies within the limits, and the unit. Immutable;
// shared between threads through std::shared_ptr.
class OxygenSensorTestItem
{
public:
    enum Status { TS_PASSED = 0, TS_FAILED = 1, TS_NO_RESULT = 2 };

    // Raw bytes of the reply; the status compares them as they are.
    OxygenSensorTestItem(unsigned char tid, OxygenSensorLocation location, unsigned char value, unsigned char minimum,
                         unsigned char maximum);
    virtual ~OxygenSensorTestItem();

    unsigned char tid() const;
    OxygenSensorLocation location() const;
    std::string value() const;
    std::string minimum() const;
    std::string maximum() const;
    // TS_PASSED, TS_FAILED or TS_NO_RESULT.
    int status() const;
    Unit unit() const;
    // tidDescription(tid()).
    std::string description() const;

    // Not implemented: writes the LL_DEBUG record "TODO: not implemented"; the texts keep their units.
    void setUnitSystem(UnitSystem unitSystem);

    // The text of a test id of mode 05 (and of non-CAN mode 06).
    static std::string tidDescription(unsigned char tid);

private:
    unsigned char tid_;
    OxygenSensorLocation location_;
    std::string value_;
    std::string minimum_;
    std::string maximum_;
    int status_;
    Unit unit_;
};

} // namespace Obd
