/*
 * Keeps the settings in memory in m_settings and mirrors changes to the store. Construction starts
 * from the defaults of ConnectionSettings and lets load() replace those for which the store has an
 * acceptable value. A setter that accepts its value updates m_settings first, then calls write(),
 * then emits its signal, so a slot reading the getters sees the new value. write() also maintains
 * m_storeFailed, so storeStatusChanged() can arrive before the setting's own signal.
 */
#include "harmattan/SettingsModel.h"

#include "libobd/TrLog.h"

#include <QLatin1String>
#include <QSettings>
#include <QVariant>

namespace Obd {

namespace {

const char KEY_CONNECTION_METHOD[] = "connectivity/connectionMethod";
const char KEY_BLUETOOTH_DEVICE_NAME[] = "connectivity/defaultBluetoothDeviceName";
const char KEY_BLUETOOTH_DEVICE_ADDRESS[] = "connectivity/defaultBluetoothDeviceAddress";
const char KEY_IP_ADDRESS[] = "connectivity/defaultIpAddress";
const char KEY_IP_PORT[] = "connectivity/defaultIpPort";

using CheckFunction = ConnectionSettings::Check (*)(const QString &);

// A stored text replaces the default only when it passes its check. The default itself is taken silently:
// "0.0.0.0" and "0" mean "not set yet" and were written as such before the checks existed.
void loadText(const QSettings &store, const char *key, QString &field, CheckFunction check)
{
    // A missing key has to leave the default alone; reading it anyway would give an empty text.
    if (!store.contains(QLatin1String(key)))
        return;
    const QString value = store.value(QLatin1String(key), QVariant()).toString();
    // The field still holds its default here, since load() runs only from the constructor. That
    // makes this comparison the test for a stored default, which skips the check and its warning.
    if (check != nullptr && value != field) {
        const ConnectionSettings::Check result = check(value);
        if (result != ConnectionSettings::SC_OK) {
            OBD_TRACE(LL_WARN) << "Ignoring the stored " << key << " \"" << value.toStdString()
                               << "\": " << ConnectionSettings::checkMessage(result).toStdString();
            return;
        }
    }
    field = value;
}

} // namespace

SettingsModel::SettingsModel(QObject *parent)
    : QObject(parent)
{
    load();
}

void SettingsModel::load()
{
    const QSettings store;
    if (store.contains(QLatin1String(KEY_CONNECTION_METHOD))) {
        bool ok = false;
        const int method = store.value(QLatin1String(KEY_CONNECTION_METHOD), QVariant()).toInt(&ok);
        // Text that is not a number clears ok, and a number other than the two known methods fails
        // the comparison; both keep the default.
        if (ok && (method == ConnectionSettings::CM_BLUETOOTH || method == ConnectionSettings::CM_WIFI))
            m_settings.connectionMethod = method;
    }
    loadText(store, KEY_BLUETOOTH_DEVICE_NAME, m_settings.bluetoothDeviceName, nullptr);
    loadText(store, KEY_BLUETOOTH_DEVICE_ADDRESS, m_settings.bluetoothDeviceAddress,
             &ConnectionSettings::checkBluetoothDeviceAddress);
    loadText(store, KEY_IP_ADDRESS, m_settings.ipAddress, &ConnectionSettings::checkIpAddress);
    loadText(store, KEY_IP_PORT, m_settings.ipPort, &ConnectionSettings::checkIpPort);
}

void SettingsModel::write(const char *key, const QVariant &value)
{
    // A new object for each write starts without an error, so an earlier failure does not carry
    // over into the status read below.
    QSettings store;
    if (value.isValid())
        store.setValue(QLatin1String(key), value);
    else
        store.remove(QLatin1String(key));
    // QSettings otherwise delays writing to permanent storage, and status() would not yet show a
    // failure of this write.
    store.sync();
    const bool failed = store.status() != QSettings::NoError;
    if (failed)
        OBD_TRACE(LL_WARN) << "Failed to write the setting " << key;
    // Signals only a change of state: fail, fail, succeed emits twice, on the first failure and on
    // the success. The member is set before the signal so that slots read the new state.
    if (failed != m_storeFailed) {
        m_storeFailed = failed;
        emit storeStatusChanged();
    }
}

void SettingsModel::setConnectionMethod(int method)
{
    m_settings.connectionMethod = method;
    write(KEY_CONNECTION_METHOD, method);
    emit connectionMethodChanged();
}

void SettingsModel::setBluetoothDeviceName(const QString &name)
{
    m_settings.bluetoothDeviceName = name;
    write(KEY_BLUETOOTH_DEVICE_NAME, name);
    emit bluetoothDeviceNameChanged();
}

ConnectionSettings::Check SettingsModel::setBluetoothDeviceAddress(const QString &address)
{
    const ConnectionSettings::Check check = ConnectionSettings::checkBluetoothDeviceAddress(address);
    // Checked before anything is touched, so a refused address leaves memory and store agreeing on
    // the previous one.
    if (check != ConnectionSettings::SC_OK)
        return check;
    m_settings.bluetoothDeviceAddress = address;
    write(KEY_BLUETOOTH_DEVICE_ADDRESS, address);
    emit bluetoothDeviceAddressChanged();
    return check;
}

ConnectionSettings::Check SettingsModel::setIpAddress(const QString &address)
{
    const ConnectionSettings::Check check = ConnectionSettings::checkIpAddress(address);
    m_settings.ipAddress = address;
    // An invalid QVariant makes write() remove the key, while a QVariant holding an empty string
    // would still be valid and be stored.
    write(KEY_IP_ADDRESS, check == ConnectionSettings::SC_OK ? QVariant(address) : QVariant());
    emit ipAddressChanged();
    return check;
}

ConnectionSettings::Check SettingsModel::setIpPort(const QString &port)
{
    const ConnectionSettings::Check check = ConnectionSettings::checkIpPort(port);
    m_settings.ipPort = port;
    write(KEY_IP_PORT, check == ConnectionSettings::SC_OK ? QVariant(port) : QVariant());
    emit ipPortChanged();
    return check;
}

} // namespace Obd
