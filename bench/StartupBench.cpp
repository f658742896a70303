// The application as a user starts it, offscreen: from the start of the process to the first frame of the main
// page, then the CPU it takes while it sits disconnected and the memory it holds.
//
// The program is started as it is built, with the scene graph's render-loop timing switched on: it writes one
// line per frame to standard error, and the first such line marks the first frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const char FRAME_LINE[] = "Frame rendered";

struct Child
{
    pid_t pid = -1;
    int stderrFd = -1;
    std::string home;
};

// A settings store of its own in a fresh folder, so that the program starts as on a first run.
std::string makeHome()
{
    char pattern[] = "/tmp/velomir-bench-XXXXXX";
    const char *folder = ::mkdtemp(pattern);
    return folder ? folder : std::string();
}

Child start()
{
    Child child;
    child.home = makeHome();
    int pipeFds[2];
    if (child.home.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return child;
    const std::string home = child.home;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QUICK_BACKEND", "software", 1);
        ::setenv("QT_QUICK_CONTROLS_STYLE", "Basic", 1);
        ::setenv("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop.debug=true", 1);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        ::execl(VELOMIR_EXECUTABLE, VELOMIR_EXECUTABLE, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    child.stderrFd = pipeFds[0];
    return child;
}

// Reads the child's standard error until the first frame line; false when it ends or 30 s pass first.
bool waitForFirstFrame(const Child &child)
{
    std::string collected;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        pollfd entry { child.stderrFd, POLLIN, 0 };
        const int ready = ::poll(&entry, 1, 100);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(child.stderrFd, buffer, sizeof(buffer));
        if (got <= 0)
            return false;
        collected.append(buffer, static_cast<std::size_t>(got));
        if (collected.find(FRAME_LINE) != std::string::npos)
            return true;
    }
    return false;
}

// Keeps the pipe from filling while the program runs on: the frame lines of a page that changes nothing
// are few, but a full pipe would stop the program in its next write.
void drain(const Child &child)
{
    char buffer[4096];
    ::fcntl(child.stderrFd, F_SETFL, O_NONBLOCK);
    while (::read(child.stderrFd, buffer, sizeof(buffer)) > 0) { }
}

void stop(Child &child)
{
    if (child.pid > 0) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
    }
    if (child.stderrFd >= 0)
        ::close(child.stderrFd);
    if (!child.home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(child.home, ignored);
    }
    child = Child();
}

// utime + stime of the process, in clock ticks.
long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks; the fields are counted after its closing parenthesis.
    const std::string::size_type end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

double residentMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return -1.0;
}

void BM_StartToFirstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        Child child = start();
        if (child.pid <= 0 || !waitForFirstFrame(child)) {
            stop(child);
            state.SkipWithError("the program did not draw its first frame");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        stop(child);
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// The idle main page draws nothing and no timer fires, so a disconnected program should take no CPU to
// speak of. Measured after the start has settled.
void BM_IdleWhileDisconnected(benchmark::State &state)
{
    const int idleSeconds = 5;
    for (auto _ : state) {
        Child child = start();
        if (child.pid <= 0 || !waitForFirstFrame(child)) {
            stop(child);
            state.SkipWithError("the program did not draw its first frame");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        drain(child);
        const double resident = residentMegabytes(child.pid);
        const long before = cpuTicks(child.pid);
        const Clock::time_point begin = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        const long after = cpuTicks(child.pid);
        const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
        drain(child);
        stop(child);
        const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
        state.counters["cpu_percent"] = 100.0 * static_cast<double>(after - before) / ticksPerSecond / wall;
        state.counters["rss_mb"] = resident;
    }
}
BENCHMARK(BM_IdleWhileDisconnected)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

} // namespace
