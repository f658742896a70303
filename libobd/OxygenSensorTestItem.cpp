/*
 * Turns the raw bytes of one oxygen-sensor test into a verdict and display texts. The constructor
 * does all the conversion, with the scaling chosen by the test id, and the getters return what it
 * stored. The scaling is released when the constructor ends, so only the finished texts and the
 * unit remain. Descriptions are looked up separately from the id, so an item without a result
 * still has one.
 */
#include "libobd/OxygenSensorTestItem.h"

#include "libobd/IdName.h"
#include "libobd/TrLog.h"
#include "libobd/UnitScalingFactory.h"

namespace Obd {

namespace {

const IdName tidTexts[13] = {
    { 0x01, "Rich to lean sensor threshold voltage (constant)" },
    { 0x02, "Lean to rich sensor threshold voltage (constant)" },
    { 0x03, "Low sensor voltage for switch time calculation (constant)" },
    { 0x04, "High sensor voltage for switch time calculation (constant)" },
    { 0x05, "Rich to lean sensor switch time (calculated)" },
    { 0x06, "Lean to rich sensor switch time (calculated)" },
    { 0x07, "Minimum sensor voltage for test cycle (calculated)" },
    { 0x08, "Maximum sensor voltage for test cycle (calculated)" },
    { 0x09, "Time between sensor transitions (calculated)" },
    { 0x0A, "Sensor period (calculated)" },
    { 0x0B, "Not applicable" },
    { 0x0C, "Not applicable" },
    { 0xFF, "ISO/SAE reserved" },
};

} // namespace

OxygenSensorTestItem::OxygenSensorTestItem(unsigned char tid, OxygenSensorLocation location, unsigned char value,
                                           unsigned char minimum, unsigned char maximum)
    : tid_(tid)
    , location_(location)
    , status_(TS_NO_RESULT)
    , unit_(UNIT_NONE)
{
    // An id without a scaling leaves the item at TS_NO_RESULT and UNIT_NONE with three empty
    // texts, whatever the raw bytes were.
    const std::unique_ptr<IUnitScaling> scaling = UnitScalingFactory::createForTestId(tid);
    if (!scaling)
        return;
    // Both limits are inclusive: with limits 10 and 20 the values 10 and 20 pass, 9 and 21 fail. A
    // minimum above the maximum fails every value.
    status_ = value < minimum || value > maximum ? TS_FAILED : TS_PASSED;
    minimum_ = scaling->toString(scaling->toValue(minimum));
    maximum_ = scaling->toString(scaling->toValue(maximum));
    value_ = scaling->toString(scaling->toValue(value));
    unit_ = scaling->unit();
}

OxygenSensorTestItem::~OxygenSensorTestItem() = default;

unsigned char OxygenSensorTestItem::tid() const
{
    return tid_;
}

OxygenSensorLocation OxygenSensorTestItem::location() const
{
    return location_;
}

std::string OxygenSensorTestItem::value() const
{
    return value_;
}

std::string OxygenSensorTestItem::minimum() const
{
    return minimum_;
}

std::string OxygenSensorTestItem::maximum() const
{
    return maximum_;
}

int OxygenSensorTestItem::status() const
{
    return status_;
}

Unit OxygenSensorTestItem::unit() const
{
    return unit_;
}

std::string OxygenSensorTestItem::description() const
{
    return tidDescription(tid_);
}

void OxygenSensorTestItem::setUnitSystem(UnitSystem)
{
    OBD_TRACE(LL_DEBUG) << "TODO: not implemented";
}

std::string OxygenSensorTestItem::tidDescription(unsigned char tid)
{
    if (tid >= 0x0D && tid <= 0x1F)
        return "ISO/SAE reserved";
    if (tid >= 0x21 && tid <= 0xFE)
        return "Manufacturer Defined Test";
    // The ranges above leave 0x00 to 0x0C, 0x20 and 0xFF for the table; 0x00 and 0x20 have no row
    // there and end as "NA".
    const char *text = findName(tidTexts, tid);
    return text ? text : "NA";
}

} // namespace Obd
