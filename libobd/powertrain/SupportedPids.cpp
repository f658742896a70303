/*
 * Keeps, for each ECU, the list of offsets decoded from a four-byte support bitmap. The base PID
 * given to the constructor is what pid returns; it is not added to the stored offsets, so with
 * base 0x20 an offset of 1 stands for PID 0x21. decodeData fills supported_, which supportedPids
 * and ecus read.
 */
#include "libobd/powertrain/SupportedPids.h"

#include "libobd/SupportBitmap.h"

namespace Obd {

SupportedPids::SupportedPids(unsigned char mode, unsigned char basePid)
    : PowertrainParameter(mode)
    , basePid_(basePid)
    , info_(new SensorInfo(std::string(), false))
{ }

SupportedPids::~SupportedPids() = default;

unsigned int SupportedPids::responseTimeout() const
{
    return 10000;
}

unsigned char SupportedPids::pid() const
{
    return basePid_;
}

std::string SupportedPids::name(const Ecu &) const
{
    return std::string();
}

void SupportedPids::sensorInfos(std::vector<const SensorInfo *> &infos) const
{
    infos.push_back(info_.get());
}

void SupportedPids::textValues(const Ecu &, UnitSystem, std::vector<std::shared_ptr<std::string>> &) const { }

bool SupportedPids::decodeData(unsigned int ecuId, const std::vector<unsigned char> &data)
{
    // The bitmap is exactly 32 bits; this check must come before supportedPositions, which gets a
    // bare pointer without a length.
    if (data.size() != 4)
        return false;
    supported_.store(ecuId, supportedPositions(data.data()));
    return true;
}

bool SupportedPids::supportedPids(const Ecu &ecu, std::vector<unsigned char> &out) const
{
    const std::vector<unsigned char> *offsets = supported_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!offsets)
        return false;
    out = *offsets;
    return true;
}

void SupportedPids::ecus(std::vector<unsigned> &out) const
{
    supported_.appendIds(out);
}

} // namespace Obd
