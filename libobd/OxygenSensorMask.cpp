/*
 * Looks up a sensor's bit in a table with one column per bank layout.
 */
#include "libobd/OxygenSensorMask.h"

namespace Obd {

namespace {

struct SensorBits
{
    unsigned char twoBanks;
    unsigned char fourBanks;
};

// Indexed by OxygenSensorLocation, B1S1 to B4S2.
const SensorBits sensorBits[12] = {
    { 0x01, 0x01 }, { 0x02, 0x02 }, { 0x04, 0x00 }, { 0x08, 0x00 }, { 0x10, 0x04 }, { 0x20, 0x08 },
    { 0x40, 0x00 }, { 0x80, 0x00 }, { 0x10, 0x10 }, { 0x20, 0x20 }, { 0x40, 0x40 }, { 0x80, 0x80 },
};

} // namespace

unsigned char oxygenSensorMask(OxygenSensorLocation location, OxygenSensorBank layout)
{
    // The enum's base type is a signed 32-bit integer, so a cast value can lie on either side of
    // the table; both ends are checked before indexing.
    if (location < OSL_B1S1 || location > OSL_B4S2)
        return 0;
    const SensorBits &bits = sensorBits[location];
    // OSB_NONE also reads the two-bank column: B2S1 gives 0x10 there and 0x04 with four banks.
    return layout == OSB_FOUR_BANKS ? bits.fourBanks : bits.twoBanks;
}

} // namespace Obd
