/*
 * Cuts out of the simulator's log the commands that arrived while the worker's queue drained.
 */
#include "tests/harmattan/support/WorkerQueueProbe.h"

#include "tests/harmattan/support/QueueBarriers.h"
#include "tests/support/ElmSimulator.h"

#include <cstddef>

namespace VelomirTest {

bool WorkerQueueProbe::heldCommands(std::vector<std::string> &out, int timeoutMs) const
{
    const std::size_t before = m_simulator.commands().size();
    std::size_t reached = before;
    if (!waitForWorkerQueue([this, &reached] { reached = m_simulator.commands().size(); }, timeoutMs))
        return false;
    // The log may have grown since the marker ran, so the copy ends at reached: with before 5 and
    // reached 8 it holds entries 5 to 7.
    const std::vector<std::string> commands = m_simulator.commands();
    out.assign(commands.begin() + static_cast<std::ptrdiff_t>(before),
               commands.begin() + static_cast<std::ptrdiff_t>(reached));
    return true;
}

} // namespace VelomirTest
