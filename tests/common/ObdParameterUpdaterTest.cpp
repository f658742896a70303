/*
 * Checks how ObdParameterUpdater sends a parameter's request, times it, reports it through
 * updateDone and logs its average, and how updaters share one worker thread. Requests go from the
 * updater through a DriverProxy to FakeScantool, which can delay an answer or hold it back and
 * counts what reaches it. The simple tests call update() directly on the test's thread; the last
 * two move updaters to the worker thread and queue update() there. cleanup() stops that thread
 * after each test, before init() replaces the adapter it may have been using.
 */
#include "common/ObdParameterUpdater.h"
#include "common/WorkerThread.h"
#include "libobd/Ecu.h"
#include "libobd/LogLevel.h"
#include "libobd/powertrain/EngineRpm.h"
#include "tests/support/DriverProxy.h"
#include "tests/support/StubScantool.h"
#include "tests/support/TraceCapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <thread>

using Obd::ObdParameterUpdater;
using Obd::WorkerThread;
using VelomirTest::DriverProxy;
using VelomirTest::StubScantool;
using VelomirTest::TraceCapture;

namespace {

// An initialised adapter with headers off that answers every request with setAnswer's text (none: no data).
// While held, a request waits in answer() until release().
class FakeScantool : public StubScantool
{
public:
    FakeScantool() { headers = false; }

    bool answer(const std::vector<unsigned char> &request, std::vector<unsigned char> &response, int timeoutMs) override
    {
        const int inFlight = ++m_inFlight;
        int seen = m_maxInFlight;
        // Raises the maximum without a lock. When another thread changed it first,
        // compare_exchange_weak reloads seen, and the loop ends once the stored maximum is at
        // least this request's count.
        while (inFlight > seen && !m_maxInFlight.compare_exchange_weak(seen, inFlight)) { }
        {
            QMutexLocker lock(&m_mutex);
            ++m_requests;
            // Wakes waitForRequests() before the hold, so a test can tell that a request is inside
            // the adapter while it is still held there.
            m_entered.wakeAll();
            // A loop, since a wait may wake without release(). The wait gives up the mutex, which
            // release() and requests() need meanwhile.
            while (m_held)
                m_released.wait(&m_mutex);
        }
        if (m_delayMs > 0)
            QThread::msleep(static_cast<unsigned long>(m_delayMs));
        const bool answered = StubScantool::answer(request, response, timeoutMs);
        --m_inFlight;
        return answered;
    }

    // Writes reply without a lock, so it may be called only while no request is running.
    void setAnswer(const std::string &answer) { reply.assign(answer.begin(), answer.end()); }
    void setDelay(int ms) { m_delayMs = ms; }
    void hold()
    {
        QMutexLocker lock(&m_mutex);
        m_held = true;
    }
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_held = false;
        m_released.wakeAll();
    }
    // Waits until at least count requests have reached the adapter.
    bool waitForRequests(int count)
    {
        QMutexLocker lock(&m_mutex);
        // The count is checked before waiting, so a request that came earlier is not missed. The
        // 10 s limit applies to each wait and starts afresh when a request arrives.
        while (m_requests < count) {
            if (!m_entered.wait(&m_mutex, 10000))
                return false;
        }
        return true;
    }
    int requests()
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    int maxInFlight() const { return m_maxInFlight; }

private:
    std::atomic<int> m_delayMs { 0 };
    std::atomic<int> m_inFlight { 0 };
    std::atomic<int> m_maxInFlight { 0 };
    QMutex m_mutex;
    QWaitCondition m_entered;
    QWaitCondition m_released;
    bool m_held = false;
    int m_requests = 0;
};

// 41 0C 1A F8: engine speed (0x1A * 256 + 0xF8) / 4 = 1726 rpm, as ECU 0 with headers off.
const char RPM_ANSWER[] = "410C1AF8";

const Obd::Ecu ECU_0(0, Obd::PROTOCOL_ISO_15765_4_11BIT, std::string());

} // namespace

class ObdParameterUpdaterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runningAverage_data();
    void runningAverage();
    void withoutProxySendsNothing();
    void closedProxySendsNothing();
    void successfulRequestDecodesAndCounts();
    void requestWithoutDataFailsButCounts();
    void destructorRecordsTheAverage_data();
    void destructorRecordsTheAverage();
    void workerThreadIsOneAndStopsForGood();
    void requestsOfTwoOwnersRunOneAfterTheOther();
    void deleterDeletesOnTheWorkerThreadAfterTheRunningRequest();

private:
    FakeScantool *m_scantool = nullptr;
    std::unique_ptr<FakeScantool> m_scantoolOwner;
};

void ObdParameterUpdaterTest::initTestCase()
{
    TraceCapture::instance();
}

void ObdParameterUpdaterTest::init()
{
    m_scantoolOwner = std::make_unique<FakeScantool>();
    m_scantool = m_scantoolOwner.get();
    m_scantool->setAnswer(RPM_ANSWER);
    TraceCapture::instance().clear();
}

void ObdParameterUpdaterTest::cleanup()
{
    // Release first: a request still held would keep the worker thread inside answer(), and the
    // shutdown could not end it.
    m_scantool->release();
    WorkerThread::shutdown();
}

void ObdParameterUpdaterTest::runningAverage_data()
{
    QTest::addColumn<QList<int>>("elapsed");
    QTest::addColumn<int>("average");

    QTest::newRow("first request of 120 ms") << QList<int> { 120 } << 120;
    QTest::newRow("10 then 11: the half is truncated") << QList<int> { 10, 11 } << 10;
    QTest::newRow("100 then 50") << QList<int> { 100, 50 } << 75;
    QTest::newRow("third of 12 after 10 and 10") << QList<int> { 10, 10, 12 } << 10;
    // (10 x 2 + 9) / 3 = 29 / 3 gives 9. Adding the truncated difference to the old mean, 10 + (9
    // - 10) / 3, would give 10, so this row tells the two formulas apart.
    QTest::newRow("third of 9 after 10 and 10") << QList<int> { 10, 10, 9 } << 9;
    QTest::newRow("instant requests") << QList<int> { 0, 0, 0 } << 0;
}

void ObdParameterUpdaterTest::runningAverage()
{
    QFETCH(QList<int>, elapsed);
    QFETCH(int, average);
    int mean = 0;
    unsigned int count = 0;
    for (int ms : elapsed)
        mean = ObdParameterUpdater::runningAverage(mean, ++count, ms);
    QCOMPARE(mean, average);
}

void ObdParameterUpdaterTest::withoutProxySendsNothing()
{
    Obd::EngineRpm rpm(1);
    ObdParameterUpdater updater(&rpm);
    QSignalSpy done(&updater, &ObdParameterUpdater::updateDone);

    QCOMPARE(updater.update(), false);

    // A request that cannot be sent still ends with one updateDone(false), so a listener waiting
    // for the end of an update is not left hanging. It enters neither the count nor the average.
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toBool(), false);
    QCOMPARE(updater.updateCount(), 0u);
    QCOMPARE(updater.averageTime(), 0);
}

void ObdParameterUpdaterTest::closedProxySendsNothing()
{
    DriverProxy proxy(m_scantool);
    proxy.close();
    Obd::EngineRpm rpm(1);
    ObdParameterUpdater updater(&rpm);
    updater.setProxy(&proxy);
    QSignalSpy done(&updater, &ObdParameterUpdater::updateDone);

    QCOMPARE(updater.update(), false);

    QCOMPARE(done.count(), 1);
    QCOMPARE(m_scantool->requests(), 0);
    QCOMPARE(updater.updateCount(), 0u);
}

void ObdParameterUpdaterTest::successfulRequestDecodesAndCounts()
{
    DriverProxy proxy(m_scantool);
    Obd::EngineRpm rpm(1);
    ObdParameterUpdater updater(&rpm);
    updater.setProxy(&proxy);
    QSignalSpy done(&updater, &ObdParameterUpdater::updateDone);

    QCOMPARE(updater.update(), true);

    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(rpm.value(ECU_0), 1726u);
    QCOMPARE(updater.updateCount(), 1u);
}

void ObdParameterUpdaterTest::requestWithoutDataFailsButCounts()
{
    DriverProxy proxy(m_scantool);
    // An empty answer makes the exchange fail after it has reached the adapter. That is the line
    // between counted and uncounted updates: this one counts, one stopped by a missing or closed
    // proxy does not.
    m_scantool->setAnswer(std::string());
    Obd::EngineRpm rpm(1);
    ObdParameterUpdater updater(&rpm);
    updater.setProxy(&proxy);
    QSignalSpy done(&updater, &ObdParameterUpdater::updateDone);

    QCOMPARE(updater.update(), false);
    QCOMPARE(updater.update(), false);

    QCOMPARE(done.count(), 2);
    QCOMPARE(m_scantool->requests(), 2);
    QCOMPARE(updater.updateCount(), 2u);
}

void ObdParameterUpdaterTest::destructorRecordsTheAverage_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("instant requests") << 0;
    QTest::newRow("requests that take time") << 30;
}

void ObdParameterUpdaterTest::destructorRecordsTheAverage()
{
    QFETCH(int, delayMs);
    DriverProxy proxy(m_scantool);
    m_scantool->setDelay(delayMs);
    Obd::EngineRpm rpm(1);
    int average = 0;
    {
        ObdParameterUpdater updater(&rpm);
        updater.setProxy(&proxy);
        updater.update();
        updater.update();
        average = updater.averageTime();
        // The last statement before the updater goes out of scope, so what is captured afterwards
        // comes from its destructor.
        TraceCapture::instance().clear();
    }

    const std::vector<std::string> records = TraceCapture::instance().messages(Obd::LL_DEBUG);
    // Branches on the measured average and not on the row, as even a request without delay can
    // take a millisecond or more on a busy machine. An average of 0 leaves no record.
    if (average == 0) {
        QVERIFY2(delayMs == 0, "a request of 30 ms took no time");
        QVERIFY(records.empty());
    } else {
        QVERIFY(average >= delayMs);
        QCOMPARE(records, std::vector<std::string> { "average update time " + std::to_string(average) });
    }
}

void ObdParameterUpdaterTest::workerThreadIsOneAndStopsForGood()
{
    WorkerThread *first = nullptr;
    std::atomic<WorkerThread *> fromOtherThread { nullptr };
    std::thread other([&] { fromOtherThread = WorkerThread::instance(); });
    first = WorkerThread::instance();
    other.join();

    QCOMPARE(fromOtherThread.load(), first);
    QVERIFY(first->isRunning());
    QPointer<QThread> stopped = first;

    WorkerThread::shutdown();

    // The QPointer turns null only when the thread object is destroyed. Comparing addresses would
    // prove less, as the next instance may be allocated at the old address.
    QVERIFY(stopped.isNull());
    WorkerThread *second = WorkerThread::instance();
    QVERIFY(second->isRunning());
}

void ObdParameterUpdaterTest::requestsOfTwoOwnersRunOneAfterTheOther()
{
    DriverProxy proxy(m_scantool);
    m_scantool->setDelay(20);
    Obd::EngineRpm first(1);
    Obd::EngineRpm second(1);
    // Declared after the parameters and the proxy, so the updaters are destroyed before what they
    // point to.
    ObdParameterUpdater::Pointer a(new ObdParameterUpdater(&first));
    ObdParameterUpdater::Pointer b(new ObdParameterUpdater(&second));
    QThread *worker = WorkerThread::instance();
    QMutex emittedMutex;
    QList<QThread *> emittedOn;
    for (ObdParameterUpdater *updater : { a.get(), b.get() }) {
        updater->moveToThread(worker);
        updater->setProxy(&proxy);
        // Direct, so the lambda runs on the emitting thread and records that one; a queued call
        // would run on the test's thread and record the wrong one. The list is thus written on the
        // worker and read here, hence the mutex.
        connect(
                updater, &ObdParameterUpdater::updateDone, this,
                [&] {
                    QMutexLocker lock(&emittedMutex);
                    emittedOn.append(QThread::currentThread());
                },
                Qt::DirectConnection);
    }
    const auto emitted = [&] {
        QMutexLocker lock(&emittedMutex);
        return emittedOn;
    };

    for (int i = 0; i < 3; ++i) {
        QVERIFY(QMetaObject::invokeMethod(a.get(), &ObdParameterUpdater::update, Qt::QueuedConnection));
        QVERIFY(QMetaObject::invokeMethod(b.get(), &ObdParameterUpdater::update, Qt::QueuedConnection));
    }

    QTRY_COMPARE_WITH_TIMEOUT(emitted().size(), 6, 10000);
    // Six requests of 20 ms each, queued for two updaters, must not be in the adapter together.
    // With a thread for each updater the maximum could reach 2.
    QCOMPARE(m_scantool->maxInFlight(), 1);
    QCOMPARE(emitted(), QList<QThread *>(6, worker));
    QCOMPARE(first.value(ECU_0), 1726u);
    QCOMPARE(second.value(ECU_0), 1726u);
}

void ObdParameterUpdaterTest::deleterDeletesOnTheWorkerThreadAfterTheRunningRequest()
{
    DriverProxy proxy(m_scantool);
    Obd::EngineRpm rpm(1);
    ObdParameterUpdater::Pointer updater(new ObdParameterUpdater(&rpm));
    QThread *worker = WorkerThread::instance();
    updater->moveToThread(worker);
    updater->setProxy(&proxy);
    std::atomic<QThread *> deletedOn { nullptr };
    std::atomic<bool> requestEnded { false };
    std::atomic<bool> endedBeforeDeletion { false };
    // Both handlers run directly on the worker thread: the first marks the end of a request, the
    // second notes whether that mark was set when the updater was destroyed.
    connect(
            updater.get(), &ObdParameterUpdater::updateDone, this, [&] { requestEnded = true; }, Qt::DirectConnection);
    connect(
            updater.get(), &QObject::destroyed, this,
            [&] {
                deletedOn = QThread::currentThread();
                endedBeforeDeletion = requestEnded.load();
            },
            Qt::DirectConnection);

    m_scantool->hold();
    QVERIFY(QMetaObject::invokeMethod(updater.get(), &ObdParameterUpdater::update, Qt::QueuedConnection));
    // From here the first request is known to be inside the adapter, so the updater is deleted
    // during a request and not before it.
    QVERIFY(m_scantool->waitForRequests(1));
    // Two more requests wait in the queue behind the one the adapter holds.
    QVERIFY(QMetaObject::invokeMethod(updater.get(), &ObdParameterUpdater::update, Qt::QueuedConnection));
    QVERIFY(QMetaObject::invokeMethod(updater.get(), &ObdParameterUpdater::update, Qt::QueuedConnection));
    // The adapter answers a little later; the deleter must wait for that answer.
    std::thread adapter([this] {
        // Has to happen on a thread of its own: reset() below blocks the test's thread until the
        // deletion is done, so that thread could not release the adapter.
        QThread::msleep(100);
        m_scantool->release();
    });

    updater.reset();
    adapter.join();

    QCOMPARE(deletedOn.load(), worker);
    QVERIFY(endedBeforeDeletion);
    // The queued requests went with their updater.
    QCOMPARE(m_scantool->requests(), 1);
}

QTEST_GUILESS_MAIN(ObdParameterUpdaterTest)
#include "ObdParameterUpdaterTest.moc"
