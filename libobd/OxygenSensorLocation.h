#pragma once

#include <cstdint>
#include <string>

namespace Obd {

// The twelve oxygen-sensor positions. Banks 1 and 2 have four positions each, banks 3 and 4 two, so one enum
// covers both layouts: PID 0x13 uses values 0-7, PID 0x1D uses 0, 1, 4, 5, 8, 9, 10 and 11.
enum OxygenSensorLocation : std::int32_t {
    OSL_B1S1 = 0,
    OSL_B1S2 = 1,
    OSL_B1S3 = 2,
    OSL_B1S4 = 3,
    OSL_B2S1 = 4,
    OSL_B2S2 = 5,
    OSL_B2S3 = 6,
    OSL_B2S4 = 7,
    OSL_B3S1 = 8,
    OSL_B3S2 = 9,
    OSL_B4S1 = 10,
    OSL_B4S2 = 11
};

// An ECU's oxygen-sensor layout.
enum OxygenSensorBank : std::int32_t {
    OSB_NONE = 0,      // neither PID 0x13 nor PID 0x1D supported
    OSB_TWO_BANKS = 1, // PID 0x13: two banks of up to four sensors
    OSB_FOUR_BANKS = 2 // PID 0x1D: four banks of up to two sensors
};

struct LocationText
{
    OxygenSensorLocation location;
    const char *text;
};

// "B1S1" to "B4S2", in enum order.
extern const LocationText locationTexts[12];

// The label of sensor position 0-7 of an oxygen-sensor PID group (the PID minus the group's first PID) in the
// layout: "Bank 1 - Sensor 3" for position 2 of two banks, "Bank 2 - Sensor 1" for the same position of four
// banks; the empty text for any other layout or a position outside 0-7.
std::string oxygenSensorPositionLabel(OxygenSensorBank layout, unsigned position);

} // namespace Obd
