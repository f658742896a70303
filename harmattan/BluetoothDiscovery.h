#pragma once

#include "harmattan/IBluetoothDiscovery.h"

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;

namespace Harmattan {

// IBluetoothDiscovery over QtBluetooth: the default local adapter (QBluetoothLocalDevice) and a discovery agent
// limited to the classic inquiry, since the adapters the application talks to are RFCOMM serial devices.
//
// Owned by the GUI thread; QtBluetooth delivers its signals there. The local device and the agent are QObject
// children.
class BluetoothDiscovery : public IBluetoothDiscovery
{
    Q_OBJECT

public:
    explicit BluetoothDiscovery(QObject *parent = nullptr);

    AdapterState adapterState() const override;
    void powerOn() override;
    void start() override;
    void stop() override;
    bool isActive() const override;
    QString errorString() const override;

private:
    QBluetoothLocalDevice *m_localDevice;
    QBluetoothDeviceDiscoveryAgent *m_discoveryAgent;
    QString m_errorString;
};

} // namespace Harmattan
