#pragma once

namespace Obd {

class ObdParameter;

// Told by a message poller that a PID it subscribed to was polled.
class IPollListener
{
public:
    virtual ~IPollListener() = default;

    // Runs on the poller's thread with the poller's lock held, so a removePid on another thread waits for it;
    // inside it the listener may add, change and remove subscriptions, its own too. The parameter holds the
    // fresh values and belongs to the poller: it is read here and not kept. success is true: failed polls are
    // not reported.
    virtual void parameterPolled(bool success, ObdParameter *parameter) = 0;
};

} // namespace Obd
