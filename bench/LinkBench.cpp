/*
 * Times one OBD request and its answer over loopback TCP at three depths: a bare blocking socket,
 * the connection class on top of it, and the scantool driver on top of that. Further benchmarks
 * cover the driver's set-up sequence and the CPU use of an idle connection. The peer is a
 * simulated adapter living in the same process, and a benchmark connects to the port that its
 * listen() returns. The round-trip benchmarks first silence that adapter through an in-process
 * bus, so the paths wait for the same short answer and their times can be compared. Where a driver
 * is used, it is destroyed before the connection it was built on is closed.
 */
#include "bench/TcpLink.h"
#include "libobd/Connection.h"
#include "libobd/ElmScantool.h"
#include "tests/support/ElmSimulator.h"
#include "tests/support/TestHelpers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using VelomirBench::countSetUpTime;
using VelomirBench::openTcpConnection;
using VelomirTest::connectToLoopback;
using VelomirTest::ElmScript;
using VelomirTest::ElmSimulator;

namespace {

const std::string request = "0100\r";

// A zero-delay adapter with echo and line feeds already off, so that each answer is one short line.
std::unique_ptr<ElmSimulator> quietSimulator()
{
    ElmScript script;
    script.rows = { ElmScript::Row("0100").text("41 00 BE 3F A8 13").times(0) };
    std::unique_ptr<ElmSimulator> simulator(new ElmSimulator(script));
    // The settings go in over an in-process bus that is gone when this function returns. They have
    // to last in the simulator, because the benchmark talks to it later over a separate TCP link.
    std::unique_ptr<Obd::IMessageBus> bus(simulator->createBus());
    bus->open();
    bus->write(std::vector<unsigned char> { 'A', 'T', 'E', '0', '\r', 'A', 'T', 'L', '0', '\r', 'A', 'T', 'S', 'P', '6',
                                            '\r' });
    // Three for the three commands just written: ATE0, ATL0 and ATSP6. Without the wait a caller
    // could send its first request while echo is still on and time a longer answer.
    simulator->waitForCommands(3);
    return simulator;
}

// One request and its answer over a plain blocking socket; false when the link is lost.
bool rawExchange(int fd)
{
    // The answer is thrown away, so later chunks may overwrite earlier ones. MSG_NOSIGNAL below
    // keeps a send on a closed link from ending the process with SIGPIPE.
    char buffer[256];
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        // TCP may split the answer, so the loop goes on until a chunk ends in the prompt. Testing
        // the last byte is enough because one request is outstanding at a time and nothing follows
        // its prompt.
        if (buffer[n - 1] == '>')
            return true;
    }
}

double microsecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the whole process, summed over its threads, so work done by a background thread
// counts too.
double processCpuSeconds()
{
    struct timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The same request and answer bytes over a plain blocking socket: the floor for one exchange.
void BM_RawSocketPingPong(benchmark::State &state)
{
    std::unique_ptr<ElmSimulator> simulator = quietSimulator();
    const int fd = connectToLoopback(simulator->listen());
    if (fd < 0) {
        state.SkipWithError("cannot connect to the simulator");
        return;
    }
    for (auto _ : state) {
        // Leaves the loop with break, not return, so that the socket is still closed below.
        if (!rawExchange(fd)) {
            state.SkipWithError("link lost");
            break;
        }
    }
    ::close(fd);
}
// Real time, because an exchange is largely spent waiting for another thread, which the CPU time
// of this thread would leave out.
BENCHMARK(BM_RawSocketPingPong)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConnectionRoundTrip(benchmark::State &state)
{
    std::unique_ptr<ElmSimulator> simulator = quietSimulator();
    std::unique_ptr<Obd::Connection> connection = openTcpConnection(simulator->listen());
    if (!connection) {
        state.SkipWithError("cannot open the connection");
        return;
    }
    const std::vector<unsigned char> command(request.begin(), request.end());
    std::vector<unsigned char> packet;
    for (auto _ : state) {
        connection->write(command);
        // Zero is success here, whereas transact() in the next benchmark returns true.
        if (connection->read(packet, 5000) != 0) {
            state.SkipWithError("no answer");
            break;
        }
    }
    connection->close();
}
BENCHMARK(BM_ConnectionRoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The driver's exchange over the same connection: the stale-packet poll, the framing and the error-word scan
// on top of the connection round trip.
void BM_TransactRoundTrip(benchmark::State &state)
{
    std::unique_ptr<ElmSimulator> simulator = quietSimulator();
    std::unique_ptr<Obd::Connection> connection = openTcpConnection(simulator->listen());
    if (!connection) {
        state.SkipWithError("cannot open the connection");
        return;
    }
    std::unique_ptr<Obd::IScantool> scantool(Obd::ElmScantool::create(connection.get()));
    // No carriage return, unlike the request sent by the two benchmarks above: ending the command
    // is part of the framing measured here.
    const std::vector<unsigned char> command = { '0', '1', '0', '0' };
    std::vector<unsigned char> response;
    for (auto _ : state) {
        if (!scantool->transact(command, response, 5000)) {
            state.SkipWithError("no answer");
            break;
        }
    }
    // The driver was given a bare pointer to the connection, so it goes while that connection is
    // still open.
    scantool.reset();
    connection->close();
}
BENCHMARK(BM_TransactRoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// reset, identify and init against an adapter that answers at once: what is left is the driver's own fixed
// waits, the drains and second receives that nothing arrives in (250 + 250 for reset, 50 for identify,
// 50 + 50 for init).
void BM_SetupTime(benchmark::State &state)
{
    const double fixedWaitsMs = 250 + 250 + 50 + 50 + 50;
    ElmSimulator simulator;
    std::unique_ptr<Obd::Connection> connection = openTcpConnection(simulator.listen());
    if (!connection) {
        state.SkipWithError("cannot open the connection");
        return;
    }
    std::unique_ptr<Obd::IScantool> scantool(Obd::ElmScantool::create(connection.get()));
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scantool->reset();
        scantool->identify();
        if (!scantool->init(0)) {
            state.SkipWithError("init failed");
            break;
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // The mean of the set-ups is passed on beside the 650 ms of fixed waits: 3300 ms over 5
    // iterations would be 660 ms, 10 ms above them.
    countSetUpTime(state, totalMs / static_cast<double>(state.iterations()), fixedWaitsMs);
    scantool.reset();
    connection->close();
}
BENCHMARK(BM_SetupTime)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Takes its own copy to sort. An even count gives the upper of the two middle samples, so 1, 2, 3,
// 4 yields 3, and an empty list gives 0.
double medianOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

// The three exchanges taken in turn, so that a noisy machine slows all of them alike; the medians of the
// samples give the ratios the link is held to.
void BM_InterleavedRoundTrips(benchmark::State &state)
{
    // One adapter for each path, so that no exchange finds another path's traffic on its link.
    std::unique_ptr<ElmSimulator> rawPeer = quietSimulator();
    std::unique_ptr<ElmSimulator> connectionPeer = quietSimulator();
    std::unique_ptr<ElmSimulator> driverPeer = quietSimulator();
    const int fd = connectToLoopback(rawPeer->listen());
    std::unique_ptr<Obd::Connection> connection = openTcpConnection(connectionPeer->listen());
    std::unique_ptr<Obd::Connection> driverConnection = openTcpConnection(driverPeer->listen());
    if (fd < 0 || !connection || !driverConnection) {
        state.SkipWithError("cannot connect to the simulators");
        return;
    }
    std::unique_ptr<Obd::IScantool> scantool(Obd::ElmScantool::create(driverConnection.get()));
    const std::vector<unsigned char> command(request.begin(), request.end());
    const std::vector<unsigned char> obdRequest = { '0', '1', '0', '0' };
    std::vector<unsigned char> packet;
    std::vector<double> raw, viaConnection, viaDriver;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // Timed by hand, since the framework would report only the sum of the three exchanges in
        // an iteration.
        Clock::time_point start = Clock::now();
        rawExchange(fd);
        raw.push_back(microsecondsSince(start));

        start = Clock::now();
        connection->write(command);
        connection->read(packet, 5000);
        viaConnection.push_back(microsecondsSince(start));

        start = Clock::now();
        scantool->transact(obdRequest, packet, 5000);
        viaDriver.push_back(microsecondsSince(start));
    }
    const double rawUs = medianOf(raw);
    const double connectionUs = medianOf(viaConnection);
    const double driverUs = medianOf(viaDriver);
    state.counters["raw_us"] = rawUs;
    state.counters["connection_us"] = connectionUs;
    state.counters["transact_us"] = driverUs;
    // The first figure is a plain ratio, the second the driver's extra cost in percent. Medians of
    // 20, 30 and 33 us give 1.5 and 10.
    state.counters["connection_over_raw"] = connectionUs / rawUs;
    state.counters["transact_over_connection_percent"] = 100.0 * (driverUs - connectionUs) / connectionUs;
    scantool.reset();
    driverConnection->close();
    connection->close();
    ::close(fd);
}
// The fixed count puts 20000 samples in each list, so the median is the element at index 10000.
BENCHMARK(BM_InterleavedRoundTrips)->UseRealTime()->Iterations(20000);

// An open connection with nothing to do: the reader waits in poll, so the process should use no CPU.
void BM_IdleConnectionCpu(benchmark::State &state)
{
    std::unique_ptr<ElmSimulator> simulator = quietSimulator();
    std::unique_ptr<Obd::Connection> connection = openTcpConnection(simulator->listen());
    if (!connection) {
        state.SkipWithError("cannot open the connection");
        return;
    }
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpu += processCpuSeconds() - cpuBefore;
        // Wall time is measured because sleep_for may last longer than asked. With 0.002 s of CPU
        // over 2 s the result is 0.1 percent.
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    connection->close();
}
BENCHMARK(BM_IdleConnectionCpu)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
