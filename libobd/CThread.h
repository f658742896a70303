#pragma once

#include "libobd/PosixThread.h"

#include <memory>

namespace Obd {

// The library's thread: runs one function with one argument on a new thread.
// Owned and driven by one thread (start, join, destruction); join before destroying a started thread whose
// function may still run, since destroying it then ends the process.
class CThread
{
public:
    CThread();
    virtual ~CThread();

    CThread(const CThread &) = delete;
    CThread &operator=(const CThread &) = delete;

    // Replaces an earlier thread, which must have returned by then.
    void start(void (*function)(void *), void *argument);
    void join();

private:
    std::unique_ptr<PosixThread> thread_;
};

} // namespace Obd
