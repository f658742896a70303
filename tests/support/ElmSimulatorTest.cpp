/*
 * Checks the scripted adapter's answers byte for byte, first over its in-process bus and then over
 * TCP. The bus tests run either a table of dialogues or a fixture that turns echo and line feeds
 * off before the test's own case. Commands go through exchange() or tcpExchange(), which collect
 * bytes until a prompt, the end of the link or a quiet spell, so a missing prompt costs a timeout
 * and not a hang. State, log and remaining row uses carry from one command to the next, so tests
 * that need an empty log or count call clearLog() first.
 */
#include "tests/support/ElmSimulator.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;
using Obd::IMessageBus;
using VelomirTest::bytes;
using VelomirTest::connectToLoopback;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::millisecondsSince;

namespace {

using Clock = std::chrono::steady_clock;
using Row = ElmScript::Row;

// Sends a command and collects what comes back until the prompt ends it or the link stays quiet for one bus
// read (half a second).
std::string exchange(IMessageBus &bus, const std::string &command)
{
    // The carriage return is added here, so an empty command sends a bare one, which the dialogue
    // on repeating the last command relies on.
    EXPECT_EQ(bus.write(bytes(command + "\r")), IMessageBus::WS_OK);
    std::vector<unsigned char> data;
    // read() adds to data, so an answer that comes in pieces is joined here. Only the last byte is
    // tested for the prompt. Any status but RS_OK, be it silence or a closed link, ends the loop
    // with what has come so far, which may be nothing; tests of unanswered commands expect "".
    while (data.empty() || data.back() != '>') {
        if (bus.read(data) != IMessageBus::RS_OK)
            break;
    }
    // Built from the range and not from a C string, so the NUL bytes that a raw row puts before
    // its text survive the comparison.
    return std::string(data.begin(), data.end());
}

// One command, without its carriage return, and the exact bytes due back: echo if it is on, line
// ends and prompt included.
struct Step
{
    std::string command;
    std::string answer;
};

// The rows to script and the steps to run against them on a single link. The name becomes part of
// the test's name, so it must be unique in the table and hold only letters, digits and
// underscores.
struct Dialogue
{
    const char *name;
    std::vector<Row> rows;
    std::vector<Step> steps;
};

// ATE0 and ATL0 first, so that the answers of the steps after them are short.
const std::vector<Step> quiet = { { "ATE0", "ATE0\r\nOK\r\n\r\n>" }, { "ATL0", "OK\r\r>" } };

// Puts the two quiet steps in front. ATE0 is itself still echoed with line feeds, while the answer
// to ATL0 already comes without them, so the steps that follow expect a bare "\r\r>" at the end.
std::vector<Step> quietThen(std::vector<Step> steps)
{
    steps.insert(steps.begin(), quiet.begin(), quiet.end());
    return steps;
}

// Carries no state of its own; it exists so that each dialogue is reported as a separate test.
class ElmDialogue : public testing::TestWithParam<Dialogue>
{
};

// All steps share one simulator and one link, so a step's expected answer depends on the steps
// before it. A mismatch does not stop the dialogue; when several steps fail, look at the first,
// since the later ones may only follow from it.
TEST_P(ElmDialogue, AnswersByteForByte)
{
    ElmScript script;
    script.rows = GetParam().rows;
    ElmSimulator simulator(script);
    // createBus() hands over ownership, so the pointer is wrapped at once.
    std::unique_ptr<IMessageBus> bus(simulator.createBus());
    ASSERT_EQ(bus->open(), IMessageBus::OS_OK);
    for (const Step &step : GetParam().steps)
        EXPECT_EQ(exchange(*bus, step.command), step.answer) << "after " << step.command;
}

// A row answers once unless times() says otherwise, and times(0) never runs out. Used-up rows fall
// through to the next match and then to the defaults: 010C gets 1A F8 once, 0F A0 twice, then NO
// DATA. In the failed search the single row says UNABLE TO CONNECT, so the second 0100 searches
// again; its NO DATA ends the search, and the third prints no SEARCHING. Order matters within a
// dialogue: ATSP3 before 0100 is what suppresses that prefix.
INSTANTIATE_TEST_SUITE_P(
        Adapter, ElmDialogue,
        testing::Values(Dialogue { "reset_turns_echo_and_linefeeds_back_on",
                                   {},
                                   { { "ATZ", "ATZ\r\n\r\n\r\nELM327 v1.5\r\n\r\n>" },
                                     { "ATE0", "ATE0\r\nOK\r\n\r\n>" },
                                     { "ATL0", "OK\r\r>" },
                                     { "ATI", "ELM327 v1.5\r\r>" },
                                     { "AT@1", "OBDII to RS232 Interpreter\r\r>" },
                                     { "ATZ", "\r\n\r\nELM327 v1.5\r\n\r\n>" },
                                     { "ATI", "ATI\r\nELM327 v1.5\r\n\r\n>" } } },
                        Dialogue { "automatic_search_prints_searching_once",
                                   { Row("0100").text("41 00 BE 3F A8 13").times(0) },
                                   quietThen({ { "ATTP0", "OK\r\r>" },
                                               { "ATDPN", "A0\r\r>" },
                                               { "ATDP", "AUTO\r\r>" },
                                               { "0100", "SEARCHING...\r41 00 BE 3F A8 13\r\r>" },
                                               { "ATDPN", "A6\r\r>" },
                                               { "ATDP", "AUTO, ISO 15765-4 (CAN 11/500)\r\r>" },
                                               { "0100", "41 00 BE 3F A8 13\r\r>" } }) },
                        Dialogue { "failed_search_searches_again",
                                   { Row("0100").text("UNABLE TO CONNECT") },
                                   quietThen({ { "0100", "SEARCHING...\rUNABLE TO CONNECT\r\r>" },
                                               { "0100", "SEARCHING...\rNO DATA\r\r>" },
                                               { "0100", "NO DATA\r\r>" } }) },
                        Dialogue { "fixed_and_tried_protocols",
                                   {},
                                   quietThen({ { "ATSP3", "OK\r\r>" },
                                               { "ATDPN", "3\r\r>" },
                                               { "ATDP", "ISO 9141-2\r\r>" },
                                               { "0100", "NO DATA\r\r>" },
                                               { "ATSPD", "?\r\r>" },
                                               { "ATTP6", "OK\r\r>" },
                                               { "ATDPN", "A6\r\r>" },
                                               { "ATSPA8", "OK\r\r>" },
                                               { "ATDPN", "A8\r\r>" } }) },
                        Dialogue { "defaults_for_unscripted_commands",
                                   {},
                                   quietThen({ { "ATRV", "OK\r\r>" },
                                               { "HELLO", "?\r\r>" },
                                               { "010", "?\r\r>" },
                                               { "01 0c", "SEARCHING...\rNO DATA\r\r>" },
                                               { "0105", "NO DATA\r\r>" } }) },
                        Dialogue { "headers_and_spaces",
                                   { Row("0100")
                                             .text("41 00 BE 3F A8 13")
                                             .headers("7E8 06 41 00 BE 3F A8 13\n7E9 06 41 00 80 00 00 01")
                                             .times(0) },
                                   quietThen({ { "ATSP6", "OK\r\r>" },
                                               { "0100", "41 00 BE 3F A8 13\r\r>" },
                                               { "ATH1", "OK\r\r>" },
                                               { "0100", "7E8 06 41 00 BE 3F A8 13\r7E9 06 41 00 80 00 00 01\r\r>" },
                                               { "ATS0", "OK\r\r>" },
                                               { "0100", "7E8064100BE3FA813\r7E906410080000001\r\r>" },
                                               { "0101", "NO DATA\r\r>" } }) },
                        Dialogue { "bare_carriage_return_repeats",
                                   {},
                                   quietThen({ { "ATI", "ELM327 v1.5\r\r>" }, { "", "ELM327 v1.5\r\r>" } }) },
                        Dialogue { "rows_answer_in_table_order_until_used_up",
                                   { Row("010C").text("41 0C 1A F8"), Row("010C").text("41 0C 0F A0").times(2) },
                                   quietThen({ { "010C", "SEARCHING...\r41 0C 1A F8\r\r>" },
                                               { "010C", "41 0C 0F A0\r\r>" },
                                               { "010C", "41 0C 0F A0\r\r>" },
                                               { "010C", "NO DATA\r\r>" } }) },
                        Dialogue { "raw_bytes_and_missing_prompt",
                                   { Row("ATI").raw("\0\0ELM327 v1.5\r\r>"s),
                                     Row("0100").text("BUS INIT: ...OK").noPrompt(),
                                     Row("ATSP0").text("?").keepState() },
                                   quietThen({ { "ATI", "\0\0ELM327 v1.5\r\r>"s },
                                               { "ATSP3", "OK\r\r>" },
                                               { "0100", "BUS INIT: ...OK\r" },
                                               { "ATSP0", "?\r\r>" },
                                               { "ATDPN", "3\r\r>" } }) },
                        Dialogue { "replaced_answer_still_changes_the_state",
                                   { Row("ATE0").text("OK?") },
                                   { { "ATE0", "ATE0\r\nOK?\r\n\r\n>" }, { "ATI", "ELM327 v1.5\r\n\r\n>" } } }),
        [](const testing::TestParamInfo<Dialogue> &info) { return std::string(info.param.name); });

// The rows differ from test to test, so each test calls start() itself; there is no SetUp().
class SimulatorBusTest : public testing::Test
{
protected:
    // Leaves the link open with echo and line feeds off and the automatic search still due, so the
    // first OBD request of a test begins with "SEARCHING...". The log then already holds ATE0 and
    // ATL0. It returns void because ASSERT_EQ requires that.
    void start(std::vector<Row> rows)
    {
        ElmScript script;
        script.rows = std::move(rows);
        simulator.reset(new ElmSimulator(script));
        bus.reset(simulator->createBus());
        ASSERT_EQ(bus->open(), IMessageBus::OS_OK);
        EXPECT_EQ(exchange(*bus, "ATE0"), "ATE0\r\nOK\r\n\r\n>");
        EXPECT_EQ(exchange(*bus, "ATL0"), "OK\r\r>");
    }

    // A single read into a fresh buffer, for tests that care how bytes are split between reads.
    // The status is dropped: silence shows as "".
    std::string readOnce()
    {
        std::vector<unsigned char> data;
        bus->read(data);
        return std::string(data.begin(), data.end());
    }

    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<IMessageBus> bus;
};

} // namespace

// The two uses go to 0100 and the first ATI, so the second ATI gets the default identity again.
// The search prefix still precedes the wildcard's text, because 0100 is an OBD request.
TEST_F(SimulatorBusTest, WildcardRowAddedLaterAnswersAnyCommand)
{
    start({});
    simulator->addRow(Row("*").text("STOPPED").times(2));
    EXPECT_EQ(exchange(*bus, "0100"), "SEARCHING...\rSTOPPED\r\r>");
    EXPECT_EQ(exchange(*bus, "ATI"), "STOPPED\r\r>");
    EXPECT_EQ(exchange(*bus, "ATI"), "ELM327 v1.5\r\r>");
}

// The answer is 14 bytes, so pieces of 4 give 4, 4, 4 and 2. exchange() would join them and hide
// the split, hence the four single reads.
TEST_F(SimulatorBusTest, ChunkedAnswerArrivesInSeparateReads)
{
    start({ Row("ATI").chunks(4, 1) });
    ASSERT_EQ(bus->write(bytes("ATI\r")), IMessageBus::WS_OK);
    std::vector<std::string> pieces;
    for (int i = 0; i < 4; ++i)
        pieces.push_back(readOnce());
    const std::vector<std::string> expected = { "ELM3", "27 v", "1.5\r", "\r>" };
    EXPECT_EQ(pieces, expected);
}

// The first read must time out empty: the held answer goes out only when the next command brings
// its own. The search prefix stays with the first answer, whose request started the search.
TEST_F(SimulatorBusTest, MergedAnswerComesWithTheNextInOneRead)
{
    start({ Row("0100").text("41 00 BE 3F A8 13").mergeWithNext(), Row("010C").text("41 0C 1A F8") });
    ASSERT_EQ(bus->write(bytes("0100\r")), IMessageBus::WS_OK);
    EXPECT_EQ(readOnce(), "");
    ASSERT_EQ(bus->write(bytes("010C\r")), IMessageBus::WS_OK);
    EXPECT_EQ(readOnce(), "SEARCHING...\r41 00 BE 3F A8 13\r\r>41 0C 1A F8\r\r>");
}

// The 300 ms delay stays below the half second a bus read waits, so a single quiet read does not
// cut the exchange short. The bound of 290 leaves 10 ms for timer rounding. The command that is
// never answered does not block the next one, and ATDPN still says A0 because no OBD request has
// run a search.
TEST_F(SimulatorBusTest, DelayedAndMissingAnswers)
{
    start({ Row("ATI").delay(300), Row("ATDP").delay(ElmScript::NEVER) });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(exchange(*bus, "ATI"), "ELM327 v1.5\r\r>");
    EXPECT_GE(millisecondsSince(start), 290);
    EXPECT_EQ(exchange(*bus, "ATDP"), "");
    EXPECT_EQ(exchange(*bus, "ATDPN"), "A0\r\r>");
}

// Without a prompt, exchange() reads on until a read fails. The read after that must still report
// RS_CLOSED, so the end of the link is a lasting state and not a one-time event.
TEST_F(SimulatorBusTest, FinClosesTheLinkAfterTheAnswer)
{
    start({ Row("0100").text("41 00").noPrompt().then(ElmScript::FIN) });
    EXPECT_EQ(exchange(*bus, "0100"), "SEARCHING...\r41 00\r");
    std::vector<unsigned char> data;
    EXPECT_EQ(bus->read(data), IMessageBus::RS_CLOSED);
    EXPECT_EQ(bus->write(bytes("ATI\r")), IMessageBus::WS_ERROR);
}

// Here the prompt ends exchange(), which leaves the reset for the next read to find. Unlike a FIN
// it is an error, with the system's text for ECONNRESET.
TEST_F(SimulatorBusTest, RstResetsTheLink)
{
    start({ Row("ATI").then(ElmScript::RST) });
    EXPECT_EQ(exchange(*bus, "ATI"), "ELM327 v1.5\r\r>");
    std::vector<unsigned char> data;
    EXPECT_EQ(bus->read(data), IMessageBus::RS_ERROR);
    EXPECT_EQ(bus->errorString(), std::strerror(ECONNRESET));
    EXPECT_EQ(bus->write(bytes("ATI\r")), IMessageBus::WS_ERROR);
}

// ATDP arrives in the same write as ATI, yet it is neither answered nor logged: the stop takes
// effect between two commands of one buffer. Later writes still succeed, as exchange() checks, so
// the client notices only silence.
TEST_F(SimulatorBusTest, StoppedAdapterNeitherSeesNorAnswersLaterCommands)
{
    start({ Row("ATI").then(ElmScript::STOP_READING) });
    ASSERT_EQ(bus->write(bytes("ATI\rATDP\r")), IMessageBus::WS_OK);
    EXPECT_EQ(readOnce(), "ELM327 v1.5\r\r>");
    EXPECT_EQ(exchange(*bus, "ATDPN"), "");
    const std::vector<std::string> expected = { "ATE0", "ATL0", "ATI" };
    EXPECT_EQ(simulator->commands(), expected);
}

// The client sees the same silence as with STOP_READING; the difference is in the log, which goes
// on recording commands.
TEST_F(SimulatorBusTest, HungAdapterReadsLaterCommandsButAnswersNone)
{
    start({ Row("ATI").then(ElmScript::HANG) });
    EXPECT_EQ(exchange(*bus, "ATI"), "ELM327 v1.5\r\r>");
    EXPECT_EQ(exchange(*bus, "ATDPN"), "");
    EXPECT_EQ(exchange(*bus, "0100"), "");
    const std::vector<std::string> expected = { "ATE0", "ATL0", "ATI", "ATDPN", "0100" };
    EXPECT_EQ(simulator->commands(), expected);
}

// 100 copies of 5 bytes make 500, and a read holds 256, so two reads of 256 and 244 bytes take
// them all, the first ending inside a copy.
TEST_F(SimulatorBusTest, FloodFillsEveryReadWithCopies)
{
    start({});
    simulator->clearLog();
    simulator->flood("OK\r\r>", 100);
    std::vector<std::string> reads;
    std::string all;
    while (all.size() < 500) {
        const std::string piece = readOnce();
        // An empty read means the flood stopped early; leaving here lets the comparison below fail
        // instead of looping forever.
        if (piece.empty())
            break;
        reads.push_back(piece);
        all += piece;
    }
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += "OK\r\r>";
    EXPECT_EQ(all, expected);
    EXPECT_EQ(reads.size(), 2u);
    // A reply counts only when the reader comes back for more, so this extra read is what
    // completes the 100.
    readOnce();
    EXPECT_TRUE(simulator->waitForReplies(100));
    EXPECT_TRUE(simulator->commands().empty());
}

// The log keeps "atz" in lower case although it acts as a reset, which the echo being on again
// proves. ATI is put together from two writes. The final "01" has no carriage return, so it
// appears among the bytes received but not among the commands.
TEST_F(SimulatorBusTest, RecordsEveryByteAndCommandAsReceived)
{
    start({});
    simulator->clearLog();
    ASSERT_EQ(bus->write(bytes("atz\r")), IMessageBus::WS_OK);
    ASSERT_EQ(bus->write(bytes("AT")), IMessageBus::WS_OK);
    ASSERT_EQ(bus->write(bytes("I\r01")), IMessageBus::WS_OK);
    EXPECT_TRUE(simulator->waitForCommands(2));
    // Shows that no third command comes, so this wait runs its full 100 ms when the test passes.
    EXPECT_FALSE(simulator->waitForCommands(3, 100));
    const std::vector<std::string> expected = { "atz", "ATI" };
    EXPECT_EQ(simulator->commands(), expected);
    EXPECT_EQ(simulator->received(), "atz\rATI\r01");
    EXPECT_TRUE(simulator->state().echo);
}

// Having read the answer is not enough: the count is still 0 until a second read begins.
// clearLog() also keeps the answers read in start() from being counted here.
TEST_F(SimulatorBusTest, RepliesCountOnceTheReaderComesBack)
{
    start({});
    simulator->clearLog();
    ASSERT_EQ(bus->write(bytes("ATI\r")), IMessageBus::WS_OK);
    EXPECT_EQ(readOnce(), "ELM327 v1.5\r\r>");
    EXPECT_EQ(simulator->repliesDelivered(), 0u);
    readOnce();
    EXPECT_TRUE(simulator->waitForReplies(1));
}

namespace {

// What arrives until the prompt, the end of the link (reported through ended), or a quiet second.
std::string tcpExchange(int fd, const std::string &command, int *ended = nullptr)
{
    // An empty command sends nothing and only goes on reading, which lets a caller wait longer for
    // the end of a link. MSG_NOSIGNAL turns a write to a closed link into an error return where
    // SIGPIPE would end the test program.
    if (!command.empty())
        ::send(fd, (command + "\r").data(), command.size() + 1, MSG_NOSIGNAL);
    std::string out;
    while (out.empty() || out.back() != '>') {
        struct pollfd entry = { fd, POLLIN, 0 };
        if (::poll(&entry, 1, 1000) != 1)
            break;
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        // ended gets 0 for an orderly close and errno for a failed recv(). After a prompt or a
        // timeout it is left untouched, so a caller sets it to a value that is neither, such as
        // -1.
        if (n <= 0) {
            if (ended)
                *ended = n == 0 ? 0 : errno;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

} // namespace

// No command turns line feeds off here, so the answers keep "\r\n". The first client closes before
// the second connects because the server takes one link at a time. The command log spans both
// links.
TEST(SimulatorTcp, ServesOnLoopbackWithAnEphemeralPort)
{
    ElmSimulator simulator;
    const unsigned short port = simulator.listen();
    ASSERT_NE(port, 0);
    EXPECT_EQ(simulator.port(), port);
    const int fd = connectToLoopback(port);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(tcpExchange(fd, "ATI"), "ATI\r\nELM327 v1.5\r\n\r\n>");
    EXPECT_EQ(tcpExchange(fd, "ATE0"), "ATE0\r\nOK\r\n\r\n>");
    // A TCP reply counts once it was sent, and the client may have its bytes before the server has
    // counted them, so this waits instead of comparing at once.
    EXPECT_TRUE(simulator.waitForReplies(2));
    ::close(fd);

    // The adapter stays powered between links: echo is still off for the next client.
    const int again = connectToLoopback(port);
    ASSERT_GE(again, 0);
    EXPECT_EQ(tcpExchange(again, "ATI"), "ELM327 v1.5\r\n\r\n>");
    EXPECT_TRUE(simulator.waitForLinks(2));
    ::close(again);
    const std::vector<std::string> expected = { "ATI", "ATE0", "ATI" };
    EXPECT_EQ(simulator.commands(), expected);
}

// 2000 packets of 14 bytes are 28000 bytes, far more than one recv() takes here, so the pieces are
// gathered until the expected length is reached.
TEST(SimulatorTcp, FloodArrivesWhole)
{
    ElmSimulator simulator;
    const int fd = connectToLoopback(simulator.listen());
    ASSERT_GE(fd, 0);
    // connect() can succeed before the server has accepted the connection, and flood() writes to
    // the current link, so the link must be counted first.
    ASSERT_TRUE(simulator.waitForLinks(1));
    const std::string packet = "41 0C 1A F8\r\r>";
    simulator.flood(packet, 2000);
    std::string expected;
    for (int i = 0; i < 2000; ++i)
        expected += packet;
    std::string received;
    while (received.size() < expected.size()) {
        struct pollfd entry = { fd, POLLIN, 0 };
        if (::poll(&entry, 1, 10000) != 1)
            break;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(simulator.waitForReplies(2000));
    ::close(fd);
}

// How a link is ended and what tcpExchange() should then report: 0 for an orderly close, otherwise
// the errno value.
struct TcpEnd
{
    const char *name;
    ElmScript::Action action;
    int error;
};

class SimulatorTcpEnd : public testing::TestWithParam<TcpEnd>
{
};

// The answer must arrive whole even when a reset follows it. Echo and line feeds are at their
// power-on setting, so the request comes back first and each line ends in "\r\n".
TEST_P(SimulatorTcpEnd, LinkEndsAfterTheAnswer)
{
    ElmScript script;
    script.rows = { Row("0100").text("41 00").noPrompt().then(GetParam().action) };
    ElmSimulator simulator(script);
    const int fd = connectToLoopback(simulator.listen());
    ASSERT_GE(fd, 0);
    int ended = -1;
    std::string answer = tcpExchange(fd, "0100", &ended);
    // Still -1 means the first call gave up after a quiet second with the link open. The second
    // call sends nothing, adds any late bytes and waits once more for the end.
    if (ended == -1)
        answer += tcpExchange(fd, "", &ended);
    EXPECT_EQ(answer, "0100\r\nSEARCHING...\r\n41 00\r\n");
    EXPECT_EQ(ended, GetParam().error);
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Actions, SimulatorTcpEnd,
                         testing::Values(TcpEnd { "fin", ElmScript::FIN, 0 },
                                         TcpEnd { "rst", ElmScript::RST, ECONNRESET }),
                         [](const testing::TestParamInfo<TcpEnd> &info) { return std::string(info.param.name); });
