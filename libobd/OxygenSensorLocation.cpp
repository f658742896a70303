/*
 * Turns oxygen-sensor positions into text, with a fixed table for the enum values and a division
 * for the bank layouts.
 */
#include "libobd/OxygenSensorLocation.h"

namespace Obd {

const LocationText locationTexts[12] = {
    { OSL_B1S1, "B1S1" }, { OSL_B1S2, "B1S2" }, { OSL_B1S3, "B1S3" }, { OSL_B1S4, "B1S4" },
    { OSL_B2S1, "B2S1" }, { OSL_B2S2, "B2S2" }, { OSL_B2S3, "B2S3" }, { OSL_B2S4, "B2S4" },
    { OSL_B3S1, "B3S1" }, { OSL_B3S2, "B3S2" }, { OSL_B4S1, "B4S1" }, { OSL_B4S2, "B4S2" },
};

std::string oxygenSensorPositionLabel(OxygenSensorBank layout, unsigned position)
{
    if (position > 7)
        return std::string();
    // Stays 0 only on the path that returns, so the division below never has a zero divisor.
    unsigned sensorsPerBank = 0;
    if (layout == OSB_TWO_BANKS)
        sensorsPerBank = 4;
    else if (layout == OSB_FOUR_BANKS)
        sensorsPerBank = 2;
    else
        return std::string();
    // Both parts count from 0 and the label from 1: position 5 gives "Bank 2 - Sensor 2" with four
    // sensors per bank, "Bank 3 - Sensor 2" with two.
    return "Bank " + std::to_string(position / sensorsPerBank + 1) + " - Sensor "
            + std::to_string(position % sensorsPerBank + 1);
}

} // namespace Obd
