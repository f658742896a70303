/*
 * Stores what is known of one ECU and answers whether it supports a given number. The lists of
 * modes 1, 2, 6 and 9 are reached through list, which picks the member for a mode, so adding,
 * reading and searching agree on the modes that exist. Mode 5 test ids lie apart, in a map by
 * oxygen-sensor location. Lists are returned as copies, which later additions do not change.
 */
#include "libobd/Ecu.h"

#include <algorithm>

namespace Obd {

Ecu::Ecu()
    : id_(0)
    , protocol_(PROTOCOL_UNKNOWN)
    , obdStandard_(OBDSTD_INVALID)
{ }

Ecu::Ecu(unsigned id, Protocol protocol, const std::string &protocolName)
    : id_(id)
    , protocol_(protocol)
    , protocolName_(protocolName)
    , obdStandard_(OBDSTD_INVALID)
{ }

Ecu::~Ecu() = default;

unsigned Ecu::id() const
{
    return id_;
}

Protocol Ecu::protocol() const
{
    return protocol_;
}

std::string Ecu::protocolName() const
{
    return protocolName_;
}

void Ecu::setObdStandard(ObdStandard code, const std::string &name)
{
    obdStandard_ = code;
    obdStandardName_ = name;
}

ObdStandard Ecu::obdStandard() const
{
    return obdStandard_;
}

std::string Ecu::obdStandardName() const
{
    return obdStandardName_;
}

void Ecu::setName(const std::string &name, const std::string &description)
{
    name_ = name;
    description_ = description;
}

std::string Ecu::name() const
{
    return name_;
}

std::string Ecu::description() const
{
    return description_;
}

void Ecu::addSupported(int mode, const std::vector<unsigned char> &ids)
{
    if (std::vector<unsigned char> *target = list(mode))
        target->insert(target->end(), ids.begin(), ids.end());
}

void Ecu::addSupported(int mode, unsigned char id)
{
    if (std::vector<unsigned char> *target = list(mode))
        target->push_back(id);
}

std::vector<unsigned char> Ecu::supported(int mode) const
{
    const std::vector<unsigned char> *source = list(mode);
    return source ? *source : std::vector<unsigned char>();
}

bool Ecu::isSupported(int mode, unsigned char id) const
{
    const std::vector<unsigned char> *source = list(mode);
    return source && std::find(source->begin(), source->end(), id) != source->end();
}

std::vector<OxygenSensorLocation> Ecu::oxygenSensors() const
{
    return oxygenSensors_;
}

// Replaces the locations only; the test ids in tids_ are keyed separately and stay as they are.
void Ecu::setOxygenSensors(const std::vector<OxygenSensorLocation> &locations)
{
    oxygenSensors_ = locations;
}

std::vector<unsigned char> Ecu::supportedTids(OxygenSensorLocation location) const
{
    const auto entry = tids_.find(location);
    return entry != tids_.end() ? entry->second : std::vector<unsigned char>();
}

bool Ecu::isTidSupported(OxygenSensorLocation location, unsigned char tid) const
{
    const auto entry = tids_.find(location);
    return entry != tids_.end() && std::find(entry->second.begin(), entry->second.end(), tid) != entry->second.end();
}

void Ecu::addSupportedTid(OxygenSensorLocation location, unsigned char tid)
{
    // operator[] creates the location's empty list on its first test id.
    tids_[location].push_back(tid);
}

// Replaces the location's list, where addSupportedTid extends it; an empty vector leaves an entry
// that reads the same as none.
void Ecu::setSupportedTids(OxygenSensorLocation location, const std::vector<unsigned char> &tids)
{
    tids_[location] = tids;
}

// Reads the mode 1 list, so the answer is OSB_NONE until the PIDs have been added.
OxygenSensorBank Ecu::oxygenSensorBank() const
{
    if (isSupported(1, 0x13))
        return OSB_TWO_BANKS;
    if (isSupported(1, 0x1D))
        return OSB_FOUR_BANKS;
    return OSB_NONE;
}

std::vector<unsigned char> *Ecu::list(int mode)
{
    // Casting const away is allowed here: this overload runs on a non-const Ecu, so the member it
    // points to is not const either.
    return const_cast<std::vector<unsigned char> *>(static_cast<const Ecu *>(this)->list(mode));
}

const std::vector<unsigned char> *Ecu::list(int mode) const
{
    switch (mode) {
    case 1:
        return &mode1_;
    case 2:
        return &mode2_;
    case 6:
        return &mode6_;
    case 9:
        return &mode9_;
    default:
        return nullptr;
    }
}

} // namespace Obd
