#pragma once

#include <QString>
#include <QtGlobal>

namespace Obd {

// The connection settings as plain values. The settings model hands out a copy of its current values in this
// form: the connection attempt takes one on the GUI thread when it starts and reads only that copy on the pool
// thread, so a setter running meanwhile on the GUI thread never races the attempt. A copy has no owner thread
// and no lock.
//
// The checks say whether a text may be stored as the adapter's address or port. They are strict where the
// link would otherwise go somewhere the user did not mean: the resolver reads numbers in forms other than the
// dotted quad (a leading zero as octal, "010.0.0.1" is 8.0.0.1; 0x as hexadecimal, "0x7f.0.0.0x1" is
// 127.0.0.1; fewer than four parts, "127.1" is 127.0.0.1), so those are refused instead.
struct ConnectionSettings
{
    enum ConnectionMethod { CM_BLUETOOTH = 0, CM_WIFI = 1 };

    enum Check {
        SC_OK = 0,
        SC_EMPTY_ADDRESS,
        SC_BLANK_AROUND_ADDRESS,
        SC_MALFORMED_IP_ADDRESS,
        SC_MALFORMED_HOST_NAME,
        SC_HOST_NAME_TOO_LONG,
        SC_HOST_LABEL_TOO_LONG,
        SC_EMPTY_PORT,
        SC_MALFORMED_PORT,
        SC_PORT_OUT_OF_RANGE,
        SC_MALFORMED_BLUETOOTH_ADDRESS,
        SC_NO_BLUETOOTH_DEVICE
    };

    // The values before anything is stored. They double as "not chosen yet": isValid() refuses each of them.
    static constexpr const char *DEFAULT_BLUETOOTH_DEVICE_NAME = "None";
    static constexpr const char *DEFAULT_BLUETOOTH_DEVICE_ADDRESS = "00:00:00:00:00:00";
    static constexpr const char *DEFAULT_IP_ADDRESS = "0.0.0.0";
    static constexpr const char *DEFAULT_IP_PORT = "0";

    // An IPv4 address in dotted form (four decimal numbers 0-255 without leading zeros) or a host name
    // (dot-separated labels of letters, digits and inner hyphens, at most 63 characters each and 253 in all, the
    // last label not a number). A text whose every part is a number to the resolver (decimal, or hexadecimal
    // with 0x) is judged as an IPv4 address. A blank at either end, a name over 253 characters and a label
    // over 63 each have a result of their own, so the text for the user names that cause.
    static Check checkIpAddress(const QString &address);
    // Decimal digits only without leading zeros, value 1 to 65535.
    static Check checkIpPort(const QString &port);
    // The address and port fields as the Settings page reports them and the refusal of a connection too: the
    // checks above, except that the default text reads as not entered (SC_EMPTY_ADDRESS, SC_EMPTY_PORT)
    // whether it was typed or never changed. "0.0.0.0" and "0" are the placeholders of an empty store, not an
    // adapter's address, and the store keeps nothing that tells a typed one from the untouched one.
    static Check checkIpAddressField(const QString &address);
    static Check checkIpPortField(const QString &port);
    // Six pairs of hexadecimal digits separated by colons, either case.
    static Check checkBluetoothDeviceAddress(const QString &address);
    // What to tell the user about a refused entry; empty for SC_OK.
    static QString checkMessage(Check check);

    // Complete enough to open a connection: Bluetooth with a chosen device (name other than "None", a
    // well-formed address other than all zeros), or Wi-Fi with a well-formed address other than "0.0.0.0" and a
    // port in range; that is, fieldProblem() is empty. Any other method is not.
    bool isValid() const;
    // What keeps the settings of the chosen method from opening a connection, naming the field as the Settings
    // page labels it, then the reason: "Device: " when no Bluetooth device was chosen, "IP address: " or
    // "Port: " with what that field's own check says for Wi-Fi. Empty when they are valid, and for a method
    // that is neither.
    QString fieldProblem() const;
    // The port as a number; 0 when the text is not a port in range.
    quint16 ipPortNumber() const;

    int connectionMethod = CM_BLUETOOTH;
    QString bluetoothDeviceName = QString::fromLatin1(DEFAULT_BLUETOOTH_DEVICE_NAME);
    QString bluetoothDeviceAddress = QString::fromLatin1(DEFAULT_BLUETOOTH_DEVICE_ADDRESS);
    QString ipAddress = QString::fromLatin1(DEFAULT_IP_ADDRESS);
    QString ipPort = QString::fromLatin1(DEFAULT_IP_PORT);
};

} // namespace Obd
