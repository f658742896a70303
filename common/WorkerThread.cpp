/*
 * Creates one shared thread on demand and takes it down again, with s_mutex guarding the pointer
 * that both steps exchange.
 */
#include "common/WorkerThread.h"

#include <QMutex>
#include <QMutexLocker>

namespace Obd {

namespace {

QMutex s_mutex;
WorkerThread *s_thread = nullptr;

} // namespace

WorkerThread::WorkerThread()
{
    setObjectName(QStringLiteral("Velomir worker"));
}

WorkerThread::~WorkerThread()
{
    quit();
    wait();
}

WorkerThread *WorkerThread::instance()
{
    QMutexLocker lock(&s_mutex);
    if (s_thread == nullptr) {
        s_thread = new WorkerThread();
        s_thread->start(QThread::InheritPriority);
    }
    return s_thread;
}

void WorkerThread::shutdown()
{
    WorkerThread *thread = nullptr;
    {
        // Only the pointer is cleared under the lock. The delete waits for the last request, and
        // holding s_mutex meanwhile would block a caller of instance().
        QMutexLocker lock(&s_mutex);
        thread = s_thread;
        s_thread = nullptr;
    }
    delete thread;
}

} // namespace Obd
