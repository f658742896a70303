/*
 * Plays an ELM327 adapter for tests, either in process through an IMessageBus or over a loopback
 * TCP socket served by its own thread. Both routes feed the host's bytes to Shared::input, which
 * cuts them at carriage returns; each command is then matched to a script row or given the chip's
 * default answer, and the result is queued as timed emissions. The bus reader or the server thread
 * takes an emission off the queue once it is due and passes on its bytes or ends the link.
 * Settings, logs and queue live in one Shared object guarded by its mutex, and a condition
 * variable wakes readers and waiting tests when something changes. A new link clears the queue but
 * keeps the adapter's settings.
 */
#include "tests/support/ElmSimulator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace VelomirTest {

namespace {

using Clock = std::chrono::steady_clock;

// The names ATDP prints, by ATDPN digit.
const char *protocolName(char digit)
{
    // '0' has no name here. The null result makes ATDP print "AUTO" and lets the ATSP and ATTP
    // handling refuse unknown digits.
    switch (digit) {
    case '1':
        return "SAE J1850 PWM";
    case '2':
        return "SAE J1850 VPW";
    case '3':
        return "ISO 9141-2";
    case '4':
        return "ISO 14230-4 (KWP 5BAUD)";
    case '5':
        return "ISO 14230-4 (KWP FAST)";
    case '6':
        return "ISO 15765-4 (CAN 11/500)";
    case '7':
        return "ISO 15765-4 (CAN 29/500)";
    case '8':
        return "ISO 15765-4 (CAN 11/250)";
    case '9':
        return "ISO 15765-4 (CAN 29/250)";
    case 'A':
        return "SAE J1939 (CAN 29/250)";
    case 'B':
        return "USER1 (CAN 11/125)";
    case 'C':
        return "USER2 (CAN 11/50)";
    default:
        return nullptr;
    }
}

// Empty text is not hex, so an empty command with nothing to repeat gets "?" and not "NO DATA".
// The cast is needed because isxdigit is undefined for negative char values.
bool isHexText(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// A data line, as opposed to a message such as "NO DATA": hex bytes, blanks and the frame numbers of
// multi-frame CAN answers ("0: 49 02 01").
bool isDataLine(const std::string &line)
{
    return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
        return c == ' ' || c == ':' || std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The chip drops blanks and control bytes from a command and ignores case.
std::string normalise(const std::string &command)
{
    std::string out;
    for (char c : command) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The test is on the unsigned value, so bytes from 0x80 up are kept and not mistaken for
        // control bytes. "at i\n" becomes "ATI".
        if (u <= ' ' || u == 0x7F)
            continue;
        out += static_cast<char>(std::toupper(u));
    }
    return out;
}

// The result has at least one element: empty text gives one empty line, and "A\n" gives "A" and an
// empty line, which is printed as a blank one.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

} // namespace

// State common to the simulator, its buses and the server thread. Apart from the constructor, the
// methods expect the caller to hold the mutex and do not lock it themselves.
struct ElmSimulator::Shared
{
    // One timed step of output: a piece of an answer, or an empty piece whose action ends the
    // link.
    struct Emission
    {
        Clock::time_point due;
        std::string bytes;
        ElmScript::Action action;
        // Answers this emission completes.
        std::size_t replies;
        // The bytes go out this many times one after the other (a flood); offset is how far the current copy
        // has gone out on the in-process bus.
        std::size_t repeat = 1;
        std::size_t offset = 0;
    };

    // How the in-process link stands. The TCP server shows an ended link on the socket itself and
    // does not set LINK_FIN or LINK_RESET.
    enum Link { LINK_UP, LINK_FIN, LINK_RESET };

    explicit Shared(ElmScript s)
        : script(std::move(s))
    {
        resetState();
    }

    // Restores the adapter's settings only. The command log, the last command, used-up rows and a
    // hang survive, so ATZ does not bring a hung adapter back.
    void resetState()
    {
        state.echo = true;
        state.linefeeds = true;
        state.headers = false;
        state.spaces = true;
        state.protocol = '0';
        state.automatic = true;
        state.searching = true;
    }

    std::string eol() const { return state.linefeeds ? "\r\n" : "\r"; }

    // A new link: whatever was pending on the previous one is gone.
    void attach()
    {
        output.clear();
        pending.clear();
        held.clear();
        heldReplies = 0;
        deliveredPending = 0;
        // Otherwise an answer scheduled far ahead on the old link would hold back the first answer
        // on the new one.
        lastDue = Clock::now();
        link = LINK_UP;
        // STOP_READING lasts for one link, while hung is deliberately left alone here and carries
        // over.
        reading = true;
        ++links;
        changed.notify_all();
    }

    void input(const unsigned char *data, std::size_t size)
    {
        // An unfinished command stays in pending until a later call brings its carriage return.
        // With "0100\r010C\r" both commands are handled in turn, but if the row for 0100 stops
        // reading, the loop ends and 010C is not even logged.
        for (std::size_t i = 0; i < size && reading; ++i) {
            received += static_cast<char>(data[i]);
            if (data[i] != '\r') {
                pending += static_cast<char>(data[i]);
                continue;
            }
            std::string command;
            command.swap(pending);
            handle(command);
        }
        changed.notify_all();
    }

    // Finding a row also spends one of its uses, so this is not a plain lookup: with times(2),
    // uses goes 2, 1, then -1. The returned pointer is into script.rows and holds only while the
    // lock keeps rows from being added.
    ElmScript::Row *match(const std::string &command)
    {
        for (ElmScript::Row &row : script.rows) {
            if (row.uses < 0)
                continue;
            if (row.command == "*" || normalise(row.command) == command) {
                // 0 uses: every time; otherwise count down to -1, "used up".
                if (row.uses > 0 && --row.uses == 0)
                    row.uses = -1;
                return &row;
            }
        }
        return nullptr;
    }

    void handle(const std::string &rawCommand)
    {
        commands.push_back(rawCommand);
        // Tested after the logging, so tests can still see and wait for commands sent to a hung
        // adapter.
        if (hung)
            return;
        const std::string command = normalise(rawCommand);
        // An empty command is matched too, by "*" or by a row whose own command normalises to
        // nothing, such as "\r". Such a row prevents the repeat below.
        ElmScript::Row *row = match(command);
        std::string effective = command;
        // A bare carriage return repeats the last command, unless a row answers it as it is (the host's
        // confirmation of a baud-rate change).
        if (command.empty() && !row && !lastCommand.empty()) {
            effective = lastCommand;
            row = match(effective);
        }
        // A bare carriage return leaves the stored command in place, so several in a row repeat
        // the same one.
        if (!command.empty())
            lastCommand = command;

        // Built before respond changes the settings: ATE0 is itself still echoed, and the echo of
        // ATL0 still ends in "\r\n" although its "OK" ends in "\r".
        const std::string echo = state.echo ? rawCommand + eol() : std::string();
        bool obd = false;
        // Run even when a row supplies the answer, because it also updates the settings and tells
        // whether this is an OBD request.
        std::vector<std::string> lines = respond(effective, !row || row->changesState, obd);

        std::string bytes;
        // Raw bytes bypass searchedFor, so a pending automatic search stays pending until an OBD
        // command is answered by text or by default.
        if (row && row->reply == ElmScript::Row::RAW) {
            bytes = row->bytes;
        } else {
            if (row && row->reply == ElmScript::Row::TEXT)
                lines = splitLines(state.headers && row->hasHeaderLines ? row->headerLines : row->lines);
            // Must follow the row's replacement of the lines, since the outcome of the search is
            // judged from the text actually answered.
            if (obd)
                searchedFor(lines);
            // With the power-on settings and no row, 0100 gives "0100\r\n", "SEARCHING...\r\n",
            // "NO DATA\r\n" and then "\r\n>".
            bytes = echo;
            for (std::string line : lines) {
                // With spaces off, "41 0C 1A F8" goes out as "410C1AF8", while messages such as
                // "NO DATA" keep their blanks.
                if (obd && !state.spaces && isDataLine(line))
                    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
                bytes += line + eol();
            }
            if (!row || row->prompt)
                bytes += eol() + ">";
        }
        // Ends the loop in input after this command. The answer to the command itself is still
        // queued below.
        if (row && row->action == ElmScript::STOP_READING)
            reading = false;
        schedule(bytes, row);
        if (row && row->action == ElmScript::HANG)
            hung = true;
    }

    // An automatic search prints "SEARCHING..." first and, unless it found nothing, settles on the vehicle's
    // protocol.
    void searchedFor(std::vector<std::string> &lines)
    {
        // Once a search has settled, later answers are left as they are until a reset or a
        // protocol command starts a new search.
        if (!state.searching)
            return;
        const bool found = std::none_of(lines.begin(), lines.end(), [](const std::string &line) {
            return line.find("UNABLE TO CONNECT") != std::string::npos;
        });
        lines.insert(lines.begin(), "SEARCHING...");
        // After "UNABLE TO CONNECT" the search stays open and the next OBD answer prints
        // "SEARCHING..." again. On success automatic stays set, so with vehicle protocol '6' ATDPN
        // changes from "A0" to "A6".
        if (found) {
            state.searching = false;
            state.protocol = script.vehicleProtocol;
        }
    }

    // The chip's own answer to a command, and its effect on the state when apply is set.
    std::vector<std::string> respond(const std::string &command, bool apply, bool &obd)
    {
        if (command.compare(0, 2, "AT") != 0) {
            // Only whole bytes count as a request: "0100" gets "NO DATA", "010" gets "?".
            if (isHexText(command) && command.size() % 2 == 0) {
                obd = true;
                return { "NO DATA" };
            }
            return { "?" };
        }
        const std::string at = command.substr(2);
        // The reset precedes the printing in handle, so the identity line ends in "\r\n" even if
        // line feeds were off before. The echo was already built with the old settings.
        if (at == "Z" || at == "WS") {
            if (apply)
                resetState();
            return { "", "", script.identity };
        }
        if (at == "D") {
            if (apply)
                resetState();
            return { "OK" };
        }
        bool *flag = nullptr;
        // "@1" also has this shape; it matches no letter below, leaves flag null and is answered
        // further down. The same goes for other two-character settings, which end at the general
        // "OK".
        if (at.size() == 2 && (at[1] == '0' || at[1] == '1')) {
            switch (at[0]) {
            case 'E':
                flag = &state.echo;
                break;
            case 'L':
                flag = &state.linefeeds;
                break;
            case 'H':
                flag = &state.headers;
                break;
            case 'S':
                flag = &state.spaces;
                break;
            default:
                break;
            }
        }
        if (flag) {
            if (apply)
                *flag = at[1] == '1';
            return { "OK" };
        }
        if (at == "I")
            return { script.identity };
        if (at == "@1")
            return { script.description };
        // "A0" after a reset, "A6" once a search has found '6', and plain "6" after ATSP6.
        if (at == "DPN")
            return { std::string(state.automatic ? "A" : "") + state.protocol };
        if (at == "DP") {
            const char *name = protocolName(state.protocol);
            if (!name)
                return { "AUTO" };
            return { std::string(state.automatic ? "AUTO, " : "") + name };
        }
        if (at.compare(0, 2, "SP") == 0 || at.compare(0, 2, "TP") == 0) {
            std::string digit = at.substr(2);
            // The length tells the prefix from the protocol named A: "A6" is automatic starting at
            // 6, while "A" alone is protocol A.
            const bool prefixedAuto = digit.size() == 2 && digit[0] == 'A';
            if (prefixedAuto)
                digit.erase(0, 1);
            // '0' has no protocol name but is accepted as the request for an automatic search. A
            // refused command leaves the settings unchanged.
            if (digit.size() != 1 || (digit[0] != '0' && !protocolName(digit[0])))
                return { "?" };
            if (apply) {
                // ATTPh tries h first and searches when it fails, as ATSPAh does.
                state.protocol = digit[0];
                state.automatic = prefixedAuto || at[0] == 'T' || digit[0] == '0';
                // Trying the vehicle's own protocol first succeeds without a search. For vehicle
                // protocol '6', ATSP0 and ATTP7 start a search, ATSPA6 is automatic without one,
                // and ATSP6 and ATSP7 are fixed.
                state.searching = state.automatic && (digit[0] == '0' || digit[0] != script.vehicleProtocol);
            }
            return { "OK" };
        }
        // Any other AT command is acknowledged without an effect on the settings.
        return { "OK" };
    }

    void schedule(const std::string &bytes, const ElmScript::Row *row)
    {
        const int delayMs = row ? row->delayMs : 0;
        // Nothing is queued, not even a FIN or RST of the row. Bytes held from an earlier merged
        // answer stay held for the next one.
        if (delayMs == ElmScript::NEVER)
            return;
        // The held answer is still counted, so when it goes out with the next one the two add 2 to
        // the delivered replies.
        if (row && row->merge) {
            held += bytes;
            ++heldReplies;
            return;
        }
        const std::string out = held + bytes;
        const std::size_t replies = heldReplies + 1;
        held.clear();
        heldReplies = 0;

        // Not before the last queued piece, so answers keep their order. If one answer is due at
        // 100 ms and a second without delay is made at 10 ms, the second is also due at 100 ms.
        const Clock::time_point base = std::max(Clock::now() + std::chrono::milliseconds(delayMs), lastDue);
        std::vector<std::string> parts;
        if (row && !row->pieceSizes.empty()) {
            std::size_t offset = 0;
            for (std::size_t size : row->pieceSizes) {
                // The offset is clamped because substr throws when it starts beyond the end. Sizes
                // that reach past the answer give empty pieces.
                parts.push_back(out.substr(std::min(offset, out.size()), size));
                offset += size;
            }
            // The rest is added even when empty. Sizes 2 and 3 on a 9-byte answer give pieces of
            // 2, 3 and 4 bytes.
            parts.push_back(offset < out.size() ? out.substr(offset) : std::string());
        } else if (row && row->chunkBytes) {
            for (std::size_t offset = 0; offset < out.size(); offset += row->chunkBytes)
                parts.push_back(out.substr(offset, row->chunkBytes));
        }
        // Reached for an undivided answer and for an empty one in chunks. One piece is queued even
        // if it has no bytes, so that the answer is counted.
        if (parts.empty())
            parts.push_back(out);
        const int gapMs = row ? row->chunkGapMs : 0;
        Clock::time_point due = base;
        for (std::size_t index = 0; index < parts.size(); ++index) {
            due = base + std::chrono::milliseconds(gapMs * static_cast<int>(index));
            const bool last = index + 1 == parts.size();
            // Only the last piece carries the count, so an answer in pieces counts as delivered
            // once it is complete.
            output.push_back(Emission { due, parts[index], ElmScript::NONE, last ? replies : 0 });
        }
        lastDue = due;
        // Queued as a separate step behind the last piece, so the link ends after all the answer's
        // bytes.
        if (row && (row->action == ElmScript::FIN || row->action == ElmScript::RST))
            output.push_back(Emission { due, std::string(), row->action, 0 });
        changed.notify_all();
    }

    // Answers the in-process bus handed out count once the reader has come back for more.
    void settleDelivered()
    {
        if (deliveredPending) {
            delivered += deliveredPending;
            deliveredPending = 0;
            changed.notify_all();
        }
    }

    mutable std::mutex mutex;
    // Serves bus readers and tests waiting for commands, replies or links alike. They wait for
    // different things, hence notify_all everywhere.
    mutable std::condition_variable changed;
    ElmScript script;
    State state;
    std::string pending;
    std::string lastCommand;
    // Every byte taken in, carriage returns included, whereas commands holds the lines without
    // them.
    std::string received;
    std::vector<std::string> commands;
    std::deque<Emission> output;
    // When the last queued emission is due; new ones are not placed before it.
    Clock::time_point lastDue;
    std::string held;
    std::size_t heldReplies = 0;
    Link link = LINK_UP;
    bool reading = true;
    bool hung = false;
    // The TCP server ends: set by the destructor before it wakes the server.
    bool stopping = false;
    std::size_t delivered = 0;
    std::size_t deliveredPending = 0;
    std::size_t links = 0;
};

namespace {

// The in-process link. Each read hands out at most one piece of an answer, so the pieces of a chunked answer
// reach the connection as separate bus reads and merged answers as one.
class SimulatorBus : public Obd::IMessageBus
{
public:
    explicit SimulatorBus(std::shared_ptr<ElmSimulator::Shared> shared)
        : shared_(std::move(shared))
    { }

    OpenStatus open() override
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->attach();
        return OS_OK;
    }

    // Leaves the queue and the link state alone; the next open clears them through attach.
    bool close() override { return true; }

    // Blocks for up to about 500 ms until a piece is due or the link ends. An ended link gives the
    // same status on every further read until the bus is opened again.
    ReadStatus read(std::vector<unsigned char> &data) override
    {
        using Shared = ElmSimulator::Shared;
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->settleDelivered();
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(500);
        for (;;) {
            if (shared_->link == Shared::LINK_FIN)
                return RS_CLOSED;
            if (shared_->link == Shared::LINK_RESET) {
                lastErrno_ = ECONNRESET;
                return RS_ERROR;
            }
            const Clock::time_point now = Clock::now();
            if (!shared_->output.empty() && shared_->output.front().due <= now) {
                Shared::Emission &next = shared_->output.front();
                if (next.action == ElmScript::FIN) {
                    // The state is recorded and the queue dropped; going round again lets the
                    // tests at the top of the loop return the status.
                    shared_->link = Shared::LINK_FIN;
                    shared_->output.clear();
                    continue;
                }
                if (next.action == ElmScript::RST) {
                    shared_->link = Shared::LINK_RESET;
                    shared_->output.clear();
                    continue;
                }
                // One piece of an answer per read, at most 256 bytes; the copies of a flood fill the read.
                std::size_t room = 256;
                // Three copies of a 100-byte packet fill the first read with 100, 100 and 56
                // bytes, leaving offset at 56. The next read gives the last 44 bytes and removes
                // the emission.
                while (room != 0) {
                    const std::size_t size = std::min(room, next.bytes.size() - next.offset);
                    const auto from = next.bytes.begin() + static_cast<std::ptrdiff_t>(next.offset);
                    data.insert(data.end(), from, from + static_cast<std::ptrdiff_t>(size));
                    next.offset += size;
                    room -= size;
                    if (next.offset < next.bytes.size())
                        break;
                    if (--next.repeat != 0) {
                        next.offset = 0;
                        continue;
                    }
                    // next refers into the queue, so its count must be taken before the pop and it
                    // must not be used afterwards.
                    shared_->deliveredPending += next.replies;
                    shared_->output.pop_front();
                    break;
                }
                // An untouched room means the piece was empty. There is nothing to return for it,
                // so the loop looks at the next emission.
                if (room != 256)
                    return RS_OK;
                continue;
            }
            // Checked after the queue, so output that is already due wins over the timeout.
            if (now >= deadline)
                return RS_NO_DATA;
            const Clock::time_point wake
                    = shared_->output.empty() ? deadline : std::min(deadline, shared_->output.front().due);
            // The wait releases the mutex, so writes and tests can proceed. An early wake does no
            // harm because the loop checks everything afresh.
            shared_->changed.wait_until(lock, wake);
        }
    }

    // The command is handled here, in the writer's thread, and its answer is queued before the
    // call returns. An adapter that has stopped reading still gives WS_OK, though the bytes are
    // ignored.
    WriteStatus write(const std::vector<unsigned char> &data) override
    {
        using Shared = ElmSimulator::Shared;
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->link != Shared::LINK_UP) {
            lastErrno_ = shared_->link == Shared::LINK_RESET ? ECONNRESET : EPIPE;
            return WS_ERROR;
        }
        shared_->input(data.data(), data.size());
        return WS_OK;
    }

    std::string errorString() const override { return std::strerror(lastErrno_); }

private:
    // Shared ownership keeps the state alive for a bus that outlasts its simulator.
    std::shared_ptr<ElmSimulator::Shared> shared_;
    int lastErrno_ = 0;
};

void closeWithReset(int fd)
{
    // Lingering with a zero timeout makes close drop unsent data and send a reset in place of an
    // orderly end.
    struct linger hard = { 1, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    ::close(fd);
}

bool sendAll(int fd, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a link closed
        // by the host into an error return; a SIGPIPE would end the test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The copies of a flood go out in blocks of a few kilobytes rather than one send each.
bool sendCopies(int fd, const std::string &bytes, std::size_t copies)
{
    // A 10-byte packet gives 409 copies per block, so 1000 copies go out as 409, 409 and 182. The
    // inner max avoids division by zero for an empty piece, and the outer one sends packets over
    // 4096 bytes singly.
    const std::size_t perBlock = std::max<std::size_t>(1, 4096 / std::max<std::size_t>(1, bytes.size()));
    std::string block;
    for (std::size_t i = 0; i < std::min(perBlock, copies); ++i)
        block += bytes;
    for (std::size_t sent = 0; sent < copies; sent += perBlock) {
        const std::size_t now = std::min(perBlock, copies - sent);
        if (!sendAll(fd, now == perBlock ? block : block.substr(0, now * bytes.size())))
            return false;
    }
    return true;
}

} // namespace

ElmSimulator::ElmSimulator(ElmScript script)
    : shared_(std::make_shared<Shared>(std::move(script)))
    , listenFd_(-1)
    , wakeFd_(-1)
    , port_(0)
{ }

ElmSimulator::~ElmSimulator()
{
    if (server_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->stopping = true;
        }
        wakeServer();
        // The thread polls both descriptors, so it must have ended before they are closed below.
        server_.join();
    }
    if (listenFd_ >= 0)
        ::close(listenFd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

// The caller owns the bus. All buses made here share one script, one queue and one set of
// settings.
Obd::IMessageBus *ElmSimulator::createBus()
{
    return new SimulatorBus(shared_);
}

unsigned short ElmSimulator::listen(unsigned short port)
{
    // A second call keeps the running server and returns its port, whatever port is asked for.
    if (server_.joinable())
        return port_;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return 0;
    const int on = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // For port 0 the system picks a free port, which getsockname then reads back into address.
    address.sin_port = htons(port);
    socklen_t length = sizeof(address);
    if (::bind(listenFd_, reinterpret_cast<struct sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(listenFd_, 4) != 0
        || ::getsockname(listenFd_, reinterpret_cast<struct sockaddr *>(&address), &length) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return 0;
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0)
        return 0;
    // Set before the thread starts, so the port is known by the time a client can be served.
    port_ = ntohs(address.sin_port);
    server_ = std::thread(&ElmSimulator::serve, this);
    return port_;
}

unsigned short ElmSimulator::port() const
{
    return port_;
}

// One client at a time, as a Wi-Fi adapter serves it; a second one waits in the backlog until the first
// has gone.
void ElmSimulator::serve()
{
    int client = -1;
    // After FIN the adapter sends nothing more and only waits for the host to close its side.
    bool finished = false;
    for (;;) {
        int timeoutMs = -1;
        short clientEvents = POLLIN;
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            if (client >= 0 && !finished && !shared_->output.empty()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(shared_->output.front().due
                                                                                        - Clock::now())
                                          .count();
                // The cast cuts off the fraction, so 3.7 ms left reads as 3; adding one makes poll
                // wait 4 ms and not return just before the piece is due.
                timeoutMs = left > 0 ? static_cast<int>(left) + 1 : 0;
            }
            if (!shared_->reading && !finished)
                clientEvents = POLLRDHUP;
        }
        // The second slot is either the client or the listening socket, so no further client is
        // accepted while one is connected.
        struct pollfd fds[2]
                = { { wakeFd_, POLLIN, 0 },
                    { client >= 0 ? client : listenFd_, static_cast<short>(client >= 0 ? clientEvents : POLLIN), 0 } };
        if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            std::uint64_t count = 0;
            // Reading resets the descriptor's counter; otherwise poll would return at once on
            // every turn.
            while (::read(wakeFd_, &count, sizeof(count)) < 0 && errno == EINTR) { }
            std::lock_guard<std::mutex> lock(shared_->mutex);
            if (shared_->stopping)
                break;
            // Goes round again to compute the timeout from the output that flood or endLink has
            // just queued.
            continue;
        }

        if (client < 0) {
            if (fds[1].revents & POLLIN) {
                client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    finished = false;
                    std::lock_guard<std::mutex> lock(shared_->mutex);
                    // Clears the queue, so output queued before the client connected is not sent
                    // to it.
                    shared_->attach();
                }
            }
            continue;
        }

        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLRDHUP)) {
            unsigned char buffer[4096];
            // Bytes the host sent before closing are read first, and the client is closed when
            // recv gives 0 or a real error. After a FIN, received bytes are dropped.
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n > 0 && !finished) {
                std::lock_guard<std::mutex> lock(shared_->mutex);
                shared_->input(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN) || (fds[1].revents & POLLRDHUP)) {
                ::close(client);
                client = -1;
                continue;
            }
        }

        while (client >= 0 && !finished) {
            Shared::Emission next;
            {
                std::lock_guard<std::mutex> lock(shared_->mutex);
                if (shared_->output.empty() || shared_->output.front().due > Clock::now())
                    break;
                // The emission is copied and removed under the lock but sent without it, so a send
                // that blocks does not hold up the tests' calls.
                next = shared_->output.front();
                shared_->output.pop_front();
            }
            if (next.action == ElmScript::FIN) {
                ::shutdown(client, SHUT_WR);
                finished = true;
            } else if (next.action == ElmScript::RST) {
                closeWithReset(client);
                client = -1;
            } else if (sendCopies(client, next.bytes, next.repeat)) {
                std::lock_guard<std::mutex> lock(shared_->mutex);
                // Counted once the socket has taken the bytes, which does not mean the host has
                // read them. If the send fails, the piece is not counted.
                shared_->delivered += next.replies;
                shared_->changed.notify_all();
            }
        }
    }
    if (client >= 0)
        ::close(client);
}

// The new row comes last, so an earlier matching row with uses left, "*" included, answers before
// it.
void ElmSimulator::addRow(const ElmScript::Row &row)
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->script.rows.push_back(row);
}

void ElmSimulator::flood(const std::string &packet, std::size_t count)
{
    if (packet.empty() || count == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        const Clock::time_point due = std::max(Clock::now(), shared_->lastDue);
        // All copies form one emission that stands for count replies; the delivered count rises by
        // that number in one step, after the last copy.
        Shared::Emission emission { due, packet, ElmScript::NONE, count };
        emission.repeat = count;
        shared_->output.push_back(emission);
        shared_->lastDue = due;
        shared_->changed.notify_all();
    }
    // The server waits for the client or this descriptor; it learns of output only from one of them.
    if (server_.joinable())
        wakeServer();
}

void ElmSimulator::endLink(ElmScript::Action action)
{
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // The end of the link queues behind answers already scheduled, delayed pieces included.
        const Clock::time_point due = std::max(Clock::now(), shared_->lastDue);
        shared_->output.push_back(Shared::Emission { due, std::string(), action, 0 });
        shared_->lastDue = due;
        shared_->changed.notify_all();
    }
    if (server_.joinable())
        wakeServer();
}

void ElmSimulator::wakeServer()
{
    // An eventfd takes exactly eight bytes and adds them to its counter, so several wakes before
    // the server reads merge into one.
    const std::uint64_t one = 1;
    ssize_t written;
    do {
        written = ::write(wakeFd_, &one, sizeof(one));
    } while (written < 0 && errno == EINTR);
}

std::vector<std::string> ElmSimulator::commands() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->commands;
}

std::string ElmSimulator::received() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->received;
}

std::size_t ElmSimulator::repliesDelivered() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->delivered;
}

std::size_t ElmSimulator::links() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->links;
}

ElmSimulator::State ElmSimulator::state() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->state;
}

// Restarts the counts that waitForCommands and waitForReplies compare with. Links, settings and
// the rows' remaining uses are kept, and an answer the bus has handed out but not yet counted is
// forgotten.
void ElmSimulator::clearLog()
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->commands.clear();
    shared_->received.clear();
    shared_->delivered = 0;
    shared_->deliveredPending = 0;
}

// count is the total since the start or the last clearLog, not a number of further commands.
// Returns true at once if it is already reached and false when the time runs out.
bool ElmSimulator::waitForCommands(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(shared_->mutex);
    return shared_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return shared_->commands.size() >= count; });
}

bool ElmSimulator::waitForReplies(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(shared_->mutex);
    return shared_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return shared_->delivered >= count; });
}

// Counts every link since the simulator was made; clearLog does not reset it, so a reconnect after
// the first link is waited for with 2.
bool ElmSimulator::waitForLinks(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(shared_->mutex);
    return shared_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return shared_->links >= count; });
}

} // namespace VelomirTest
