#pragma once

#include "libobd/Unit.h"
#include "libobd/UnitSystem.h"

#include <QString>

namespace Obd {

class Ecu;

// "0x" and the value in upper-case hexadecimal, at least two digits: 12 gives "0x0C", 255 "0xFF", 256 "0x100".
QString hexText(int value);

// The unit's display text from unitTexts, through the translation function (the text itself while no translator
// is installed, degree and micro signs included); empty for an id the table does not hold.
QString unitToText(Unit unit);

// What the user interface shows of one value of one parameter of one ECU: the ECU's short name, the PID as text,
// the value's name, and for each unit system its unit text and the latest value text. Readers get the texts of
// the unit system chosen last; both systems are written after every answer, so a switch loses nothing.
//
// Only US_METRIC and US_IMPERIAL are unit systems here: anything else given to a setter is ignored, so a reader
// always finds one of the two.
//
// Owned by its sensor and used on the sensor's thread only; no lock.
class SensorValue
{
public:
    struct Data
    {
        QString unit;
        QString value;
    };

    SensorValue(const Ecu &ecu, int pid, const QString &name, const QString &metricUnit, const QString &imperialUnit);
    virtual ~SensorValue();

    SensorValue(const SensorValue &) = delete;
    SensorValue &operator=(const SensorValue &) = delete;

    void setValueText(const QString &text, UnitSystem system);
    // A value other than the two keeps the unit system as it was.
    void setUnitSystem(UnitSystem system);
    UnitSystem unitSystem() const { return m_unitSystem; }

    QString ecuName() const { return m_ecuName; }
    QString pidText() const { return m_pidText; }
    QString name() const { return m_name; }
    QString unitText() const;
    virtual QString valueText() const;

    static bool isUnitSystem(UnitSystem system) { return system == US_METRIC || system == US_IMPERIAL; }

private:
    const Data &getData() const;

    QString m_ecuName;
    QString m_pidText;
    QString m_name;
    UnitSystem m_unitSystem = US_METRIC;
    Data m_metric;
    Data m_imperial;
};

} // namespace Obd
