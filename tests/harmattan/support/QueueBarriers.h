#pragma once

#include "tests/harmattan/support/TimeLimits.h"

#include <functional>
#include <memory>

namespace VelomirTest {

// Barriers on what the code has queued, for tests that assert that something did not happen: they wait exactly
// until it would have happened, and no longer. Each handles the GUI thread's events while it waits (but
// waitForAttemptTasks) and is false after its bound.
//
// GUI thread.

// Every call queued to the GUI thread before this one has run: a marker queued behind them has.
bool waitForGuiQueue(int timeoutMs = ANSWER_MS);

// Every request posted to the worker thread before this one has run, one after another as the worker runs them:
// a marker posted behind them has. onWorker, when given, runs on the worker thread as that marker; after a
// time-out it no longer runs, so it may use what the caller holds.
bool waitForWorkerQueue(const std::function<void()> &onWorker = {}, int timeoutMs = ANSWER_MS);

// What a user's action or a signal may have set going has run to its end: the calls queued to the GUI thread,
// the requests they and earlier calls posted to the worker thread, and then the answers queued back.
bool waitForRequests(int timeoutMs = ANSWER_MS);

// Every connection attempt has ended: the global thread pool, on which each runs, has no task left. The GUI
// thread's events wait, so what an attempt reported is still queued there.
bool waitForAttemptTasks(int timeoutMs = ATTEMPT_MS);
// The same, and then the reports have been handled.
bool waitForAttempts(int timeoutMs = ATTEMPT_MS);

// Starts a single shot of startDelayMs that starts a repeating timer of intervalMs, as the dashboard starts its
// polling, and waits for that many ticks of the repeating timer. Timers of one thread with the same intervals
// fire in the order they were started, so a dashboard whose start delay began before this call has ticked as
// often by then.
bool waitForTicks(int startDelayMs, int intervalMs, int ticks, int timeoutMs = ANSWER_MS);

// Holds the worker thread from construction until release() or destruction: the requests posted meanwhile wait
// behind it, so a test sees for as long as it needs what a page shows while its reads are on their way. Never
// longer than the bound: then the worker goes on by itself.
class WorkerHold
{
public:
    explicit WorkerHold(int boundMs = ATTEMPT_MS);
    ~WorkerHold();

    WorkerHold(const WorkerHold &) = delete;
    WorkerHold &operator=(const WorkerHold &) = delete;

    // The worker has reached the hold: what was posted before it has run.
    bool waitUntilHeld(int timeoutMs = ANSWER_MS) const;
    void release();

    struct Gate;

private:
    std::shared_ptr<Gate> m_gate;
};

} // namespace VelomirTest
