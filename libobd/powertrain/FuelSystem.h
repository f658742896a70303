#pragma once

#include "libobd/EcuResults.h"
#include "libobd/PowertrainParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace Obd {

// PID 0x03, the status of up to two fuel systems, each shown as a text ("Closed loop (1)", "NA" for a system
// that is absent or not decoded).
//
// Threads: no lock; one thread at a time uses an object.
class FuelSystem : public PowertrainParameter
{
public:
    // Status index of a system: 0-4 as the table of texts has them, NOT_AVAILABLE otherwise.
    static constexpr int NOT_AVAILABLE = 5;

    struct Data
    {
        int system1;
        int system2;
    };

    explicit FuelSystem(unsigned char mode);
    ~FuelSystem() override;

    unsigned char pid() const override;
    std::string name(const Ecu &ecu) const override;
    void sensorInfos(std::vector<const SensorInfo *> &infos) const override;
    // Two texts, system 1 then system 2; an "invalid ECU id" record and nothing for an ECU without an entry.
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;
    // A byte must have exactly one of bits 0-4 set; B = 0 means no second system. A byte that breaks the rule
    // writes an LL_ERROR record and gives false, and leaves the ECU's entry with the systems decoded so far
    // (the others NOT_AVAILABLE).
    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override;

    // The status index of system 1, or of system 2; NOT_AVAILABLE and an "invalid ECU id" record for an ECU
    // without an entry.
    int status(const Ecu &ecu, bool secondSystem) const;

private:
    EcuResults<Data> systems_;
    std::unique_ptr<SensorInfo> system1Info_;
    std::unique_ptr<SensorInfo> system2Info_;
};

} // namespace Obd
