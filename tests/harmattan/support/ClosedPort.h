#pragma once

namespace VelomirTest {

// A port of 127.0.0.1 on which nothing listens, for as long as the object lives: its socket is bound and kept,
// never listening, so a connection to the port is refused and no other program can take the port meanwhile
// (a port found free and released at once may be taken before the test connects to it).
//
// Owned by the test's thread.
class ClosedPort
{
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    // 0 when no port could be bound.
    unsigned short port() const { return m_port; }

private:
    int m_fd = -1;
    unsigned short m_port = 0;
};

} // namespace VelomirTest
