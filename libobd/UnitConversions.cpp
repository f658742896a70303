/*
 * Turns metric readings into imperial ones with one fixed factor per unit pair; temperature also
 * needs an offset, so it does its own arithmetic instead of using the shared multiply helper. The
 * functions keep no state, and their common float-to-float signature lets the imperial scaling
 * table hold them as converters.
 */
#include "libobd/UnitConversions.h"

namespace Obd {

namespace {

float scaled(float value, double factor)
{
    return static_cast<float>(static_cast<double>(value) * factor);
}

} // namespace

// km/h and km share the factor; they stay two functions because they name two different quantities.
float kmhToMph(float kmh)
{
    return scaled(kmh, 0.62137);
}

float kmToMiles(float km)
{
    return scaled(km, 0.62137);
}

float celsiusToFahrenheit(float celsius)
{
    return static_cast<float>(32.0 + static_cast<double>(celsius) * 1.8);
}

float kpaToPsi(float kpa)
{
    return scaled(kpa, 0.1450377);
}

float kpaToInHg(float kpa)
{
    return scaled(kpa, 0.295300586467);
}

float kpaToInH2O(float kpa)
{
    return scaled(kpa, 4.01463092093);
}

float paToInH2O(float pa)
{
    // One thousandth of the kPa factor, because 1 kPa is 1000 Pa.
    return scaled(pa, 0.00401463092093);
}

float gramsPerSecondToPoundsPerSecond(float gramsPerSecond)
{
    return scaled(gramsPerSecond, 0.00220462262);
}

float gramsPerSecondToPoundsPerMinute(float gramsPerSecond)
{
    // Sixty times the per-second factor: 60 × 0.00220462262 = 0.132277357.
    return scaled(gramsPerSecond, 0.132277357);
}

float gramsToPounds(float grams)
{
    return scaled(grams, 0.00220462262);
}

} // namespace Obd
