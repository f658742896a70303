/*
 * Judges a non-CAN test value against its single limit and keeps the finished texts. All the work
 * is done in the constructor, which takes the scaling from the test id and drops it afterwards;
 * the getters only read the results.
 */
#include "libobd/parameters/MonitorTestItem.h"

#include "libobd/OxygenSensorTestItem.h"
#include "libobd/UnitScalingFactory.h"

#include <memory>

namespace Obd {

namespace {

const unsigned char minimumFlag = 0x80;

} // namespace

MonitorTestItem::MonitorTestItem(unsigned char tid, unsigned char cid, unsigned short value, unsigned short limit)
    : tid_(tid)
    , cid_(cid)
    , status_(TS_NO_RESULT)
    , unit_(UNIT_NONE)
{
    // A test id without a scaling leaves the item with no result, empty texts and UNIT_NONE.
    const std::unique_ptr<IUnitScaling> scaling = UnitScalingFactory::createForTestId(tid);
    if (!scaling)
        return;
    // The raw numbers are compared: this layout has no signed ids and no no-result rule (0 against 0 passes).
    const std::string limitText = scaling->toString(scaling->toValue(limit));
    // With CID 0x85 the limit 0x0100 is a minimum, and 0x0120 passes as 288 >= 256. With CID 0x05
    // it would be a maximum, and the same value would fail.
    if (cid & minimumFlag) {
        status_ = value < limit ? TS_FAILED : TS_PASSED;
        minimum_ = limitText;
    } else {
        status_ = value > limit ? TS_FAILED : TS_PASSED;
        maximum_ = limitText;
    }
    value_ = scaling->toString(scaling->toValue(value));
    unit_ = scaling->unit();
}

MonitorTestItem::~MonitorTestItem() = default;

void MonitorTestItem::setUnitSystem(UnitSystem) { }

unsigned char MonitorTestItem::tid() const
{
    return tid_;
}

std::string MonitorTestItem::description() const
{
    return OxygenSensorTestItem::tidDescription(tid_);
}

std::string MonitorTestItem::value() const
{
    return value_;
}

std::string MonitorTestItem::minimum() const
{
    return minimum_;
}

std::string MonitorTestItem::maximum() const
{
    return maximum_;
}

int MonitorTestItem::status() const
{
    return status_;
}

Unit MonitorTestItem::unit() const
{
    return unit_;
}

unsigned char MonitorTestItem::componentId() const
{
    return cid_ & 0x7F;
}

} // namespace Obd
