/*
 * Maps the one-hot status byte of a reply to a small enum, keeps it per ECU and shows it as a
 * fixed text. decodeData is the one writer of statuses_ and stores only values it recognises;
 * textValues and status read the entry back. For example, 0x04 is stored as AS_ATMOSPHERE_OFF (2)
 * and shown as "Atmosphere / off".
 */
#include "libobd/powertrain/SecondaryAirStatus.h"

#include "libobd/TrLog.h"

namespace Obd {

namespace {

const char *const displayName = "Commanded Secondary Air Status";

// Indexed by the AirStatus value, so the order must follow the enum, 0 to 4.
const char *const statusTexts[5] = {
    "Upstream of first catalytic converter",
    "Downstream of first catalytic converter inlet",
    "Atmosphere / off",
    "Pump commanded on for diagnostics",
    "NA",
};

} // namespace

SecondaryAirStatus::SecondaryAirStatus(unsigned char mode)
    : PowertrainParameter(mode)
    , info_(new SensorInfo(displayName, false))
{ }

SecondaryAirStatus::~SecondaryAirStatus() = default;

unsigned char SecondaryAirStatus::pid() const
{
    return 0x12;
}

std::string SecondaryAirStatus::name(const Ecu &) const
{
    return displayName;
}

void SecondaryAirStatus::sensorInfos(std::vector<const SensorInfo *> &infos) const
{
    infos.push_back(info_.get());
}

void SecondaryAirStatus::textValues(const Ecu &ecu, UnitSystem, std::vector<std::shared_ptr<std::string>> &texts) const
{
    const AirStatus *status = statuses_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!status)
        return;
    // The enum has a 32-bit underlying type and could hold any such number; the test keeps the
    // index inside the five texts.
    const bool known = *status >= AS_UPSTREAM && *status <= AS_NOT_AVAILABLE;
    texts.push_back(std::make_shared<std::string>(known ? statusTexts[*status] : "NA"));
}

bool SecondaryAirStatus::decodeData(unsigned int ecuId, const std::vector<unsigned char> &data)
{
    if (data.size() != 1)
        return false;
    // 41 12 A: at most one of bits 0-3; 0x00 and 0x01 both mean upstream.
    AirStatus status;
    // The byte is a bit mask and not an index: 0x08 becomes status 3. A combination such as 0x03
    // matches no case and is refused.
    switch (data[0]) {
    case 0x00:
    case 0x01:
        status = AS_UPSTREAM;
        break;
    case 0x02:
        status = AS_DOWNSTREAM;
        break;
    case 0x04:
        status = AS_ATMOSPHERE_OFF;
        break;
    case 0x08:
        status = AS_PUMP_ON_FOR_DIAGNOSTICS;
        break;
    default:
        OBD_TRACE(LL_ERROR) << "Invalid bit set: int value " << static_cast<int>(data[0]);
        return false;
    }
    statuses_.store(ecuId, status);
    return true;
}

SecondaryAirStatus::AirStatus SecondaryAirStatus::status(const Ecu &ecu) const
{
    const AirStatus *status = statuses_.findOrWarn(ecu, __FILE__, __LINE__);
    return status ? *status : AS_NOT_AVAILABLE;
}

} // namespace Obd
