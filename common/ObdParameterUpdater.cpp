/*
 * Runs one parameter against the adapter and reports the outcome, measuring how long the exchange
 * took. The owner queues update() to the worker thread, which does the exchange, adjusts the
 * statistics and emits the result, all under one lock. The deleter moves the final delete onto the
 * updater's own thread when that is another one still running.
 */
#include "common/ObdParameterUpdater.h"

#include "libobd/IObdProxy.h"
#include "libobd/ObdTransporter.h"
#include "libobd/RunningAverage.h"
#include "libobd/TrLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

namespace Obd {

ObdParameterUpdater::ObdParameterUpdater(ObdParameter *parameter)
    : QObject(nullptr)
    , m_proxy(nullptr)
    , m_parameter(parameter)
    , m_averageTime(0)
    , m_updateCount(0)
{ }

ObdParameterUpdater::~ObdParameterUpdater()
{
    QMutexLocker lock(&m_mutex);
    if (m_averageTime > 0)
        OBD_TRACE(LL_DEBUG) << "average update time " << m_averageTime;
}

void ObdParameterUpdater::setProxy(IObdProxy *proxy)
{
    m_proxy = proxy;
}

int ObdParameterUpdater::averageTime() const
{
    QMutexLocker lock(&m_mutex);
    return m_averageTime;
}

unsigned int ObdParameterUpdater::updateCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_updateCount;
}

int ObdParameterUpdater::runningAverage(int average, unsigned int count, int elapsedMs)
{
    return Obd::runningAverage(average, count, elapsedMs);
}

bool ObdParameterUpdater::update()
{
    QMutexLocker lock(&m_mutex);
    bool success = false;
    // Read once, so that the test and the exchange use the same proxy even if setProxy() runs in
    // between.
    IObdProxy *proxy = m_proxy;
    if (proxy != nullptr && proxy->isOpen()) {
        QElapsedTimer stopwatch;
        stopwatch.start();
        success = ObdTransporter::execute(proxy, m_parameter) == ObdTransporter::TR_OK;
        // Counted before averaging, as the mean expects the count to include the new request: the
        // first one passes 1.
        ++m_updateCount;
        m_averageTime = runningAverage(m_averageTime, m_updateCount, static_cast<int>(stopwatch.elapsed()));
    }
    // Emitted without a usable proxy too, since an owner waiting for the answer would otherwise
    // wait for good.
    emit updateDone(success);
    return success;
}

void ObdParameterUpdater::Deleter::operator()(ObdParameterUpdater *updater) const
{
    if (updater == nullptr)
        return;
    // A queued request would only run for an owner that is going away, with a parameter about to go too.
    QCoreApplication::removePostedEvents(updater, QEvent::MetaCall);
    QThread *thread = updater->thread();
    // Deletes directly where a blocking call could not work: from the updater's own thread it
    // would deadlock, and a stopped thread would never take it.
    if (thread == nullptr || thread == QThread::currentThread() || !thread->isRunning()) {
        delete updater;
        return;
    }
    // A request in progress ends first: the worker thread takes this call only once it has returned.
    QMetaObject::invokeMethod(
            updater, [updater] { delete updater; }, Qt::BlockingQueuedConnection);
}

} // namespace Obd
