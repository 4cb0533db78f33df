#pragma once
#include <functional>
#include <string>

#include <sys/types.h>

namespace qxtest {

// A forked child that runs `body` and ends with _exit(0); the parent may
// kill it. Used to play a second process against the named objects.
class ForkedChild {
public:
    explicit ForkedChild(const std::function<void()>& body);
    ~ForkedChild();
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    pid_t Pid() const { return m_pid; }
    // Blocks until the child wrote its "ready" byte (see SignalReady) or
    // timeoutMs passed.
    bool WaitReady(int timeoutMs);
    void Kill();
    // Reaps the child; its exit code, or -1 when it died from a signal.
    int Join();

    // Called inside the child: tells the parent it reached its point.
    static void SignalReady();

private:
    pid_t m_pid = -1;
    int m_readFd = -1;
    bool m_joined = false;
};

// A prefix unique to this test process, for object names.
std::string UniqueObjectPrefix(const std::string& what);

}  // namespace qxtest
