#pragma once

#include "libobd/IMessagePoller.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>

#include <atomic>
#include <memory>

namespace Obd {

class IObdProxy;
class IPollListener;
class ObdParameter;

// Polls the PIDs its subscribers asked for, one exchange at a time through ObdTransporter, round robin in
// ascending PID order. Each PID has one parameter, polled once its period (the least period of its
// subscribers) has passed since its last poll, the first time one period after its first subscription; each
// subscriber hears of a successful poll at most once per its own period. The loop pauses 10 ms after every
// poll and 100 ms after a PID that is not due or an empty table, so with three PIDs of which one is due a
// round costs the exchange and 210 ms.
//
// A PID's entry is keyed by the PID alone: a subscription for the same PID in another mode joins the entry
// and its parameter, made for the mode of the first subscription.
//
// Threads: the owner's thread builds, starts, stops and destroys the poller; run() is the poller's thread;
// addPid, setPeriod and removePid may be called from any thread, also by a listener from inside
// parameterPolled. mutex_ guards entries_, the removed lists, restart_, stepping_ and the poll count, and the
// poller's thread holds it for a whole step, the exchange and the notifications included: when removePid returns on
// another thread, the listener it removed is no longer being called and will not be called again. It is
// recursive, so that a listener may change the subscriptions from inside its call; what it removes then is
// freed only after the step, so the step never reads a freed subscriber or parameter. Nothing that holds the
// proxy's exchange lock may call into the poller: the step takes that lock under mutex_. stopRequested_ and
// average_ are atomic and read without the lock; stopMutex_ makes stop()'s look at the thread's state and its
// request one step against the end of the thread, which drops the request.
//
// While a poller runs, nothing else may make requests on the same proxy's adapter.
class MessagePoller : public IMessagePoller
{
public:
    // The proxy is not owned and must outlive the poller.
    explicit MessagePoller(IObdProxy *proxy);
    // Stops the loop and waits for it to end, however long the exchange in progress takes (each is bounded
    // by its parameter's time-out), then frees the PIDs and subscriptions.
    ~MessagePoller() override;

    MessagePoller(const MessagePoller &) = delete;
    MessagePoller &operator=(const MessagePoller &) = delete;

    // Ends a running loop within one pause after the exchange in progress. The request is dropped when the
    // thread finishes, also one made after the loop had ended, so a start() after any stop() polls. A poller
    // that is not running ignores it.
    void stop() override;
    // Without a parameter class for the mode and PID, writes "Unsupported PID: " and subscribes nothing. A
    // listener that subscribes twice holds two subscriptions.
    void addPid(unsigned char pid, unsigned char mode, int periodMs, IPollListener *listener) override;
    // Sets the PID's period and that of the listener's first subscription to it, then lowers the PID's period
    // to the least of its subscribers'.
    void setPeriod(unsigned char pid, IPollListener *listener, int periodMs) override;
    // Removes the listener's first subscription to the PID, and the PID with its last one. The PID's period is
    // left as it was while subscribers remain.
    void removePid(unsigned char pid, IPollListener *listener) override;
    int averageResponseTime() const override;

protected:
    void run() override;

private:
    struct Subscriber
    {
        IPollListener *listener;
        int period;
        QElapsedTimer lastNotification;
    };

    struct PollEntry
    {
        ~PollEntry();

        std::unique_ptr<ObdParameter> parameter;
        QElapsedTimer lastPoll;
        int period;
        QList<Subscriber *> subscribers;
    };

    // One exchange for the entry and the notifications of its subscribers that are due.
    void poll(PollEntry &entry);
    // No subscriber may wait longer than its own period for a poll.
    static void lowerToLeastPeriod(PollEntry &entry);
    // Frees what removePid took out of the table, once no step uses it.
    void freeRemoved();
    // Drops the stop request; on the poller's thread as it finishes.
    void threadFinished();

    IObdProxy *proxy_;
    std::atomic<bool> stopRequested_;
    QMutex stopMutex_;
    QMap<unsigned char, PollEntry *> entries_;
    QRecursiveMutex mutex_;
    bool restart_;
    std::atomic<int> average_;
    unsigned int pollCount_;
    // Set while the poller's thread runs a step.
    bool stepping_;
    // Subscribers and entries taken out of the table and not yet freed.
    QList<Subscriber *> removedSubscribers_;
    QList<PollEntry *> removedEntries_;
};

} // namespace Obd
