/*
 * Sends the TID and the sensor's bit, and turns the bytes that follow them in the reply into one
 * item per ECU. The constructor derives the bit once, so the request and the signature carry the
 * same one. decodeResponse stores an entry, possibly empty, for a reply of four bytes or more; a
 * shorter one leaves the ECU's earlier entry in place.
 */
#include "libobd/parameters/OxygenSensorTestResult.h"

#include "libobd/OxygenSensorMask.h"
#include "libobd/TrLog.h"

namespace Obd {

namespace {

// TIDs 0x01-0x04 are constants of the sensor: a value without limits.
bool isConstantTid(unsigned char tid)
{
    return tid >= 0x01 && tid <= 0x04;
}

} // namespace

OxygenSensorTestResult::OxygenSensorTestResult(unsigned char tid, OxygenSensorLocation location,
                                               OxygenSensorBank layout)
    : tid_(tid)
    , location_(location)
    , sensorBit_(oxygenSensorMask(location, layout))
{ }

OxygenSensorTestResult::~OxygenSensorTestResult() = default;

void OxygenSensorTestResult::clear()
{
    items_ = EcuResults<std::shared_ptr<OxygenSensorTestItem>>();
}

std::shared_ptr<OxygenSensorTestItem> OxygenSensorTestResult::testItem(const Ecu &ecu) const
{
    const std::shared_ptr<OxygenSensorTestItem> *item = items_.findOrWarn(ecu, __FILE__, __LINE__);
    // An empty pointer has two sources: no entry for the ECU, which findOrWarn has recorded, or a
    // stored entry that is itself empty.
    return item ? *item : std::shared_ptr<OxygenSensorTestItem>();
}

void OxygenSensorTestResult::buildRequest(std::vector<unsigned char> &request)
{
    request.clear();
    request.push_back(0x05);
    request.push_back(tid_);
    request.push_back(sensorBit_);
}

void OxygenSensorTestResult::buildSignature(std::vector<unsigned char> &signature)
{
    signature.clear();
    signature.push_back(0x45);
    signature.push_back(tid_);
    signature.push_back(sensorBit_);
}

bool OxygenSensorTestResult::decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response)
{
    // 45 tid bit value [minimum maximum]
    if (response.size() < 4) {
        OBD_TRACE(LL_ERROR) << "Invalid number of data bytes: " << response.size();
        return false;
    }
    std::shared_ptr<OxygenSensorTestItem> item;
    if (isConstantTid(tid_)) {
        // The full byte range stands in for the limits the reply does not carry, so no value falls
        // outside them.
        item = std::make_shared<OxygenSensorTestItem>(tid_, location_, response[3], 0x00, 0xFF);
    } else if (response.size() < 6) {
        OBD_TRACE(LL_ERROR) << "TID " << static_cast<int>(tid_)
                            << ": invalid number of data bytes: " << response.size();
    } else {
        item = std::make_shared<OxygenSensorTestItem>(tid_, location_, response[3], response[4], response[5]);
    }
    // A reply of 4 or 5 bytes for TID 0x05 stores the empty pointer and still gives true, so an
    // older item does not survive it.
    items_.store(ecuId, item);
    return true;
}

} // namespace Obd
