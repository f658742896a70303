#pragma once

#include "libobd/EcuResults.h"
#include "libobd/PowertrainParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Obd {

// PID 0x12, commanded secondary air status, shown as a text.
//
// Threads: no lock; one thread at a time uses an object.
class SecondaryAirStatus : public PowertrainParameter
{
public:
    enum AirStatus : std::int32_t {
        AS_UPSTREAM = 0,
        AS_DOWNSTREAM = 1,
        AS_ATMOSPHERE_OFF = 2,
        AS_PUMP_ON_FOR_DIAGNOSTICS = 3,
        AS_NOT_AVAILABLE = 4
    };

    explicit SecondaryAirStatus(unsigned char mode);
    ~SecondaryAirStatus() override;

    unsigned char pid() const override;
    std::string name(const Ecu &ecu) const override;
    void sensorInfos(std::vector<const SensorInfo *> &infos) const override;
    // One text; an "invalid ECU id" record and nothing for an ECU without an entry.
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;
    // A byte with more than one bit set, or a bit of 4-7, writes an LL_ERROR record and gives false, keeping
    // the ECU's earlier status.
    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override;

    // AS_NOT_AVAILABLE and an "invalid ECU id" record for an ECU without an entry.
    AirStatus status(const Ecu &ecu) const;

private:
    EcuResults<AirStatus> statuses_;
    std::unique_ptr<SensorInfo> info_;
};

} // namespace Obd
