#include "harmattan/ConnectionManager.h"

#include "hal/linux/BluetoothBus.h"
#include "hal/linux/TcpBus.h"
#include "harmattan/BluetoothDiscovery.h"
#include "harmattan/SettingsModel.h"
#include "harmattan/VelInfo.h"
#include "libobd/Connection.h"
#include "libobd/ElmScantool.h"
#include "libobd/IScantool.h"
#include "libobd/ObdProxy.h"
#include "libobd/TrLog.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

namespace Harmattan {

namespace {

// Adapters serve their serial port profile on the first RFCOMM channel.
constexpr unsigned int RFCOMM_CHANNEL = 1;
// Automatic protocol search: the adapter tries every protocol until the vehicle answers.
constexpr unsigned int AUTOMATIC_PROTOCOL = 0;

void showBanner(const char *text, int timeout = Obd::VelInfo::DEFAULT_TIMEOUT_MS)
{
    Obd::VelInfo::showText(QString::fromLatin1(text), timeout);
}

} // namespace

ConnectionManager::ConnectionManager(Obd::SettingsModel *settings, IBluetoothDiscovery *bluetooth, QObject *parent)
    : QObject(parent)
    , m_proxy(std::make_unique<Obd::ObdProxy>())
    , m_settings(settings)
    , m_bluetooth(nullptr)
    , m_silenceLimitMs(Obd::Connection::defaultSilenceLimitMs)
{
    m_powerOnTimer.setSingleShot(true);
    m_powerOnTimer.setInterval(DEFAULT_POWER_ON_TIMEOUT_MS);
    connect(&m_powerOnTimer, &QTimer::timeout, this, &ConnectionManager::onPowerOnFailed);
    if (bluetooth != nullptr) {
        bluetooth->setParent(this);
        m_bluetooth = bluetooth;
        connect(m_bluetooth, &IBluetoothDiscovery::adapterStateChanged, this,
                &ConnectionManager::onAdapterStateChanged);
        connect(m_bluetooth, &IBluetoothDiscovery::errorOccurred, this, &ConnectionManager::onPowerOnFailed);
    }
}

ConnectionManager::~ConnectionManager()
{
    shutdown();
}

void ConnectionManager::shutdown()
{
    abortAttempt();
    closeConnection();
    // An attempt stopped here, or one whose success had not reached the GUI thread yet, leaves its objects.
    m_proxy->close();
    releaseConnection();
}

std::unique_ptr<Obd::IMessageBus> ConnectionManager::createBus(const Obd::ConnectionSettings &settings, bool *resolved)
{
    if (resolved != nullptr)
        *resolved = true;
    switch (settings.connectionMethod) {
    case Obd::ConnectionSettings::CM_WIFI: {
        auto bus = std::make_unique<Obd::TcpBus>();
        // A host that does not resolve leaves the bus without an address, and its open then fails.
        const bool found = bus->init(settings.ipAddress.toStdString(), settings.ipPortNumber());
        if (resolved != nullptr)
            *resolved = found;
        return bus;
    }
    case Obd::ConnectionSettings::CM_BLUETOOTH: {
        auto bus = std::make_unique<Obd::BluetoothBus>();
        bus->init(settings.bluetoothDeviceAddress.toStdString(), RFCOMM_CHANNEL);
        return bus;
    }
    default:
        return nullptr;
    }
}

bool ConnectionManager::openConnection()
{
    if (m_state != S_IDLE)
        return true;
    const Obd::ConnectionSettings settings = m_settings->snapshot();
    if (!settings.isValid())
        return false;
    m_attemptSettings = settings;

    if (settings.connectionMethod == Obd::ConnectionSettings::CM_BLUETOOTH) {
        IBluetoothDiscovery *adapter = bluetooth();
        switch (adapter->adapterState()) {
        case IBluetoothDiscovery::AS_MISSING:
            // Reported from the event loop, like every other failure, so the caller sees the attempt start
            // before it ends.
            m_state = S_WAITING_FOR_BLUETOOTH;
            QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (m_state != S_WAITING_FOR_BLUETOOTH)
                            return;
                        m_state = S_IDLE;
                        emit failed(QString::fromLatin1(NO_BLUETOOTH_ADAPTER));
                    },
                    Qt::QueuedConnection);
            return true;
        case IBluetoothDiscovery::AS_POWERED_OFF:
            m_state = S_WAITING_FOR_BLUETOOTH;
            m_powerOnTimer.start();
            adapter->powerOn();
            return true;
        case IBluetoothDiscovery::AS_POWERED_ON:
            break;
        }
    }
    startAttempt();
    return true;
}

void ConnectionManager::closeConnection()
{
    if (m_state != S_CONNECTED)
        return;
    m_state = S_IDLE;
    m_connected = false;
    // Waits for an exchange in progress on the worker thread; every later request finds the proxy closed, so
    // nothing but this thread uses the driver from here on.
    m_proxy->close();
    releaseConnection();
    // Emitted once the connection is gone, so that a receiver may open a new one at once.
    emit disconnected();
}

bool ConnectionManager::isConnected() const
{
    return m_connected;
}

Obd::IObdProxy *ConnectionManager::proxy() const
{
    return m_proxy.get();
}

void ConnectionManager::connectionLost()
{
    // During an attempt the attempt itself fails; during a close this manager started, there is nothing to do.
    if (!m_connected)
        return;
    const quint64 generation = m_generation;
    // Queued whatever the thread: the connection calls this from inside its own close, which must not delete
    // it, and the banner belongs to the GUI thread.
    QMetaObject::invokeMethod(
            this, [this, generation] { onLinkLost(generation); }, Qt::QueuedConnection);
}

void ConnectionManager::onAdapterStateChanged(IBluetoothDiscovery::AdapterState state)
{
    if (m_state != S_WAITING_FOR_BLUETOOTH || state != IBluetoothDiscovery::AS_POWERED_ON)
        return;
    m_powerOnTimer.stop();
    showBanner(BLUETOOTH_TURNED_ON);
    startAttempt();
}

void ConnectionManager::onPowerOnFailed()
{
    if (m_state != S_WAITING_FOR_BLUETOOTH)
        return;
    m_powerOnTimer.stop();
    m_state = S_IDLE;
    OBD_TRACE(Obd::LL_ERROR) << "Bluetooth did not come on";
    emit failed(QString::fromLatin1(BLUETOOTH_NOT_TURNED_ON));
}

IBluetoothDiscovery *ConnectionManager::bluetooth()
{
    if (m_bluetooth == nullptr) {
        m_bluetooth = new BluetoothDiscovery(this);
        connect(m_bluetooth, &IBluetoothDiscovery::adapterStateChanged, this,
                &ConnectionManager::onAdapterStateChanged);
        connect(m_bluetooth, &IBluetoothDiscovery::errorOccurred, this, &ConnectionManager::onPowerOnFailed);
    }
    return m_bluetooth;
}

void ConnectionManager::startAttempt()
{
    m_state = S_ATTEMPTING;
    // The previous task has already reported its end; at most its return is left.
    m_attempt.waitForFinished();
    {
        QMutexLocker lock(&m_mutex);
        m_abort = false;
        m_linkOpen = false;
    }
    m_attempt = QtConcurrent::run(&ConnectionManager::openThread, this);
}

void ConnectionManager::openThread()
{
    const char *failure = nullptr;
    bool proxyOpened = false;
    bool aborted = false;

    bool resolved = true;
    std::unique_ptr<Obd::IMessageBus> bus = createBus(m_attemptSettings, &resolved);
    if (bus == nullptr) {
        OBD_TRACE(Obd::LL_ERROR) << "Unknown connection method " << m_attemptSettings.connectionMethod;
        failure = UNKNOWN_CONNECTION_METHOD;
    }

    // Owned by m_connection and m_scantool from their creation on; the task uses them through these pointers,
    // which stay valid because the GUI thread deletes neither while the task runs.
    Obd::IConnection *connection = nullptr;
    if (failure == nullptr) {
        // The connection takes the bus.
        auto packets = std::make_unique<Obd::Connection>(bus.release());
        packets->setSilenceLimit(m_silenceLimitMs);
        connection = packets.get();
        {
            QMutexLocker lock(&m_mutex);
            m_connection = std::move(packets);
        }
        const bool open = connection->open(this) == 0;
        {
            QMutexLocker lock(&m_mutex);
            m_linkOpen = open;
            aborted = m_abort;
        }
        if (!open)
            failure = resolved ? FAILED_TO_CONNECT : FAILED_TO_CONNECT_HOST_NOT_FOUND;
    }

    if (failure == nullptr && !aborted) {
        std::unique_ptr<Obd::IScantool> created(Obd::ElmScantool::create(connection));
        Obd::IScantool *scantool = created.get();
        {
            QMutexLocker lock(&m_mutex);
            m_scantool = std::move(created);
        }
        // A reset that is not answered is no failure yet: some clones print nothing after ATZ. From the
        // identification on, every step ends at the first request the adapter leaves without any answer.
        scantool->reset();
        if (!scantool->identify()) {
            failure = FAILED_TO_IDENTIFY;
        } else {
            scantool->readDescription();
            if (!scantool->lastRequestAnswered()) {
                failure = CONNECTIVITY_LOST;
            } else if (!scantool->init(AUTOMATIC_PROTOCOL)) {
                failure = FAILED_TO_INITIALIZE_SCANTOOL;
            } else {
                proxyOpened = true;
                if (!m_proxy->open(scantool)) {
                    failure = scantool->vehicleUnreachable() ? FAILED_TO_INITIALIZE_COMMUNICATION_NO_VEHICLE
                                                             : FAILED_TO_INITIALIZE_COMMUNICATION;
                }
            }
        }
        // Whatever step noticed it first, a lost link or an adapter that stopped answering is what failed; and
        // a link lost after the last answer leaves nothing connected either.
        if (!connection->isOpen() || !scantool->lastRequestAnswered())
            failure = CONNECTIVITY_LOST;
        QMutexLocker lock(&m_mutex);
        aborted = m_abort;
    }

    if (failure == nullptr && !aborted) {
        QMetaObject::invokeMethod(
                this, [this] { onAttemptEnded(true, QString()); }, Qt::QueuedConnection);
        return;
    }

    // Clean up before the end is reported, so that a retry made on the failure starts from nothing.
    if (proxyOpened)
        m_proxy->close();
    std::unique_ptr<Obd::IScantool> scantool;
    std::unique_ptr<Obd::IConnection> link;
    {
        QMutexLocker lock(&m_mutex);
        scantool = std::move(m_scantool);
        link = std::move(m_connection);
        m_linkOpen = false;
    }
    // The driver before the connection it talks through.
    scantool.reset();
    link.reset();
    if (aborted)
        return;
    OBD_TRACE(Obd::LL_ERROR) << "Connection attempt failed: " << failure;
    const QString reason = QString::fromLatin1(failure);
    QMetaObject::invokeMethod(
            this, [this, reason] { onAttemptEnded(false, reason); }, Qt::QueuedConnection);
}

void ConnectionManager::onAttemptEnded(bool success, const QString &reason)
{
    if (m_state != S_ATTEMPTING)
        return;
    if (!success) {
        m_state = S_IDLE;
        emit failed(reason);
        return;
    }
    m_state = S_CONNECTED;
    const quint64 generation = ++m_generation;
    m_connected = true;
    emit connected();
    // A link lost during the set-up went unreported, as nothing was connected yet.
    bool linkOpen = false;
    {
        QMutexLocker lock(&m_mutex);
        linkOpen = m_connection != nullptr && m_connection->isOpen();
    }
    if (!linkOpen)
        onLinkLost(generation);
}

void ConnectionManager::onLinkLost(quint64 generation)
{
    if (m_state != S_CONNECTED || generation != m_generation)
        return;
    OBD_TRACE(Obd::LL_ERROR) << "Connectivity lost";
    closeConnection();
    showBanner(CONNECTIVITY_LOST, CONNECTIVITY_LOST_TIMEOUT_MS);
}

void ConnectionManager::abortAttempt()
{
    {
        QMutexLocker lock(&m_mutex);
        m_abort = true;
        // Every later read and write of the task then fails at once. Held under the lock so that the task
        // cannot delete the connection meanwhile; the close joins only the reader, which takes no lock here.
        // An open connection is left to closeConnection(), which sends the adapter its reset first.
        if (m_state == S_ATTEMPTING && m_linkOpen && m_connection != nullptr)
            m_connection->close();
    }
    m_attempt.waitForFinished();
    m_powerOnTimer.stop();
    if (m_state == S_ATTEMPTING || m_state == S_WAITING_FOR_BLUETOOTH)
        m_state = S_IDLE;
}

void ConnectionManager::releaseConnection()
{
    std::unique_ptr<Obd::IConnection> connection;
    std::unique_ptr<Obd::IScantool> scantool;
    {
        QMutexLocker lock(&m_mutex);
        connection = std::move(m_connection);
        scantool = std::move(m_scantool);
        m_linkOpen = false;
    }
    if (connection != nullptr && connection->isOpen()) {
        if (scantool != nullptr)
            scantool->sendReset();
        // The connection tells this manager while it closes; not connected any more, it ignores that.
        connection->close();
    }
    // The driver before the connection it talks through.
    scantool.reset();
    connection.reset();
}

} // namespace Harmattan
