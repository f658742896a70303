/*
 * Presents a measurable parameter as a list of values, one per SensorInfo. The factory function
 * checks the parameter's type, the constructor builds the values in sensorInfos() order, and each
 * successful reading is then spread over them by that same index. Metric and imperial numbers are
 * both passed on, whichever system is selected.
 */
#include "common/NumericSensor.h"

#include "libobd/SensorInfo.h"
#include "libobd/powertrain/SensorFactory.h"

#include <algorithm>
#include <utility>

namespace Obd {

std::unique_ptr<NumericSensor> NumericSensor::create(const Ecu &ecu, unsigned char pid, unsigned char mode)
{
    std::unique_ptr<PowertrainParameter> parameter = SensorFactory::create(mode, pid);
    // The cast also yields null for a null pointer, so one test covers a factory that made nothing
    // and a parameter that is not measurable.
    if (dynamic_cast<MeasurableParameter *>(parameter.get()) == nullptr)
        return nullptr;
    return std::make_unique<NumericSensor>(
            ecu, std::unique_ptr<MeasurableParameter>(static_cast<MeasurableParameter *>(parameter.release())));
}

NumericSensor::NumericSensor(const Ecu &ecu, std::unique_ptr<MeasurableParameter> parameter)
    : Sensor(ecu, std::move(parameter))
{
    std::vector<std::shared_ptr<IValueFormater>> formaters;
    static_cast<const MeasurableParameter &>(description()).formaters(formaters);
    const std::vector<const SensorInfo *> &infos = sensorInfos();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        const SensorInfo &info = *infos[i];
        // Formaters pair with infos by index: with two infos and one formater, the second value
        // gets nullptr. Each maximum goes before its minimum.
        m_numericValues.push_back(std::make_unique<NumericSensorValue>(
                ecu, pid(), QString::fromStdString(info.name()), unitToText(info.unit(US_METRIC)),
                unitToText(info.unit(US_IMPERIAL)), i < formaters.size() ? formaters[i] : nullptr,
                static_cast<float>(info.max(US_METRIC)), static_cast<float>(info.min(US_METRIC)),
                static_cast<float>(info.max(US_IMPERIAL)), static_cast<float>(info.min(US_IMPERIAL))));
    }
}

NumericSensor::~NumericSensor() = default;

QList<SensorValue *> NumericSensor::values() const
{
    const QList<NumericSensorValue *> numeric = numericSensorValues();
    return QList<SensorValue *>(numeric.begin(), numeric.end());
}

// The pointers stay owned by this sensor and must not be used after it is destroyed.
QList<NumericSensorValue *> NumericSensor::numericSensorValues() const
{
    QList<NumericSensorValue *> out;
    out.reserve(static_cast<qsizetype>(m_numericValues.size()));
    for (const std::unique_ptr<NumericSensorValue> &value : m_numericValues)
        out.append(value.get());
    return out;
}

void NumericSensor::updated(const Reading &reading)
{
    // A failed reading adds nothing, so the values keep what they had.
    if (!reading.success)
        return;
    addNumbers(reading.metricNumbers, US_METRIC);
    addNumbers(reading.imperialNumbers, US_IMPERIAL);
}

void NumericSensor::switchUnitSystem(UnitSystem system)
{
    for (const std::unique_ptr<NumericSensorValue> &value : m_numericValues)
        value->setUnitSystem(system);
}

void NumericSensor::addNumbers(const QList<float> &numbers, UnitSystem system)
{
    // The shorter side sets the count: of three numbers for two values the third is dropped, and
    // with one number the second value is untouched.
    const std::size_t count = std::min(m_numericValues.size(), static_cast<std::size_t>(numbers.size()));
    for (std::size_t i = 0; i < count; ++i)
        m_numericValues[i]->addValue(system, numbers.at(static_cast<qsizetype>(i)));
}

} // namespace Obd
