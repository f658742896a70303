/*
 * Decides whether a CAN mode 06 test value lies within its two limits, and prints the three
 * numbers in the chosen unit system. The constructor fixes the status from the raw numbers through
 * the metric scaling; setUnitSystem later swaps only the scaling, from which the texts and the
 * unit are made anew on each call. Where the factory has no scaling for the id, the status still
 * comes from the raw numbers, while the texts stay empty.
 */
#include "libobd/parameters/CanMonitorTestItem.h"

#include "libobd/UnitScalingFactory.h"

#include <cstdint>

namespace Obd {

// The extern declaration in the header gives this array external linkage; a const at namespace
// scope would otherwise be local to this source file.
const IdName canTestIdNames[14] = {
    { 0x00, "ISO/SAE reserved" },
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
    { 0x0B, "Exponential Weighted Moving Average misfire counts for previous driving cycles (calculated)" },
    { 0x0C, "Misfire counts for last/current driving cycles (calculated)" },
    { 0xFF, "ISO/SAE reserved" },
};

namespace {

// Unit-and-scaling ids 0x80 to 0xFF carry signed 16-bit numbers, whether the factory knows the id or not.
bool isSignedScaling(unsigned char scalingId)
{
    return scalingId >= 0x80;
}

// Where a and b stand on the id's number line: -1, 0 or 1.
int compareRaw(unsigned char scalingId, unsigned short a, unsigned short b)
{
    // The same bits order differently by id: FFF6 against 000A is -10 < 10 for a signed id, but
    // 65526 > 10 for an unsigned one.
    if (isSignedScaling(scalingId)) {
        const auto signedA = static_cast<std::int16_t>(a);
        const auto signedB = static_cast<std::int16_t>(b);
        return signedA < signedB ? -1 : signedA > signedB ? 1 : 0;
    }
    return a < b ? -1 : a > b ? 1 : 0;
}

int compareScaled(const IUnitScaling &scaling, unsigned short a, unsigned short b)
{
    const float scaledA = scaling.toValue(a);
    const float scaledB = scaling.toValue(b);
    return scaledA < scaledB ? -1 : scaledA > scaledB ? 1 : 0;
}

} // namespace

CanMonitorTestItem::CanMonitorTestItem(unsigned char tid, unsigned char scalingId, unsigned short value,
                                       unsigned short minimum, unsigned short maximum)
    : tid_(tid)
    , scalingId_(scalingId)
    , value_(value)
    , minimum_(minimum)
    , maximum_(maximum)
    , status_(TS_NO_RESULT)
    , scaling_(UnitScalingFactory::create(scalingId, US_METRIC))
{
    // Three zeros mean that the test has not run. Without this exit, 0 would lie within 0 to 0 and
    // show as passed.
    if (value == 0 && minimum == 0 && maximum == 0)
        return;
    // The metric values decide, so the sign of a signed id counts (-10 <= 0 <= 10 for FFF6 0000 000A); an id
    // without a scaling compares the raw numbers read the same way, so a failed test never shows as passed.
    const auto compare = [this](unsigned short a, unsigned short b) {
        return scaling_ ? compareScaled(*scaling_, a, b) : compareRaw(scalingId_, a, b);
    };
    // Both limits are inclusive: with limits 50 and 200, the values 50 and 200 pass, 49 and 201
    // fail.
    status_ = compare(value, minimum) < 0 || compare(value, maximum) > 0 ? TS_FAILED : TS_PASSED;
}

CanMonitorTestItem::~CanMonitorTestItem() = default;

void CanMonitorTestItem::setUnitSystem(UnitSystem unitSystem)
{
    // The raw numbers are kept, so switching back and forth adds no rounding error to the texts.
    scaling_ = UnitScalingFactory::create(scalingId_, unitSystem);
}

unsigned char CanMonitorTestItem::tid() const
{
    return tid_;
}

std::string CanMonitorTestItem::description() const
{
    if (tid_ >= 0x0D && tid_ <= 0x7F)
        return "NA";
    if (tid_ >= 0x80 && tid_ <= 0xFE)
        return "Manufacturer Defined Test";
    // Only 0x00 to 0x0C and 0xFF get here, as the two ranges above have taken the other ids.
    const char *name = findName(canTestIdNames, tid_);
    // A std::string must not be built from a null pointer, hence the empty text.
    return name ? name : "";
}

std::string CanMonitorTestItem::value() const
{
    return text(value_);
}

std::string CanMonitorTestItem::minimum() const
{
    return text(minimum_);
}

std::string CanMonitorTestItem::maximum() const
{
    return text(maximum_);
}

int CanMonitorTestItem::status() const
{
    return status_;
}

Unit CanMonitorTestItem::unit() const
{
    return scaling_ ? scaling_->unit() : UNIT_NONE;
}

std::string CanMonitorTestItem::text(unsigned short raw) const
{
    return scaling_ ? scaling_->toString(scaling_->toValue(raw)) : std::string();
}

} // namespace Obd
