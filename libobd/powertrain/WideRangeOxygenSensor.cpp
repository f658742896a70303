/*
 * Holds the ratio formula and the sensor naming for wide-range sensors; for example, bytes 0x80
 * 0x00 give 65536 / 65535, just above 1.
 */
#include "libobd/powertrain/WideRangeOxygenSensor.h"

#include "libobd/OxygenSensorLocation.h"

namespace Obd {

float equivalenceRatioOf(const unsigned char *data)
{
    const float x = static_cast<float>(data[0] * 256u + data[1]);
    return (x + x) / 65535.0f;
}

std::string wideRangeSensorName(const Ecu &ecu, unsigned position)
{
    const std::string label = oxygenSensorPositionLabel(ecu.oxygenSensorBank(), position);
    // An empty label stays empty, so the suffix never stands alone.
    return label.empty() ? label : label + " (wide range O2S)";
}

} // namespace Obd
