/*
 * Turns the signals of the Qt Bluetooth objects into those of IBluetoothDiscovery. Requests to
 * power on or to search return no result; the outcome arrives as a state change, a found device,
 * an end or an error. Both error sources write the same m_errorString before they emit
 * errorOccurred, so a receiver can tell them apart only by the text.
 */
#include "harmattan/BluetoothDiscovery.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>

namespace Harmattan {

namespace {

// Only HostPoweredOff counts as off; the connectable and discoverable modes alike are on.
IBluetoothDiscovery::AdapterState stateOf(QBluetoothLocalDevice::HostMode mode)
{
    return mode == QBluetoothLocalDevice::HostPoweredOff ? IBluetoothDiscovery::AS_POWERED_OFF
                                                         : IBluetoothDiscovery::AS_POWERED_ON;
}

} // namespace

BluetoothDiscovery::BluetoothDiscovery(QObject *parent)
    : IBluetoothDiscovery(parent)
    , m_localDevice(new QBluetoothLocalDevice(this))
    , m_discoveryAgent(new QBluetoothDeviceDiscoveryAgent(this))
{
    connect(m_localDevice, &QBluetoothLocalDevice::hostModeStateChanged, this,
            [this](QBluetoothLocalDevice::HostMode mode) { emit adapterStateChanged(stateOf(mode)); });
    // Any error of the local device gets this one text, whatever its code.
    connect(m_localDevice, &QBluetoothLocalDevice::errorOccurred, this, [this](QBluetoothLocalDevice::Error) {
        m_errorString = QStringLiteral("Bluetooth could not be turned on.");
        emit errorOccurred();
    });
    connect(m_discoveryAgent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            [this](const QBluetoothDeviceInfo &info) {
                emit deviceDiscovered(info.name(), info.address().toString());
            });
    connect(m_discoveryAgent, &QBluetoothDeviceDiscoveryAgent::finished, this, &IBluetoothDiscovery::finished);
    connect(m_discoveryAgent, &QBluetoothDeviceDiscoveryAgent::canceled, this, &IBluetoothDiscovery::canceled);
    connect(m_discoveryAgent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
            [this](QBluetoothDeviceDiscoveryAgent::Error) {
                m_errorString = m_discoveryAgent->errorString();
                emit errorOccurred();
            });
}

IBluetoothDiscovery::AdapterState BluetoothDiscovery::adapterState() const
{
    // Tested first because stateOf knows only on and off, so a missing adapter would pass for one
    // of them.
    if (!m_localDevice->isValid())
        return AS_MISSING;
    return stateOf(m_localDevice->hostMode());
}

void BluetoothDiscovery::powerOn()
{
    m_localDevice->powerOn();
}

void BluetoothDiscovery::start()
{
    m_discoveryAgent->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
}

void BluetoothDiscovery::stop()
{
    m_discoveryAgent->stop();
}

bool BluetoothDiscovery::isActive() const
{
    return m_discoveryAgent->isActive();
}

QString BluetoothDiscovery::errorString() const
{
    // The last failure's text stays until the next one replaces it; start() does not clear it, so
    // read it on errorOccurred.
    return m_errorString;
}

} // namespace Harmattan
