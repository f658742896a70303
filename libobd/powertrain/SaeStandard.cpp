/*
 * Keeps one standard code per ECU, taken from the single data byte of a reply, and gives it back
 * as a code or as text. decodeData fills standards_; textValues and obdStandard only read it, so
 * an ECU has no result before its first accepted reply.
 */
#include "libobd/powertrain/SaeStandard.h"

namespace Obd {

namespace {

const char *const displayName = "OBD requirements to which vehicle is certified";

} // namespace

SaeStandard::SaeStandard(unsigned char mode)
    : PowertrainParameter(mode)
    , info_(new SensorInfo(displayName, false))
{ }

SaeStandard::~SaeStandard() = default;

unsigned char SaeStandard::pid() const
{
    return 0x1C;
}

std::string SaeStandard::name(const Ecu &) const
{
    return displayName;
}

void SaeStandard::sensorInfos(std::vector<const SensorInfo *> &infos) const
{
    infos.push_back(info_.get());
}

void SaeStandard::textValues(const Ecu &ecu, UnitSystem, std::vector<std::shared_ptr<std::string>> &texts) const
{
    if (const ObdStandard *code = standards_.findOrWarn(ecu, __FILE__, __LINE__))
        texts.push_back(std::make_shared<std::string>(standardName(*code)));
}

bool SaeStandard::decodeData(unsigned int ecuId, const std::vector<unsigned char> &data)
{
    // A reply of another length is refused before the store, so the ECU's earlier code stays.
    if (data.size() != 1)
        return false;
    // 41 1C A: A names the standard; a reserved or unassigned A is stored as OBDSTD_INVALID.
    standards_.store(ecuId, obdStandardOf(data[0]));
    // True even for a byte that names no standard: the entry exists and textValues still appends a
    // text for it.
    return true;
}

ObdStandard SaeStandard::obdStandard(const Ecu &ecu) const
{
    const ObdStandard *code = standards_.findOrWarn(ecu, __FILE__, __LINE__);
    return code ? *code : OBDSTD_INVALID;
}

std::string SaeStandard::standardName(ObdStandard code)
{
    return obdStandardText(code);
}

} // namespace Obd
