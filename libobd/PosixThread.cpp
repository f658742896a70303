#include "libobd/PosixThread.h"

#include <exception>
#include <map>
#include <unistd.h>

namespace Obd {

namespace {

struct IdRegistry
{
    IdRegistry() { pthread_mutex_init(&mutex, nullptr); }
    ~IdRegistry() { pthread_mutex_destroy(&mutex); }

    pthread_mutex_t mutex;
    std::map<unsigned long, unsigned long> ids;
    unsigned long next = 1;
};

IdRegistry &idRegistry()
{
    static IdRegistry registry;
    return registry;
}

} // namespace

PosixThread::PosixThread(void (*function)(void *), void *argument)
    : handle_()
    , finished_(false)
    , joined_(false)
{
    pthread_mutex_init(&joinMutex_, nullptr);
    pthread_mutex_init(&mutex_, nullptr);
    // Held until the handle is stored: the new thread's last step takes this lock.
    pthread_mutex_lock(&mutex_);
    StartInfo *info = new StartInfo { function, argument, this };
    if (pthread_create(&handle_, nullptr, &PosixThread::trampoline, info) != 0) {
        handle_ = pthread_t();
        finished_ = true;
        joined_ = true;
        delete info;
    }
    pthread_mutex_unlock(&mutex_);
}

PosixThread::~PosixThread()
{
    if (joinable())
        std::terminate();
    // The function has returned, but the system thread may still be on its way out; reclaim it before the
    // mutex it unlocks last is destroyed.
    join();
    pthread_mutex_destroy(&mutex_);
    pthread_mutex_destroy(&joinMutex_);
}

bool PosixThread::joinable() const
{
    pthread_mutex_lock(&mutex_);
    const bool running = !finished_;
    pthread_mutex_unlock(&mutex_);
    return running;
}

void PosixThread::join()
{
    pthread_mutex_lock(&joinMutex_);
    if (!joined_ && !pthread_equal(handle_, pthread_self())) {
        pthread_join(handle_, nullptr);
        joined_ = true;
    }
    pthread_mutex_unlock(&joinMutex_);
}

unsigned long PosixThread::id() const
{
    return joinable() ? idFor(handle_) : 0;
}

int PosixThread::hardwareConcurrency()
{
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

unsigned long PosixThread::idFor(pthread_t handle)
{
    IdRegistry &registry = idRegistry();
    pthread_mutex_lock(&registry.mutex);
    auto inserted = registry.ids.emplace(static_cast<unsigned long>(handle), registry.next);
    if (inserted.second)
        ++registry.next;
    const unsigned long id = inserted.first->second;
    pthread_mutex_unlock(&registry.mutex);
    return id;
}

unsigned long PosixThread::currentId()
{
    return idFor(pthread_self());
}

// noexcept: an exception leaving the thread function ends the process.
void *PosixThread::trampoline(void *startInfo) noexcept
{
    StartInfo *info = static_cast<StartInfo *>(startInfo);
    info->function(info->argument);
    PosixThread *thread = info->thread;
    pthread_mutex_lock(&thread->mutex_);
    thread->finished_ = true;
    delete info;
    pthread_mutex_unlock(&thread->mutex_);
    return nullptr;
}

} // namespace Obd
