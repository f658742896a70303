/*
 * Turns a trouble code reply into one list of codes per ECU. decodeResponse empties the ECU's list
 * and picks the layout by protocol; either parser checks the lengths and hands the bytes on in
 * pairs to decodeDtc, which appends to that list. The service itself comes from the derived class,
 * through buildSignature.
 */
#include "libobd/parameters/DtcParameter.h"

#include "libobd/DtcReader.h"
#include "libobd/TrLog.h"

namespace Obd {

namespace {

// Signature byte and three two-byte codes.
const std::size_t nonCanMessageBytes = 7;

} // namespace

DtcParameter::DtcParameter() = default;

DtcParameter::~DtcParameter() = default;

void DtcParameter::dtcs(const Ecu &ecu, std::vector<Dtc> &out) const
{
    if (const std::vector<Dtc> *codes = dtcs_.findOrWarn(ecu, __FILE__, __LINE__))
        out = *codes;
}

std::string DtcParameter::systemName(char letter)
{
    return DtcReader::instance().system(std::string(1, letter));
}

bool DtcParameter::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // decodeDtc only appends, so without this the codes of an earlier reply would stay in front of
    // the new ones.
    dtcs_.entry(ecuId).clear();
    if (isCanProtocol(protocol()))
        return parseCan(ecuId, response);
    return parseNonCan(ecuId, response);
}

bool DtcParameter::parseCan(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // 43 02 01 33 02 44
    //    ^^ number of codes that follow
    if (response.size() < 2)
        return false;
    const std::size_t count = response[1];
    OBD_TRACE(LL_DEBUG) << "DTC count " << count;
    // A reply of 43 00 is a valid "no codes"; bytes after a zero count are not looked at.
    if (count == 0)
        return true;
    // For 43 02 01 33 02 44 this is 6 - 2 = 2 * 2. An even rest also keeps response[i + 1] below
    // within bounds.
    if (response.size() - 2 != 2 * count) {
        OBD_TRACE(LL_ERROR) << "Invalid length: " << response.size();
        return false;
    }
    for (std::size_t i = 2; i < response.size(); i += 2)
        decodeDtc(ecuId, { response[i], response[i + 1] });
    return true;
}

bool DtcParameter::parseNonCan(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    if (response.size() % nonCanMessageBytes != 0) {
        OBD_TRACE(LL_ERROR) << "Invalid length: " << response.size();
        return false;
    }
    std::vector<unsigned char> signature;
    buildSignature(signature);
    for (std::size_t message = 0; message < response.size(); message += nonCanMessageBytes) {
        const std::vector<unsigned char> bytes(response.begin() + static_cast<std::ptrdiff_t>(message),
                                               response.begin()
                                                       + static_cast<std::ptrdiff_t>(message + nonCanMessageBytes));
        // Each message repeats the signature byte, so each is checked by itself before its three
        // pairs are read.
        if (!matchesSignature(signature, bytes)) {
            OBD_TRACE(LL_ERROR) << "Invalid data received";
            return false;
        }
        for (std::size_t i = 1; i < nonCanMessageBytes; i += 2)
            decodeDtc(ecuId, { bytes[i], bytes[i + 1] });
    }
    return true;
}

bool DtcParameter::decodeDtc(unsigned int ecuId, const std::vector<unsigned char> &bytes)
{
    // Padding is dropped here for both layouts, so a list can be shorter than the number of pairs
    // sent.
    if (!Dtc::isFiller(bytes[0], bytes[1]))
        dtcs_.entry(ecuId).push_back(Dtc::fromBytes(bytes[0], bytes[1]));
    return true;
}

} // namespace Obd
