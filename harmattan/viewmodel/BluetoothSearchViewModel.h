#pragma once

#include "harmattan/IBluetoothDiscovery.h"
#include "harmattan/viewmodel/PageViewModel.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

namespace Obd {
class InfoListViewDataModel;
class SettingsModel;
} // namespace Obd

namespace Harmattan {

// Drives the Bluetooth search page: turns the adapter on if it is off, runs an inquiry, lists every device found
// (title its name, subtitle its address) in "bluetoothDeviceListModel", and when the page goes stores the device
// the user picked in the settings model, address first, then name.
//
// With a page attached it is powering on, searching or done. Every search ends in done, so the page never
// waits for ever: when the inquiry finishes, fails or is cancelled, when there is no adapter, and when the
// adapter is still off after powerOnTimeout(). A search that did not finish sets the page's "message" to the
// reason, and the page offers "Search again".
//
// Owned by the GUI thread, like the page, the discovery and the settings model (not owned) it uses. The list
// model and the discovery are QObject children.
class BluetoothSearchViewModel : public PageViewModel
{
    Q_OBJECT

public:
    // The platform may ask the user before it turns Bluetooth on: long enough to answer that, short enough that a
    // refusal it never reports does not look like a search.
    static constexpr int DEFAULT_POWER_ON_TIMEOUT_MS = 15000;

    // Over the phone's adapter through QtBluetooth.
    explicit BluetoothSearchViewModel(Obd::SettingsModel *settingsModel, QObject *parent = nullptr);
    // Over the given discovery, which becomes a QObject child.
    BluetoothSearchViewModel(Obd::SettingsModel *settingsModel, IBluetoothDiscovery *discovery,
                             QObject *parent = nullptr);

    // Publishes the list model as "bluetoothDeviceListModel".
    void init(QQmlContext *context) override;

    Obd::InfoListViewDataModel *listModel() const { return m_listModel; }

    // How long to wait for the adapter to come on after asking for it.
    int powerOnTimeout() const { return m_powerOnTimer.interval(); }
    void setPowerOnTimeout(int milliseconds) { m_powerOnTimer.setInterval(milliseconds); }

private slots:
    void onStartSearch();
    void onSelected(int index);

    void onCanceled();
    void onFinished();
    void onDiscovered(const QString &name, const QString &address);
    void onError();
    void onAdapterStateChanged(Harmattan::IBluetoothDiscovery::AdapterState state);
    void onPowerOnTimeout();

private:
    enum State { S_IDLE, S_POWERING_ON, S_SEARCHING, S_DONE };

    // Listens to the page's "selected(int)" and "retry()", then starts a search.
    void attachPage(QObject *page) override;
    // Stores the device picked on the page that went and ends its search.
    void detachPage() override;
    void clearDevices();
    // Leaves the searching or powering-on state; a non-empty reason says why the search did not finish.
    void endSearch(const QString &reason);

    Obd::SettingsModel *m_settingsModel;
    Obd::InfoListViewDataModel *m_listModel;
    int m_selectedIndex = -1;
    QMap<int, QString> m_deviceAddresses;
    QMap<int, QString> m_deviceNames;
    IBluetoothDiscovery *m_discovery;
    State m_state = S_IDLE;
    // Set while an answer to powerOn() is still welcome: from the request until a search starts or the page goes,
    // so an adapter that comes on after the time-out still starts the search.
    bool m_powerOnRequested = false;
    QTimer m_powerOnTimer;
};

} // namespace Harmattan
