#include "libobd/ConnectionTester.h"
#include "libobd/Connection.h"
#include "libobd/LogLevel.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::TraceCapture;
using Row = ElmScript::Row;

namespace {

enum Before {
    // A connection just opened, to which no driver was attached: it has no packet terminator yet.
    FRESH,
    // The adapter's answer to an earlier command is queued when the probe starts.
    STALE_ANSWER,
    // The host closed the link.
    CLOSED
};

struct ProbeCase
{
    const char *name;
    std::vector<Row> rows;
    Before before;
    bool found;
    // What the simulator received, in order. A refused request is missing here and shows up in
    // failedSends instead: the dropped link has one ATI and one failed send, the closed link no
    // command and one failed send.
    std::vector<std::string> commands;
    // Requests the link refused: a refused first request is not tried again.
    std::size_t failedSends;
};

// "EL>" 100 ms after the request, within the first wait of 200 ms, and "M327 v1.5\r\r>" 20 ms later, within
// the second of 50 ms: the answer holds "ELM" only when the two packets are joined.
Row identityInTwoPackets()
{
    return Row("ATI").raw("EL>M327 v1.5\r\r>").delay(100).pieces({ 3 }, 20);
}

class ConnectionTesterTest : public testing::TestWithParam<ProbeCase>
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }

    // The connection runs on a bus made by the simulator. Members are destroyed in reverse order,
    // so the connection goes before the simulator.
    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<Obd::Connection> connection;
};

TEST_P(ConnectionTesterTest, LooksForAnElmIdentification)
{
    ElmScript script;
    script.rows = GetParam().rows;
    simulator.reset(new ElmSimulator(script));
    connection.reset(new Obd::Connection(simulator->createBus()));
    ASSERT_EQ(connection->open(nullptr), 0);
    switch (GetParam().before) {
    case FRESH:
        break;
    case STALE_ANSWER:
        // The identification that ATZ prints holds "ELM", but it answers the reset, not the probe.
        connection->setTerminator('>');
        ASSERT_EQ(connection->write(VelomirTest::bytes("ATZ\r")), 0);
        // Without this wait the probe could start before the reply to ATZ exists, and the case
        // would no longer test a stale answer.
        ASSERT_TRUE(simulator->waitForReplies(1));
        break;
    case CLOSED:
        connection->close();
        break;
    }
    // In the stale case the log already holds ATZ, which would break the exact comparison of
    // commands below.
    simulator->clearLog();
    TraceCapture::instance().clear();

    Obd::ConnectionTester tester;
    EXPECT_EQ(tester.test(connection.get()), GetParam().found);
    EXPECT_EQ(simulator->commands(), GetParam().commands);
    EXPECT_EQ(TraceCapture::instance().count(Obd::LL_ERROR, "Failed to send data"), GetParam().failedSends);
    // The probe takes a waiting packet off itself, so the framing never finds one to discard.
    EXPECT_FALSE(TraceCapture::instance().containsPrefix(Obd::LL_DEBUG, "Payload data discarded: "));
}

INSTANTIATE_TEST_SUITE_P(
        Adapters, ConnectionTesterTest,
        testing::Values(
                ProbeCase { "answers_at_once", {}, FRESH, true, { "ATI" }, 0 },
                ProbeCase { "answer_in_two_packets", { identityInTwoPackets() }, FRESH, true, { "ATI" }, 0 },
                ProbeCase { "answers_only_the_second_request",
                            { Row("ATI").delay(ElmScript::NEVER) },
                            FRESH,
                            true,
                            { "ATI", "ATI" },
                            0 },
                ProbeCase {
                        "question_mark_to_both", { Row("ATI").text("?").times(2) }, FRESH, false, { "ATI", "ATI" }, 0 },
                ProbeCase { "link_dropped_after_the_first_request",
                            { Row("ATI").raw("").then(ElmScript::FIN) },
                            FRESH,
                            false,
                            { "ATI" },
                            1 },
                ProbeCase { "closed_link", {}, CLOSED, false, {}, 1 },
                ProbeCase { "stale_answer_waiting",
                            { Row("ATI").text("?").times(2) },
                            STALE_ANSWER,
                            false,
                            { "ATI", "ATI" },
                            0 }),
        [](const testing::TestParamInfo<ProbeCase> &info) { return std::string(info.param.name); });

} // namespace
