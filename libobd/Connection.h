#pragma once

#include "libobd/CCondition.h"
#include "libobd/CMutex.h"
#include "libobd/CThread.h"
#include "libobd/IConnection.h"
#include "libobd/IMessageBus.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <vector>

namespace Obd {

// Turns a byte link into packets cut at the terminator byte.
//
// Threads: the owner's thread opens, closes and destroys the connection; one thread at a time writes
// commands and reads packets; while open, readThread_ reads the bus and queues packets. Whichever thread
// turns connected_ from true to false (close, a failed write, or the reader on a lost link) runs the one
// clean-up of that opening and tells the listener.
// Locks: queueMutex_ guards queue_ and is the mutex of queueCondition_; busMutex_ keeps bus_->write and
// bus_->close apart. Neither is held while the other is taken. loggers_ has no lock: it changes only
// while the connection is closed.
class Connection : public IConnection
{
public:
    // A packet that grows past this many bytes without a terminator is dropped: an adapter that never
    // prompts must not grow memory without limit.
    static constexpr std::size_t maxPacketBytes = 64 * 1024;

    // Takes ownership of bus, which must not be null.
    explicit Connection(IMessageBus *bus);
    // Stops and joins the reader and closes the bus; does not call the listener.
    ~Connection() override;

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    int open(IDisconnectListener *listener) override;
    void close() override;
    bool isOpen() const override;
    int write(const std::vector<unsigned char> &data) override;
    int read(std::vector<unsigned char> &packet, unsigned int timeoutMs) override;
    void setTerminator(unsigned char terminator) override;
    std::string errorString() const override;
    void addLogger(ILogger *logger) override;
    void removeLogger(ILogger *logger) override;

    static void readTaskEntry(void *connection);

private:
    void readTask();
    // The reader's end of a failed or closed link.
    void loseLink();
    void cleanup();
    void wakeReaders();

    IMessageBus *bus_;
    std::atomic<bool> connected_;
    std::deque<std::vector<unsigned char>> queue_;
    CMutex queueMutex_;
    CCondition queueCondition_;
    std::vector<ILogger *> loggers_;
    std::atomic<unsigned char> terminator_;
    IDisconnectListener *listener_;
    CThread readThread_;
    std::atomic<bool> stopReading_;
    CMutex busMutex_;
    // Set by write: bytes collected without a terminator until then belong to an answer that never ended,
    // and the reader drops them before it collects the answer to the new command.
    std::atomic<bool> dropUnterminated_;
};

} // namespace Obd
