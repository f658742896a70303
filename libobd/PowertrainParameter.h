#pragma once

#include "libobd/Ecu.h"
#include "libobd/ObdParameter.h"
#include "libobd/SensorInfo.h"
#include "libobd/UnitSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace Obd {

// Base of the mode 01 (current data) and mode 02 (freeze frame) PID classes, one class per PID, and of the
// supported-id bitmaps that also serve mode 06. It turns the mode and the PID into the request and the
// signature and strips the reply header before decodeData sees the data bytes:
//
//     mode 1:            01 0C      -> 41 0C 1A F8      data 1A F8
//     mode 2:            02 0C 00   -> 42 0C 00 1A F8   data 1A F8 (the frame number is skipped unread)
//     mode 6, CAN:       06 00      -> 46 00 A B C D    data A B C D
//     mode 6, non-CAN:   06 00      -> 46 00 FF A B C D data A B C D (FF is a filler byte)
//
// Results are kept per ECU id (the id given to parseResponse, Ecu::id for a real ECU); a successful decode
// replaces that ECU's result and nothing removes one.
//
// Threads: no lock; one thread at a time uses an object.
class PowertrainParameter : public ObdParameter
{
public:
    // mode: 1 current data, 2 freeze frame, 6 for the supported-monitor bitmaps.
    explicit PowertrainParameter(unsigned char mode);
    ~PowertrainParameter() override;

    virtual unsigned char pid() const = 0;
    // The display name; the oxygen-sensor classes choose it by the ECU's sensor layout.
    virtual std::string name(const Ecu &ecu) const = 0;
    // Appends one SensorInfo per value, in value order. The parameter keeps them; they live as long as it does.
    virtual void sensorInfos(std::vector<const SensorInfo *> &infos) const = 0;
    // Appends one display text per value decoded for the ECU, nothing when the ECU has none.
    virtual void textValues(const Ecu &ecu, UnitSystem unitSystem,
                            std::vector<std::shared_ptr<std::string>> &texts) const = 0;
    // Decodes the data bytes behind the reply header and stores the result under the ECU id; false, with
    // nothing stored, when the data does not have the PID's length.
    virtual bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) = 0;

    // Runs buildRequest on the vector.
    void request(std::vector<unsigned char> &request);

protected:
    void buildRequest(std::vector<unsigned char> &request) override;
    void buildSignature(std::vector<unsigned char> &signature) override;
    bool decodeResponse(unsigned int ecuId, const std::vector<unsigned char> &response) override;

private:
    unsigned char mode_;
};

} // namespace Obd
