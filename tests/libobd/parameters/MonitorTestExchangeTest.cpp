/*
 * Runs mode 06 requests through the connection, scantool driver, proxy and transporter against a
 * simulated adapter, and compares the decoded groups of each ECU. A test calls connect() first,
 * which builds that chain from the bottom up and then empties the simulator's command log. From
 * then on the log holds just what the test itself causes. The parameterized test feeds prepared
 * reply lines for one MID, while the last test walks through the MIDs that the ECU reports as
 * supported.
 */
#include "libobd/Connection.h"
#include "libobd/ElmScantool.h"
#include "libobd/ObdProxy.h"
#include "libobd/ObdTransporter.h"
#include "libobd/parameters/MonitorTestResult.h"
#include "tests/libobd/parameters/MonitorGroups.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/VehicleScripts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using Obd::MonitorTestResult;
using Obd::ObdTransporter;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::Groups;
using VelomirTest::textsOf;
using VelomirTest::TraceCapture;
using VelomirTest::VehicleScripts;
using Row = ElmScript::Row;
using GroupsByEcu = std::map<unsigned, Groups>;

namespace {

// Held as int because ItemTexts stores the status as int.
const int passed = Obd::IMonitorTestItem::TS_PASSED;
const int failed = Obd::IMonitorTestItem::TS_FAILED;
const int noResult = Obd::IMonitorTestItem::TS_NO_RESULT;
const char *const sensor11 = "Exhaust Gas Sensor Monitor Bank 1 - Sensor 1";
const char *const component05 = "Manufacturer specified component $05";

// A simulated car whose communication the OBD proxy has set up (headers on, ECUs and their supported MIDs
// read), as the connection procedure leaves it.
class MonitorExchange : public testing::Test
{
protected:
    // The trace capture is one shared instance, so lines from an earlier test are dropped here.
    void SetUp() override { TraceCapture::instance().clear(); }
    // Closes the proxy while the driver that it was opened with still exists.
    void TearDown() override { proxy.close(); }

    // extraRows answer before the car's own rows.
    void connect(ElmScript script, const std::vector<Row> &extraRows = {})
    {
        // Inserting at the front lets a test replace one reply of a stock car: a row for 0601
        // comes before the row the car may already have for it.
        script.rows.insert(script.rows.begin(), extraRows.begin(), extraRows.end());
        simulator.reset(new ElmSimulator(script));
        connection.reset(new Obd::Connection(simulator->createBus()));
        // The ASSERT macros leave the function on failure, so no later step runs on a link that
        // did not come up. They also require connect() to return void.
        ASSERT_EQ(connection->open(nullptr), 0);
        driver.reset(Obd::ElmScantool::create(connection.get()));
        ASSERT_TRUE(driver->init(0));
        ASSERT_TRUE(proxy.open(driver.get()));
        // Set-up sends commands of its own. Without this call they would show up in the commands()
        // comparisons of the tests.
        simulator->clearLog();
    }

    // Each ECU the proxy knows gets an entry, even when it has no groups. An expectation therefore
    // has to list a silent ECU with an empty Groups, as the 29-bit case does for 0x18DAF118.
    GroupsByEcu groupsOfEveryEcu(const MonitorTestResult &result) const
    {
        std::vector<std::shared_ptr<Obd::Ecu>> ecus;
        proxy.ecus(ecus);
        GroupsByEcu out;
        for (const std::shared_ptr<Obd::Ecu> &ecu : ecus)
            out[ecu->id()] = textsOf(result.testItems(*ecu));
        return out;
    }

    // The declaration order matters: members are destroyed in reverse, so the proxy goes before
    // the driver, the driver before the connection whose raw pointer it was created with, and the
    // simulator last.
    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<Obd::Connection> connection;
    std::unique_ptr<Obd::IScantool> driver;
    Obd::ObdProxy proxy;
};

struct ExchangeCase
{
    const char *name;
    // A function instead of a finished script, so the car is built when the test runs and not
    // while the parameter list is set up.
    ElmScript (*car)();
    std::vector<Row> rows;
    unsigned char mid;
    // Expected groups by ECU id, covering all ECUs of the car and not just those that reply.
    GroupsByEcu groups;
};

class MonitorReplyAsPrinted : public MonitorExchange, public testing::WithParamInterface<ExchangeCase>
{
};

TEST_P(MonitorReplyAsPrinted, ReachesEachEcusGroups)
{
    const ExchangeCase &row = GetParam();
    connect(row.car(), row.rows);
    MonitorTestResult result(row.mid);
    EXPECT_EQ(ObdTransporter::execute(&proxy, &result), ObdTransporter::TR_OK);
    // Exactly one command may go out, however many ECUs answer. substr(1) drops the leading
    // character of toHexByte, which leaves 0621 for MID 0x21.
    EXPECT_EQ(simulator->commands(),
              std::vector<std::string> { "06" + MonitorTestResult::toHexByte(row.mid).substr(1) });
    EXPECT_EQ(groupsOfEveryEcu(result), row.groups);
}

// Raw value 00 C9 is 201, one above the maximum 00 C8 (200), hence failed. The other ECU sends 00
// 64 (100) and passes, so mixing up the two replies would change both the value and the status.
const Groups catalyst7e8 {
    { 0x21, "Catalyst Monitor Bank 1", { { 0x0B, "201", "50", "200", failed, Obd::UNIT_COUNTS } } }
};
const Groups catalyst7e9 {
    { 0x21, "Catalyst Monitor Bank 1", { { 0x0B, "100", "50", "200", passed, Obd::UNIT_COUNTS } } }
};

INSTANTIATE_TEST_SUITE_P(
        Cars, MonitorReplyAsPrinted,
        testing::Values(
                // Both ECUs send a first frame before either sends its consecutive frame.
                ExchangeCase { "can_two_ecus_interleaved",
                               &VehicleScripts::canTwoEcus,
                               { Row("0621").headers("7E9 10 0A 46 21 0B 24 00 64\n"
                                                     "7E8 10 0A 46 21 0B 24 00 C9\n"
                                                     "7E9 21 00 32 00 C8 00 00 00\n"
                                                     "7E8 21 00 32 00 C8 00 00 00") },
                               0x21,
                               { { 0x7E8, catalyst7e8 }, { 0x7E9, catalyst7e9 } } },
                ExchangeCase { "can_29bit_signed_scaling",
                               &VehicleScripts::can29Bit,
                               { Row("0601").headers("18DAF110 10 0A 46 01 85 81 00 00\n"
                                                     "18DAF110 21 FF F6 00 0A 00 00 00") },
                               0x01,
                               { { 0x18DAF110,
                                   { { 0x01, sensor11, { { 0x85, "0", "-10", "10", passed, Obd::UNIT_NONE } } } } },
                                 { 0x18DAF118, {} } } },
                ExchangeCase {
                        "iso14230_two_ecus",
                        &VehicleScripts::iso14230,
                        { Row("0601").headers("87 F1 10 46 01 85 01 20 01 00 76\n"
                                              "87 F1 18 46 01 05 00 10 00 20 0C\n"
                                              "87 F1 10 46 01 0A 00 FF 01 00 D9") },
                        0x01,
                        { { 0x10,
                            { { 0x05, component05, { { 0x01, "1.440", "1.280", "", passed, Obd::UNIT_VOLT } } },
                              { 0x0A,
                                "Manufacturer specified component $0A",
                                { { 0x01, "1.275", "", "1.280", passed, Obd::UNIT_VOLT } } } } },
                          { 0x18,
                            { { 0x05, component05, { { 0x01, "0.080", "", "0.160", passed, Obd::UNIT_VOLT } } } } } } },
                ExchangeCase { "iso9141_two_messages_of_one_ecu",
                               &VehicleScripts::iso9141,
                               { Row("0601").headers("48 6B 10 46 01 85 01 20 01 00 B1\n"
                                                     "48 6B 10 46 01 05 00 10 00 20 3F") },
                               0x01,
                               { { 0x10,
                                   { { 0x05, component05, { { 0x01, "1.440", "1.280", "", passed, Obd::UNIT_VOLT } } },
                                     { 0x05,
                                       component05,
                                       { { 0x01, "0.080", "", "0.160", passed, Obd::UNIT_VOLT } } } } } } }),
        [](const testing::TestParamInfo<ExchangeCase> &info) { return std::string(info.param.name); });

} // namespace

// The set-up reads which MIDs the ECU supports; each of them that names a monitor (0x20 names the next range)
// is asked for and answers with its results.
TEST_F(MonitorExchange, EveryMonitorTheCarSupportsIsRead)
{
    connect(VehicleScripts::canOneEcu());
    const std::shared_ptr<Obd::Ecu> ecu = proxy.firstEcu();
    ASSERT_TRUE(ecu);
    // Keyed by MID. In the first entry 0.120 s exceeds the maximum of 0.100 s and fails, and in
    // the last one a test with value and limits all zero has no result.
    const std::map<unsigned char, Groups> expected {
        { 0x01,
          { { 0x01,
              sensor11,
              { { 0x01, "0.450", "0.400", "0.500", passed, Obd::UNIT_VOLT },
                { 0x05, "0.120", "0.000", "0.100", failed, Obd::UNIT_SECOND } } } } },
        { 0x02,
          { { 0x02,
              "Exhaust Gas Sensor Monitor Bank 1 - Sensor 2",
              { { 0x01, "0.450", "0.400", "0.500", passed, Obd::UNIT_VOLT } } } } },
        { 0x21,
          { { 0x21,
              "Catalyst Monitor Bank 1",
              { { 0x80, "512", "256", "65535", passed, Obd::UNIT_COUNTS },
                { 0x81, "0", "0", "0", noResult, Obd::UNIT_COUNTS } } } } },
    };

    // Collects the commands in the order of the loop, for the two comparisons after it.
    std::vector<std::string> asked;
    for (unsigned char mid : ecu->supported(6)) {
        if (mid % 0x20 == 0)
            continue;
        // Names the MID in failure messages, as a number because of the cast.
        SCOPED_TRACE(static_cast<int>(mid));
        MonitorTestResult result(mid);
        EXPECT_EQ(ObdTransporter::execute(&proxy, &result), ObdTransporter::TR_OK);
        asked.push_back("06" + MonitorTestResult::toHexByte(mid).substr(1));
        const auto group = expected.find(mid);
        // Stops at a MID without an expectation, before the end iterator would be dereferenced.
        ASSERT_NE(group, expected.end());
        EXPECT_EQ(textsOf(result.testItems(*ecu)), group->second);
    }
    // Pins the list itself: if supported(6) came back empty, the loop would check nothing and the
    // test would otherwise pass.
    EXPECT_EQ(asked, (std::vector<std::string> { "0601", "0602", "0621" }));
    // The simulator saw the same commands in the same order, so no request was repeated or added.
    EXPECT_EQ(simulator->commands(), asked);
}
