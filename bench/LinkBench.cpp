#include "hal/linux/TcpBus.h"
#include "libobd/Connection.h"
#include "tests/support/ElmSimulator.h"

#include <benchmark/benchmark.h>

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
