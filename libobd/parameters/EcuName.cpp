#include "libobd/parameters/EcuName.h"

#include "libobd/TrLog.h"

#include <algorithm>

namespace Obd {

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

const std::size_t nameBytes = 20;
const std::size_t acronymBytes = 4;
const std::size_t delimiterAt = 4;
const unsigned char delimiter = '-';

// 49 0A n, then the 20 name bytes.
const std::size_t canMinimumBytes = 3 + nameBytes;
// Five messages 49 0A s d0 d1 d2 d3.
const std::size_t nonCanMessages = 5;
const std::size_t nonCanMessageBytes = 7;

std::string withoutPadding(std::vector<unsigned char>::const_iterator begin,
                           std::vector<unsigned char>::const_iterator end)
{
    std::string text;
    for (auto it = begin; it != end; ++it) {
        if (*it != 0x00)
            text += static_cast<char>(*it);
    }
    return text;
}

} // namespace

EcuName::EcuName() = default;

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
        if (name.find(row.acronym) != std::string::npos)
            return row.moduleName;
    }
    return std::string();
}

void EcuName::buildRequest(std::vector<unsigned char> &request)
{
    request.push_back(0x09);
    request.push_back(0x0A);
}

void EcuName::buildSignature(std::vector<unsigned char> &signature)
{
    signature.push_back(0x49);
    signature.push_back(0x0A);
}

bool EcuName::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    if (isCanProtocol(protocol()))
        return parseCan(ecuId, response);
    return parseNonCan(ecuId, response);
}

bool EcuName::parseCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    if (response.size() < canMinimumBytes) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    storeName(ecuId, std::vector<unsigned char>(response.begin() + 3, response.end()));
    return true;
}

bool EcuName::parseNonCan(unsigned ecuId, const std::vector<unsigned char> &response)
{
    if (response.size() != nonCanMessages * nonCanMessageBytes) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    std::vector<unsigned char> signature;
    buildSignature(signature);
    std::vector<unsigned char> name(nameBytes, 0x00);
    bool complete = true;
    for (std::size_t at = 0; at < response.size(); at += nonCanMessageBytes) {
        // 49 0A s d0 d1 d2 d3: bytes (s - 1) * 4 to (s - 1) * 4 + 3 of the name, in any order.
        const std::vector<unsigned char> message(response.begin() + static_cast<std::ptrdiff_t>(at),
                                                 response.begin()
                                                         + static_cast<std::ptrdiff_t>(at + nonCanMessageBytes));
        if (!matchesSignature(signature, message)) {
            OBD_TRACE(LL_ERROR) << "Invalid data received";
            complete = false;
            break;
        }
        const unsigned sequence = message[2];
        if (sequence < 1 || sequence > nonCanMessages) {
            OBD_TRACE(LL_ERROR) << "Invalid message number: " << sequence;
            complete = false;
            break;
        }
        std::copy(message.begin() + 3, message.end(), name.begin() + static_cast<std::ptrdiff_t>((sequence - 1) * 4));
    }
    storeName(ecuId, name);
    return complete;
}

void EcuName::storeName(unsigned ecuId, const std::vector<unsigned char> &name)
{
    acronyms_.store(ecuId, withoutPadding(name.begin(), name.begin() + acronymBytes));
    if (name[delimiterAt] != delimiter)
        OBD_TRACE(LL_DEBUG) << "No delimeter found!";
    texts_.store(ecuId, withoutPadding(name.begin() + delimiterAt + 1, name.end()));
}

} // namespace Obd
