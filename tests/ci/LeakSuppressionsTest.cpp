// The leak checker's suppressions of the sanitizer build (.ci/lsan.supp) hide what the system libraries lose
// and nothing of ours: a probe loses memory inside the D-Bus library, of its own, or both, and runs with the
// suppressions CI gives every test.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct ProbeRun
{
    bool started = false;
    int status = -1;
    std::string report;
};

// The probe with the leak checker on and the given suppression file, its standard error collected; the rest
// of the environment is the test's own.
ProbeRun runProbe(const std::string &leak, const std::string &suppressions)
{
    std::vector<std::string> variables;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*variable, "LSAN_OPTIONS=", 13) != 0)
            variables.emplace_back(*variable);
    }
    // Without abort_on_error: a report ends the probe with the checker's exit status, not a signal.
    variables.emplace_back("ASAN_OPTIONS=detect_leaks=1");
    variables.emplace_back("LSAN_OPTIONS=suppressions=" + suppressions + ":print_suppressions=0");
    std::vector<char *> envp;
    for (std::string &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    ProbeRun run;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::string program = VELOMIR_LEAK_PROBE;
    std::vector<char *> argv { program.data(), const_cast<char *>(leak.c_str()), nullptr };
    pid_t pid = -1;
    run.started = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            run.report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    if (run.started)
        ::waitpid(pid, &run.status, 0);
    return run;
}

bool exitedWith(const ProbeRun &run, int code)
{
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
}

struct SuppressionCase
{
    const char *name;
    const char *leak;
    bool withSuppressions;
    // A report is expected, and with it these texts (or, when none is expected, a clean exit).
    bool reported;
    const char *mentioned;
    const char *notMentioned;
};

class LeakSuppressions : public ::testing::TestWithParam<SuppressionCase>
{
};

TEST_P(LeakSuppressions, HideTheLibraryLeaksOnly)
{
    const SuppressionCase &c = GetParam();
    const ProbeRun run = runProbe(c.leak, c.withSuppressions ? VELOMIR_LSAN_SUPPRESSIONS : "/dev/null");
    ASSERT_TRUE(run.started);
    if (!c.reported) {
        EXPECT_TRUE(exitedWith(run, 0)) << "status " << run.status << "\n" << run.report;
        EXPECT_EQ(run.report.find("LeakSanitizer"), std::string::npos) << run.report;
        return;
    }
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0 && WEXITSTATUS(run.status) != 3) << run.report;
    EXPECT_NE(run.report.find(c.mentioned), std::string::npos) << run.report;
    if (c.notMentioned) {
        EXPECT_EQ(run.report.find(c.notMentioned), std::string::npos) << run.report;
    }
}

INSTANTIATE_TEST_SUITE_P(
        Probe, LeakSuppressions,
        ::testing::Values(
                // The probe does lose memory inside the library: without suppressions it is reported.
                SuppressionCase { "DbusLeakWithoutSuppressions", "dbus", false, true, "libdbus-1.so", nullptr },
                SuppressionCase { "DbusLeakSuppressed", "dbus", true, false, nullptr, nullptr },
                SuppressionCase { "OwnLeakReported", "own", true, true, "Direct leak of 48 byte(s)", nullptr },
                SuppressionCase { "OwnLeakBesideDbusLeakReported", "both", true, true, "Direct leak of 48 byte(s)",
                                  "libdbus-1.so" }),
        [](const ::testing::TestParamInfo<SuppressionCase> &info) { return std::string(info.param.name); });

} // namespace
