#pragma once

#include "libobd/EcuResults.h"
#include "libobd/OxygenSensorLocation.h"
#include "libobd/PowertrainParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace Obd {

// The "oxygen sensors present" bitmaps: PID 0x13 (two banks of up to four sensors) and PID 0x1D (four banks of
// up to two sensors). Per ECU the positions of its sensors, in ascending order of bit; the text joins their
// short names ("B1S1, B1S2, B2S1"). The OBD proxy copies each ECU's positions into its record.
//
// Threads: no lock; one thread at a time uses an object.
class OxygenSensorsPresent : public PowertrainParameter
{
public:
    ~OxygenSensorsPresent() override;

    std::string name(const Ecu &ecu) const override;
    void sensorInfos(std::vector<const SensorInfo *> &infos) const override;
    // One text per ECU with positions (empty for an empty bitmap); nothing, and no record, for another ECU.
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;
    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override;

    // Replaces `out` with the ECU's positions and gives true; an "invalid ECU id" record, `out` unchanged and
    // false for an ECU that did not answer.
    bool locations(const Ecu &ecu, std::vector<OxygenSensorLocation> &out) const;
    // "B1S1" to "B4S2"; the empty text for a value outside 0-11.
    std::string locationName(OxygenSensorLocation location) const;

protected:
    // bitPositions[i]: the position that bit i of the data byte stands for.
    OxygenSensorsPresent(unsigned char mode, const OxygenSensorLocation (&bitPositions)[8]);

private:
    const OxygenSensorLocation (&bitPositions_)[8];
    EcuResults<std::vector<OxygenSensorLocation>> locations_;
    std::unique_ptr<SensorInfo> info_;
};

class OxygenSensorsPresent13 : public OxygenSensorsPresent
{
public:
    explicit OxygenSensorsPresent13(unsigned char mode);
    ~OxygenSensorsPresent13() override;
    unsigned char pid() const override;
};

class OxygenSensorsPresent1d : public OxygenSensorsPresent
{
public:
    explicit OxygenSensorsPresent1d(unsigned char mode);
    ~OxygenSensorsPresent1d() override;
    unsigned char pid() const override;
};

} // namespace Obd
