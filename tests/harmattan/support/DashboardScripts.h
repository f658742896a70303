#pragma once

#include "harmattan/viewmodel/DashboardViewModel.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/QueueBarriers.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/harmattan/support/WorkerQueueProbe.h"
#include "tests/support/ElmScript.h"
#include "tests/support/ElmSimulator.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace VelomirTest {

// How fast the Dashboard's timers run in a test. A start delay of 200 ms is still told apart from none; ticks
// every 25 ms show a request too many within moments. A needle comes to rest only once its glide (250 ms) ends
// before the next answer starts another, so the tests that watch the needles come to rest poll less often.
enum class Pace {
    // As the program has them: 1000 ms start delay, 250 ms poll period.
    PROGRAM,
    // 200 ms start delay, a tick every 300 ms.
    GLIDING,
    // 200 ms start delay, a tick every 25 ms.
    COUNTING,
};

constexpr int startDelayMs(Pace pace)
{
    return pace == Pace::PROGRAM ? Harmattan::DashboardViewModel::START_DELAY_MS : 200;
}

constexpr int pollIntervalMs(Pace pace)
{
    switch (pace) {
    case Pace::PROGRAM:
        break;
    case Pace::GLIDING:
        return 300;
    case Pace::COUNTING:
        return 25;
    }
    return Harmattan::DashboardViewModel::POLL_INTERVAL_MS;
}

// The program's pace leaves the view model as it is.
inline void setPace(Harmattan::DashboardViewModel &viewModel, Pace pace)
{
    if (pace != Pace::PROGRAM)
        viewModel.setTimings(startDelayMs(pace), pollIntervalMs(pace));
}

// Waits until a Dashboard whose start delay began before this call would have ticked three times at that pace,
// and the worker has sent what those ticks asked for; false when that did not happen in time.
inline bool waitPastThreeTicks(const ElmSimulator &simulator, Pace pace)
{
    std::vector<std::string> held;
    return waitForTicks(startDelayMs(pace), pollIntervalMs(pace), 3) && WorkerQueueProbe(simulator).heldCommands(held);
}

// The Dashboard's two requests: engine speed and vehicle speed.
inline const std::string RPM = "010C";
inline const std::string SPEED = "010D";

// The Dashboard's requests among the commands, in order.
inline std::vector<std::string> polls(const std::vector<std::string> &commands)
{
    std::vector<std::string> result;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(result),
                 [](const std::string &command) { return command == RPM || command == SPEED; });
    return result;
}

// The most requests of one gauge that the worker holds now, once it has worked them off; -1 when it did not in
// time. The Dashboard asks again only once an answer has come, so more than 1 is a pile-up.
inline int mostHeldOfOneGauge(const WorkerQueueProbe &probe)
{
    std::vector<std::string> held;
    if (!probe.heldCommands(held))
        return -1;
    return static_cast<int>(std::max(countOf(held, RPM), countOf(held, SPEED)));
}

// Probes the worker again and again, each time as soon as it has worked off what the probe before found, until
// done() holds: the most requests of one gauge that a probe found, or -1 when done() did not come in time or a
// probe was not worked off. probes counts the probes.
inline int mostHeldOfOneGaugeUntil(const WorkerQueueProbe &probe, const std::function<bool()> &done, int &probes)
{
    QElapsedTimer watching;
    watching.start();
    int most = 0;
    while (!done()) {
        const int held = mostHeldOfOneGauge(probe);
        if (held < 0 || watching.elapsed() > ATTEMPT_MS)
            return -1;
        most = std::max(most, held);
        ++probes;
    }
    return most;
}

// Answers of the one-ECU CAN vehicle (ECU 0x7E8) to the Dashboard's two requests, for every request unless a
// row says otherwise.

// 7E8 04 41 0C A B: engine speed (A x 256 + B) / 4 rpm, so 3000 rpm is 2E E0.
inline ElmScript::Row engineSpeedRow(unsigned rpm, int delayMs = 0)
{
    const unsigned raw = rpm * 4;
    char data[16];
    std::snprintf(data, sizeof(data), "%02X %02X", (raw >> 8) & 0xFF, raw & 0xFF);
    return ElmScript::Row(RPM)
            .text(std::string("41 0C ") + data)
            .headers(std::string("7E8 04 41 0C ") + data + " 00 00 00")
            .delay(delayMs)
            .times(0);
}

// 7E8 03 41 0D A: vehicle speed A km/h.
inline ElmScript::Row vehicleSpeedRow(unsigned kmh, int delayMs = 0)
{
    char data[8];
    std::snprintf(data, sizeof(data), "%02X", kmh & 0xFF);
    return ElmScript::Row(SPEED)
            .text(std::string("41 0D ") + data)
            .headers(std::string("7E8 03 41 0D ") + data + " 00 00 00 00")
            .delay(delayMs)
            .times(0);
}

} // namespace VelomirTest
