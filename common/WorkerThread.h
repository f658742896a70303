#pragma once

#include <QThread>

namespace Obd {

// The one thread on which every OBD request of the application runs, one after another: a QThread running
// its plain event loop, which hosts every parameter updater.
//
// instance() builds and starts it on first use. shutdown() stops it, joins it and deletes it, so that no
// thread outlives main(); the main controller calls it once the updaters are gone and before the objects
// they used (the OBD proxy, the connection) are deleted. An instance() after shutdown() builds a new thread.
//
// instance() and shutdown() may be called on any thread but the worker thread itself; s_mutex (in the source
// file) guards the pointer to the one thread. The QThread object itself belongs to the thread that built it.
class WorkerThread : public QThread
{
    Q_OBJECT

public:
    static WorkerThread *instance();
    static void shutdown();

    // Asks the event loop to end and waits for the thread, however long its last request takes: deleting a
    // running QThread ends the process, and every request is bounded by its parameter's time-out.
    ~WorkerThread() override;

private:
    WorkerThread();
};

} // namespace Obd
