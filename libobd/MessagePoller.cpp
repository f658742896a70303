#include "libobd/MessagePoller.h"

#include "libobd/IPollListener.h"
#include "libobd/ObdParameter.h"
#include "libobd/ObdTransporter.h"
#include "libobd/RunningAverage.h"
#include "libobd/TrLog.h"
#include "libobd/powertrain/SensorFactory.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>

namespace Obd {

namespace {

// The short pause follows every poll, so that two exchanges never follow each other at once; the long one
// follows a PID that was not due and an empty table, and bounds how late a due PID is polled.
const unsigned long pollPauseMs = 10;
const unsigned long idlePauseMs = 100;

// The cursor runs over the PID numbers; one past the last PID means "past the last entry".
const unsigned int cursorEnd = 0x100;

} // namespace

MessagePoller::PollEntry::~PollEntry()
{
    qDeleteAll(subscribers);
}

MessagePoller::MessagePoller(IObdProxy *proxy)
    : proxy_(proxy)
    , stopRequested_(false)
    , restart_(false)
    , average_(0)
    , pollCount_(0)
    , stepping_(false)
{
    connect(this, &QThread::finished, this, &MessagePoller::threadFinished, Qt::DirectConnection);
}

MessagePoller::~MessagePoller()
{
    // Deleting a running QThread ends the process, and the loop may be inside an exchange that uses the
    // entries: wait for it, whether or not the owner stopped it first. By name: a destructor reaches no
    // subclass's stop(), and the name says so.
    MessagePoller::stop();
    wait();
    qDeleteAll(entries_);
    freeRemoved();
}

void MessagePoller::stop()
{
    // From start() until the thread has finished; a request made before the loop has begun is kept for it.
    QMutexLocker lock(&stopMutex_);
    if (isRunning())
        stopRequested_ = true;
}

void MessagePoller::addPid(unsigned char pid, unsigned char mode, int periodMs, IPollListener *listener)
{
    QMutexLocker lock(&mutex_);
    PollEntry *entry = entries_.value(pid, nullptr);
    if (!entry) {
        std::unique_ptr<ObdParameter> parameter = SensorFactory::create(mode, pid);
        if (!parameter) {
            OBD_TRACE(LL_ERROR) << "Unsupported PID: " << static_cast<unsigned int>(pid);
            return;
        }
        entry = new PollEntry;
        entry->parameter = std::move(parameter);
        entry->lastPoll.start();
        entry->period = periodMs;
        entries_.insert(pid, entry);
        OBD_TRACE(LL_DEBUG) << "Adding PID " << static_cast<unsigned int>(pid) << " to message poller";
    }
    Subscriber *subscriber = new Subscriber { listener, periodMs, QElapsedTimer() };
    subscriber->lastNotification.start();
    entry->subscribers.append(subscriber);
    lowerToLeastPeriod(*entry);
    restart_ = true;
}

void MessagePoller::setPeriod(unsigned char pid, IPollListener *listener, int periodMs)
{
    QMutexLocker lock(&mutex_);
    OBD_TRACE(LL_DEBUG) << "changing period for PID " << static_cast<unsigned int>(pid) << " to " << periodMs;
    PollEntry *entry = entries_.value(pid, nullptr);
    if (!entry)
        return;
    entry->period = periodMs;
    for (Subscriber *subscriber : std::as_const(entry->subscribers)) {
        if (subscriber->listener == listener) {
            subscriber->period = periodMs;
            break;
        }
    }
    lowerToLeastPeriod(*entry);
    OBD_TRACE(LL_DEBUG) << "sensor period: " << entry->period;
}

void MessagePoller::removePid(unsigned char pid, IPollListener *listener)
{
    QMutexLocker lock(&mutex_);
    PollEntry *entry = entries_.value(pid, nullptr);
    if (!entry)
        return;
    for (qsizetype i = 0; i < entry->subscribers.size(); ++i) {
        if (entry->subscribers.at(i)->listener == listener) {
            restart_ = true;
            removedSubscribers_.append(entry->subscribers.takeAt(i));
            break;
        }
    }
    if (entry->subscribers.isEmpty()) {
        entries_.remove(pid);
        removedEntries_.append(entry);
    }
    // Called by a listener inside a step, the step still uses what was removed: it frees it when it ends.
    if (!stepping_)
        freeRemoved();
}

int MessagePoller::averageResponseTime() const
{
    return average_;
}

void MessagePoller::run()
{
    OBD_TRACE(LL_DEBUG) << "Message poller started";
    // The stop request is not cleared here: a stop() made between start() and this line must end the loop.
    unsigned int cursor = 0;
    while (!stopRequested_) {
        bool polled = false;
        {
            QMutexLocker lock(&mutex_);
            stepping_ = true;
            QMap<unsigned char, PollEntry *>::const_iterator at = cursor < cursorEnd
                    ? std::as_const(entries_).lowerBound(static_cast<unsigned char>(cursor))
                    : entries_.cend();
            if (restart_ || at == entries_.cend()) {
                at = entries_.cbegin();
                restart_ = false;
            }
            if (at != entries_.cend()) {
                cursor = static_cast<unsigned int>(at.key()) + 1;
                PollEntry *entry = at.value();
                if (entry->lastPoll.elapsed() >= entry->period) {
                    poll(*entry);
                    polled = true;
                }
            }
            stepping_ = false;
            freeRemoved();
        }
        QThread::msleep((polled || stopRequested_) ? pollPauseMs : idlePauseMs);
    }
    OBD_TRACE(LL_DEBUG) << "Exiting message poller";
}

void MessagePoller::poll(PollEntry &entry)
{
    ObdParameter *parameter = entry.parameter.get();
    QElapsedTimer stopwatch;
    stopwatch.start();
    if (ObdTransporter::execute(proxy_, parameter) == ObdTransporter::TR_OK) {
        ++pollCount_;
        average_ = runningAverage(average_, pollCount_, static_cast<int>(stopwatch.elapsed()));
        // A listener may add or remove subscriptions, its own or others', while it is called: the walk goes
        // over the subscribers as they were, and skips those that an earlier call removed.
        const QList<Subscriber *> subscribers = entry.subscribers;
        for (Subscriber *subscriber : subscribers) {
            if (!entry.subscribers.contains(subscriber))
                continue;
            if (subscriber->lastNotification.elapsed() < subscriber->period)
                continue;
            subscriber->listener->parameterPolled(true, parameter);
            subscriber->lastNotification.start();
        }
    }
    entry.lastPoll.start();
}

void MessagePoller::lowerToLeastPeriod(PollEntry &entry)
{
    for (const Subscriber *each : std::as_const(entry.subscribers))
        entry.period = std::min(entry.period, each->period);
}

void MessagePoller::freeRemoved()
{
    qDeleteAll(removedSubscribers_);
    removedSubscribers_.clear();
    qDeleteAll(removedEntries_);
    removedEntries_.clear();
}

void MessagePoller::threadFinished()
{
    // Not at the end of run(): the thread counts as running until QThread, back from run(), begins to finish
    // it, and a stop() made in between, with no loop left to end, would end the next run at once. Qt emits
    // finished once isRunning() is false, so a stop() after this is ignored until the next start().
    QMutexLocker lock(&stopMutex_);
    stopRequested_ = false;
}

} // namespace Obd
