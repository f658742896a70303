#pragma once

#include "harmattan/ConnectionSettings.h"
#include "harmattan/IBluetoothDiscovery.h"
#include "libobd/IDisconnectListener.h"

#include <QFuture>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

namespace Obd {
class IConnection;
class IMessageBus;
class IObdProxy;
class IScantool;
class SettingsModel;
} // namespace Obd

namespace Harmattan {

// Owns the link to the ELM327 adapter and the vehicle communication on top of it, and the one OBD proxy of
// the process, which every model reaches through proxy().
//
// openConnection() takes a copy of the settings and, for Bluetooth, first has the adapter turned on (waiting
// at most powerOnTimeout()); the slow part of opening (link, adapter reset, identification and set-up, the
// proxy's set-up of the vehicle communication) then runs as one task on the global thread pool. The attempt
// ends in connected() or failed(reason), always on the GUI thread and after its clean-up, so a retry from the
// failed() slot starts from a clean manager. A lost link shows the banner "Connectivity suddenly lost" and
// closes the connection, both queued to the GUI thread whichever thread noticed the loss.
//
// Closing closes the proxy first, which waits for an exchange in progress on the worker thread and makes every
// later request find it closed; only then is the adapter sent its reset and are the driver and the connection
// deleted. The destructor stops an attempt that still runs (it closes the link under it and waits for the
// task) before it closes the connection and deletes the proxy.
//
// States: idle, waiting for Bluetooth, attempting, connected; m_state belongs to the GUI thread.
//
// Threads: the GUI thread owns the manager and runs every member but openThread() (the pool task) and
// connectionLost() (the connection's reader thread, or whichever thread closed the link). m_mutex guards
// m_connection, m_scantool, m_linkOpen and m_abort, which the task and the GUI thread share while an attempt
// runs; the one join made under it is that of the reader of the link an aborted attempt loses, and the reader
// never takes it. m_connected and m_generation are atomic because connectionLost() reads them without a lock:
// the connection calls it while the GUI thread may be joining its reader in closeConnection().
class ConnectionManager : public QObject, public Obd::IDisconnectListener
{
    Q_OBJECT

public:
    // The reasons failed() carries: each names the step that failed, and where the cause is known, the cause
    // and what to do about it. A link lost on the way, or an adapter that leaves a set-up request other than the
    // reset without any answer, fails the attempt with CONNECTIVITY_LOST, whatever step noticed it.
    static constexpr const char *FAILED_TO_CONNECT
            = "Failed to connect. Check hardware attachment, and turn the ignition to ON position.";
    static constexpr const char *FAILED_TO_CONNECT_HOST_NOT_FOUND
            = "Failed to connect. The adapter's host name was not found: check the address in the settings.";
    static constexpr const char *FAILED_TO_IDENTIFY = "Failed to identify interface";
    static constexpr const char *FAILED_TO_INITIALIZE_SCANTOOL = "Failed to initialize scantool";
    static constexpr const char *FAILED_TO_INITIALIZE_COMMUNICATION = "Failed to initialize communication";
    static constexpr const char *FAILED_TO_INITIALIZE_COMMUNICATION_NO_VEHICLE
            = "Failed to initialize communication. No vehicle answers: turn the ignition to ON position.";
    static constexpr const char *UNKNOWN_CONNECTION_METHOD = "Unknown connection method";
    static constexpr const char *NO_BLUETOOTH_ADAPTER = "No Bluetooth adapter found";
    static constexpr const char *BLUETOOTH_NOT_TURNED_ON = "Bluetooth could not be turned on";

    // The banners the manager shows itself.
    static constexpr const char *CONNECTIVITY_LOST = "Connectivity suddenly lost";
    static constexpr int CONNECTIVITY_LOST_TIMEOUT_MS = 4000;
    static constexpr const char *BLUETOOTH_TURNED_ON = "Turned Bluetooth on";

    // The platform may ask the user before it turns Bluetooth on: long enough to answer that, short enough that
    // a refusal it never reports does not look like a connection attempt.
    static constexpr int DEFAULT_POWER_ON_TIMEOUT_MS = 15000;

    // bluetooth: the phone's Bluetooth adapter, which becomes a QObject child; null: BluetoothDiscovery over
    // QtBluetooth, made on the first Bluetooth attempt.
    explicit ConnectionManager(Obd::SettingsModel *settings, IBluetoothDiscovery *bluetooth = nullptr,
                               QObject *parent = nullptr);
    ~ConnectionManager() override;

    // The bus the settings ask for, not yet opened: TCP to the address and port, or RFCOMM channel 1 to the
    // Bluetooth address. Null for any other connection method. resolved, when given, tells whether the TCP
    // host was found; the bus of one that was not fails to open.
    static std::unique_ptr<Obd::IMessageBus> createBus(const Obd::ConnectionSettings &settings,
                                                       bool *resolved = nullptr);

    // Stops an attempt that still runs (its link is closed under it and its task waited for) and closes an
    // open connection. The destructor does the same; the main controller calls it first at shutdown, while
    // every listener of disconnected() still exists.
    void shutdown();

    int powerOnTimeout() const { return m_powerOnTimer.interval(); }
    void setPowerOnTimeout(int milliseconds) { m_powerOnTimer.setInterval(milliseconds); }
    // How long the adapter may stay silent before its link counts as lost (Obd::Connection); set while idle,
    // it applies from the next attempt on.
    void setSilenceLimit(unsigned int milliseconds) { m_silenceLimitMs = milliseconds; }

public slots:
    // Starts an attempt with the settings as they are now. False, and nothing else, when they are not complete
    // enough to connect. While an attempt runs or a connection is open nothing new starts and the result is
    // true.
    bool openConnection();
    // Closes an open connection: disconnected() once. Nothing while idle or while an attempt runs.
    void closeConnection();
    bool isConnected() const;
    // Never null; the same object for the life of the manager.
    Obd::IObdProxy *proxy() const;

signals:
    void connected();
    void failed(const QString &reason);
    void disconnected();

public:
    void connectionLost() override;

private slots:
    void onAdapterStateChanged(Harmattan::IBluetoothDiscovery::AdapterState state);
    void onPowerOnFailed();

private:
    enum State { S_IDLE, S_WAITING_FOR_BLUETOOTH, S_ATTEMPTING, S_CONNECTED };

    IBluetoothDiscovery *bluetooth();
    void stopWaitingForBluetooth();
    void startAttempt();
    // The pool task: one attempt with m_attemptSettings.
    void openThread();
    // The pool task's end, on the GUI thread.
    void onAttemptEnded(bool success, const QString &reason);
    void onLinkLost(quint64 generation);
    // Stops a running attempt and waits for its task.
    void abortAttempt();
    // Deletes the driver and the connection, sending the adapter its reset while the link is still open. The
    // proxy must be closed.
    void releaseConnection();

    // shutdown() in the destructor closes the proxy and releases the driver, then the connection. Declared in
    // this order, the members would go the same way: the proxy before the driver it borrows, the driver before
    // the connection it talks through.
    std::unique_ptr<Obd::IConnection> m_connection;
    std::unique_ptr<Obd::IScantool> m_scantool;
    std::unique_ptr<Obd::IObdProxy> m_proxy;
    std::atomic<bool> m_connected { false };
    Obd::SettingsModel *m_settings;
    IBluetoothDiscovery *m_bluetooth;

    State m_state = S_IDLE;
    // Counts the connections made, so that a loss reported late never closes a newer one.
    std::atomic<quint64> m_generation { 0 };
    // Taken on the GUI thread when the attempt starts; the task reads only this copy.
    Obd::ConnectionSettings m_attemptSettings;
    QFuture<void> m_attempt;
    QMutex m_mutex;
    bool m_linkOpen = false;
    bool m_abort = false;
    QTimer m_powerOnTimer;
    // Written on the GUI thread while no attempt runs, read by the next task.
    unsigned int m_silenceLimitMs;
};

} // namespace Harmattan
