#pragma once

#include "libobd/EcuResults.h"
#include "libobd/PowertrainParameter.h"
#include "libobd/Unit.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Obd {

// One counter PID: its number, name, data length (1: A, 2: A × 256 + B), units and ranges, and the whole-number
// conversion of the imperial system (null: the count reads the same in both).
struct CounterRow
{
    unsigned char pid;
    const char *name;
    std::size_t dataBytes;
    Unit metricUnit;
    double metricMax;
    Unit imperialUnit;
    double imperialMax;
    unsigned (*toImperial)(unsigned metric);
};

// The whole-number counters (time since engine start, distances, warm-ups). Not numeric parameters: they have
// no formatters, and their texts are the decimal counts ("300").
//
// Threads: no lock; one thread at a time uses an object.
class CounterParameter : public PowertrainParameter
{
public:
    ~CounterParameter() override;

    unsigned char pid() const override;
    std::string name(const Ecu &ecu) const override;
    void sensorInfos(std::vector<const SensorInfo *> &infos) const override;
    // One text, the count in the unit system; an "invalid ECU id" record and nothing for an ECU without one.
    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override;
    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override;

protected:
    CounterParameter(unsigned char mode, const CounterRow &row);

    // The ECU's count, converted for US_IMPERIAL; 0 and an "invalid ECU id" record (naming the caller's file
    // and line) when it has none.
    unsigned count(const Ecu &ecu, UnitSystem unitSystem, const char *file, int line) const;

private:
    unsigned inUnitSystem(unsigned metric, UnitSystem unitSystem) const;

    const CounterRow &row_;
    EcuResults<unsigned> counts_;
    std::unique_ptr<SensorInfo> info_;
};

// Whole miles of whole kilometres: the product is rounded to float before it is truncated, so 7197 km gives
// 4472 miles (the double product is 4471.99989).
unsigned wholeMiles(unsigned km);

} // namespace Obd
