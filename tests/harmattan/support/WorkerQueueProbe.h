#pragma once

#include "common/WorkerThread.h"
#include "tests/support/ElmSimulator.h"

#include <QMetaObject>
#include <QObject>
#include <QTest>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace VelomirTest {

// What the worker thread holds at one moment: the requests queued there or running. A marker is posted to the
// worker behind them; every OBD request runs on that thread in the order posted, so the commands the adapter
// receives from the moment of posting until the marker runs are exactly those of the requests held.
//
// GUI thread; the marker runs on the worker thread and reads the simulator's log, which is thread-safe.
class WorkerQueueProbe
{
public:
    explicit WorkerQueueProbe(const ElmSimulator &simulator)
        : m_simulator(simulator)
    {
        m_onWorker.moveToThread(Obd::WorkerThread::instance());
    }

    // The commands of the requests held now, waiting (and handling the GUI thread's events) until the worker
    // has worked them off. False when it has not within the time-out.
    bool heldCommands(std::vector<std::string> &out, int timeoutMs = 15000)
    {
        const std::size_t before = m_simulator.commands().size();
        auto reached = std::make_shared<std::atomic<long long>>(-1);
        const ElmSimulator *simulator = &m_simulator;
        QMetaObject::invokeMethod(
                &m_onWorker, [reached, simulator] { *reached = static_cast<long long>(simulator->commands().size()); },
                Qt::QueuedConnection);
        if (!QTest::qWaitFor([&reached] { return *reached >= 0; }, timeoutMs))
            return false;
        const std::vector<std::string> commands = m_simulator.commands();
        out.assign(commands.begin() + static_cast<std::ptrdiff_t>(before),
                   commands.begin() + static_cast<std::ptrdiff_t>(*reached));
        return true;
    }

private:
    const ElmSimulator &m_simulator;
    QObject m_onWorker;
};

} // namespace VelomirTest
