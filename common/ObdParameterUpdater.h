#pragma once

#include <QMutex>
#include <QObject>

#include <atomic>
#include <memory>

namespace Obd {

class IObdProxy;
class ObdParameter;

// Runs one OBD parameter on the vehicle each time its update() slot is called, and answers with
// updateDone(bool). It keeps a running average of the request time.
//
// An owner uses it in this order:
//
//     m_updater.reset(new ObdParameterUpdater(&m_parameter));
//     m_updater->moveToThread(WorkerThread::instance());
//     m_updater->setProxy(m_connectionManager->proxy());
//     ResultHandOff::connect(m_updater.get(), this, copyOfTheResult, &Owner::onUpdated);
//     // once per request, queued to the worker:
//     QMetaObject::invokeMethod(m_updater.get(), &ObdParameterUpdater::update, Qt::QueuedConnection);
//
// and takes the parameter's results only through ResultHandOff: a copy made on the worker thread inside the
// request, delivered by value on the owner's thread. It holds the updater in an
// ObdParameterUpdater::Pointer, declared after the parameter so that the updater goes first: the deleter
// drops the requests still queued, waits for one that runs and deletes the updater on its own thread. The
// parameter must outlive the updater, and the proxy every request.
//
// Threads: built on the owner's thread, then owned by the worker thread, where update() runs and
// updateDone() is emitted. m_mutex guards the use of the parameter, the average and the count, for the whole
// of update() and of the destructor; the getters take it too, so they wait for a request in progress.
// m_proxy is atomic: setProxy() runs on the owner's thread, update() reads it on the worker thread.
class ObdParameterUpdater : public QObject
{
    Q_OBJECT

public:
    struct Deleter
    {
        // Not while WorkerThread::shutdown() runs: the thread would never take the deletion.
        void operator()(ObdParameterUpdater *updater) const;
    };
    using Pointer = std::unique_ptr<ObdParameterUpdater, Deleter>;

    // No parent, so that it can move to the worker thread. The parameter is not owned.
    explicit ObdParameterUpdater(ObdParameter *parameter);
    // Waits for a request in progress; writes the DEBUG record "average update time " with the average when
    // any request took time.
    ~ObdParameterUpdater() override;

    // The connection manager's proxy, which lives as long as the process; not owned.
    void setProxy(IObdProxy *proxy);

    // Milliseconds; 0 before the first request that reached the adapter.
    int averageTime() const;
    // Requests that reached the adapter, successful or not.
    unsigned int updateCount() const;

    // The incremental mean after a request of elapsedMs that is the count-th one, truncated toward zero at
    // every step, as the updater keeps it.
    static int runningAverage(int average, unsigned int count, int elapsedMs);

public slots:
    // Executes the parameter once, when there is a proxy and it is open; otherwise nothing is sent. Emits
    // updateDone with the result in every case and returns it.
    bool update();

signals:
    void updateDone(bool success);

private:
    mutable QMutex m_mutex;
    std::atomic<IObdProxy *> m_proxy;
    ObdParameter *m_parameter;
    int m_averageTime;
    unsigned int m_updateCount;
};

} // namespace Obd
