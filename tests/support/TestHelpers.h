#pragma once

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace VelomirTest {

// The characters of a text as the bytes a bus carries, and back.
inline std::vector<unsigned char> bytes(const std::string &text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

inline std::string text(const std::vector<unsigned char> &data)
{
    return std::string(data.begin(), data.end());
}

inline long long millisecondsSince(std::chrono::steady_clock::time_point start)
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

// Polls for a state that another thread brings about and that nothing signals; false after timeoutMs.
inline bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 10000)
{
    const auto start = std::chrono::steady_clock::now();
    while (!predicate()) {
        if (millisecondsSince(start) > timeoutMs)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The address space the process has mapped, in KiB (VmSize); -1 when it cannot be read.
inline long virtualMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

} // namespace VelomirTest
