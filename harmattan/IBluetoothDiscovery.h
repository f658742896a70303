#pragma once

#include <QObject>
#include <QString>

namespace Harmattan {

// The phone's Bluetooth adapter as the device search needs it: its power state, turning it on, and a classic
// inquiry for the devices in range. The application uses BluetoothDiscovery over QtBluetooth; tests put a fake
// in its place, so no test powers on or scans a real adapter.
//
// Owned by the GUI thread, which also receives every signal.
class IBluetoothDiscovery : public QObject
{
    Q_OBJECT

public:
    enum AdapterState {
        AS_MISSING = 0, // no local adapter
        AS_POWERED_OFF,
        AS_POWERED_ON
    };
    Q_ENUM(AdapterState)

    using QObject::QObject;

    virtual AdapterState adapterState() const = 0;
    // Asks for the adapter to be turned on. Success shows as adapterStateChanged(AS_POWERED_ON), a refusal the
    // platform reports as errorOccurred(); when the user declines, nothing may follow at all.
    virtual void powerOn() = 0;

    // Starts a classic inquiry; every device found comes as deviceDiscovered(), the end as finished() or
    // errorOccurred().
    virtual void start() = 0;
    // Stops a running inquiry; canceled() follows.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The platform's text for the last error; empty before any.
    virtual QString errorString() const = 0;

signals:
    void adapterStateChanged(Harmattan::IBluetoothDiscovery::AdapterState state);
    // The address is in the colon-separated form "00:1D:A5:68:98:8B".
    void deviceDiscovered(const QString &name, const QString &address);
    void finished();
    void canceled();
    void errorOccurred();
};

} // namespace Harmattan
