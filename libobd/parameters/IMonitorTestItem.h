#pragma once

#include "libobd/Unit.h"
#include "libobd/UnitSystem.h"

#include <string>

namespace Obd {

// One result of an on-board monitoring test (mode 06) as the user reads it: the test id and its description,
// the test value and its limits as display texts, whether the value lies within the limits, and the unit of
// the texts. MonitorTestItem serves the 7-byte messages of the non-CAN protocols, CanMonitorTestItem the
// 9-byte records of ISO 15765-4; MonitorTestResult makes them and hands them out as std::shared_ptr.
class IMonitorTestItem
{
public:
    enum TestStatus {
        TS_PASSED = 0,   // within the limits (a value equal to a limit included)
        TS_FAILED = 1,   // outside a limit
        TS_NO_RESULT = 2 // the test has not run
    };

    virtual ~IMonitorTestItem() = default;

    // The unit system of the texts; an item that has only one set of texts ignores it.
    virtual void setUnitSystem(UnitSystem unitSystem) = 0;
    virtual unsigned char tid() const = 0;
    virtual std::string description() const = 0;
    virtual std::string value() const = 0;
    // The empty text for a limit the test does not have.
    virtual std::string minimum() const = 0;
    virtual std::string maximum() const = 0;
    // A TestStatus.
    virtual int status() const = 0;
    virtual Unit unit() const = 0;
};

} // namespace Obd
