#pragma once

#include "libobd/Dtc.h"
#include "libobd/EcuResults.h"
#include "libobd/PowertrainParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace Obd {

// Mode 02 PID 0x02, the trouble code that caused the freeze frame to be stored, per ECU. Always mode 2, frame 0.
//
// Threads: no lock; one thread at a time uses an object.
class FreezeFrameTroubleCode : public PowertrainParameter
{
public:
    FreezeFrameTroubleCode();
    ~FreezeFrameTroubleCode() override;

    unsigned char pid() const override;
    std::string name(const Ecu &ecu) const override;
    void sensorInfos(std::vector<const SensorInfo *> &infos) const override;
    // The ECU's code text ("P0133"); an LL_WARN record "invalid ECU id or no DTC detected <id>" and nothing for an
    // ECU without a code.
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;
    // 42 02 00 A B. The pair 00 00 means that no freeze frame is stored: the ECU then has no code, also when an
    // earlier reply gave one.
    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override;

    // A copy of the ECU's code; an empty record and the record of textValues for an ECU without one.
    Dtc dtc(const Ecu &ecu) const;
    // 'P' "Powertrain", 'B' "Body", 'C' "Chassis", 'U' "Network", anything else "Undefined".
    std::string systemName(char letter) const;

private:
    const Dtc *find(const Ecu &ecu, int line) const;

    EcuResults<Dtc> codes_;
    std::unique_ptr<SensorInfo> info_;
};

} // namespace Obd
