// The Dashboard in front of a car whose engine speed and vehicle speed never change: the program's own scene
// and controller, offscreen with the software scene graph, connected over loopback TCP to the simulated one-ECU
// car, which answers 3000 rpm and 90 km/h to every request. The view model polls at the program's pace (1000 ms
// start delay, then both values every 250 ms, 8 requests a second).
//
// Once both needles have come to rest after their first glide, the window's frames and the CPU time are
// counted for a few seconds. The needles show what they showed, so every frame is one painted for nothing. The
// CPU time is the process's, in which the simulated adapter's thread counts too, and so do the threads of Qt's
// pool, over which the raster paint engine spreads part of each frame's work; and the GUI thread's alone, where
// the software scene graph paints the items and the animations step.

#include "bench/OffscreenProgram.h"
#include "harmattan/ConnectionManager.h"
#include "harmattan/MeterGauge.h"
#include "harmattan/NavigationModel.h"
#include "harmattan/Velomir.h"
#include "tests/harmattan/support/AdapterScripts.h"
#include "tests/harmattan/support/DashboardScripts.h"
#include "tests/harmattan/support/TimeLimits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <sys/resource.h>

using Harmattan::MeterGauge;
using VelomirTest::ATTEMPT_MS;
using VelomirTest::ElmSimulator;

namespace {

constexpr unsigned STEADY_RPM = 3000;
constexpr unsigned STEADY_KMH = 90;
constexpr int MEASURED_MS = 5000;
constexpr int SETTLE_MS = 500;

// Runs the event loop until the condition holds, looking at it every 10 ms; false after timeoutMs.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop for that long.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU time (user and system) in seconds of the process or of the calling thread.
double cpuSeconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::size_t pollsSent(const ElmSimulator &simulator)
{
    return VelomirTest::polls(simulator.commands()).size();
}

void BM_DashboardSteadyCar(benchmark::State &state)
{
    ElmSimulator simulator(VelomirTest::vehicleScript(
            { VelomirTest::engineSpeedRow(STEADY_RPM), VelomirTest::vehicleSpeedRow(STEADY_KMH) }));
    VelomirBench::OffscreenProgram program("bench_dashboard", simulator.listen());
    if (program.error() != nullptr) {
        state.SkipWithError(program.error());
        return;
    }
    QQuickView *view = program.view();
    Harmattan::ConnectionManager *manager = program.manager();
    auto *navigation = program.controller()->findChild<Harmattan::NavigationModel *>();
    if (navigation == nullptr) {
        state.SkipWithError("no navigation model");
        return;
    }
    if (!manager->openConnection() || !waitUntil([manager] { return manager->isConnected(); }, ATTEMPT_MS)) {
        state.SkipWithError("the connection attempt failed");
        return;
    }

    navigation->activateView(Harmattan::NavigationModel::VIEW_DASHBOARD);
    QObject *root = view->rootObject();
    const auto gauge = [root](const char *name) { return root->findChild<MeterGauge *>(QString::fromLatin1(name)); };
    // The start delay and the first glide to the car's values. A second request of each is asked only once the
    // first has answered, which ended the calibration sweep: half way up, the sweep passes these values too.
    const bool atRest = waitUntil(
            [&gauge, &simulator] {
                const MeterGauge *rpm = gauge("rpmGauge");
                const MeterGauge *speed = gauge("speedGauge");
                return pollsSent(simulator) >= 4 && rpm && speed && rpm->value() == STEADY_RPM
                        && speed->value() == STEADY_KMH;
            },
            ATTEMPT_MS);
    if (!atRest) {
        state.SkipWithError("the needles never showed the car's values");
        return;
    }

    // The last frame of the first glides may still be due.
    runFor(SETTLE_MS);
    int frames = 0;
    QObject::connect(view, &QQuickWindow::frameSwapped, view, [&frames] { ++frames; });
    for (auto _ : state) {
        frames = 0;
        const std::size_t pollsBefore = pollsSent(simulator);
        const double processBefore = cpuSeconds(RUSAGE_SELF);
        const double guiBefore = cpuSeconds(RUSAGE_THREAD);
        QElapsedTimer wall;
        wall.start();
        runFor(MEASURED_MS);
        const double seconds = double(wall.elapsed()) / 1000.0;
        state.counters["frames_per_s"] = double(frames) / seconds;
        state.counters["cpu_percent"] = 100.0 * (cpuSeconds(RUSAGE_SELF) - processBefore) / seconds;
        state.counters["gui_cpu_percent"] = 100.0 * (cpuSeconds(RUSAGE_THREAD) - guiBefore) / seconds;
        state.counters["requests_per_s"] = double(pollsSent(simulator) - pollsBefore) / seconds;
    }
}
BENCHMARK(BM_DashboardSteadyCar)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

} // namespace
