#pragma once

#include "libobd/IUnitScaling.h"
#include "libobd/Unit.h"
#include "libobd/UnitSystem.h"

#include <cstdint>
#include <memory>

namespace Obd {

// Makes the conversion of a raw test value: by its SAE J1979 unit-and-scaling id (CAN mode 06) or by its test
// id (mode 05 and non-CAN mode 06, which carry no scaling id). Every call makes a new object, owned by the
// caller.
//
// Threads: no state; reads only the constant tables, from any thread.
class UnitScalingFactory
{
public:
    struct ScalingEntry
    {
        std::uint32_t id; // looked up by its low byte
        float factor;     // value per raw unit
        std::int32_t precision;
        Unit unit;
        float (*converter)(float); // metric rows: null; imperial rows: the conversion into the row's unit
    };

    // The scaling of the id in the unit system: US_IMPERIAL takes the imperial row where the id has one and
    // the metric row otherwise. Null, with an LL_DEBUG record "Invalid scaling ID: <id>", for an id in neither
    // table or a unit system other than the two.
    static std::unique_ptr<IUnitScaling> create(unsigned char scalingId, UnitSystem unitSystem);
    // The metric scaling of the id; null, without a record, for an id without a row.
    static std::unique_ptr<IUnitScaling> createMetric(unsigned char scalingId);
    // The scaling of a mode 05 or non-CAN mode 06 test id; never null (a raw count for ids without one).
    static std::unique_ptr<IUnitScaling> createForTestId(unsigned char testId);
};

// 88 rows in ascending order of id: 0x01 to 0x3E and the signed ids.
extern const UnitScalingFactory::ScalingEntry metricScalingTable[88];
// 23 rows: the ids with an imperial unit.
extern const UnitScalingFactory::ScalingEntry imperialScalingTable[23];

} // namespace Obd
