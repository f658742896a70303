/*
 * Runs the checks of the adapter's connection settings over tables of input: first the static
 * check of a single field, then the message of a refusal, then whole settings through
 * fieldProblem() and isValid(). A slot ending in _data fills a table, and Qt Test calls the slot
 * of the same name without that ending once a row, which fetches its values by column name. The
 * two tables of whole settings share their first five columns and the helper that turns a row into
 * a ConnectionSettings. Each row builds its own object, so rows do not depend on one another.
 */
#include "harmattan/ConnectionSettings.h"

#include <QSet>
#include <QTest>

using Obd::ConnectionSettings;

// Lets the enum travel through the test tables, which hold their cells as meta-types. It stands at
// global scope, outside the namespaces, and ahead of the first addColumn and QFETCH of a Check.
Q_DECLARE_METATYPE(ConnectionSettings::Check)

namespace {

// The columns of a table of whole settings, one value a field, and the settings of the current row.
void addSettingsColumns()
{
    // Rows stream their values in this order, and each test adds its own result column after these
    // five. A new field here shifts the cells of both tables, so their rows must change with it.
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bluetoothAddress");
    QTest::addColumn<QString>("ipAddress");
    QTest::addColumn<QString>("port");
}

// QFETCH looks a value up by the variable's name in the row now running, so this works only when
// called from a test whose _data slot has called addSettingsColumns(). The variable names must
// match the column names exactly.
ConnectionSettings fetchSettings()
{
    QFETCH(int, method);
    QFETCH(QString, name);
    QFETCH(QString, bluetoothAddress);
    QFETCH(QString, ipAddress);
    QFETCH(QString, port);
    ConnectionSettings settings;
    // The rows use 0 for Bluetooth and 1 for Wi-Fi; other numbers appear only to try a method that
    // is neither.
    settings.connectionMethod = method;
    settings.bluetoothDeviceName = name;
    settings.bluetoothDeviceAddress = bluetoothAddress;
    settings.ipAddress = ipAddress;
    settings.ipPort = port;
    return settings;
}

} // namespace

class ConnectionSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void checksIpAddress_data();
    void checksIpAddress();
    void checksIpPort_data();
    void checksIpPort();
    void checksBluetoothDeviceAddress_data();
    void checksBluetoothDeviceAddress();
    void namesEveryRefusalApart();
    void refusalNamesTheFieldAndItsCause_data();
    void refusalNamesTheFieldAndItsCause();
    void isValidOnlyWhenComplete_data();
    void isValidOnlyWhenComplete();
};

void ConnectionSettingsTest::checksIpAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<ConnectionSettings::Check>("expected");

    // These constants keep the type Check, which the column demands; an int streamed in its place
    // would stop the test with a type mismatch.
    const auto ok = ConnectionSettings::SC_OK;
    const auto badIp = ConnectionSettings::SC_MALFORMED_IP_ADDRESS;
    const auto badHost = ConnectionSettings::SC_MALFORMED_HOST_NAME;
    const auto blank = ConnectionSettings::SC_BLANK_AROUND_ADDRESS;
    const auto tooLong = ConnectionSettings::SC_HOST_NAME_TOO_LONG;
    const auto labelTooLong = ConnectionSettings::SC_HOST_LABEL_TOO_LONG;

    QTest::newRow("usual adapter address") << "192.168.0.10" << ok;
    // This check judges form alone, so the all-zero address passes. That it means "not set" is
    // decided over whole settings, where isValid() refuses it.
    QTest::newRow("all zeros") << "0.0.0.0" << ok;
    QTest::newRow("all 255") << "255.255.255.255" << ok;
    QTest::newRow("empty") << "" << ConnectionSettings::SC_EMPTY_ADDRESS;
    QTest::newRow("octet 256") << "192.168.0.256" << badIp;
    QTest::newRow("three octets") << "192.168.0" << badIp;
    QTest::newRow("five octets") << "192.168.0.10.1" << badIp;
    QTest::newRow("trailing dot") << "192.168.0.10." << badIp;
    QTest::newRow("empty octet") << "192..0.10" << badIp;
    QTest::newRow("one number") << "3232235530" << badIp;
    QTest::newRow("leading zero read as octal") << "010.0.0.1" << badIp;
    QTest::newRow("two parts") << "127.1" << badIp;
    QTest::newRow("one hexadecimal number") << "0x7f000001" << badIp;
    QTest::newRow("hexadecimal parts") << "0x7f.0.0.0x1" << badIp;
    QTest::newRow("upper-case hexadecimal prefix") << "0X7F.0.0.1" << badIp;
    QTest::newRow("bare hexadecimal prefix") << "0x.0.0.1" << badIp;
    QTest::newRow("four-digit octet") << "1921.68.0.1" << badIp;
    QTest::newRow("host name") << "obd-adapter.local" << ok;
    QTest::newRow("single label") << "elm327" << ok;
    QTest::newRow("digits in labels") << "1e100.net" << ok;
    QTest::newRow("label of 63") << QString(63, QLatin1Char('a')) + ".lan" << ok;
    QTest::newRow("label of 64") << QString(64, QLatin1Char('a')) + ".lan" << labelTooLong;
    QTest::newRow("inner label of 64") << "obd." + QString(64, QLatin1Char('a')) + ".lan" << labelTooLong;
    // 63 letters and an underscore also make 64 characters, but the forbidden character is
    // reported ahead of the length.
    QTest::newRow("label of 64 with underscore") << QString(63, QLatin1Char('a')) + "_.lan" << badHost;
    // Three labels of 63 with their dots take 192 characters, so 61 more reach the limit of 253
    // and 62 pass it. No label is over 63, so the total length alone decides these two rows.
    const QString threeFullLabels = QString(63, QLatin1Char('a')) + "." + QString(63, QLatin1Char('b')) + "."
            + QString(63, QLatin1Char('c')) + ".";
    QTest::newRow("253 characters") << threeFullLabels + QString(61, QLatin1Char('d')) << ok;
    QTest::newRow("254 characters") << threeFullLabels + QString(62, QLatin1Char('d')) << tooLong;
    // The single label is over 63 as well; the length of the whole name is reported first.
    QTest::newRow("300 letters") << QString(300, QLatin1Char('a')) << tooLong;
    QTest::newRow("hyphen first") << "-adapter.lan" << badHost;
    QTest::newRow("hyphen last") << "adapter-.lan" << badHost;
    QTest::newRow("empty label") << "adapter..lan" << badHost;
    // A last label that reads as a number is refused, yet as a host name, because the text as a
    // whole is not numeric.
    QTest::newRow("numeric top label") << "adapter.10" << badHost;
    QTest::newRow("hexadecimal top label") << "adapter.0x10" << badHost;
    // The g ends any reading as a hexadecimal number, so this is an ordinary label.
    QTest::newRow("label beginning like hexadecimal") << "0xg.lan" << ok;
    QTest::newRow("space inside") << "obd adapter" << badHost;
    // A blank at either end has its own answer, ahead of any verdict on the form, since a user can
    // hardly see it. A blank alone counts as this too, not as an empty address.
    QTest::newRow("leading space") << " 192.168.0.10" << blank;
    QTest::newRow("trailing space") << "192.168.0.10 " << blank;
    QTest::newRow("trailing space after a host name") << "obd.lan " << blank;
    QTest::newRow("trailing tab") << "obd.lan\t" << blank;
    // A pattern closed with $ may match just before a final line feed, so this row holds the check
    // to the very end of the text.
    QTest::newRow("trailing line feed") << "192.168.0.10\n" << blank;
    QTest::newRow("blank alone") << " " << blank;
    QTest::newRow("underscore") << "obd_adapter" << badHost;
    QTest::newRow("port appended") << "192.168.0.10:35000" << badHost;
    QTest::newRow("IPv6") << "::1" << badHost;
    // The two escaped bytes form one letter in UTF-8; fromUtf8() makes them a single character
    // that is a letter but not an ASCII one.
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("ad\xc3\xa4pter") << badHost;
}

void ConnectionSettingsTest::checksIpAddress()
{
    QFETCH(QString, address);
    QFETCH(ConnectionSettings::Check, expected);
    QCOMPARE(ConnectionSettings::checkIpAddress(address), expected);
}

void ConnectionSettingsTest::checksIpPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<ConnectionSettings::Check>("expected");
    // What ipPortNumber() returns for the text: the port when the check accepts it, and 0 in each
    // refused row.
    QTest::addColumn<int>("number");

    const auto ok = ConnectionSettings::SC_OK;
    const auto range = ConnectionSettings::SC_PORT_OUT_OF_RANGE;
    const auto bad = ConnectionSettings::SC_MALFORMED_PORT;

    QTest::newRow("telnet") << "23" << ok << 23;
    QTest::newRow("lowest") << "1" << ok << 1;
    QTest::newRow("highest") << "65535" << ok << 65535;
    QTest::newRow("leading zero") << "023" << bad << 0;
    // The leading zero is reported ahead of the range, although 65536 would be too high as well.
    // Zeros alone, as in 000 below, count as the number zero and so as out of range.
    QTest::newRow("leading zero above range") << "065536" << bad << 0;
    QTest::newRow("zero") << "0" << range << 0;
    QTest::newRow("zeros") << "000" << range << 0;
    QTest::newRow("one past highest") << "65536" << range << 0;
    // Twenty digits overflow even a 64-bit integer. A failed conversion must still come out as out
    // of range, not as malformed, because the text is all digits.
    QTest::newRow("too long to fit an int") << "99999999999999999999" << range << 0;
    QTest::newRow("empty") << "" << ConnectionSettings::SC_EMPTY_PORT << 0;
    QTest::newRow("letters") << "telnet" << bad << 0;
    QTest::newRow("digits then letter") << "23a" << bad << 0;
    // A sign is not a digit, so this is malformed rather than below the range.
    QTest::newRow("negative") << "-1" << bad << 0;
    QTest::newRow("plus sign") << "+23" << bad << 0;
    QTest::newRow("surrounding space") << " 23 " << bad << 0;
    QTest::newRow("fraction") << "23.5" << bad << 0;
}

void ConnectionSettingsTest::checksIpPort()
{
    QFETCH(QString, port);
    QFETCH(ConnectionSettings::Check, expected);
    QFETCH(int, number);

    QCOMPARE(ConnectionSettings::checkIpPort(port), expected);
    ConnectionSettings settings;
    settings.ipPort = port;
    // The cast gives both sides the type int, since QCOMPARE wants the same type on each.
    QCOMPARE(static_cast<int>(settings.ipPortNumber()), number);
}

void ConnectionSettingsTest::checksBluetoothDeviceAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<ConnectionSettings::Check>("expected");

    const auto ok = ConnectionSettings::SC_OK;
    const auto bad = ConnectionSettings::SC_MALFORMED_BLUETOOTH_ADDRESS;

    QTest::newRow("upper case") << "00:1D:A5:68:98:8B" << ok;
    QTest::newRow("lower case") << "00:1d:a5:68:98:8b" << ok;
    QTest::newRow("all zeros") << "00:00:00:00:00:00" << ok;
    // Unlike the IP address and the port, an empty Bluetooth address has no answer of its own.
    QTest::newRow("empty") << "" << bad;
    QTest::newRow("five pairs") << "00:1D:A5:68:98" << bad;
    QTest::newRow("seven pairs") << "00:1D:A5:68:98:8B:01" << bad;
    QTest::newRow("dashes") << "00-1D-A5-68-98-8B" << bad;
    QTest::newRow("not hexadecimal") << "00:1D:A5:68:98:8G" << bad;
    // This has the right 17 characters, twelve hexadecimal digits and five colons, so only the
    // position of the first colon gives it away.
    QTest::newRow("colon shifted") << "001:D:A5:68:98:8B" << bad;
    QTest::newRow("no separators") << "001DA568988B" << bad;
}

void ConnectionSettingsTest::checksBluetoothDeviceAddress()
{
    QFETCH(QString, address);
    QFETCH(ConnectionSettings::Check, expected);
    QCOMPARE(ConnectionSettings::checkBluetoothDeviceAddress(address), expected);
}

void ConnectionSettingsTest::namesEveryRefusalApart()
{
    QCOMPARE(ConnectionSettings::checkMessage(ConnectionSettings::SC_OK), QString());
    QSet<QString> seen;
    // The loop relies on the refusals being numbered without gaps between these two. A refusal
    // added after the last one is not covered until the upper bound moves with it.
    for (int c = ConnectionSettings::SC_EMPTY_ADDRESS; c <= ConnectionSettings::SC_NO_BLUETOOTH_DEVICE; ++c) {
        const QString message = ConnectionSettings::checkMessage(static_cast<ConnectionSettings::Check>(c));
        // With no message to show, the number of the check tells which one failed.
        QVERIFY2(!message.isEmpty(), qPrintable(QString::number(c)));
        QVERIFY2(!seen.contains(message), qPrintable(message));
        seen.insert(message);
    }
}

void ConnectionSettingsTest::refusalNamesTheFieldAndItsCause_data()
{
    addSettingsColumns();
    QTest::addColumn<QString>("problem");

    const QString device = QStringLiteral("00:1D:A5:68:98:8B");
    const QString zeros = QStringLiteral("00:00:00:00:00:00");
    // The expected texts hold the field's label and the whole sentence, so a change of wording or
    // label must be repeated here.
    const QString noDevice = QStringLiteral("Device: Search for the adapter and choose it");
    const QString enterAddress = QStringLiteral("IP address: Enter the adapter's IP address or host name");
    const QString enterPort = QStringLiteral("Port: Enter the adapter's port");
    const QString blank = QStringLiteral("IP address: The address must not begin or end with a blank");

    QTest::newRow("bluetooth defaults") << 0 << "None" << zeros << "0.0.0.0"
                                        << "0" << noDevice;
    QTest::newRow("bluetooth name still None") << 0 << "None" << device << "0.0.0.0"
                                               << "0" << noDevice;
    QTest::newRow("bluetooth address zeros") << 0 << "OBDII" << zeros << "0.0.0.0"
                                             << "0" << noDevice;
    QTest::newRow("bluetooth address malformed") << 0 << "OBDII"
                                                 << "00:1D"
                                                 << "0.0.0.0"
                                                 << "0" << noDevice;
    // The IP address and port still have their unset values, yet nothing is reported: only the
    // fields of the chosen method are judged. The complete Wi-Fi row shows the same for the
    // Bluetooth fields.
    QTest::newRow("bluetooth chosen") << 0 << "OBDII" << device << "0.0.0.0"
                                      << "0"
                                      << "";
    QTest::newRow("wifi complete") << 1 << "None" << zeros << "192.168.0.10"
                                   << "23"
                                   << "";
    // Address and port are both unset, but one problem is given at a time, the address first.
    QTest::newRow("wifi defaults") << 1 << "None" << zeros << "0.0.0.0"
                                   << "0" << enterAddress;
    QTest::newRow("wifi address emptied") << 1 << "None" << zeros << ""
                                          << "23" << enterAddress;
    QTest::newRow("wifi port default") << 1 << "None" << zeros << "192.168.0.10"
                                       << "0" << enterPort;
    QTest::newRow("wifi port emptied") << 1 << "None" << zeros << "192.168.0.10"
                                       << "" << enterPort;
    // Only an empty port or the exact text 0 counts as not entered. 00 is taken as something typed
    // and gets the message about the range.
    QTest::newRow("wifi port zeros") << 1 << "None" << zeros << "192.168.0.10"
                                     << "00"
                                     << "Port: The port must lie between 1 and 65535";
    QTest::newRow("wifi trailing blank") << 1 << "None" << zeros << "192.168.0.10 "
                                         << "23" << blank;
    QTest::newRow("wifi leading blank") << 1 << "None" << zeros << " obd.lan"
                                        << "23" << blank;
    // With the blank the text is no longer the unset address, so the blank is named instead of
    // asking for an address.
    QTest::newRow("wifi blank around the default") << 1 << "None" << zeros << "0.0.0.0 "
                                                   << "23" << blank;
    QTest::newRow("wifi host name of 300 letters") << 1 << "None" << zeros << QString(300, QLatin1Char('a')) << "23"
                                                   << "IP address: A host name has at most 253 characters";
    QTest::newRow("wifi label of 64") << 1 << "None" << zeros << QString(64, QLatin1Char('a')) + ".lan"
                                      << "23"
                                      << "IP address: Each part of a host name between dots has at most 63 characters";
    QTest::newRow("wifi space inside")
            << 1 << "None" << zeros << "obd lan"
            << "23"
            << "IP address: A host name is made of letters, digits and hyphens in parts separated by dots";
    // An unknown method has no fields to complain about, so the problem is empty. An empty problem
    // therefore does not prove the settings valid; isValid() refuses this method.
    QTest::newRow("method 2") << 2 << "None" << zeros << "0.0.0.0"
                              << "0"
                              << "";
}

void ConnectionSettingsTest::refusalNamesTheFieldAndItsCause()
{
    QFETCH(QString, problem);
    QCOMPARE(fetchSettings().fieldProblem(), problem);
}

void ConnectionSettingsTest::isValidOnlyWhenComplete_data()
{
    addSettingsColumns();
    QTest::addColumn<bool>("valid");

    const QString device = QStringLiteral("00:1D:A5:68:98:8B");
    const QString zeros = QStringLiteral("00:00:00:00:00:00");

    QTest::newRow("defaults") << 0 << "None" << zeros << "0.0.0.0"
                              << "0" << false;
    QTest::newRow("bluetooth chosen") << 0 << "OBDII" << device << "0.0.0.0"
                                      << "0" << true;
    // Only the name None marks a device as not chosen. An empty name passes as long as the address
    // is a proper one.
    QTest::newRow("bluetooth empty name counts") << 0 << "" << device << "0.0.0.0"
                                                 << "0" << true;
    QTest::newRow("bluetooth name still None") << 0 << "None" << device << "0.0.0.0"
                                               << "0" << false;
    QTest::newRow("bluetooth address zeros") << 0 << "OBDII" << zeros << "0.0.0.0"
                                             << "0" << false;
    QTest::newRow("bluetooth address malformed") << 0 << "OBDII"
                                                 << "00:1D"
                                                 << "0.0.0.0"
                                                 << "0" << false;
    QTest::newRow("wifi complete") << 1 << "None" << zeros << "192.168.0.10"
                                   << "23" << true;
    QTest::newRow("wifi host name") << 1 << "None" << zeros << "obd.lan"
                                    << "35000" << true;
    QTest::newRow("wifi port zero") << 1 << "None" << zeros << "192.168.0.10"
                                    << "0" << false;
    QTest::newRow("wifi address unset") << 1 << "None" << zeros << "0.0.0.0"
                                        << "23" << false;
    QTest::newRow("wifi address empty") << 1 << "None" << zeros << ""
                                        << "23" << false;
    QTest::newRow("wifi port letters") << 1 << "None" << zeros << "192.168.0.10"
                                       << "abc" << false;
    QTest::newRow("wifi port out of range") << 1 << "None" << zeros << "192.168.0.10"
                                            << "65536" << false;
    // Both the Bluetooth and the Wi-Fi fields are complete here and in the next row, so the method
    // alone makes the settings invalid.
    QTest::newRow("method 2") << 2 << "OBDII" << device << "192.168.0.10"
                              << "23" << false;
    QTest::newRow("method -1") << -1 << "OBDII" << device << "192.168.0.10"
                               << "23" << false;
}

void ConnectionSettingsTest::isValidOnlyWhenComplete()
{
    QFETCH(bool, valid);
    QCOMPARE(fetchSettings().isValid(), valid);
}

// Runs the tests under a QCoreApplication, with no GUI or display. The .moc include below brings
// in the meta-object code that a Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(ConnectionSettingsTest)
#include "ConnectionSettingsTest.moc"
