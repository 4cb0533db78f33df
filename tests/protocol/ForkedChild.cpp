// Forking the child with a pipe by which it says it is ready, killing and
// joining it, and object-name prefixes unique to one test run.
#include "ForkedChild.h"

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qxtest {

namespace {
int g_readyFd = -1;  // inside a child: the pipe to the parent
}

ForkedChild::ForkedChild(const std::function<void()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        g_readyFd = fds[1];
        body();
        _exit(0);
    }
    close(fds[1]);
    m_readFd = fds[0];
}

ForkedChild::~ForkedChild()
{
    if (!m_joined && m_pid > 0) {
        Kill();
        Join();
    }
    if (m_readFd >= 0)
        close(m_readFd);
}

bool ForkedChild::WaitReady(int timeoutMs)
{
    pollfd p{m_readFd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1)
        return false;
    char c;
    return read(m_readFd, &c, 1) == 1;
}

void ForkedChild::Kill()
{
    if (m_pid > 0 && !m_joined)
        kill(m_pid, SIGKILL);
}

int ForkedChild::Join()
{
    if (m_pid <= 0 || m_joined)
        return -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_joined = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ForkedChild::SignalReady()
{
    char c = 1;
    if (g_readyFd >= 0)
        (void)!write(g_readyFd, &c, 1);
}

std::string UniqueObjectPrefix(const std::string& what)
{
    return "qxtest" + std::to_string(getpid()) + what;
}

}  // namespace qxtest
