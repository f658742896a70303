/*
 * Exercises threads, mutexes, condition waits and sleeping against real threads and real time.
 * Several thread tests park a thread in waitAtGate until the test sets open under the gate's mutex
 * and wakes the waiters, so a running thread can be examined without a race. Where a finished
 * thread is needed, the test polls joinable() instead of sleeping for a guessed time. Plain
 * variables written by a helper thread are read after its join or under the mutex.
 */
#include "libobd/CCondition.h"
#include "libobd/CLock.h"
#include "libobd/CMutex.h"
#include "libobd/CThread.h"
#include "libobd/PosixThread.h"
#include "libobd/Sleep.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

using VelomirTest::millisecondsSince;
using VelomirTest::virtualMemoryKiB;
using VelomirTest::waitFor;

namespace {

using Clock = std::chrono::steady_clock;

void doNothing(void *) { }

void storeCurrentId(void *target)
{
    *static_cast<unsigned long *>(target) = Obd::PosixThread::currentId();
}

// Waiting threads hold a bare pointer to the gate, so each test joins them before the gate goes
// out of scope.
struct Gate
{
    Obd::CMutex mutex;
    Obd::CCondition condition;
    bool open = false;
};

void waitAtGate(void *argument)
{
    Gate *gate = static_cast<Gate *>(argument);
    Obd::CLock lock(gate->mutex);
    // The flag is tested under the mutex before the first wait, so a gate opened before this
    // thread arrives is not missed. A wait that ends without the gate being open, for instance
    // after its 10000 ms, goes round again.
    while (!gate->open)
        gate->condition.wait(gate->mutex, 10000);
}

} // namespace

TEST(PosixThread, JoinAfterTheFunctionReturnedReturnsAtOnceAndTwice)
{
    Obd::PosixThread thread(&doNothing, nullptr);
    // joinable() turns false once the function has returned, even without a join, so both joins
    // below meet a finished thread.
    ASSERT_TRUE(waitFor([&] { return !thread.joinable(); }));
    const Clock::time_point start = Clock::now();
    thread.join();
    thread.join();
    EXPECT_LT(millisecondsSince(start), 1000);
    EXPECT_EQ(thread.id(), 0u);
}

TEST(PosixThread, JoinWaitsForARunningFunction)
{
    Gate gate;
    Obd::PosixThread thread(&waitAtGate, &gate);
    EXPECT_TRUE(thread.joinable());
    EXPECT_NE(thread.id(), 0u);
    // Starting the opener only now keeps the gate shut during the checks above, so the thread
    // cannot have finished before them.
    std::thread opener([&] {
        Obd::CLock lock(gate.mutex);
        gate.open = true;
        gate.condition.wakeAll();
    });
    thread.join();
    opener.join();
    EXPECT_FALSE(thread.joinable());
}

TEST(PosixThread, ConcurrentJoinsBothReturn)
{
    Gate gate;
    Obd::PosixThread thread(&waitAtGate, &gate);
    // POSIX leaves simultaneous pthread_join calls on one thread undefined, so the class itself
    // must arrange that both callers return.
    std::thread a([&] { thread.join(); });
    std::thread b([&] { thread.join(); });
    {
        Obd::CLock lock(gate.mutex);
        gate.open = true;
        gate.condition.wakeAll();
    }
    a.join();
    b.join();
    EXPECT_FALSE(thread.joinable());
}

// A thread whose function returned before join() is still reclaimed; otherwise every connection would leave
// its reader's stack (8 MiB of address space) behind.
class FinishedThreadReclaimed : public testing::TestWithParam<bool>
{
};

TEST_P(FinishedThreadReclaimed, NoStackIsLeftBehind)
{
    // With false, reclaiming the thread is left to the destructor at the end of each round.
    const bool callJoin = GetParam();
    const long before = virtualMemoryKiB();
    for (int i = 0; i < 200; ++i) {
        Obd::PosixThread thread(&doNothing, nullptr);
        ASSERT_TRUE(waitFor([&] { return !thread.joinable(); }));
        if (callJoin)
            thread.join();
    }
    // With stacks of 8 MiB, 200 leaked threads would add 1600 MiB. The limit of 256 MiB equals 32
    // such stacks, which leaves room for unrelated growth.
    const long growthMiB = (virtualMemoryKiB() - before) / 1024;
    EXPECT_LT(growthMiB, 256) << "200 finished threads left " << growthMiB << " MiB mapped";
}

INSTANTIATE_TEST_SUITE_P(Paths, FinishedThreadReclaimed, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "join_then_destroy" : "destroy_without_join");
                         });

TEST(PosixThread, IdsAreSequentialAndStablePerThread)
{
    const unsigned long mine = Obd::PosixThread::currentId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(Obd::PosixThread::currentId(), mine);

    // The threads stay alive together, so that none of them gets the handle of an earlier one.
    Gate gate;
    Obd::PosixThread a(&waitAtGate, &gate);
    Obd::PosixThread b(&waitAtGate, &gate);
    // The ids are read while the gate is shut, because id() gives 0 after the join. If a has 5, b
    // must have 6 and c must see 7.
    const unsigned long idA = a.id();
    const unsigned long idB = b.id();
    unsigned long seenByC = 0;
    Obd::PosixThread c(&storeCurrentId, &seenByC);
    c.join();
    {
        Obd::CLock lock(gate.mutex);
        gate.open = true;
        gate.condition.wakeAll();
    }
    a.join();
    b.join();

    EXPECT_NE(idA, mine);
    EXPECT_EQ(idB, idA + 1);
    EXPECT_EQ(seenByC, idB + 1);
    EXPECT_EQ(a.id(), 0u);
}

TEST(PosixThread, HardwareConcurrencyIsTheOnlineProcessorCount)
{
    EXPECT_EQ(Obd::PosixThread::hardwareConcurrency(), static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_GT(Obd::PosixThread::hardwareConcurrency(), 0);
}

TEST(CThread, NeverStartedJoinAndDestroyDoNothing)
{
    Obd::CThread thread;
    thread.join();
}

TEST(CThread, StartAgainReplacesAFinishedThread)
{
    Obd::CThread thread;
    std::atomic<int> runs(0);
    // A lambda without captures converts to the plain function pointer that start() takes, so the
    // counter travels through the void pointer.
    auto count = [](void *argument) { ++*static_cast<std::atomic<int> *>(argument); };
    for (int i = 0; i < 3; ++i) {
        thread.start(count, &runs);
        thread.join();
    }
    EXPECT_EQ(runs.load(), 3);
}

TEST(CCondition, WaitTimesOutWithTheMutexHeldAgain)
{
    Obd::CMutex mutex;
    Obd::CCondition condition;
    mutex.lock();
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(condition.wait(mutex, 100));
    // The lower bound is 10 ms under the timeout, to tolerate clock granularity.
    EXPECT_GE(millisecondsSince(start), 90);
    bool lockedElsewhere = true;
    // Another thread makes the attempt, since being shut out there is what proves that wait() took
    // the mutex back before returning.
    std::thread probe([&] { lockedElsewhere = !mutex.tryLock(); });
    probe.join();
    EXPECT_TRUE(lockedElsewhere);
    mutex.unlock();
}

TEST(CCondition, WakeOneEndsTheWaitWithTrue)
{
    Obd::CMutex mutex;
    Obd::CCondition condition;
    bool waiting = false;
    bool woken = false;
    std::thread waiter([&] {
        Obd::CLock lock(mutex);
        waiting = true;
        woken = condition.wait(mutex, 20000);
    });
    // The waiter gives the mutex up only by waiting, so once waiting is seen under the mutex it waits.
    ASSERT_TRUE(waitFor([&] {
        Obd::CLock lock(mutex);
        // The wake is sent with the mutex held, so the waiter returns from wait() only after this
        // lambda has released it.
        if (waiting)
            condition.wakeOne();
        return waiting;
    }));
    waiter.join();
    EXPECT_TRUE(woken);
}

TEST(CLock, HoldsTheMutexForItsScope)
{
    Obd::CMutex mutex;
    bool freeInside = true;
    {
        Obd::CLock lock(mutex);
        std::thread probe([&] {
            freeInside = mutex.tryLock();
            if (freeInside)
                mutex.unlock();
        });
        probe.join();
    }
    EXPECT_FALSE(freeInside);
    EXPECT_TRUE(mutex.tryLock());
    mutex.unlock();
}

// A delay of a second or more is slept, not rejected by nanosleep as an invalid nanosecond count.
TEST(SleepMicroseconds, SleepsDelaysOfASecondAndMore)
{
    // One second is 1000000000 ns, one more than the largest tv_nsec that nanosleep accepts, so
    // the delay must be split into seconds and a remainder.
    const Clock::time_point start = Clock::now();
    Obd::sleepMicroseconds(1000000);
    EXPECT_GE(millisecondsSince(start), 990);
}
