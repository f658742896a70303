#include "libobd/Connection.h"

#include "libobd/CLock.h"
#include "libobd/Sleep.h"
#include "libobd/TrLog.h"

#include <algorithm>
#include <cassert>
#include <chrono>

namespace Obd {

Connection::Connection(IMessageBus *bus)
    : bus_(bus)
    , connected_(false)
    , terminator_(0)
    , listener_(nullptr)
    , stopReading_(false)
    , dropUnterminated_(false)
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
            collected.clear();
        }
        switch (status) {
        case IMessageBus::RS_OK:
            collected.insert(collected.end(), chunk.begin(), chunk.end());
            break;
        case IMessageBus::RS_ERROR:
            OBD_TRACE(LL_ERROR) << "Failed to read socket: " << bus_->errorString();
            collected.clear();
            loseLink();
            break;
        case IMessageBus::RS_CLOSED:
            OBD_TRACE(LL_DEBUG) << "Disconnected by server";
            collected.clear();
            loseLink();
            break;
        default:
            sleepMicroseconds(1);
            break;
        }
        if (collected.empty())
            continue;
        if (std::find(collected.begin(), collected.end(), terminator_.load()) != collected.end()) {
            {
                CLock lock(queueMutex_);
                queue_.push_back(collected);
            }
            // Woken after the unlock, so that the waiter does not wake only to block on the mutex again; it
            // cannot miss the packet, as it looks at the queue under the mutex before it waits.
            queueCondition_.wakeOne();
            collected.clear();
        } else if (collected.size() > maxPacketBytes) {
            OBD_TRACE(LL_WARN) << "Packet buffer overflow: dropped " << collected.size() << " bytes without terminator";
            collected.clear();
        }
    }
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
