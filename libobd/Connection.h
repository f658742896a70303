#pragma once

#include "libobd/CCondition.h"
#include "libobd/CMutex.h"
#include "libobd/CThread.h"
#include "libobd/IConnection.h"
#include "libobd/IMessageBus.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <vector>

namespace Obd {

// Turns a byte link into packets cut at the terminator byte: each packet ends at one terminator, and what
// follows it in the same bus read starts the next packet.
//
// A link on which the adapter answers nothing at all is taken for lost like a closed one: once two requests
// in a row are unanswered (no terminator has come since the first of them was written), the reader gives the
// adapter the silence limit from the second one on and then cleans up and tells the listener.
//
// Threads: the owner's thread opens, closes and destroys the connection; one thread at a time writes
// commands and reads packets; while open, readThread_ reads the bus and queues packets. Whichever thread
// turns connected_ from true to false (close, a failed write, or the reader on a lost or silent link) runs
// the one clean-up of that opening and tells the listener.
// Locks: queueMutex_ guards queue_, droppedPackets_, unanswered_ and secondUnanswered_ and is the mutex of
// queueCondition_; busMutex_ keeps bus_->write and bus_->close apart. Neither is held while the other is
// taken. loggers_ has no lock: it changes only while the connection is closed.
class Connection : public IConnection
{
public:
    // A packet that grows past this many bytes without a terminator is dropped: an adapter that never
    // prompts must not grow memory without limit.
    static constexpr std::size_t maxPacketBytes = std::size_t { 64 } * 1024;
    // Packets that nobody reads are kept up to this many, the oldest dropped first: an adapter that floods
    // the link with prompts must not grow memory without limit either. One request has one answer, and a
    // write drops what is still queued, so a working link never holds more than a late answer or two.
    static constexpr std::size_t maxQueuedPackets = 32;
    // How long an adapter may stay silent once two requests in a row are unanswered. A live ELM327 ends every
    // answer with its prompt, if only after "NO DATA" or "?", within its own time-out of at most about a
    // second, and the slowest clones answer a set-up command within two; the one long wait, a protocol
    // search, is a single request that the next one stops with a prompt. Five seconds is well past all of
    // that and still notices a hung adapter while the user looks at frozen gauges.
    static constexpr unsigned int defaultSilenceLimitMs = 5000;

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

    // defaultSilenceLimitMs unless set; tests take a short one.
    void setSilenceLimit(unsigned int milliseconds);

    static void readTaskEntry(void *connection);

private:
    using Clock = std::chrono::steady_clock;

    void readTask();
    // Queues a packet for each terminator in collected and leaves what follows the last one there.
    void queuePackets(std::vector<unsigned char> &collected);
    // Before a request goes out: the packets queued until then cannot answer it, and the request is counted
    // as unanswered until the next packet comes.
    void discardStalePackets();
    bool adapterSilent();
    // The reader's end of a failed, closed or silent link.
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
    // Packets dropped at the queue's bound since it was last empty.
    std::size_t droppedPackets_;
    // Requests written since the last packet came, and when the second of them went out.
    unsigned int unanswered_;
    Clock::time_point secondUnanswered_;
    std::atomic<unsigned int> silenceLimitMs_;
};

} // namespace Obd
