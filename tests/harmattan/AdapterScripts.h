#pragma once

#include "tests/support/ElmScript.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace VelomirTest {

// An adapter in front of a vehicle with one ECU, 0x7E8, on ISO 15765-4 CAN 11-bit (the simulator's default
// protocol): the rows the set-up of the vehicle communication needs. The set-up's other requests (modes 02, 06
// and 09, PID 0x1C) get the adapter's "NO DATA", which it tolerates. Rows a test puts before these win.
//
//     41 00 BE 1F A8 12: PIDs 0x01-0x20 supported, 0x20 clear, so no second range is asked for
inline std::vector<ElmScript::Row> vehicleRows()
{
    return {
        ElmScript::Row("0100").text("41 00 BE 1F A8 12").headers("7E8 06 41 00 BE 1F A8 12 00").times(0),
    };
}

inline ElmScript vehicleScript(std::vector<ElmScript::Row> first = {})
{
    ElmScript script;
    script.rows = std::move(first);
    for (const ElmScript::Row &row : vehicleRows())
        script.rows.push_back(row);
    return script;
}

// A loopback port on which nothing listens: bound once to find it, then released.
inline unsigned short closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace VelomirTest
