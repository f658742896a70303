#include "tests/harmattan/support/QueueBarriers.h"

#include "common/WorkerThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace VelomirTest {

namespace {

// The worker's marker and the waiting thread agree under the mutex whether the marker ran or was given up, so
// the marker never runs once the caller has returned.
struct Marker
{
    std::mutex mutex;
    bool ran = false;
    bool abandoned = false;
};

} // namespace

bool waitForGuiQueue(int timeoutMs)
{
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
            QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([ran] { return *ran; }, timeoutMs);
}

bool waitForWorkerQueue(const std::function<void()> &onWorker, int timeoutMs)
{
    auto marker = std::make_shared<Marker>();
    // Lives on the worker thread, so the call queued to it runs there; it deletes itself there afterwards.
    auto *receiver = new QObject();
    receiver->moveToThread(Obd::WorkerThread::instance());
    QMetaObject::invokeMethod(
            receiver,
            [receiver, marker, onWorker] {
                {
                    std::lock_guard<std::mutex> lock(marker->mutex);
                    if (!marker->abandoned) {
                        if (onWorker)
                            onWorker();
                        marker->ran = true;
                    }
                }
                receiver->deleteLater();
            },
            Qt::QueuedConnection);
    // Decided under the lock below: the marker may run between the end of this wait and the lock.
    (void)QTest::qWaitFor(
            [marker] {
                std::lock_guard<std::mutex> lock(marker->mutex);
                return marker->ran;
            },
            timeoutMs);
    std::lock_guard<std::mutex> lock(marker->mutex);
    marker->abandoned = true;
    return marker->ran;
}

bool waitForRequests(int timeoutMs)
{
    return waitForGuiQueue(timeoutMs) && waitForWorkerQueue({}, timeoutMs) && waitForGuiQueue(timeoutMs);
}

bool waitForAttemptTasks(int timeoutMs)
{
    return QThreadPool::globalInstance()->waitForDone(timeoutMs);
}

bool waitForAttempts(int timeoutMs)
{
    return waitForAttemptTasks(timeoutMs) && waitForGuiQueue(timeoutMs);
}

bool waitForTicks(int startDelayMs, int intervalMs, int ticks, int timeoutMs)
{
    // The dashboard's timers are of the default type; so are these, whose expiries the event dispatcher rounds
    // the same way.
    QTimer start;
    start.setSingleShot(true);
    start.setInterval(startDelayMs);
    QTimer tick;
    tick.setInterval(intervalMs);
    int ticked = 0;
    QObject::connect(&start, &QTimer::timeout, &tick, qOverload<>(&QTimer::start));
    QObject::connect(&tick, &QTimer::timeout, &tick, [&ticked] { ++ticked; });
    start.start();
    return QTest::qWaitFor([&ticked, ticks] { return ticked >= ticks; }, timeoutMs);
}

struct WorkerHold::Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
};

WorkerHold::WorkerHold(int boundMs)
    : m_gate(std::make_shared<Gate>())
{
    auto *receiver = new QObject();
    receiver->moveToThread(Obd::WorkerThread::instance());
    QMetaObject::invokeMethod(
            receiver,
            [receiver, gate = m_gate, boundMs] {
                {
                    std::unique_lock<std::mutex> lock(gate->mutex);
                    gate->held = true;
                    gate->changed.notify_all();
                    gate->changed.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return gate->released; });
                }
                receiver->deleteLater();
            },
            Qt::QueuedConnection);
}

WorkerHold::~WorkerHold()
{
    release();
}

bool WorkerHold::waitUntilHeld(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_gate->mutex);
    return m_gate->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_gate->held; });
}

void WorkerHold::release()
{
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    m_gate->released = true;
    m_gate->changed.notify_all();
}

} // namespace VelomirTest
