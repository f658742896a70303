/*
 * Builds the simulated adapter, the settings pointing at it and the manager over them, then opens
 * the link for a test.
 */
#include "tests/harmattan/support/SimulatedCar.h"

#include "tests/harmattan/support/FakeBluetoothDiscovery.h"
#include "tests/harmattan/support/IsolatedSettings.h"
#include "tests/harmattan/support/TimeLimits.h"

#include <QSignalSpy>

#include <utility>

namespace VelomirTest {

SimulatedCar::SimulatedCar(ElmScript script)
    : simulator(std::move(script))
    , configured(useWifi(settings, simulator.listen()))
    , manager(&settings, new FakeBluetoothDiscovery())
{ }

bool SimulatedCar::connect()
{
    // The spy has to exist before the attempt starts, or a connected() emitted early would be
    // missed.
    QSignalSpy connected(&manager, &Harmattan::ConnectionManager::connected);
    if (!manager.openConnection() || !connected.wait(ATTEMPT_MS))
        return false;
    simulator.clearLog();
    return true;
}

} // namespace VelomirTest
