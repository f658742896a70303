#pragma once

#include "libobd/EcuResults.h"
#include "libobd/MeasurableParameter.h"
#include "libobd/Unit.h"
#include "libobd/ValueFormater.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Obd {

// The unit and display range of a value in one unit system. Bounds that are not whole numbers are written as
// single-precision constants (99.22f), as the gauges have always shown them.
struct UnitRange
{
    Unit unit;
    double min;
    double max;
};

// One value of a numeric PID: a row of the PID table. The rows are written as tables, one line a value.
template<typename T>
struct ValueRow
{
    const char *name; // of the SensorInfo; null: the PID's display name
    UnitRange metric;
    UnitRange imperial;
    float (*toImperial)(T metric); // null: the value reads the same in both unit systems
    ValueFormater::ValueType type;
    int metricPrecision;
    int imperialPrecision;
    const char *zeroText = nullptr; // shown in place of a value of exactly 0.0; null: the number
};

// One numeric PID: its number, name, data length and formula, and its values. decode reads the data bytes A,
// B, ... behind the reply header, of which there are at least minBytes; it holds the PID's arithmetic.
template<typename T, std::size_t N = 1>
struct PidRow
{
    unsigned char pid;
    const char *name; // display name; null where the class names itself by the ECU (oxygen sensors)
    std::size_t minBytes;
    std::size_t maxBytes;
    std::array<T, N> (*decode)(const unsigned char *data);
    const ValueRow<T> (&values)[N];
};

// The numeric PID pattern. A PID class hands its PidRow to this base and adds only its value getter; the base
// builds one SensorInfo (metric record first, then imperial) and one formatter per value, checks the data
// length, stores the decoded values per ECU (insert or overwrite) and hands out numbers, texts and formatters:
//
//     41 0C 1A F8   EngineRpm: data 1A F8 -> 1726 -> numericValues 1726.0, textValues "1726"
//
// Values are stored in the metric unit; US_IMPERIAL converts them when read, every other unit system reads
// metric. An ECU without values gets no numbers and no texts, and no record.
//
// Threads: no lock; one thread at a time uses an object. The formatters are immutable and may be shared.
template<typename T, std::size_t N = 1>
class NumericParameter : public MeasurableParameter
{
public:
    using Values = std::array<T, N>;

    NumericParameter(unsigned char mode, const PidRow<T, N> &row)
        : MeasurableParameter(mode)
        , row_(row)
    {
        for (std::size_t i = 0; i < N; ++i) {
            const ValueRow<T> &value = row_.values[i];
            infos_[i].reset(new SensorInfo(value.name ? value.name : row_.name, true));
            infos_[i]->addInfo(US_METRIC, value.metric.unit, value.metric.min, value.metric.max);
            infos_[i]->addInfo(US_IMPERIAL, value.imperial.unit, value.imperial.min, value.imperial.max);
            formaters_[i] = std::make_shared<ValueFormater>(value.type, value.metricPrecision, value.imperialPrecision);
        }
    }

    unsigned char pid() const override { return row_.pid; }

    std::string name(const Ecu &) const override { return row_.name ? row_.name : std::string(); }

    void sensorInfos(std::vector<const SensorInfo *> &infos) const override
    {
        for (const auto &info : infos_)
            infos.push_back(info.get());
    }

    void textValues(const Ecu &ecu, UnitSystem unitSystem,
                    std::vector<std::shared_ptr<std::string>> &texts) const override
    {
        const Values *values = values_.find(ecu.id());
        if (!values)
            return;
        for (std::size_t i = 0; i < N; ++i) {
            const float shown = inUnitSystem(i, (*values)[i], unitSystem);
            const char *zeroText = row_.values[i].zeroText;
            texts.push_back(std::make_shared<std::string>(
                    zeroText && shown == 0.0f ? std::string(zeroText) : formaters_[i]->format(shown, unitSystem)));
        }
    }

    bool decodeData(unsigned int ecuId, const std::vector<unsigned char> &data) override
    {
        if (data.size() < row_.minBytes || data.size() > row_.maxBytes)
            return false;
        values_.store(ecuId, row_.decode(data.data()));
        return true;
    }

    void numericValues(const Ecu &ecu, UnitSystem unitSystem, std::vector<float> &numbers) const override
    {
        const Values *values = values_.find(ecu.id());
        if (!values)
            return;
        for (std::size_t i = 0; i < N; ++i)
            numbers.push_back(inUnitSystem(i, (*values)[i], unitSystem));
    }

    void formaters(std::vector<std::shared_ptr<IValueFormater>> &formaters) const override
    {
        for (const auto &formater : formaters_)
            formaters.push_back(formater);
    }

protected:
    // Value `index` of the ECU in the metric unit, or 0 after the "invalid ECU id" record, which names the
    // caller's file and line.
    T metricValue(const Ecu &ecu, const char *file, int line, std::size_t index = 0) const
    {
        const Values *values = values_.findOrWarn(ecu, file, line);
        return values ? (*values)[index] : T();
    }

    // The same value converted for the unit system; the 0 of an ECU without values is not converted.
    float valueIn(const Ecu &ecu, UnitSystem unitSystem, const char *file, int line, std::size_t index = 0) const
    {
        const Values *values = values_.findOrWarn(ecu, file, line);
        return values ? inUnitSystem(index, (*values)[index], unitSystem) : 0.0f;
    }

    bool hasValues(const Ecu &ecu) const { return values_.find(ecu.id()) != nullptr; }

private:
    float inUnitSystem(std::size_t index, T value, UnitSystem unitSystem) const
    {
        float (*toImperial)(T) = row_.values[index].toImperial;
        if (unitSystem == US_IMPERIAL && toImperial)
            return toImperial(value);
        return static_cast<float>(value);
    }

    PidRow<T, N> row_;
    EcuResults<Values> values_;
    std::array<std::unique_ptr<SensorInfo>, N> infos_;
    std::array<std::shared_ptr<ValueFormater>, N> formaters_;
};

extern template class NumericParameter<unsigned>;
extern template class NumericParameter<int>;
extern template class NumericParameter<float>;
extern template class NumericParameter<float, 2>;

} // namespace Obd
