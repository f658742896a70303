#pragma once

#include "common/ObdParameterUpdater.h"
#include "harmattan/IViewModel.h"
#include "libobd/powertrain/EngineRpm.h"
#include "libobd/powertrain/VehicleSpeed.h"

#include <QObject>
#include <QPointer>

#include <memory>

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
// Owned by the GUI thread; every member runs there but the updaters, which live on the worker thread. The
// worker writes a parameter only while its request runs, and a request is posted only after the previous one
// has answered; so the GUI thread reads the parameter (after updateDone) while no request for it is queued or
// running, and the two event queues order the reads and writes without a lock.
class DashboardViewModel : public QObject, public IViewModel
{
    Q_OBJECT

public:
    static constexpr int POLL_INTERVAL_MS = 250;
    static constexpr int START_DELAY_MS = 1000;

    explicit DashboardViewModel(ConnectionManager *connectionManager, QObject *parent = nullptr);
    ~DashboardViewModel() override;

    // The page needs no context property.
    void init(QQmlContext *context) override;
    void setView(QObject *page) override;

    // The start delay or the poll timer runs.
    bool isPolling() const;

private slots:
    void onConnected();
    void onDisconnected();
    void onViewDestroyed(QObject *page);
    void onStartUpdate();
    void onRpmUpdated(bool success);
    void onSpeedUpdated(bool success);

private:
    // Polls 1000 ms from now, when still connected and shown.
    void scheduleStart();
    void stop();
    // Posts a request unless the previous one has not answered yet.
    static void request(Obd::ObdParameterUpdater *updater, bool &pending);

    QObject *m_view = nullptr;
    ConnectionManager *m_connectionManager;
    QTimer *m_timer;
    QTimer *m_startTimer;
    std::shared_ptr<Obd::Ecu> m_ecu;
    QThread *m_workerThread;
    bool m_connected = false;

    QPointer<MeterGauge> m_rpmGauge;
    Obd::EngineRpm m_rpm;
    Obd::ObdParameterUpdater::Pointer m_rpmUpdater;
    bool m_rpmPending = false;

    QPointer<MeterGauge> m_speedGauge;
    Obd::VehicleSpeed m_speed;
    Obd::ObdParameterUpdater::Pointer m_speedUpdater;
    bool m_speedPending = false;
};

} // namespace Harmattan
