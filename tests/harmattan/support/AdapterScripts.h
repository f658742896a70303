#pragma once

#include "tests/harmattan/support/TimeLimits.h"
#include "tests/support/ElmScript.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/VehicleScripts.h"

#include <QTest>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace VelomirTest {

// The adapter in front of the one-ECU CAN vehicle (ECU 0x7E8) with a test's own rows in front of the vehicle's:
// the first row that matches a command answers it, so these change what the adapter or the vehicle does.
inline ElmScript vehicleScript(const std::vector<ElmScript::Row> &first = {})
{
    ElmScript script = VehicleScripts::canOneEcu();
    script.rows.insert(script.rows.begin(), first.begin(), first.end());
    return script;
}

// How often the command stands in a log of the simulator's.
inline std::size_t countOf(const std::vector<std::string> &commands, const std::string &command)
{
    return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
}

// Waits until the simulator has received the command; false when it has not within the time.
inline bool waitForCommand(const ElmSimulator &simulator, const std::string &command, int timeoutMs = ATTEMPT_MS)
{
    return QTest::qWaitFor([&simulator, &command] { return countOf(simulator.commands(), command) > 0; }, timeoutMs);
}

} // namespace VelomirTest
