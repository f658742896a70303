/*
 * Polls one parameter of one ECU and turns its answers into display texts. A timer tick or a
 * direct call reaches runUpdate(), which queues a request to the updater on the worker thread;
 * there the results are copied into a Reading, which comes back to onUpdated() on the sensor's
 * thread. That stores the texts, lets a subclass take the reading and then emits the change
 * signals. m_pending links the two ends: set when a request is queued, cleared when its answer
 * arrives.
 */
#include "common/Sensor.h"

#include "common/ResultHandOff.h"
#include "common/WorkerThread.h"
#include "libobd/MeasurableParameter.h"
#include "libobd/SensorInfo.h"
#include "libobd/TrLog.h"
#include "libobd/powertrain/SensorFactory.h"

#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <string>
#include <utility>

namespace Obd {

namespace {

constexpr int DEFAULT_INTERVAL_MS = 1000;

// Builds new strings, so the result shares nothing with the parameter once the request is over. A
// null entry becomes an empty string rather than being dropped, which keeps later texts in line
// with their value objects.
QStringList texts(const PowertrainParameter &parameter, const Ecu &ecu, UnitSystem system)
{
    std::vector<std::shared_ptr<std::string>> values;
    parameter.textValues(ecu, system, values);
    QStringList out;
    out.reserve(static_cast<qsizetype>(values.size()));
    for (const std::shared_ptr<std::string> &value : values)
        out.append(value ? QString::fromLatin1(value->data(), static_cast<qsizetype>(value->size())) : QString());
    return out;
}

QList<float> numbers(const MeasurableParameter &parameter, const Ecu &ecu, UnitSystem system)
{
    std::vector<float> values;
    parameter.numericValues(ecu, system, values);
    return QList<float>(values.begin(), values.end());
}

// Called from the initializer list, so that a null stops the program before m_tracker dereferences
// the parameter.
std::unique_ptr<PowertrainParameter> checked(std::unique_ptr<PowertrainParameter> parameter)
{
    if (!parameter)
        qFatal("Sensor: assertion \"parameter != 0\" failed");
    return parameter;
}

} // namespace

std::unique_ptr<Sensor> Sensor::create(const Ecu &ecu, unsigned char pid, unsigned char mode)
{
    // The factory takes the mode first, the reverse of this function's order; both have the same
    // type, so the compiler would not notice a swap.
    std::unique_ptr<PowertrainParameter> parameter = SensorFactory::create(mode, pid);
    if (!parameter)
        return nullptr;
    return std::make_unique<Sensor>(ecu, std::move(parameter));
}

Sensor::Sensor(const Ecu &ecu, std::unique_ptr<PowertrainParameter> parameter)
    : QObject(nullptr)
    , m_ecu(ecu)
    , m_parameter(checked(std::move(parameter)))
    , m_tracker(*m_parameter)
    , m_updater(new ObdParameterUpdater(&m_tracker))
    , m_timer(new QTimer(this))
{
    m_updater->moveToThread(WorkerThread::instance());

    // The copy runs on the worker thread and touches nothing of the sensor but its own ECU copy, the parameter
    // and the tracker, which live until the updater is gone.
    const PowertrainParameter *read = m_parameter.get();
    // Null for a parameter without numbers, whose readings then carry texts only.
    const auto *measurable = dynamic_cast<const MeasurableParameter *>(read);
    const AnswerTracker *tracker = &m_tracker;
    ResultHandOff::connect(
            m_updater.get(), this,
            [ecu = m_ecu, read, measurable, tracker](bool success) {
                Reading reading;
                reading.success = success;
                if (success && tracker->answered(ecu.id())) {
                    reading.metricTexts = texts(*read, ecu, US_METRIC);
                    reading.imperialTexts = texts(*read, ecu, US_IMPERIAL);
                    if (measurable) {
                        reading.metricNumbers = numbers(*measurable, ecu, US_METRIC);
                        reading.imperialNumbers = numbers(*measurable, ecu, US_IMPERIAL);
                    }
                }
                return reading;
            },
            &Sensor::onUpdated);

    m_timer->setInterval(DEFAULT_INTERVAL_MS);
    connect(m_timer, &QTimer::timeout, this, &Sensor::runUpdate);

    m_parameter->sensorInfos(m_infos);
    m_name = QString::fromStdString(m_parameter->name(m_ecu));
    m_title = m_name;
    if (m_infos.size() > 1)
        m_title += QStringLiteral(": ");
    const int pidNumber = pid();
    for (std::size_t i = 0; i < m_infos.size(); ++i) {
        const SensorInfo &info = *m_infos[i];
        const QString valueName = QString::fromStdString(info.name());
        m_values.push_back(std::make_unique<SensorValue>(m_ecu, pidNumber, valueName, unitToText(info.unit(US_METRIC)),
                                                         unitToText(info.unit(US_IMPERIAL))));
        if (m_infos.size() > 1) {
            m_title += valueName;
            if (i + 1 < m_infos.size())
                m_title += QStringLiteral(", ");
        }
    }
}

Sensor::~Sensor()
{
    // The timer is a child object, which QObject deletes only after the members are gone, so it
    // outlives the updater its ticks would use.
    m_timer->stop();
}

void Sensor::setProxy(IObdProxy *proxy)
{
    m_updater->setProxy(proxy);
}

void Sensor::setUnitSystem(UnitSystem system)
{
    if (!SensorValue::isUnitSystem(system))
        return;
    m_unitSystem = system;
    for (const std::unique_ptr<SensorValue> &value : m_values)
        value->setUnitSystem(system);
    switchUnitSystem(system);
    emit unitChanged();
}

void Sensor::setId(int id)
{
    m_id = id;
}

unsigned Sensor::ecuId() const
{
    return m_ecu.id();
}

int Sensor::pid() const
{
    return m_parameter->pid();
}

void Sensor::setInterval(int milliseconds)
{
    m_timer->setInterval(milliseconds);
}

void Sensor::start()
{
    // The timer first fires after a full interval, so the first request is made here.
    runUpdate();
    m_timer->start();
}

void Sensor::update()
{
    // Goes through runUpdate() like a tick, so it is skipped while a request is pending.
    QTimer::singleShot(0, this, &Sensor::runUpdate);
}

void Sensor::stop()
{
    // Ends the ticks only: a request already queued still runs and its answer is still delivered.
    m_timer->stop();
}

QList<SensorValue *> Sensor::values() const
{
    QList<SensorValue *> out;
    out.reserve(static_cast<qsizetype>(m_values.size()));
    for (const std::unique_ptr<SensorValue> &value : m_values)
        out.append(value.get());
    return out;
}

void Sensor::storeTexts(const QStringList &texts, UnitSystem system)
{
    // One text per value object; a parameter that gave another count fills what both have.
    const std::size_t count = std::min(m_values.size(), static_cast<std::size_t>(texts.size()));
    // With three value objects and two texts, the third object keeps its earlier text.
    for (std::size_t i = 0; i < count; ++i)
        m_values[i]->setValueText(texts.at(static_cast<qsizetype>(i)), system);
}

void Sensor::updated(const Reading &) { }

void Sensor::switchUnitSystem(UnitSystem) { }

void Sensor::runUpdate()
{
    // Used on the sensor's thread only, so the flag needs no lock. With a 1000 ms interval and a
    // first request that takes 2500 ms, the ticks at 1000 and 2000 are skipped and the one at 3000
    // asks again.
    if (m_pending) {
        OBD_TRACE(LL_DEBUG) << "already queued " << m_id;
        return;
    }
    // Takes the call's own result: if the request could not be queued, the flag stays false and
    // the next tick tries again.
    m_pending = QMetaObject::invokeMethod(m_updater.get(), &ObdParameterUpdater::update, Qt::QueuedConnection);
}

void Sensor::onUpdated(const Reading &reading)
{
    // Cleared before the signals, so a listener that calls start() can queue the next request at
    // once.
    m_pending = false;
    if (reading.success) {
        storeTexts(reading.metricTexts, US_METRIC);
        storeTexts(reading.imperialTexts, US_IMPERIAL);
    }
    updated(reading);
    emit changed();
    emit changed(m_id);
    emit changed(static_cast<int>(m_ecu.id()), pid());
}

} // namespace Obd
