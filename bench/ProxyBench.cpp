#include "bench/TcpLink.h"
#include "libobd/Connection.h"
#include "libobd/EcuResults.h"
#include "libobd/ElmScantool.h"
#include "libobd/ObdParameter.h"
#include "libobd/ObdProxy.h"
#include "libobd/ObdTransporter.h"
#include "tests/support/DriverProxy.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/StubScantool.h"
#include "tests/support/VehicleScripts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using VelomirBench::countSetUpTime;
using VelomirBench::openTcpConnection;
using VelomirTest::DriverProxy;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;
using VelomirTest::StubScantool;
using VelomirTest::VehicleScripts;
using Bytes = std::vector<unsigned char>;

namespace {

// A 130-byte mode 09 message (49 04, then 128 data bytes) kept per ECU, as the calibration-id and VIN
// parameters keep theirs.
class LongMessage : public Obd::ObdParameter
{
public:
    std::size_t bytes(const Obd::Ecu &ecu) const
    {
        const Bytes *message = messages_.find(ecu.id());
        return message ? message->size() : 0;
    }

protected:
    void buildRequest(Bytes &request) override { request.insert(request.end(), { 0x09, 0x04 }); }
    void buildSignature(Bytes &signature) override { signature.insert(signature.end(), { 0x49, 0x04 }); }
    bool decodeResponse(unsigned int ecuId, const Bytes &response) override
    {
        messages_.store(ecuId, response);
        return true;
    }

private:
    Obd::EcuResults<Bytes> messages_;
};

// The message of one ECU as the adapter prints it with headers: a first frame and eighteen consecutive frames
// (sequence numbers 1 .. 15, 0, 1, 2).
std::vector<std::string> framesOf(const char *id)
{
    Bytes message { 0x49, 0x04 };
    for (unsigned i = 0; i < 128; ++i)
        message.push_back(static_cast<unsigned char>(i));
    std::vector<std::string> frames;
    char text[8];
    std::string frame = std::string(id) + " 10 82";
    std::size_t at = 0;
    for (; at < 6; ++at) {
        std::snprintf(text, sizeof(text), " %02X", message[at]);
        frame += text;
    }
    frames.push_back(frame);
    for (unsigned sequence = 1; at < message.size(); ++sequence) {
        std::snprintf(text, sizeof(text), " %X", 0x20 | (sequence & 0x0F));
        frame = std::string(id) + text;
        for (std::size_t i = 0; i < 7; ++i, ++at) {
            std::snprintf(text, sizeof(text), " %02X", at < message.size() ? message[at] : 0x00);
            frame += text;
        }
        frames.push_back(frame);
    }
    return frames;
}

// Both ECUs' frames, interleaved the way two ECUs answering at once reach the adapter.
std::string twoEcuReply()
{
    const std::vector<std::string> first = framesOf("7E8");
    const std::vector<std::string> second = framesOf("7E9");
    std::string lines;
    for (std::size_t i = 0; i < first.size(); ++i)
        lines += first[i] + "\n" + second[i] + (i + 1 < first.size() ? "\n" : "");
    return lines;
}

// An open proxy over the in-process simulator of a two-ECU CAN car that also answers the long request.
struct OpenCar
{
    OpenCar()
    {
        ElmScript script = VehicleScripts::canTwoEcus();
        script.rows.push_back(ElmScript::Row("0904").headers(twoEcuReply()).times(0));
        simulator.reset(new ElmSimulator(script));
        connection.reset(new Obd::Connection(simulator->createBus()));
        ok = connection->open(nullptr) == 0;
        driver.reset(Obd::ElmScantool::create(connection.get()));
        ok = ok && driver->init(0) && proxy.open(driver.get());
    }
    ~OpenCar() { proxy.close(); }

    std::unique_ptr<ElmSimulator> simulator;
    std::unique_ptr<Obd::Connection> connection;
    std::unique_ptr<Obd::IScantool> driver;
    Obd::ObdProxy proxy;
    bool ok = false;
};

// One execute: the request out, the 38-frame answer back through the connection and the driver, split per
// CAN identifier, both messages reassembled and handed to the parameter.
void BM_ExecuteTwoEcuMultiFrame(benchmark::State &state)
{
    OpenCar car;
    if (!car.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    LongMessage message;
    for (auto _ : state) {
        if (Obd::ObdTransporter::execute(&car.proxy, &message) != Obd::ObdTransporter::TR_OK) {
            state.SkipWithError("execute failed");
            break;
        }
    }
    if (message.bytes(*car.proxy.ecu(0x7E8)) != 130 || message.bytes(*car.proxy.ecu(0x7E9)) != 130)
        state.SkipWithError("messages not reassembled");
}
BENCHMARK(BM_ExecuteTwoEcuMultiFrame)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

// The same exchange as a raw transact through the proxy: what the link and the driver take, without the split.
void BM_TransactTwoEcuMultiFrame(benchmark::State &state)
{
    OpenCar car;
    if (!car.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    const Bytes request { '0', '9', '0', '4' };
    Bytes response;
    for (auto _ : state) {
        if (!car.proxy.transact(request, response, 1200)) {
            state.SkipWithError("transact failed");
            break;
        }
    }
}
BENCHMARK(BM_TransactTwoEcuMultiFrame)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

// A driver that hands back reply as its line-keeping exchange would return it (blanks already removed), at once,
// so that only the split, the reassembly and the decode are timed.
class CannedDriver : public StubScantool
{
public:
    bool transactLines(const Bytes &, Bytes &response, int) override
    {
        response = reply;
        return true;
    }
};

// execute without the link: the reply text as the driver returns it (blanks removed, one frame per line), split
// and decoded.
void BM_SplitTwoEcuMultiFrame(benchmark::State &state)
{
    std::string text = twoEcuReply();
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    CannedDriver driver;
    driver.reply.assign(text.begin(), text.end());
    DriverProxy proxy(&driver);
    LongMessage message;
    for (auto _ : state) {
        if (Obd::ObdTransporter::execute(&proxy, &message) != Obd::ObdTransporter::TR_OK) {
            state.SkipWithError("execute failed");
            break;
        }
    }
    const Obd::Ecu ecu(0x7E9, Obd::PROTOCOL_ISO_15765_4_11BIT, std::string());
    if (message.bytes(ecu) != 130)
        state.SkipWithError("messages not reassembled");
}
BENCHMARK(BM_SplitTwoEcuMultiFrame)->Repetitions(10)->ReportAggregatesOnly(true);

// The whole connection procedure against a zero-delay adapter over loopback TCP: reset, identify, read the
// description, initialise, and set up the vehicle communication. The driver's fixed waits, the drains and
// second receives in which nothing arrives, are 250 + 250 (reset), 50 (identify), 50 (description) and
// 50 + 50 (init); the proxy's set-up has none, each of its requests ends with its answer.
void BM_ConnectAndSetUp(benchmark::State &state)
{
    const double fixedWaitsMs = 250 + 250 + 50 + 50 + 50 + 50;
    ElmScript script = VehicleScripts::canOneEcu();
    for (ElmScript::Row &row : script.rows)
        row.times(0);
    ElmSimulator simulator(script);
    std::unique_ptr<Obd::Connection> connection = openTcpConnection(simulator.listen());
    if (!connection) {
        state.SkipWithError("cannot open the connection");
        return;
    }
    std::unique_ptr<Obd::IScantool> driver(Obd::ElmScantool::create(connection.get()));
    Obd::ObdProxy proxy;
    double totalMs = 0;
    double openMs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        driver->reset();
        driver->identify();
        driver->readDescription();
        if (!driver->init(0)) {
            state.SkipWithError("init failed");
            break;
        }
        const Clock::time_point opening = Clock::now();
        if (!proxy.open(driver.get())) {
            state.SkipWithError("open failed");
            break;
        }
        const Clock::time_point end = Clock::now();
        proxy.close();
        totalMs += std::chrono::duration<double, std::milli>(end - start).count();
        openMs += std::chrono::duration<double, std::milli>(end - opening).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    countSetUpTime(state, totalMs / iterations, fixedWaitsMs);
    state.counters["open_ms"] = openMs / iterations;
    driver.reset();
    connection->close();
}
BENCHMARK(BM_ConnectAndSetUp)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
