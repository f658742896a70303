#pragma once

#include "common/ObdParameterUpdater.h"
#include "harmattan/viewmodel/PageViewModel.h"
#include "libobd/powertrain/EngineRpm.h"
#include "libobd/powertrain/VehicleSpeed.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QThread;
class QTimer;

namespace Obd {
class Ecu;
}

namespace Harmattan {

class ConnectionManager;
class MeterGauge;

// Drives the Dashboard page (DashboardView.qml): live engine speed and vehicle speed of the first ECU on the
// page's gauges "rpmGauge" and "speedGauge". While a connection is open and a page is attached, a 250 ms timer
// asks the worker thread for both values, engine speed first; each answer glides its needle in 250 ms. The
// timer starts 1000 ms after the later of connecting and attaching a page, so that a new page's gauges have
// begun their calibration sweep; the start is cancelled and the timer stopped on disconnect and when the page
// goes, so nothing polls for a page that no longer exists.
//
// A tick asks an updater again only once its previous request has answered, so a slow or silent car never
// piles requests up on the worker thread and the needles never lag behind a queue.
//
// On disconnect the needles glide back to rest (each gauge's minimum), so that old values never look live, and
// stay there until a new connection answers: an answer of a request asked before the disconnect is dropped,
// even one read in time whose hand-off reaches this thread after it. The glide to rest is a value like any
// other to the gauge, so it also ends a calibration sweep that is pending or running: the needle goes to rest
// from where the sweep has got, and does not set off on it later, with nothing connected.
//
// Owned by the GUI thread; every member runs there but the updaters, which live on the worker thread. Each
// answer's value is read out of its parameter on the worker thread, inside the request, and handed to the GUI
// thread by value (ResultHandOff), so the GUI thread never reads a parameter. m_ecuMutex guards m_ecu, which
// the GUI thread sets at each connect and those reads use.
class DashboardViewModel : public PageViewModel
{
    Q_OBJECT

public:
    static constexpr int POLL_INTERVAL_MS = 250;
    static constexpr int START_DELAY_MS = 1000;

    explicit DashboardViewModel(ConnectionManager *connectionManager, QObject *parent = nullptr);
    ~DashboardViewModel() override;

    // The start delay or the poll timer runs.
    bool isPolling() const;

    // For tests, as ConnectionManager::setPowerOnTimeout: the start delay and the poll period, START_DELAY_MS and
    // POLL_INTERVAL_MS unless set. The program never sets them.
    void setTimings(int startDelayMs, int pollIntervalMs);

private slots:
    void onStartUpdate();

private:
    void attachPage(QObject *page) override;
    void detachPage() override;
    void onConnected() override;
    void onDisconnected() override;
    // An answer: its value for the ECU shown, or none when the request failed.
    void onRpmUpdated(std::optional<qreal> rpm);
    void onSpeedUpdated(std::optional<qreal> speed);

    // One updater's request on its way: at most one at a time.
    struct Poll
    {
        bool pending = false;
        // The pending request was asked before the latest disconnect; its answer is dropped.
        bool stale = false;
    };

    // Polls once the start delay has passed, when still connected and shown.
    void scheduleStart();
    void stop();
    // Posts a request unless the previous one has not answered yet.
    static void request(Obd::ObdParameterUpdater *updater, Poll &poll);
    // Its answer has come: whether it is one of the connection open now.
    static bool answered(Poll &poll);
    static void putToRest(MeterGauge *gauge);
    // Worker thread, inside a request: read(ecu) of the ECU shown; none after a failed request or without ECU.
    template<typename Read>
    std::optional<qreal> shownValue(bool success, Read read) const;

    QTimer *m_timer;
    QTimer *m_startTimer;
    mutable QMutex m_ecuMutex;
    std::shared_ptr<Obd::Ecu> m_ecu;
    QThread *m_workerThread;

    QPointer<MeterGauge> m_rpmGauge;
    Obd::EngineRpm m_rpm;
    Obd::ObdParameterUpdater::Pointer m_rpmUpdater;
    Poll m_rpmPoll;

    QPointer<MeterGauge> m_speedGauge;
    Obd::VehicleSpeed m_speed;
    Obd::ObdParameterUpdater::Pointer m_speedUpdater;
    Poll m_speedPoll;
};

} // namespace Harmattan
