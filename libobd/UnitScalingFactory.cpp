/*
 * Builds the object that turns a raw test value into a displayable one, from constant tables that
 * give factor, precision and unit. A request by scaling id looks in the imperial table first when
 * that system is asked for, then falls back to the metric table; a request by test id searches a
 * separate list of ranges. Offsets are not in the tables: they are added by id in the code, so a
 * new id with an offset needs a branch as well as a row. The tables are only read, so calls may
 * come in any order.
 */
#include "libobd/UnitScalingFactory.h"

#include "libobd/BoolScaling.h"
#include "libobd/DummyScaling.h"
#include "libobd/LinearOffsetScaling.h"
#include "libobd/LinearScaling.h"
#include "libobd/TrLog.h"
#include "libobd/UnitConversions.h"

namespace Obd {

// Factors are the single-precision constants written here: 0.1f is the float nearest 0.1, 0.0015259022f
// (id 0x30) the float nearest 100/65535, 0.0007751465f (id 0x32) the float nearest 25.4/32768, and
// 0.00006103516f (id 0x3E) one step above 1/16384.
// clang-format off
const UnitScalingFactory::ScalingEntry metricScalingTable[88] = {
    { 0x01, 1.0f, 0, UNIT_NONE, nullptr },
    { 0x02, 0.1f, 1, UNIT_NONE, nullptr },
    { 0x03, 0.01f, 2, UNIT_NONE, nullptr },
    { 0x04, 0.001f, 3, UNIT_NONE, nullptr },
    { 0x05, 0.000030517578125f, 7, UNIT_NONE, nullptr }, // 1/32768
    { 0x06, 0.00030517578125f, 6, UNIT_NONE, nullptr }, // 10/32768
    { 0x07, 0.25f, 2, UNIT_RPM, nullptr },
    { 0x08, 0.01f, 2, UNIT_KMH, nullptr },
    { 0x09, 1.0f, 0, UNIT_KMH, nullptr },
    { 0x0A, 0.0001220703125f, 6, UNIT_VOLT, nullptr }, // 1/8192
    { 0x0B, 0.001f, 3, UNIT_VOLT, nullptr },
    { 0x0C, 0.01f, 2, UNIT_VOLT, nullptr },
    { 0x0D, 0.00390625f, 8, UNIT_MILLIAMPERE, nullptr }, // 1/256
    { 0x0E, 0.001f, 3, UNIT_AMPERE, nullptr },
    { 0x0F, 0.01f, 2, UNIT_AMPERE, nullptr },
    { 0x10, 0.001f, 3, UNIT_SECOND, nullptr },
    { 0x11, 0.1f, 1, UNIT_SECOND, nullptr },
    { 0x12, 1.0f, 0, UNIT_SECOND, nullptr },
    { 0x13, 0.001f, 3, UNIT_OHM, nullptr },
    { 0x14, 0.001f, 3, UNIT_KILOOHM, nullptr },
    { 0x15, 1.0f, 0, UNIT_KILOOHM, nullptr },
    { 0x16, 0.1f, 1, UNIT_CELSIUS, nullptr }, // offset -40 °C
    { 0x17, 0.01f, 2, UNIT_KPA, nullptr },
    { 0x18, 0.0117f, 4, UNIT_KPA, nullptr },
    { 0x19, 0.079f, 3, UNIT_KPA, nullptr },
    { 0x1A, 1.0f, 0, UNIT_KPA, nullptr },
    { 0x1B, 10.0f, 0, UNIT_KPA, nullptr },
    { 0x1C, 0.01f, 2, UNIT_DEGREE, nullptr },
    { 0x1D, 0.5f, 1, UNIT_DEGREE, nullptr },
    { 0x1E, 0.000030517578125f, 7, UNIT_LAMBDA, nullptr }, // 1/32768
    { 0x1F, 0.05f, 2, UNIT_AIR_FUEL_RATIO, nullptr },
    { 0x20, 0.00390625f, 7, UNIT_NONE, nullptr }, // 1/256
    { 0x21, 0.001f, 3, UNIT_HZ, nullptr },
    { 0x22, 1.0f, 0, UNIT_HZ, nullptr },
    { 0x23, 0.001f, 3, UNIT_MHZ, nullptr },
    { 0x24, 1.0f, 0, UNIT_COUNTS, nullptr },
    { 0x25, 1.0f, 0, UNIT_KM, nullptr },
    { 0x26, 0.0001f, 4, UNIT_V_PER_MS, nullptr },
    { 0x27, 0.01f, 2, UNIT_GRAM_PER_SECOND, nullptr },
    { 0x28, 1.0f, 0, UNIT_GRAM_PER_SECOND, nullptr },
    { 0x29, 0.00025f, 4, UNIT_KPA_PER_SECOND, nullptr },
    { 0x2A, 0.001f, 3, UNIT_KG_PER_HOUR, nullptr },
    { 0x2B, 1.0f, 0, UNIT_SWITCHES, nullptr },
    { 0x2C, 0.01f, 2, UNIT_GRAM_PER_CYLINDER, nullptr },
    { 0x2D, 0.01f, 2, UNIT_MG_PER_STROKE, nullptr },
    { 0x2E, 0.0f, 0, UNIT_NONE, nullptr }, // a state: BoolScaling
    { 0x2F, 0.01f, 2, UNIT_PERCENT, nullptr },
    { 0x30, 0.0015259022f, 6, UNIT_PERCENT, nullptr }, // 100/65535
    { 0x31, 0.001f, 3, UNIT_LITRE, nullptr },
    { 0x32, 0.0007751465f, 7, UNIT_MILLIMETRE, nullptr }, // 25.4/32768
    { 0x33, 0.000244140625f, 8, UNIT_LAMBDA, nullptr }, // 1/4096
    { 0x34, 1.0f, 0, UNIT_MINUTE, nullptr },
    { 0x35, 0.01f, 2, UNIT_SECOND, nullptr },
    { 0x36, 0.01f, 2, UNIT_GRAM, nullptr },
    { 0x37, 0.1f, 1, UNIT_GRAM, nullptr },
    { 0x38, 1.0f, 0, UNIT_GRAM, nullptr },
    { 0x39, 0.01f, 2, UNIT_PERCENT, nullptr }, // offset -327.68 %
    { 0x3A, 0.001f, 3, UNIT_GRAM, nullptr },
    { 0x3B, 0.0001f, 4, UNIT_GRAM, nullptr },
    { 0x3C, 0.1f, 1, UNIT_MICROSECOND, nullptr },
    { 0x3D, 0.01f, 2, UNIT_MILLIAMPERE, nullptr },
    { 0x3E, 0.00006103516f, 2, UNIT_SQUARE_MILLIMETRE, nullptr },
    { 0x81, 1.0f, 0, UNIT_NONE, nullptr },
    { 0x82, 0.1f, 1, UNIT_NONE, nullptr },
    { 0x83, 0.01f, 2, UNIT_NONE, nullptr },
    { 0x84, 0.001f, 3, UNIT_NONE, nullptr },
    { 0x85, 0.000030517578125f, 7, UNIT_NONE, nullptr }, // 1/32768
    { 0x86, 0.00030517578125f, 6, UNIT_NONE, nullptr }, // 10/32768
    { 0x8A, 0.0001220703125f, 6, UNIT_VOLT, nullptr }, // 1/8192
    { 0x8B, 0.001f, 3, UNIT_VOLT, nullptr },
    { 0x8C, 0.01f, 2, UNIT_VOLT, nullptr },
    { 0x8D, 0.00390625f, 8, UNIT_MILLIAMPERE, nullptr }, // 1/256
    { 0x8E, 0.001f, 3, UNIT_AMPERE, nullptr },
    { 0x90, 0.001f, 3, UNIT_SECOND, nullptr },
    { 0x96, 0.1f, 1, UNIT_CELSIUS, nullptr },
    { 0x99, 0.1f, 1, UNIT_KPA, nullptr },
    { 0x9C, 0.01f, 2, UNIT_DEGREE, nullptr },
    { 0x9D, 0.5f, 1, UNIT_DEGREE, nullptr },
    { 0xA8, 1.0f, 0, UNIT_GRAM_PER_SECOND, nullptr },
    { 0xA9, 0.25f, 2, UNIT_PA_PER_SECOND, nullptr },
    { 0xAD, 0.01f, 2, UNIT_MG_PER_STROKE, nullptr },
    { 0xAE, 0.1f, 1, UNIT_MG_PER_STROKE, nullptr },
    { 0xAF, 0.01f, 2, UNIT_PERCENT, nullptr },
    { 0xB0, 0.0030517578125f, 6, UNIT_PERCENT, nullptr }, // 100/32768
    { 0xB1, 2.0f, 0, UNIT_MV_PER_SECOND, nullptr },
    { 0xFC, 0.01f, 2, UNIT_KPA, nullptr },
    { 0xFD, 0.001f, 3, UNIT_KPA, nullptr },
    { 0xFE, 0.25f, 2, UNIT_PA, nullptr },
};

// The value stays in the metric unit (0xA9 and 0xFE carry kPa per raw unit, so that kpaToInH2O applies); the
// converter turns it into the row's imperial unit for the text. 0x32 gives inches itself.
const UnitScalingFactory::ScalingEntry imperialScalingTable[23] = {
    { 0x08, 0.01f, 2, UNIT_MPH, kmhToMph },
    { 0x09, 1.0f, 0, UNIT_MPH, kmhToMph },
    { 0x16, 0.1f, 1, UNIT_FAHRENHEIT, celsiusToFahrenheit },
    { 0x17, 0.01f, 1, UNIT_PSI, kpaToPsi },
    { 0x18, 0.0117f, 1, UNIT_PSI, kpaToPsi },
    { 0x19, 0.079f, 1, UNIT_PSI, kpaToPsi },
    { 0x1A, 1.0f, 1, UNIT_PSI, kpaToPsi },
    { 0x1B, 10.0f, 1, UNIT_PSI, kpaToPsi },
    { 0x25, 1.0f, 0, UNIT_MILES, kmToMiles },
    { 0x27, 0.01f, 3, UNIT_LB_PER_SECOND, gramsPerSecondToPoundsPerSecond },
    { 0x28, 1.0f, 2, UNIT_LB_PER_SECOND, gramsPerSecondToPoundsPerSecond },
    { 0x29, 0.00025f, 3, UNIT_INH2O_PER_SECOND, kpaToInH2O },
    { 0x32, 0.0000305f, 3, UNIT_INCH, nullptr },
    { 0x36, 0.01f, 3, UNIT_LBS, gramsToPounds },
    { 0x37, 0.1f, 3, UNIT_LBS, gramsToPounds },
    { 0x38, 1.0f, 2, UNIT_LBS, gramsToPounds },
    { 0x3A, 0.001f, 4, UNIT_LBS, gramsToPounds },
    { 0x3B, 0.0001f, 5, UNIT_LBS, gramsToPounds },
    { 0x96, 0.1f, 1, UNIT_FAHRENHEIT, celsiusToFahrenheit },
    { 0x99, 0.1f, 2, UNIT_PSI, kpaToPsi },
    { 0xA8, 1.0f, 2, UNIT_LB_PER_SECOND, gramsPerSecondToPoundsPerSecond },
    { 0xA9, 0.00025f, 3, UNIT_INH2O_PER_SECOND, kpaToInH2O },
    { 0xFE, 0.00025f, 3, UNIT_INH2O, kpaToInH2O },
};
// clang-format on

namespace {

// One rule for a run of test ids that share factor, precision and unit. It has no converter field,
// so results by test id stay in the unit named here whatever unit system is in use.
struct TestIdScaling
{
    // Both ends belong to the range: { 0x05, 0x06 } covers exactly two ids.
    unsigned char first;
    unsigned char last;
    float factor;
    int precision;
    Unit unit;
};

// Mode 05 test ids (and non-CAN mode 06 results) by range, tested in this order. 0x20, 0x40 and 0x60 ask for
// the supported-test bitmaps and have no scaling; 0x30, 0x50 and 0x70 open their ranges.
// clang-format off
const TestIdScaling testIdScalings[] = {
    { 0x01, 0x04, 0.005f, 3, UNIT_VOLT },
    { 0x07, 0x08, 0.005f, 3, UNIT_VOLT },
    { 0x41, 0x4F, 0.005f, 3, UNIT_VOLT },
    { 0x05, 0x06, 0.004f, 3, UNIT_SECOND },
    { 0x21, 0x2F, 0.004f, 3, UNIT_SECOND },
    { 0x09, 0x0A, 0.04f, 2, UNIT_SECOND },
    { 0x30, 0x3F, 0.04f, 2, UNIT_SECOND },
    { 0x50, 0x5F, 0.05f, 2, UNIT_VOLT },
    { 0x61, 0x6F, 0.1f, 1, UNIT_HZ },
    { 0x70, 0x7F, 1.0f, 0, UNIT_COUNTS },
};
// clang-format on

const float celsiusOffset = -40.0f;
// Equal to 32768 steps of the 0.01 factor in row 0x39, so a raw value of 32768 comes out as 0 %
// and a raw 0 as -327.68 %.
const float percentOffset = -327.68f;

// Linear search that returns the first matching row, or null. N is deduced from the array, so the
// 88-row and the 23-row table share this code and the loop bound follows the table's declared
// size. The pointer refers to a constant table with static lifetime; callers copy fields out of it
// and must not free it.
template<std::size_t N>
const UnitScalingFactory::ScalingEntry *findRow(const UnitScalingFactory::ScalingEntry (&table)[N],
                                                unsigned char scalingId)
{
    for (const UnitScalingFactory::ScalingEntry &row : table) {
        // Only the low byte takes part: a row with id 0x116 would also answer to 0x16. The present
        // ids are all below 0x100, so the mask does not change their lookup.
        if ((row.id & 0xFFu) == scalingId)
            return &row;
    }
    return nullptr;
}

} // namespace

// Stays silent on an unknown id so that create can write one record for both unit systems. Passes
// a null converter to the linear scalings, because the factor already yields the row's own unit.
std::unique_ptr<IUnitScaling> UnitScalingFactory::createMetric(unsigned char scalingId)
{
    // The row is looked up before the switch, so even an id with its own case must have a row;
    // without one it would return null here and never reach that case.
    const ScalingEntry *row = findRow(metricScalingTable, scalingId);
    if (!row)
        return nullptr;
    switch (scalingId) {
    // The row's factor is 0, so a linear scaling would turn every raw value into 0. The row serves
    // only to mark the id as known.
    case 0x2E:
        return std::unique_ptr<IUnitScaling>(new BoolScaling());
    // The row holds only the 0.1 factor; the offset comes from here. A raw 650 gives 650 × 0.1 -
    // 40 = 25 °C. The other Celsius id, 0x96, has no offset and takes the default case.
    case 0x16:
        return std::unique_ptr<IUnitScaling>(
                new LinearOffsetScaling(scalingId, row->precision, row->unit, nullptr, row->factor, celsiusOffset));
    case 0x39:
        return std::unique_ptr<IUnitScaling>(
                new LinearOffsetScaling(scalingId, row->precision, row->unit, nullptr, row->factor, percentOffset));
    // Factor only: for id 0x07 a raw 3000 becomes 3000 × 0.25 = 750 RPM.
    default:
        return std::unique_ptr<IUnitScaling>(
                new LinearScaling(scalingId, row->precision, row->unit, nullptr, row->factor));
    }
}

// An imperial row decides the result at once and returns; the other paths meet at the null check
// below, where a failed lookup is recorded.
std::unique_ptr<IUnitScaling> UnitScalingFactory::create(unsigned char scalingId, UnitSystem unitSystem)
{
    std::unique_ptr<IUnitScaling> scaling;
    if (unitSystem == US_IMPERIAL) {
        // For id 0x09 a raw 100 is 100 km/h by the factor, and the converter makes 62.137 mph of
        // it, for display with the imperial row's 0 decimals. Factor, precision and converter must
        // therefore come from the same row.
        if (const ScalingEntry *row = findRow(imperialScalingTable, scalingId)) {
            // The offset is in °C and has to be applied before the converter: a raw 650 is 25 °C,
            // hence 77 °F. Without it, 65 °C would be shown as 149 °F. Id 0x39 needs no such
            // branch because it has no imperial row and gets its offset in createMetric.
            if (scalingId == 0x16)
                return std::unique_ptr<IUnitScaling>(new LinearOffsetScaling(
                        scalingId, row->precision, row->unit, row->converter, row->factor, celsiusOffset));
            // Row 0x32 passes a null converter here, since its factor gives inches directly: a raw
            // 1000 is 0.0305 inch, where the metric row gives about 0.775 mm.
            return std::unique_ptr<IUnitScaling>(
                    new LinearScaling(scalingId, row->precision, row->unit, row->converter, row->factor));
        }
        // Ids without an imperial row keep their metric-table unit, as 0x07 does with RPM.
        scaling = createMetric(scalingId);
    } else if (unitSystem == US_METRIC) {
        scaling = createMetric(scalingId);
    }
    // Also reached for a known id when the unit system is neither of the two, because no lookup
    // was made. The cast makes the stream print a number: id 0x3F is logged as 63, not as the
    // character "?".
    if (!scaling)
        OBD_TRACE(LL_DEBUG) << "Invalid scaling ID: " << static_cast<int>(scalingId);
    return scaling;
}

// The test id itself is passed on as the scaling's id, as there is no scaling id to give. Test id
// 0x30 with a raw 10 gives 10 × 0.04 = 0.4 s.
std::unique_ptr<IUnitScaling> UnitScalingFactory::createForTestId(unsigned char testId)
{
    // The present ranges do not overlap, so at most one matches. If a new range overlaps another,
    // the earlier entry wins.
    for (const TestIdScaling &range : testIdScalings) {
        if (testId >= range.first && testId <= range.last)
            return std::unique_ptr<IUnitScaling>(
                    new LinearScaling(testId, range.precision, range.unit, nullptr, range.factor));
    }
    // Ids in the gaps, such as 0x0B or 0x20, and those from 0x80 up end here. They get an object
    // rather than null, so callers need no null check.
    return std::unique_ptr<IUnitScaling>(new DummyScaling());
}

} // namespace Obd
