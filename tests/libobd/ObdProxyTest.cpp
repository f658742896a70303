#include "libobd/ObdProxy.h"
#include "hal/linux/TcpBus.h"
#include "libobd/Connection.h"
#include "libobd/ElmScantool.h"
#include "libobd/ExchangeLock.h"
#include "libobd/LogLevel.h"
#include "libobd/ObdStandard.h"
#include "libobd/ObdTransporter.h"
#include "libobd/parameters/ClearTroubleCodes.h"
#include "libobd/parameters/StoredTroubleCodes.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/VehicleScripts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Obd::ObdProxy;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::TraceCapture;
using VelomirTest::VehicleScripts;
using Row = ElmScript::Row;
using Records = std::vector<std::pair<int, std::string>>;

namespace {

// Plain ints under short names: the tables below pair them with a text as Records does, and
// std::make_pair(error, ...) then has exactly the element type that std::find compares with.
const int debug = Obd::LL_DEBUG;
const int warn = Obd::LL_WARN;
const int error = Obd::LL_ERROR;

// The records the proxy itself wrote, in order.
Records proxyRecords()
{
    Records records;
    for (const TraceCapture::Record &record : TraceCapture::instance().records()) {
        // Driver, connection and parameters write to the same capture. Selecting by source file
        // lets the tables list the proxy's records exactly, without depending on what the layers
        // below it log.
        if (record.file.find("ObdProxy.cpp") != std::string::npos)
            records.emplace_back(record.level, record.message);
    }
    return records;
}

// A proxy over the driver of an adapter that the connection procedure has initialised (ATE0, ATL0, ATTP0).
class ObdProxyTest : public testing::Test
{
protected:
    void SetUp() override { TraceCapture::instance().clear(); }

    void TearDown() override
    {
        // The owner closes the proxy before it deletes the driver.
        proxy.close();
    }

    // Builds the chain from the bottom up: simulator, bus, connection, driver. The proxy is left
    // closed, so that a test can choose when and from which thread to open it. An ASSERT in here
    // ends this helper and not the calling test.
    void connect(ElmScript script, bool overTcp = false)
    {
        simulator.reset(new ElmSimulator(script));
        Obd::IMessageBus *bus = nullptr;
        if (overTcp) {
            // The simulator has to be listening before the bus connects; the port it returns is
            // the one to use, and 0 means that it could not listen.
            const unsigned short port = simulator->listen();
            ASSERT_NE(port, 0);
            Obd::TcpBus *tcp = new Obd::TcpBus();
            ASSERT_TRUE(tcp->init("127.0.0.1", port));
            bus = tcp;
        } else {
            bus = simulator->createBus();
        }
        // The bus goes to the connection as a raw pointer, and the tests do not touch or delete it
        // afterwards.
        connection.reset(new Obd::Connection(bus));
        ASSERT_EQ(connection->open(nullptr), 0);
        driver.reset(Obd::ElmScantool::create(connection.get()));
        ASSERT_TRUE(driver->init(0));
        // Drops the commands of the driver's own initialisation. From here on the command log
        // starts with what the proxy sends, so an expected list begins with the 0100 that wakes
        // the vehicle. The trace is emptied for the same reason.
        simulator->clearLog();
        TraceCapture::instance().clear();
    }

    // The CAN car of one ECU with rows placed in front of its own, so that they answer first.
    void connectCanCarWith(std::vector<Row> rows, char vehicleProtocol = '6')
    {
        ElmScript script = VehicleScripts::canOneEcu();
        // Inserted as one block, which keeps the order of the given rows. Rows for the same
        // command answer in turn: with two rows for 0100, the first serves the wake-up and the
        // second the discovery. A command that has no row in front falls through to the car's own
        // rows.
        script.rows.insert(script.rows.begin(), rows.begin(), rows.end());
        script.vehicleProtocol = vehicleProtocol;
        connect(script);
    }

    // Asks the proxy anew on each call, so the result shows its state at that moment; the shared
    // pointers keep the records alive after the proxy has dropped them.
    std::vector<std::shared_ptr<Obd::Ecu>> ecus() const
    {
        std::vector<std::shared_ptr<Obd::Ecu>> out;
        proxy.ecus(out);
        return out;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // proxy goes before the driver it points to, the driver before its connection, and the
    // connection before the simulator at the other end of the bus.
    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<Obd::Connection> connection;
    std::unique_ptr<Obd::IScantool> driver;
    ObdProxy proxy;
};

} // namespace

// Queries and transact have to cope with a proxy that was never opened: null pointers, an empty
// list and false, with no driver to ask.
TEST_F(ObdProxyTest, NewProxyIsClosedAndEmpty)
{
    EXPECT_FALSE(proxy.isOpen());
    EXPECT_EQ(proxy.scantool(), nullptr);
    EXPECT_FALSE(proxy.firstEcu());
    EXPECT_FALSE(proxy.ecu(0x7E8));
    // Starts with one element to show that ecus() replaces the content of the vector, even when it
    // has nothing to put in.
    std::vector<std::shared_ptr<Obd::Ecu>> out { std::make_shared<Obd::Ecu>() };
    proxy.ecus(out);
    EXPECT_TRUE(out.empty());
    Bytes response;
    std::string text;
    EXPECT_FALSE(proxy.transact(Bytes { '0', '1' }, response, 100));
    EXPECT_FALSE(proxy.transact(std::string("ATI"), text, 100));
    // Closing a proxy that was never opened has to be harmless, since TearDown does it after every
    // test.
    proxy.close();
    EXPECT_FALSE(proxy.isOpen());
}

// Covers two refusals: no driver at all, and a driver created over an open connection whose init
// was not called. Neither may cause a command or a log record.
TEST_F(ObdProxyTest, OpenWithoutAnInitialisedDriverSendsNothing)
{
    EXPECT_FALSE(proxy.open(nullptr));
    simulator.reset(new ElmSimulator());
    connection.reset(new Obd::Connection(simulator->createBus()));
    ASSERT_EQ(connection->open(nullptr), 0);
    // The connection's reader thread writes one record when it starts, whenever the scheduler lets it run:
    // taken out of the way first, so that what follows is the proxy's and the driver's alone.
    ASSERT_TRUE(TraceCapture::instance().waitFor(debug, "Read task started"));
    TraceCapture::instance().clear();
    // init is left out on purpose; this is the only difference from the driver that connect()
    // prepares.
    driver.reset(Obd::ElmScantool::create(connection.get()));
    EXPECT_FALSE(proxy.open(driver.get()));
    EXPECT_TRUE(simulator->commands().empty());
    EXPECT_TRUE(TraceCapture::instance().records().empty())
            << testing::PrintToString(TraceCapture::instance().messages());
    EXPECT_FALSE(proxy.isOpen());
    // The driver is remembered although open failed, so scantool() being set does not mean that
    // the proxy is open; isOpen has to be asked for that.
    EXPECT_EQ(proxy.scantool(), driver.get());
}

namespace {

// What the proxy should know about one ECU after the set-up. The entries of a vehicle are listed
// by ascending id, because they are compared by position with the list that the proxy returns.
struct EcuRecord
{
    // The sender of the replies: the CAN identifier on CAN, such as 0x7E8, and the source address
    // on the K-line protocols, such as 0x10. The trace prints it in decimal, so 0x7E8 appears
    // there as 2024.
    unsigned id;
    Obd::Protocol protocol;
    const char *protocolName;
    // Supported numbers, read from bit masks of four bytes with the highest bit first. The mask 98
    // 18 80 11 for 0x01 to 0x20 gives 01 04 05 from 98, 0C 0D from 18, 11 from 80, and 1C 20 from
    // 11. The last bit, 0x20, announces a further range, from which 0x21 comes.
    Bytes mode1;
    // Empty when the mode was not answered. For modes 2 and 6 that costs an error record in the
    // trace but does not make open fail.
    Bytes mode2;
    Bytes mode6;
    Bytes mode9;
    // The answer to 011C, asked once for the whole vehicle; ECUs that reply to it get their own
    // value.
    Obd::ObdStandard standard;
    // Taken from the answer to 090A. An ECU that gives none is numbered by its place in the list,
    // so the second one becomes "ECU#2", and its description carries the id in upper-case hex.
    const char *name;
    const char *description;
    std::vector<Obd::OxygenSensorLocation> sensors;
    // Test numbers by sensor. A location that is not listed here is expected to have none, whether
    // or not another ECU of the vehicle has a sensor there.
    std::map<Obd::OxygenSensorLocation, Bytes> tids;
};

struct VehicleCase
{
    const char *name;
    // A function rather than a finished script, so that each test builds its own copy when it
    // runs.
    ElmScript (*script)();
    // The complete dialogue in order. After the wake-up, the protocol number, the protocol name
    // and the headers command come 0100 for the discovery and 0100 again for the first range. A
    // further range is requested when at least one ECU supports the last number of the one before:
    // in the car with two ECUs only 0x7E9 has 0x20, and that is enough for 0120 to be sent.
    std::vector<std::string> commands;
    std::vector<EcuRecord> ecus;
    // The proxy's own trace, complete and in order. ECUs are reported within a mode one after the
    // other, each with a heading and a line of numbers; the line is empty when nothing is
    // supported, but it is still written.
    Records records;
};

class VehicleSetUp : public ObdProxyTest, public testing::WithParamInterface<VehicleCase>
{
};

// Goes through a real TCP socket, unlike most of the other tests, and compares everything the
// set-up leaves behind. A change in the order of the requests or in the wording of a record breaks
// it, so the tables have to be adapted along with the proxy.
TEST_P(VehicleSetUp, OverTcpEndToEnd)
{
    connect(GetParam().script(), true);
    ASSERT_TRUE(proxy.open(driver.get()));
    EXPECT_TRUE(proxy.isOpen());
    EXPECT_EQ(proxy.scantool(), driver.get());
    EXPECT_EQ(simulator->commands(), GetParam().commands);
    EXPECT_EQ(proxyRecords(), GetParam().records);

    const std::vector<std::shared_ptr<Obd::Ecu>> found = ecus();
    // ASSERT, because the loop below indexes the expected list with positions from the found one,
    // and front() needs an element.
    ASSERT_EQ(found.size(), GetParam().ecus.size());
    EXPECT_EQ(proxy.firstEcu(), found.front());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const EcuRecord &expected = GetParam().ecus[i];
        const Obd::Ecu &ecu = *found[i];
        SCOPED_TRACE(expected.id);
        // Compares pointers, not contents: looking an ECU up by its id has to return the same
        // object as the list does.
        EXPECT_EQ(proxy.ecu(expected.id), found[i]);
        EXPECT_EQ(ecu.id(), expected.id);
        EXPECT_EQ(ecu.protocol(), expected.protocol);
        EXPECT_EQ(ecu.protocolName(), expected.protocolName);
        EXPECT_EQ(ecu.supported(1), expected.mode1);
        EXPECT_EQ(ecu.supported(2), expected.mode2);
        EXPECT_EQ(ecu.supported(6), expected.mode6);
        EXPECT_EQ(ecu.supported(9), expected.mode9);
        EXPECT_EQ(ecu.obdStandard(), expected.standard);
        // The text is taken from the library's own table, so this checks that name and code belong
        // together and not the wording.
        EXPECT_EQ(ecu.obdStandardName(), Obd::obdStandardText(expected.standard));
        EXPECT_EQ(ecu.name(), expected.name);
        EXPECT_EQ(ecu.description(), expected.description);
        EXPECT_EQ(ecu.oxygenSensors(), expected.sensors);
        // Walks the whole span of locations and not just the fitted sensors, so that tests filed
        // under a wrong sensor are caught as well.
        for (int location = Obd::OSL_B1S1; location <= Obd::OSL_B4S2; ++location) {
            const auto sensor = static_cast<Obd::OxygenSensorLocation>(location);
            const auto tids = expected.tids.find(sensor);
            EXPECT_EQ(ecu.supportedTids(sensor), tids == expected.tids.end() ? Bytes() : tids->second)
                    << "location " << location;
        }
    }
}

// The list that is assumed for a sensor whose ECU is missing from an otherwise successful reply.
// It is used for ECU 0x18 of the ISO 14230-4 car, which the trace notes with "No supported TIDs
// reported for ECU 24".
const Bytes tids1to10 { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };

// Oxygen sensors are queried for the two K-line cars only, by 0113 or 011D and then mode 5. A mode
// 5 request is made of the TID range and a sensor code, which is not the location number in the
// trace: location 0 is sent as 01, location 1 as 02 and location 4 as 04. One request serves all
// ECUs. On the ISO 14230-4 car ECU 16 has PID 1D and ECU 24 has PID 13, so both are asked; ECU 24
// has no sensor at location 4, and its list there stays empty instead of being assumed.
INSTANTIATE_TEST_SUITE_P(
        Vehicles, VehicleSetUp,
        testing::Values(VehicleCase { "can_11bit_one_ecu",
                                      &VehicleScripts::canOneEcu,
                                      { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100", "0120", "020000", "0600",
                                        "0620", "0900", "011C", "090A" },
                                      { { 0x7E8,
                                          Obd::PROTOCOL_ISO_15765_4_11BIT,
                                          "ISO 15765-4 (CAN 11/500)",
                                          { 0x01, 0x04, 0x05, 0x0C, 0x0D, 0x11, 0x1C, 0x20, 0x21 },
                                          { 0x02 },
                                          { 0x01, 0x02, 0x20, 0x21 },
                                          { 0x02, 0x04, 0x06, 0x0A },
                                          Obd::OBDSTD_OBD_AND_OBD2,
                                          "ECM",
                                          "Engine Control Module",
                                          {},
                                          {} } },
                                      { { debug, "Found ECU: 2024 with protocol 3" },
                                        { debug, "Supported 01 PIDS for ECU 2024" },
                                        { debug, "0x1 0x4 0x5 0xc 0xd 0x11 0x1c 0x20 0x21 " },
                                        { debug, "Supported 02 PIDS for ECU 2024" },
                                        { debug, "0x2 " },
                                        { debug, "Supported 06 MIDS for ECU 2024" },
                                        { debug, "0x1 0x2 0x20 0x21 " },
                                        { debug, "Supported 09 infotypes for ECU 2024" },
                                        { debug, "0x2 0x4 0x6 0xa " } } },
                        VehicleCase { "can_11bit_two_ecus",
                                      &VehicleScripts::canTwoEcus,
                                      { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100", "0120", "020000", "0600",
                                        "0900", "011C", "090A" },
                                      { { 0x7E8,
                                          Obd::PROTOCOL_ISO_15765_4_11BIT,
                                          "ISO 15765-4 (CAN 11/500)",
                                          { 0x01, 0x04, 0x05, 0x0C, 0x0D, 0x1C },
                                          {},
                                          {},
                                          { 0x02, 0x0A },
                                          Obd::OBDSTD_EOBD,
                                          "ECM",
                                          "Engine Control Module",
                                          {},
                                          {} },
                                        { 0x7E9,
                                          Obd::PROTOCOL_ISO_15765_4_11BIT,
                                          "ISO 15765-4 (CAN 11/500)",
                                          { 0x01, 0x04, 0x05, 0x0C, 0x0D, 0x20, 0x21, 0x2F },
                                          {},
                                          {},
                                          { 0x02 },
                                          Obd::OBDSTD_EOBD,
                                          "ECU#2",
                                          "Engine Control Unit 0x7E9",
                                          {},
                                          {} } },
                                      { { debug, "Found ECU: 2024 with protocol 3" },
                                        { debug, "Found ECU: 2025 with protocol 3" },
                                        { debug, "Supported 01 PIDS for ECU 2024" },
                                        { debug, "0x1 0x4 0x5 0xc 0xd 0x1c " },
                                        { debug, "Supported 01 PIDS for ECU 2025" },
                                        { debug, "0x1 0x4 0x5 0xc 0xd 0x20 0x21 0x2f " },
                                        { error, "Failed to get supported 02 PIDs 0x01 - 0x20" },
                                        { debug, "Supported 02 PIDS for ECU 2024" },
                                        { debug, "" },
                                        { debug, "Supported 02 PIDS for ECU 2025" },
                                        { debug, "" },
                                        { error, "Failed to get supported 06 MIDs 0x01 - 0x20" },
                                        { debug, "Supported 06 MIDS for ECU 2024" },
                                        { debug, "" },
                                        { debug, "Supported 06 MIDS for ECU 2025" },
                                        { debug, "" },
                                        { debug, "Supported 09 infotypes for ECU 2024" },
                                        { debug, "0x2 0xa " },
                                        { debug, "Supported 09 infotypes for ECU 2025" },
                                        { debug, "0x2 " } } },
                        VehicleCase { "can_29bit_two_ecus",
                                      &VehicleScripts::can29Bit,
                                      { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100", "020000", "0600", "0900",
                                        "011C", "090A" },
                                      { { 0x18DAF110,
                                          Obd::PROTOCOL_ISO_15765_4_29BIT,
                                          "ISO 15765-4 (CAN 29/500)",
                                          { 0x01, 0x0C, 0x0D, 0x1C },
                                          {},
                                          {},
                                          { 0x02, 0x0A },
                                          Obd::OBDSTD_OBD2_CARB,
                                          "PCM1",
                                          "Powertrain Control Module",
                                          {},
                                          {} },
                                        { 0x18DAF118,
                                          Obd::PROTOCOL_ISO_15765_4_29BIT,
                                          "ISO 15765-4 (CAN 29/500)",
                                          { 0x01 },
                                          {},
                                          {},
                                          {},
                                          Obd::OBDSTD_OBD2_CARB,
                                          "ECU#2",
                                          "Engine Control Unit 0x18DAF118",
                                          {},
                                          {} } },
                                      { { debug, "Found ECU: 417001744 with protocol 4" },
                                        { debug, "Found ECU: 417001752 with protocol 4" },
                                        { debug, "Supported 01 PIDS for ECU 417001744" },
                                        { debug, "0x1 0xc 0xd 0x1c " },
                                        { debug, "Supported 01 PIDS for ECU 417001752" },
                                        { debug, "0x1 " },
                                        { error, "Failed to get supported 02 PIDs 0x01 - 0x20" },
                                        { debug, "Supported 02 PIDS for ECU 417001744" },
                                        { debug, "" },
                                        { debug, "Supported 02 PIDS for ECU 417001752" },
                                        { debug, "" },
                                        { error, "Failed to get supported 06 MIDs 0x01 - 0x20" },
                                        { debug, "Supported 06 MIDS for ECU 417001744" },
                                        { debug, "" },
                                        { debug, "Supported 06 MIDS for ECU 417001752" },
                                        { debug, "" },
                                        { debug, "Supported 09 infotypes for ECU 417001744" },
                                        { debug, "0x2 0xa " },
                                        { debug, "Supported 09 infotypes for ECU 417001752" },
                                        { debug, "" } } },
                        VehicleCase { "iso9141_2",
                                      &VehicleScripts::iso9141,
                                      { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100", "020000", "0600", "0900",
                                        "011C", "090A", "0113", "050001", "052001", "050002" },
                                      { { 0x10,
                                          Obd::PROTOCOL_ISO_9141_2,
                                          "ISO 9141-2",
                                          { 0x01, 0x04, 0x05, 0x0C, 0x0D, 0x11, 0x13, 0x1C },
                                          { 0x02 },
                                          {},
                                          { 0x0A },
                                          Obd::OBDSTD_OBD2_CARB,
                                          "ECM",
                                          "Engine Control Module",
                                          { Obd::OSL_B1S1, Obd::OSL_B1S2 },
                                          { { Obd::OSL_B1S1, { 1, 2, 3, 4, 5, 6, 0x20, 0x21 } },
                                            { Obd::OSL_B1S2, { 1, 2, 3, 4 } } } } },
                                      { { debug, "Found ECU: 16 with protocol 0" },
                                        { debug, "Supported 01 PIDS for ECU 16" },
                                        { debug, "0x1 0x4 0x5 0xc 0xd 0x11 0x13 0x1c " },
                                        { debug, "Supported 02 PIDS for ECU 16" },
                                        { debug, "0x2 " },
                                        { error, "Failed to get supported 06 MIDs 0x01 - 0x20" },
                                        { debug, "Supported 06 MIDS for ECU 16" },
                                        { debug, "" },
                                        { debug, "Supported 09 infotypes for ECU 16" },
                                        { debug, "0xa " },
                                        { debug, "Supported 05 TIDS for ECU 16 location 0" },
                                        { debug, "0x1 0x2 0x3 0x4 0x5 0x6 0x20 0x21 " },
                                        { debug, "Supported 05 TIDS for ECU 16 location 1" },
                                        { debug, "0x1 0x2 0x3 0x4 " } } },
                        VehicleCase { "iso14230_4_two_layouts",
                                      &VehicleScripts::iso14230,
                                      { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100", "020000", "0600", "0900",
                                        "011C", "090A", "011D", "0113", "050001", "050004" },
                                      { { 0x10,
                                          Obd::PROTOCOL_ISO_14230_4,
                                          "ISO 14230-4 (KWP FAST)",
                                          { 0x01, 0x04, 0x05, 0x0C, 0x0D, 0x11, 0x1C, 0x1D },
                                          {},
                                          {},
                                          { 0x0A },
                                          Obd::OBDSTD_EOBD,
                                          "ECM",
                                          "Engine Control Module",
                                          { Obd::OSL_B1S1, Obd::OSL_B2S1 },
                                          { { Obd::OSL_B1S1, { 1, 2, 3, 4, 5 } }, { Obd::OSL_B2S1, { 1, 2 } } } },
                                        { 0x18,
                                          Obd::PROTOCOL_ISO_14230_4,
                                          "ISO 14230-4 (KWP FAST)",
                                          { 0x01, 0x13, 0x1C },
                                          {},
                                          {},
                                          {},
                                          Obd::OBDSTD_EOBD,
                                          "ECU#2",
                                          "Engine Control Unit 0x18",
                                          { Obd::OSL_B1S1 },
                                          { { Obd::OSL_B1S1, tids1to10 } } } },
                                      { { debug, "Found ECU: 16 with protocol 1" },
                                        { debug, "Found ECU: 24 with protocol 1" },
                                        { debug, "Supported 01 PIDS for ECU 16" },
                                        { debug, "0x1 0x4 0x5 0xc 0xd 0x11 0x1c 0x1d " },
                                        { debug, "Supported 01 PIDS for ECU 24" },
                                        { debug, "0x1 0x13 0x1c " },
                                        { error, "Failed to get supported 02 PIDs 0x01 - 0x20" },
                                        { debug, "Supported 02 PIDS for ECU 16" },
                                        { debug, "" },
                                        { debug, "Supported 02 PIDS for ECU 24" },
                                        { debug, "" },
                                        { error, "Failed to get supported 06 MIDs 0x01 - 0x20" },
                                        { debug, "Supported 06 MIDS for ECU 16" },
                                        { debug, "" },
                                        { debug, "Supported 06 MIDS for ECU 24" },
                                        { debug, "" },
                                        { debug, "Supported 09 infotypes for ECU 16" },
                                        { debug, "0xa " },
                                        { debug, "Supported 09 infotypes for ECU 24" },
                                        { debug, "" },
                                        { debug, "No supported TIDs reported for ECU 24" },
                                        { debug, "Supported 05 TIDS for ECU 16 location 0" },
                                        { debug, "0x1 0x2 0x3 0x4 0x5 " },
                                        { debug, "Supported 05 TIDS for ECU 24 location 0" },
                                        { debug, "0x1 0x2 0x3 0x4 0x5 0x6 0x7 0x8 0x9 0xa " },
                                        { debug, "Supported 05 TIDS for ECU 16 location 4" },
                                        { debug, "0x1 0x2 " },
                                        { debug, "Supported 05 TIDS for ECU 24 location 4" },
                                        { debug, "" } } }),
        [](const testing::TestParamInfo<VehicleCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

struct FailureCase
{
    const char *name;
    std::vector<Row> rows;
    char vehicleProtocol;
    std::vector<std::string> commands;
    int level;
    const char *record;
    bool opened;
    std::size_t ecus;
};

class SetUpFailure : public ObdProxyTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(SetUpFailure, EachStepFailsWithItsText)
{
    connectCanCarWith(GetParam().rows, GetParam().vehicleProtocol);
    EXPECT_EQ(proxy.open(driver.get()), GetParam().opened);
    EXPECT_EQ(proxy.isOpen(), GetParam().opened);
    const std::vector<std::string> commands = simulator->commands();
    const std::size_t shown = std::min(commands.size(), GetParam().commands.size());
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + shown), GetParam().commands);
    if (!GetParam().opened) {
        EXPECT_EQ(commands.size(), GetParam().commands.size());
    }
    if (*GetParam().record) {
        const Records records = proxyRecords();
        EXPECT_NE(std::find(records.begin(), records.end(),
                            std::make_pair(GetParam().level, std::string(GetParam().record))),
                  records.end())
                << testing::PrintToString(records);
    } else {
        for (const auto &record : proxyRecords())
            EXPECT_EQ(record.first, debug) << record.second;
    }
    EXPECT_EQ(ecus().size(), GetParam().ecus);
    // A failed open keeps the driver until its owner closes the proxy.
    EXPECT_EQ(proxy.scantool(), driver.get());
}

// The dialogue up to and including the named step. The first 0100 wakes the vehicle while headers
// are still off, the second finds the ECUs and the third reads the first range.
const std::vector<std::string> untilHeaders { "0100", "ATDPN", "ATDP", "ATH1" };
const std::vector<std::string> untilDiscovery { "0100", "ATDPN", "ATDP", "ATH1", "0100" };
const std::vector<std::string> untilFirstRange { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100" };

INSTANTIATE_TEST_SUITE_P(
        Steps, SetUpFailure,
        testing::Values(FailureCase { "wake_up_no_data",
                                      { Row("0100").text("NO DATA") },
                                      '6',
                                      { "0100" },
                                      error,
                                      "empty response",
                                      false,
                                      0 },
                        FailureCase { "wake_up_unable_to_connect",
                                      { Row("0100").text("UNABLE TO CONNECT") },
                                      '6',
                                      { "0100" },
                                      error,
                                      "empty response",
                                      false,
                                      0 },
                        FailureCase { "wake_up_link_lost",
                                      { Row("0100").raw("SEARCH").then(ElmScript::FIN) },
                                      '6',
                                      { "0100" },
                                      error,
                                      "empty response",
                                      false,
                                      0 },
                        FailureCase { "protocol_not_reported",
                                      { Row("ATDPN").delay(ElmScript::NEVER) },
                                      '6',
                                      { "0100", "ATDPN" },
                                      error,
                                      "Failed to identify protocol",
                                      false,
                                      0 },
                        FailureCase { "protocol_name_not_reported",
                                      { Row("ATDP").delay(ElmScript::NEVER) },
                                      '6',
                                      { "0100", "ATDPN", "ATDP" },
                                      error,
                                      "Failed to identify protocol",
                                      false,
                                      0 },
                        FailureCase { "headers_refused",
                                      { Row("ATH1").text("?") },
                                      '6',
                                      untilHeaders,
                                      error,
                                      "Failed to turn headers on",
                                      false,
                                      0 },
                        FailureCase { "discovery_no_data",
                                      { Row("0100").text("41 00 98 18 80 11"), Row("0100").text("NO DATA") },
                                      '6',
                                      untilDiscovery,
                                      error,
                                      "Failed to get available ECUs",
                                      false,
                                      0 },
                        FailureCase { "discovery_link_lost",
                                      { Row("0100").text("41 00 98 18 80 11"),
                                        Row("0100").raw("7E8 06 41").then(ElmScript::RST) },
                                      '6',
                                      untilDiscovery,
                                      error,
                                      "Failed to get available ECUs",
                                      false,
                                      0 },
                        // SAE J1939 is none of the protocols the parsers know.
                        FailureCase { "discovery_on_an_unknown_protocol",
                                      {},
                                      'A',
                                      untilDiscovery,
                                      error,
                                      "Failed to get available ECUs",
                                      false,
                                      0 },
                        FailureCase { "discovery_answered_by_a_negative_response",
                                      { Row("0100").text("41 00 98 18 80 11"),
                                        Row("0100").headers("7E8 03 7F 01 12 00 00 00 00") },
                                      '6',
                                      untilDiscovery,
                                      -1,
                                      "",
                                      false,
                                      0 },
                        FailureCase { "first_range_fails",
                                      { Row("0100").text("41 00 98 18 80 11"),
                                        Row("0100").headers("7E8 06 41 00 98 18 80 11 00"),
                                        Row("0100").text("NO DATA") },
                                      '6',
                                      untilFirstRange,
                                      error,
                                      "Failed to get supported 01 PIDs 0x01 - 0x20",
                                      false,
                                      1 },
                        // A later step may fail, but not by a lost link: the adapter left the request unanswered.
                        FailureCase { "link_lost_after_the_first_range",
                                      { Row("0600").raw("").then(ElmScript::FIN) },
                                      '6',
                                      { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100", "0120", "020000", "0600" },
                                      error,
                                      "No answer from the adapter: set-up stopped",
                                      false,
                                      1 }),
        [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

struct SilenceCase
{
    const char *name;
    ElmScript (*script)();
    const char *silentFrom;
    std::vector<std::string> commands;
    std::size_t ecus;
};

class SilentAdapter : public ObdProxyTest, public testing::WithParamInterface<SilenceCase>
{
};

// A step after the supported PIDs may fail, but once the adapter leaves a request without any answer nothing more
// is asked: each later request would only wait out its time-out.
TEST_P(SilentAdapter, SetUpEndsAtTheFirstUnansweredRequest)
{
    ElmScript script = GetParam().script();
    script.rows.insert(script.rows.begin(), Row(GetParam().silentFrom).delay(ElmScript::NEVER).then(ElmScript::HANG));
    connect(script);
    EXPECT_FALSE(proxy.open(driver.get()));
    EXPECT_FALSE(proxy.isOpen());
    EXPECT_FALSE(driver->lastRequestAnswered());
    EXPECT_EQ(simulator->commands(), GetParam().commands);
    EXPECT_TRUE(TraceCapture::instance().contains(error, "No answer from the adapter: set-up stopped"));
    EXPECT_EQ(ecus().size(), GetParam().ecus);
}

INSTANTIATE_TEST_SUITE_P(Steps, SilentAdapter,
                         testing::Values(SilenceCase { "infotypes",
                                                       &VehicleScripts::canOneEcu,
                                                       "0900",
                                                       { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100", "0120",
                                                         "020000", "0600", "0620", "0900" },
                                                       1 },
                                         SilenceCase { "four_bank_sensor_locations",
                                                       &VehicleScripts::iso14230,
                                                       "011D",
                                                       { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100", "020000",
                                                         "0600", "0900", "011C", "090A", "011D" },
                                                       2 },
                                         SilenceCase { "first_sensor_tests",
                                                       &VehicleScripts::iso14230,
                                                       "050001",
                                                       { "0100", "ATDPN", "ATDP", "ATH1", "0100", "0100", "020000",
                                                         "0600", "0900", "011C", "090A", "011D", "0113", "050001" },
                                                       2 }),
                         [](const testing::TestParamInfo<SilenceCase> &info) { return std::string(info.param.name); });

} // namespace

// An ECU record is shared between the proxy and whoever asked for it. close drops the proxy's
// share, and a caller that still holds one can go on reading it.
TEST_F(ObdProxyTest, CloseForgetsDriverAndEcusButHandedOutRecordsLive)
{
    connect(VehicleScripts::canOneEcu());
    ASSERT_TRUE(proxy.open(driver.get()));
    const std::shared_ptr<Obd::Ecu> first = proxy.firstEcu();
    ASSERT_TRUE(first);
    proxy.close();
    EXPECT_FALSE(proxy.isOpen());
    EXPECT_EQ(proxy.scantool(), nullptr);
    EXPECT_FALSE(proxy.firstEcu());
    EXPECT_TRUE(ecus().empty());
    EXPECT_EQ(first->id(), 0x7E8u);
    EXPECT_EQ(first->name(), "ECM");
    // Closing sends nothing, also when done twice.
    const std::size_t sent = simulator->commands().size();
    proxy.close();
    EXPECT_EQ(simulator->commands().size(), sent);
    Obd::StoredTroubleCodes codes;
    // Executing a parameter on a closed proxy gives an error result, and the command count that
    // follows shows that nothing went out.
    EXPECT_EQ(Obd::ObdTransporter::execute(&proxy, &codes), Obd::ObdTransporter::TR_ERROR);
    EXPECT_EQ(simulator->commands().size(), sent);
}

// A second open has to go through the whole set-up again and must not add to the ECUs of the
// first: one ECU is expected afterwards and not two.
TEST_F(ObdProxyTest, OpenAgainAfterCloseStartsAfresh)
{
    ElmScript script = VehicleScripts::canOneEcu();
    // The second open repeats the commands of the first, so the rows must not be used up by it;
    // times(0) lifts the limit on how often a row answers.
    for (Row &row : script.rows)
        row.times(0);
    connect(script);
    ASSERT_TRUE(proxy.open(driver.get()));
    proxy.close();
    ASSERT_TRUE(proxy.open(driver.get()));
    ASSERT_EQ(ecus().size(), 1u);
    EXPECT_EQ(proxy.firstEcu()->supported(1), (Bytes { 0x01, 0x04, 0x05, 0x0C, 0x0D, 0x11, 0x1C, 0x20, 0x21 }));
}

// transact hands on the adapter's answer without interpreting it: the frame arrives as hexadecimal
// characters, header and padding included, with the blanks removed. The byte and the string form
// are both tried.
TEST_F(ObdProxyTest, TransactPassesTheDriversAnswerOn)
{
    connect(VehicleScripts::canOneEcu());
    ASSERT_TRUE(proxy.open(driver.get()));
    // Added after the set-up, for a command that the set-up does not send.
    simulator->addRow(Row("0105").headers("7E8 03 41 05 7B 00 00 00 00"));
    Bytes response;
    EXPECT_TRUE(proxy.transact(Bytes { '0', '1', '0', '5' }, response, 1000));
    EXPECT_EQ(std::string(response.begin(), response.end()), "7E80341057B00000000");
    std::string text;
    EXPECT_TRUE(proxy.transact(std::string("ATI"), text, 1000));
    EXPECT_EQ(text, "ELM327 v1.5");
    // response still holds the previous answer at this point; a failed request has to empty it, so
    // that no caller takes old data for new.
    EXPECT_FALSE(proxy.transact(Bytes { '0', '1', '0', '6' }, response, 1000));
    EXPECT_TRUE(response.empty());
}

// The first ECU is the one with the lowest id, which keeps positions, and with them the made-up
// names such as "ECU#2", independent of which ECU replies faster.
TEST_F(ObdProxyTest, DiscoveryOrdersEcusByIdWhateverTheReplyOrder)
{
    connect(VehicleScripts::canTwoEcus());
    ASSERT_TRUE(proxy.open(driver.get()));
    ASSERT_EQ(ecus().size(), 2u);
    EXPECT_EQ(ecus()[0]->id(), 0x7E8u);
    EXPECT_EQ(ecus()[1]->id(), 0x7E9u);
    EXPECT_EQ(proxy.firstEcu()->id(), 0x7E8u);
    EXPECT_EQ(proxy.ecu(0x7E9), ecus()[1]);
    EXPECT_FALSE(proxy.ecu(0x7EA));
}

namespace {

// How the ECU fills its single frames up to eight bytes: the discovery answer 41 00 98 18 80 11 leaves one
// byte to pad, the OBD standard answer 41 1C 03 four.
struct PaddingCase
{
    // The last case is the tricky one: the padding repeats the final data byte, so the end of the
    // data cannot be told from the values, only from the length byte.
    const char *name;
    const char *discoveryPadding;
    const char *standardPadding;
};

class PaddedFrames : public ObdProxyTest, public testing::WithParamInterface<PaddingCase>
{
};

} // namespace

// A CAN frame carries its length in the first byte. In 7E8 06 41 00 98 18 80 11 55 the 06 covers
// the bytes up to 11, and 55 has to be ignored. Both requests used here have to give the same
// result whatever the padding is.
TEST_P(PaddedFrames, SetUpFindsTheEcuWhateverItPadsWith)
{
    // The row answers three times: once without headers for the wake-up, then with headers for the
    // discovery and for the first range.
    connectCanCarWith({ Row("0100")
                                .text("41 00 98 18 80 11")
                                .headers(std::string("7E8 06 41 00 98 18 80 11 ") + GetParam().discoveryPadding)
                                .times(3),
                        Row("011C").headers(std::string("7E8 03 41 1C 03 ") + GetParam().standardPadding) });
    ASSERT_TRUE(proxy.open(driver.get()));
    ASSERT_EQ(ecus().size(), 1u);
    EXPECT_EQ(ecus()[0]->id(), 0x7E8u);
    EXPECT_EQ(ecus()[0]->supported(1), (Bytes { 0x01, 0x04, 0x05, 0x0C, 0x0D, 0x11, 0x1C, 0x20, 0x21 }));
    EXPECT_EQ(ecus()[0]->obdStandard(), Obd::OBDSTD_OBD_AND_OBD2);
}

INSTANTIATE_TEST_SUITE_P(Paddings, PaddedFrames,
                         testing::Values(PaddingCase { "bytes_55", "55", "55 55 55 55" },
                                         PaddingCase { "bytes_cc", "CC", "CC CC CC CC" },
                                         PaddingCase { "last_data_byte_repeated", "11", "03 03 03 03" }),
                         [](const testing::TestParamInfo<PaddingCase> &info) { return std::string(info.param.name); });

// Every range here announces the next one, up to the one requested by 01E0. Its last bit would
// stand for 0x100, which does not fit a PID byte: cut to eight bits it would become 0x00 and the
// set-up would start over.
TEST_F(ObdProxyTest, EveryBitSetStopsAfterTheRangeAboveE0WithoutWrapping)
{
    std::vector<Row> rows { Row("0100").text("41 00 FF FF FF FF").headers("7E8 06 41 00 FF FF FF FF 00").times(3) };
    // The counter is wider than a byte, so that it can reach 0x100 and end the loop. The first
    // range is not produced here, because its row also needs the answer without headers.
    for (unsigned base = 0x20; base <= 0xE0; base += 0x20) {
        // Four characters and the terminating zero.
        char command[5];
        char line[64];
        std::snprintf(command, sizeof(command), "01%02X", base);
        std::snprintf(line, sizeof(line), "7E8 06 41 %02X FF FF FF FF 00", base);
        rows.push_back(Row(command).headers(line));
    }
    connectCanCarWith(rows);
    ASSERT_TRUE(proxy.open(driver.get()));
    const std::vector<std::string> commands = simulator->commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "01E0"), 1);
    // Wake-up, discovery and first range. A fourth 0100 would mean that the range after E0 had
    // wrapped around.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "0100"), 3);
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "0100") - commands.begin(), 0);
    Bytes all;
    // Counts in an unsigned, because a byte could never exceed 0xFF and the loop would not end.
    // The list holds 255 numbers: 0x00 is not among them, and neither is 0x100.
    for (unsigned pid = 0x01; pid <= 0xFF; ++pid)
        all.push_back(static_cast<unsigned char>(pid));
    EXPECT_EQ(proxy.firstEcu()->supported(1), all);
    // A number 0x100 cut down to a byte would show up here.
    EXPECT_FALSE(proxy.firstEcu()->isSupported(1, 0x00));
}

// A range after the first may fail without failing open. What the earlier ranges gave is kept, and
// the error names the numbers that were asked for, both ends in hex: base E0 gives 0xe1 - 0x100.
TEST_F(ObdProxyTest, FailedLaterRangeNamesItsNumbersInHex)
{
    // From 0120 to 01C0 the masks are 00 00 00 01: just the last bit is set, which supports the
    // next base and so keeps the chain going until 01E0. In mode 2 a frame number follows the PID,
    // so 42 00 00 is the header and 00 00 00 01 the mask; it supports 0x20 and leads to 022000.
    std::vector<Row> rows { Row("0100").text("41 00 FF FF FF FF").headers("7E8 06 41 00 FF FF FF FF 00").times(3),
                            Row("0120").headers("7E8 06 41 20 00 00 00 01 00"),
                            Row("0140").headers("7E8 06 41 40 00 00 00 01 00"),
                            Row("0160").headers("7E8 06 41 60 00 00 00 01 00"),
                            Row("0180").headers("7E8 06 41 80 00 00 00 01 00"),
                            Row("01A0").headers("7E8 06 41 A0 00 00 00 01 00"),
                            Row("01C0").headers("7E8 06 41 C0 00 00 00 01 00"),
                            Row("01E0").text("NO DATA"),
                            Row("020000").headers("7E8 07 42 00 00 00 00 00 01"),
                            Row("022000").text("NO DATA") };
    connectCanCarWith(rows);
    ASSERT_TRUE(proxy.open(driver.get()));
    const Records records = proxyRecords();
    EXPECT_NE(std::find(records.begin(), records.end(),
                        std::make_pair(error, std::string("Failed to get supported 01 PIDs 0xe1 - 0x100"))),
              records.end());
    EXPECT_NE(std::find(records.begin(), records.end(),
                        std::make_pair(error, std::string("Failed to get supported 02 PIDs 0x21 - 0x40"))),
              records.end());
    // 0xE0 comes from the answer to 01C0 and has to survive the failure of the range after it.
    EXPECT_TRUE(proxy.firstEcu()->isSupported(1, 0xE0));
    EXPECT_EQ(proxy.firstEcu()->supported(2), Bytes { 0x20 });
}

namespace {

struct NameCase
{
    const char *name;
    std::vector<Row> rows;
    // Whether 090A may be sent at all: it is skipped when no ECU lists infotype 0A among its
    // supported ones.
    bool nameRequested;
};

class MadeUpNames : public ObdProxyTest, public testing::WithParamInterface<NameCase>
{
};

// Both ways to end up without a name lead to the same result: the request is left out, or it is
// sent and fails. Neither makes open fail.
TEST_P(MadeUpNames, EveryEcuGetsANumberedName)
{
    connectCanCarWith(GetParam().rows);
    ASSERT_TRUE(proxy.open(driver.get()));
    const std::vector<std::string> commands = simulator->commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "090A"), GetParam().nameRequested ? 1 : 0);
    EXPECT_EQ(proxy.firstEcu()->name(), "ECU#1");
    EXPECT_EQ(proxy.firstEcu()->description(), "Engine Control Unit 0x7E8");
}

// The mask 54 00 00 00 supports 02, 04 and 06. The car's own rows would add 0A, and with it the
// name request.
INSTANTIATE_TEST_SUITE_P(Names, MadeUpNames,
                         testing::Values(NameCase { "infotype_0a_not_supported",
                                                    { Row("0900").headers("7E8 06 49 00 54 00 00 00 00") },
                                                    false },
                                         NameCase { "name_request_fails", { Row("090A").text("NO DATA") }, true }),
                         [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

} // namespace

// Two ECUs were found but just 0x7E9 replies to 011C. The silent one keeps the invalid code and an
// empty text; it must not inherit the value of its neighbour.
TEST_F(ObdProxyTest, EcuWithoutAnObdStandardAnswerGetsCodeZeroAndNoText)
{
    ElmScript script = VehicleScripts::canTwoEcus();
    script.rows.insert(script.rows.begin(), Row("011C").headers("7E9 03 41 1C 06 00 00 00 00"));
    connect(script);
    ASSERT_TRUE(proxy.open(driver.get()));
    EXPECT_EQ(ecus()[0]->obdStandard(), Obd::OBDSTD_INVALID);
    EXPECT_EQ(ecus()[0]->obdStandardName(), "");
    EXPECT_EQ(ecus()[1]->obdStandard(), Obd::OBDSTD_EOBD);
    // Searches the whole capture instead of the proxy's records, so it does not matter which layer
    // wrote the warning. 2024 is 0x7E8.
    EXPECT_TRUE(TraceCapture::instance().contains(warn, "invalid ECU id 2024"));
}

namespace {

// Stored codes that note, under the exchange lock, that their reply was decoded.
class WatchedCodes : public Obd::StoredTroubleCodes
{
public:
    // Atomic, because the thread that runs the exchange sets it while the test's thread reads it
    // before joining.
    std::atomic<bool> decoded { false };

protected:
    bool decodeResponse(unsigned int ecuId, const Bytes &response) override
    {
        // The flag is set after the base has decoded, so seeing it true means that the decoding is
        // finished and not just begun.
        const bool result = Obd::StoredTroubleCodes::decodeResponse(ecuId, response);
        decoded = true;
        return result;
    }
};

} // namespace

// The last set-up answer is held back; meanwhile the proxy reports itself not open, hands out no ECU, and a
// request of another thread waits for the set-up instead of interleaving with it.
TEST_F(ObdProxyTest, RequestOfAnotherThreadWaitsForTheSetUp)
{
    // The name is a reply of several CAN frames: 10 17 announces 0x17 = 23 bytes, of which the
    // first frame holds 6, the next two 7 each and the last one 3, followed by padding. The delay
    // of one second leaves room for the checks made in the middle of the set-up.
    connectCanCarWith({ Row("090A")
                                .headers("7E8 10 17 49 0A 01 45 43 4D\n7E8 21 00 2D 45 6E 67 69 6E\n"
                                         "7E8 22 65 43 6F 6E 74 72 6F\n7E8 23 6C 00 00 00 00 00 00")
                                .delay(1000),
                        Row("03").headers("7E8 04 43 01 01 33 00 00 00") });
    std::atomic<bool> opened { false };
    std::thread setUp([&] { opened = proxy.open(driver.get()); });
    // The set-up of this car sends 13 commands, and 090A is the last. Once it has arrived, the
    // set-up thread is waiting for the held-back answer.
    ASSERT_TRUE(simulator->waitForCommands(13));
    ASSERT_EQ(simulator->commands().back(), "090A");
    // isOpen and firstEcu have to answer at once. If they waited for the set-up to finish, they
    // would report an open proxy and an ECU.
    EXPECT_FALSE(proxy.isOpen());
    EXPECT_FALSE(proxy.firstEcu());

    int result = -1;
    WatchedCodes codes;
    // Runs in a thread of its own, because execute blocks until the set-up is over. result is a
    // plain int and is therefore read after the join.
    std::thread request([&] { result = Obd::ObdTransporter::execute(&proxy, &codes); });
    // While the name's answer is outstanding nothing else reaches the adapter.
    EXPECT_FALSE(simulator->waitForCommands(14, 300));
    setUp.join();
    request.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(result, Obd::ObdTransporter::TR_OK);
    // The waiting request is not refused but carried out after the set-up, which makes it the last
    // command.
    EXPECT_EQ(simulator->commands().back(), "03");
    std::vector<Obd::Dtc> stored;
    // In the reply 43 01 01 33 the first 01 is the number of codes and 01 33 the code itself,
    // P0133.
    codes.dtcs(*proxy.firstEcu(), stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].code(), "P0133");
}

TEST_F(ObdProxyTest, CloseWaitsForTheExchangeInProgress)
{
    // Half a second, so that close is called while the answer is still outstanding.
    connectCanCarWith({ Row("03").headers("7E8 02 43 00 00 00 00 00 00").delay(500) });
    ASSERT_TRUE(proxy.open(driver.get()));
    const std::size_t sent = simulator->commands().size();
    WatchedCodes codes;
    int result = -1;
    std::thread request([&] { result = Obd::ObdTransporter::execute(&proxy, &codes); });
    // Waits until the request has reached the adapter. Calling close earlier could let it win the
    // race, and the request would then find a closed proxy.
    ASSERT_TRUE(simulator->waitForCommands(sent + 1));
    proxy.close();
    // close returned only after the exchange had its answer: the driver may go now.
    EXPECT_TRUE(codes.decoded);
    EXPECT_EQ(proxy.scantool(), nullptr);
    request.join();
    EXPECT_EQ(result, Obd::ObdTransporter::TR_OK);
}

// A caller can hold the lock over several requests of its own. Those go through, while a request
// from another thread waits until the lock is released.
TEST_F(ObdProxyTest, ExchangeLockKeepsOtherExchangesOut)
{
    connect(VehicleScripts::canOneEcu());
    ASSERT_TRUE(proxy.open(driver.get()));
    simulator->addRow(Row("03").headers("7E8 02 43 00 00 00 00 00 00"));
    const std::size_t sent = simulator->commands().size();
    int result = -1;
    Obd::StoredTroubleCodes codes;
    // Declared outside the block, because it has to be joined after the lock is gone; a join
    // inside would wait for a thread that is itself waiting for the lock.
    std::thread request;
    {
        Obd::ExchangeLock lock(proxy);
        // Recursive for its holder.
        std::string text;
        EXPECT_TRUE(proxy.transact(std::string("ATI"), text, 1000));
        request = std::thread([&] { result = Obd::ObdTransporter::execute(&proxy, &codes); });
        // ATI was the first command after the count was taken, so a second one could only be the
        // 03 of the other thread. It must not appear while the lock is held.
        EXPECT_FALSE(simulator->waitForCommands(sent + 2, 200));
        // Holding the lock does not make the proxy look closed, in contrast to a set-up in
        // progress.
        EXPECT_TRUE(proxy.isOpen());
    }
    request.join();
    EXPECT_EQ(result, Obd::ObdTransporter::TR_OK);
    EXPECT_EQ(simulator->commands().back(), "03");
}

namespace {

// The ISO 9141-2 car with rows in front of its own.
struct SensorCase
{
    const char *name;
    std::vector<Row> rows;
    // Commands that have to occur, in any order and among others; notSent lists those that must
    // not. records is checked in the same loose way, so a case names just what it is about.
    std::vector<std::string> sent;
    std::vector<std::string> notSent;
    Records records;
    // The tests known for the sensor at bank 1, sensor 1 after the set-up; empty when none were
    // found or nothing was assumed.
    Bytes b1s1;
};

class OxygenSensorSteps : public ObdProxyTest, public testing::WithParamInterface<SensorCase>
{
};

// Problems with the oxygen sensors do not make open fail: in all these cases the proxy opens, and
// the outcome shows in the commands, the trace and the list of tests.
TEST_P(OxygenSensorSteps, LocationsAndTestsOfAKLineCar)
{
    ElmScript script = VehicleScripts::iso9141();
    script.rows.insert(script.rows.begin(), GetParam().rows.begin(), GetParam().rows.end());
    connect(script);
    ASSERT_TRUE(proxy.open(driver.get()));
    const std::vector<std::string> commands = simulator->commands();
    for (const std::string &command : GetParam().sent)
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
    for (const std::string &command : GetParam().notSent)
        EXPECT_EQ(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
    const Records records = proxyRecords();
    for (const auto &record : GetParam().records)
        EXPECT_NE(std::find(records.begin(), records.end(), record), records.end()) << record.second << "\n"
                                                                                    << testing::PrintToString(records);
    EXPECT_EQ(proxy.firstEcu()->supportedTids(Obd::OSL_B1S1), GetParam().b1s1);
}

// Replaces the car's answer to 0100 in both forms, without headers for the wake-up and with them
// for the discovery and the first range, which makes three uses. Both arguments should carry the
// same mask.
std::vector<Row> pidsOfTheKLineCar(const char *data, const char *line)
{
    return { Row("0100").text(data).headers(line).times(3) };
}

// One answer per range, from 050001 to 05E001, all bits set. The reply repeats the range and the
// sensor code 01 before the mask, so the mask starts one byte later than in mode 1.
std::vector<Row> everyTidOfB1S1()
{
    std::vector<Row> rows;
    for (unsigned base = 0x00; base <= 0xE0; base += 0x20) {
        // Six characters and the terminating zero.
        char command[7];
        char line[64];
        std::snprintf(command, sizeof(command), "05%02X01", base);
        std::snprintf(line, sizeof(line), "48 6B 10 45 %02X 01 FF FF FF FF 00", base);
        rows.push_back(Row(command).headers(line));
    }
    return rows;
}

// 0x01 to 0xFF. As with the PIDs, the last bit of the range above E0 would be 0x100 and is left
// out.
Bytes everyTid()
{
    Bytes tids;
    for (unsigned tid = 0x01; tid <= 0xFF; ++tid)
        tids.push_back(static_cast<unsigned char>(tid));
    return tids;
}

// The masks decide which sensor PID is asked: 98 18 80 10 supports neither 13 nor 1D, while 98 18
// A0 18 supports both. A failed first range leaves the list empty and the set-up goes on to the
// next sensor, whereas a failed later range keeps the numbers found so far, here up to 0x20. When
// the request succeeds but the reply comes from 0x18 instead of 0x10, tests 1 to 10 are assumed
// for 0x10.
INSTANTIATE_TEST_SUITE_P(
        KLine, OxygenSensorSteps,
        testing::Values(SensorCase { "no_sensor_pid_supported",
                                     pidsOfTheKLineCar("41 00 98 18 80 10", "48 6B 10 41 00 98 18 80 10 2E"),
                                     {},
                                     { "0113", "011D", "050001" },
                                     { { debug, "No oxygen sensors banks" },
                                       { error, "Failed to query oxygen sensors present" } },
                                     {} },
                        // PID 0x13 wins over 0x1D.
                        SensorCase { "both_sensor_pids_supported",
                                     pidsOfTheKLineCar("41 00 98 18 A0 18", "48 6B 10 41 00 98 18 A0 18 2E"),
                                     { "0113", "050001", "050002" },
                                     { "011D" },
                                     {},
                                     { 1, 2, 3, 4, 5, 6, 0x20, 0x21 } },
                        SensorCase { "sensor_pid_unanswered",
                                     { Row("0113").text("NO DATA") },
                                     {},
                                     { "050001" },
                                     { { error, "Failed to get supported O2 sensors" },
                                       { error, "Failed to query oxygen sensors present" } },
                                     {} },
                        // Nothing is assumed when the request failed altogether.
                        SensorCase { "first_tid_range_fails",
                                     { Row("050001").text("NO DATA") },
                                     { "050002" },
                                     { "052001" },
                                     { { error, "Failed to get supported 05 TIDs 0x01 - 0x20" },
                                       { debug, "Supported 05 TIDS for ECU 16 location 0" },
                                       { debug, "" } },
                                     {} },
                        SensorCase { "later_tid_range_fails",
                                     { Row("052001").text("NO DATA") },
                                     { "052001", "050002" },
                                     {},
                                     { { error, "Failed to get supported 05 TIDs 0x21 - 0x40" } },
                                     { 1, 2, 3, 4, 5, 6, 0x20 } },
                        // Another ECU answers, this one gives no list for its sensor: the defined tests are assumed.
                        SensorCase { "ecu_missing_from_the_tid_reply",
                                     { Row("050001").headers("48 6B 18 45 00 01 80 00 00 00 00") },
                                     {},
                                     { "052001" },
                                     { { debug, "No supported TIDs reported for ECU 16" } },
                                     { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
                        SensorCase { "every_tid_stops_after_the_block_above_e0",
                                     everyTidOfB1S1(),
                                     { "05E001" },
                                     {},
                                     {},
                                     everyTid() }),
        [](const testing::TestParamInfo<SensorCase> &info) { return std::string(info.param.name); });

} // namespace

// TR_OK says that the exchange worked, not that the codes are gone: an ECU may refuse with a
// negative response. Whether something was cleared has to be asked of the parameter, for the
// vehicle or per ECU.
TEST_F(ObdProxyTest, ClearRefusedByTheEcuIsReportedAsNotCleared)
{
    connect(VehicleScripts::canTwoEcus());
    ASSERT_TRUE(proxy.open(driver.get()));
    // Two rows for the same command: the first execute gets a refusal from both ECUs, the second a
    // positive 44 from 0x7E9 and a refusal from 0x7E8.
    simulator->addRow(Row("04").headers("7E8 03 7F 04 22 00 00 00 00\n7E9 03 7F 04 22 00 00 00 00"));
    simulator->addRow(Row("04").headers("7E9 01 44 00 00 00 00 00 00\n7E8 03 7F 04 22 00 00 00 00"));
    Obd::ClearTroubleCodes clear;
    ASSERT_EQ(Obd::ObdTransporter::execute(&proxy, &clear), Obd::ObdTransporter::TR_OK);
    EXPECT_FALSE(clear.anyCleared());
    EXPECT_FALSE(clear.cleared(*proxy.firstEcu()));
    // Uses the same object again, so the result of the second exchange has to take the place of
    // the first.
    ASSERT_EQ(Obd::ObdTransporter::execute(&proxy, &clear), Obd::ObdTransporter::TR_OK);
    EXPECT_TRUE(clear.anyCleared());
    // One ECU that cleared is enough for anyCleared, but it does not count for the other one.
    EXPECT_FALSE(clear.cleared(*proxy.ecu(0x7E8)));
    EXPECT_TRUE(clear.cleared(*proxy.ecu(0x7E9)));
}
