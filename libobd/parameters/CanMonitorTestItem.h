#pragma once

#include "libobd/IUnitScaling.h"
#include "libobd/IdName.h"
#include "libobd/parameters/IMonitorTestItem.h"

#include <memory>
#include <string>

namespace Obd {

// A CAN mode 06 result: one 9-byte test record, its value and both limits scaled by the record's SAE J1979
// unit-and-scaling id and printable in either unit system.
//
//     01 0B 24 00 64 00 32 00 C8     MID 0x01, TID 0x0B, scaling 0x24 (counts): value 100, limits 50 to 200
//
// The item keeps the three raw numbers and prints each as the current scaling's text of that scaling's value
// of the raw number: an imperial scaling makes its own value (0xFE gives kPa, not the metric Pa) before it
// converts it. The status is decided once, by the metric values, and does not change with the unit system.
//
// Threads: setUnitSystem changes the item; whoever calls it must not share the item with a reader on another
// thread at that time. Otherwise the item is only read.
class CanMonitorTestItem : public IMonitorTestItem
{
public:
    CanMonitorTestItem(unsigned char tid, unsigned char scalingId, unsigned short value, unsigned short minimum,
                       unsigned short maximum);
    ~CanMonitorTestItem() override;

    CanMonitorTestItem(const CanMonitorTestItem &) = delete;
    CanMonitorTestItem &operator=(const CanMonitorTestItem &) = delete;

    // Replaces the scaling by that of the unit system; a unit system the factory has none for leaves the item
    // without texts until a known one is set again.
    void setUnitSystem(UnitSystem unitSystem) override;
    unsigned char tid() const override;
    // "NA" for 0x0D-0x7F, "Manufacturer Defined Test" for 0x80-0xFE, else the row of canTestIdNames.
    std::string description() const override;
    // The texts are empty and the unit is UNIT_NONE while the item has no scaling.
    std::string value() const override;
    std::string minimum() const override;
    std::string maximum() const override;
    int status() const override;
    Unit unit() const override;

private:
    std::string text(unsigned short raw) const;

    unsigned char tid_;
    unsigned char scalingId_;
    unsigned short value_;
    unsigned short minimum_;
    unsigned short maximum_;
    int status_;
    std::unique_ptr<IUnitScaling> scaling_;
};

// The 14 test ids of the CAN layout that have a text of their own: 0x00 to 0x0C and 0xFF.
extern const IdName canTestIdNames[14];

} // namespace Obd
