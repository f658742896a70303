#pragma once

#include "libobd/IConnection.h"

#include <string>

namespace Obd {

// Tells whether an ELM327 answers on an open packet connection, before anything else is sent to it and
// without an adapter driver: it asks for the identification and looks for "ELM" in the answer, once more
// when the first answer lacks it.
//
//     ATI    ->  "ELM327 v1.5"      true after one request
//     ATI    ->  (nothing) or "?"   ATI again, judged on the second answer alone
//
// Threads: no state; the caller keeps every other reader and writer off the connection while test runs,
// since it consumes the packets it reads.
class ConnectionTester
{
public:
    ConnectionTester();
    virtual ~ConnectionTester();

    // True when an answer to "ATI" held "ELM". Cuts the connection's packets at the adapter's ">" prompt,
    // as a driver attached later does too.
    bool test(IConnection *connection);

private:
    // The command's characters and a carriage return; true when written.
    bool send(IConnection *connection, const std::string &command);
    // One packet within timeoutMs (0: only one already queued) replaces reply; false, with reply unchanged,
    // when none came.
    bool receive(IConnection *connection, std::string &reply, unsigned int timeoutMs);
    // Replaces reply with the answer to the identification request, taken as it may come, in two packets.
    void collectAnswer(IConnection *connection, std::string &reply);

    static constexpr const char *identifyCommand = "ATI";
    static constexpr const char *expectedAnswer = "ELM";
};

} // namespace Obd
