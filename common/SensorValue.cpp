/*
 * Holds the texts shown for one value, with a separate pair of unit and value for each unit
 * system. setValueText() files a text under the system it is told, whichever is being shown, and
 * the readers go through getData(), which follows setUnitSystem().
 */
#include "common/SensorValue.h"

#include "libobd/Ecu.h"

#include <QCoreApplication>

#include <string>

namespace Obd {

namespace {

// The ECU's bytes as it sent them, one character each: its name need not be UTF-8.
QString latin1(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

QString hexText(int value)
{
    // Upper-cased before it is inserted, so the prefix keeps its small x. For 12 the digits are
    // "c", then "C", then padded to "0C".
    return QStringLiteral("0x%1").arg(QString::number(value, 16).toUpper(), 2, QLatin1Char('0'));
}

QString unitToText(Unit unit)
{
    for (const UnitText &row : unitTexts) {
        // The text is looked up in the "QObject" translation context, so a translation filed under
        // another context is not found.
        if (row.id == unit)
            return QCoreApplication::translate("QObject", row.text);
    }
    return QString();
}

SensorValue::SensorValue(const Ecu &ecu, int pid, const QString &name, const QString &metricUnit,
                         const QString &imperialUnit)
    : m_ecuName(latin1(ecu.name()))
    , m_pidText(hexText(pid))
    , m_name(name)
    , m_metric { metricUnit, QString() }
    , m_imperial { imperialUnit, QString() }
{ }

SensorValue::~SensorValue() = default;

void SensorValue::setValueText(const QString &text, UnitSystem system)
{
    if (system == US_METRIC)
        m_metric.value = text;
    else if (system == US_IMPERIAL)
        m_imperial.value = text;
}

void SensorValue::setUnitSystem(UnitSystem system)
{
    if (isUnitSystem(system))
        m_unitSystem = system;
}

QString SensorValue::unitText() const
{
    return getData().unit;
}

QString SensorValue::valueText() const
{
    return getData().value;
}

const SensorValue::Data &SensorValue::getData() const
{
    return m_unitSystem == US_IMPERIAL ? m_imperial : m_metric;
}

} // namespace Obd
