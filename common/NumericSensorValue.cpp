/*
 * Collects numbers for two unit systems in separate sets and serves readers from the set of the
 * system in force. addValue() picks its set by its argument, whereas valueText() and the header's
 * getters go through getData(), which asks the base class. Feeding one system therefore never
 * disturbs the other.
 */
#include "common/NumericSensorValue.h"

#include <utility>

namespace Obd {

NumericSensorValue::NumericSensorValue(const Ecu &ecu, int pid, const QString &name, const QString &metricUnit,
                                       const QString &imperialUnit, std::shared_ptr<IValueFormater> formater,
                                       float metricRangeMaximum, float metricRangeMinimum, float imperialRangeMaximum,
                                       float imperialRangeMinimum)
    : SensorValue(ecu, pid, name, metricUnit, imperialUnit)
    , m_formater(std::move(formater))
    , m_metric { metricRangeMaximum, metricRangeMinimum }
    , m_imperial { imperialRangeMaximum, imperialRangeMinimum }
{ }

NumericSensorValue::~NumericSensorValue() = default;

void NumericSensorValue::addValue(UnitSystem system, float value)
{
    if (!isUnitSystem(system))
        return;
    Data &data = system == US_IMPERIAL ? m_imperial : m_metric;
    data.value = value;
    ++data.count;
    // The first number sets both bounds. Comparing it with the initial zeros instead would leave a
    // minimum of 0 after 10, 20, 30.
    if (data.count == 1) {
        data.minimum = value;
        data.maximum = value;
    } else {
        if (data.minimum > value)
            data.minimum = value;
        if (data.maximum < value)
            data.maximum = value;
    }
    // The incremental mean keeps no history: 10, 20, 30 give 10, 15, 20.
    data.average += (value - data.average) / static_cast<float>(data.count);
}

QString NumericSensorValue::valueText() const
{
    // Rendered from the number, so a text given to the base class's setValueText() is not what
    // readers get here.
    const float number = getData().value;
    if (m_formater)
        return QString::fromStdString(m_formater->format(number, unitSystem()));
    return QString::number(number, 'g', 6);
}

const NumericSensorValue::Data &NumericSensorValue::getData() const
{
    return unitSystem() == US_IMPERIAL ? m_imperial : m_metric;
}

} // namespace Obd
