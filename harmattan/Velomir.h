#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QQmlContext;

namespace Obd {
class DtcDataModel;
class SettingsModel;
} // namespace Obd

namespace Harmattan {

class AboutViewModel;
class BluetoothSearchViewModel;
class ConnectionManager;
class DtcBrowseViewModel;
class DtcDatabaseViewModel;
class DtcSearchViewModel;
class DtcViewModel;
class EcuInformationViewModel;
class IBluetoothDiscovery;
class InformationViewModel;
class MainViewModel;
class NavigationModel;
class PendingDtcViewModel;
class ScantoolInformationViewModel;
class SettingsViewModel;
class StoredDtcViewModel;

// The main controller: builds every model and view model of the application over the loaded QML shell, as
// its own QObject children, wires them to the navigation model and publishes to QML what the pages bind to.
// It keeps neither the root object nor the root context.
//
// Shutdown runs in an order that keeps every thread off deleted objects: the connection manager first stops an
// attempt and closes the connection (its listeners still exist and hear disconnected()); then the objects that
// own parameter updaters go, each deleting its updaters on the worker thread; then the worker thread is
// stopped and joined; then the remaining children go in creation order.
//
// Owned by main() on the GUI thread; every member runs there.
class Velomir : public QObject
{
    Q_OBJECT

public:
    // Makes a Bluetooth adapter object; each call a new one.
    using BluetoothFactory = std::function<IBluetoothDiscovery *()>;

    // bluetooth: where the connection manager and the device search get their Bluetooth adapter; empty: both
    // use QtBluetooth.
    Velomir(QObject *rootObject, QQmlContext *rootContext, const BluetoothFactory &bluetooth = BluetoothFactory());
    ~Velomir() override;

    // Takes an object that owns parameter updaters (as a QObject child, if it is not one yet): shutdown deletes
    // it after the connection is closed and before the worker thread stops, so that it deletes its updaters on
    // that thread while the proxy they use still exists.
    void addUpdaterOwner(QObject *owner);

private:
    // The objects below the root that the controller hands to its models, found by object name.
    static QObject *findObject(QObject *root, const char *objectName);

    NavigationModel *m_navigationModel;
    ConnectionManager *m_connectionManager;
    MainViewModel *m_mainViewModel;
    DtcViewModel *m_dtcViewModel;
    Obd::DtcDataModel *m_dtcDataModel;
    StoredDtcViewModel *m_storedDtcViewModel;
    PendingDtcViewModel *m_pendingDtcViewModel;
    DtcDatabaseViewModel *m_dtcDatabaseViewModel;
    DtcSearchViewModel *m_dtcSearchViewModel;
    DtcBrowseViewModel *m_dtcBrowseViewModel;
    InformationViewModel *m_informationViewModel;
    ScantoolInformationViewModel *m_scantoolInformationViewModel;
    EcuInformationViewModel *m_ecuInformationViewModel;
    SettingsViewModel *m_settingsViewModel;
    BluetoothSearchViewModel *m_bluetoothSearchViewModel;
    AboutViewModel *m_aboutViewModel;
    Obd::SettingsModel *m_settingsModel;
    // In creation order.
    QList<QObject *> m_updaterOwners;
};

} // namespace Harmattan
