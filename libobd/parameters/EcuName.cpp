/*
 * Splits an ECU's 20-byte name into an acronym and a text, and finds the long module name for the
 * acronym. The two parsers only gather the name bytes, from one CAN message or from five numbered
 * ones, and both end in storeName, which fills the two stores that the getters read. moduleName
 * keeps nothing of its own: it searches the table by the stored acronym at each call.
 */
#include "libobd/parameters/EcuName.h"

#include "libobd/TrLog.h"
#include "libobd/parameters/NumberedMessages.h"

namespace Obd {

// The order of the rows matters, as moduleName takes the first one that fits: "FPCM" contains both
// FPC and PCM and gives the fuel pump module, whose row comes first.
const EcuAcronym ecuAcronymTable[29] = {
    { "ABS", "Anti-Lock Brake System (ABS) Control Module" },
    { "AFC", "Alternative Fuel Control Module" },
    { "AHC", "Auxiliary Heater Control Module" },
    { "AWD", "All Wheel Driver Control Module" },
    { "BCC", "Battery Charger Control Module" },
    { "BEC", "Battery Energy Control Module" },
    { "BSC", "Brake System Control Module" },
    { "CRC", "Cruise Control Module" },
    { "CTC", "Coolant Temperature Control Module" },
    { "DCD", "DC/DC Converter Control Module" },
    { "DMC", "Drive Motor Control Module" },
    { "EAC", "Electric A/C Compressor Control Module" },
    { "ECC", "Emissions Critical Control Module" },
    { "ECM", "Engine Control Module" },
    { "FAC", "Fuel Additive Control Module" },
    { "FIC", "Fuel Injector Control Module" },
    { "FPC", "Fuel Pump Control Module" },
    { "4WD", "Four-Wheel Driver Clutch Control Module" },
    { "GPC", "Glow Plug Control Module" },
    { "GSM", "Gear Shift Control Module" },
    { "HVA", "HVAC Control Module" },
    { "HPC", "Hybrid Powertrain Control Module" },
    { "IPC", "Instrument Panel Cluster (IPC) Control Module" },
    { "PCM", "Powertrain Control Module" },
    { "RDC", "Reductant Control Module" },
    { "SGC", "Starter / Generator Control Module" },
    { "TAC", "Throttle Actuator Control Module" },
    { "TCC", "Transfer Case Control Module" },
    { "TCM", "Transmission Control Module" },
};

namespace {

// The name is 4 acronym bytes, 1 delimiter and 15 text bytes. The delimiter follows the acronym
// directly, so its index equals the acronym's length.
const std::size_t nameBytes = 20;
const std::size_t acronymBytes = 4;
const std::size_t delimiterAt = 4;
const unsigned char delimiter = '-';

// 49 0A n, then the 20 name bytes.
const std::size_t canMinimumBytes = 3 + nameBytes;
// Five messages 49 0A s d0 d1 d2 d3, numbered 1 to 5.
const std::size_t nonCanMessages = 5;

} // namespace

EcuName::EcuName()
    : VehicleInfoParameter(0x0A)
{ }

EcuName::~EcuName() = default;

std::string EcuName::acronym(const Ecu &ecu) const
{
    const std::string *found = acronyms_.findOrWarn(ecu, __FILE__, __LINE__);
    return found ? *found : std::string();
}

std::string EcuName::text(const Ecu &ecu) const
{
    const std::string *found = texts_.findOrWarn(ecu, __FILE__, __LINE__);
    return found ? *found : std::string();
}

std::string EcuName::moduleName(const Ecu &ecu) const
{
    const std::string name = acronym(ecu);
    for (const EcuAcronym &row : ecuAcronymTable) {
        // An empty acronym, as for an unknown ECU, contains no row's acronym and falls through to
        // the empty text.
        if (name.find(row.acronym) != std::string::npos)
            return row.moduleName;
    }
    return std::string();
}

bool EcuName::parseCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    // At least 3 + 20 = 23 bytes. A longer reply is accepted, and its extra bytes become part of
    // the text.
    if (response.size() < canMinimumBytes) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    storeName(ecuId, std::vector<unsigned char>(response.begin() + 3, response.end()));
    return true;
}

bool EcuName::parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    // The length must match exactly, as the name is put together from all five messages.
    if (response.size() != nonCanMessages * NumberedMessages::messageBytes) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    NumberedMessages name(1, nonCanMessages);
    const bool complete = name.read(*this, signature(), response, 0, __FILE__, __LINE__);
    // What a bad message left of the name is stored all the same.
    storeName(ecuId, name.data());
    // False tells the caller of a bad message, although the getters now return what was stored.
    return complete;
}

void EcuName::storeName(unsigned ecuId, const std::vector<unsigned char> &name)
{
    // The name must have at least five bytes, up to and including the delimiter. 45 43 4D 00 is
    // stored as "ECM".
    acronyms_.store(ecuId, withoutZeroBytes(name.begin(), name.begin() + acronymBytes));
    if (name[delimiterAt] != delimiter)
        OBD_TRACE(LL_DEBUG) << "No delimeter found!";
    // Byte 4 is left out whether or not it is the delimiter; a missing one is only logged.
    texts_.store(ecuId, withoutZeroBytes(name.begin() + delimiterAt + 1, name.end()));
}

} // namespace Obd
