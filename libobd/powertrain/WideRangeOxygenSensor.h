#pragma once

#include "libobd/Ecu.h"

#include <string>

// What the two wide-range oxygen-sensor groups (PIDs 0x24-0x2B and 0x34-0x3B) share.
namespace Obd {

// A B of the reply: (A × 256 + B) × 2 / 65535 in single precision (x + x, then the division), so 0xFFFF gives
// exactly 2.0.
float equivalenceRatioOf(const unsigned char *data);

// The label of sensor position 0-7 in the ECU's layout followed by " (wide range O2S)"; empty without a layout.
std::string wideRangeSensorName(const Ecu &ecu, unsigned position);

} // namespace Obd
