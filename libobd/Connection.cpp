#include "libobd/Connection.h"

#include "libobd/CLock.h"
#include "libobd/Sleep.h"
#include "libobd/TrLog.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace Obd {

namespace {

// The collection buffer keeps what it needs for a few answers; what an overlong packet made it grow to is
// given back once it is empty again.
const std::size_t keptBufferCapacity = std::size_t { 4 } * 1024;

void emptyBuffer(std::vector<unsigned char> &buffer)
{
    buffer.clear();
    if (buffer.capacity() > keptBufferCapacity)
        buffer.shrink_to_fit();
}

// 1, 2, 4, 8, ...: a flood leaves a handful of records rather than one per dropped packet.
bool isPowerOfTwo(std::size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

} // namespace

Connection::Connection(IMessageBus *bus)
    : bus_(bus)
    , connected_(false)
    , terminator_(0)
    , listener_(nullptr)
    , stopReading_(false)
    , dropUnterminated_(false)
    , droppedPackets_(0)
    , unanswered_(0)
    , silenceLimitMs_(defaultSilenceLimitMs)
{
    assert(bus_ != 0);
}

Connection::~Connection()
{
    stopReading_ = true;
    connected_ = false;
    wakeReaders();
    readThread_.join();
    {
        CLock lock(busMutex_);
        bus_->close();
    }
    delete bus_;
}

int Connection::open(IDisconnectListener *listener)
{
    if (connected_)
        return 0;
    // A reader that ended on a lost link may still be finishing its clean-up; it is reclaimed before the
    // bus is opened again.
    readThread_.join();
    const IMessageBus::OpenStatus status = bus_->open();
    if (status != IMessageBus::OS_OK) {
        OBD_TRACE(LL_ERROR) << "Failed to connect (" << static_cast<int>(status) << "): " << bus_->errorString();
        return status;
    }
    listener_ = listener;
    {
        CLock lock(queueMutex_);
        droppedPackets_ = 0;
        unanswered_ = 0;
    }
    stopReading_ = false;
    connected_ = true;
    readThread_.start(&Connection::readTaskEntry, this);
    return 0;
}

void Connection::close()
{
    // Only the thread that takes the open flag closes: a second close, or one that comes after the reader
    // has already cleaned up a lost link, returns at once.
    if (!connected_.exchange(false))
        return;
    stopReading_ = true;
    wakeReaders();
    readThread_.join();
    cleanup();
}

bool Connection::isOpen() const
{
    return connected_;
}

int Connection::write(const std::vector<unsigned char> &data)
{
    if (!connected_)
        return 1;
    discardStalePackets();
    IMessageBus::WriteStatus status;
    {
        CLock lock(busMutex_);
        // Checked under the lock: the clean-up clears the flag before it closes the bus under the same lock.
        if (!connected_)
            return 1;
        dropUnterminated_ = true;
        status = bus_->write(data);
    }
    if (status != IMessageBus::WS_OK) {
        OBD_TRACE(LL_ERROR) << "Failed to write socket: " << bus_->errorString();
        close();
        return 1;
    }
    for (ILogger *logger : loggers_)
        logger->dataWritten(data);
    return 0;
}

int Connection::read(std::vector<unsigned char> &packet, unsigned int timeoutMs)
{
    if (!connected_)
        return 2;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    CLock lock(queueMutex_);
    while (queue_.empty()) {
        if (!connected_)
            return 2;
        // Rounded up, so that the wait never ends before its time-out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 1;
        queueCondition_.wait(queueMutex_, static_cast<unsigned long>(left));
    }
    packet.swap(queue_.front());
    queue_.pop_front();
    if (queue_.empty())
        droppedPackets_ = 0;
    for (ILogger *logger : loggers_)
        logger->dataRead(packet);
    return 0;
}

void Connection::setTerminator(unsigned char terminator)
{
    terminator_ = terminator;
}

std::string Connection::errorString() const
{
    return bus_->errorString();
}

void Connection::addLogger(ILogger *logger)
{
    loggers_.push_back(logger);
}

void Connection::removeLogger(ILogger *logger)
{
    auto found = std::find(loggers_.begin(), loggers_.end(), logger);
    if (found != loggers_.end())
        loggers_.erase(found);
}

void Connection::setSilenceLimit(unsigned int milliseconds)
{
    silenceLimitMs_ = milliseconds;
}

void Connection::readTaskEntry(void *connection)
{
    static_cast<Connection *>(connection)->readTask();
}

void Connection::readTask()
{
    OBD_TRACE(LL_DEBUG) << "Read task started";
    std::vector<unsigned char> collected;
    std::vector<unsigned char> chunk;
    while (!stopReading_) {
        chunk.clear();
        const IMessageBus::ReadStatus status = bus_->read(chunk);
        // Checked after the read: what it returned may already answer the new command, what was collected
        // before cannot.
        if (dropUnterminated_.exchange(false) && !collected.empty()) {
            OBD_TRACE(LL_DEBUG) << "Unterminated data discarded: " << std::string(collected.begin(), collected.end());
            emptyBuffer(collected);
        }
        switch (status) {
        case IMessageBus::RS_OK:
            collected.insert(collected.end(), chunk.begin(), chunk.end());
            break;
        case IMessageBus::RS_ERROR:
            OBD_TRACE(LL_ERROR) << "Failed to read socket: " << bus_->errorString();
            emptyBuffer(collected);
            loseLink();
            break;
        case IMessageBus::RS_CLOSED:
            OBD_TRACE(LL_DEBUG) << "Disconnected by server";
            emptyBuffer(collected);
            loseLink();
            break;
        default:
            sleepMicroseconds(1);
            break;
        }
        if (!collected.empty())
            queuePackets(collected);
        if (!stopReading_ && adapterSilent()) {
            OBD_TRACE(LL_ERROR) << "No answer from the adapter for " << silenceLimitMs_.load() << " ms";
            emptyBuffer(collected);
            loseLink();
        }
    }
}

void Connection::queuePackets(std::vector<unsigned char> &collected)
{
    // "41 0C 1A F8\r\r>41 0D 32\r\r>41 0D" with the terminator '>'
    //  |--------------||-----------||---
    //  packet          packet       stays collected until its own terminator comes
    const unsigned char terminator = terminator_;
    std::vector<unsigned char>::iterator begin = collected.begin();
    std::vector<unsigned char>::iterator end = std::find(begin, collected.end(), terminator);
    if (end == collected.end()) {
        if (collected.size() > maxPacketBytes) {
            OBD_TRACE(LL_WARN) << "Packet buffer overflow: dropped " << collected.size() << " bytes without terminator";
            emptyBuffer(collected);
        }
        return;
    }
    std::size_t dropped = 0;
    {
        CLock lock(queueMutex_);
        do {
            if (queue_.size() >= maxQueuedPackets) {
                queue_.pop_front();
                if (isPowerOfTwo(++droppedPackets_))
                    dropped = droppedPackets_;
            }
            queue_.emplace_back(begin, end + 1);
            begin = end + 1;
            end = std::find(begin, collected.end(), terminator);
        } while (end != collected.end());
        unanswered_ = 0;
    }
    // Woken after the unlock, so that the waiter does not wake only to block on the mutex again; it cannot
    // miss a packet, as it looks at the queue under the mutex before it waits.
    queueCondition_.wakeOne();
    collected.erase(collected.begin(), begin);
    if (collected.empty())
        emptyBuffer(collected);
    if (dropped != 0)
        OBD_TRACE(LL_WARN) << "Packet queue overflow: oldest packet dropped (" << dropped
                           << " since the queue was last empty)";
}

void Connection::discardStalePackets()
{
    std::deque<std::vector<unsigned char>> stale;
    {
        CLock lock(queueMutex_);
        stale.swap(queue_);
        droppedPackets_ = 0;
        if (++unanswered_ == 2)
            secondUnanswered_ = Clock::now();
    }
    for (const std::vector<unsigned char> &packet : stale)
        OBD_TRACE(LL_DEBUG) << "Stale packet discarded: " << std::string(packet.begin(), packet.end());
}

bool Connection::adapterSilent()
{
    CLock lock(queueMutex_);
    return unanswered_ >= 2 && Clock::now() - secondUnanswered_ >= std::chrono::milliseconds(silenceLimitMs_.load());
}

void Connection::loseLink()
{
    stopReading_ = true;
    // A close that took the flag first is already waiting for this thread and cleans up itself.
    if (connected_.exchange(false))
        cleanup();
}

void Connection::cleanup()
{
    {
        CLock lock(busMutex_);
        bus_->close();
    }
    {
        CLock lock(queueMutex_);
        queue_.clear();
        queueCondition_.wakeAll();
    }
    if (listener_)
        listener_->connectionLost();
}

void Connection::wakeReaders()
{
    CLock lock(queueMutex_);
    queueCondition_.wakeAll();
}

} // namespace Obd
