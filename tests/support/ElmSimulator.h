#pragma once

#include "libobd/IMessageBus.h"
#include "tests/support/ElmScript.h"

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace VelomirTest {

// A scripted ELM327 v1.5: the test peer of everything that talks to the adapter.
//
// It keeps the adapter's state as the chip does: ATZ (and ATWS) turn echo and line feeds on and headers off,
// select the automatic protocol search and print the identification; ATE0/1, ATL0/1, ATH0/1, ATS0/1 answer
// "OK" and switch echo, line feeds, headers and spaces; ATI and AT@1 give the identity and the description;
// ATSPh, ATSPAh, ATTPh answer "OK" ("?" for a protocol that does not exist); ATDPN and ATDP name the
// protocol ("A6", "AUTO, ISO 15765-4 (CAN 11/500)"); a bare carriage return repeats the last command. Every
// answer ends in "\r\r>" (with line feeds "\r\n\r\n>"), and the first OBD answer of an automatic search
// begins with "SEARCHING...". Commands the script does not answer get the adapter's defaults: "OK" to AT
// commands, "NO DATA" to OBD requests (an even number of hex digits), "?" to anything else.
//
// It runs in-process behind Obd::IMessageBus (createBus) or as a TCP server on 127.0.0.1 (listen), one link
// at a time; the adapter state and the script's remaining uses carry over from one link to the next, as they
// do on a real adapter that stays powered. Every byte received and every command are recorded.
//
// Threads: any thread may call any member. The TCP server runs on server_; an in-process bus is read on the
// connection's reader thread and written on the sending thread. Shared::mutex guards all state, including
// the log.
class ElmSimulator
{
public:
    struct State
    {
        bool echo;
        bool linefeeds;
        bool headers;
        bool spaces;
        // The ATDPN digit: '0' before an automatic search found the vehicle's protocol.
        char protocol;
        bool automatic;
        // The next OBD request starts a search and prints "SEARCHING...".
        bool searching;
    };

    explicit ElmSimulator(ElmScript script = ElmScript());
    // Stops the TCP server. In-process buses may outlive the simulator; they then keep the state alone.
    ~ElmSimulator();

    ElmSimulator(const ElmSimulator &) = delete;
    ElmSimulator &operator=(const ElmSimulator &) = delete;

    // A new in-process link to the adapter, owned by the caller (an Obd::Connection takes it). Opening it
    // starts a new link: answers still pending on the previous one are dropped.
    Obd::IMessageBus *createBus();

    // Starts the TCP server on 127.0.0.1:port (0: an ephemeral port) and returns the port, 0 on failure.
    unsigned short listen(unsigned short port = 0);
    unsigned short port() const;

    // Appends a row to the script; it answers commands that arrive from now on.
    void addRow(const ElmScript::Row &row);
    // Sends count copies of packet at once, unasked, on the current link, after any answer still going out:
    // an adapter that floods the link with prompts. The copies fill each read (in-process, 256 bytes a read)
    // and count as count replies once all are out.
    void flood(const std::string &packet, std::size_t count);
    // Ends the current link unasked, after any answer still going out, as a row's action would (FIN or RST): an
    // adapter that loses power or drops out of range between two requests.
    void endLink(ElmScript::Action action);

    // Each command as received (its bytes before the carriage return), in order.
    std::vector<std::string> commands() const;
    // Every byte received, in order.
    std::string received() const;
    // Answers the client has taken: in-process, an answer counts once the reader came back for more, so the
    // connection has queued it; over TCP once it was sent.
    std::size_t repliesDelivered() const;
    // Links opened (bus opens and TCP connections accepted).
    std::size_t links() const;
    State state() const;
    void clearLog();

    bool waitForCommands(std::size_t count, int timeoutMs = 5000) const;
    bool waitForReplies(std::size_t count, int timeoutMs = 5000) const;
    bool waitForLinks(std::size_t count, int timeoutMs = 5000) const;

    struct Shared;

private:
    void serve();
    void wakeServer();

    std::shared_ptr<Shared> shared_;
    std::thread server_;
    int listenFd_;
    int wakeFd_;
    unsigned short port_;
};

} // namespace VelomirTest
