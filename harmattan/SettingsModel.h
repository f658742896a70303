#pragma once

#include "harmattan/ConnectionSettings.h"

#include <QObject>
#include <QString>

namespace Obd {

// The connection settings of the application, kept in the per-user settings store (QSettings with the
// organisation and application names that start-up sets before building the model). It is the store's only
// reader and writer. The constructor loads the store; every setter writes at once, so the settings survive a
// restart without a save.
//
// The IP address and port are the texts of the page's fields, whatever they hold: the model keeps each text
// as it is, and the store holds exactly that text while it passes its check and nothing (the key removed)
// while it does not. A half-typed or emptied field therefore never leaves an earlier address in force:
// isValid() refuses the text the field shows, and a restart finds no key and shows the default. Loading
// ignores a stored text that fails its check (the field keeps its default). The Bluetooth address setter
// refuses a text that fails its check and changes nothing. The device name is free text, and
// setConnectionMethod() takes any number, which isValid() then refuses and the next load drops.
//
// A write the store could not keep (QSettings reports an error on sync) is logged and makes storeFailed()
// true until a later write succeeds; storeStatusChanged() tells when that changes.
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

    // Stores, writes and signals only an address that passes its check (even an unchanged one), and returns
    // SC_OK. A refused address changes nothing and emits nothing; the result names the reason, which
    // ConnectionSettings::checkMessage() turns into a text for the user.
    ConnectionSettings::Check setBluetoothDeviceAddress(const QString &address);
    // Keep the text and signal in every case (even an unchanged one); write it when it passes its check and
    // remove the key from the store when it does not. The result is the check.
    ConnectionSettings::Check setIpAddress(const QString &address);
    ConnectionSettings::Check setIpPort(const QString &port);

    // True while the latest write to the store failed.
    bool storeFailed() const { return m_storeFailed; }

signals:
    void connectionMethodChanged();
    void bluetoothDeviceNameChanged();
    void bluetoothDeviceAddressChanged();
    void ipAddressChanged();
    void ipPortChanged();
    void storeStatusChanged();

private:
    void load();
    // An invalid value removes the key.
    void write(const char *key, const QVariant &value);

    ConnectionSettings m_settings;
    bool m_storeFailed = false;
};

} // namespace Obd
