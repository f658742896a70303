/*
 * Checks how a settings model loads its values from a QSettings store, which entries it accepts or
 * refuses, and what it writes back and signals. Several tests name a setting by a Field value,
 * which keyOf, set, get and spyOn turn into store key, setter, getter and change signal, so one
 * test body serves many settings. The store has to be isolated before anything clears or fills it,
 * and it is emptied together with the captured trace before each row, so a row can compare the
 * whole store and count its own warnings. A restart is played by building a second model on the
 * same store.
 */
#include "harmattan/SettingsModel.h"
#include "libobd/LogLevel.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/support/TraceCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Obd::ConnectionSettings;
using Obd::SettingsModel;
using VelomirTest::fillStore;
using VelomirTest::IsolatedSettings;
using VelomirTest::storeContents;
using VelomirTest::TraceCapture;
using namespace VelomirTest::StoreKeys;

// Lets the enum travel in a QVariant, which addColumn and QFETCH need for the "reason" columns.
// The macro has to stand outside any namespace and ahead of its first use.
Q_DECLARE_METATYPE(ConnectionSettings::Check)

namespace {

const QString DEVICE = QStringLiteral("00:1D:A5:68:98:8B");

// One field of the model: its store key, its setter, its getter and its change signal.
enum Field { F_METHOD, F_NAME, F_ADDRESS, F_IP, F_PORT };

QString keyOf(Field field)
{
    // The enumerator is the index, so this order must follow Field: F_IP is 3 and picks KEY_IP.
    // Reordering one list alone would pair a setter with another setting's key.
    const QString keys[] = { KEY_METHOD, KEY_NAME, KEY_ADDRESS, KEY_IP, KEY_PORT };
    return keys[field];
}

// The method and name setters give no verdict here, so SC_OK stands in for them; the other three
// hand on the model's own result.
ConnectionSettings::Check set(SettingsModel &model, Field field, const QVariant &value)
{
    switch (field) {
    case F_METHOD:
        model.setConnectionMethod(value.toInt());
        return ConnectionSettings::SC_OK;
    case F_NAME:
        model.setBluetoothDeviceName(value.toString());
        return ConnectionSettings::SC_OK;
    case F_ADDRESS:
        return model.setBluetoothDeviceAddress(value.toString());
    case F_IP:
        return model.setIpAddress(value.toString());
    case F_PORT:
        return model.setIpPort(value.toString());
    }
    // Reached only by a value outside the enum. With no default label, compilers that warn about
    // switches can point out a new Field not handled above.
    return ConnectionSettings::SC_OK;
}

QVariant get(const SettingsModel &model, Field field)
{
    switch (field) {
    case F_METHOD:
        return model.connectionMethod();
    case F_NAME:
        return model.bluetoothDeviceName();
    case F_ADDRESS:
        return model.bluetoothDeviceAddress();
    case F_IP:
        return model.ipAddress();
    case F_PORT:
        return model.ipPort();
    }
    return QVariant();
}

// QSignalSpy can be neither copied nor moved, hence the pointer. It counts from its construction
// on, so callers create it right before the change they want counted. A value outside the enum
// gives null, which the callers do not test for.
std::unique_ptr<QSignalSpy> spyOn(SettingsModel &model, Field field)
{
    switch (field) {
    case F_METHOD:
        return std::make_unique<QSignalSpy>(&model, &SettingsModel::connectionMethodChanged);
    case F_NAME:
        return std::make_unique<QSignalSpy>(&model, &SettingsModel::bluetoothDeviceNameChanged);
    case F_ADDRESS:
        return std::make_unique<QSignalSpy>(&model, &SettingsModel::bluetoothDeviceAddressChanged);
    case F_IP:
        return std::make_unique<QSignalSpy>(&model, &SettingsModel::ipAddressChanged);
    case F_PORT:
        return std::make_unique<QSignalSpy>(&model, &SettingsModel::ipPortChanged);
    }
    return nullptr;
}

// Reads the file itself instead of asking QSettings, whose answer could come from values held in
// memory. A file that cannot be opened gives an empty list, so a search for an expected line fails
// there.
QStringList fileLines()
{
    QFile file(QSettings().fileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringList();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// One stored state and what the model must make of it: the method, then name, address, IP address and port.
void addLoadRow(const char *row, const QVariantMap &stored, int method, const QStringList &texts, bool valid,
                int warnings)
{
    // QTest matches streamed values to columns by position and type, so this order must follow the
    // addColumn calls in loadsTheStore_data.
    QTest::newRow(row) << stored << method << texts << valid << warnings;
}

} // namespace

// Qt Test runs initTestCase once and init before each test function and each data row; a slot
// ending in _data supplies the rows for the slot of the same name.
class SettingsModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstStartHasDefaultsAndWritesNothing();
    void loadsTheStore_data();
    void loadsTheStore();
    void settersWriteAtOnceAndSurviveARestart_data();
    void settersWriteAtOnceAndSurviveARestart();
    void settingTheSameValueStillWritesAndSignals_data();
    void settingTheSameValueStillWritesAndSignals();
    void refusedValuesChangeNothing_data();
    void refusedValuesChangeNothing();
    void refusedEntriesAreKeptButNeverStored_data();
    void refusedEntriesAreKeptButNeverStored();
    void unwritableStoreIsReportedUntilAWriteSucceeds();
    void methodOutsideTheTableIsStoredButNotValidAndDroppedOnLoad();
    void snapshotIsACopyOfTheCurrentValues();

private:
    IsolatedSettings m_store;
};

void SettingsModelTest::initTestCase()
{
    // This has to succeed before init first runs, because init clears whatever store QSettings
    // points to. When initTestCase fails, Qt Test runs none of the test functions, so that
    // clearing does not happen.
    QVERIFY2(m_store.isolate(), qPrintable(IsolatedSettings::storeFile()));
    const QString file = IsolatedSettings::storeFile();
    QVERIFY2(file.contains(QStringLiteral("Vantrel")), qPrintable(file));
    TraceCapture::instance();
}

void SettingsModelTest::init()
{
    // A key left by an earlier row would upset the tests that compare the whole store, and a
    // leftover warning would be counted against the wrong row.
    QSettings().clear();
    TraceCapture::instance().clear();
}

void SettingsModelTest::firstStartHasDefaultsAndWritesNothing()
{
    SettingsModel model;
    QCOMPARE(model.connectionMethod(), 0);
    QCOMPARE(model.bluetoothDeviceName(), QStringLiteral("None"));
    QCOMPARE(model.bluetoothDeviceAddress(), QStringLiteral("00:00:00:00:00:00"));
    QCOMPARE(model.ipAddress(), QStringLiteral("0.0.0.0"));
    QCOMPARE(model.ipPort(), QStringLiteral("0"));
    QVERIFY(!model.isValid());
    // Defaults live in the model alone. Were they written on construction, a later start could not
    // tell them from values the user had chosen.
    QVERIFY(storeContents().isEmpty());
}

// Three outcomes are covered: values taken as stored, a method outside 0 and 1 dropped without a
// warning, and a refused text dropped with exactly one warning.
void SettingsModelTest::loadsTheStore_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("method");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("warnings");

    const QString zeros = QStringLiteral("00:00:00:00:00:00");
    const QString ip = QStringLiteral("192.168.0.10");
    const auto wifi = [](const QVariant &address, const QVariant &port) {
        return QVariantMap { { KEY_METHOD, 1 }, { KEY_IP, address }, { KEY_PORT, port } };
    };

    addLoadRow("wifi complete", wifi(ip, "23"), 1, { "None", zeros, ip, "23" }, true, 0);
    // Port 0 loads without a warning yet leaves the settings invalid, whereas setIpPort refuses
    // the same text as out of range.
    addLoadRow("wifi with port 0", wifi(ip, "0"), 1, { "None", zeros, ip, "0" }, false, 0);
    addLoadRow("wifi host name", wifi("obd.lan", "35000"), 1, { "None", zeros, "obd.lan", "35000" }, true, 0);
    addLoadRow("method 2 keeps 0", { { KEY_METHOD, 2 } }, 0, { "None", zeros, "0.0.0.0", "0" }, false, 0);
    addLoadRow("method -1 keeps 0", { { KEY_METHOD, -1 } }, 0, { "None", zeros, "0.0.0.0", "0" }, false, 0);
    addLoadRow("method text keeps 0", { { KEY_METHOD, "wifi" } }, 0, { "None", zeros, "0.0.0.0", "0" }, false, 0);
    addLoadRow("bluetooth complete", { { KEY_METHOD, 0 }, { KEY_NAME, "OBDII" }, { KEY_ADDRESS, DEVICE } }, 0,
               { "OBDII", DEVICE, "0.0.0.0", "0" }, true, 0);
    // The address is taken, but the name keeps its default "None", and that alone makes the
    // settings invalid: the next row differs just by storing an empty name and is valid.
    addLoadRow("bluetooth address but name None", { { KEY_ADDRESS, DEVICE } }, 0, { "None", DEVICE, "0.0.0.0", "0" },
               false, 0);
    addLoadRow("empty name is taken", { { KEY_NAME, "" }, { KEY_ADDRESS, DEVICE } }, 0, { "", DEVICE, "0.0.0.0", "0" },
               true, 0);
    addLoadRow("malformed address ignored", wifi("192.168.0", "23"), 1, { "None", zeros, "0.0.0.0", "23" }, false, 1);
    addLoadRow("empty address ignored", wifi("", "23"), 1, { "None", zeros, "0.0.0.0", "23" }, false, 1);
    addLoadRow("port out of range ignored", wifi(ip, "70000"), 1, { "None", zeros, ip, "0" }, false, 1);
    addLoadRow("port of letters ignored", wifi(ip, "abc"), 1, { "None", zeros, ip, "0" }, false, 1);
    // Written by a build that took leading zeros.
    addLoadRow("port with leading zero ignored", wifi(ip, "023"), 1, { "None", zeros, ip, "0" }, false, 1);
    addLoadRow("hexadecimal address ignored", wifi("0x7f.0.0.0x1", "23"), 1, { "None", zeros, "0.0.0.0", "23" }, false,
               1);
    addLoadRow("malformed bluetooth address ignored", { { KEY_NAME, "OBDII" }, { KEY_ADDRESS, "00:1D:A5" } }, 0,
               { "OBDII", zeros, "0.0.0.0", "0" }, false, 1);
}

void SettingsModelTest::loadsTheStore()
{
    QFETCH(QVariantMap, stored);
    QFETCH(int, method);
    QFETCH(QStringList, texts);
    QFETCH(bool, valid);
    QFETCH(int, warnings);

    fillStore(stored);
    // Read back through the store instead of reusing the row's map, so that both sides of the last
    // comparison have been through the same conversion.
    const QVariantMap before = storeContents();

    SettingsModel model;
    QCOMPARE(model.connectionMethod(), method);
    QCOMPARE(model.bluetoothDeviceName(), texts.at(0));
    QCOMPARE(model.bluetoothDeviceAddress(), texts.at(1));
    QCOMPARE(model.ipAddress(), texts.at(2));
    QCOMPARE(model.ipPort(), texts.at(3));
    QCOMPARE(model.isValid(), valid);
    QCOMPARE(static_cast<int>(TraceCapture::instance().messages(Obd::LL_WARN).size()), warnings);
    // Loading does not repair the store: with "70000" stored the model shows port "0", but the
    // entry itself stays as it was.
    QCOMPARE(storeContents(), before);
}

void SettingsModelTest::settersWriteAtOnceAndSurviveARestart_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");

    // Field is not declared as a metatype, so the column carries an int and the test body casts it
    // back.
    QTest::newRow("method wifi") << int(F_METHOD) << QVariant(1);
    QTest::newRow("device name") << int(F_NAME) << QVariant("OBDII");
    QTest::newRow("empty device name") << int(F_NAME) << QVariant("");
    QTest::newRow("device address") << int(F_ADDRESS) << QVariant(DEVICE);
    QTest::newRow("ip address") << int(F_IP) << QVariant("192.168.0.10");
    QTest::newRow("host name") << int(F_IP) << QVariant("obd-adapter.lan");
    // The two ends of the accepted range; their neighbours 0 and 65536 appear among the refused
    // entries.
    QTest::newRow("lowest port") << int(F_PORT) << QVariant("1");
    QTest::newRow("highest port") << int(F_PORT) << QVariant("65535");
}

void SettingsModelTest::settersWriteAtOnceAndSurviveARestart()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    const Field f = static_cast<Field>(field);

    SettingsModel model;
    auto spy = spyOn(model, f);
    QCOMPARE(set(model, f, value), ConnectionSettings::SC_OK);
    QCOMPARE(spy->count(), 1);
    QCOMPARE(get(model, f), value);
    // Written before the setter returned, as exactly that one key.
    const QSettings store;
    QCOMPARE(store.allKeys(), QStringList { keyOf(f) });
    QCOMPARE(store.value(keyOf(f)).toString(), value.toString());
    // On disk, not only in this process's cache of the store.
    const QString line = keyOf(f).section(QLatin1Char('/'), 1) + QLatin1Char('=') + value.toString();
    QVERIFY2(fileLines().contains(line), qPrintable(line));

    // The first model is still alive, so the value must come from the setter's own write and not
    // from something saved on destruction.
    const SettingsModel restarted;
    QCOMPARE(get(restarted, f), value);
}

void SettingsModelTest::settingTheSameValueStillWritesAndSignals_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("method") << int(F_METHOD) << QVariant(0);
    QTest::newRow("device name") << int(F_NAME) << QVariant("None");
    QTest::newRow("device address") << int(F_ADDRESS) << QVariant("00:00:00:00:00:00");
    QTest::newRow("ip address") << int(F_IP) << QVariant("0.0.0.0");
    // The other rows repeat the defaults. The default port "0" would be refused by the setter, so
    // this row uses an accepted one, which the body's first set call makes current.
    QTest::newRow("port") << int(F_PORT) << QVariant("23");
}

void SettingsModelTest::settingTheSameValueStillWritesAndSignals()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    const Field f = static_cast<Field>(field);

    SettingsModel model;
    QCOMPARE(set(model, f, value), ConnectionSettings::SC_OK);
    // Removing the key behind the model's back exposes a skipped write: a setter that returned
    // early on an equal value would leave the key absent.
    QSettings().remove(keyOf(f));
    // Created after the first set call, so the single signal counted below belongs to the repeated
    // one.
    auto spy = spyOn(model, f);

    QCOMPARE(set(model, f, value), ConnectionSettings::SC_OK);
    QCOMPARE(spy->count(), 1);
    QCOMPARE(QSettings().value(keyOf(f)).toString(), value.toString());
}

// The rows hold Bluetooth addresses, which are turned away outright with the old one staying in
// force. A refused IP address or port behaves differently, see
// refusedEntriesAreKeptButNeverStored.
void SettingsModelTest::refusedValuesChangeNothing_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<ConnectionSettings::Check>("reason");

    QTest::newRow("short bluetooth address")
            << int(F_ADDRESS) << "00:1D:A5" << ConnectionSettings::SC_MALFORMED_BLUETOOTH_ADDRESS;
    QTest::newRow("bluetooth address with dashes")
            << int(F_ADDRESS) << "00-1D-A5-68-98-8B" << ConnectionSettings::SC_MALFORMED_BLUETOOTH_ADDRESS;
}

void SettingsModelTest::refusedValuesChangeNothing()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(ConnectionSettings::Check, reason);
    const Field f = static_cast<Field>(field);

    // A real device address is stored so that "unchanged" can be told from "reset to zeros".
    // Method 1 with a complete address and port makes the model valid from the start, and it must
    // still be so at the end.
    fillStore({ { KEY_METHOD, 1 }, { KEY_IP, "192.168.0.10" }, { KEY_PORT, "23" }, { KEY_ADDRESS, DEVICE } });
    const QVariantMap before = storeContents();
    SettingsModel model;
    const QVariant old = get(model, f);
    auto spy = spyOn(model, f);

    QCOMPARE(set(model, f, value), reason);
    QVERIFY(!ConnectionSettings::checkMessage(reason).isEmpty());
    QCOMPARE(get(model, f), old);
    QCOMPARE(spy->count(), 0);
    QCOMPARE(storeContents(), before);
    QVERIFY(model.isValid());
}

void SettingsModelTest::refusedEntriesAreKeptButNeverStored_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<ConnectionSettings::Check>("reason");

    QTest::newRow("empty address") << int(F_IP) << "" << ConnectionSettings::SC_EMPTY_ADDRESS;
    QTest::newRow("partial address") << int(F_IP) << "192.168." << ConnectionSettings::SC_MALFORMED_IP_ADDRESS;
    QTest::newRow("octal address") << int(F_IP) << "010.0.0.1" << ConnectionSettings::SC_MALFORMED_IP_ADDRESS;
    QTest::newRow("hexadecimal address") << int(F_IP) << "0x7f000001" << ConnectionSettings::SC_MALFORMED_IP_ADDRESS;
    QTest::newRow("address with trailing space")
            << int(F_IP) << "192.168.0.10 " << ConnectionSettings::SC_BLANK_AROUND_ADDRESS;
    QTest::newRow("host name with space") << int(F_IP) << "obd lan" << ConnectionSettings::SC_MALFORMED_HOST_NAME;
    // One label of 300 letters breaks the label limit too, so this row also fixes which reason
    // wins: the length of the whole name.
    QTest::newRow("host name of 300 letters")
            << int(F_IP) << QString(300, QLatin1Char('a')) << ConnectionSettings::SC_HOST_NAME_TOO_LONG;
    // At 68 characters the whole name is short enough, which leaves the label of 64, one above the
    // DNS limit of 63, as the reason.
    QTest::newRow("host name label of 64 letters")
            << int(F_IP) << QString(64, QLatin1Char('a')) + ".lan" << ConnectionSettings::SC_HOST_LABEL_TOO_LONG;
    QTest::newRow("empty port") << int(F_PORT) << "" << ConnectionSettings::SC_EMPTY_PORT;
    QTest::newRow("port 0") << int(F_PORT) << "0" << ConnectionSettings::SC_PORT_OUT_OF_RANGE;
    QTest::newRow("port 65536") << int(F_PORT) << "65536" << ConnectionSettings::SC_PORT_OUT_OF_RANGE;
    QTest::newRow("port 99999") << int(F_PORT) << "99999" << ConnectionSettings::SC_PORT_OUT_OF_RANGE;
    // The number 23 would be in range; it is the spelling that is refused, so the reason is a
    // malformed port.
    QTest::newRow("port with leading zero") << int(F_PORT) << "023" << ConnectionSettings::SC_MALFORMED_PORT;
    QTest::newRow("port with letter") << int(F_PORT) << "23a" << ConnectionSettings::SC_MALFORMED_PORT;
}

void SettingsModelTest::refusedEntriesAreKeptButNeverStored()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(ConnectionSettings::Check, reason);
    const Field f = static_cast<Field>(field);

    fillStore({ { KEY_METHOD, 1 }, { KEY_IP, "192.168.0.10" }, { KEY_PORT, "23" } });
    QVariantMap expected = storeContents();
    // A refused entry removes the setting's earlier value from the store and leaves the other keys
    // alone.
    expected.remove(keyOf(f));
    SettingsModel model;
    QVERIFY(model.isValid());
    auto spy = spyOn(model, f);

    QCOMPARE(set(model, f, value), reason);

    // The field's text is the setting; the earlier address is not kept in its place, here or in the store.
    QCOMPARE(get(model, f).toString(), value);
    // The signal comes despite the refusal, because the value the getter returns has changed.
    QCOMPARE(spy->count(), 1);
    QVERIFY(!model.isValid());
    QCOMPARE(storeContents(), expected);
    QVERIFY(!fileLines().join(QLatin1Char('\n')).contains(keyOf(f).section(QLatin1Char('/'), 1)));
    QVERIFY(!model.storeFailed());

    // With the key gone, the new model starts from the default. No warning may appear: one would
    // mean that the refused text had reached the store and been rejected on loading.
    const SettingsModel restarted;
    QCOMPARE(get(restarted, f).toString(), f == F_IP ? QStringLiteral("0.0.0.0") : QStringLiteral("0"));
    QVERIFY(TraceCapture::instance().messages(Obd::LL_WARN).empty());
}

// storeStatusChanged marks a change of state, not a failed write: the first failure raises it, the
// second leaves the count at 1, and the first success brings it to 2.
void SettingsModelTest::unwritableStoreIsReportedUntilAWriteSucceeds()
{
    QVERIFY(IsolatedSettings::makeUnwritable());
    SettingsModel model;
    QSignalSpy status(&model, &SettingsModel::storeStatusChanged);

    QCOMPARE(model.setIpAddress(QStringLiteral("192.168.0.10")), ConnectionSettings::SC_OK);
    QVERIFY(model.storeFailed());
    QCOMPARE(status.count(), 1);
    // The value holds for the running program even though it could not be saved.
    QCOMPARE(model.ipAddress(), QStringLiteral("192.168.0.10"));
    QCOMPARE(static_cast<int>(TraceCapture::instance().messages(Obd::LL_WARN).size()), 1);
    model.setConnectionMethod(1);
    QCOMPARE(status.count(), 1);

    QVERIFY(IsolatedSettings::makeWritable());
    model.setIpPort(QStringLiteral("23"));
    QVERIFY(!model.storeFailed());
    QCOMPARE(status.count(), 2);
}

// Setter and loader differ on purpose here: setting 2 is stored and signalled but makes the model
// invalid, while loading 2 falls back to 0. The inner block ends the first model before the second
// one reads the store.
void SettingsModelTest::methodOutsideTheTableIsStoredButNotValidAndDroppedOnLoad()
{
    {
        SettingsModel model;
        model.setIpAddress(QStringLiteral("192.168.0.10"));
        model.setIpPort(QStringLiteral("23"));
        model.setConnectionMethod(1);
        QVERIFY(model.isValid());

        QSignalSpy spy(&model, &SettingsModel::connectionMethodChanged);
        model.setConnectionMethod(2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(model.connectionMethod(), 2);
        QCOMPARE(QSettings().value(KEY_METHOD).toInt(), 2);
        QVERIFY(!model.isValid());
    }
    const SettingsModel restarted;
    QCOMPARE(restarted.connectionMethod(), 0);
}

void SettingsModelTest::snapshotIsACopyOfTheCurrentValues()
{
    SettingsModel model;
    model.setConnectionMethod(1);
    model.setIpAddress(QStringLiteral("192.168.0.10"));
    model.setIpPort(QStringLiteral("35000"));

    const ConnectionSettings taken = model.snapshot();
    model.setIpAddress(QStringLiteral("10.0.0.1"));
    model.setConnectionMethod(0);

    QCOMPARE(taken.connectionMethod, 1);
    QCOMPARE(taken.ipAddress, QStringLiteral("192.168.0.10"));
    // The port is kept as text and converted on request; 35000 lies above 32767, so a signed
    // 16-bit type could not hold it.
    QCOMPARE(taken.ipPortNumber(), quint16(35000));
    QVERIFY(taken.isValid());
    QCOMPARE(model.snapshot().ipAddress, QStringLiteral("10.0.0.1"));
    // Back on method 0 the device name is still the default "None", so the complete IP settings no
    // longer count.
    QVERIFY(!model.isValid());
}

// Runs with a QCoreApplication and so needs no display. The .moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SettingsModelTest)
#include "SettingsModelTest.moc"
