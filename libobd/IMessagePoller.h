#pragma once

#include <QThread>

namespace Obd {

class IPollListener;

// Polls mode 01/02 PIDs periodically on a thread of its own, started with QThread::start, and tells the
// subscribers of each PID when a fresh value came.
class IMessagePoller : public QThread
{
    Q_OBJECT

public:
    IMessagePoller();
    ~IMessagePoller() override;

    // Asks the poll loop to end after the exchange in progress; returns at once.
    virtual void stop() = 0;
    // Subscribes listener to the PID, made for mode, to hear of it at most once every periodMs.
    virtual void addPid(unsigned char pid, unsigned char mode, int periodMs, IPollListener *listener) = 0;
    virtual void setPeriod(unsigned char pid, IPollListener *listener, int periodMs) = 0;
    virtual void removePid(unsigned char pid, IPollListener *listener) = 0;
    // The mean time of the successful exchanges, in milliseconds.
    virtual int averageResponseTime() const = 0;
};

} // namespace Obd
