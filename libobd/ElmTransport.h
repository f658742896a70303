#pragma once

#include "libobd/IConnection.h"

#include <vector>

namespace Obd {

// ELM327 line framing over a packet connection: a command is its bytes and a carriage return, an answer is
// one packet up to the ">" prompt. Used on the thread that drives the adapter.
namespace ElmTransport {

// Drops one stale packet, if one is queued, then writes data and a carriage return. 0 sent, 1 failed.
int send(IConnection *connection, const std::vector<unsigned char> &data);

// Takes one packet within timeoutMs, without its NUL, CR, LF and ">" bytes. 0 received (or, with timeoutMs
// 0, nothing queued and data unchanged), 1 time-out, 2 connection not open.
int receive(IConnection *connection, std::vector<unsigned char> &data, unsigned int timeoutMs);

// As receive, but the CR and LF bytes that end the answer's lines are kept.
int receiveWithLineEnds(IConnection *connection, std::vector<unsigned char> &data, unsigned int timeoutMs);

} // namespace ElmTransport
} // namespace Obd
