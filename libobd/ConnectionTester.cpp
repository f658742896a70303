#include "libobd/ConnectionTester.h"

#include "libobd/ElmTransport.h"

#include <vector>

namespace Obd {

namespace {

// The answer is read within 200 ms, and what follows within 50 ms more is appended: an adapter may hand out
// its identification in two packets.
const unsigned int answerTimeoutMs = 200;
const unsigned int restTimeoutMs = 50;

const unsigned char prompt = '>';

} // namespace

ConnectionTester::ConnectionTester() = default;

ConnectionTester::~ConnectionTester() = default;

bool ConnectionTester::test(IConnection *connection)
{
    // A connection that no driver has been attached to yet has no terminator, and would never cut a packet.
    connection->setTerminator(prompt);
    std::string reply;
    // A packet already waiting answers something sent before: taken off the queue and not judged.
    receive(connection, reply, 0);
    if (!send(connection, identifyCommand))
        return false;
    collectAnswer(connection, reply);
    if (reply.find(expectedAnswer) != std::string::npos)
        return true;
    send(connection, identifyCommand);
    collectAnswer(connection, reply);
    return reply.find(expectedAnswer) != std::string::npos;
}

bool ConnectionTester::send(IConnection *connection, const std::string &command)
{
    return ElmTransport::send(connection, std::vector<unsigned char>(command.begin(), command.end())) == 0;
}

bool ConnectionTester::receive(IConnection *connection, std::string &reply, unsigned int timeoutMs)
{
    std::vector<unsigned char> packet;
    if (ElmTransport::receive(connection, packet, timeoutMs) != 0)
        return false;
    reply.assign(packet.begin(), packet.end());
    return true;
}

void ConnectionTester::collectAnswer(IConnection *connection, std::string &reply)
{
    reply.clear();
    receive(connection, reply, answerTimeoutMs);
    std::string rest;
    if (receive(connection, rest, restTimeoutMs))
        reply += rest;
}

} // namespace Obd
