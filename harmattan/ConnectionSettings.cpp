#include "harmattan/ConnectionSettings.h"

#include <QStringList>

namespace Obd {

namespace {

constexpr int MAX_PORT = 65535;
// RFC 1035: 63 octets per label, 255 octets on the wire, which leaves 253 characters of dotted text.
constexpr int MAX_LABEL_LENGTH = 63;
constexpr int MAX_HOST_NAME_LENGTH = 253;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isAllDigits(const QString &text)
{
    for (const QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// The resolver (inet_aton, which getaddrinfo tries before it asks the name service) reads a text as an IPv4
// address whenever each of its dot-separated parts is a number, and it takes more than the dotted quad:
//
//     010.0.0.1       a part with a leading 0 is octal               8.0.0.1
//     0x7f.0.0.0x1    a part with 0x or 0X is hexadecimal            127.0.0.1
//     0x7f000001      fewer than four parts: the last one fills      127.0.0.1
//     127.1           the remaining low bytes                        127.0.0.1
//
// So a part in any of these forms makes the text a number to the resolver; only the plain dotted quad of
// checkDottedQuad() is taken as one, every other numeric form is refused.
bool isResolverNumber(const QString &part)
{
    if (part.size() >= 2 && part.at(0) == QLatin1Char('0')
        && (part.at(1) == QLatin1Char('x') || part.at(1) == QLatin1Char('X'))) {
        for (int i = 2; i < part.size(); ++i) {
            if (!isHexDigit(part.at(i)))
                return false;
        }
        return true;
    }
    return !part.isEmpty() && isAllDigits(part);
}

// Every part a number to the resolver, or empty (a stray dot in a number is a malformed address, not a name).
bool isNumericForm(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        if (!part.isEmpty() && !isResolverNumber(part))
            return false;
    }
    return true;
}

ConnectionSettings::Check checkDottedQuad(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return ConnectionSettings::SC_MALFORMED_IP_ADDRESS;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3 || !isAllDigits(part))
            return ConnectionSettings::SC_MALFORMED_IP_ADDRESS;
        if (part.size() > 1 && part.at(0) == QLatin1Char('0'))
            return ConnectionSettings::SC_MALFORMED_IP_ADDRESS;
        if (part.toInt() > 255)
            return ConnectionSettings::SC_MALFORMED_IP_ADDRESS;
    }
    return ConnectionSettings::SC_OK;
}

// The characters of a label; its length is checked apart so that the text for the user can name it.
bool isHostLabel(const QString &label)
{
    if (label.isEmpty())
        return false;
    if (label.front() == QLatin1Char('-') || label.back() == QLatin1Char('-'))
        return false;
    for (const QChar c : label) {
        if (!isLetter(c) && !isDigit(c) && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

ConnectionSettings::Check checkHostName(const QString &name)
{
    if (name.size() > MAX_HOST_NAME_LENGTH)
        return ConnectionSettings::SC_HOST_NAME_TOO_LONG;
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString &label : labels) {
        if (!isHostLabel(label))
            return ConnectionSettings::SC_MALFORMED_HOST_NAME;
    }
    // A numeric top label would make the resolver take the name for a number.
    if (isResolverNumber(labels.back()))
        return ConnectionSettings::SC_MALFORMED_HOST_NAME;
    for (const QString &label : labels) {
        if (label.size() > MAX_LABEL_LENGTH)
            return ConnectionSettings::SC_HOST_LABEL_TOO_LONG;
    }
    return ConnectionSettings::SC_OK;
}

// The port's value, or -1 with the reason in check.
int portValue(const QString &port, ConnectionSettings::Check &check)
{
    if (port.isEmpty()) {
        check = ConnectionSettings::SC_EMPTY_PORT;
        return -1;
    }
    if (!isAllDigits(port)) {
        check = ConnectionSettings::SC_MALFORMED_PORT;
        return -1;
    }
    // "023" is refused like an address part with a leading zero: a text the user may mean as octal is not
    // silently taken as decimal. Zeros alone are the out-of-range 0.
    if (port.size() > 1 && port.at(0) == QLatin1Char('0') && port.count(QLatin1Char('0')) != port.size()) {
        check = ConnectionSettings::SC_MALFORMED_PORT;
        return -1;
    }
    int value = 0;
    for (const QChar c : port) {
        value = value * 10 + (c.unicode() - '0');
        // Stop before the sum can overflow on a long run of digits.
        if (value > MAX_PORT) {
            check = ConnectionSettings::SC_PORT_OUT_OF_RANGE;
            return -1;
        }
    }
    if (value == 0) {
        check = ConnectionSettings::SC_PORT_OUT_OF_RANGE;
        return -1;
    }
    check = ConnectionSettings::SC_OK;
    return value;
}

} // namespace

ConnectionSettings::Check ConnectionSettings::checkIpAddress(const QString &address)
{
    if (address.isEmpty())
        return SC_EMPTY_ADDRESS;
    // A blank pasted in with the address cannot be seen in the field, so it is named rather than left to the
    // character rule of a host name.
    if (address.front().isSpace() || address.back().isSpace())
        return SC_BLANK_AROUND_ADDRESS;
    return isNumericForm(address) ? checkDottedQuad(address) : checkHostName(address);
}

ConnectionSettings::Check ConnectionSettings::checkIpPort(const QString &port)
{
    Check check = SC_OK;
    portValue(port, check);
    return check;
}

ConnectionSettings::Check ConnectionSettings::checkIpAddressField(const QString &address)
{
    return address == QLatin1String(DEFAULT_IP_ADDRESS) ? SC_EMPTY_ADDRESS : checkIpAddress(address);
}

ConnectionSettings::Check ConnectionSettings::checkIpPortField(const QString &port)
{
    return port == QLatin1String(DEFAULT_IP_PORT) ? SC_EMPTY_PORT : checkIpPort(port);
}

// 00:1D:A5:68:98:8B
//   ^  ^  ^  ^  ^   a colon at every third position, a hexadecimal pair before each
ConnectionSettings::Check ConnectionSettings::checkBluetoothDeviceAddress(const QString &address)
{
    if (address.size() != 17)
        return SC_MALFORMED_BLUETOOTH_ADDRESS;
    for (int i = 0; i < address.size(); ++i) {
        const bool ok = (i % 3 == 2) ? address.at(i) == QLatin1Char(':') : isHexDigit(address.at(i));
        if (!ok)
            return SC_MALFORMED_BLUETOOTH_ADDRESS;
    }
    return SC_OK;
}

QString ConnectionSettings::checkMessage(Check check)
{
    switch (check) {
    case SC_OK:
        return QString();
    case SC_EMPTY_ADDRESS:
        return QStringLiteral("Enter the adapter's IP address or host name");
    case SC_MALFORMED_IP_ADDRESS:
        return QStringLiteral("An IP address is four numbers from 0 to 255 separated by dots, without leading zeros");
    case SC_BLANK_AROUND_ADDRESS:
        return QStringLiteral("The address must not begin or end with a blank");
    case SC_MALFORMED_HOST_NAME:
        return QStringLiteral("A host name is made of letters, digits and hyphens in parts separated by dots");
    case SC_HOST_NAME_TOO_LONG:
        return QStringLiteral("A host name has at most 253 characters");
    case SC_HOST_LABEL_TOO_LONG:
        return QStringLiteral("Each part of a host name between dots has at most 63 characters");
    case SC_EMPTY_PORT:
        return QStringLiteral("Enter the adapter's port");
    case SC_MALFORMED_PORT:
        return QStringLiteral("The port is a whole number from 1 to 65535, without leading zeros");
    case SC_PORT_OUT_OF_RANGE:
        return QStringLiteral("The port must lie between 1 and 65535");
    case SC_MALFORMED_BLUETOOTH_ADDRESS:
        return QStringLiteral("A Bluetooth address is six pairs of hexadecimal digits separated by colons");
    case SC_NO_BLUETOOTH_DEVICE:
        return QStringLiteral("Search for the adapter and choose it");
    }
    return QStringLiteral("Invalid setting");
}

bool ConnectionSettings::isValid() const
{
    return (connectionMethod == CM_BLUETOOTH || connectionMethod == CM_WIFI) && fieldProblem().isEmpty();
}

QString ConnectionSettings::fieldProblem() const
{
    switch (connectionMethod) {
    case CM_BLUETOOTH: {
        // The name and the address come together from the device search, so either one still at its default,
        // or an address no search gives, means no device was chosen.
        const bool chosen = bluetoothDeviceName != QLatin1String(DEFAULT_BLUETOOTH_DEVICE_NAME)
                && bluetoothDeviceAddress != QLatin1String(DEFAULT_BLUETOOTH_DEVICE_ADDRESS)
                && checkBluetoothDeviceAddress(bluetoothDeviceAddress) == SC_OK;
        return chosen ? QString() : QStringLiteral("Device: ") + checkMessage(SC_NO_BLUETOOTH_DEVICE);
    }
    case CM_WIFI: {
        const Check address = checkIpAddressField(ipAddress);
        if (address != SC_OK)
            return QStringLiteral("IP address: ") + checkMessage(address);
        const Check port = checkIpPortField(ipPort);
        if (port != SC_OK)
            return QStringLiteral("Port: ") + checkMessage(port);
        return QString();
    }
    default:
        return QString();
    }
}

quint16 ConnectionSettings::ipPortNumber() const
{
    Check check = SC_OK;
    const int value = portValue(ipPort, check);
    return check == SC_OK ? static_cast<quint16>(value) : 0;
}

} // namespace Obd
