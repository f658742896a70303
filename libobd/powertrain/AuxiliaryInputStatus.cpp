/*
 * Turns the one data byte of PID 0x1E into a power take-off status per ECU. decodeData stores the
 * status, and textValues and status read it back later, so both show the last reply that was
 * accepted. The one SensorInfo is built in the constructor and handed out as a plain pointer that
 * this object still owns.
 */
#include "libobd/powertrain/AuxiliaryInputStatus.h"

namespace Obd {

namespace {

const char *const displayName = "Auxiliary Input Status";

} // namespace

AuxiliaryInputStatus::AuxiliaryInputStatus(unsigned char mode)
    : PowertrainParameter(mode)
    , info_(new SensorInfo(displayName, false))
{ }

AuxiliaryInputStatus::~AuxiliaryInputStatus() = default;

unsigned char AuxiliaryInputStatus::pid() const
{
    return 0x1E;
}

std::string AuxiliaryInputStatus::name(const Ecu &) const
{
    return displayName;
}

void AuxiliaryInputStatus::sensorInfos(std::vector<const SensorInfo *> &infos) const
{
    infos.push_back(info_.get());
}

void AuxiliaryInputStatus::textValues(const Ecu &ecu, UnitSystem,
                                      std::vector<std::shared_ptr<std::string>> &texts) const
{
    const Status *status = statuses_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!status)
        return;
    texts.push_back(std::make_shared<std::string>(*status == ST_PTO_ACTIVE ? "Power Take Off: Active"
                                                                           : "Power Take Off: Not active"));
}

bool AuxiliaryInputStatus::decodeData(unsigned int ecuId, const std::vector<unsigned char> &data)
{
    // A wrong length is refused before anything is stored, so the ECU keeps its earlier status. Of
    // the accepted bytes, 0x01 and 0x03 mean active, 0xFE not active.
    if (data.size() != 1)
        return false;
    // 41 1E A: bit 0 is the power take-off; the other bits are not looked at.
    statuses_.store(ecuId, (data[0] & 0x01) ? ST_PTO_ACTIVE : ST_PTO_NOT_ACTIVE);
    return true;
}

AuxiliaryInputStatus::Status AuxiliaryInputStatus::status(const Ecu &ecu) const
{
    // The enum runs against the bit: active is 0 and not active is 1, so a result must be compared
    // by name and not used as a truth value.
    const Status *status = statuses_.findOrWarn(ecu, __FILE__, __LINE__);
    return status ? *status : ST_PTO_NOT_ACTIVE;
}

} // namespace Obd
