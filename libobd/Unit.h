#pragma once

#include <cstdint>

namespace Obd {

// Unit ids of displayed values; unitTexts gives each its text. Id 0 is a dimensionless value.
enum Unit : std::uint32_t {
    UNIT_NONE = 0,
    UNIT_RPM = 1,
    UNIT_KMH = 2,
    UNIT_MPH = 3,
    UNIT_VOLT = 4,
    UNIT_AMPERE = 5,
    UNIT_MILLIAMPERE = 6,
    UNIT_MILLIOHM = 7,
    UNIT_KILOOHM = 8,
    UNIT_SECOND = 9,
    UNIT_PERCENT = 10,
    UNIT_CELSIUS = 11,
    UNIT_FAHRENHEIT = 12,
    UNIT_OHM = 13,
    UNIT_KPA = 14,
    UNIT_DEGREE = 15,
    UNIT_LAMBDA = 16,
    UNIT_AIR_FUEL_RATIO = 17,
    UNIT_HZ = 18,
    UNIT_MHZ = 19,
    UNIT_COUNTS = 20,
    UNIT_KM = 21,
    UNIT_V_PER_MS = 22,
    UNIT_GRAM_PER_SECOND = 23,
    UNIT_KPA_PER_SECOND = 24,
    UNIT_KG_PER_HOUR = 25,
    UNIT_SWITCHES = 26,
    UNIT_GRAM_PER_CYLINDER = 27,
    UNIT_MG_PER_STROKE = 28,
    UNIT_LITRE = 29,
    UNIT_MILLIMETRE = 30,
    UNIT_GRAM = 31,
    UNIT_MICROSECOND = 32,
    UNIT_SQUARE_MILLIMETRE = 33,
    UNIT_PA_PER_SECOND = 34,
    UNIT_MV_PER_SECOND = 35,
    UNIT_PA = 36,
    UNIT_PSI = 37,
    UNIT_MILES = 38,
    UNIT_LB_PER_SECOND = 39,
    UNIT_INH2O_PER_SECOND = 40,
    UNIT_INCH = 41,
    UNIT_LBS = 42,
    UNIT_INH2O = 43,
    UNIT_MINUTE = 44,
    UNIT_LB_PER_MINUTE = 45,
    UNIT_INHG = 46,
    UNIT_H20 = 47
};

struct UnitText
{
    Unit id;
    const char *text; // UTF-8
};

// Row n holds id n, so the table may be indexed as well as searched.
extern const UnitText unitTexts[48];

} // namespace Obd
