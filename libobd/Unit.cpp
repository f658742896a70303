#include "libobd/Unit.h"

namespace Obd {

// The degree and micro signs are two-byte UTF-8 characters (C2 B0, C2 B5). "H20" is spelt with the digit zero.
const UnitText unitTexts[48] = {
    { UNIT_NONE, "" },
    { UNIT_RPM, "RPM" },
    { UNIT_KMH, "km/h" },
    { UNIT_MPH, "mph" },
    { UNIT_VOLT, "V" },
    { UNIT_AMPERE, "A" },
    { UNIT_MILLIAMPERE, "mA" },
    { UNIT_MILLIOHM, "mOhm" },
    { UNIT_KILOOHM, "kOhm" },
    { UNIT_SECOND, "s" },
    { UNIT_PERCENT, "%" },
    { UNIT_CELSIUS,
      "\xC2\xB0"
      "C" },
    { UNIT_FAHRENHEIT,
      "\xC2\xB0"
      "F" },
    { UNIT_OHM, "Ohm" },
    { UNIT_KPA, "kPa" },
    { UNIT_DEGREE, "\xC2\xB0" },
    { UNIT_LAMBDA, "lambda" },
    { UNIT_AIR_FUEL_RATIO, "A/F ratio" },
    { UNIT_HZ, "Hz" },
    { UNIT_MHZ, "MHz" },
    { UNIT_COUNTS, "counts" },
    { UNIT_KM, "km" },
    { UNIT_V_PER_MS, "V/ms" },
    { UNIT_GRAM_PER_SECOND, "g/s" },
    { UNIT_KPA_PER_SECOND, "kPa/s" },
    { UNIT_KG_PER_HOUR, "kg/h" },
    { UNIT_SWITCHES, "switches" },
    { UNIT_GRAM_PER_CYLINDER, "g/cyl" },
    { UNIT_MG_PER_STROKE, "mg/stroke" },
    { UNIT_LITRE, "L" },
    { UNIT_MILLIMETRE, "mm" },
    { UNIT_GRAM, "g" },
    { UNIT_MICROSECOND,
      "\xC2\xB5"
      "s" },
    { UNIT_SQUARE_MILLIMETRE, "mm2" },
    { UNIT_PA_PER_SECOND, "Pa/s" },
    { UNIT_MV_PER_SECOND, "mV/s" },
    { UNIT_PA, "Pa" },
    { UNIT_PSI, "PSI" },
    { UNIT_MILES, "miles" },
    { UNIT_LB_PER_SECOND, "lb/s" },
    { UNIT_INH2O_PER_SECOND, "inH2O/s" },
    { UNIT_INCH, "inch" },
    { UNIT_LBS, "lbs" },
    { UNIT_INH2O, "inH2O" },
    { UNIT_MINUTE, "min" },
    { UNIT_LB_PER_MINUTE, "lb/min" },
    { UNIT_INHG, "inHg" },
    { UNIT_H20, "H20" },
};

} // namespace Obd
