#pragma once

#include <pthread.h>

namespace Obd {

// One POSIX thread running one function with one argument.
// The owner's thread constructs, joins and destroys it; the function runs on the new thread. mutex_ guards
// finished_; joinMutex_ guards joined_ and keeps concurrent join() calls to a single pthread_join.
class PosixThread
{
public:
    PosixThread(void (*function)(void *), void *argument);
    // Ends the process when the function is still running: owners join first.
    ~PosixThread();

    PosixThread(const PosixThread &) = delete;
    PosixThread &operator=(const PosixThread &) = delete;

    // True while the function has not returned.
    bool joinable() const;
    // Waits for the function to return and reclaims the thread, exactly once however often it is called.
    // A thread that calls it on itself returns at once.
    void join();
    // The sequential id of this thread while it runs, 0 once it has finished.
    unsigned long id() const;

    static int hardwareConcurrency();
    static unsigned long idFor(pthread_t handle);
    static unsigned long currentId();

private:
    struct StartInfo
    {
        void (*function)(void *);
        void *argument;
        PosixThread *thread;
    };

    static void *trampoline(void *startInfo) noexcept;

    pthread_t handle_;
    mutable pthread_mutex_t mutex_;
    bool finished_;
    pthread_mutex_t joinMutex_;
    // True once there is no system thread left to reclaim (joined, or never created).
    bool joined_;
};

} // namespace Obd
