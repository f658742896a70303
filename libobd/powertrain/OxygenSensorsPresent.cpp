/*
 * Turns a one-byte bitmap into a list of sensor positions per ECU and offers it as a list or as
 * joined text. The two concrete classes differ in their PID and in the table that gives each bit
 * its position; decoding, storage and lookup are shared. decodeData must have accepted an answer
 * for an ECU before locations or textValues can give anything for it.
 */
#include "libobd/powertrain/OxygenSensorsPresent.h"

namespace Obd {

namespace {

// 41 13 A: bit i is sensor i of banks 1 (bits 0-3) and 2 (bits 4-7).
const OxygenSensorLocation twoBanks[8]
        = { OSL_B1S1, OSL_B1S2, OSL_B1S3, OSL_B1S4, OSL_B2S1, OSL_B2S2, OSL_B2S3, OSL_B2S4 };
// 41 1D A: two bits per bank, banks 1 to 4.
const OxygenSensorLocation fourBanks[8]
        = { OSL_B1S1, OSL_B1S2, OSL_B2S1, OSL_B2S2, OSL_B3S1, OSL_B3S2, OSL_B4S1, OSL_B4S2 };

const char *const displayName = "Location of Oxygen Sensors";

} // namespace

// The table is kept by reference and not copied, so it must outlive the object; both tables used
// here are static.
OxygenSensorsPresent::OxygenSensorsPresent(unsigned char mode, const OxygenSensorLocation (&bitPositions)[8])
    : PowertrainParameter(mode)
    , bitPositions_(bitPositions)
    , info_(new SensorInfo(displayName, false))
{ }

OxygenSensorsPresent::~OxygenSensorsPresent() = default;

std::string OxygenSensorsPresent::name(const Ecu &) const
{
    return displayName;
}

void OxygenSensorsPresent::sensorInfos(std::vector<const SensorInfo *> &infos) const
{
    // The object keeps ownership, so the pointer is valid only as long as this parameter lives.
    infos.push_back(info_.get());
}

void OxygenSensorsPresent::textValues(const Ecu &ecu, UnitSystem,
                                      std::vector<std::shared_ptr<std::string>> &texts) const
{
    const std::vector<OxygenSensorLocation> *positions = locations_.find(ecu.id());
    if (!positions)
        return;
    std::string text;
    for (OxygenSensorLocation position : *positions) {
        if (!text.empty())
            text += ", ";
        text += locationName(position);
    }
    // A stored but empty list still adds an empty text, which tells an ECU without sensors from
    // one that never answered.
    texts.push_back(std::make_shared<std::string>(text));
}

bool OxygenSensorsPresent::decodeData(unsigned int ecuId, const std::vector<unsigned char> &data)
{
    // A wrong length is refused before anything is stored, so the ECU's earlier positions stay.
    if (data.size() != 1)
        return false;
    std::vector<OxygenSensorLocation> positions;
    // For 0x13 bits 0, 1 and 4 are set: twoBanks gives B1S1, B1S2, B2S1, while fourBanks gives
    // B1S1, B1S2, B3S1.
    for (unsigned bit = 0; bit < 8; ++bit) {
        if (data[0] & (1u << bit))
            positions.push_back(bitPositions_[bit]);
    }
    // An empty list is stored too, so a zero byte counts as an answer.
    locations_.store(ecuId, positions);
    return true;
}

bool OxygenSensorsPresent::locations(const Ecu &ecu, std::vector<OxygenSensorLocation> &out) const
{
    const std::vector<OxygenSensorLocation> *positions = locations_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!positions)
        return false;
    out = *positions;
    return true;
}

std::string OxygenSensorsPresent::locationName(OxygenSensorLocation location) const
{
    for (const LocationText &row : locationTexts) {
        if (row.location == location)
            return row.text;
    }
    return std::string();
}

OxygenSensorsPresent13::OxygenSensorsPresent13(unsigned char mode)
    : OxygenSensorsPresent(mode, twoBanks)
{ }

OxygenSensorsPresent13::~OxygenSensorsPresent13() = default;

unsigned char OxygenSensorsPresent13::pid() const
{
    return 0x13;
}

OxygenSensorsPresent1d::OxygenSensorsPresent1d(unsigned char mode)
    : OxygenSensorsPresent(mode, fourBanks)
{ }

OxygenSensorsPresent1d::~OxygenSensorsPresent1d() = default;

unsigned char OxygenSensorsPresent1d::pid() const
{
    return 0x1D;
}

} // namespace Obd
