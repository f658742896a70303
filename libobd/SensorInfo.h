#pragma once

#include "libobd/Unit.h"
#include "libobd/UnitSystem.h"

#include <map>
#include <string>

namespace Obd {

// Display metadata of one value: its name and, per unit system, its unit and display range (a gauge's scale,
// not a limit applied to decoded values).
//
// Threads: built by its parameter's constructor and not changed afterwards; its const operations may run on
// several threads at once.
class SensorInfo
{
public:
    struct Info
    {
        Unit unit;
        double min;
        double max;
    };

    // numeric: true for the values of numeric parameters, false for text-valued ones.
    SensorInfo(const std::string &name, bool numeric);
    virtual ~SensorInfo();

    SensorInfo(const SensorInfo &) = delete;
    SensorInfo &operator=(const SensorInfo &) = delete;

    // Files the record under the unit system, replacing one filed before.
    void addInfo(UnitSystem unitSystem, Unit unit, double min, double max);

    // The record's fields; UNIT_NONE, 0.0 and 0.0 for a unit system without a record.
    Unit unit(UnitSystem unitSystem) const;
    double min(UnitSystem unitSystem) const;
    double max(UnitSystem unitSystem) const;

    std::string name() const;
    bool numeric() const;

private:
    const Info *info(UnitSystem unitSystem) const;

    std::string name_;
    bool numeric_;
    std::map<UnitSystem, Info> infos_;
};

} // namespace Obd
