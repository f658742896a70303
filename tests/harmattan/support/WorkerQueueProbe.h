#pragma once

#include "tests/harmattan/support/TimeLimits.h"

#include <string>
#include <vector>

namespace VelomirTest {

class ElmSimulator;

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
    { }

    // The commands of the requests held now, waiting (and handling the GUI thread's events) until the worker
    // has worked them off. False when it has not within the time-out.
    bool heldCommands(std::vector<std::string> &out, int timeoutMs = ATTEMPT_MS) const;

private:
    const ElmSimulator &m_simulator;
};

} // namespace VelomirTest
