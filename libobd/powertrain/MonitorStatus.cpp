/*
 * Keeps the four status bytes of an ECU as one 32-bit word and answers questions about it by
 * testing bits. decodeData stores the word; the lamp, code count and monitor queries look it up in
 * words_ and pick their bits through monitorBits. An ECU without a word gives false or 0 and a
 * warning record.
 */
#include "libobd/powertrain/MonitorStatus.h"

namespace Obd {

namespace {

const char *const displayName = "Monitor status since DTCs cleared";

struct MonitorText
{
    const char *name;
    // 0 for the continuous monitors, 1 for the non-continuous ones.
    int kind;
};

// "Comperehensive" is spelt as the tool has always shown it.
const MonitorText monitorTexts[16] = {
    { "Misfire", 0 },
    { "Fuel System", 0 },
    { "Comperehensive Component", 0 },
    { "Catalyst", 1 },
    { "Heated Catalyst", 1 },
    { "Evaporative System", 1 },
    { "Secondary Air System", 1 },
    { "Oxygen Sensor", 1 },
    { "Oxygen Sensor Heater", 1 },
    { "EGR and/or VVT System", 1 },
    { "NMHC Catalyst", 1 },
    { "NOx/SCR Aftertreatment", 1 },
    { "Boost Pressure", 1 },
    { "Exhaust Gas Sensor", 1 },
    { "PM filter", 1 },
    { "EGR and/or VVT System", 1 },
};

// Rows are found by the same monitor index as monitorTexts. Spark and compression ignition
// monitors share bits: bit 8 is Catalyst at index 3 and NMHC Catalyst at index 10. The queries do
// not check bit 19 themselves, so isCompressionIgnition tells which of the two meanings applies.
struct MonitorBits
{
    unsigned supported;
    unsigned incomplete;
};

// Bit numbers in the status word A<<24 | B<<16 | C<<8 | D:
//
//     A: bit 31 MIL, bits 24-30 number of codes
//     B: bits 16-18 continuous monitors supported, bit 19 compression ignition, bits 20-23 incomplete
//     C: bits 8-15 non-continuous monitors supported
//     D: bits 0-7 the same monitors incomplete
const MonitorBits monitorBits[17] = {
    { 16, 20 }, { 17, 21 }, { 18, 22 }, { 8, 0 },  { 9, 1 },  { 10, 2 }, { 11, 3 }, { 13, 5 },  { 14, 6 },
    { 15, 7 },  { 8, 0 },   { 9, 1 },   { 11, 3 }, { 13, 5 }, { 14, 6 }, { 15, 7 }, { 19, 23 },
};

bool bit(std::uint32_t word, unsigned number)
{
    return (word >> number) & 1u;
}

} // namespace

MonitorStatus::MonitorStatus()
    : PowertrainParameter(1)
    , info_(new SensorInfo(displayName, false))
{ }

MonitorStatus::~MonitorStatus() = default;

unsigned char MonitorStatus::pid() const
{
    return 0x01;
}

std::string MonitorStatus::name(const Ecu &) const
{
    return displayName;
}

void MonitorStatus::sensorInfos(std::vector<const SensorInfo *> &infos) const
{
    infos.push_back(info_.get());
}

void MonitorStatus::textValues(const Ecu &, UnitSystem, std::vector<std::shared_ptr<std::string>> &texts) const
{
    // One empty text matches the one SensorInfo, and no ECU is looked up, so no warning is
    // written.
    texts.push_back(std::make_shared<std::string>());
}

bool MonitorStatus::decodeData(unsigned int ecuId, const std::vector<unsigned char> &data)
{
    if (data.size() != 4)
        return false;
    // The bytes are widened before shifting, since 0x83 << 24 does not fit a signed 32-bit int.
    // The bytes 83 07 65 04 become 0x83076504: lamp on, 3 codes.
    words_.store(ecuId,
                 (std::uint32_t(data[0]) << 24) | (std::uint32_t(data[1]) << 16) | (std::uint32_t(data[2]) << 8)
                         | std::uint32_t(data[3]));
    return true;
}

bool MonitorStatus::milOn(const Ecu &ecu) const
{
    const std::uint32_t *word = words_.findOrWarn(ecu, __FILE__, __LINE__);
    return word && bit(*word, 31);
}

unsigned MonitorStatus::dtcCount(const Ecu &ecu) const
{
    const std::uint32_t *word = words_.findOrWarn(ecu, __FILE__, __LINE__);
    // The mask removes the lamp bit, so 0x83 counts as 3 and the range is 0 to 127.
    return word ? (*word >> 24) & 0x7Fu : 0;
}

bool MonitorStatus::isCompressionIgnition(const Ecu &ecu) const
{
    const std::uint32_t *word = words_.findOrWarn(ecu, __FILE__, __LINE__);
    return word && bit(*word, monitorBits[MON_COMPRESSION_IGNITION].supported);
}

bool MonitorStatus::isSupported(const Ecu &ecu, int monitor) const
{
    const std::uint32_t *word = words_.findOrWarn(ecu, __FILE__, __LINE__);
    // The range check guards the table access; it comes after the lookup, so an unknown ECU is
    // logged even for a bad index.
    if (!word || monitor < 0 || monitor > MON_COMPRESSION_IGNITION)
        return false;
    return bit(*word, monitorBits[monitor].supported);
}

bool MonitorStatus::isComplete(const Ecu &ecu, int monitor) const
{
    const std::uint32_t *word = words_.findOrWarn(ecu, __FILE__, __LINE__);
    if (!word || monitor < 0 || monitor > MON_COMPRESSION_IGNITION)
        return false;
    // A clear incomplete bit alone proves nothing, because an unsupported monitor may have it
    // clear too. In 0x83076504 the Evaporative System (bits 10 and 2) is supported but not
    // complete.
    return bit(*word, monitorBits[monitor].supported) && !bit(*word, monitorBits[monitor].incomplete);
}

std::string MonitorStatus::monitorName(int monitor) const
{
    return monitor >= 0 && monitor < 16 ? monitorTexts[monitor].name : "NA";
}

int MonitorStatus::monitorKind(int monitor) const
{
    // An index without a text counts as non-continuous, where monitorName gives "NA".
    return monitor >= 0 && monitor < 16 ? monitorTexts[monitor].kind : 1;
}

} // namespace Obd
