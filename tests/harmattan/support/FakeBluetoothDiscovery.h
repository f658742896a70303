#pragma once

#include "harmattan/IBluetoothDiscovery.h"

#include <QString>

namespace VelomirTest {

// A Bluetooth adapter the test plays: it records what it was asked and reports what the test tells it to.
// powerOn() and start() only count; the test then calls turnOn(), discover(), finish(), fail() or cancel().
class FakeBluetoothDiscovery : public Harmattan::IBluetoothDiscovery
{
    Q_OBJECT

public:
    explicit FakeBluetoothDiscovery(AdapterState state = AS_POWERED_ON)
        : m_state(state)
    { }

    AdapterState adapterState() const override { return m_state; }
    void powerOn() override { ++powerOnCalls; }
    void start() override
    {
        ++startCalls;
        m_active = true;
    }
    void stop() override
    {
        ++stopCalls;
        m_active = false;
    }
    bool isActive() const override { return m_active; }
    QString errorString() const override { return m_errorString; }

    void setAdapterState(AdapterState state)
    {
        m_state = state;
        emit adapterStateChanged(state);
    }
    void turnOn() { setAdapterState(AS_POWERED_ON); }
    void discover(const QString &name, const QString &address) { emit deviceDiscovered(name, address); }
    void finish()
    {
        m_active = false;
        emit finished();
    }
    // Some platform errors leave the inquiry running; stillActive plays one of those.
    void fail(const QString &errorString, bool stillActive = false)
    {
        m_errorString = errorString;
        m_active = stillActive;
        emit errorOccurred();
    }
    void cancel()
    {
        m_active = false;
        emit canceled();
    }

    int powerOnCalls = 0;
    int startCalls = 0;
    int stopCalls = 0;

private:
    AdapterState m_state;
    bool m_active = false;
    QString m_errorString;
};

} // namespace VelomirTest
