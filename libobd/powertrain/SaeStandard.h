#pragma once

#include "libobd/EcuResults.h"
#include "libobd/ObdStandard.h"
#include "libobd/PowertrainParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace Obd {

// PID 0x1C, the OBD requirements to which the vehicle is certified. The OBD proxy runs it once per connection
// and stores each ECU's code and text in the ECU record.
//
// Threads: no lock; one thread at a time uses an object.
class SaeStandard : public PowertrainParameter
{
public:
    explicit SaeStandard(unsigned char mode);
    ~SaeStandard() override;

    unsigned char pid() const override;
    std::string name(const Ecu &ecu) const override;
    void sensorInfos(std::vector<const SensorInfo *> &infos) const override;
    // One text, the name of the ECU's standard; an "invalid ECU id" record and nothing for an ECU that did not
    // answer.
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;
    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override;

    // The ECU's code; OBDSTD_INVALID and an "invalid ECU id" record for an ECU that did not answer.
    ObdStandard obdStandard(const Ecu &ecu) const;
    // The text of a code; "Invalid OBD standard" for 0 and for any number that names no standard.
    static std::string standardName(ObdStandard code);

private:
    EcuResults<ObdStandard> standards_;
    std::unique_ptr<SensorInfo> info_;
};

} // namespace Obd
