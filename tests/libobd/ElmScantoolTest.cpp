/*
 * Runs the ELM adapter driver through a real Connection against an in-process simulator, and
 * checks the bytes it writes, the answers it hands back, the state it keeps and the records it
 * logs. A test passes scripted rows to start() or startReady(), which build the simulator, the
 * connection on its bus and the driver on that connection, in that order. Requests without a row
 * get the simulator's built-in answer. The log is one process-wide TraceCapture, so what a test
 * finds there depends on when it was last cleared. The parameterized suites put a table of cases
 * through one test body, with the expected commands, texts and flags in the table.
 */
#include "libobd/ElmScantool.h"
#include "libobd/Connection.h"
#include "libobd/LogLevel.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;
using Obd::ElmScantool;
using Obd::IScantool;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::TraceCapture;
using Row = ElmScript::Row;
using VelomirTest::bytes;
using VelomirTest::millisecondsSince;
using VelomirTest::text;

namespace {

using Clock = std::chrono::steady_clock;

// The driver over a packet connection to the in-process simulator.
class ElmScantoolTest : public testing::Test
{
protected:
    // The capture outlives the single test, so a record left by an earlier one could satisfy
    // logged() here if it were not cleared first.
    void SetUp() override { TraceCapture::instance().clear(); }

    // Echo is still on when this returns and the driver has sent nothing yet. The function returns
    // void because ASSERT_* needs that; a failing ASSERT leaves this function but not the test
    // that called it.
    void start(std::vector<Row> rows = {}, std::string identity = "ELM327 v1.5",
               std::string description = "OBDII to RS232 Interpreter")
    {
        ElmScript script;
        script.rows = std::move(rows);
        script.identity = std::move(identity);
        script.description = std::move(description);
        simulator.reset(new ElmSimulator(script));
        connection.reset(new Obd::Connection(simulator->createBus()));
        ASSERT_EQ(connection->open(nullptr), 0);
        // The cast does no check at run time; it gives the tests the members of the concrete
        // driver, such as transact() and probe(). The unique_ptr takes over the driver, while the
        // connection stays with the fixture and is passed as a plain pointer.
        scantool.reset(static_cast<ElmScantool *>(ElmScantool::create(connection.get())));
        ASSERT_TRUE(scantool);
    }

    // Echo and line feeds off, as after the connection procedure; the log starts empty.
    void startReady(std::vector<Row> rows = {})
    {
        // The rows are in place before init(0) sends ATE0, ATL0 and ATTP0, so a row for one of
        // these is met here and not in the test body. A test that wants such a row later adds it
        // after this call or uses start().
        start(std::move(rows));
        ASSERT_TRUE(scantool->init(0));
        // Drops the three setup commands, so that commands() and received() begin with what the
        // test itself sends.
        simulator->clearLog();
        TraceCapture::instance().clear();
    }

    // The order matters: ATZ turns echo on again, so identify() and readDescription() run with
    // echo on, and init() turns it off last. The result of reset() is not checked here; the tests
    // look at its effects.
    void connectLikeTheApplication()
    {
        scantool->reset();
        ASSERT_TRUE(scantool->identify());
        ASSERT_TRUE(scantool->readDescription());
        ASSERT_TRUE(scantool->init(0));
    }

    // Looks through everything recorded since the last clear. A test that checks the same message
    // twice has to clear the capture in between, or the first record answers for the second.
    bool logged(int level, const std::string &message) const
    {
        return TraceCapture::instance().contains(level, message);
    }

    // Members are destroyed in reverse order: first the driver, which was given a plain pointer to
    // the connection, then the connection, then the simulator that made its bus. Changing the
    // order of these declarations changes that.
    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<Obd::Connection> connection;
    std::unique_ptr<ElmScantool> scantool;
};

} // namespace

// Needs no start(): a null connection makes create() return null, and the fixture's own pointers
// stay empty.
TEST_F(ElmScantoolTest, CreateNeedsAConnection)
{
    EXPECT_EQ(ElmScantool::create(nullptr), nullptr);
}

TEST_F(ElmScantoolTest, CleanConnectWritesExactlyTheSixCommands)
{
    start();
    // Creating the driver neither initializes it nor settles a protocol; both are checked before
    // the first command goes out.
    EXPECT_FALSE(scantool->isInitialized());
    EXPECT_EQ(scantool->protocol(), Obd::PROTOCOL_UNKNOWN);
    connectLikeTheApplication();
    // received() is the raw byte stream, so this also pins the single carriage return after each
    // command and rules out retries. ATZ comes from reset(), ATI from identify(), AT@1 from
    // readDescription() and the last three from init(0), whose argument is the final digit.
    EXPECT_EQ(simulator->received(), "ATZ\rATI\rAT@1\rATE0\rATL0\rATTP0\r");
    const IScantool::Info info = scantool->info();
    EXPECT_EQ(info.name, "ELM327");
    EXPECT_EQ(info.version, "v1.5");
    EXPECT_EQ(info.description, "OBDII to RS232 Interpreter");
    EXPECT_TRUE(scantool->isInitialized());
    EXPECT_FALSE(scantool->headersOn());
    EXPECT_TRUE(logged(Obd::LL_DEBUG, "Interface ELM327 (v1.5)"));
}

// A second session finds echo off from the first; ATZ turns it back on for everything after it.
TEST_F(ElmScantoolTest, ConnectAgainAfterAnEarlierSession)
{
    start();
    connectLikeTheApplication();
    simulator->clearLog();
    connectLikeTheApplication();
    EXPECT_EQ(simulator->received(), "ATZ\rATI\rAT@1\rATE0\rATL0\rATTP0\r");
    EXPECT_EQ(scantool->info().name, "ELM327");
    EXPECT_EQ(scantool->info().description, "OBDII to RS232 Interpreter");
    // ATZ had switched echo on again, so finding it off shows that the ATE0 of the second init()
    // took effect in the simulator.
    EXPECT_FALSE(simulator->state().echo);
}

// One identification text and what identify() makes of it. The result and the parsed fields are
// separate expectations: "ELM327" without a version is accepted, yet name and version stay empty
// because they are filled in together.
struct IdentityCase
{
    const char *name;
    const char *identity;
    bool identified;
    const char *adapter;
    const char *version;
};

// WithParamInterface is added to the existing fixture because TestWithParam brings its own
// testing::Test base, which would then be inherited twice. The other parameterized fixtures here
// are built the same way.
class ElmIdentity : public ElmScantoolTest, public testing::WithParamInterface<IdentityCase>
{
};

// Uses start() rather than startReady(), so echo is on and the identification comes behind an
// echoed ATI. Nothing was identified before, so empty strings mean that nothing was stored.
TEST_P(ElmIdentity, NameAndVersionFromTheIdentification)
{
    start({}, GetParam().identity);
    EXPECT_EQ(scantool->identify(), GetParam().identified);
    EXPECT_EQ(scantool->info().name, GetParam().adapter);
    EXPECT_EQ(scantool->info().version, GetParam().version);
    if (!GetParam().identified) {
        EXPECT_TRUE(
                logged(Obd::LL_ERROR, std::string("Failed to identify the device. Response: ") + GetParam().identity));
    }
}

// The last argument makes the test name from the case name. GoogleTest wants these names unique
// within the suite and made of letters, digits and underscores, so a new case has to keep to that.
// The cases cover a letter after the version, a missing blank before it, a missing version and
// answers without "ELM", the last of which are the failing ones.
INSTANTIATE_TEST_SUITE_P(Adapters, ElmIdentity,
                         testing::Values(IdentityCase { "elm327_v1_5", "ELM327 v1.5", true, "ELM327", "v1.5" },
                                         IdentityCase { "elm327_v1_4b", "ELM327 v1.4b", true, "ELM327", "v1.4b" },
                                         IdentityCase { "elm327_v2_1", "ELM327 v2.1", true, "ELM327", "v2.1" },
                                         IdentityCase { "elm327_v2_3", "ELM327 v2.3", true, "ELM327", "v2.3" },
                                         IdentityCase { "elm323", "ELM323 v2.0", true, "ELM323", "v2.0" },
                                         IdentityCase { "elm320", "ELM320 v2.0", true, "ELM320", "v2.0" },
                                         IdentityCase { "no_blank_before_version", "ELM327v1.5", true, "ELM327",
                                                        "v1.5" },
                                         IdentityCase { "elm_without_version", "ELM327", true, "", "" },
                                         IdentityCase { "other_chip", "STN1110 v4.2.0", false, "", "" },
                                         IdentityCase { "question_mark", "?", false, "", "" }),
                         [](const testing::TestParamInfo<IdentityCase> &info) { return std::string(info.param.name); });

TEST_F(ElmScantoolTest, FailedOrUnmatchedIdentificationKeepsTheEarlierOne)
{
    // Each row answers one ATI and is then used up: the first identify() gets "?", the second gets
    // "ELM". ATZ has no row, so reset() receives the full built-in identification and fills in the
    // name and version that must survive.
    start({ Row("ATI").text("?"), Row("ATI").text("ELM") });
    scantool->reset();
    ASSERT_EQ(scantool->info().name, "ELM327");
    EXPECT_FALSE(scantool->identify());
    // "ELM" alone is enough for success but carries no name and version, so the earlier "ELM327"
    // and "v1.5" are left as they were instead of being blanked.
    EXPECT_TRUE(scantool->identify());
    EXPECT_EQ(scantool->info().name, "ELM327");
    EXPECT_EQ(scantool->info().version, "v1.5");
}

TEST_F(ElmScantoolTest, ResetWaitsForTheIdentificationAfterABareEcho)
{
    // The echo comes as a packet of its own; the identification only after the first two receives.
    start({ Row("ATZ").raw("ATZ\r>\r\rELM327 v2.1\r\r>").pieces({ 5 }, 700) });
    // The first five bytes, "ATZ\r>", already hold a prompt character, and the rest follows 700 ms
    // later. A reset that stopped at the first '>' would see the echo alone, so it has to go on
    // receiving until an identification turns up.
    EXPECT_TRUE(scantool->reset());
    EXPECT_EQ(scantool->info().name, "ELM327");
    // The script's v2.1 differs from the built-in v1.5, so this value can only come from the
    // delayed part of the row.
    EXPECT_EQ(scantool->info().version, "v2.1");
}

// With no bytes at all the record still appears, with nothing after "Response: ".
TEST_F(ElmScantoolTest, ResetWithoutAnswerFails)
{
    start({ Row("ATZ").delay(ElmScript::NEVER) });
    EXPECT_FALSE(scantool->reset());
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Failed to identify the device. Response: "));
}

// readDescription() reports success for both a text and silence, so its result does not tell
// whether there is a description. The second, silent answer replaces the first with an empty
// string; this differs from name and version, which a failed identify() leaves alone.
TEST_F(ElmScantoolTest, DescriptionIsTrimmedAndKeptWhateverItIs)
{
    start({ Row("AT@1").text("  OBDPROS scan tool \t"), Row("AT@1").delay(ElmScript::NEVER) });
    EXPECT_TRUE(scantool->readDescription());
    // Echo is on here, so the expected text also shows that the echoed AT@1 is taken off, besides
    // the blanks in front and the blank and tab at the end.
    EXPECT_EQ(scantool->info().description, "OBDPROS scan tool");
    EXPECT_TRUE(scantool->readDescription());
    EXPECT_EQ(scantool->info().description, "");
}

// One setup command that is refused: the command, the record it must leave, and the commands sent
// up to and including it.
struct InitFailure
{
    const char *name;
    const char *failing;
    const char *record;
    std::vector<std::string> sent;
};

class ElmInitFailure : public ElmScantoolTest, public testing::WithParamInterface<InitFailure>
{
};

// init() stops at the first command without an OK, so the sent list ends with the refused one.
// With ATL0 refused it is ATE0, ATL0, and ATTP0 never goes out.
TEST_P(ElmInitFailure, FirstFailureSkipsTheRest)
{
    start({ Row(GetParam().failing).text("?").keepState() });
    EXPECT_FALSE(scantool->init(0));
    EXPECT_FALSE(scantool->isInitialized());
    EXPECT_EQ(simulator->commands(), GetParam().sent);
    EXPECT_TRUE(logged(Obd::LL_ERROR, GetParam().record));
}

// The first record reads "ATE0?" because echo is still on when ATE0 is refused. In the other two
// cases ATE0 has worked, so the answer is a plain "?".
INSTANTIATE_TEST_SUITE_P(
        Commands, ElmInitFailure,
        testing::Values(InitFailure { "echo_off", "ATE0", "Failed to set echo off. Response: ATE0?", { "ATE0" } },
                        InitFailure {
                                "linefeed_off", "ATL0", "Failed to set linefeed off. Response: ?", { "ATE0", "ATL0" } },
                        InitFailure { "try_protocol",
                                      "ATTP0",
                                      "Failed to set try protocol. Response: ?",
                                      { "ATE0", "ATL0", "ATTP0" } }),
        [](const testing::TestParamInfo<InitFailure> &info) { return std::string(info.param.name); });

// On a driver that is already initialized, init() still returns true although ATE0 is refused: the
// failed pass does not take back the flag set by the first one. Its result alone therefore does
// not prove that a repeated setup went through.
TEST_F(ElmScantoolTest, RepeatedInitThatFailsKeepsTheFlag)
{
    startReady();
    // Added after startReady(), whose own init() would otherwise have met this row and failed.
    simulator->addRow(Row("ATE0").text("?"));
    EXPECT_TRUE(scantool->init(0));
    EXPECT_TRUE(scantool->isInitialized());
}

// A protocol number, the command it must turn into, and whether the adapter takes it. The number
// is written in hex without padding, so 10 becomes "a" and 255 becomes "ff".
struct TryProtocolCase
{
    const char *name;
    unsigned int protocol;
    const char *command;
    bool accepted;
};

class ElmTryProtocol : public ElmScantoolTest, public testing::WithParamInterface<TryProtocolCase>
{
};

// The driver sends the number without a range check of its own: ATTPff does go out, and the call
// fails because the simulator does not accept it. The list has one entry, so a refusal is not
// followed by a retry.
TEST_P(ElmTryProtocol, NumberInLowerCaseHex)
{
    startReady();
    EXPECT_EQ(scantool->setTryProtocol(GetParam().protocol), GetParam().accepted);
    EXPECT_EQ(simulator->commands(), std::vector<std::string> { GetParam().command });
}

INSTANTIATE_TEST_SUITE_P(Digits, ElmTryProtocol,
                         testing::Values(TryProtocolCase { "automatic", 0, "ATTP0", true },
                                         TryProtocolCase { "can_11bit", 6, "ATTP6", true },
                                         TryProtocolCase { "ten", 10, "ATTPa", true },
                                         TryProtocolCase { "twelve", 12, "ATTPc", true },
                                         TryProtocolCase { "no_such_protocol", 255, "ATTPff", false }),
                         [](const testing::TestParamInfo<TryProtocolCase> &info) {
                             return std::string(info.param.name);
                         });

// One setter with the command it sends and the record it leaves on refusal. The setter is held as
// a callable so that one test body can run them all.
struct SettingCase
{
    const char *name;
    std::function<bool(ElmScantool &)> operation;
    const char *command;
    const char *failure;
};

class ElmSetting : public ElmScantoolTest, public testing::WithParamInterface<SettingCase>
{
};

// The same setter is called twice. The first call meets the scripted "?" and fails; that uses up
// the row, so the second gets the simulator's OK. The command must appear exactly twice, which
// rules out a hidden retry and a second call skipped because of the first.
TEST_P(ElmSetting, NeedsOkInTheAnswer)
{
    startReady({ Row(GetParam().command).text("?").keepState() });
    EXPECT_FALSE(GetParam().operation(*scantool));
    EXPECT_TRUE(logged(Obd::LL_ERROR, GetParam().failure));
    EXPECT_TRUE(GetParam().operation(*scantool));
    EXPECT_EQ(simulator->commands(), (std::vector<std::string> { GetParam().command, GetParam().command }));
}

INSTANTIATE_TEST_SUITE_P(Commands, ElmSetting,
                         testing::Values(SettingCase { "headers_on", [](ElmScantool &s) { return s.setHeadersOn(); },
                                                       "ATH1", "Failed to set headers on. Response: ?" },
                                         SettingCase { "headers_off", [](ElmScantool &s) { return s.setHeadersOff(); },
                                                       "ATH0", "Failed to set headers off. Response: ?" },
                                         SettingCase { "dlc_display_on",
                                                       [](ElmScantool &s) { return s.setDlcDisplayOn(); }, "ATD1",
                                                       "Failed to set DLC display ok" },
                                         SettingCase { "spaces_off", [](ElmScantool &s) { return s.setSpacesOff(); },
                                                       "ATS0", "Failed to set spaces off. Response: ?" },
                                         SettingCase { "timeout_max", [](ElmScantool &s) { return s.setTimeoutMax(); },
                                                       "ATSTFF", "Failed to set timeout. Response: ?" }),
                         [](const testing::TestParamInfo<SettingCase> &info) { return std::string(info.param.name); });

// The driver's flag changes with an accepted command, not with the attempt. The row silences the
// first ATH1, so the flag stays off; the second ATH1 is accepted and turns it on, and ATH0 turns
// it off again.
TEST_F(ElmScantoolTest, HeadersFlagFollowsTheSettingCommands)
{
    startReady({ Row("ATH1").delay(ElmScript::NEVER) });
    EXPECT_FALSE(scantool->setHeadersOn());
    // The silence leaves two records: the time-out of the exchange, then the failure of the
    // setting with an empty answer. The limit is read from the driver's constant, so the test
    // follows when that changes.
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Connection timeout: " + std::to_string(ElmScantool::answerTimeoutMs) + " ms"));
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Failed to set headers on. Response: "));
    EXPECT_FALSE(scantool->headersOn());
    EXPECT_TRUE(scantool->setHeadersOn());
    EXPECT_TRUE(scantool->headersOn());
    // Compares with the simulator's own state, so the driver's flag is known to match the adapter
    // and not just itself.
    EXPECT_TRUE(simulator->state().headers);
    EXPECT_TRUE(scantool->setHeadersOff());
    EXPECT_FALSE(scantool->headersOn());
}

// One ATDPN answer. Whether it is well formed and which protocol it means are separate: "B" is a
// single character and counts as detected, yet the protocol stays unknown.
struct ProtocolCase
{
    const char *name;
    std::string answer;
    bool detected;
    Obd::Protocol protocol;
};

class ElmProtocolNumber : public ElmScantoolTest, public testing::WithParamInterface<ProtocolCase>
{
};

// raw() sends just the given bytes, so the line ends and the prompt are added here; that also
// allows an answer with nothing before them. ATDP is sent after a valid number only, which the two
// command lists show, and the name is stored without its leading "AUTO, ".
TEST_P(ElmProtocolNumber, FromTheAtdpnAnswer)
{
    startReady({ Row("ATDPN").raw(GetParam().answer + "\r\r>"), Row("ATDP").text("AUTO, ISO 15765-4 (CAN 11/500)") });
    EXPECT_EQ(scantool->detectProtocol(), GetParam().detected);
    EXPECT_EQ(scantool->protocol(), GetParam().protocol);
    if (GetParam().detected) {
        EXPECT_EQ(scantool->protocolName(), "ISO 15765-4 (CAN 11/500)");
        EXPECT_EQ(simulator->commands(), (std::vector<std::string> { "ATDPN", "ATDP" }));
    } else {
        EXPECT_EQ(scantool->protocolName(), "");
        EXPECT_EQ(simulator->commands(), std::vector<std::string> { "ATDPN" });
    }
}

// A leading "A" and blanks are removed before the rest is judged, and one character must remain:
// "A 6" gives "6", while "A12" gives "12" and fails. Several numbers share a value: 6 and 8 are
// 11-bit CAN, 7 and 9 are 29-bit, 1 and 2 are J1850, 4 and 5 are ISO 14230-4.
INSTANTIATE_TEST_SUITE_P(Answers, ElmProtocolNumber,
                         testing::Values(ProtocolCase { "auto_6", "A6", true, Obd::PROTOCOL_ISO_15765_4_11BIT },
                                         ProtocolCase { "fixed_7", "7", true, Obd::PROTOCOL_ISO_15765_4_29BIT },
                                         ProtocolCase { "auto_8", "A8", true, Obd::PROTOCOL_ISO_15765_4_11BIT },
                                         ProtocolCase { "auto_9", "A9", true, Obd::PROTOCOL_ISO_15765_4_29BIT },
                                         ProtocolCase { "fixed_3", "3", true, Obd::PROTOCOL_ISO_9141_2 },
                                         ProtocolCase { "auto_1", "A1", true, Obd::PROTOCOL_SAE_J1850 },
                                         ProtocolCase { "auto_2", "A2", true, Obd::PROTOCOL_SAE_J1850 },
                                         ProtocolCase { "fixed_4", "4", true, Obd::PROTOCOL_ISO_14230_4 },
                                         ProtocolCase { "auto_5", "A5", true, Obd::PROTOCOL_ISO_14230_4 },
                                         ProtocolCase { "blank_inside", "A 6", true, Obd::PROTOCOL_ISO_15765_4_11BIT },
                                         ProtocolCase { "letter", "B", true, Obd::PROTOCOL_UNKNOWN },
                                         ProtocolCase { "empty", "", false, Obd::PROTOCOL_UNKNOWN },
                                         ProtocolCase { "two_characters", "A12", false, Obd::PROTOCOL_UNKNOWN }),
                         [](const testing::TestParamInfo<ProtocolCase> &info) { return std::string(info.param.name); });

TEST_F(ElmScantoolTest, InvalidProtocolNumberIsLoggedAndKeepsTheProtocol)
{
    // The first ATDPN is answered with "A6" and the second with "A12", so an invalid answer
    // arrives while a valid protocol is already stored.
    startReady({ Row("ATDPN").text("A6").times(1), Row("ATDPN").text("A12") });
    ASSERT_TRUE(scantool->detectProtocol());
    EXPECT_FALSE(scantool->detectProtocol());
    EXPECT_EQ(scantool->protocol(), Obd::PROTOCOL_ISO_15765_4_11BIT);
    // The record shows "12" and not "A12", as the automatic mark is removed before the length is
    // checked.
    EXPECT_TRUE(logged(Obd::LL_DEBUG, "Invalid response12"));
}

// ATSP3 fixes the protocol, so the simulator's own answers to ATDPN and ATDP carry no automatic
// mark. The name then has to be stored whole, with nothing cut from its front.
TEST_F(ElmScantoolTest, ProtocolNameWithoutTheAutomaticMark)
{
    startReady();
    std::string answer;
    ASSERT_TRUE(scantool->transact("ATSP3"s, answer, 500));
    ASSERT_TRUE(scantool->detectProtocol());
    EXPECT_EQ(scantool->protocol(), Obd::PROTOCOL_ISO_9141_2);
    EXPECT_EQ(scantool->protocolName(), "ISO 9141-2");
}

// A script, commands to send first, one request, and its answer in each of the three forms. The
// before list sets adapter state such as a fixed protocol, headers or line feeds.
struct ExchangeCase
{
    const char *name;
    std::vector<Row> rows;
    std::vector<std::string> before;
    const char *request;
    const char *vectorAnswer;
    const char *textAnswer;
    const char *linesAnswer;
};

class ElmExchange : public ElmScantoolTest, public testing::WithParamInterface<ExchangeCase>
{
};

// The three exchanges on the same script: the byte form without blanks, the text form with them, and the
// line-keeping form without blanks but with the line ends.
TEST_P(ElmExchange, AnswersAsTheAdapterGivesThem)
{
    for (int form = 0; form < 3; ++form) {
        // Each form gets a new simulator and driver. A scripted row serves one request, and
        // "SEARCHING..." belongs to the first request of a session, so a shared session would give
        // the later forms a different answer.
        startReady(GetParam().rows);
        std::string scratch;
        for (const std::string &command : GetParam().before)
            ASSERT_TRUE(scantool->transact(command, scratch, 1000)) << command;
        if (form == 0) {
            // The old content shows that the answer replaces what the caller's buffer held and is
            // not appended to it.
            std::vector<unsigned char> response = bytes("stale");
            ASSERT_TRUE(scantool->transact(bytes(GetParam().request), response, 2000));
            EXPECT_EQ(text(response), GetParam().vectorAnswer);
        } else if (form == 1) {
            std::string response = "stale";
            ASSERT_TRUE(scantool->transact(std::string(GetParam().request), response, 2000));
            EXPECT_EQ(response, GetParam().textAnswer);
        } else {
            std::vector<unsigned char> response = bytes("stale");
            ASSERT_TRUE(scantool->transactLines(bytes(GetParam().request), response, 2000));
            EXPECT_EQ(text(response), GetParam().linesAnswer);
        }
    }
}

// Unless a case sends ATSP first, the protocol is automatic and the simulator puts "SEARCHING..."
// before the data. In the text form, lines run together: "A8 13" followed by "7E9 06" becomes "A8
// 137E9 06", so only the line-keeping form still shows where one ECU's answer ends. The prompt is
// dropped in all three. In the NUL case the literal is split after "\0" because "\041" would be
// read as one octal escape, and the s suffix keeps the NULs that would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
        Answers, ElmExchange,
        testing::Values(ExchangeCase { "searching_before_data",
                                       { Row("0100").text("41 00 BE 3F A8 13") },
                                       {},
                                       "0100",
                                       "SEARCHING...4100BE3FA813",
                                       "SEARCHING...41 00 BE 3F A8 13",
                                       "SEARCHING...\r4100BE3FA813\r\r" },
                        ExchangeCase { "bus_init_before_data",
                                       { Row("0100").text("BUS INIT: ...OK\n41 00 BE 3F A8 13") },
                                       { "ATSP3" },
                                       "0100",
                                       "BUSINIT:...OK4100BE3FA813",
                                       "BUS INIT: ...OK41 00 BE 3F A8 13",
                                       "BUSINIT:...OK\r4100BE3FA813\r\r" },
                        ExchangeCase { "several_ecus_with_headers",
                                       { Row("0100")
                                                 .text("41 00 BE 3F A8 13")
                                                 .headers("7E8 06 41 00 BE 3F A8 13\n7E9 06 41 00 80 00 00 01") },
                                       { "ATSP6", "ATH1" },
                                       "0100",
                                       "7E8064100BE3FA8137E906410080000001",
                                       "7E8 06 41 00 BE 3F A8 137E9 06 41 00 80 00 00 01",
                                       "7E8064100BE3FA813\r7E906410080000001\r\r" },
                        ExchangeCase { "line_feeds_on",
                                       { Row("0100")
                                                 .text("41 00 BE 3F A8 13")
                                                 .headers("7E8 06 41 00 BE 3F A8 13\n7E9 06 41 00 80 00 00 01") },
                                       { "ATSP6", "ATH1", "ATL1" },
                                       "0100",
                                       "7E8064100BE3FA8137E906410080000001",
                                       "7E8 06 41 00 BE 3F A8 137E9 06 41 00 80 00 00 01",
                                       "7E8064100BE3FA813\r\n7E906410080000001\r\n\r\n" },
                        ExchangeCase { "question_mark_to_an_unknown_command", {}, {}, "HELLO", "?", "?", "?\r\r" },
                        ExchangeCase { "nul_bytes_in_the_stream",
                                       { Row("010C").raw("\0"
                                                         "41 0C\0 1A F8\r\0\r>"s) },
                                       {},
                                       "010C",
                                       "410C1AF8",
                                       "41 0C 1A F8",
                                       "410C1AF8\r\r" },
                        ExchangeCase { "answer_in_many_chunks",
                                       { Row("0902").text("49 02 01 31 44 34\n49 02 02 47 50 30").chunks(3, 2) },
                                       { "ATSP6" },
                                       "0902",
                                       "490201314434490202475030",
                                       "49 02 01 31 44 3449 02 02 47 50 30",
                                       "490201314434\r490202475030\r\r" }),
        [](const testing::TestParamInfo<ExchangeCase> &info) { return std::string(info.param.name); });

// An answer with an error word, the code expected in the log, and whether it means that no vehicle
// responds.
struct ErrorCase
{
    const char *name;
    const char *answer;
    int error;
    // The word says that no vehicle answers at all.
    bool noVehicle;
};

class ElmAdapterError : public ElmScantoolTest, public testing::WithParamInterface<ErrorCase>
{
};

// An error word makes the whole answer void, even when data came before it, as in "41 00 BE"
// followed by "BUFFER FULL". The link itself is still good, so the driver stays initialized,
// unlike after a lost connection.
TEST_P(ElmAdapterError, FailsWithAnEmptyAnswerAndKeepsTheState)
{
    // times(0) keeps the row in force for every 0100; the test sends the request three times, once
    // in each form.
    startReady({ Row("0100").text(GetParam().answer).times(0) });
    std::vector<unsigned char> response = bytes("stale");
    EXPECT_FALSE(scantool->transact(bytes("0100"), response, 2000));
    EXPECT_TRUE(response.empty());
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Got error from adapter: " + std::to_string(GetParam().error)));
    EXPECT_TRUE(scantool->isInitialized());
    // The code alone cannot decide this: "BUS INIT: ...ERROR" and "ERR94" both give AE_ERR, but
    // just the first says that the vehicle is unreachable.
    EXPECT_EQ(scantool->vehicleUnreachable(), GetParam().noVehicle);

    std::string textResponse = "stale";
    EXPECT_FALSE(scantool->transact("0100"s, textResponse, 2000));
    EXPECT_EQ(textResponse, "");

    // Without this, the record of the first exchange would satisfy the check after
    // transactLines().
    TraceCapture::instance().clear();
    response = bytes("stale");
    EXPECT_FALSE(scantool->transactLines(bytes("0100"), response, 2000));
    EXPECT_TRUE(response.empty());
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Got error from adapter: " + std::to_string(GetParam().error)));
    EXPECT_TRUE(scantool->isInitialized());

    // The next answer decides anew.
    ASSERT_TRUE(scantool->transact("ATI"s, textResponse, 2000));
    EXPECT_FALSE(scantool->vehicleUnreachable());
}

// The words are tried in the order of the driver's table, not by their place in the answer: "CAN
// ERROR" followed by "NO DATA" gives AE_NO_DATA. Order also matters for words that contain one
// another: "BUS ERROR" and "CAN ERROR" both include "ERR" but must get their own codes, with
// AE_ERR left for the rest.
INSTANTIATE_TEST_SUITE_P(
        Words, ElmAdapterError,
        testing::Values(ErrorCase { "no_data", "NO DATA", ElmScantool::AE_NO_DATA, false },
                        ErrorCase { "unable_to_connect", "UNABLE TO CONNECT", ElmScantool::AE_UNABLE_TO_CONNECT, true },
                        ErrorCase { "buffer_full", "41 00 BE\nBUFFER FULL", ElmScantool::AE_BUFFER_FULL, false },
                        ErrorCase { "bus_busy", "BUS BUSY", ElmScantool::AE_BUS_BUSY, false },
                        ErrorCase { "bus_error", "BUS ERROR", ElmScantool::AE_BUS_ERROR, false },
                        ErrorCase { "can_error", "CAN ERROR", ElmScantool::AE_CAN_ERROR, false },
                        ErrorCase { "data_error", "41 00 BE 3F A8 13 <DATA ERROR", ElmScantool::AE_DATA_ERROR, false },
                        ErrorCase { "fb_error", "FB ERROR", ElmScantool::AE_FB_ERROR, false },
                        ErrorCase { "lv_reset", "LV RESET", ElmScantool::AE_LV_RESET, false },
                        ErrorCase { "rx_error", "<RX ERROR", ElmScantool::AE_RX_ERROR, false },
                        ErrorCase { "stopped", "STOPPED", ElmScantool::AE_STOPPED, false },
                        ErrorCase { "bus_init_error", "BUS INIT: ...ERROR", ElmScantool::AE_ERR, true },
                        ErrorCase { "err_code", "ERR94", ElmScantool::AE_ERR, false },
                        ErrorCase { "first_word_in_table_order", "CAN ERROR\nNO DATA", ElmScantool::AE_NO_DATA,
                                    false }),
        [](const testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

// A script, the driver call to make, and whether the adapter counts as having answered. The call's
// own success is a different matter and is not part of the expectation.
struct VerdictCase
{
    const char *name;
    std::vector<Row> rows;
    std::function<void(ElmScantool &)> operation;
    bool answered;
};

class ElmAnswerVerdict : public ElmScantoolTest, public testing::WithParamInterface<VerdictCase>
{
};

// Whether the adapter answered the latest request at all, whatever the answer said.
TEST_P(ElmAnswerVerdict, OnlyARequestWithoutAnyPromptIsUnanswered)
{
    startReady(GetParam().rows);
    GetParam().operation(*scantool);
    EXPECT_EQ(scantool->lastRequestAnswered(), GetParam().answered);
}

// Drops both the result and the answer, because the verdict is read from the driver afterwards.
void exchange(ElmScantool &scantool, const char *request, int timeoutMs)
{
    std::vector<unsigned char> response;
    scantool.transact(bytes(request), response, timeoutMs);
}

// What counts is the prompt: "NO DATA" and "?" are answers, while "41 00 BE" without a prompt is
// not. Silent cases use a short 300 ms limit to keep the run quick. The lost link gets 5000 ms, so
// that the closed connection ends the exchange and not the time-out.
INSTANTIATE_TEST_SUITE_P(
        Requests, ElmAnswerVerdict,
        testing::Values(VerdictCase { "data",
                                      { Row("010C").text("41 0C 1A F8") },
                                      [](ElmScantool &s) { exchange(s, "010C", 1000); },
                                      true },
                        VerdictCase { "no_data",
                                      { Row("0100").text("NO DATA") },
                                      [](ElmScantool &s) { exchange(s, "0100", 1000); },
                                      true },
                        VerdictCase { "bus_init_error",
                                      { Row("0100").text("BUS INIT: ...ERROR") },
                                      [](ElmScantool &s) { exchange(s, "0100", 1000); },
                                      true },
                        VerdictCase { "question_mark", {}, [](ElmScantool &s) { exchange(s, "HELLO", 1000); }, true },
                        VerdictCase { "no_prompt_in_time",
                                      { Row("0100").delay(ElmScript::NEVER) },
                                      [](ElmScantool &s) { exchange(s, "0100", 300); },
                                      false },
                        VerdictCase { "answer_without_prompt",
                                      { Row("0100").text("41 00 BE").noPrompt() },
                                      [](ElmScantool &s) { exchange(s, "0100", 300); },
                                      false },
                        VerdictCase { "link_lost_before_the_answer",
                                      { Row("0100").raw("").then(ElmScript::FIN) },
                                      [](ElmScantool &s) { exchange(s, "0100", 5000); },
                                      false },
                        // A poll gives the adapter no time that could run out.
                        VerdictCase { "poll_of_0_ms",
                                      { Row("0100").delay(ElmScript::NEVER) },
                                      [](ElmScantool &s) { exchange(s, "0100", 0); },
                                      true },
                        VerdictCase { "next_request_answered",
                                      { Row("0100").delay(ElmScript::NEVER) },
                                      [](ElmScantool &s) {
                                          // The first exchange times out and leaves the verdict at
                                          // unanswered; the second, which gets its prompt, has to
                                          // overwrite it.
                                          exchange(s, "0100", 300);
                                          exchange(s, "010C", 1000);
                                      },
                                      true },
                        // The 50 ms receive after the answer finds nothing more.
                        VerdictCase { "identification", {}, [](ElmScantool &s) { s.identify(); }, true },
                        VerdictCase { "silent_identification",
                                      { Row("ATI").delay(ElmScript::NEVER) },
                                      [](ElmScantool &s) { s.identify(); },
                                      false },
                        VerdictCase { "setting_refused",
                                      { Row("ATH1").text("?").keepState() },
                                      [](ElmScantool &s) { s.setHeadersOn(); },
                                      true },
                        // The reset's first receive ends at 1250 ms; the answer comes in its second, of 250 ms.
                        VerdictCase { "reset_answered_late",
                                      { Row("ATZ").delay(1300) },
                                      [](ElmScantool &s) { EXPECT_TRUE(s.reset()); },
                                      true },
                        VerdictCase { "silent_reset",
                                      { Row("ATZ").delay(ElmScript::NEVER) },
                                      [](ElmScantool &s) { s.reset(); },
                                      false }),
        [](const testing::TestParamInfo<VerdictCase> &info) { return std::string(info.param.name); });

// A command that cannot even go out leaves no earlier answer behind in the caller's response.
TEST_F(ElmScantoolTest, FailureBeforeSendingLeavesTheResponseEmpty)
{
    startReady();
    // The driver still holds the connection, but nothing can be sent any more. Both forms must
    // clear the caller's buffer before they try to send, or "stale" would look like an answer to
    // the failed request.
    connection->close();
    std::vector<unsigned char> response = bytes("stale");
    EXPECT_FALSE(scantool->transact(bytes("0100"), response, 1000));
    EXPECT_TRUE(response.empty());
    std::string textResponse = "stale";
    EXPECT_FALSE(scantool->transact("0100"s, textResponse, 1000));
    EXPECT_EQ(textResponse, "");
    EXPECT_TRUE(simulator->commands().empty());
}

// A slow script and a call that must still succeed, with the choice of where the session starts.
struct SlowCase
{
    const char *name;
    std::vector<Row> rows;
    // Echo and line feeds off first, as after the connection procedure.
    bool ready;
    std::function<bool(ElmScantool &)> operation;
};

class ElmSlowAdapter : public ElmScantoolTest, public testing::WithParamInterface<SlowCase>
{
};

// Answers that take most of a second, or come a byte at a time, still end in their prompt in time.
TEST_P(ElmSlowAdapter, OneAnswerCommandsWaitForThePrompt)
{
    if (GetParam().ready)
        startReady(GetParam().rows);
    else
        start(GetParam().rows);
    EXPECT_TRUE(GetParam().operation(*scantool));
    EXPECT_FALSE(TraceCapture::instance().containsPrefix(Obd::LL_ERROR, "Failed"));
}

// A reader that stops at the first pause would cut these answers short. The identification is 11
// characters plus "\r\r>", so 14 bytes sent 25 ms apart take 13 x 25 = 325 ms. The setup case
// starts without init(), because startReady() would use up its three slow rows before the test
// begins.
INSTANTIATE_TEST_SUITE_P(
        Answers, ElmSlowAdapter,
        testing::Values(SlowCase { "protocol_number_and_name_after_900_ms",
                                   { Row("ATDPN").text("A6").delay(900),
                                     Row("ATDP").text("AUTO, ISO 15765-4 (CAN 11/500)").delay(900) },
                                   true,
                                   [](ElmScantool &s) {
                                       // detectProtocol() has to run first, as it fills in the two
                                       // values that are compared after it; && keeps that order.
                                       return s.detectProtocol() && s.protocol() == Obd::PROTOCOL_ISO_15765_4_11BIT
                                               && s.protocolName() == "ISO 15765-4 (CAN 11/500)";
                                   } },
                        SlowCase { "identification_a_byte_at_a_time_over_300_ms",
                                   { Row("ATI").chunks(1, 25) },
                                   true,
                                   [](ElmScantool &s) { return s.identify() && s.info().name == "ELM327"; } },
                        SlowCase { "description_after_900_ms",
                                   { Row("AT@1").delay(900) },
                                   true,
                                   [](ElmScantool &s) {
                                       // readDescription() returns true for a silent adapter too,
                                       // so only the stored text shows that it waited the 900 ms.
                                       return s.readDescription()
                                               && s.info().description == "OBDII to RS232 Interpreter";
                                   } },
                        SlowCase { "setup_commands_after_900_ms",
                                   { Row("ATE0").delay(900), Row("ATL0").delay(900), Row("ATTP0").delay(900) },
                                   false,
                                   [](ElmScantool &s) { return s.init(0); } },
                        SlowCase { "headers_on_after_900_ms",
                                   { Row("ATH1").delay(900) },
                                   true,
                                   [](ElmScantool &s) { return s.setHeadersOn() && s.headersOn(); } }),
        [](const testing::TestParamInfo<SlowCase> &info) { return std::string(info.param.name); });

// "?" is not one of the adapter's error words, so transact() hands it back as an ordinary answer
// and succeeds. It is the setter that insists on an OK. times(0) lets the same refusal meet both
// calls.
TEST_F(ElmScantoolTest, SettingCommandAnsweredWithAQuestionMarkFails)
{
    startReady({ Row("ATH1").text("?").keepState().times(0) });
    std::string response;
    EXPECT_TRUE(scantool->transact("ATH1"s, response, 500));
    EXPECT_EQ(response, "?");
    EXPECT_FALSE(scantool->setHeadersOn());
}

// The answer never ends in a prompt: the exchange times out, and its bytes do not reach the next answer.
TEST_F(ElmScantoolTest, AnswerWithoutPromptLeavesNothingForTheNextCommand)
{
    startReady({ Row("0100").text("41 00 BE").noPrompt() });
    std::vector<unsigned char> response;
    EXPECT_FALSE(scantool->transact(bytes("0100"), response, 300));
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Connection timeout: 300 ms"));
    std::string identity;
    ASSERT_TRUE(scantool->transact("ATI"s, identity, 1000));
    EXPECT_EQ(identity, "ELM327 v1.5");
    // The leftover bytes hold no '>', and the record for such a remainder is worded differently
    // from the one for a complete late answer.
    EXPECT_TRUE(logged(Obd::LL_DEBUG, "Unterminated data discarded: SEARCHING...\r41 00 BE\r"));
}

// The answer comes after its time-out; the next command's drain takes it, so each answer stays with its
// command.
TEST_F(ElmScantoolTest, LateAnswerIsDrainedByTheNextCommand)
{
    startReady({ Row("0100").text("41 00 BE 3F A8 13").delay(700), Row("010C").text("41 0C 1A F8") });
    std::vector<unsigned char> response;
    EXPECT_FALSE(scantool->transact(bytes("0100"), response, 300));
    // The answer is sent at 700 ms but the exchange gave up at 300 ms. Waiting until the simulator
    // has replied makes sure that the bytes are there to be drained; otherwise 010C could go out
    // first and be given the answer to 0100.
    ASSERT_TRUE(simulator->waitForReplies(1));
    ASSERT_TRUE(scantool->transact(bytes("010C"), response, 1000));
    EXPECT_EQ(text(response), "410C1AF8");
    // The discarded bytes end in the prompt, so this is a complete answer that came too late and
    // not a broken one.
    EXPECT_TRUE(logged(Obd::LL_DEBUG, "Payload data discarded: SEARCHING...\r41 00 BE 3F A8 13\r\r>"));
}

// A poll (time-out 0, or a negative one) that finds nothing reports an empty answer, never what the caller's
// vector held before, and never waits.
TEST_F(ElmScantoolTest, ZeroAndNegativeTimeOutsNeverHandBackStaleData)
{
    // The row stays in force for all six requests, two for each of the three time-outs.
    startReady({ Row("0100").delay(ElmScript::NEVER).times(0) });
    for (int timeoutMs : { 0, -1, -5000 }) {
        std::vector<unsigned char> response = bytes("stale");
        const Clock::time_point start = Clock::now();
        // Finding nothing is a success for a poll, so the caller has to look at the response and
        // not at the result to know whether anything came.
        EXPECT_TRUE(scantool->transact(bytes("0100"), response, timeoutMs));
        EXPECT_TRUE(response.empty()) << timeoutMs;
        // A wide bound rather than a speed requirement. It catches a negative time-out taken by
        // its size, where -5000 would wait five seconds, or turned into a huge unsigned wait.
        EXPECT_LT(millisecondsSince(start), 5000);
        std::string textResponse = "stale";
        EXPECT_TRUE(scantool->transact("0100"s, textResponse, timeoutMs));
        EXPECT_EQ(textResponse, "") << timeoutMs;
    }
}

// Sets as much state as it can before the link drops, to tell what is cleared from what stays. The
// initialized flag, protocol, protocol name, adapter name and version go; the description and the
// headers flag remain.
TEST_F(ElmScantoolTest, LostLinkResetsTheDriverButKeepsTheDescription)
{
    start({ Row("0100").raw("").then(ElmScript::FIN) });
    connectLikeTheApplication();
    ASSERT_TRUE(scantool->setHeadersOn());
    ASSERT_TRUE(scantool->detectProtocol());
    std::vector<unsigned char> response;
    // The simulator closes the connection instead of answering. The long limit leaves the closed
    // link, and not a time-out, as the reason for the failure.
    EXPECT_FALSE(scantool->transact(bytes("0100"), response, 5000));
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Failed to receive data"));
    EXPECT_FALSE(scantool->isInitialized());
    EXPECT_EQ(scantool->protocol(), Obd::PROTOCOL_UNKNOWN);
    EXPECT_EQ(scantool->protocolName(), "");
    EXPECT_EQ(scantool->info().name, "");
    EXPECT_EQ(scantool->info().version, "");
    EXPECT_EQ(scantool->info().description, "OBDII to RS232 Interpreter");
    EXPECT_TRUE(scantool->headersOn());

    // The first failure was noticed while receiving; now the link is known to be gone, so the next
    // request already fails when sending, with a record of its own.
    EXPECT_FALSE(scantool->transact(bytes("0100"), response, 500));
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Failed to send data"));
}

TEST_F(ElmScantoolTest, SendResetWritesAtzAndReadsNothing)
{
    startReady();
    scantool->sendReset();
    EXPECT_EQ(simulator->received(), "ATZ\r");
    // sendReset() does not read the reply, so the test waits until it has been sent. The drain
    // before ATI then takes it, and it cannot be mistaken for the answer to ATI.
    ASSERT_TRUE(simulator->waitForReplies(1));
    std::string response;
    ASSERT_TRUE(scantool->transact("ATI"s, response, 1000));
    // ATZ restored the adapter's defaults behind the driver's back: echo is on, so transact()
    // returns the echoed command joined to the answer. The drained reply shows line feeds on as
    // well, but no echo of ATZ, because echo was still off when that command arrived.
    EXPECT_EQ(response, "ATIELM327 v1.5");
    EXPECT_TRUE(logged(Obd::LL_DEBUG, "Payload data discarded: \r\n\r\nELM327 v1.5\r\n\r\n>"));
}

// Bytes from an adapter at the wrong baud rate (0x80 and up) pass through trimming and upper-casing.
TEST_F(ElmScantoolTest, BytesFromTheWrongBaudRateAreHandledAsUnsigned)
{
    // Where char is signed, such bytes are negative, and passing them unchanged to the C character
    // functions is undefined behaviour. The blank after \xFE also keeps the E of "ELM327" from
    // being read as part of the hex escape.
    startReady({ Row("AT@1").raw("\xA0obdpros\xE9\xFF\r\r>"), Row("ATI").raw("\xC3\xBF\xFE ELM327 v1.5\r\r>") });
    ASSERT_TRUE(scantool->readDescription());
    // 0xA0 at the front and 0xFF at the end are kept: trimming must not take them for white space
    // or for an end mark.
    EXPECT_EQ(scantool->info().description, "\xA0obdpros\xE9\xFF");
    EXPECT_TRUE(scantool->identify());
    EXPECT_EQ(scantool->info().version, "v1.5");
    // The lower-case "obdpros" between the stray bytes must still be recognized. 9600 is supported
    // for that adapter and not for a plain ELM, so success here already shows which table was
    // used.
    EXPECT_TRUE(scantool->changeBaudRate(9600));
    EXPECT_EQ(simulator->commands().back(), "ATSCS1");
}

// A script, the expected result, and how many ATI requests it takes to get there.
struct ProbeCase
{
    const char *name;
    std::vector<Row> rows;
    bool answered;
    std::size_t requests;
};

class ElmProbe : public ElmScantoolTest, public testing::WithParamInterface<ProbeCase>
{
};

// A wrong answer and silence both lead to one more request, and a good first answer leads to none.
// The parentheses build a list with that many copies of "ATI"; braces would mean a list of
// elements.
TEST_P(ElmProbe, AsksForTheIdentificationAtMostTwice)
{
    startReady(GetParam().rows);
    EXPECT_EQ(scantool->probe(), GetParam().answered);
    EXPECT_EQ(simulator->commands(), std::vector<std::string>(GetParam().requests, "ATI"));
}

// In the two-packet case the first piece is "EL>", which looks finished after three bytes, yet a
// single request has to be enough. In the last case the row covers two requests; a third would get
// the built-in identification and succeed, so the false result also shows that probing stops at
// two.
INSTANTIATE_TEST_SUITE_P(
        Answers, ElmProbe,
        testing::Values(ProbeCase { "first_answer", {}, true, 1 },
                        ProbeCase { "answer_in_two_packets",
                                    { Row("ATI").raw("EL>M327 v1.5\r\r>").pieces({ 3 }, 0) },
                                    true,
                                    1 },
                        ProbeCase { "second_answer", { Row("ATI").text("?") }, true, 2 },
                        ProbeCase { "silent_then_answer", { Row("ATI").delay(ElmScript::NEVER) }, true, 2 },
                        ProbeCase { "never", { Row("ATI").text("?").times(2) }, false, 2 }),
        [](const testing::TestParamInfo<ProbeCase> &info) { return std::string(info.param.name); });

// With the link closed the probe fails and nothing reaches the simulator.
TEST_F(ElmScantoolTest, ProbeOnALostLinkFailsAtOnce)
{
    startReady();
    connection->close();
    EXPECT_FALSE(scantool->probe());
    EXPECT_TRUE(simulator->commands().empty());
}

// A rate and the command it needs for one of the two kinds of adapter. An empty command marks a
// rate that is not supported for that kind.
struct BaudCase
{
    const char *name;
    bool obdPros;
    unsigned int baud;
    const char *command;
};

class ElmBaudRate : public ElmScantoolTest, public testing::WithParamInterface<BaudCase>
{
};

TEST_P(ElmBaudRate, CommandFromTheTable)
{
    startReady({ Row("AT@1").text(GetParam().obdPros ? "ObdPros v1.0" : "OBDII to RS232 Interpreter") });
    // The description read here decides which command table changeBaudRate() uses, so it has to
    // come before the change.
    ASSERT_TRUE(scantool->readDescription());
    // Removes AT@1 from the log, so that received() holds nothing but the rate command, or nothing
    // at all when the rate is refused.
    simulator->clearLog();
    const bool supported = *GetParam().command != '\0';
    EXPECT_EQ(scantool->changeBaudRate(GetParam().baud), supported);
    if (supported) {
        EXPECT_EQ(simulator->received(), std::string(GetParam().command) + "\r");
    } else {
        EXPECT_EQ(simulator->received(), "");
        // An unsupported rate is turned down by the driver itself: the record is written and no
        // byte goes to the adapter.
        EXPECT_TRUE(logged(Obd::LL_ERROR, "Baud rate not supported: " + std::to_string(GetParam().baud)));
    }
}

// The two kinds differ in more than the wording of the command: 9600 is available for ObdPros
// alone, and 230400 for neither.
INSTANTIATE_TEST_SUITE_P(Rates, ElmBaudRate,
                         testing::Values(BaudCase { "elm_9600", false, 9600, "" },
                                         BaudCase { "elm_19200", false, 19200, "ATBRDD0" },
                                         BaudCase { "elm_38400", false, 38400, "ATBRD68" },
                                         BaudCase { "elm_57600", false, 57600, "ATBRD45" },
                                         BaudCase { "elm_115200", false, 115200, "ATBRD23" },
                                         BaudCase { "elm_230400", false, 230400, "" },
                                         BaudCase { "obdpros_9600", true, 9600, "ATSCS1" },
                                         BaudCase { "obdpros_19200", true, 19200, "ATSCS3" },
                                         BaudCase { "obdpros_38400", true, 38400, "ATSCS4" },
                                         BaudCase { "obdpros_57600", true, 57600, "ATSCS5" },
                                         BaudCase { "obdpros_115200", true, 115200, "ATSCS6" },
                                         BaudCase { "obdpros_230400", true, 230400, "" }),
                         [](const testing::TestParamInfo<BaudCase> &info) { return std::string(info.param.name); });

// ATBRT1F, ATBRD23 answered "OK" and then the identification at the new rate, the host's bare carriage
// return answered "OK", and init setting the prompt back.
TEST_F(ElmScantoolTest, BaudRateChangeFromStartToEnd)
{
    // "OK\r" is sent at once and the identification 400 ms later, neither with a prompt, so the
    // driver cannot wait for '>' here. changeBaudRate() finishes on the OK, and confirmBaudRate()
    // then reads the identification and sends its carriage return. The row with the empty command
    // answers that bare return.
    startReady({ Row("ATBRD23").raw("OK\rELM327 v1.5\r").pieces({ 3 }, 400), Row("").raw("OK\r") });
    EXPECT_TRUE(scantool->setBaudRateTimeout());
    EXPECT_TRUE(scantool->changeBaudRate(115200));
    EXPECT_TRUE(scantool->confirmBaudRate());
    EXPECT_TRUE(scantool->init(0));
    // The empty string is the bare carriage return. It stands between the rate command and the
    // setup commands, so the confirmation is complete before init() sends anything.
    const std::vector<std::string> expected = { "ATBRT1F", "ATBRD23", "", "ATE0", "ATL0", "ATTP0" };
    EXPECT_EQ(simulator->commands(), expected);
    std::string response;
    // An ordinary exchange afterwards returns just the identification, so nothing of the handshake
    // is left over to mix with later answers.
    ASSERT_TRUE(scantool->transact("ATI"s, response, 1000));
    EXPECT_EQ(response, "ELM327 v1.5");
}

TEST_F(ElmScantoolTest, BaudRateChangeFailures)
{
    startReady({ Row("ATBRD68").text("?") });
    // 38400 is in the table, so the command is sent and it is the adapter's "?" that makes the
    // call fail, not the check for a supported rate.
    EXPECT_FALSE(scantool->changeBaudRate(38400));
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Failed to get response to baud rate change"));

    // No identification at the new rate: the host sends nothing.
    simulator->clearLog();
    EXPECT_FALSE(scantool->confirmBaudRate());
    EXPECT_TRUE(simulator->commands().empty());
}

TEST_F(ElmScantoolTest, ConfirmWithoutTheFinalOkFails)
{
    // The change itself and the identification go well here; just the reply to the bare carriage
    // return is wrong, so the failure belongs to the last step of confirmBaudRate().
    startReady({ Row("ATBRD23").raw("OK\rELM327 v1.5\r").pieces({ 3 }, 400), Row("").raw("??\r") });
    ASSERT_TRUE(scantool->changeBaudRate(115200));
    EXPECT_FALSE(scantool->confirmBaudRate());
    // The record carries the adapter's reply without its carriage return.
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Failed to get final response to baud rate change ??"));
}

TEST_F(ElmScantoolTest, BaudRateTimeoutOnlyFailsWhenTheCommandCannotBeSent)
{
    startReady({ Row("ATBRT1F").text("?") });
    // A refused ATBRT1F is logged but not treated as a failure, so the rate change may still go
    // ahead with the adapter's own timeout.
    EXPECT_TRUE(scantool->setBaudRateTimeout());
    EXPECT_TRUE(logged(Obd::LL_ERROR, "Failed to set baud rate set timeout?"));
    connection->close();
    EXPECT_FALSE(scantool->setBaudRateTimeout());
    // The failed send also takes the driver out of its initialized state, as a lost link does in
    // the other exchanges.
    EXPECT_FALSE(scantool->isInitialized());
}

// For this adapter setBaudRateTimeout() succeeds without sending anything. confirmBaudRate()
// neither waits for an identification nor sends a bare carriage return; it asks with ATI and takes
// a valid answer as proof that the two sides understand each other.
TEST_F(ElmScantoolTest, ObdProsSkipsTheTimeoutAndConfirmsByProbing)
{
    startReady({ Row("AT@1").text("OBDPROS") });
    ASSERT_TRUE(scantool->readDescription());
    // Clears AT@1 from the log, so the empty command list below speaks for setBaudRateTimeout()
    // alone.
    simulator->clearLog();
    EXPECT_TRUE(scantool->setBaudRateTimeout());
    EXPECT_TRUE(simulator->commands().empty());
    EXPECT_TRUE(scantool->confirmBaudRate());
    EXPECT_EQ(simulator->commands(), std::vector<std::string> { "ATI" });
}
