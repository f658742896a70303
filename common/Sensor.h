#pragma once

#include "common/AnswerTracker.h"
#include "common/ObdParameterUpdater.h"
#include "common/SensorValue.h"
#include "libobd/Ecu.h"
#include "libobd/PowertrainParameter.h"
#include "libobd/UnitSystem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTimer;

namespace Obd {

class IObdProxy;

// One mode 01 or mode 02 parameter of one ECU, polled on the shared worker thread and shown as one value object
// per value, with texts in both unit systems. The sensor owns its parameter; its owner gives it the proxy,
// chooses the unit system and starts it:
//
//     std::unique_ptr<Sensor> rpm = Sensor::create(*proxy->firstEcu(), 0x0C, 1);
//     rpm->setProxy(proxy);
//     connect(rpm.get(), qOverload<>(&Sensor::changed), ...);
//     rpm->start();   // one request now, then one a second
//
// A sensor keeps at most one request on the worker thread: a tick that finds the previous request unanswered is
// skipped with the DEBUG record "already queued " and the sensor's id. After every answer, failed ones
// included, it emits changed(), changed(id) and changed(ecuId, pid). A failed request, and one that the ECU
// did not answer itself (silent or refusing while another ECU answered), changes no text and adds no number.
//
// Titles: the parameter's display name ("Engine RPM"); for a parameter of several values the name, ": " and the
// value names separated by ", ".
//
// Threads: the sensor, its timer and its value objects belong to the thread that built it; the updater lives
// on the worker thread. Each answer is read out of the parameter there, inside the request, and handed to the
// sensor's thread by value (ResultHandOff), so the sensor never reads its parameter's results. Destroying the
// sensor drops a request still queued, waits for one that runs and deletes the updater on the worker thread before
// the parameter goes (not while WorkerThread::shutdown() runs, which would never take the deletion).
class Sensor : public QObject
{
    Q_OBJECT

public:
    // The parameter the factory makes for the PID in that mode, or null when it has none.
    static std::unique_ptr<Sensor> create(const Ecu &ecu, unsigned char pid, unsigned char mode);

    // parameter: must not be null (a programming error that stops the program).
    Sensor(const Ecu &ecu, std::unique_ptr<PowertrainParameter> parameter);
    ~Sensor() override;

    // The connection manager's proxy, which outlives the sensor; until then every request fails.
    void setProxy(IObdProxy *proxy);
    // Switches every value object, then emits unitChanged(), so a listener reads the new system. A value other
    // than US_METRIC and US_IMPERIAL is ignored.
    void setUnitSystem(UnitSystem system);
    UnitSystem unitSystem() const { return m_unitSystem; }
    // Repeated in changed(int) and in the "already queued" record.
    void setId(int id);

    unsigned ecuId() const;
    int pid() const;
    QString name() const { return m_name; }
    QString title() const { return m_title; }

    // The polling period, 1000 ms unless set.
    void setInterval(int milliseconds);
    // One request now, then one per interval.
    void start();
    // One request after the current event, without starting the timer.
    void update();
    void stop();

    // One per value, in the parameter's value order; owned by the sensor.
    virtual QList<SensorValue *> values() const;

signals:
    void unitChanged();
    void changed();
    void changed(int id);
    void changed(int ecuId, int pid);

protected:
    // One answer, as read on the worker thread inside its request: the value texts in both unit systems and, for
    // a numeric parameter, the numbers. All empty after a failed request or when the ECU has no value.
    struct Reading
    {
        bool success = false;
        QStringList metricTexts;
        QStringList imperialTexts;
        QList<float> metricNumbers;
        QList<float> imperialNumbers;
    };

    // After each answer, once the texts are stored and before the change signals.
    virtual void updated(const Reading &reading);
    // Within setUnitSystem, after the text values and before unitChanged().
    virtual void switchUnitSystem(UnitSystem system);

    // The parameter for what never changes after its construction (its sensor information and formatters); its
    // results reach the sensor only through the readings.
    const PowertrainParameter &description() const { return *m_parameter; }
    const std::vector<const SensorInfo *> &sensorInfos() const { return m_infos; }

private slots:
    void runUpdate();

private:
    void onUpdated(const Reading &reading);
    void storeTexts(const QStringList &texts, UnitSystem system);

    const Ecu m_ecu;
    QString m_name;
    QString m_title;
    std::vector<const SensorInfo *> m_infos;
    std::vector<std::unique_ptr<SensorValue>> m_values;
    UnitSystem m_unitSystem = US_METRIC;
    std::unique_ptr<PowertrainParameter> m_parameter;
    // What the updater executes: the parameter, noting whether the ECU answered each request.
    AnswerTracker m_tracker;
    // After both, so that it goes first.
    ObdParameterUpdater::Pointer m_updater;
    QTimer *m_timer;
    int m_id = 0;
    bool m_pending = false;
};

} // namespace Obd
