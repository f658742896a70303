#pragma once

#include "libobd/EcuResults.h"
#include "libobd/PowertrainParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Obd {

// Mode 01 PID 0x01, monitor status since the trouble codes were cleared: per ECU the malfunction indicator
// lamp, the number of stored codes, the ignition type and, per monitor, whether it is supported and complete.
// Always mode 1.
//
// Threads: no lock; one thread at a time uses an object.
class MonitorStatus : public PowertrainParameter
{
public:
    // Ids 3-9 are the spark-ignition meanings of bytes C and D, ids 10-15 the compression-ignition meanings of
    // the same bits; a caller chooses by isCompressionIgnition. Id 16 has no name: its support bit is the
    // compression-ignition flag.
    enum Monitor : std::int32_t {
        MON_MISFIRE = 0,
        MON_FUEL_SYSTEM = 1,
        MON_COMPREHENSIVE_COMPONENT = 2,
        MON_CATALYST = 3,
        MON_HEATED_CATALYST = 4,
        MON_EVAPORATIVE_SYSTEM = 5,
        MON_SECONDARY_AIR_SYSTEM = 6,
        MON_OXYGEN_SENSOR = 7,
        MON_OXYGEN_SENSOR_HEATER = 8,
        MON_EGR_VVT_SYSTEM = 9,
        MON_CI_NMHC_CATALYST = 10,
        MON_CI_NOX_SCR_AFTERTREATMENT = 11,
        MON_CI_BOOST_PRESSURE = 12,
        MON_CI_EXHAUST_GAS_SENSOR = 13,
        MON_CI_PM_FILTER = 14,
        MON_CI_EGR_VVT_SYSTEM = 15,
        MON_COMPRESSION_IGNITION = 16
    };

    MonitorStatus();
    ~MonitorStatus() override;

    unsigned char pid() const override;
    std::string name(const Ecu &ecu) const override;
    void sensorInfos(std::vector<const SensorInfo *> &infos) const override;
    // One empty text, for any ECU: the status has no single display text.
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;
    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override;

    // For an ECU without a status word: an "invalid ECU id" record and false or 0.
    bool milOn(const Ecu &ecu) const;
    unsigned dtcCount(const Ecu &ecu) const;
    bool isCompressionIgnition(const Ecu &ecu) const;
    // The monitor's support bit; false, without a record, for an id outside 0-16.
    bool isSupported(const Ecu &ecu, int monitor) const;
    // Supported and its incomplete bit clear.
    bool isComplete(const Ecu &ecu, int monitor) const;

    // "NA" and kind 1 for ids outside 0-15. Kind 0 is continuous, 1 non-continuous.
    std::string monitorName(int monitor) const;
    int monitorKind(int monitor) const;

private:
    EcuResults<std::uint32_t> words_;
    std::unique_ptr<SensorInfo> info_;
};

} // namespace Obd
