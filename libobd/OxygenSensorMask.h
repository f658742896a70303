#pragma once

#include "libobd/OxygenSensorLocation.h"

namespace Obd {

// The bit that names an oxygen sensor in a mode 05 request and its reply. It is the sensor's bit in the
// ECU's own "sensors present" PID, so it depends on the layout the ECU reports:
//
//     bit        0x01  0x02  0x04  0x08  0x10  0x20  0x40  0x80
//     PID 0x13   B1S1  B1S2  B1S3  B1S4  B2S1  B2S2  B2S3  B2S4   (OSB_TWO_BANKS)
//     PID 0x1D   B1S1  B1S2  B2S1  B2S2  B3S1  B3S2  B4S1  B4S2   (OSB_FOUR_BANKS)
//
// With two banks (or no layout) banks 3 and 4, which only the four-bank layout has, get their four-bank bits;
// with four banks the sensors 3 and 4 of banks 1 and 2, which it does not have, get 0. 0 for any other value.
unsigned char oxygenSensorMask(OxygenSensorLocation location, OxygenSensorBank layout = OSB_TWO_BANKS);

} // namespace Obd
