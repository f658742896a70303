#pragma once

#include "hal/linux/TcpBus.h"
#include "libobd/Connection.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace VelomirBench {

// A connection over TCP to an adapter on 127.0.0.1, opened, its packets cut at the prompt; null when the link
// does not open.
inline std::unique_ptr<Obd::Connection> openTcpConnection(unsigned short port)
{
    auto *bus = new Obd::TcpBus();
    bus->init("127.0.0.1", port);
    auto connection = std::make_unique<Obd::Connection>(bus);
    connection->setTerminator('>');
    if (connection->open(nullptr) != 0)
        return nullptr;
    return connection;
}

// The mean time of a set-up against the fixed waits it is made of.
inline void countSetUpTime(benchmark::State &state, double meanMs, double fixedWaitsMs)
{
    state.counters["setup_ms"] = meanMs;
    state.counters["fixed_waits_ms"] = fixedWaitsMs;
    state.counters["over_waits_percent"] = 100.0 * (meanMs - fixedWaitsMs) / fixedWaitsMs;
}

} // namespace VelomirBench
