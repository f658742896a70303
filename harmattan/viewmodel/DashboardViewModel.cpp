#include "harmattan/viewmodel/DashboardViewModel.h"

#include "common/WorkerThread.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/MeterGauge.h"
#include "libobd/Ecu.h"
#include "libobd/IObdProxy.h"
#include "libobd/UnitSystem.h"

#include <QThread>
#include <QTimer>

namespace Harmattan {

namespace {

// Mode 01: current data.
constexpr unsigned char CURRENT_DATA = 1;

} // namespace

DashboardViewModel::DashboardViewModel(ConnectionManager *connectionManager, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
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
    connect(m_startTimer, &QTimer::timeout, m_timer, qOverload<>(&QTimer::start));

    connect(m_connectionManager, &ConnectionManager::connected, this, &DashboardViewModel::onConnected);
    connect(m_connectionManager, &ConnectionManager::disconnected, this, &DashboardViewModel::onDisconnected);

    m_rpmUpdater->moveToThread(m_workerThread);
    connect(m_rpmUpdater.get(), &Obd::ObdParameterUpdater::updateDone, this, &DashboardViewModel::onRpmUpdated);
    m_speedUpdater->moveToThread(m_workerThread);
    connect(m_speedUpdater.get(), &Obd::ObdParameterUpdater::updateDone, this, &DashboardViewModel::onSpeedUpdated);
}

DashboardViewModel::~DashboardViewModel() = default;

void DashboardViewModel::init(QQmlContext *) { }

void DashboardViewModel::setView(QObject *page)
{
    if (m_view)
        m_view->disconnect(this);
    // A new page's gauges get their own second before the first request.
    stop();
    m_view = page;
    m_rpmGauge = nullptr;
    m_speedGauge = nullptr;
    if (!page)
        return;
    connect(page, &QObject::destroyed, this, &DashboardViewModel::onViewDestroyed);
    m_rpmGauge = page->findChild<MeterGauge *>(QStringLiteral("rpmGauge"));
    m_speedGauge = page->findChild<MeterGauge *>(QStringLiteral("speedGauge"));
    if (m_connected)
        scheduleStart();
}

bool DashboardViewModel::isPolling() const
{
    return m_timer->isActive() || m_startTimer->isActive();
}

void DashboardViewModel::onConnected()
{
    Obd::IObdProxy *proxy = m_connectionManager->proxy();
    m_ecu = proxy->firstEcu();
    m_rpmUpdater->setProxy(proxy);
    m_speedUpdater->setProxy(proxy);
    m_connected = true;
    if (m_view)
        scheduleStart();
}

void DashboardViewModel::onDisconnected()
{
    m_connected = false;
    stop();
}

void DashboardViewModel::onViewDestroyed(QObject *page)
{
    if (page != m_view)
        return;
    m_view = nullptr;
    m_rpmGauge = nullptr;
    m_speedGauge = nullptr;
    stop();
}

void DashboardViewModel::scheduleStart()
{
    m_timer->stop();
    m_startTimer->start();
}

void DashboardViewModel::stop()
{
    m_startTimer->stop();
    m_timer->stop();
}

void DashboardViewModel::request(Obd::ObdParameterUpdater *updater, bool &pending)
{
    if (!pending)
        pending = QMetaObject::invokeMethod(updater, "update", Qt::QueuedConnection);
}

void DashboardViewModel::onStartUpdate()
{
    if (m_rpmGauge)
        request(m_rpmUpdater.get(), m_rpmPending);
    if (m_speedGauge)
        request(m_speedUpdater.get(), m_speedPending);
}

void DashboardViewModel::onRpmUpdated(bool success)
{
    m_rpmPending = false;
    if (success && m_ecu && m_rpmGauge)
        m_rpmGauge->setValueAnimated(static_cast<qreal>(m_rpm.value(*m_ecu)));
}

void DashboardViewModel::onSpeedUpdated(bool success)
{
    m_speedPending = false;
    if (success && m_ecu && m_speedGauge)
        m_speedGauge->setValueAnimated(static_cast<qreal>(m_speed.value(*m_ecu, Obd::US_METRIC)));
}

} // namespace Harmattan
