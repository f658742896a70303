#pragma once

#include "harmattan/ConnectionSettings.h"

#include <QObject>
#include <QString>

namespace Obd {

// The connection settings of the application, kept in the per-user settings store (QSettings with the
// organisation and application names that start-up sets before building the model). It is the store's only
// reader and writer. The constructor loads the store; every setter that accepts its value writes it at once,
// so the settings survive a restart without a save.
//
// Nothing half-valid is kept: the address and port setters refuse a text that fails its check and say why, and
// loading ignores a stored text that fails it (the field keeps its default). The device name is free text, and
// setConnectionMethod() takes any number, which isValid() then refuses and the next load drops.
//
// Owned by the GUI thread; every member runs there. Another thread reads a snapshot() taken on the GUI thread
// instead of the getters (the connection attempt on the pool thread does). No lock.
class SettingsModel : public QObject
{
    Q_OBJECT

public:
    explicit SettingsModel(QObject *parent = nullptr);

    int connectionMethod() const { return m_settings.connectionMethod; }
    QString bluetoothDeviceName() const { return m_settings.bluetoothDeviceName; }
    QString bluetoothDeviceAddress() const { return m_settings.bluetoothDeviceAddress; }
    QString ipAddress() const { return m_settings.ipAddress; }
    QString ipPort() const { return m_settings.ipPort; }

    ConnectionSettings snapshot() const { return m_settings; }

    // Whether the settings are complete enough to open a connection (ConnectionSettings::isValid()).
    bool isValid() const { return m_settings.isValid(); }

    // These two always store, write and signal, even an unchanged value.
    void setConnectionMethod(int method);
    void setBluetoothDeviceName(const QString &name);

    // These store, write and signal only a value that passes its check (even an unchanged one), and return
    // SC_OK. A refused value changes nothing and emits nothing; the result names the reason, which
    // ConnectionSettings::checkMessage() turns into a text for the user.
    ConnectionSettings::Check setBluetoothDeviceAddress(const QString &address);
    ConnectionSettings::Check setIpAddress(const QString &address);
    ConnectionSettings::Check setIpPort(const QString &port);

signals:
    void connectionMethodChanged();
    void bluetoothDeviceNameChanged();
    void bluetoothDeviceAddressChanged();
    void ipAddressChanged();
    void ipPortChanged();

private:
    void load();

    ConnectionSettings m_settings;
};

} // namespace Obd
