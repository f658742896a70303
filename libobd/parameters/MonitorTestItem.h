#pragma once

#include "libobd/parameters/IMonitorTestItem.h"

#include <string>

namespace Obd {

// A non-CAN mode 06 result: the test value and one limit, flagged as a minimum or a maximum by bit 7 of the
// CID byte, printed through the test id's scaling (the layout carries no unit-and-scaling id).
//
//     46 01 85 01 20 01 00     TID 0x01, CID 0x85: limit 0x0100 is a minimum of component 0x05, value 0x0120
//
// Immutable: the texts are made once, in the constructor, so setUnitSystem has nothing to change. Shared
// between threads through std::shared_ptr.
class MonitorTestItem : public IMonitorTestItem
{
public:
    MonitorTestItem(unsigned char tid, unsigned char cid, unsigned short value, unsigned short limit);
    ~MonitorTestItem() override;

    // Does nothing.
    void setUnitSystem(UnitSystem unitSystem) override;
    unsigned char tid() const override;
    // OxygenSensorTestItem::tidDescription(tid()): the two services share their test ids.
    std::string description() const override;
    std::string value() const override;
    // The limit's text when it is a minimum, else empty.
    std::string minimum() const override;
    // The limit's text when it is a maximum, else empty.
    std::string maximum() const override;
    int status() const override;
    Unit unit() const override;

    // The CID without its limit flag: cid & 0x7F.
    unsigned char componentId() const;

private:
    unsigned char tid_;
    unsigned char cid_;
    std::string value_;
    std::string minimum_;
    std::string maximum_;
    int status_;
    Unit unit_;
};

} // namespace Obd
