#pragma once

#include "common/SensorValue.h"
#include "libobd/IValueFormater.h"
#include "libobd/UnitSystem.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace Obd {

class Ecu;

// A sensor value with numbers: per unit system the latest number, its display bounds and the running minimum,
// maximum and average of every number since construction. Its value text is rendered from the latest number of
// the unit system chosen last. The numbers of both systems are fed side by side, so switching only changes
// which set is read.
//
// Owned by its sensor and used on the sensor's thread only; no lock. The formatter is immutable and shared with
// the parameter.
class NumericSensorValue : public SensorValue
{
public:
    struct Data
    {
        float rangeMaximum;
        float rangeMinimum;
        float value = 0.0f;
        float maximum = 0.0f;
        float minimum = 0.0f;
        float average = 0.0f;
        std::uint32_t count = 0;
    };

    // formater: may be empty; the value text is then the number with six significant digits.
    NumericSensorValue(const Ecu &ecu, int pid, const QString &name, const QString &metricUnit,
                       const QString &imperialUnit, std::shared_ptr<IValueFormater> formater, float metricRangeMaximum,
                       float metricRangeMinimum, float imperialRangeMaximum, float imperialRangeMinimum);
    ~NumericSensorValue() override;

    // Ignored for a unit system other than the two.
    void addValue(UnitSystem system, float value);

    float rangeMaximum() const { return getData().rangeMaximum; }
    float rangeMinimum() const { return getData().rangeMinimum; }
    float value() const { return getData().value; }
    float maximum() const { return getData().maximum; }
    float minimum() const { return getData().minimum; }
    float average() const { return getData().average; }

    QString valueText() const override;

private:
    const Data &getData() const;

    std::shared_ptr<IValueFormater> m_formater;
    Data m_metric;
    Data m_imperial;
};

} // namespace Obd
