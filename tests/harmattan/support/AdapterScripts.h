#pragma once

#include "tests/support/ElmScript.h"
#include "tests/support/VehicleScripts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace VelomirTest {

// The adapter in front of the one-ECU CAN vehicle (ECU 0x7E8) with a test's own rows in front of the vehicle's:
// the first row that matches a command answers it, so these change what the adapter or the vehicle does.
inline ElmScript vehicleScript(const std::vector<ElmScript::Row> &first = {})
{
    ElmScript script = VehicleScripts::canOneEcu();
    script.rows.insert(script.rows.begin(), first.begin(), first.end());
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
