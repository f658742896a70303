#pragma once

#include "harmattan/ConnectionManager.h"
#include "harmattan/SettingsModel.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/support/ElmSimulator.h"

namespace VelomirTest {

// A scripted car behind the simulated adapter on 127.0.0.1, and a connection manager with a fake Bluetooth
// adapter whose Wi-Fi settings point at it: what a data model or a view model needs below it. A test's fixture
// adds its own objects after these (as members of a struct deriving from this one), so that they go first, then
// the manager closes the connection, and the simulator stops last.
//
// GUI thread, like the manager.
struct SimulatedCar
{
    explicit SimulatedCar(ElmScript script = vehicleScript());

    // Opens the connection and waits for connected(), then empties the simulator's log, so that it holds only
    // what the test's own requests send. False when the attempt failed or did not end in time.
    bool connect();

    ElmSimulator simulator;
    Obd::SettingsModel settings;
    // The settings took the simulator's address and port.
    bool configured;
    Harmattan::ConnectionManager manager;
};

} // namespace VelomirTest
