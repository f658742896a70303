#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; GCC installs no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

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

// The kernel's id of the calling thread, as /proc/self/task names it.
inline long currentTid()
{
    return static_cast<long>(::syscall(SYS_gettid));
}

// True once the thread is asleep in the kernel (blocked on a lock or a condition), or gone.
inline bool threadBlocked(long tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    if (!stat)
        return true;
    std::string line;
    std::getline(stat, line);
    const std::string::size_type name = line.rfind(')');
    return name == std::string::npos || line.compare(name + 2, 1, "S") == 0;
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

// The bytes the program has allocated on the heap and not freed, all threads together. Under AddressSanitizer
// its own allocator keeps the count; otherwise the C library's, in its arenas and in mapped blocks.
inline long long heapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

// A blocking TCP socket connected to that port on 127.0.0.1; -1 when nothing listens there.
inline int connectToLoopback(unsigned short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace VelomirTest
