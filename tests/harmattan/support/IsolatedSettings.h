#pragma once

#include "harmattan/ConnectionSettings.h"
#include "harmattan/SettingsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

namespace VelomirTest {

// The keys of the connection settings in the per-user store.
namespace StoreKeys {
inline const QString KEY_METHOD = QStringLiteral("connectivity/connectionMethod");
inline const QString KEY_NAME = QStringLiteral("connectivity/defaultBluetoothDeviceName");
inline const QString KEY_ADDRESS = QStringLiteral("connectivity/defaultBluetoothDeviceAddress");
inline const QString KEY_IP = QStringLiteral("connectivity/defaultIpAddress");
inline const QString KEY_PORT = QStringLiteral("connectivity/defaultIpPort");
} // namespace StoreKeys

// A per-user settings store of the test's own, in a temporary folder that goes with the object. QSettings fixes
// its folders on first use, so isolate() belongs in initTestCase(), before anything touches the store. Test mode
// puts the store below $HOME; the organisation and application names are those main() sets, so the program's
// own store file is the one the test reads and writes.
//
// Owned by the test's thread, like the environment it changes.
class IsolatedSettings
{
public:
    // True once the store lies inside the temporary folder.
    bool isolate()
    {
        if (!m_home.isValid())
            return false;
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/config")));
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("Vantrel"));
        QCoreApplication::setApplicationName(QStringLiteral("Velomir"));
        return storeFile().startsWith(m_home.path());
    }

    static QString storeFile() { return QSettings().fileName(); }

    // A folder in place of the store's file: QSettings cannot replace it, and sync() reports an access error.
    // Writing works again after makeWritable(). True when the store is as asked.
    static bool makeUnwritable()
    {
        const QString file = storeFile();
        QFile::remove(file);
        return QDir().mkpath(file);
    }
    static bool makeWritable() { return QDir(storeFile()).removeRecursively(); }

private:
    QTemporaryDir m_home;
};

// Every key of the store with its value.
inline QVariantMap storeContents()
{
    const QSettings store;
    QVariantMap contents;
    const QStringList keys = store.allKeys();
    for (const QString &key : keys)
        contents.insert(key, store.value(key));
    return contents;
}

inline void fillStore(const QVariantMap &values)
{
    QSettings store;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), it.value());
}

// Wi-Fi to an adapter on 127.0.0.1 at that port, written to the store as the Settings page leaves it, for the
// program to read when it starts.
inline void storeWifi(unsigned short port)
{
    fillStore({ { StoreKeys::KEY_METHOD, int(Obd::ConnectionSettings::CM_WIFI) },
                { StoreKeys::KEY_IP, QStringLiteral("127.0.0.1") },
                { StoreKeys::KEY_PORT, QString::number(port) } });
}

// The same through a settings model that is already built; false when it refused the address or the port.
inline bool useWifi(Obd::SettingsModel &settings, unsigned short port)
{
    settings.setConnectionMethod(Obd::ConnectionSettings::CM_WIFI);
    return settings.setIpAddress(QStringLiteral("127.0.0.1")) == Obd::ConnectionSettings::SC_OK
            && settings.setIpPort(QString::number(port)) == Obd::ConnectionSettings::SC_OK;
}

} // namespace VelomirTest
