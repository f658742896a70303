/*
 * Polls two vehicle values in a loop that crosses two threads and shows them on gauges. A tick on
 * the GUI thread queues a request to each updater whose gauge exists; the worker thread reads the
 * value out, and the result comes back to a slot here that moves the needle. A Poll record per
 * updater ties the two halves together: the tick marks it pending, the answer clears it, and a
 * disconnect in between marks it stale.
 */
#include "harmattan/viewmodel/DashboardViewModel.h"

#include "common/ResultHandOff.h"
#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/MeterGauge.h"
#include "libobd/Ecu.h"
#include "libobd/IObdProxy.h"
#include "libobd/UnitSystem.h"

#include <QMutexLocker>
#include <QThread>
#include <QTimer>

namespace Harmattan {

namespace {

// Mode 01: current data.
constexpr unsigned char CURRENT_DATA = 1;

} // namespace

DashboardViewModel::DashboardViewModel(ConnectionManager *connectionManager, QObject *parent)
    : PageViewModel(connectionManager, SP_NONE, parent)
    , m_timer(new QTimer(this))
    , m_startTimer(new QTimer(this))
    , m_workerThread(Obd::WorkerThread::instance())
    , m_rpm(CURRENT_DATA)
    , m_rpmUpdater(new Obd::ObdParameterUpdater(&m_rpm))
    , m_speed(CURRENT_DATA)
    , m_speedUpdater(new Obd::ObdParameterUpdater(&m_speed))
{
    m_timer->setInterval(POLL_INTERVAL_MS);
    connect(m_timer, &QTimer::timeout, this, &DashboardViewModel::onStartUpdate);
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(START_DELAY_MS);
    // The start delay only starts the poll timer, whose first timeout comes one interval later:
    // with the defaults the first request goes out 1000 + 250 = 1250 ms after scheduleStart().
    connect(m_startTimer, &QTimer::timeout, m_timer, qOverload<>(&QTimer::start));

    m_rpmUpdater->moveToThread(m_workerThread);
    Obd::ResultHandOff::connect(
            m_rpmUpdater.get(), this,
            [this](bool success) {
                return shownValue(success, [this](const Obd::Ecu &ecu) { return m_rpm.value(ecu); });
            },
            &DashboardViewModel::onRpmUpdated);
    m_speedUpdater->moveToThread(m_workerThread);
    Obd::ResultHandOff::connect(
            m_speedUpdater.get(), this,
            [this](bool success) {
                return shownValue(success, [this](const Obd::Ecu &ecu) { return m_speed.value(ecu, Obd::US_METRIC); });
            },
            &DashboardViewModel::onSpeedUpdated);
}

DashboardViewModel::~DashboardViewModel() = default;

void DashboardViewModel::attachPage(QObject *page)
{
    m_rpmGauge = page->findChild<MeterGauge *>(QStringLiteral("rpmGauge"));
    m_speedGauge = page->findChild<MeterGauge *>(QStringLiteral("speedGauge"));
    // A new page's gauges get their own second before the first request.
    if (connectionStatus() == CS_CONNECTED)
        scheduleStart();
}

void DashboardViewModel::detachPage()
{
    m_rpmGauge = nullptr;
    m_speedGauge = nullptr;
    stop();
}

bool DashboardViewModel::isPolling() const
{
    return m_timer->isActive() || m_startTimer->isActive();
}

void DashboardViewModel::setTimings(int startDelayMs, int pollIntervalMs)
{
    m_startTimer->setInterval(startDelayMs);
    m_timer->setInterval(pollIntervalMs);
}

void DashboardViewModel::onConnected()
{
    Obd::IObdProxy *proxy = connectionManager()->proxy();
    {
        QMutexLocker lock(&m_ecuMutex);
        m_ecu = proxy->firstEcu();
    }
    m_rpmUpdater->setProxy(proxy);
    m_speedUpdater->setProxy(proxy);
    if (page())
        scheduleStart();
}

void DashboardViewModel::onDisconnected()
{
    stop();
    // The requests still on their way were asked over the link that has gone; once the connection closed, no
    // answer of it may move a needle off rest.
    m_rpmPoll.stale = m_rpmPoll.pending;
    m_speedPoll.stale = m_speedPoll.pending;
    putToRest(m_rpmGauge);
    putToRest(m_speedGauge);
}

template<typename Read>
std::optional<qreal> DashboardViewModel::shownValue(bool success, Read read) const
{
    if (!success)
        return std::nullopt;
    // The local shared_ptr keeps the ECU alive during the read, which runs without the lock, even
    // if onConnected() replaces m_ecu meanwhile.
    std::shared_ptr<Obd::Ecu> ecu;
    {
        QMutexLocker lock(&m_ecuMutex);
        ecu = m_ecu;
    }
    if (!ecu)
        return std::nullopt;
    return static_cast<qreal>(read(*ecu));
}

void DashboardViewModel::scheduleStart()
{
    // Starting a running delay begins it anew. If the page comes 600 ms after connecting, polling
    // starts at 1600 ms, not 1000.
    m_timer->stop();
    m_startTimer->start();
}

void DashboardViewModel::stop()
{
    m_startTimer->stop();
    m_timer->stop();
}

void DashboardViewModel::request(Obd::ObdParameterUpdater *updater, Poll &poll)
{
    // When the call cannot be queued, invokeMethod returns false, so pending stays false and the
    // next tick tries again.
    if (!poll.pending)
        poll.pending = QMetaObject::invokeMethod(updater, &Obd::ObdParameterUpdater::update, Qt::QueuedConnection);
}

bool DashboardViewModel::answered(Poll &poll)
{
    // Read before the flags are cleared. A stale request also holds back new ones after a
    // reconnect, until its dropped answer arrives here.
    const bool current = !poll.stale;
    poll.pending = false;
    poll.stale = false;
    return current;
}

void DashboardViewModel::putToRest(MeterGauge *gauge)
{
    if (gauge)
        gauge->setValueAnimated(gauge->minimum());
}

void DashboardViewModel::onStartUpdate()
{
    if (m_rpmGauge)
        request(m_rpmUpdater.get(), m_rpmPoll);
    if (m_speedGauge)
        request(m_speedUpdater.get(), m_speedPoll);
}

void DashboardViewModel::onRpmUpdated(std::optional<qreal> rpm)
{
    // answered() must come first in the condition: it has to run for failed answers and missing
    // gauges too, or pending would stay set and this value would never be requested again.
    if (answered(m_rpmPoll) && rpm && m_rpmGauge)
        m_rpmGauge->setValueAnimated(*rpm);
}

void DashboardViewModel::onSpeedUpdated(std::optional<qreal> speed)
{
    if (answered(m_speedPoll) && speed && m_speedGauge)
        m_speedGauge->setValueAnimated(*speed);
}

} // namespace Harmattan
