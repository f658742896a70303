#pragma once

// Conversions from the metric unit in which values are stored to the imperial unit in which they are shown.
// Each widens its argument to double, computes in double precision and narrows the result to float, so that
// the texts are those the tool has always shown.
namespace Obd {

float kmhToMph(float kmh);
float kmToMiles(float km);
// 32 + x × 1.8: the product is rounded to double before the sum.
float celsiusToFahrenheit(float celsius);
float kpaToPsi(float kpa);
float kpaToInHg(float kpa);
float kpaToInH2O(float kpa);
float paToInH2O(float pa);
float gramsPerSecondToPoundsPerSecond(float gramsPerSecond);
float gramsPerSecondToPoundsPerMinute(float gramsPerSecond);
float gramsToPounds(float grams);

} // namespace Obd
