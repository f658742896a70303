/*
 * Handles PIDs that carry a plain count, with everything that differs between them taken from a
 * CounterRow. decodeData stores the count in metric units only; textValues and count convert it
 * through inUnitSystem on each reading, so one reply serves both unit systems.
 */
#include "libobd/powertrain/CounterParameter.h"

#include "libobd/UnitConversions.h"

namespace Obd {

CounterParameter::CounterParameter(unsigned char mode, const CounterRow &row)
    : PowertrainParameter(mode)
    , row_(row)
    , info_(new SensorInfo(row.name, false))
{
    info_->addInfo(US_METRIC, row.metricUnit, 0.0, row.metricMax);
    info_->addInfo(US_IMPERIAL, row.imperialUnit, 0.0, row.imperialMax);
}

CounterParameter::~CounterParameter() = default;

unsigned char CounterParameter::pid() const
{
    return row_.pid;
}

std::string CounterParameter::name(const Ecu &) const
{
    return row_.name;
}

void CounterParameter::sensorInfos(std::vector<const SensorInfo *> &infos) const
{
    infos.push_back(info_.get());
}

void CounterParameter::textValues(const Ecu &ecu, UnitSystem unitSystem,
                                  std::vector<std::shared_ptr<std::string>> &texts) const
{
    const unsigned *metric = counts_.findOrWarn(ecu, __FILE__, __LINE__);
    if (metric)
        texts.push_back(std::make_shared<std::string>(std::to_string(inUnitSystem(*metric, unitSystem))));
}

bool CounterParameter::decodeData(unsigned int ecuId, const std::vector<unsigned char> &data)
{
    // The row's dataBytes has to be 1 or 2, because the store below combines two bytes and
    // otherwise takes the first alone. The bytes 01 2C give 1 * 256 + 44 = 300.
    if (data.size() != row_.dataBytes)
        return false;
    // 41 PID A [B]: A is the high byte of a two-byte count.
    counts_.store(ecuId, data.size() == 2 ? data[0] * 256u + data[1] : data[0]);
    return true;
}

unsigned CounterParameter::count(const Ecu &ecu, UnitSystem unitSystem, const char *file, int line) const
{
    // The caller's file and line are passed on, so that a missing ECU is reported there and not
    // here.
    const unsigned *metric = counts_.findOrWarn(ecu, file, line);
    return metric ? inUnitSystem(*metric, unitSystem) : 0;
}

unsigned CounterParameter::inUnitSystem(unsigned metric, UnitSystem unitSystem) const
{
    // A row without a toImperial function shows the same number in both systems.
    return unitSystem == US_IMPERIAL && row_.toImperial ? row_.toImperial(metric) : metric;
}

unsigned wholeMiles(unsigned km)
{
    // The cast drops the fraction: 100 km is about 62.1 miles and gives 62. Two-byte counts
    // convert to float exactly.
    return static_cast<unsigned>(kmToMiles(static_cast<float>(km)));
}

} // namespace Obd
