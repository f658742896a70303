#include "hal/linux/TcpBus.h"
#include "libobd/Connection.h"
#include "libobd/ElmScantool.h"
#include "tests/support/ElmSimulator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
    std::unique_ptr<Obd::IMessageBus> bus(simulator->createBus());
    bus->open();
    bus->write(std::vector<unsigned char> { 'A', 'T', 'E', '0', '\r', 'A', 'T', 'L', '0', '\r', 'A', 'T', 'S', 'P', '6',
                                            '\r' });
    simulator->waitForCommands(3);
    return simulator;
}

int connectTo(unsigned short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<struct sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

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
    const int fd = connectTo(simulator->listen());
    if (fd < 0) {
        state.SkipWithError("cannot connect to the simulator");
        return;
    }
    char buffer[256];
    for (auto _ : state) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        bool prompt = false;
        while (!prompt) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                state.SkipWithError("link lost");
                break;
            }
            prompt = buffer[n - 1] == '>';
        }
    }
    ::close(fd);
}
BENCHMARK(BM_RawSocketPingPong)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConnectionRoundTrip(benchmark::State &state)
{
    std::unique_ptr<ElmSimulator> simulator = quietSimulator();
    Obd::TcpBus *bus = new Obd::TcpBus();
    bus->init("127.0.0.1", simulator->listen());
    Obd::Connection connection(bus);
    connection.setTerminator('>');
    if (connection.open(nullptr) != 0) {
        state.SkipWithError("cannot open the connection");
        return;
    }
    const std::vector<unsigned char> command(request.begin(), request.end());
    std::vector<unsigned char> packet;
    for (auto _ : state) {
        connection.write(command);
        if (connection.read(packet, 5000) != 0) {
            state.SkipWithError("no answer");
            break;
        }
    }
    connection.close();
}
BENCHMARK(BM_ConnectionRoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The driver's exchange over the same connection: the stale-packet poll, the framing and the error-word scan
// on top of the connection round trip.
void BM_TransactRoundTrip(benchmark::State &state)
{
    std::unique_ptr<ElmSimulator> simulator = quietSimulator();
    Obd::TcpBus *bus = new Obd::TcpBus();
    bus->init("127.0.0.1", simulator->listen());
    Obd::Connection connection(bus);
    if (connection.open(nullptr) != 0) {
        state.SkipWithError("cannot open the connection");
        return;
    }
    std::unique_ptr<Obd::IScantool> scantool(Obd::ElmScantool::create(&connection));
    const std::vector<unsigned char> command = { '0', '1', '0', '0' };
    std::vector<unsigned char> response;
    for (auto _ : state) {
        if (!scantool->transact(command, response, 5000)) {
            state.SkipWithError("no answer");
            break;
        }
    }
    scantool.reset();
    connection.close();
}
BENCHMARK(BM_TransactRoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// reset, identify and init against an adapter that answers at once: what is left is the driver's own fixed
// waits, the drains and second receives that nothing arrives in (250 + 250 for reset, 50 for identify,
// 50 + 50 for init).
void BM_SetupTime(benchmark::State &state)
{
    const double fixedWaitsMs = 250 + 250 + 50 + 50 + 50;
    ElmSimulator simulator;
    Obd::TcpBus *bus = new Obd::TcpBus();
    bus->init("127.0.0.1", simulator.listen());
    Obd::Connection connection(bus);
    if (connection.open(nullptr) != 0) {
        state.SkipWithError("cannot open the connection");
        return;
    }
    std::unique_ptr<Obd::IScantool> scantool(Obd::ElmScantool::create(&connection));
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
    const double meanMs = totalMs / static_cast<double>(state.iterations());
    state.counters["setup_ms"] = meanMs;
    state.counters["fixed_waits_ms"] = fixedWaitsMs;
    state.counters["over_waits_percent"] = 100.0 * (meanMs - fixedWaitsMs) / fixedWaitsMs;
    scantool.reset();
    connection.close();
}
BENCHMARK(BM_SetupTime)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

double medianOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

// The three exchanges taken in turn, so that a noisy machine slows all of them alike; the medians of the
// samples give the ratios the link is held to.
void BM_InterleavedRoundTrips(benchmark::State &state)
{
    std::unique_ptr<ElmSimulator> rawPeer = quietSimulator();
    std::unique_ptr<ElmSimulator> connectionPeer = quietSimulator();
    std::unique_ptr<ElmSimulator> driverPeer = quietSimulator();
    const int fd = connectTo(rawPeer->listen());
    Obd::TcpBus *bus = new Obd::TcpBus();
    bus->init("127.0.0.1", connectionPeer->listen());
    Obd::Connection connection(bus);
    connection.setTerminator('>');
    Obd::TcpBus *driverBus = new Obd::TcpBus();
    driverBus->init("127.0.0.1", driverPeer->listen());
    Obd::Connection driverConnection(driverBus);
    if (fd < 0 || connection.open(nullptr) != 0 || driverConnection.open(nullptr) != 0) {
        state.SkipWithError("cannot connect to the simulators");
        return;
    }
    std::unique_ptr<Obd::IScantool> scantool(Obd::ElmScantool::create(&driverConnection));
    const std::vector<unsigned char> command(request.begin(), request.end());
    const std::vector<unsigned char> obdRequest = { '0', '1', '0', '0' };
    std::vector<unsigned char> packet;
    std::vector<double> raw, viaConnection, viaDriver;
    char buffer[256];
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        for (bool prompt = false; !prompt;) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            prompt = n <= 0 || buffer[n - 1] == '>';
        }
        raw.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());

        start = Clock::now();
        connection.write(command);
        connection.read(packet, 5000);
        viaConnection.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());

        start = Clock::now();
        scantool->transact(obdRequest, packet, 5000);
        viaDriver.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const double rawUs = medianOf(raw);
    const double connectionUs = medianOf(viaConnection);
    const double driverUs = medianOf(viaDriver);
    state.counters["raw_us"] = rawUs;
    state.counters["connection_us"] = connectionUs;
    state.counters["transact_us"] = driverUs;
    state.counters["connection_over_raw"] = connectionUs / rawUs;
    state.counters["transact_over_connection_percent"] = 100.0 * (driverUs - connectionUs) / connectionUs;
    scantool.reset();
    driverConnection.close();
    connection.close();
    ::close(fd);
}
BENCHMARK(BM_InterleavedRoundTrips)->UseRealTime()->Iterations(20000);

// An open connection with nothing to do: the reader waits in poll, so the process should use no CPU.
void BM_IdleConnectionCpu(benchmark::State &state)
{
    std::unique_ptr<ElmSimulator> simulator = quietSimulator();
    Obd::TcpBus *bus = new Obd::TcpBus();
    bus->init("127.0.0.1", simulator->listen());
    Obd::Connection connection(bus);
    connection.setTerminator('>');
    if (connection.open(nullptr) != 0) {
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
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    connection.close();
}
BENCHMARK(BM_IdleConnectionCpu)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
