#pragma once

#include "libobd/EcuResults.h"
#include "libobd/PowertrainParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Obd {

// PID 0x1E, auxiliary input status: whether power take-off is active ("Power Take Off: Active").
//
// Threads: no lock; one thread at a time uses an object.
class AuxiliaryInputStatus : public PowertrainParameter
{
public:
    enum Status : std::int32_t { ST_PTO_ACTIVE = 0, ST_PTO_NOT_ACTIVE = 1 };

    explicit AuxiliaryInputStatus(unsigned char mode);
    ~AuxiliaryInputStatus() override;

    unsigned char pid() const override;
    std::string name(const Ecu &ecu) const override;
    void sensorInfos(std::vector<const SensorInfo *> &infos) const override;
    // One text; an "invalid ECU id" record and nothing for an ECU without an entry.
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;
    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override;

    // ST_PTO_NOT_ACTIVE and an "invalid ECU id" record for an ECU without an entry.
    Status status(const Ecu &ecu) const;

private:
    EcuResults<Status> statuses_;
    std::unique_ptr<SensorInfo> info_;
};

} // namespace Obd
