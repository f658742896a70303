#pragma once

#include "common/NumericSensorValue.h"
#include "common/Sensor.h"
#include "libobd/MeasurableParameter.h"

#include <QList>

#include <memory>
#include <vector>

namespace Obd {

// A sensor over a parameter whose values are numbers: besides the texts, one numeric value object per value
// with the latest number and its running minimum, maximum and average, kept in both unit systems side by side.
// values() hands out the numeric value objects.
//
// Threads: as Sensor; the numbers come with each answer's reading, read on the worker thread.
class NumericSensor : public Sensor
{
    Q_OBJECT

public:
    // Null when the factory has no parameter for the PID in that mode, or when its values are not numbers
    // (the monitor status of PID 0x01, for one).
    static std::unique_ptr<NumericSensor> create(const Ecu &ecu, unsigned char pid, unsigned char mode);

    NumericSensor(const Ecu &ecu, std::unique_ptr<MeasurableParameter> parameter);
    ~NumericSensor() override;

    QList<SensorValue *> values() const override;
    QList<NumericSensorValue *> numericSensorValues() const;

protected:
    void updated(const Reading &reading) override;
    void switchUnitSystem(UnitSystem system) override;

private:
    void addNumbers(const QList<float> &numbers, UnitSystem system);

    std::vector<std::unique_ptr<NumericSensorValue>> m_numericValues;
};

} // namespace Obd
