// The memory the application keeps over many connect/close cycles: the program's own scene and controller,
// offscreen, connecting through its connection manager to the simulated one-ECU car over loopback TCP and
// closing again, 100 times, from the main page as the user does.
//
// After each close the resident set (VmRSS), glibc's heap figures and the thread count are sampled. The heap in
// use is what malloc has handed out and not had back; the resident set holds besides it the free memory glibc
// keeps in its arenas, the stacks of the threads that stay (the worker's, the global pool's) and the QML
// engine's garbage-collected heap, which the engine maps itself. A leak of ours grows the heap in use cycle
// after cycle.

#include "bench/OffscreenProgram.h"
#include "harmattan/ConnectionManager.h"
#include "tests/harmattan/support/TimeLimits.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/VehicleScripts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using VelomirTest::ATTEMPT_MS;
using VelomirTest::ElmSimulator;
using VelomirTest::VehicleScripts;

namespace {

constexpr int CYCLES = 100;
// The cycle from which growth is counted: the first cycles fill Qt's and glibc's caches, start the pool's
// threads and grow the arenas to their working size.
constexpr int SETTLED_CYCLE = 20;

struct Sample
{
    long residentKiB;
    long heapInUseKiB;
    long heapMappedKiB;
    long threads;
};

// A number field of /proc/self/status ("VmRSS:", "Threads:"); -1 when it is missing.
long statusField(const char *name)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == name) {
            long value = 0;
            status >> value;
            return value;
        }
    }
    return -1;
}

Sample sample()
{
    const struct mallinfo2 heap = ::mallinfo2();
    return Sample { statusField("VmRSS:"), static_cast<long>((heap.uordblks + heap.hblkhd) / 1024),
                    static_cast<long>((heap.arena + heap.hblkhd) / 1024), statusField("Threads:") };
}

// Runs the event loop until the signal comes; false after timeoutMs.
template<typename Sender, typename Signal>
bool waitForSignal(const Sender *sender, Signal signal, int timeoutMs)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(sender, signal, &loop, [&loop] { loop.exit(0); });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    timer.start(timeoutMs);
    return loop.exec() == 0;
}

// Lets queued calls and deferred deletes of the close run, as the program's event loop would before the next
// user input.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BM_ConnectCloseCycles(benchmark::State &state)
{
    ElmSimulator simulator(VehicleScripts::repeatable(VehicleScripts::canOneEcu()));
    VelomirBench::OffscreenProgram program("bench_connect_cycles", simulator.listen());
    if (program.error() != nullptr) {
        state.SkipWithError(program.error());
        return;
    }
    QQuickView *view = program.view();
    Harmattan::ConnectionManager *manager = program.manager();
    QObject *mainPage = view->rootObject()->findChild<QObject *>(QStringLiteral("mainView"));
    if (mainPage == nullptr) {
        state.SkipWithError("no main page");
        return;
    }
    QString failure;
    QObject::connect(manager, &Harmattan::ConnectionManager::failed, manager,
                     [&failure](const QString &reason) { failure = reason; });

    const int cycles = static_cast<int>(state.range(0));
    const bool collectGarbage = state.range(1) != 0;
    std::vector<Sample> samples;
    for (auto _ : state) {
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            // The menu item's signal, as a tap on "Open connection" and then on "Close connection" sends it.
            QMetaObject::invokeMethod(mainPage, "connectionButtonClicked");
            if (!waitForSignal(manager, &Harmattan::ConnectionManager::connected, ATTEMPT_MS)) {
                state.SkipWithError(("a connection attempt failed: " + failure.toStdString()).c_str());
                return;
            }
            settle();
            QMetaObject::invokeMethod(mainPage, "connectionButtonClicked");
            settle();
            // The simulator records every byte it receives; that log is the benchmark's, not the program's.
            simulator.clearLog();
            // The QML engine's heap otherwise keeps what the page's bindings left until its own collector runs.
            if (collectGarbage) {
                view->engine()->collectGarbage();
                settle();
            }
            samples.push_back(sample());
        }
    }
    // For a heap profiler: what was never freed is then what the cycles left, not what the teardown misses.
    if (qEnvironmentVariableIsSet("VELOMIR_BENCH_EXIT_AFTER_CYCLES"))
        ::_exit(0);

    const Sample &settled = samples[SETTLED_CYCLE - 1];
    const Sample &last = samples.back();
    const double counted = cycles - SETTLED_CYCLE;
    state.counters["rss_kib_1"] = static_cast<double>(samples.front().residentKiB);
    state.counters["rss_kib_20"] = static_cast<double>(settled.residentKiB);
    state.counters["rss_kib_last"] = static_cast<double>(last.residentKiB);
    state.counters["rss_kib_per_cycle"] = static_cast<double>(last.residentKiB - settled.residentKiB) / counted;
    state.counters["heap_kib_20"] = static_cast<double>(settled.heapInUseKiB);
    state.counters["heap_kib_last"] = static_cast<double>(last.heapInUseKiB);
    state.counters["heap_kib_per_cycle"] = static_cast<double>(last.heapInUseKiB - settled.heapInUseKiB) / counted;
    state.counters["arena_kib_20"] = static_cast<double>(settled.heapMappedKiB);
    state.counters["arena_kib_last"] = static_cast<double>(last.heapMappedKiB);
    state.counters["threads_20"] = static_cast<double>(settled.threads);
    state.counters["threads_last"] = static_cast<double>(last.threads);
}
// 100 cycles as the program runs them, the same with the QML collector run after each, and a short run to hold
// a heap profile of 100 cycles against.
BENCHMARK(BM_ConnectCloseCycles)
        ->ArgNames({ "cycles", "collect_garbage" })
        ->Args({ CYCLES, 0 })
        ->Args({ CYCLES, 1 })
        ->Args({ SETTLED_CYCLE + 5, 0 })
        ->Unit(benchmark::kSecond)
        ->Iterations(1);

} // namespace
