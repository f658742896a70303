#include "libobd/Connection.h"
#include "libobd/ElmScantool.h"
#include "libobd/LogLevel.h"
#include "libobd/ObdProxy.h"
#include "libobd/ObdTransporter.h"
#include "libobd/parameters/CalibrationIds.h"
#include "libobd/parameters/CalibrationVerificationNumbers.h"
#include "libobd/parameters/PerformanceTrackingCompression.h"
#include "libobd/parameters/PerformanceTrackingSpark.h"
#include "libobd/parameters/VehicleIdentificationNumber.h"
#include "tests/libobd/parameters/ModeNineReplies.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/VehicleScripts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using Counters = std::map<int, unsigned>;
using Strings = std::vector<std::string>;
using Obd::ObdTransporter;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::TraceCapture;
using VelomirTest::VehicleScripts;

namespace {

// What one ECU of a simulated car tells about itself. An empty item answers nothing to that request.
struct EcuIdentity
{
    unsigned id;
    std::string vin;
    int modelYearIn2026;
    Strings calids;
    Bytes cvnBytes;
    Strings cvns;
    std::vector<unsigned> spark;
    std::vector<unsigned> compression;
};

struct Car
{
    const char *name;
    ElmScript (*script)();
    // CAN: the identifier digits come from the ECU id; K-line: the first two header bytes, the ECU id the third.
    bool can;
    Bytes header;
    // In the order the ECUs answer.
    std::vector<EcuIdentity> ecus;
};

// count values from first up in steps, with a zero at zeroAt (none when it lies outside).
std::vector<unsigned> counts(unsigned first, unsigned step, std::size_t count, std::size_t zeroAt)
{
    std::vector<unsigned> values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(i == zeroAt ? 0u : first + static_cast<unsigned>(i) * step);
    return values;
}

Bytes joined(Bytes head, const Bytes &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

unsigned char countOf(std::size_t items)
{
    return static_cast<unsigned char>(items);
}

// Each ECU's reply to one request: on CAN the message (49 infotype n ...), on K-line its numbered messages.
using Reply = std::function<Bytes(const EcuIdentity &, bool can)>;

Bytes vinReply(const EcuIdentity &ecu, bool can)
{
    if (can)
        return VelomirTest::withText({ 0x49, 0x02, 0x01 }, ecu.vin);
    return VelomirTest::numberedMessages(0x02, VelomirTest::withText({ 0x00, 0x00, 0x00 }, ecu.vin));
}

Bytes calidReply(const EcuIdentity &ecu, bool can)
{
    Bytes items;
    for (const std::string &calid : ecu.calids)
        items = joined(items, VelomirTest::paddedCalid(calid));
    if (items.empty())
        return items;
    return can ? joined({ 0x49, 0x04, countOf(ecu.calids.size()) }, items) : VelomirTest::numberedMessages(0x04, items);
}

Bytes cvnReply(const EcuIdentity &ecu, bool can)
{
    if (ecu.cvnBytes.empty())
        return ecu.cvnBytes;
    return can ? joined({ 0x49, 0x06, countOf(ecu.cvnBytes.size() / 4) }, ecu.cvnBytes)
               : VelomirTest::numberedMessages(0x06, ecu.cvnBytes);
}

Reply counterReply(unsigned char infoType, std::vector<unsigned> EcuIdentity::*values)
{
    return [infoType, values](const EcuIdentity &ecu, bool can) {
        const std::vector<unsigned> &counters = ecu.*values;
        if (counters.empty())
            return Bytes();
        const Bytes fields = VelomirTest::counterFields(counters);
        return can ? joined({ 0x49, infoType, countOf(counters.size()) }, fields)
                   : VelomirTest::numberedMessages(infoType, fields);
    };
}

// The lines the adapter prints for the answers of every ECU of the car, headers on. CAN frames of the ECUs
// come interleaved, as they do when the ECUs answer at once; K-line messages come ECU after ECU.
std::string printed(const Car &car, const Reply &reply)
{
    std::vector<std::vector<std::string>> perEcu;
    for (const EcuIdentity &ecu : car.ecus) {
        const Bytes message = reply(ecu, car.can);
        if (message.empty())
            continue;
        if (car.can) {
            char id[8];
            std::snprintf(id, sizeof(id), "%03X", ecu.id);
            perEcu.push_back(VelomirTest::canFrames(id, message));
        } else {
            perEcu.push_back(
                    VelomirTest::kLineLines(joined(car.header, { static_cast<unsigned char>(ecu.id) }), message));
        }
    }
    std::string lines;
    const auto add = [&lines](const std::string &line) { lines += (lines.empty() ? "" : "\n") + line; };
    if (car.can) {
        for (std::size_t frame = 0, left = perEcu.size(); left > 0; ++frame) {
            left = 0;
            for (const std::vector<std::string> &frames : perEcu) {
                if (frame < frames.size()) {
                    add(frames[frame]);
                    ++left;
                }
            }
        }
    } else {
        for (const std::vector<std::string> &messages : perEcu) {
            for (const std::string &message : messages)
                add(message);
        }
    }
    return lines;
}

ElmScript carScript(const Car &car)
{
    ElmScript script = car.script();
    script.rows.push_back(ElmScript::Row("0902").headers(printed(car, vinReply)));
    script.rows.push_back(ElmScript::Row("0904").headers(printed(car, calidReply)));
    script.rows.push_back(ElmScript::Row("0906").headers(printed(car, cvnReply)));
    script.rows.push_back(ElmScript::Row("0908").headers(printed(car, counterReply(0x08, &EcuIdentity::spark))));
    script.rows.push_back(ElmScript::Row("090B").headers(printed(car, counterReply(0x0B, &EcuIdentity::compression))));
    return script;
}

// The counters other than zero, by position.
Counters nonZero(const std::vector<unsigned> &values)
{
    Counters out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] != 0)
            out[static_cast<int>(i)] = values[i];
    }
    return out;
}

// The engine ECU with two calibrations and a checksum with zero bytes; the transmission ECU with one. Only
// the engine ECU counts compression-ignition monitors.
EcuIdentity engine(unsigned id)
{
    return { id,
             "1G1JC5444R7252367",
             2024,
             { "JMB*36761500", "CAL2-0042A" },
             { 0x12, 0x00, 0x34, 0x56, 0x00, 0x00, 0x00, 0x00 },
             { "12003456", "00000000" },
             counts(100, 7, 20, 3),
             counts(50, 3, 18, 17) };
}

EcuIdentity transmission(unsigned id)
{
    return {
        id, "WVWZZZ1JZ3W386752", 2003, { "TCM-1.04" }, { 0xAB, 0xCD, 0xEF, 0x01 }, { "ABCDEF01" }, counts(9, 1, 16, 99),
        {}
    };
}

class VehicleIdentityExchange : public testing::TestWithParam<Car>
{
protected:
    void SetUp() override
    {
        TraceCapture::instance().clear();
        simulator.reset(new ElmSimulator(carScript(GetParam())));
        connection.reset(new Obd::Connection(simulator->createBus()));
        ASSERT_EQ(connection->open(nullptr), 0);
        driver.reset(Obd::ElmScantool::create(connection.get()));
        ASSERT_TRUE(driver->init(0));
        ASSERT_TRUE(proxy.open(driver.get()));
        for (const EcuIdentity &identity : GetParam().ecus)
            ASSERT_TRUE(proxy.ecu(identity.id)) << identity.id;
        // What the set-up wrote of the requests the car does not answer is out of the way.
        TraceCapture::instance().clear();
    }

    void TearDown() override { proxy.close(); }

    // Runs the request and gives each ECU of the car, with what it told.
    void execute(Obd::ObdParameter &parameter, const std::function<void(const Obd::Ecu &, const EcuIdentity &)> &check)
    {
        ASSERT_EQ(ObdTransporter::execute(&proxy, &parameter), ObdTransporter::TR_OK);
        EXPECT_TRUE(TraceCapture::instance().messages(Obd::LL_ERROR).empty())
                << testing::PrintToString(TraceCapture::instance().messages(Obd::LL_ERROR));
        for (const EcuIdentity &identity : GetParam().ecus) {
            SCOPED_TRACE(identity.id);
            check(*proxy.ecu(identity.id), identity);
        }
    }

    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<Obd::Connection> connection;
    std::unique_ptr<Obd::IScantool> driver;
    Obd::ObdProxy proxy;
};

TEST_P(VehicleIdentityExchange, VinOfEveryEcu)
{
    Obd::VehicleIdentificationNumber number;
    execute(number, [&](const Obd::Ecu &ecu, const EcuIdentity &identity) {
        EXPECT_EQ(number.vin(ecu), identity.vin);
        EXPECT_EQ(number.modelYear(ecu, 2026), identity.modelYearIn2026);
    });
}

TEST_P(VehicleIdentityExchange, CalibrationIdsOfEveryEcu)
{
    Obd::CalibrationIds calids;
    execute(calids, [&](const Obd::Ecu &ecu, const EcuIdentity &identity) {
        EXPECT_EQ(calids.calibrationIds(ecu), identity.calids);
    });
}

TEST_P(VehicleIdentityExchange, VerificationNumbersOfEveryEcu)
{
    Obd::CalibrationVerificationNumbers cvns;
    execute(cvns, [&](const Obd::Ecu &ecu, const EcuIdentity &identity) {
        EXPECT_EQ(cvns.verificationNumbers(ecu), identity.cvns);
    });
}

TEST_P(VehicleIdentityExchange, SparkIgnitionCountersOfEveryEcu)
{
    Obd::PerformanceTrackingSpark spark;
    execute(spark, [&](const Obd::Ecu &ecu, const EcuIdentity &identity) {
        EXPECT_EQ(VelomirTest::counterValues(spark, ecu), nonZero(identity.spark));
    });
}

TEST_P(VehicleIdentityExchange, CompressionIgnitionCountersOfTheEcusThatCountThem)
{
    Obd::PerformanceTrackingCompression compression;
    execute(compression, [&](const Obd::Ecu &ecu, const EcuIdentity &identity) {
        EXPECT_EQ(VelomirTest::counterValues(compression, ecu), nonZero(identity.compression));
    });
}

INSTANTIATE_TEST_SUITE_P(
        Cars, VehicleIdentityExchange,
        testing::Values(Car { "can_11bit_two_ecus",
                              &VehicleScripts::canTwoEcus,
                              true,
                              {},
                              { transmission(0x7E9), engine(0x7E8) } },
                        Car { "iso14230_two_ecus",
                              &VehicleScripts::iso14230,
                              false,
                              { 0x87, 0xF1 },
                              { engine(0x10), transmission(0x18) } },
                        Car { "iso9141_one_ecu", &VehicleScripts::iso9141, false, { 0x48, 0x6B }, { engine(0x10) } }),
        [](const testing::TestParamInfo<Car> &info) { return std::string(info.param.name); });

// The multi-frame print of the CAN car as the adapter shows it: a first frame of 20 bytes and three consecutive
// frames of each ECU, the two ECUs' frames interleaved.
TEST(VehicleIdentityPrint, CanVinFramesOfTwoEcus)
{
    const Car car { "can", &VehicleScripts::canTwoEcus, true, {}, { transmission(0x7E9), engine(0x7E8) } };
    EXPECT_EQ(printed(car, vinReply),
              "7E9 10 14 49 02 01 57 56 57\n"
              "7E8 10 14 49 02 01 31 47 31\n"
              "7E9 21 5A 5A 5A 31 4A 5A 33\n"
              "7E8 21 4A 43 35 34 34 34 52\n"
              "7E9 22 57 33 38 36 37 35 32\n"
              "7E8 22 37 32 35 32 33 36 37");
}

} // namespace
